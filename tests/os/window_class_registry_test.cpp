// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/os/window_state.h"
#include "platform/os/windows.h"

namespace {

// Registers and unregisters window classes and judges the outcome by return values and by the list
// in windowState().classes. Each test fills a description with windowClass, passes it to
// RegisterClassExA and later hands the same name and module handle to UnregisterClassA. The list
// outlives a single test, so a test that registers a class also removes it, and the refusal test
// compares sizes instead of assuming an empty list.
WNDCLASSEXA windowClass(LPCSTR name, HINSTANCE instance = GetModuleHandleA(nullptr)) {
    WNDCLASSEXA c{};
    c.cbSize = sizeof(WNDCLASSEXA);
    c.style = CS_CLASSDC;
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = instance;
    c.lpszClassName = name;
    return c;
}

// Compares with case, unlike the registry, so callers must pass the exact spelling that was
// registered.
bool isRegistered(const std::string& name) {
    for (const RegisteredClass& c : windowState().classes) {
        if (c.name == name) return true;
    }
    return false;
}

TEST(ModuleHandle, OwnModuleOnlyAndAlwaysTheSame) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("user32.dll"), nullptr);
}

TEST(WindowClassRegistry, RegistersOnceUntilUnregistered) {
    const WNDCLASSEXA c = windowClass("Registry_Class");
    const WORD atom = RegisterClassExA(&c);
    EXPECT_GE(atom, 0xC000);
    ASSERT_TRUE(isRegistered("Registry_Class"));
    // A new class goes to the end of the list. The reference is read before the unregistering
    // below, which removes its entry.
    const RegisteredClass& kept = windowState().classes.back();
    EXPECT_EQ(kept.style, CS_CLASSDC);
    EXPECT_EQ(kept.windowProc, &DefWindowProcA);
    EXPECT_EQ(kept.instance, GetModuleHandleA(nullptr));

    // Class names do not depend on case.
    const WNDCLASSEXA sameName = windowClass("REGISTRY_class");
    EXPECT_EQ(RegisterClassExA(&c), 0);
    EXPECT_EQ(RegisterClassExA(&sameName), 0);

    EXPECT_EQ(UnregisterClassA("Registry_Class", GetModuleHandleA(nullptr)), TRUE);
    EXPECT_FALSE(isRegistered("Registry_Class"));
    EXPECT_EQ(UnregisterClassA("Registry_Class", GetModuleHandleA(nullptr)), FALSE);

    const WORD again = RegisterClassExA(&c);
    EXPECT_NE(again, 0);
    // Registering the name again gives a new atom, so one kept from before the removal does not
    // match.
    EXPECT_NE(again, atom);
    EXPECT_EQ(UnregisterClassA("registry_CLASS", GetModuleHandleA(nullptr)), TRUE);
}

TEST(WindowClassRegistry, RefusesWhatIsNoClass) {
    WNDCLASSEXA wrongSize = windowClass("Sized_Class");
    // The name is valid here, leaving the size as the one reason to refuse.
    wrongSize.cbSize = sizeof(WNDCLASSEXA) - 4;
    const WNDCLASSEXA noName = windowClass(nullptr);
    const WNDCLASSEXA emptyName = windowClass("");
    const std::size_t before = windowState().classes.size();
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
    EXPECT_EQ(RegisterClassExA(&wrongSize), 0);
    EXPECT_EQ(RegisterClassExA(&noName), 0);
    EXPECT_EQ(RegisterClassExA(&emptyName), 0);
    EXPECT_EQ(windowState().classes.size(), before);

    // What a Graphics that never took over a window unregisters at exit.
    EXPECT_EQ(UnregisterClassA("", nullptr), FALSE);
    EXPECT_EQ(UnregisterClassA(nullptr, nullptr), FALSE);
}

TEST(WindowClassRegistry, UnregisterNeedsTheRegisteringModule) {
    const WNDCLASSEXA c = windowClass("Module_Class");
    ASSERT_NE(RegisterClassExA(&c), 0);
    // The failed call must leave the class in place, or the next one could not return TRUE.
    EXPECT_EQ(UnregisterClassA("Module_Class", nullptr), FALSE);
    EXPECT_EQ(UnregisterClassA("Module_Class", GetModuleHandleA(nullptr)), TRUE);
}

}  // namespace
