// SPDX-License-Identifier: MIT
#include "platform/present/window_presenter.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/message_line.h"
#include "platform/os/sdl_window_info.h"
#include "platform/os/wayland_connection.h"

namespace d3d {

namespace {

// Silent unless the user named a path: then one line says which presents.
void reportPath(const char* asked, const X11Presenter* x11, const char* whyNotX11) {
    if (asked == nullptr || *asked == '\0') return;
    const std::string sdl = sdlDrivesWayland() ? "SDL on Wayland: " : "SDL: ";
    const std::string path = x11 == nullptr ? sdl + whyNotX11
                             : x11->transport() == X11Presenter::Transport::SharedMemory
                                 ? "X11 (shared memory)"
                                 : "X11 (the socket)";
    const bool known = std::strcmp(asked, "x11") == 0 || std::strcmp(asked, "sdl") == 0;
    writeLine(stderr, {known ? "" : "VELMORA_PRESENT is neither x11 nor sdl; ",
                       "presenting through ", path});
}

// SDL's path learns that the window lost its picture from SDL's queue: the
// filter sees each event as SDL queues it and keeps every one there, so the
// program's own loop takes the same events, and the same keys, as before.
std::atomic<bool> g_exposed{false};
SDL_EventFilter g_nextFilter = nullptr;  // one set before ours, asked after it

int noteExpose(const SDL_Event* event) {
    if (event->type == SDL_VIDEOEXPOSE) g_exposed.store(true, std::memory_order_relaxed);
    return g_nextFilter == nullptr ? 1 : g_nextFilter(event);
}

}  // namespace

WindowPresenter::WindowPresenter(int width, int height) {
    const char* asked = std::getenv("VELMORA_PRESENT");
    if (asked != nullptr && std::strcmp(asked, "sdl") == 0) {
        whyNotX11_ = "VELMORA_PRESENT=sdl";
    } else {
        const SdlWindowInfo window = querySdlWindowInfo();
        x11_ = X11Presenter::create(window.x11Display, window.x11Window, width, height, true,
                                    &whyNotX11_);
        if (x11_ != nullptr) x11Display_ = window.x11Display;
    }
    reportPath(asked, x11_.get(), whyNotX11_);
    if (x11_ != nullptr) return;
    ownPixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // No alpha mask: the back buffer's alpha byte must not blend the blit.
    source_ = SDL_CreateRGBSurfaceFrom(ownPixels_.data(), width, height, 32, width * 4, 0x00FF0000,
                                       0x0000FF00, 0x000000FF, 0);
    if (SDL_GetEventFilter() != noteExpose) {
        g_nextFilter = SDL_GetEventFilter();
        g_exposed.store(false, std::memory_order_relaxed);
        SDL_SetEventFilter(noteExpose);
        watchesExposes_ = true;
    }
}

WindowPresenter::~WindowPresenter() {
    if (source_ != nullptr) SDL_FreeSurface(source_);
    if (watchesExposes_ && SDL_GetEventFilter() == noteExpose) SDL_SetEventFilter(g_nextFilter);
    // Once SDL has closed its display, only our side of the image is left to free.
    if (x11_ != nullptr && querySdlWindowInfo().x11Display != x11Display_) x11_->forgetDisplay();
}

std::uint32_t* WindowPresenter::pixels() {
    return x11_ != nullptr ? x11_->pixels() : ownPixels_.data();
}

bool WindowPresenter::windowNeedsRepaint() {
    if (x11_ != nullptr) return x11_->windowNeedsRepaint();
    return g_exposed.exchange(false, std::memory_order_relaxed);
}

bool WindowPresenter::show() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) return true;
    if (x11_ != nullptr) return x11_->put();
    if (source_ == nullptr || SDL_BlitSurface(source_, nullptr, screen, nullptr) != 0) return false;
    return SDL_Flip(screen) == 0;
}

}  // namespace d3d
