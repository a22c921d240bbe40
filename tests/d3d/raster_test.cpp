// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstring>

#include "platform/d3d/rasterizer.h"
#include "tests/d3d/device_fixture.h"

namespace {

constexpr d3d::Float4 kRed{1, 0, 0, 1};
constexpr d3d::Float4 kGreen{0, 1, 0, 1};
constexpr std::uint32_t kRedRgb = 0xFF0000, kGreenRgb = 0x00FF00;

using Raster = DeviceTest;

std::vector<TestVertex> triangle(ScreenPoint a, ScreenPoint b, ScreenPoint c, d3d::Float4 color) {
    return {at(a, color), at(b, color), at(c, color)};
}

// The square 10..50 x 10..50 cut into triangles along different shared
// edges and drawn additively: a pixel covered twice would read 2 x 64.
TEST_F(Raster, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    constexpr ScreenPoint kCentre{30.5f, 30.5f};
    struct Split {
        const char* what;
        std::vector<ScreenPoint> corners;  // three per triangle
    } const splits[] = {
        {"diagonal through pixel centres",
         {{10, 10}, {50, 10}, {50, 50}, {10, 10}, {50, 50}, {10, 50}}},
        {"other diagonal", {{50, 10}, {10, 50}, {10, 10}, {50, 10}, {50, 50}, {10, 50}}},
        {"off-grid slant",
         {{10, 10},
          {23.3f, 10},
          {37.7f, 50},
          {10, 10},
          {37.7f, 50},
          {10, 50},
          {23.3f, 10},
          {50, 10},
          {50, 50},
          {23.3f, 10},
          {50, 50},
          {37.7f, 50}}},
        {"fan around a pixel centre",
         {{10, 10},
          {50, 10},
          kCentre,
          {50, 10},
          {50, 50},
          kCentre,
          {50, 50},
          {10, 50},
          kCentre,
          {10, 50},
          {10, 10},
          kCentre}},
    };
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const d3d::Float4 quarter{0, 0, 64 / 255.0f, 1};
    for (const Split& split : splits) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        std::vector<TestVertex> vertices;
        for (const ScreenPoint& p : split.corners) vertices.push_back(at(p, quarter));
        ASSERT_EQ(drawTriangles(vertices), S_OK);
        EXPECT_EQ(countColor(0x000040), 40 * 40) << split.what;
        EXPECT_EQ(pixel(10, 10) & 0xFF, 0x40u) << split.what;
        EXPECT_EQ(pixel(50, 50) & 0xFF, 0u) << split.what;
    }
}

TEST_F(Raster, EdgesThroughPixelCentresFollowTheTopLeftRule) {
    // Two triangles making the square 10.5..20.5: centres on its top and left
    // edges are in, those on its bottom and right edges are out.
    ASSERT_EQ(drawTriangles({at({10.5f, 10.5f}, kRed), at({20.5f, 10.5f}, kRed),
                             at({20.5f, 20.5f}, kRed), at({10.5f, 10.5f}, kRed),
                             at({20.5f, 20.5f}, kRed), at({10.5f, 20.5f}, kRed)}),
              S_OK);
    EXPECT_EQ(countColor(kRedRgb), 100);
    EXPECT_EQ(pixel(10, 10) & 0xFFFFFF, kRedRgb);
    EXPECT_EQ(pixel(19, 19) & 0xFFFFFF, kRedRgb);
    EXPECT_EQ(pixel(20, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(15, 20) & 0xFFFFFF, 0u);
}

TEST_F(Raster, CullModeDropsTrianglesByTheirWindingOnScreen) {
    // Right, then down-left: clockwise as seen on screen.
    const auto clockwise = triangle({100, 100}, {200, 100}, {100, 200}, kRed);
    const auto counterClockwise = triangle({100, 100}, {100, 200}, {200, 100}, kRed);
    struct Case {
        D3DCULL mode;
        bool clockwiseDrawn, counterClockwiseDrawn;
    } const cases[] = {
        {D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const Case& c : cases) {
        device_->SetRenderState(D3DRS_CULLMODE, c.mode);
        for (const bool cw : {true, false}) {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            ASSERT_EQ(drawTriangles(cw ? clockwise : counterClockwise), S_OK);
            EXPECT_EQ(countColor(kRedRgb) > 0, cw ? c.clockwiseDrawn : c.counterClockwiseDrawn)
                << c.mode << " " << cw;
        }
    }
}

// Writes a value into one pixel of a surface through a lock.
template <class Pixel>
void writeThroughLock(IDirect3DSurface9* surface, int x, int y, Pixel value) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * sizeof(Pixel), &value,
                sizeof value);
    surface->UnlockRect();
}

