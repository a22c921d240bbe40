// SPDX-License-Identifier: MIT
#include <emscripten.h>

#include "platform/os/process_entry.h"

namespace {

// The page learns that the loop ended, and with which status.
EM_JS(void, velmora_program_ended, (int status), {
    if (Module['onProgramEnd']) Module['onProgramEnd'](status);
});

}  // namespace

int main(int argc, char** argv) {
    const int status = appMain(argc, argv);
    velmora_program_ended(status);
    return status;
}
