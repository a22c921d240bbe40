#include "platform/os/process_entry.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

// SDL's X display going away (the server ended or the connection broke)
// ends the program. Xlib's own handler would exit through the static
// destructors, whose teardown of SDL's window waits on the dead connection
// for ever, spinning; so this says so in one line and ends the process
// without them (the shared image goes with the process).
int endOnLostDisplay(Display* display) {
    std::fprintf(stderr, "velmora: lost the connection to the X display \"%s\"\n",
                 DisplayString(display));
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    preferSoftwarePresentation();
    // A write to a server that is gone then fails and reaches the handler,
    // instead of ending the process without a word.
    signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(endOnLostDisplay);
    return appMain(argc, argv);
}
