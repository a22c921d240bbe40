// SPDX-License-Identifier: MIT
#include "tests/d3d/device_fixture.h"

#include <SDL.h>

#include <cstring>

#include "tools/software_device.h"

// Turns triangles given in screen pixels into clip space, draws them on a fresh 800 by 600 device
// and reads the colour and depth results back. Vertices built here go through drawTriangles into
// temporary buffers, and the device's current stages shade them. SetUp creates the Direct3D
// object, then the device, then the declaration, and TearDown releases them in reverse.
TestVertex at(ScreenPoint p, d3d::Float4 color) {
    // Multiplying by w cancels the later division by it. Pixel (200, 150) at depth 0.5 with w 2
    // becomes (-1, 1, 1, 2), which divides to (-0.5, 0.5, 0.5).
    return {{(p.x / 400.0f - 1.0f) * p.w, (1.0f - p.y / 300.0f) * p.w, p.z * p.w, p.w},
            {color.x, color.y, color.z, color.w}};
}

void DeviceTest::SetUpTestSuite() { ASSERT_TRUE(openDummyVideo()) << SDL_GetError(); }

void DeviceTest::SetUp() {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS parameters = systemParameters();
    device_ = createTestDevice(d3d_, parameters);
    ASSERT_NE(device_, nullptr);
    // Matches TestVertex: four position floats fill bytes 0 to 15, so the colour starts at 16.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration_), S_OK);
    device_->SetVertexShader(&vertexStage_);
    device_->SetPixelShader(&pixelStage_);
    // Lets tests list a triangle's corners in either winding.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), S_OK);
}

// Runs even when SetUp stopped at a failed assertion, hence the null checks. The declaration goes
// first because it holds the device; a count above 0 then points to a reference the test leaked.
void DeviceTest::TearDown() {
    if (declaration_ != nullptr) declaration_->Release();
    if (device_ != nullptr) {
        EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_ != nullptr) {
        EXPECT_EQ(d3d_->Release(), 0u);
    }
}

HRESULT DeviceTest::drawTriangles(const std::vector<TestVertex>& vertices) {
    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(TestVertex));
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    EXPECT_EQ(device_->CreateIndexBuffer(static_cast<UINT>(vertices.size() * 2), 0, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &ib, nullptr),
              S_OK);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), bytes);
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    // Indices simply count up, so vertices are drawn in the order given; 16 bits reach 65536 of
    // them.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        static_cast<std::uint16_t*>(data)[i] = static_cast<std::uint16_t>(i);
    ib->Unlock();

    device_->SetVertexDeclaration(declaration_);
    device_->SetStreamSource(0, vb, 0, sizeof(TestVertex));
    device_->SetIndices(ib);
    device_->BeginScene();
    // The division drops an incomplete triangle: 7 vertices draw 2.
    const HRESULT result =
        device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertices.size()),
                                      0, static_cast<UINT>(vertices.size() / 3));
    device_->EndScene();
    vb->Release();
    ib->Release();
    return result;
}

std::vector<std::uint32_t> DeviceTest::backBuffer() { return readBackBuffer(device_); }

// Copies the whole back buffer on each call, so loops over many pixels should use backBuffer
// instead. An x of 800 or more lands in a later row.
std::uint32_t DeviceTest::pixel(int x, int y) {
    return backBuffer().at(static_cast<std::size_t>(y) * 800 + x);
}

// Returns 0 when there is no depth buffer or it can't be locked, which looks the same as a stored
// depth of 0.
std::uint16_t DeviceTest::depth(int x, int y) {
    IDirect3DSurface9* surface = nullptr;
    std::uint16_t value = 0;
    if (device_->GetDepthStencilSurface(&surface) != S_OK) return value;
    D3DLOCKED_RECT locked{};
    if (surface->LockRect(&locked, nullptr, 0) == S_OK) {
        std::memcpy(&value, static_cast<const char*>(locked.pBits) + y * locked.Pitch + x * 2, 2);
        surface->UnlockRect();
    }
    surface->Release();
    return value;
}

// Only the buffer's alpha is masked off, so rgb must have a zero top byte: 0xFFFF0000 would match
// nothing.
int DeviceTest::countColor(std::uint32_t rgb) {
    int count = 0;
    for (std::uint32_t p : backBuffer()) count += (p & 0xFFFFFF) == rgb;
    return count;
}
