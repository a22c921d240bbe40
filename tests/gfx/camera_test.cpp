// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "gfx/camera.h"

namespace {

// Exact equality with hex floats pins each rounding step of updateEye. The first eye is 100 cos
// 0.5 = 87.758 along x and 25 + 100 sin 0.5 = 72.943 up; turning by 0.1 swings the 87.758 round to
// z = 8.761.
TEST(Camera, EyeOrbitsTheTargetInSinglePrecision) {
    Camera camera;
    camera.target = {0, 25, 0};
    struct Case {
        float azimuth, distance;
        Vec3 eye;
    } const cases[] = {
        {0.0f, 100.0f, {0x1.5f0874p+6f, 0x1.23c52cp+6f, 0.0f}},                   // start values
        {0.0f + 0.1f, 100.0f, {0x1.5d4782p+6f, 0x1.23c52cp+6f, 0x1.185bcep+3f}},  // one turn
        {0.0f, 0.0f, {0, 25, 0}},  // zoomed onto the target
    };
    for (const Case& c : cases) {
        camera.azimuth = c.azimuth;
        camera.distance = c.distance;
        camera.updateEye();
        EXPECT_EQ(camera.eye.x, c.eye.x) << c.azimuth << " " << c.distance;
        EXPECT_EQ(camera.eye.y, c.eye.y) << c.azimuth << " " << c.distance;
        EXPECT_EQ(camera.eye.z, c.eye.z) << c.azimuth << " " << c.distance;
    }
}

// updateEye must accept a negative distance unclamped: -20 puts the eye near x = -17.6, y = 15.4.
TEST(Camera, NegativeDistanceAndTargetStepsMoveTheEyeAlongTheSameLine) {
    Camera camera;
    camera.target = {0, 25, 0};
    camera.updateEye();
    const Vec3 start = camera.eye;

    camera.distance = -20.0f;
    camera.updateEye();
    EXPECT_LT(camera.eye.x, 0.0f);  // on the far side of the target
    EXPECT_LT(camera.eye.y, 25.0f);

    camera.distance = 100.0f;
    camera.target.x += 10.0f;
    camera.target.z -= 10.0f;
    camera.updateEye();
    // The target began at x = 0, so start.x is the bare offset and adding 10 to it rounds just as
    // updateEye does.
    EXPECT_EQ(camera.eye.x, 10.0f + (start.x - 0.0f));
    EXPECT_EQ(camera.eye.y, start.y);
    EXPECT_EQ(camera.eye.z, -10.0f + start.z);
}

}  // namespace
