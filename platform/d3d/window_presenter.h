#pragma once

// Shows the back buffer in the SDL window: SDL's own blit converts it to
// whatever format the video surface has.

#include <cstdint>

struct SDL_Surface;

namespace d3d {

class WindowPresenter {
public:
    // The pixels are X8R8G8B8 and must outlive the presenter.
    WindowPresenter(std::uint32_t* pixels, int width, int height, int pitch);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // False when SDL could not take the pixels or the blit failed; with no
    // video surface there is nothing to show and it succeeds.
    bool show();

private:
    SDL_Surface* source_;
};

}  // namespace d3d
