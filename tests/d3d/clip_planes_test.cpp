// SPDX-License-Identifier: MIT
// Clipping at the planes of clip space, through the device: cuts that fall
// unevenly between a triangle's or a segment's ends, where taking the cut's
// fraction from the wrong end moves it; vertices lying exactly on a plane,
// which are inside it; lines beyond and across the far plane.

#include "platform/d3d/d3dx9.h"
#include "tests/d3d/device_fixture.h"

namespace {

constexpr std::uint32_t kRedRgb = 0xFF0000;
constexpr d3d::Float4 kRed{1, 0, 0, 1};

using ClipPlanes = DeviceTest;

struct Probe {
    int x, y;
    bool drawn;
};

TestVertex clipVertex(float x, float y, float z, float w = 1.0f) {
    return {{x, y, z, w}, {kRed.x, kRed.y, kRed.z, kRed.w}};
}

// Screen row y is clip y = 1 - (y + 0.5) / 300, column x clip x = (x + 0.5) / 400 - 1.
TEST_F(ClipPlanes, UnevenCutsFallWhereThePlaneCrossesTheEdges) {
    struct Case {
        const char* what;
        std::vector<TestVertex> triangle;
        std::vector<Probe> probes;
    } const cases[] = {
        // z runs 0.9 .. -0.1 up to the apex: the near plane crosses at 90% of
        // the way, clip y 0.4, screen row 180.
        {"near",
         {clipVertex(-0.5f, -0.5f, 0.9f), clipVertex(0.5f, -0.5f, 0.9f),
          clipVertex(0.0f, 0.5f, -0.1f)},
         {{400, 190, true}, {400, 170, false}, {400, 440, true}}},
        // z runs 0.9 .. 1.3: the far plane crosses at a quarter of the way,
        // clip y -0.25, screen row 375.
        {"far",
         {clipVertex(-0.5f, -0.5f, 0.9f), clipVertex(0.5f, -0.5f, 0.9f),
          clipVertex(0.0f, 0.5f, 1.3f)},
         {{400, 390, true}, {400, 360, false}}},
        // x runs -20 .. 4: the left guard plane (x = -16) crosses a sixth of
        // the way from the far corner; everything on screen is kept.
        {"left guard band",
         {clipVertex(-20.0f, -0.5f, 0.5f), clipVertex(4.0f, -0.5f, 0.5f),
          clipVertex(4.0f, 0.5f, 0.5f)},
         {{200, 310, true}, {600, 310, true}, {200, 200, false}}},
        // The same in y, with w = 2: the bottom guard plane is y = -32.
        {"bottom guard band, w 2",
         {clipVertex(-1.0f, -40.0f, 1.0f, 2.0f), clipVertex(-1.0f, 8.0f, 1.0f, 2.0f),
          clipVertex(1.0f, 8.0f, 1.0f, 2.0f)},
         {{300, 400, true}, {300, 200, true}, {700, 310, false}}},
    };
    for (const Case& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ASSERT_EQ(drawTriangles(c.triangle), S_OK) << c.what;
        for (const Probe& p : c.probes) {
            EXPECT_EQ((pixel(p.x, p.y) & 0xFFFFFF) == kRedRgb, p.drawn)
                << c.what << " at " << p.x << "," << p.y;
        }
    }
}

// Colours at a cut are those the triangle has there: the part the near
// plane leaves of a shaded triangle matches, pixel for pixel to a rounding,
// the same triangle moved wholly in front of the plane (w = 1, so depth
// changes nothing else).
TEST_F(ClipPlanes, VaryingsAtACutAreWhatTheTriangleHasThere) {
    const auto shaded = [](float baseZ, float apexZ) {
        return std::vector<TestVertex>{{{-0.5f, -0.5f, baseZ, 1}, {1, 0, 0, 1}},
                                       {{0.5f, -0.5f, baseZ, 1}, {0, 1, 0, 1}},
                                       {{0.0f, 0.5f, apexZ, 1}, {0, 0, 1, 1}}};
    };
    ASSERT_EQ(drawTriangles(shaded(0.9f, -0.1f)), S_OK);
    const std::vector<std::uint32_t> cut = backBuffer();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(drawTriangles(shaded(0.9f, 0.4f)), S_OK);
    const std::vector<std::uint32_t> whole = backBuffer();
    int kept = 0, differing = 0;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if ((cut[i] & 0xFFFFFF) == 0) continue;
        ++kept;
        for (const int shift : {0, 8, 16}) {
            const int a = static_cast<int>(cut[i] >> shift & 0xFF);
            const int b = static_cast<int>(whole[i] >> shift & 0xFF);
            if (a - b > 1 || b - a > 1) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_GT(kept, 50000);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(cut[170 * 800 + 400] & 0xFFFFFF, 0u);  // above the cut (row 180)
}

// A triangle lying in a plane of clip space is inside it and drawn whole:
// in the near plane at depth 0, in the far plane at depth 1 (which passes
// LESSEQUAL against a cleared buffer); it covers what it covers halfway
// between them.
TEST_F(ClipPlanes, VerticesOnAPlaneAreInside) {
    struct Case {
        const char* what;
        std::vector<TestVertex> triangle;
        std::uint16_t depthSeen;
    } const cases[] = {
        {"near",
         {clipVertex(-0.5f, -0.5f, 0.0f), clipVertex(0.5f, -0.5f, 0.0f),
          clipVertex(-0.5f, 0.5f, 0.0f)},
         0},
        {"far",
         {clipVertex(-0.5f, -0.5f, 1.0f), clipVertex(0.5f, -0.5f, 1.0f),
          clipVertex(-0.5f, 0.5f, 1.0f)},
         65535},
        {"far, w 4",
         {clipVertex(-2.0f, -2.0f, 4.0f, 4.0f), clipVertex(2.0f, -2.0f, 4.0f, 4.0f),
          clipVertex(-2.0f, 2.0f, 4.0f, 4.0f)},
         65535},
    };
    for (const Case& c : cases) {
        std::vector<TestVertex> halfway = c.triangle;
        for (TestVertex& v : halfway) v.clip[2] = 0.5f * v.clip[3];
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ASSERT_EQ(drawTriangles(halfway), S_OK);
        const int expected = countColor(kRedRgb);
        ASSERT_GT(expected, 10000) << c.what;

        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ASSERT_EQ(drawTriangles(c.triangle), S_OK);
        EXPECT_EQ(countColor(kRedRgb), expected) << c.what;
        EXPECT_EQ(depth(300, 400), c.depthSeen) << c.what;
    }
}

class ClippedLines : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_EQ(D3DXCreateLine(device_, &line_), S_OK);
    }
    void TearDown() override {
        if (line_ != nullptr) line_->Release();
        DeviceTest::TearDown();
    }

