// SPDX-License-Identifier: MIT
#pragma once

// The program's own start-up of g_graphics on SDL's dummy driver, the camera
// at its start and the lattice built, once per process: benchmark
// repetitions call it again.
void startProgramOnce();
