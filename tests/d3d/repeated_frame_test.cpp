// SPDX-License-Identifier: MIT
// Frames that repeat are not drawn again; a frame that differs from the one
// before in one bit of one call is drawn in full, whatever the call.

#include <bit>
#include <cstring>
#include <functional>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/device.h"
#include "platform/d3d/overlay.h"
#include "tests/d3d/device_fixture.h"

namespace {

struct ColoredVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE
    float x, y, z, rhw;
    D3DCOLOR color;
};

// What one frame's calls carry; each case below flips one bit of one field.
struct FrameInputs {
    D3DCOLOR clear = 0x00203040;
    float corner = 100.0f;  // a vertex of the indexed triangle, in its buffer
    float red = 0.5f;       // pixel constant c0.x
    DWORD cull = D3DCULL_NONE;
    D3DCOLOR lineColor = 0xFF00FF00;
    DWORD lineBlend = FALSE;  // set between the line's Begin and End
    float userX = 300.0f;     // a vertex of the triangle drawn from user memory
    std::uint16_t lastIndex = 2;
};

float flipBit(float value, int bit) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) ^ (1u << bit));
}

class RepeatedFrame : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(TestVertex), 0, 0, D3DPOOL_MANAGED, &vb_,
                                              nullptr),
                  S_OK);
        ASSERT_EQ(device_->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib_, nullptr),
                  S_OK);
        ASSERT_EQ(D3DXCreateLine(device_, &line_), S_OK);
        D3DXMatrixIdentity(&identity_);
    }
    void TearDown() override {
        if (line_ != nullptr) line_->Release();
        if (vb_ != nullptr) vb_->Release();
        if (ib_ != nullptr) ib_->Release();
        DeviceTest::TearDown();
    }

    // As a program's frame: the buffers written again each frame, states
    // and constants set, three kinds of draw, then Present.
    void draw(const FrameInputs& in) {
        // Wound counter-clockwise on screen, so that culling it so removes it.
        const TestVertex vertices[4] = {at({in.corner, 100}, {1, 0.25f, 0.75f, 1}),
                                        at({100, 200}, {1, 0.5f, 0.5f, 1}),
                                        at({200, 100}, {1, 1, 0, 1}), at({200, 200}, {1, 0, 1, 1})};
        const std::uint16_t indices[3] = {0, 1, in.lastIndex};
        void* data = nullptr;
        vb_->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices, sizeof vertices);
        vb_->Unlock();
        ib_->Lock(0, 0, &data, 0);
        std::memcpy(data, indices, sizeof indices);
        ib_->Unlock();

        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, in.clear, 1.0f, 0),
                  S_OK);
        EXPECT_EQ(device_->BeginScene(), S_OK);
        device_->SetRenderState(D3DRS_CULLMODE, in.cull);
        device_->SetVertexShader(&vertexStage_);
        device_->SetPixelShader(&countingStage_);
        const float constant[4] = {in.red, 0, 0, 1};
        device_->SetPixelShaderConstantF(0, constant, 1);
        device_->SetVertexDeclaration(declaration_);
        device_->SetStreamSource(0, vb_, 0, sizeof(TestVertex));
        device_->SetIndices(ib_);
        EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), S_OK);

        const D3DXVECTOR3 ends[2] = {{-0.9f, 0.5f, 0.5f}, {0.9f, 0.6f, 0.5f}};
        EXPECT_EQ(line_->DrawTransform(ends, 2, &identity_, in.lineColor), S_OK);
        // A state the line sets, changed inside its bracket: End puts the
        // caller's back, so the user-memory triangle below is not blended.
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        EXPECT_EQ(line_->Begin(), S_OK);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, in.lineBlend);
        const D3DXVECTOR3 crossing[2] = {{0.0f, -0.9f, 0.5f}, {0.1f, 0.9f, 0.5f}};
        EXPECT_EQ(line_->DrawTransform(crossing, 2, &identity_, 0xFF800000), S_OK);
        EXPECT_EQ(line_->End(), S_OK);

        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        const ColoredVertex user[3] = {{in.userX, 300, 0.5f, 1, 0xFFFFFFFF},
                                       {400, 300, 0.5f, 1, 0xFFFFFFFF},
                                       {300, 400, 0.5f, 1, 0xFFFFFFFF}};
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, user, sizeof(ColoredVertex)),
                  S_OK);
        EXPECT_EQ(device_->EndScene(), S_OK);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    }

    // Drawn after a read of the back buffer (a lock, which makes the frame
    // after it count as changed): by the third the frames repeat, and the
    // fourth is not drawn.
    void repeatUntilHeldBack(const FrameInputs& in) {
        for (int i = 0; i < 3; ++i) draw(in);
        countingStage_.shaded = 0;
        draw(in);
        EXPECT_EQ(countingStage_.shaded, 0) << "a repeated frame was drawn again";
    }

    CountingPixelStage countingStage_;
    IDirect3DVertexBuffer9* vb_ = nullptr;
    IDirect3DIndexBuffer9* ib_ = nullptr;
    ID3DXLine* line_ = nullptr;
    D3DXMATRIX identity_;
};

struct OneBit {
    const char* call;
    std::function<void(FrameInputs&)> flip;
};

