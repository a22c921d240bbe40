// SPDX-License-Identifier: MIT
// A thin pre-transformed triangle whose z spans a huge range: its depth
// gradient overflows and the depth interpolated at its one covered pixel,
// (0, 0), is NaN. Such a pixel must fail the depth test and leave the depth
// buffer alone; with depth off the depth is never looked at.

#include "tests/d3d/device_fixture.h"

namespace {

struct PreTransformed {
    float x, y, z, rhw;
    D3DCOLOR color;
};

constexpr PreTransformed kThinTriangle[3] = {
    {1.0000079f, 2.0f, 0.74609375f, 0.747f, 0xFF3F3F3F},
    {0.747f, 0.0f, 0.0f, 0.0f, 0xFFAFAFAF},
    {0.0f, 0.0f, -2.5521178e38f, 0.0f, 0xFF000000},
};
constexpr D3DCOLOR kClearColor = 0x00123456;

class NonFiniteDepth : public DeviceTest {
protected:
    HRESULT drawThinTriangle(DWORD zEnable) {
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0), S_OK);
        device_->SetRenderState(D3DRS_ZENABLE, zEnable);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        device_->SetPixelShader(nullptr);
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        device_->BeginScene();
        const HRESULT result =
            device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kThinTriangle, sizeof(PreTransformed));
        device_->EndScene();
        return result;
    }
};

TEST_F(NonFiniteDepth, FailsEvenAnAlwaysDepthTest) {
    ASSERT_EQ(drawThinTriangle(D3DZB_TRUE), S_OK);
    EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, kClearColor);
    EXPECT_EQ(depth(0, 0), 0xFFFF);
}

TEST_F(NonFiniteDepth, DoesNotMatterWithDepthOff) {
    ASSERT_EQ(drawThinTriangle(D3DZB_FALSE), S_OK);
    EXPECT_NE(pixel(0, 0) & 0xFFFFFF, kClearColor);
    EXPECT_EQ(countColor(kClearColor), 800 * 600 - 1);
}

}  // namespace
