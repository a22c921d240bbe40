// SPDX-License-Identifier: MIT
#include "bench/program_start.h"

#include <SDL.h>
#include <unistd.h>

#include <stdexcept>

#include "gfx/graphics.h"
#include "platform/d3d/surface.h"
#include "sim/lattice.h"
#include "tools/software_device.h"

// The steps run in a static's initialiser, so later calls return at once; if one throws, the
// static stays unset and the next call begins again with the video driver.
void startProgramOnce() {
    static const bool started = [] {
        if (!openDummyVideo()) throw std::runtime_error(SDL_GetError());
        if (chdir(VELMORA_RUNTIME_DIR) != 0) throw std::runtime_error("no runtime folder");
        g_graphics.createResources();
        g_graphics.camera.setUp(g_graphics.device, g_graphics.widthRef, g_graphics.heightRef);
        g_graphics.camera.updateEye();
        buildLattice();
        return true;
    }();
    (void)started;
}

void drawRecordedFrame() { d3d::beforePlaneLock(g_graphics.device); }