const OneBit kOneBitChanges[] = {
    {"Clear's colour", [](FrameInputs& f) { f.clear ^= 1u; }},
    {"vertex buffer data", [](FrameInputs& f) { f.corner = flipBit(f.corner, 20); }},
    {"index buffer data", [](FrameInputs& f) { f.lastIndex ^= 1u; }},
    {"a pixel constant", [](FrameInputs& f) { f.red = flipBit(f.red, 22); }},
    {"a render state", [](FrameInputs& f) { f.cull ^= 2u; }},  // NONE to CCW
    {"the line's colour", [](FrameInputs& f) { f.lineColor ^= 1u << 8; }},
    {"a state set inside a line's bracket", [](FrameInputs& f) { f.lineBlend ^= 1u; }},
    {"user-memory vertices", [](FrameInputs& f) { f.userX = flipBit(f.userX, 21); }},
};

TEST_F(RepeatedFrame, OneBitDifferentIsDrawnInFull) {
    const FrameInputs base;
    draw(base);
    const auto basePixels = backBuffer();
    for (const OneBit& change : kOneBitChanges) {
        SCOPED_TRACE(change.call);
        FrameInputs changed = base;
        change.flip(changed);
        draw(changed);
        const auto changedPixels = backBuffer();
        ASSERT_NE(changedPixels, basePixels) << "the bit must show in the picture";

        repeatUntilHeldBack(base);
        draw(changed);
        EXPECT_EQ(backBuffer(), changedPixels);
        // And back: the frame after a replayed one is drawn from its own calls.
        draw(base);
        EXPECT_EQ(backBuffer(), basePixels);
    }
}

TEST_F(RepeatedFrame, ALockInAHeldBackFrameSeesThatFrameSoFar) {
    const FrameInputs base;
    draw(base);
    backBuffer();
    repeatUntilHeldBack(base);
    // Only the clear of a frame that would repeat, then a look at the pixels.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, base.clear, 1.0f, 0),
              S_OK);
    EXPECT_EQ(countColor(base.clear & 0xFFFFFF), 800 * 600);
}

// A state set after a frame's last draw is in no entry yet: replaying the
// frame, once it differs, must leave it as the caller set it.
TEST_F(RepeatedFrame, AStateSetAfterTheLastDrawOutlivesTheReplay) {
    const auto frame = [&](D3DCOLOR clear, DWORD cullAfter) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        device_->BeginScene();
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        // Counter-clockwise on screen: culled by D3DCULL_CCW.
        const ColoredVertex triangle[3] = {{100, 100, 0.5f, 1, 0xFFFFFFFF},
                                           {100, 200, 0.5f, 1, 0xFFFFFFFF},
                                           {200, 100, 0.5f, 1, 0xFFFFFFFF}};
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColoredVertex));
        device_->SetRenderState(D3DRS_CULLMODE, cullAfter);
        device_->EndScene();
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    };
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (int i = 0; i < 4; ++i) frame(0x00102030, D3DCULL_NONE);
    frame(0x00102031, D3DCULL_CCW);  // held back, then replayed
    frame(0x00102030, D3DCULL_CCW);  // drawn with the cull mode the frame before left
    EXPECT_EQ(countColor(0xFFFFFF), 0);
}

// A stage set after a frame's last draw is in the next frame's start; set
// back before that frame's first draw, the draw must use it again.
TEST_F(RepeatedFrame, AStageSetBackAfterTheFrameEndedIsDrawnWith) {
    const auto frame = [&](const d3d::PixelStage* first, const d3d::PixelStage* after) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device_->SetPixelShader(first);
        const float constant[4] = {1, 0, 0, 1};
        device_->SetPixelShaderConstantF(0, constant, 1);
        // Green from the vertices: the counting stage draws it yellow (red from c0.x).
        EXPECT_EQ(drawTriangles({at({100, 100}, {0, 1, 0, 1}), at({100, 200}, {0, 1, 0, 1}),
                                 at({200, 100}, {0, 1, 0, 1})}),
                  S_OK);
        device_->SetPixelShader(after);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    };
    device_->SetPixelShader(&countingStage_);
    frame(&pixelStage_, &countingStage_);
    frame(&pixelStage_, &countingStage_);
    EXPECT_GT(countColor(0x00FF00), 0);
    EXPECT_EQ(countColor(0xFFFF00), 0);
}

TEST_F(RepeatedFrame, OverlayIsBlendedInOrderAndItsPixelsCompared) {
    const auto frame = [&](std::uint32_t color) {
        const std::uint32_t row[10] = {color, color, color, color, color,
                                       color, color, color, color, color};
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00102030, 1.0f, 0);
        device_->BeginScene();
        EXPECT_EQ(d3d::BlendOverlay(device_, 0, 5, {10, 1, row}), S_OK);
        device_->EndScene();
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    };
    for (int i = 0; i < 4; ++i) frame(0xFFFF0000);
    frame(0xFFFF0001);  // held back, then drawn: the pixels differ in one bit
    EXPECT_EQ(countColor(0xFF0001), 10);
    EXPECT_EQ(countColor(0xFF0000), 0);
}

}  // namespace
