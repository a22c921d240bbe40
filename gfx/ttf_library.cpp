// SPDX-License-Identifier: MIT
#include "gfx/ttf_library.h"

#include "platform/os/late_library.h"

namespace {

// The ABI the panel is compiled against: SDL_ttf 2.0.
constexpr const char* kTtfSoname = "libSDL_ttf-2.0.so.0";

}  // namespace

std::optional<TtfLibrary> openTtfLibrary(const char* soname, std::string* why) {
    LateLibrary late(soname);
    TtfLibrary library;
    late.bind(library.init, "TTF_Init");
    late.bind(library.quit, "TTF_Quit");
    late.bind(library.openFont, "TTF_OpenFont");
    late.bind(library.closeFont, "TTF_CloseFont");
    late.bind(library.fontLineSkip, "TTF_FontLineSkip");
    late.bind(library.sizeUtf8, "TTF_SizeUTF8");
    late.bind(library.renderUtf8Blended, "TTF_RenderUTF8_Blended");
    if (!late.complete(why)) return std::nullopt;
    return library;
}

const TtfLibrary* ttfLibrary(std::string* why) {
    static std::string failure;
    static const std::optional<TtfLibrary> opened = openTtfLibrary(kTtfSoname, &failure);
    if (!opened) *why = failure;
    return opened ? &*opened : nullptr;
}
