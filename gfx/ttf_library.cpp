// SPDX-License-Identifier: MIT
#include "gfx/ttf_library.h"

namespace {

// The ABI the panel is compiled against: SDL_ttf 2.0.
constexpr const char* kTtfSoname = "libSDL_ttf-2.0.so.0";

}  // namespace

std::optional<TtfLibrary> openTtfLibrary(const char* soname, std::string* why) {
    LateLibrary late(soname);
    TtfLibrary table;
    VELMORA_TTF_FUNCTIONS(VELMORA_LATE_BIND)
    if (!late.complete(why)) return std::nullopt;
    return table;
}

const TtfLibrary* ttfLibrary(std::string* why) {
    // Declared before opened, whose initializer writes to it. Both are set once, so a failed
    // opening is not retried and later calls get the same reason.
    static std::string failure;
    static const std::optional<TtfLibrary> opened = openTtfLibrary(kTtfSoname, &failure);
    if (!opened) *why = failure;
    return opened ? &*opened : nullptr;
}