// A clear leaves every pixel at its value, however little the clear itself
// rewrites: after draws, after writes through locks, with the same value
// again and with another.
TEST_F(Raster, ClearsReachEveryPixelAfterDrawsAndLocks) {
    constexpr std::uint32_t kClear = 0x4D000080;
    constexpr int kAll = 800 * 600;
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0), S_OK);
    ASSERT_EQ(drawTriangles(triangle({10, 10}, {300, 10}, {10, 300}, kRed)), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0), S_OK);
    EXPECT_EQ(countColor(kClear & 0xFFFFFF), kAll) << "after a draw";

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    writeThroughLock<std::uint32_t>(back, 700, 500, 0x123456);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0), S_OK);
    EXPECT_EQ(pixel(700, 500), kClear) << "after a write through a lock";
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF00, 1.0f, 0), S_OK);
    EXPECT_EQ(countColor(kGreenRgb), kAll) << "in another colour";
    back->Release();

    IDirect3DSurface9* depthSurface = nullptr;
    ASSERT_EQ(device_->GetDepthStencilSurface(&depthSurface), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), S_OK);
    EXPECT_EQ(depth(799, 599), 32768);
    writeThroughLock<std::uint16_t>(depthSurface, 3, 4, 7);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), S_OK);
    EXPECT_EQ(depth(3, 4), 32768);
    // A draw testing depth sees the cleared depth: nearer passes, further not.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.25f, 0), S_OK);
    ASSERT_EQ(drawTriangles(triangle({0, 0, 0.2f}, {100, 0, 0.2f}, {0, 100, 0.2f}, kRed)), S_OK);
    ASSERT_EQ(drawTriangles(triangle({200, 0, 0.3f}, {300, 0, 0.3f}, {200, 100, 0.3f}, kRed)),
              S_OK);
    EXPECT_EQ(pixel(20, 20) & 0xFFFFFF, kRedRgb);
    EXPECT_EQ(pixel(220, 20) & 0xFFFFFF, kGreenRgb);
    depthSurface->Release();
}

// The plane refills only what was drawn since its last fill: draws far
// apart, on the first and the last rows, and a cleared rectangle of another
// colour all come back to the fill colour.
TEST_F(Raster, ClearsReachWhatScatteredDrawsCovered) {
    constexpr std::uint32_t kClear = 0x4D000080;
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0), S_OK);
    std::vector<TestVertex> vertices;
    for (const auto& t : {triangle({3, 6.2f}, {9, 6.2f}, {3, 17.8f}, kRed),
                          triangle({790, 590}, {800, 590}, {800, 600}, kRed),
                          triangle({400, 0}, {420, 0}, {400, 30}, kRed),
                          triangle({100, 300}, {700, 301}, {100, 302.5f}, kRed),
                          triangle({0, 303}, {5, 303}, {0, 305}, kRed)}) {
        vertices.insert(vertices.end(), t.begin(), t.end());
    }
    ASSERT_EQ(drawTriangles(vertices), S_OK);
    const D3DRECT rect{200, 13, 260, 47};
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, 0x00FF00, 1.0f, 0), S_OK);
    // (Reading the pixels would lock the plane, which makes it forget.)
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0), S_OK);
    EXPECT_EQ(countColor(kClear & 0xFFFFFF), 800 * 600);
}

