// SPDX-License-Identifier: MIT
#pragma once

// Shows the back buffer in SDL's window. Where that is an X11 window of a
// true or direct colour visual, the frame is put to the window directly
// (sdl12-compat's flip would copy the frame three times before X sees it);
// under any other driver, or with VELMORA_PRESENT=sdl, SDL's own blit
// converts it to whatever format the video surface has, and SDL flips. In a
// window resized from outside, sdl12-compat scales the picture itself and
// filters it, where the X11 path takes the nearest pixel; both centre it
// between black bars of the same widths. With
// VELMORA_PRESENT set to anything, one line on stderr says which path
// presents and, for SDL's, why.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/present/x11_presenter.h"

struct SDL_Surface;

namespace d3d {

class WindowPresenter {
public:
    // The X11 path is chosen from the window SDL has when the presenter is
    // made; with no video mode set the SDL path is.
    WindowPresenter(int width, int height);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // The back buffer: width * height X8R8G8B8 pixels, zero at first, which
    // live as long as the presenter.
    std::uint32_t* pixels();

    // False when SDL could not take the pixels or the blit failed; with no
    // video surface there is nothing to show and it succeeds.
    bool show();

    // True when the window must be shown the back buffer again though it
    // has not changed: on X11 from the presenter's own watch of the window,
    // on SDL's path when SDL has queued an SDL_VIDEOEXPOSE since last asked.
    // SDL queues its events when the program polls them, once a frame.
    bool windowNeedsRepaint();

    // True when frames go to the X11 window without SDL.
    bool putsToX11() const { return x11_ != nullptr; }

private:
    std::unique_ptr<X11Presenter> x11_;
    void* x11Display_ = nullptr;
    const char* whyNotX11_ = nullptr;       // null while frames go to X11
    std::vector<std::uint32_t> ownPixels_;  // where SDL presents
    SDL_Surface* source_ = nullptr;
    bool watchesExposes_ = false;  // the SDL path's event filter is ours to remove
};

}  // namespace d3d
