#include "platform/d3d/window_presenter.h"

#include <SDL.h>

#include "platform/os/sdl_window_info.h"

namespace d3d {

WindowPresenter::WindowPresenter(int width, int height) {
    const SdlWindowInfo window = querySdlWindowInfo();
    x11_ = X11Presenter::create(window.x11Display, window.x11Window, width, height);
    if (x11_ != nullptr) {
        x11Display_ = window.x11Display;
        return;
    }
    ownPixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // No alpha mask: the back buffer's alpha byte must not blend the blit.
    source_ = SDL_CreateRGBSurfaceFrom(ownPixels_.data(), width, height, 32, width * 4, 0x00FF0000,
                                       0x0000FF00, 0x000000FF, 0);
}

WindowPresenter::~WindowPresenter() {
    if (source_ != nullptr) SDL_FreeSurface(source_);
    // Once SDL has closed its display, only our side of the image is left to free.
    if (x11_ != nullptr && querySdlWindowInfo().x11Display != x11Display_) x11_->forgetDisplay();
}

std::uint32_t* WindowPresenter::pixels() {
    return x11_ != nullptr ? x11_->pixels() : ownPixels_.data();
}

bool WindowPresenter::show() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) return true;
    if (x11_ != nullptr) return x11_->put();
    if (source_ == nullptr || SDL_BlitSurface(source_, nullptr, screen, nullptr) != 0) return false;
    return SDL_Flip(screen) == 0;
}

}  // namespace d3d