TEST_F(Raster, DepthTestAndWritesFollowTheStates) {
    struct Case {
        const char* what;
        D3DCMPFUNC func;
        DWORD zEnable, zWrite;
        float secondZ;
        std::uint32_t seen;
        std::uint16_t depthAfter;
    } const cases[] = {
        {"nearer wins", D3DCMP_LESSEQUAL, D3DZB_TRUE, TRUE, 0.75f, kRedRgb, 16384},
        {"farther drawn second hides behind", D3DCMP_LESSEQUAL, D3DZB_TRUE, TRUE, 0.1f, kGreenRgb,
         6554},
        {"greater lets the farther through", D3DCMP_GREATER, D3DZB_TRUE, TRUE, 0.75f, kGreenRgb,
         49151},
        {"no writes leave the buffer clear", D3DCMP_LESSEQUAL, D3DZB_TRUE, FALSE, 0.75f, kGreenRgb,
         65535},
        {"no depth test draws in order", D3DCMP_LESSEQUAL, D3DZB_FALSE, TRUE, 0.75f, kGreenRgb,
         65535},
    };
    for (const Case& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device_->SetRenderState(D3DRS_ZENABLE, c.zEnable);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, c.zWrite);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        ASSERT_EQ(drawTriangles(triangle({0, 0, 0.25f}, {300, 0, 0.25f}, {0, 300, 0.25f}, kRed)),
                  S_OK);
        device_->SetRenderState(D3DRS_ZFUNC, c.func);
        ASSERT_EQ(drawTriangles(triangle({0, 0, c.secondZ}, {300, 0, c.secondZ},
                                         {0, 300, c.secondZ}, kGreen)),
                  S_OK);
        EXPECT_EQ(pixel(50, 50) & 0xFFFFFF, c.seen) << c.what;
        EXPECT_EQ(depth(50, 50), c.depthAfter) << c.what;
    }
}

TEST_F(Raster, DepthIsSixteenBits) {
    const float stored = 30000.0f / 65535.0f;
    const float sameStep = 30000.3f / 65535.0f;  // rounds to the same D16 value
    const float nextStep = 30001.0f / 65535.0f;
    ASSERT_EQ(drawTriangles(triangle({0, 0, stored}, {300, 0, stored}, {0, 300, stored}, kRed)),
              S_OK);
    EXPECT_EQ(depth(50, 50), 30000);

    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    ASSERT_EQ(
        drawTriangles(triangle({0, 0, sameStep}, {300, 0, sameStep}, {0, 300, sameStep}, kGreen)),
        S_OK);
    EXPECT_EQ(pixel(50, 50) & 0xFFFFFF, kRedRgb);  // equal in 16 bits, so not less
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    ASSERT_EQ(
        drawTriangles(triangle({0, 0, sameStep}, {300, 0, sameStep}, {0, 300, sameStep}, kGreen)),
        S_OK);
    EXPECT_EQ(pixel(50, 50) & 0xFFFFFF, kGreenRgb);
    ASSERT_EQ(
        drawTriangles(triangle({0, 0, nextStep}, {300, 0, nextStep}, {0, 300, nextStep}, kRed)),
        S_OK);
    EXPECT_EQ(pixel(50, 50) & 0xFFFFFF, kGreenRgb);  // one step further is not equal
}

TEST_F(Raster, AlphaTestKeepsAlphaAtOrAboveTheReference) {
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device_->SetRenderState(D3DRS_ALPHAREF, 100);
    ASSERT_EQ(drawTriangles(triangle({0, 0}, {300, 0}, {0, 300}, {1, 0, 0, 99 / 255.0f})), S_OK);
    EXPECT_EQ(pixel(50, 50), 0u);
    EXPECT_EQ(depth(50, 50), 65535);  // a discarded pixel writes no depth either
    ASSERT_EQ(drawTriangles(triangle({0, 0}, {300, 0}, {0, 300}, {1, 0, 0, 100 / 255.0f})), S_OK);
    EXPECT_EQ(pixel(50, 50), 0x64FF0000u);
}

