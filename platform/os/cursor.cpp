// SPDX-License-Identifier: MIT
// The mouse cursor: a display count as Windows keeps it, shown through SDL.

#include <SDL.h>

#include "platform/os/call_record.h"
#include "platform/os/sdl_window_info.h"
#include "platform/os/window_state.h"

int ShowCursor(BOOL show) {
    recordPlatformCall("ShowCursor %d", show);
    CursorState& cursor = windowStateStore().cursor;
    cursor.displayCount += show ? 1 : -1;
    // SDL is told only when the count crosses between shown and hidden.
    const bool hide = cursor.displayCount < 0;
    if (hide != cursor.sdlHidden) {
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
        cursor.sdlHidden = hide;
    }
    return cursor.displayCount;
}

BOOL SetCursorPos(int x, int y) {
    recordPlatformCall("SetCursorPos %d %d", x, y);
    CursorState& cursor = windowStateStore().cursor;
    cursor.placed = true;
    cursor.x = x;
    cursor.y = y;
    cursor.warpedOnScreen = warpPointerOnScreen(x, y);
    return TRUE;
}
