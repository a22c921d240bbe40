#pragma once

// SDL 1.2 here runs on SDL2, which shows the window's surface through an
// OpenGL renderer by default: on machines without a GPU that is software GL
// at many times the cost of SDL2's plain software path. Asks SDL2 for the
// software path unless the user set these hints; call before SDL_Init.
void preferSoftwarePresentation();