// The particles' states: alpha test GREATEREQUAL 100 and source-alpha
// blending. Alpha exactly at the reference passes and blends; one below is
// dropped. With the depth test on and off, which take different paths.
TEST_F(Raster, AlphaAtTheReferenceBlendsAndOneBelowIsDropped) {
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device_->SetRenderState(D3DRS_ALPHAREF, 100);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    constexpr std::uint32_t kClear = 0x4D000080;
    // Red at alpha 100 over blue 128: red (255 * 100 + 127) / 255 = 100,
    // blue (128 * 155 + 127) / 255 = 78, alpha (100 * 100 + 255 * 155 + 127)
    // / 255 = 194, the X8R8G8B8 target's alpha reading 255.
    struct Case {
        int alpha;
        std::uint32_t expected;
    } const cases[] = {{100, 0xC264004Eu}, {99, kClear}};
    for (const DWORD depthTest : {D3DZB_TRUE, D3DZB_FALSE}) {
        device_->SetRenderState(D3DRS_ZENABLE, depthTest);
        for (const Case& c : cases) {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
            ASSERT_EQ(
                drawTriangles(triangle({0, 0}, {300, 0}, {0, 300}, {1, 0, 0, c.alpha / 255.0f})),
                S_OK);
            // Every pixel of rows long and short, the edge included.
            for (const auto& [x, y] : {std::pair{50, 50}, std::pair{0, 0}, std::pair{298, 0},
                                       std::pair{0, 298}, std::pair{3, 295}}) {
                EXPECT_EQ(pixel(x, y), c.expected)
                    << "alpha " << c.alpha << " depth " << depthTest << " at " << x << "," << y;
            }
            EXPECT_EQ(pixel(299, 299), kClear);
        }
    }
}

int channel(std::uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

TEST_F(Raster, BlendFactorsCombineSourceAndDestination) {
    // Source red 204 with alpha 128 over destination red 64 (alpha reads 255 in
    // an X8R8G8B8 buffer); results by hand, to the nearest byte.
    struct Case {
        D3DBLEND src, dest;
        int red;
    } const cases[] = {
        {D3DBLEND_ONE, D3DBLEND_ZERO, 204},
        {D3DBLEND_ZERO, D3DBLEND_ONE, 64},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 134},
        {D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, 163},
        {D3DBLEND_INVSRCCOLOR, D3DBLEND_ONE, 105},
        {D3DBLEND_DESTALPHA, D3DBLEND_ZERO, 204},
        {D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, 64},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 51},
        {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, 153},
        {D3DBLEND_ONE, D3DBLEND_ONE, 255},
    };
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const Case& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40402010, 1.0f, 0);
        device_->SetRenderState(D3DRS_SRCBLEND, c.src);
        device_->SetRenderState(D3DRS_DESTBLEND, c.dest);
        ASSERT_EQ(
            drawTriangles(triangle({0, 0}, {300, 0}, {0, 300}, {0.8f, 0.4f, 0.2f, 128 / 255.0f})),
            S_OK);
        EXPECT_NEAR(channel(pixel(50, 50), 16), c.red, 1) << c.src << " " << c.dest;
    }
}

TEST_F(Raster, DestinationAlphaComesFromAnAlphaBackBuffer) {
    D3DPRESENT_PARAMETERS p = systemParameters();
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    IDirect3DDevice9* withAlpha = createTestDevice(d3d_, p);
    ASSERT_NE(withAlpha, nullptr);
    std::swap(device_, withAlpha);
    IDirect3DVertexDeclaration9* ownDeclaration = declaration_;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END()};
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration_), S_OK);
    device_->SetVertexShader(&vertexStage_);
    device_->SetPixelShader(&pixelStage_);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const auto& [src, red] :
         {std::pair{D3DBLEND_DESTALPHA, 51}, std::pair{D3DBLEND_INVDESTALPHA, 153}}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x40402010, 1.0f, 0);
        device_->SetRenderState(D3DRS_SRCBLEND, src);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        ASSERT_EQ(
            drawTriangles(triangle({0, 0}, {300, 0}, {0, 300}, {0.8f, 0.4f, 0.2f, 128 / 255.0f})),
            S_OK);
        EXPECT_NEAR(channel(pixel(50, 50), 16), red, 1) << src;
    }
    declaration_->Release();
    declaration_ = ownDeclaration;
    std::swap(device_, withAlpha);
    EXPECT_EQ(withAlpha->Release(), 0u);
}

