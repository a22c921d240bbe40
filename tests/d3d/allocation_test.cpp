// SPDX-License-Identifier: MIT
// Drawing allocates nothing once the device has drawn a first time: clears,
// indexed draws through stages, pre-transformed draws and the line object.

#include <cstring>

#include "platform/d3d/d3dx9.h"
#include "tests/d3d/device_fixture.h"
#include "tools/allocation_counter.h"

namespace {

using Allocation = DeviceTest;

// Builds an indexed quad, a pre-transformed triangle and a line, then draws them all in one
// repeatable frame. The first run is left out of the count, and three more must leave the
// allocation counter where it was. The buffers, line object and blend states are set up once
// beforehand, while shaders, vertex format and streams are set again in each frame because its two
// draws need different ones.
struct ColoredVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE
    // The order follows the vertex format: four floats, then the 32-bit colour. The draw takes its
    // stride from sizeof, so an added field would need a matching format flag.
    float x, y, z, rhw;
    D3DCOLOR color;
};

TEST_F(Allocation, DrawingAFrameAllocatesNothing) {
    const TestVertex quad[] = {at({100, 100}, {1, 0, 0, 0.5f}), at({200, 100}, {0, 1, 0, 1}),
                               at({100, 200}, {0, 0, 1, 1}), at({200, 200}, {1, 1, 1, 1})};
    // Two triangles share the edge between vertices 1 and 2, listed so that both wind the same
    // way.
    const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof quad, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib,
                                         nullptr),
              S_OK);
    void* data = nullptr;
    // A size of 0 locks the whole buffer.
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof quad);
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    ID3DXLine* line = nullptr;
    const std::size_t beforeLine = allocationCount();
    ASSERT_EQ(D3DXCreateLine(device_, &line), S_OK);
    ASSERT_GT(allocationCount(), beforeLine);  // the counter sees allocations
    // With the identity as transform, the line's ends are already in clip space, where x and y
    // from -1 to 1 cover the viewport.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXVECTOR3 ends[3] = {{-0.5f, -0.5f, 0.5f}, {0.5f, 0.25f, 0.5f}, {0.0f, 0.9f, 0.2f}};
    const ColoredVertex flat[3] = {{300, 300, 0.5f, 1, 0xFF00FF00},
                                   {400, 300, 0.5f, 1, 0xFF00FF00},
                                   {300, 400, 0.5f, 1, 0xFF0000FF}};
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    const auto frame = [&] {
        EXPECT_EQ(
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x4D000080, 1.0f, 0),
            S_OK);
        EXPECT_EQ(device_->BeginScene(), S_OK);
        device_->SetVertexShader(&vertexStage_);
        device_->SetPixelShader(&pixelStage_);
        device_->SetVertexDeclaration(declaration_);
        device_->SetStreamSource(0, vb, 0, sizeof(TestVertex));
        device_->SetIndices(ib);
        EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);
        // The next draw's vertices are already in pixels, so the stages set for the quad must be
        // taken off first.
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, flat, sizeof(ColoredVertex)),
                  S_OK);
        EXPECT_EQ(line->Begin(), S_OK);
        EXPECT_EQ(line->DrawTransform(ends, 3, &identity, 0xFFFF0000), S_OK);
        EXPECT_EQ(line->End(), S_OK);
        EXPECT_EQ(device_->EndScene(), S_OK);
    };
    frame();  // the first draws size the device's and the line's reused storage
    // Taken after the warm-up frame, so its allocations don't count. The checks inside the frame
    // do fall within the counted span, so anything allocating there would fail the test as well.
    const std::size_t before = allocationCount();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(allocationCount() - before, 0u);
    // Guards against a frame that allocates nothing because it draws nothing. The line's colour
    // has full alpha, so blending leaves it pure red.
    EXPECT_NE(countColor(0xFF0000), 0);  // the line was drawn

    line->Release();
    vb->Release();
    ib->Release();
}

}  // namespace
