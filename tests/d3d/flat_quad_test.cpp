// SPDX-License-Identifier: MIT
// The line object's quads of one colour, corners (a, b, c, d), are filled by
// the device's line entry in a single walk; the triangles (a, b, c) and
// (c, b, d) drawn by DrawPrimitiveUP take the general path. Both must cover
// exactly the same pixels, for thin and wide quads at every slope, inside
// the target and across its sides.

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/d3d/device.h"
#include "tests/d3d/device_fixture.h"

namespace {

using ColorVertex = d3d::TransformedColorVertex;

class FlatQuad : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        // As the line object draws: a depth test would take every quad the two-triangle way.
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }

    std::vector<std::uint32_t> draw(const ColorVertex (&quad)[6], bool asLine) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device_->BeginScene();
        if (asLine) {
            const ColorVertex corners[4] = {quad[0], quad[1], quad[2], quad[5]};
            EXPECT_EQ(dynamic_cast<d3d::Device*>(device_)->drawLineQuads(corners, 1), S_OK);
        } else {
            EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(ColorVertex)),
                      S_OK);
        }
        device_->EndScene();
        return backBuffer();
    }
};

TEST_F(FlatQuad, OneWalkCoversWhatItsTwoTrianglesCover) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), unit(0.0f, 1.0f);
    struct Kind {
        const char* what;
        float width, length;  // from a point inside the target; long ones reach past its sides
    } const kinds[] = {{"thin, short", 1.0f, 150.0f},
                       {"thin, across the sides", 1.0f, 1500.0f},
                       {"wide, short", 7.5f, 100.0f},
                       {"wide, across the sides", 9.0f, 900.0f}};
    int drawn = 0;
    for (const Kind& kind : kinds) {
        for (int i = 0; i < 60; ++i) {
            const float t = angle(random), length = kind.length * (0.1f + unit(random));
            const float x0 = unit(random) * 800, y0 = unit(random) * 600;
            const float dx = std::cos(t) * length, dy = std::sin(t) * length;
            const float nx = -std::sin(t) * kind.width * 0.5f, ny = std::cos(t) * kind.width * 0.5f;
            const D3DCOLOR c = 0xFF20A040;
            const ColorVertex a{x0 + nx, y0 + ny, 0, 1, c}, b{x0 - nx, y0 - ny, 0, 1, c};
            const ColorVertex cc{x0 + dx + nx, y0 + dy + ny, 0, 1, c},
                d{x0 + dx - nx, y0 + dy - ny, 0, 1, c};
            const ColorVertex quad[6] = {a, b, cc, cc, b, d};
            const std::vector<std::uint32_t> walked = draw(quad, true);
            const std::vector<std::uint32_t> split = draw(quad, false);
            ASSERT_EQ(walked, split) << kind.what << " #" << i;
            drawn += std::count(split.begin(), split.end(), 0xFF20A040u) > 0;
        }
    }
    EXPECT_GE(drawn, 230);  // nearly every case drew something to compare
}

// Corners on pixel centres put rows exactly through them, where an edge
// ends and the next begins and the fill rule decides alone.
TEST_F(FlatQuad, CornersOnPixelCentresCoverWhatTheTrianglesCover) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> column(0, 799), row(0, 599), length(-300, 300),
        across(-3, 3);
    const D3DCOLOR c = 0xFF20A040;
    for (int i = 0; i < 200; ++i) {
        const float x0 = column(random) + 0.5f, y0 = row(random) + 0.5f;
        const float dx = static_cast<float>(length(random)),
                    dy = static_cast<float>(length(random));
        const float nx = static_cast<float>(across(random)),
                    ny = static_cast<float>(across(random));
        const ColorVertex a{x0 + nx, y0 + ny, 0, 1, c}, b{x0 - nx, y0 - ny, 0, 1, c};
        const ColorVertex cc{x0 + dx + nx, y0 + dy + ny, 0, 1, c},
            d{x0 + dx - nx, y0 + dy - ny, 0, 1, c};
        const ColorVertex quad[6] = {a, b, cc, cc, b, d};
        const std::vector<std::uint32_t> walked = draw(quad, true);
        ASSERT_EQ(walked, draw(quad, false)) << "#" << i;
    }
}

}  // namespace