    // The red pixels of one segment, drawn through the given transform.
    int drawnPixels(D3DXVECTOR3 from, D3DXVECTOR3 to, const D3DXMATRIX& transform) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        const D3DXVECTOR3 ends[2] = {from, to};
        device_->BeginScene();
        EXPECT_EQ(line_->DrawTransform(ends, 2, &transform, 0xFFFF0000), S_OK);
        device_->EndScene();
        return countColor(kRedRgb);
    }

    ID3DXLine* line_ = nullptr;
};

// Across the screen on row 300 (clip y -1/1200), at depths given in clip
// space through the identity, and once through a perspective projection.
TEST_F(ClippedLines, AreCutAtTheNearAndFarPlanesAndKeptOnThem) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const float y = -1.0f / 1200;
    struct Case {
        const char* what;
        float fromZ, toZ;
        int pixels;  // of row 300, from column 0
    } const cases[] = {
        {"between the planes", 0.5f, 0.5f, 800},
        {"in the near plane", 0.0f, 0.0f, 800},
        {"in the far plane", 1.0f, 1.0f, 800},
        {"beyond the far plane", 1.01f, 1.5f, 0},
        {"behind the near plane", -0.5f, -0.01f, 0},
        // Cut a quarter of the way along: x = -0.5, column 200.
        {"out through the far plane", 0.9f, 1.3f, 200},
        {"out through the near plane", 0.1f, -0.3f, 200},
    };
    for (const Case& c : cases) {
        const int drawn = drawnPixels({-1, y, c.fromZ}, {1, y, c.toZ}, identity);
        EXPECT_NEAR(drawn, c.pixels, 1) << c.what;
        if (c.pixels > 0) {
            EXPECT_EQ(pixel(0, 300) & 0xFFFFFF, kRedRgb) << c.what;
        }
    }

    // Across the view ten units ahead of the eye, and a thousand beyond the
    // far plane at 100.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.75f, 800.0f / 600.0f, 1.0f, 100.0f);
    EXPECT_EQ(drawnPixels({-100, 0, 10}, {100, 0, 10}, projection), 800);
    EXPECT_EQ(drawnPixels({-1000, 0, 1100}, {1000, 0, 1100}, projection), 0);
}

// A wide line running off screen is whole up to the side it crosses: where
// it is cut off screen does not show. Nine pixels wide along y = x + 200 on
// screen, from far past the left side: column 0 holds 9 * sqrt(2) = 12.7 rows.
TEST_F(ClippedLines, WideLinesAreWholeUpToTheSideTheyCross) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ASSERT_EQ(line_->SetWidth(9.0f), S_OK);
    // Screen (-1200, -1000) to (200, 400) in clip space.
    drawnPixels({-4.0f, 1.0f + 1000.0f / 300.0f, 0.5f}, {-0.5f, 1.0f - 400.0f / 300.0f, 0.5f},
                identity);
    const std::vector<std::uint32_t> pixels = backBuffer();
    int rows = 0;
    for (int y = 0; y < 600; ++y) rows += (pixels[y * 800] & 0xFFFFFF) == kRedRgb;
    EXPECT_NEAR(rows, 12.7, 1.0);
    EXPECT_EQ(pixels[200 * 800] & 0xFFFFFF, kRedRgb);
}

}  // namespace
