// SPDX-License-Identifier: MIT
#pragma once

// The program's own start-up of g_graphics on SDL's dummy driver, the camera
// at its start and the lattice built, once per process: benchmark
// repetitions call it again.
void startProgramOnce();

// What the device has recorded of the frame so far, drawn into its planes as
// Present draws a frame that differs from the one before (Present itself
// would add the dummy window's blit).
void drawRecordedFrame();
