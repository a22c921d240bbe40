// SPDX-License-Identifier: MIT
#include "gfx/ttf_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace {

// The ABI the panel is compiled against: SDL_ttf 2.0.
constexpr const char* kTtfSoname = "libSDL_ttf-2.0.so.0";

}  // namespace

std::optional<TtfLibrary> openTtfLibrary(const char* soname, std::string* why) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        *why = dlerror();
        return std::nullopt;
    }
    TtfLibrary library;
    const char* missing = nullptr;
    const auto bind = [&](auto& function, const char* name) {
        void* symbol = dlsym(handle, name);
        if (symbol == nullptr && missing == nullptr) missing = name;
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
    };
    bind(library.init, "TTF_Init");
    bind(library.quit, "TTF_Quit");
    bind(library.openFont, "TTF_OpenFont");
    bind(library.closeFont, "TTF_CloseFont");
    bind(library.fontLineSkip, "TTF_FontLineSkip");
    bind(library.sizeUtf8, "TTF_SizeUTF8");
    bind(library.renderUtf8Blended, "TTF_RenderUTF8_Blended");
    if (missing != nullptr) {
        *why = std::string(soname) + " has no " + missing;
        dlclose(handle);
        return std::nullopt;
    }
    return library;
}

const TtfLibrary* ttfLibrary(std::string* why) {
    static std::string failure;
    static const std::optional<TtfLibrary> opened = openTtfLibrary(kTtfSoname, &failure);
    if (!opened) *why = failure;
    return opened ? &*opened : nullptr;
}
