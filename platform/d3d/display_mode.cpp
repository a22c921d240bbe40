// SPDX-License-Identifier: MIT
#include "platform/d3d/display_mode.h"

#include <SDL.h>

#include "platform/present/retrace_clock.h"

namespace d3d {

namespace {

// Without SDL video, or when SDL cannot tell the desktop's size, there is no
// screen to measure. Callers use the format only; a common screen's size
// stands in, so that the mode still describes a screen rather than 0 x 0.
constexpr UINT kWidthWithoutVideo = 800;
constexpr UINT kHeightWithoutVideo = 600;

}  // namespace

D3DDISPLAYMODE currentDisplayMode() {
    D3DDISPLAYMODE mode{kWidthWithoutVideo, kHeightWithoutVideo,
                        static_cast<UINT>(RetraceClock::kTicksPerSecond), D3DFMT_X8R8G8B8};
    if (const SDL_Surface* screen = SDL_GetVideoSurface()) {
        mode.Width = static_cast<UINT>(screen->w);
        mode.Height = static_cast<UINT>(screen->h);
    } else if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != nullptr && info->current_w > 0 && info->current_h > 0) {
            mode.Width = static_cast<UINT>(info->current_w);
            mode.Height = static_cast<UINT>(info->current_h);
        }
    }
    return mode;
}

}  // namespace d3d
