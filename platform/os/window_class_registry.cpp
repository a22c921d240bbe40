// SPDX-License-Identifier: MIT
// Module handle and window class registration.

#include <strings.h>

#include <algorithm>

#include "platform/os/call_record.h"
#include "platform/os/window_state.h"

namespace {

// Class atoms live in the range Windows gives registered names.
constexpr WORD kFirstClassAtom = 0xC000;

OsModule g_module;
WORD g_nextAtom = kFirstClassAtom;  // wraps to 0 once 0xFFFF is given out

// Class names compare without regard to case, as Windows compares them.
std::vector<RegisteredClass>::iterator findClass(LPCSTR name, HINSTANCE instance) {
    // Callers check validName first, since strcasecmp can't take null. The iterator holds only
    // until the vector next changes.
    auto& classes = windowStateStore().classes;
    return std::find_if(classes.begin(), classes.end(), [&](const RegisteredClass& c) {
        return c.instance == instance && strcasecmp(c.name.c_str(), name) == 0;
    });
}

bool validName(LPCSTR name) { return name != nullptr && name[0] != '\0'; }

}  // namespace

LONG DefWindowProcA(HWND, UINT, std::uintptr_t, std::intptr_t) { return 0; }

// The address of g_module serves as the handle; a lookup by name finds nothing.
HINSTANCE GetModuleHandleA(LPCSTR name) { return name == nullptr ? &g_module : nullptr; }

WORD RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass != nullptr) {
        const LPCSTR name = windowClass->lpszClassName;
        // Recorded ahead of the checks, so refused registrations appear too; "-" stands in for a
        // null or empty name.
        recordPlatformCall("RegisterClassExA %s style 0x%X", validName(name) ? name : "-",
                           windowClass->style);
    }
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA)) return 0;
    if (!validName(windowClass->lpszClassName)) return 0;
    auto& classes = windowStateStore().classes;
    // "Main" and "MAIN" clash under one instance, but the same name under another instance is a
    // separate class.
    if (findClass(windowClass->lpszClassName, windowClass->hInstance) != classes.end()) return 0;
    // 0 is the failure result, so it can't be given out as an atom. After 0xC000 to 0xFFFF, 16384
    // registrations, each further one fails here.
    if (g_nextAtom == 0) return 0;
    classes.push_back({windowClass->lpszClassName, windowClass->hInstance, windowClass->style,
                       windowClass->lpfnWndProc});
    return g_nextAtom++;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    recordPlatformCall("UnregisterClassA %s", validName(className) ? className : "-");
    if (!validName(className)) return FALSE;
    auto& classes = windowStateStore().classes;
    const auto found = findClass(className, instance);
    if (found == classes.end()) return FALSE;
    // Frees the name for a new registration, which gets a fresh atom: the counter never goes back.
    classes.erase(found);
    return TRUE;
}
