// SPDX-License-Identifier: MIT
// The comparison functions and the blend operations to the exact byte, on
// the path with a depth test and on the row writers' path without one.

#include "tests/d3d/device_fixture.h"

namespace {

using BlendAndCompare = DeviceTest;

TestVertex corner(float x, float y, float z, d3d::Float4 color) { return at({x, y, z}, color); }

std::vector<TestVertex> bigTriangle(float z, d3d::Float4 color) {
    return {corner(0, 0, z, color), corner(300, 0, z, color), corner(0, 300, z, color)};
}

d3d::Float4 bytes(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Against a depth of 32768 (0.5 cleared): one D16 step nearer, the same,
// one step further.
TEST_F(BlendAndCompare, EachDepthFunctionPassesExactlyItsCases) {
    struct Case {
        D3DCMPFUNC func;
        bool nearer, same, further;
    } const cases[] = {
        {D3DCMP_NEVER, false, false, false},      {D3DCMP_LESS, true, false, false},
        {D3DCMP_EQUAL, false, true, false},       {D3DCMP_LESSEQUAL, true, true, false},
        {D3DCMP_GREATER, false, false, true},     {D3DCMP_NOTEQUAL, true, false, true},
        {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true},
    };
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (const Case& c : cases) {
        device_->SetRenderState(D3DRS_ZFUNC, c.func);
        const std::pair<int, bool> steps[] = {
            {32767, c.nearer}, {32768, c.same}, {32769, c.further}};
        for (const auto& [step, drawn] : steps) {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.5f, 0);
            ASSERT_EQ(drawTriangles(bigTriangle(step / 65535.0f, {1, 0, 0, 1})), S_OK);
            EXPECT_EQ(pixel(50, 50) == 0xFFFF0000u, drawn)
                << "function " << c.func << ", depth " << step;
        }
    }
}

// Over (50, 150, 250), whose alpha an X8R8G8B8 target reads as 255; the
// stored alpha byte is the blend's. Each result worked by hand from
// (s * fs + d * fd) / 255 rounded to nearest.
TEST_F(BlendAndCompare, BlendOperationsAndFactorsGiveTheExactBytes) {
    struct Case {
        const char* what;
        D3DBLENDOP op;
        D3DBLEND src, dest;
        d3d::Float4 color;
        std::uint32_t expected;
    } const cases[] = {
        // Blue 1 * 127 / 255 = 0.498 rounds down; red 25400 / 255 = 99.6 up.
        {"rounding", D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, bytes(200, 100, 1, 127),
         0x3F643200u},
        {"subtract, clamped at 0", D3DBLENDOP_SUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE,
         bytes(200, 100, 40, 51), 0x00960000u},
        {"reverse subtract", D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE,
         bytes(200, 100, 40, 51), 0xCC0032D2u},
        {"min ignores the factors", D3DBLENDOP_MIN, D3DBLEND_ZERO, D3DBLEND_ZERO,
         bytes(200, 100, 40, 51), 0x33326428u},
        {"max ignores the factors", D3DBLENDOP_MAX, D3DBLEND_ZERO, D3DBLEND_ZERO,
         bytes(200, 100, 40, 51), 0xFFC896FAu},
        // min(As, 1 - Ad) = 0 for the colour, 1 for alpha.
        {"source alpha saturated", D3DBLENDOP_ADD, D3DBLEND_SRCALPHASAT, D3DBLEND_ZERO,
         bytes(200, 100, 40, 51), 0x33000000u},
        // Source 1 - As (204), destination As (51), whatever DESTBLEND says.
        {"both inverse source alpha", D3DBLENDOP_ADD, D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO,
         bytes(200, 100, 40, 51), 0x5CAA6E52u},
    };
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const DWORD depthTest : {D3DZB_TRUE, D3DZB_FALSE}) {
        device_->SetRenderState(D3DRS_ZENABLE, depthTest);
        for (const Case& c : cases) {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x003296FA, 1.0f, 0);
            device_->SetRenderState(D3DRS_BLENDOP, c.op);
            device_->SetRenderState(D3DRS_SRCBLEND, c.src);
            device_->SetRenderState(D3DRS_DESTBLEND, c.dest);
            ASSERT_EQ(drawTriangles(bigTriangle(0.5f, c.color)), S_OK);
            EXPECT_EQ(pixel(50, 50), c.expected) << c.what << ", depth test " << depthTest;
        }
    }
}

}  // namespace
