// SPDX-License-Identifier: MIT
#include "tests/gfx/graphics_startup.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "gfx/graphics.h"

// Starts the global graphics object on first use and hands later callers the same stored sizes. If
// a step throws, the static stays unset and the next call runs the start-up again.
const GraphicsStartup& startGraphicsOnce() {
    static const GraphicsStartup startup = [] {
        // Must come before SDL_Init, which picks the driver from this variable.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
            SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_DOUBLEBUF) == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
        if (chdir(VELMORA_RUNTIME_DIR) != 0) throw std::runtime_error("no runtime folder");
        GraphicsStartup s{g_graphics.widthRef, g_graphics.heightRef, 0, 0};
        g_graphics.createResources();
        s.widthAfter = g_graphics.widthRef;
        s.heightAfter = g_graphics.heightRef;
        g_graphics.camera.setUp(g_graphics.device, g_graphics.widthRef, g_graphics.heightRef);
        return s;
    }();
    return startup;
}
