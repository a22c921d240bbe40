#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/os/process_entry.h"

namespace {

std::string variable(const char* name) {
    const char* value = getenv(name);
    return value == nullptr ? "<unset>" : value;
}

TEST(PresentationHints, SoftwarePathUnlessTheUserChoseOtherwise) {
    unsetenv("SDL_RENDER_DRIVER");
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "opengl", 1);
    preferSoftwarePresentation();
    EXPECT_EQ(variable("SDL_RENDER_DRIVER"), "software");
    EXPECT_EQ(variable("SDL_FRAMEBUFFER_ACCELERATION"), "opengl");

    setenv("SDL_RENDER_DRIVER", "opengles2", 1);
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    preferSoftwarePresentation();
    EXPECT_EQ(variable("SDL_RENDER_DRIVER"), "opengles2");
    EXPECT_EQ(variable("SDL_FRAMEBUFFER_ACCELERATION"), "0");
}

}  // namespace
