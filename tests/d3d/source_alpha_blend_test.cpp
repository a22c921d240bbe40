// SPDX-License-Identifier: MIT
// The particles' blend (SRCALPHA / INVSRCALPHA, with and without the alpha
// test) runs several pixels at a time when no depth test is on; with a
// depth test that always passes, the same pixels take the one-at-a-time
// path. Over a field of every colour and alpha, both must give the same bytes.

#include "tests/d3d/device_fixture.h"

namespace {

class SourceAlphaBlend : public DeviceTest {
protected:
    // A gradient over the whole target, then a blended triangle whose colour
    // and alpha run across it; the depth test on (always passing) or off.
    std::vector<std::uint32_t> blendOverGradient(bool depthTest, bool alphaTest) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00406080, 1.0f, 0);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, depthTest ? D3DZB_TRUE : D3DZB_FALSE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        const d3d::Float4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
        EXPECT_EQ(drawTriangles({at({0, 0}, red), at({800, 0}, green), at({0, 600}, blue),
                                 at({0, 600}, blue), at({800, 0}, green), at({800, 600}, white)}),
                  S_OK);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest ? TRUE : FALSE);
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device_->SetRenderState(D3DRS_ALPHAREF, 100);
        EXPECT_EQ(drawTriangles({at({-50, -50}, {1, 0.2f, 0.9f, 0}), at({850, 10}, {0, 1, 0.5f, 1}),
                                 at({300, 650}, {0.7f, 0, 0, 0.6f})}),
                  S_OK);
        return backBuffer();
    }
};

TEST_F(SourceAlphaBlend, RowsAtATimeGiveTheBytesOfOnePixelAtATime) {
    for (const bool alphaTest : {false, true}) {
        const std::vector<std::uint32_t> one = blendOverGradient(true, alphaTest);
        const std::vector<std::uint32_t> rows = blendOverGradient(false, alphaTest);
        ASSERT_EQ(one.size(), rows.size());
        int differ = 0, firstDiffering = -1;
        for (std::size_t i = 0; i < one.size(); ++i) {
            if (one[i] != rows[i] && differ++ == 0) firstDiffering = static_cast<int>(i);
        }
        EXPECT_EQ(differ, 0) << "alpha test " << alphaTest << ": first at " << firstDiffering % 800
                             << "," << firstDiffering / 800 << ": " << std::hex
                             << one[firstDiffering] << " against " << rows[firstDiffering];
    }
}

}  // namespace
