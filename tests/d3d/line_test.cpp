// SPDX-License-Identifier: MIT
#include "platform/d3d/d3dx9.h"
#include "tests/d3d/device_fixture.h"

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;

class LineTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_EQ(D3DXCreateLine(device_, &line_), S_OK);
        D3DXMatrixIdentity(&identity_);
    }
    void TearDown() override {
        if (line_ != nullptr) line_->Release();
        DeviceTest::TearDown();
    }

    // One segment in clip space (identity transform), in a scene of its own.
    HRESULT drawSegment(D3DXVECTOR3 from, D3DXVECTOR3 to, const D3DXMATRIX& transform) {
        const D3DXVECTOR3 ends[2] = {from, to};
        device_->BeginScene();
        const HRESULT result = line_->DrawTransform(ends, 2, &transform, kRed);
        device_->EndScene();
        return result;
    }

    int redInRow(int y) {
        const std::vector<std::uint32_t> pixels = backBuffer();
        int count = 0;
        for (int x = 0; x < 800; ++x) count += pixels[y * 800 + x] == kRed;
        return count;
    }

    ID3DXLine* line_ = nullptr;
    D3DXMATRIX identity_;
};

TEST_F(LineTest, AcrossTheScreenOnePixelWide) {
    EXPECT_EQ(line_->GetWidth(), 1.0f);
    // Clip y -1/1200 is screen y 300.25: the 1-pixel quad covers row 300 only.
    ASSERT_EQ(drawSegment({-1, -1.0f / 1200, 0.5f}, {1, -1.0f / 1200, 0.5f}, identity_), S_OK);
    EXPECT_EQ(redInRow(300), 800);
    EXPECT_EQ(countColor(0xFF0000), 800);

    // Far beyond the screen's sides it is still the whole row.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(drawSegment({-50, -1.0f / 1200, 0.5f}, {50, -1.0f / 1200, 0.5f}, identity_), S_OK);
    EXPECT_EQ(redInRow(300), 800);
}

TEST_F(LineTest, WidthIsInPixels) {
    ASSERT_EQ(line_->SetWidth(3.0f), S_OK);
    // Screen x 400: the quad spans 398.5..401.5, three pixel centres wide.
    ASSERT_EQ(drawSegment({0, 1, 0.5f}, {0, -1, 0.5f}, identity_), S_OK);
    EXPECT_EQ(countColor(0xFF0000), 3 * 600);
    EXPECT_EQ(pixel(398, 100), kRed);
    EXPECT_EQ(pixel(400, 100), kRed);
    EXPECT_EQ(pixel(401, 100), 0u);
}

TEST_F(LineTest, SegmentCrossingTheNearPlaneKeepsOnlyItsFrontPart) {
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.75f, 800.0f / 600.0f, 1.0f, 1000.0f);
    // From 10 units ahead to 10 behind the eye, one unit to the right: in
    // front it runs from right of the centre out past the right edge (it
    // meets the near plane at x/w = xs, off screen); unclipped, the part
    // behind would come back in mirrored from the left.
    ASSERT_EQ(drawSegment({1, 0, 10}, {1, 0, -10}, projection), S_OK);
    const int farEnd = static_cast<int>((projection.m[0][0] / 10 + 1) * 400);
    EXPECT_EQ(pixel(farEnd + 2, 299), kRed);
    EXPECT_EQ(pixel(799, 299), kRed);
    EXPECT_EQ(pixel(farEnd - 3, 299), 0u);
    EXPECT_NEAR(countColor(0xFF0000), 800 - farEnd, 2);
}

TEST_F(LineTest, DrawsOverEverythingAndRestoresTheDeviceStates) {
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);  // every depth test would fail
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAREF, 255);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NEVER);
    device_->SetVertexDeclaration(declaration_);

    ASSERT_EQ(line_->Begin(), S_OK);
    ASSERT_EQ(drawSegment({-1, -1.0f / 1200, 0.5f}, {1, -1.0f / 1200, 0.5f}, identity_), S_OK);
    ASSERT_EQ(line_->End(), S_OK);
    EXPECT_EQ(redInRow(300), 800);

    struct Expected {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } const expected[] = {{D3DRS_ZENABLE, D3DZB_TRUE},
                          {D3DRS_CULLMODE, D3DCULL_CW},
                          {D3DRS_ALPHABLENDENABLE, TRUE},
                          {D3DRS_ALPHATESTENABLE, TRUE}};
    for (const Expected& e : expected) {
        DWORD value = 0;
        device_->GetRenderState(e.state, &value);
        EXPECT_EQ(value, e.value) << e.state;
    }
    const d3d::VertexStage* vs = nullptr;
    const d3d::PixelStage* ps = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device_->GetVertexShader(&vs);
    device_->GetPixelShader(&ps);
    device_->GetVertexDeclaration(&declaration);
    EXPECT_EQ(vs, &vertexStage_);
    EXPECT_EQ(ps, &pixelStage_);
    EXPECT_EQ(declaration, declaration_);
    if (declaration != nullptr) declaration->Release();
}

// What the caller changes between Begin and End is put back to what Begin
// found too, and a vertex format in force comes back without a declaration.
TEST_F(LineTest, EndPutsBackStatesChangedInsideTheBracketAndTheVertexFormat) {
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ), S_OK);
    device_->SetVertexShader(&vertexStage_);
    device_->SetPixelShader(nullptr);

    ASSERT_EQ(line_->Begin(), S_OK);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetPixelShader(&pixelStage_);
    device_->SetVertexDeclaration(declaration_);
    ASSERT_EQ(line_->End(), S_OK);
    EXPECT_EQ(line_->End(), D3DERR_INVALIDCALL);

    const std::pair<D3DRENDERSTATETYPE, DWORD> expected[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_CULLMODE, D3DCULL_CW}, {D3DRS_ALPHABLENDENABLE, FALSE}};
    for (const auto& [state, value] : expected) {
        DWORD now = 0;
        device_->GetRenderState(state, &now);
        EXPECT_EQ(now, value) << state;
    }
    const d3d::VertexStage* vs = nullptr;
    const d3d::PixelStage* ps = &pixelStage_;
    IDirect3DVertexDeclaration9* declaration = declaration_;
    DWORD fvf = 0;
    device_->GetVertexShader(&vs);
    device_->GetPixelShader(&ps);
    device_->GetVertexDeclaration(&declaration);
    device_->GetFVF(&fvf);
    EXPECT_EQ(vs, &vertexStage_);
    EXPECT_EQ(ps, nullptr);
    EXPECT_EQ(declaration, nullptr);
    EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_XYZ));
}

// A line is drawn from memory, and drawing from memory leaves stream 0
// unset: an indexed draw after it, with nothing bound again, is refused.
TEST_F(LineTest, LeavesStreamZeroUnsetAsDrawingFromMemoryDoes) {
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(
        device_->CreateVertexBuffer(3 * sizeof(TestVertex), 0, 0, D3DPOOL_MANAGED, &vb, nullptr),
        S_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
              S_OK);
    device_->SetVertexDeclaration(declaration_);
    device_->SetStreamSource(0, vb, 0, sizeof(TestVertex));
    device_->SetIndices(ib);
    device_->BeginScene();
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), S_OK);
    const D3DXVECTOR3 ends[2] = {{-1, 0, 0.5f}, {1, 0, 0.5f}};
    ASSERT_EQ(line_->DrawTransform(ends, 2, &identity_, kRed), S_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    device_->EndScene();
    vb->Release();
    ib->Release();
}

}  // namespace
