#pragma once

#include "platform/os/window_state.h"

// The stand-ins' shared record. It is never destroyed: g_graphics unregisters
// its class and destroys its window after every other global is gone.
WindowState& windowStateStore();