TEST_F(Raster, TrianglesAreCutAtTheNearPlane) {
    // The apex lies behind the near plane (z < 0): only the half from the
    // base up to where z crosses 0 (screen row 300) is drawn.
    ASSERT_EQ(drawTriangles({{{-0.5f, -0.5f, 0.5f, 1}, {1, 0, 0, 1}},
                             {{0.5f, -0.5f, 0.5f, 1}, {1, 0, 0, 1}},
                             {{0.0f, 0.5f, -0.5f, 1}, {1, 0, 0, 1}}}),
              S_OK);
    EXPECT_EQ(pixel(400, 310) & 0xFFFFFF, kRedRgb);
    EXPECT_EQ(pixel(400, 290) & 0xFFFFFF, 0u);
    // Depth falls to 0 at the cut: row 300's centre lies 1/600 of the half
    // screen below it, where z = 0.5 / 300.
    EXPECT_NEAR(depth(400, 300), 0.5 / 300 * 65535, 1.0);

    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(drawTriangles({{{-0.5f, -0.5f, -0.5f, -1}, {1, 0, 0, 1}},
                             {{0.5f, -0.5f, -0.5f, -1}, {1, 0, 0, 1}},
                             {{0.0f, 0.5f, -0.5f, -1}, {1, 0, 0, 1}}}),
              S_OK);
    EXPECT_EQ(countColor(kRedRgb), 0);  // wholly behind the eye
}

TEST_F(Raster, VaryingsInterpolatePerspectiveCorrectly) {
    // Red runs 0..1 from left (w = 1) to right (w = 4) of a strip.
    const d3d::Float4 dark{0, 0, 0, 1}, bright{1, 0, 0, 1};
    ASSERT_EQ(drawTriangles({at({100, 100, 0.5f, 1}, dark), at({500, 100, 0.5f, 4}, bright),
                             at({100, 200, 0.5f, 1}, dark), at({100, 200, 0.5f, 1}, dark),
                             at({500, 100, 0.5f, 4}, bright), at({500, 200, 0.5f, 4}, bright)}),
              S_OK);
    const double s = (300.5 - 100.0) / 400.0;  // screen fraction at the pixel centre
    const double t =
        (s / 4.0) / ((1.0 - s) + s / 4.0);  // the same point's fraction along the strip
    EXPECT_NEAR(channel(pixel(300, 150), 16), t * 255.0, 1.0);
    EXPECT_GT(std::fabs(t * 255.0 - s * 255.0), 50.0);  // far from what affine interpolation gives
}

}  // namespace

// Snapping to 1/256 pixel rounds half up, below zero too, out to the
// largest coordinate the rasterizer takes.
TEST(Snap, RoundsToTheNearestStepHalfUp) {
    const float max = d3d::raster::kMaxCoordinate;
    for (const float v : {0.0f, -0.0f, 0.5f / 256, -0.5f / 256, 1.0f / 512 - 1e-7f,
                          -1.0f / 512 - 1e-7f, 3.3f, -3.3f, -0.001f, 799.99f, -1234.5678f,
                          16383.998f, 40000.1f, -40000.1f, max, -max, max - 0.03f, -max + 0.03f}) {
        EXPECT_EQ(d3d::raster::snap(v), static_cast<std::int64_t>(std::floor(v * 256.0f + 0.5f)))
            << v;
    }
}
