// SPDX-License-Identifier: MIT
// Pre-transformed coloured triangles (DrawPrimitiveUP): a pair is filled in
// one walk only when it really is a quad of one colour, and a triangle's
// one colour is its own, whatever was drawn before it.

#include <cstring>

#include "tests/d3d/device_fixture.h"

namespace {

struct ColorVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

std::vector<std::uint32_t> drawUp(IDirect3DDevice9* device, const ColorVertex* vertices,
                                  UINT triangles, std::uint32_t clear = 0) {
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // No depth test, as the line object draws: a pair may then be walked as one quad.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, vertices, sizeof(ColorVertex)),
              S_OK);
    device->EndScene();
    return readBackBuffer(device);
}

using TransformedTriangles = DeviceTest;

// (a, b, c), (c, b', d') where the second triangle leaves the quad's shape
// or colour in one respect: drawn in one call, it must come out as the two
// triangles drawn one call each, which never walk a quad.
TEST_F(TransformedTriangles, PairsThatAreNotAFlatQuadAreDrawnAsTwoTriangles) {
    constexpr D3DCOLOR kGreen = 0xFF20A040, kBlue = 0xFF2040F0;
    const ColorVertex a{100, 100, 0, 1, kGreen}, b{100, 300, 0, 1, kGreen},
        c{400, 120, 0, 1, kGreen}, d{400, 320, 0, 1, kGreen};
    ColorVertex otherColour = d, movedB = b, movedC = c;
    otherColour.color = kBlue;
    movedB.x = 150;
    movedC.y = 140;
    struct Case {
        const char* what;
        ColorVertex second[3];
    } const cases[] = {
        {"fourth corner of another colour", {c, b, otherColour}},
        {"second corner elsewhere", {c, movedB, d}},
        {"first corner elsewhere", {movedC, b, d}},
    };
    for (const Case& k : cases) {
        const ColorVertex pair[6] = {a, b, c, k.second[0], k.second[1], k.second[2]};
        const std::vector<std::uint32_t> together = drawUp(device_, pair, 2);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device_->BeginScene();
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, pair, sizeof(ColorVertex));
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, pair + 3, sizeof(ColorVertex));
        device_->EndScene();
        EXPECT_TRUE(together == readBackBuffer(device_)) << k.what;
    }
}

// Corners of different colours are shaded between, whichever corner differs.
TEST_F(TransformedTriangles, TrianglesWithCornersOfDifferentColoursAreNotFilledFlat) {
    constexpr D3DCOLOR kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
    const ColorVertex corners[3] = {
        {100, 100, 0, 1, kGreen}, {500, 100, 0, 1, kGreen}, {100, 500, 0, 1, kGreen}};
    const int nearCorner[3][2] = {{105, 105}, {480, 105}, {105, 480}};
    for (int odd = 0; odd < 3; ++odd) {
        ColorVertex t[3] = {corners[0], corners[1], corners[2]};
        t[odd].color = kBlue;
        const std::vector<std::uint32_t> pixels = drawUp(device_, t, 1);
        const std::uint32_t there = pixels.at(nearCorner[odd][1] * 800 + nearCorner[odd][0]);
        EXPECT_GT(there & 0xFF, 0xE0u) << "blue corner " << odd;
        EXPECT_LT(there >> 8 & 0xFF, 0x20u) << "blue corner " << odd;
    }
}

// The same colour at 1/w = 1 and at 1/w values where dividing the colour by
// 1/w again does not give it back (0, a subnormal): the second triangle's
// colour is what it is on a device that drew nothing before.
TEST_F(TransformedTriangles, OneColourIsWorkedOutForEachTrianglesOwnW) {
    constexpr D3DCOLOR kColour = 0xFF6699CC;
    constexpr std::uint32_t kClear = 0x00123456;
    D3DPRESENT_PARAMETERS p = systemParameters();
    IDirect3DDevice9* fresh = nullptr;
    for (const float rhw : {0.0f, 1e-44f}) {
        SCOPED_TRACE(rhw);
        const ColorVertex both[6] = {{10, 10, 0, 1, kColour},    {200, 10, 0, 1, kColour},
                                     {10, 200, 0, 1, kColour},   {400, 10, 0, rhw, kColour},
                                     {600, 10, 0, rhw, kColour}, {400, 200, 0, rhw, kColour}};
        const std::vector<std::uint32_t> afterFirst = drawUp(device_, both, 2, kClear);
        fresh = createTestDevice(d3d_, p);
        ASSERT_NE(fresh, nullptr);
        const std::vector<std::uint32_t> alone = drawUp(fresh, both + 3, 1, kClear);
        EXPECT_EQ(fresh->Release(), 0u);
        ASSERT_EQ(afterFirst.size(), 800u * 600u);
        ASSERT_EQ(alone.size(), 800u * 600u);
        EXPECT_EQ(afterFirst[50 * 800 + 50], kColour);
        EXPECT_EQ(afterFirst[50 * 800 + 450], alone[50 * 800 + 450]);
        EXPECT_NE(alone[50 * 800 + 450], kColour);  // the case shows a stale colour
    }
}

}  // namespace
