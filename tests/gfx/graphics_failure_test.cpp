// SPDX-License-Identifier: MIT
// Start-up failures of the Graphics object name the call that failed, its
// result code and the layer's reason.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "gfx/graphics.h"
#include "platform/d3d/refusal.h"
#include "tools/fake_device.h"

namespace {

std::string failureOf(void (*startUp)(Graphics&), Graphics& graphics) {
    try {
        startUp(graphics);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no failure";
}

TEST(GraphicsFailure, ADeviceWithoutAWindowNamesCreateDeviceItsCodeAndWhy) {
    // No video mode is set in this process, so there is no window to take over.
    Graphics graphics;
    EXPECT_EQ(failureOf([](Graphics& g) { g.createResources(); }, graphics),
              "cannot create the Direct3D device: CreateDevice returned D3DERR_INVALIDCALL "
              "(there is no device or focus window)");
    EXPECT_EQ(graphics.device, nullptr);
    EXPECT_NE(graphics.d3d, nullptr);  // released at destruction
}

TEST(GraphicsFailure, ANullDirect3DObjectIsToldAsNull) {
    ASSERT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(FailedCall::of("Direct3DCreate9", std::nullopt).describe(),
              "Direct3DCreate9 returned null (SDK version 31 is not supported)");
}

TEST(GraphicsFailure, AResourceTheDeviceRefusesNamesItsCall) {
    FakeDevice device;  // refuses every resource, without a reason
    Graphics graphics;
    graphics.device = &device;
    d3d::clearRefusal();
    EXPECT_EQ(
        failureOf([](Graphics& g) { g.buildQuadGeometry(); }, graphics),
        "cannot create the quad declaration: CreateVertexDeclaration returned D3DERR_INVALIDCALL");
    graphics.device = nullptr;  // not the Graphics object's to release
}

}  // namespace
