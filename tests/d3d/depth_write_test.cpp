// SPDX-License-Identifier: MIT
// Depth is written only where it is tested: with ZENABLE FALSE a draw
// leaves the depth buffer as it was whatever ZWRITEENABLE says, and a device
// without a depth buffer draws with depth writes on. Through every way a
// draw reaches the pixels: indexed triangles, pre-transformed triangles of
// one colour and of several, quads walked once, and the line object.

#include <span>

#include "platform/d3d/d3dx9.h"
#include "tests/d3d/device_fixture.h"

namespace {

constexpr std::uint32_t kRedRgb = 0xFF0000;

struct ColorVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

class DepthWrites : public DeviceTest {
protected:
    // Each draw covers pixel (100, 100) at depth 0.25.
    struct Draw {
        const char* what;
        HRESULT (DepthWrites::*draw)();
    };
    static std::span<const Draw> draws() {
        static constexpr Draw kDraws[] = {
            {"indexed triangles", &DepthWrites::drawIndexed},
            {"pre-transformed, one colour", &DepthWrites::drawFlat},
            {"pre-transformed, several colours", &DepthWrites::drawShaded},
            {"quad walked once", &DepthWrites::drawQuad},
            {"line", &DepthWrites::drawLine},
        };
        return kDraws;
    }

    HRESULT drawIndexed() {
        const d3d::Float4 red{1, 0, 0, 1};
        return drawTriangles(
            {at({0, 0, 0.25f}, red), at({300, 0, 0.25f}, red), at({0, 300, 0.25f}, red)});
    }
    HRESULT drawUp(const ColorVertex* vertices, UINT triangles) {
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        device_->BeginScene();
        const HRESULT result =
            device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, vertices, sizeof(ColorVertex));
        device_->EndScene();
        return result;
    }
    HRESULT drawFlat() {
        const ColorVertex t[3] = {{0, 0, 0.25f, 1, 0xFFFF0000},
                                  {300, 0, 0.25f, 1, 0xFFFF0000},
                                  {0, 300, 0.25f, 1, 0xFFFF0000}};
        return drawUp(t, 1);
    }
    HRESULT drawShaded() {
        const ColorVertex t[3] = {{0, 0, 0.25f, 1, 0xFFFF0000},
                                  {300, 0, 0.25f, 1, 0xFFFF0000},
                                  {0, 300, 0.25f, 1, 0xFFFF00FF}};
        return drawUp(t, 1);
    }
    HRESULT drawQuad() {
        const ColorVertex a{50, 50, 0.25f, 1, 0xFFFF0000}, b{50, 150, 0.25f, 1, 0xFFFF0000},
            c{150, 50, 0.25f, 1, 0xFFFF0000}, d{150, 150, 0.25f, 1, 0xFFFF0000};
        const ColorVertex quad[6] = {a, b, c, c, b, d};
        return drawUp(quad, 2);
    }
    HRESULT drawLine() {
        ID3DXLine* line = nullptr;
        if (const HRESULT created = D3DXCreateLine(device_, &line); FAILED(created)) return created;
        line->SetWidth(5.0f);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // Row 100, clip y 1 - 100.5 / 300, from the left side to column 200.
        const float y = 1.0f - 100.5f / 300.0f;
        const D3DXVECTOR3 ends[2] = {{-1, y, 0.25f}, {-0.5f, y, 0.25f}};
        device_->BeginScene();
        const HRESULT result = line->DrawTransform(ends, 2, &identity, 0xFFFF0000);
        device_->EndScene();
        line->Release();
        return result;
    }

    // The fixture's device swapped for one without a depth buffer.
    void useDeviceWithoutDepthBuffer() {
        D3DPRESENT_PARAMETERS p = systemParameters();
        p.EnableAutoDepthStencil = FALSE;
        IDirect3DDevice9* own = createTestDevice(d3d_, p);
        ASSERT_NE(own, nullptr);
        declaration_->Release();  // it holds the device
        EXPECT_EQ(device_->Release(), 0u);
        device_ = own;
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
            {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
            D3DDECL_END()};
        ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration_), S_OK);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
};

TEST_F(DepthWrites, NoneWithTheDepthTestOff) {
    for (const Draw& d : draws()) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.75f, 0);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        device_->SetVertexShader(&vertexStage_);
        device_->SetPixelShader(&pixelStage_);
        ASSERT_EQ((this->*d.draw)(), S_OK) << d.what;
        EXPECT_EQ(pixel(100, 100) & 0xFF0000, kRedRgb) << d.what;
        EXPECT_EQ(depth(100, 100), 49151) << d.what;
    }
}

// Depth writes stay on, as by default; ZENABLE TRUE without a buffer tests nothing.
TEST_F(DepthWrites, NoneWithoutADepthBuffer) {
    useDeviceWithoutDepthBuffer();
    for (const DWORD zEnable : {D3DZB_FALSE, D3DZB_TRUE}) {
        for (const Draw& d : draws()) {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            device_->SetRenderState(D3DRS_ZENABLE, zEnable);
            device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            device_->SetVertexShader(&vertexStage_);
            device_->SetPixelShader(&pixelStage_);
            ASSERT_EQ((this->*d.draw)(), S_OK) << d.what << ", ZENABLE " << zEnable;
            EXPECT_EQ(pixel(100, 100) & 0xFF0000, kRedRgb) << d.what << ", ZENABLE " << zEnable;
        }
    }
}

// Depth written across a long row follows the triangle's plane, z = x / 800
// here, at every pixel centre, however the row is cut into runs.
TEST_F(DepthWrites, AlongALongRowFollowTheTrianglesPlane) {
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    const d3d::Float4 red{1, 0, 0, 1};
    ASSERT_EQ(drawTriangles({at({0, 0, 0}, red), at({800, 0, 1}, red), at({0, 600, 0}, red)}),
              S_OK);
    for (const int x : {0, 63, 64, 65, 100, 300, 511, 700, 780}) {
        EXPECT_NEAR(depth(x, 10), (x + 0.5) / 800 * 65535, 1.0) << "column " << x;
    }
}

// The depth of a vertex is its clip z over its clip w.
TEST_F(DepthWrites, AreClipZOverW) {
    const d3d::Float4 red{1, 0, 0, 1};
    for (const float w : {0.5f, 2.0f, 8.0f}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ASSERT_EQ(drawTriangles({at({0, 0, 0.3f, w}, red), at({300, 0, 0.3f, w}, red),
                                 at({0, 300, 0.3f, w}, red)}),
                  S_OK);
        EXPECT_NEAR(depth(50, 50), 0.3 * 65535, 1.0) << "w " << w;
    }
}

}  // namespace
