// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/os/process_entry.h"

namespace {

// Tells an unset variable from an empty one. The value is copied at once, since a later setenv or
// unsetenv may invalidate the pointer from getenv.
std::string variable(const char* name) {
    const char* value = getenv(name);
    return value == nullptr ? "<unset>" : value;
}

TEST(PresentationHints, SoftwarePathUnlessTheUserChoseOtherwise) {
    unsetenv("SDL_RENDER_DRIVER");
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "opengl", 1);
    setenv("LP_NUM_THREADS", "4", 1);
    preferSoftwarePresentation();
    EXPECT_EQ(variable("SDL_RENDER_DRIVER"), "software");
    EXPECT_EQ(variable("SDL_FRAMEBUFFER_ACCELERATION"), "opengl");
    EXPECT_EQ(variable("LP_NUM_THREADS"), "4");

    setenv("SDL_RENDER_DRIVER", "opengles2", 1);
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    unsetenv("LP_NUM_THREADS");
    preferSoftwarePresentation();
    EXPECT_EQ(variable("SDL_RENDER_DRIVER"), "opengles2");
    EXPECT_EQ(variable("SDL_FRAMEBUFFER_ACCELERATION"), "0");
    EXPECT_EQ(variable("LP_NUM_THREADS"), "0");
}

// Null removes the variable while "" sets it to empty; the table needs both.
void setOrUnset(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

TEST(VideoDrivers, WaylandLeftOutUnlessTheUserChoseIt) {
    constexpr int kCompat = 60, kClassic = 15;
    struct Case {
        const char* driver;
        const char* waylandDisplay;
        int linkedPatch;
        std::string drivers;
    } const cases[] = {
        {nullptr, nullptr, kCompat, kUnnamedVideoDrivers},
        {"", nullptr, kCompat, kUnnamedVideoDrivers},  // SDL takes an empty name for none
        {nullptr, "", kCompat, kUnnamedVideoDrivers},
        {"wayland", nullptr, kCompat, "wayland"},
        {"dummy", nullptr, kCompat, "dummy"},
        {nullptr, "wayland-0", kCompat, "<unset>"},  // a Wayland session: SDL's own order
        {nullptr, nullptr, kClassic, "<unset>"},     // a list would name no driver there
        {"dummy", nullptr, kClassic, "dummy"},
    };
    const std::string driver = variable("SDL_VIDEODRIVER"), session = variable("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        setOrUnset("SDL_VIDEODRIVER", c.driver);
        setOrUnset("WAYLAND_DISPLAY", c.waylandDisplay);
        leaveWaylandUnprobed(c.linkedPatch);
        EXPECT_EQ(variable("SDL_VIDEODRIVER"), c.drivers)
            << (c.driver ? c.driver : "unset") << ", "
            << (c.waylandDisplay ? c.waylandDisplay : "unset") << ", 1.2." << c.linkedPatch;
    }
    // The other tests of this process run on the driver they were given.
    setOrUnset("SDL_VIDEODRIVER", driver == "<unset>" ? nullptr : driver.c_str());
    setOrUnset("WAYLAND_DISPLAY", session == "<unset>" ? nullptr : session.c_str());
}

}  // namespace
