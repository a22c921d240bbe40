#include "platform/d3d/window_presenter.h"

#include <SDL.h>

namespace d3d {

WindowPresenter::WindowPresenter(std::uint32_t* pixels, int width, int height, int pitch)
    // No alpha mask: the back buffer's alpha byte must not blend the blit.
    : source_(SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, pitch, 0x00FF0000, 0x0000FF00, 0x000000FF, 0)) {}

WindowPresenter::~WindowPresenter() {
    if (source_ != nullptr) SDL_FreeSurface(source_);
}

bool WindowPresenter::show() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) return true;
    if (source_ == nullptr || SDL_BlitSurface(source_, nullptr, screen, nullptr) != 0) return false;
    return SDL_Flip(screen) == 0;
}

}  // namespace d3d
