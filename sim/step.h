#pragma once

// One semi-implicit Euler step of every particle. The factor multiplies both
// the velocity and the position change: it is the frame rate, not a duration.
void stepSimulation(float frameRate);
