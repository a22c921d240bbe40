#include "platform/os/presentation_hints.h"

#include <stdlib.h>

void preferSoftwarePresentation() {
    // Overwrite 0: a value from the user's environment wins.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}
