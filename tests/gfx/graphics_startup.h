// SPDX-License-Identifier: MIT
#pragma once

// The program's own start-up of g_graphics, on SDL's dummy video driver, run
// once per test process: the global lives for the whole process.
struct GraphicsStartup {
    int widthBefore;
    int heightBefore;
    int widthAfter;
    int heightAfter;
};

const GraphicsStartup& startGraphicsOnce();
