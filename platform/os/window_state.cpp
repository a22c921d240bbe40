#include "platform/os/window_state_store.h"

// Creates the shared record on first use, then returns that same object.
WindowState& windowStateStore() {
    static WindowState* const state = new WindowState;
    return *state;
}

const WindowState& windowState() { return windowStateStore(); }
