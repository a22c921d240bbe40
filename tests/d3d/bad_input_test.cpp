// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/d3d/d3dx9.h"
#include "tests/d3d/device_fixture.h"

namespace {

// A triangle over the whole screen is bound and ready, so any bad call that
// drew anything would show; each case must fail with D3DERR_INVALIDCALL.
class BadInput : public DeviceTest {
protected:
    // The base fixture comes first because it makes device_, which all the buffers and the line
    // object here are created from.
    void SetUp() override {
        DeviceTest::SetUp();
        // In screen pixels. The long edge lies on x + y = 1600 and the far screen corner (800,
        // 600) sums to 1400, so all 800 * 600 pixels are inside and one stray draw would turn the
        // whole target white.
        const std::vector<TestVertex> vertices = {at({-800, -800}, {1, 1, 1, 1}),
                                                  at({2400, -800}, {1, 1, 1, 1}),
                                                  at({-800, 2400}, {1, 1, 1, 1})};
        ASSERT_EQ(device_->CreateVertexBuffer(sizeof(TestVertex) * 3, 0, 0, D3DPOOL_MANAGED, &vb_,
                                              nullptr),
                  S_OK);
        // Six bytes are exactly three 16-bit indices, so a draw that starts at any index but 0
        // runs past the end.
        ASSERT_EQ(device_->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib_, nullptr),
                  S_OK);
        void* data = nullptr;
        // A size of 0 locks the whole buffer. Both buffers are unlocked again before use, since a
        // draw from a locked one is itself one of the refused cases.
        vb_->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), sizeof(TestVertex) * 3);
        vb_->Unlock();
        ib_->Lock(0, 0, &data, 0);
        const std::uint16_t indices[3] = {0, 1, 2};
        std::memcpy(data, indices, sizeof indices);
        ib_->Unlock();
        bind();
        ASSERT_EQ(D3DXCreateLine(device_, &line_), S_OK);
    }
    // The line and the buffers belong to the device, so they are released before the base fixture
    // takes it down.
    void TearDown() override {
        line_->Release();
        vb_->Release();
        ib_->Release();
        DeviceTest::TearDown();
    }
    // Restores the geometry after a case has disturbed it: SetFVF replaces the declaration,
    // DrawPrimitiveUP leaves stream 0 unset, and one case removes the indices. Without it the
    // later cases would be refused for the wrong reason and the closing draw would fail.
    void bind() {
        device_->SetVertexDeclaration(declaration_);
        device_->SetStreamSource(0, vb_, 0, sizeof(TestVertex));
        device_->SetIndices(ib_);
    }
    // Runs the call between BeginScene and EndScene and returns only the call's result. The scene
    // is closed even when the call is refused, so the next case starts outside a scene.
    HRESULT inScene(const std::function<HRESULT()>& call) {
        device_->BeginScene();
        const HRESULT result = call();
        device_->EndScene();
        return result;
    }
    // The defaults make a valid draw of the one triangle, so a case changes just the argument it
    // tests. The vertex range stays at 0 to 2 before base is added: base 1 reaches vertex 3, which
    // is not there, and base -1 reaches before the buffer.
    HRESULT draw(INT base = 0, UINT start = 0, UINT count = 1) {
        return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, base, 0, 3, start, count);
    }

    IDirect3DVertexBuffer9* vb_ = nullptr;
    IDirect3DIndexBuffer9* ib_ = nullptr;
    ID3DXLine* line_ = nullptr;
};

TEST_F(BadInput, EachIsRefusedAndChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const D3DXVECTOR3 ends[2] = {{-1, 0, 0.5f}, {1, 0, 0.5f}};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Three vertices of 20 bytes each: 16 for the pre-transformed position and 4 for the diffuse
    // colour.
    const float upVertices[3][5] = {};
    // Two registers of four floats, enough for the count of 2 passed below, so only the register
    // range is wrong there.
    const float constants[8] = {};
    void* data = nullptr;

    // The cases run in order on one device, so each must undo whatever it changes before it
    // returns. The calls capture the locals by reference and all run inside this test, while those
    // locals still exist.
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
    } const cases[] = {
        {"draw outside a scene", [&] { return draw(); }},
        {"pre-transformed draw outside a scene",
         [&] {
             // Format and stride agree at 20 bytes, which leaves the missing scene as the only
             // reason to refuse.
             device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
             const HRESULT r = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, upVertices, 20);
             bind();
             return r;
         }},
        {"nested scene", [&] { return inScene([&] { return device_->BeginScene(); }); }},
        {"end without a scene", [&] { return device_->EndScene(); }},
        {"present inside a scene",
         [&] {
             return inScene([&] { return device_->Present(nullptr, nullptr, nullptr, nullptr); });
         }},
        {"present a part",
         [&] {
             const RECT part{0, 0, 10, 10};
             return device_->Present(&part, nullptr, nullptr, nullptr);
         }},
        {"unknown render state 0",
         [&] { return device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(0), 1); }},
        {"unknown render state 138",
         [&] { return device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(138), 1); }},
        {"unknown render state 1000",
         [&] { return device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(1000), 1); }},
        {"render state into null", [&] { return device_->GetRenderState(D3DRS_ZENABLE, nullptr); }},
        {"sampler 16",
         [&] { return device_->SetSamplerState(16, D3DSAMP_MINFILTER, D3DTEXF_LINEAR); }},
        {"sampler state 14",
         [&] { return device_->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(14), 0); }},
        {"buffer locked twice",
         [&] {
             // This first lock is valid and the second is refused, so a single Unlock leaves the
             // buffer free for the cases that follow.
             vb_->Lock(0, 0, &data, 0);
             const HRESULT r = vb_->Lock(0, 0, &data, 0);
             vb_->Unlock();
             return r;
         }},
        {"unlock without lock", [&] { return ib_->Unlock(); }},
        {"lock past the end", [&] { return vb_->Lock(64, 64, &data, 0); }},
        {"lock into null", [&] { return vb_->Lock(0, 0, nullptr, 0); }},
        {"draw from a locked buffer",
         [&] {
             // The lock is held across the whole scene and released only after the draw has been
             // tried.
             vb_->Lock(0, 0, &data, 0);
             const HRESULT r = inScene([&] { return draw(); });
             vb_->Unlock();
             return r;
         }},
        {"indices past the index buffer", [&] { return inScene([&] { return draw(0, 1, 1); }); }},
        {"vertices past the vertex buffer", [&] { return inScene([&] { return draw(1); }); }},
        {"negative vertex", [&] { return inScene([&] { return draw(-1); }); }},
        {"no primitives", [&] { return inScene([&] { return draw(0, 0, 0); }); }},
        {"point list",
         [&] {
             // Called directly because draw() fixes the primitive type to a triangle list.
             return inScene(
                 [&] { return device_->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 3, 0, 1); });
         }},
        {"no index buffer",
         [&] {
             device_->SetIndices(nullptr);
             const HRESULT r = inScene([&] { return draw(); });
             bind();
             return r;
         }},
        {"no vertex stage",
         [&] {
             // The declaration and buffers stay bound, so only the vertex stage is missing. It has
             // to be put back by hand, as bind() does not set it.
             device_->SetVertexShader(nullptr);
             const HRESULT r = inScene([&] { return draw(); });
             device_->SetVertexShader(&vertexStage_);
             return r;
         }},
        {"user vertices without their format",
         [&] {
             // The current layout is the declaration set by the last bind(), not a format from
             // SetFVF.
             return inScene(
                 [&] { return device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, upVertices, 20); });
         }},
        {"user vertices, stride too small",
         [&] {
             // This format takes 20 bytes a vertex, so with a stride of 16 the colour would fall
             // outside its own vertex.
             device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
             const HRESULT r = inScene(
                 [&] { return device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, upVertices, 16); });
             bind();
             return r;
         }},
        {"unknown vertex format", [&] { return device_->SetFVF(0x100); }},
        {"declaration without an end",
         [&] {
             // Direct3D 9 allows at most 64 elements before the end marker. With 70 and no marker,
             // the refusal must come from the count while the reads are still inside the array.
             std::vector<D3DVERTEXELEMENT9> many(
                 70, D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 0});
             // Distinct usage indices, 0 to 69, keep this from being refused for a repeated usage
             // instead.
             for (std::size_t i = 0; i < many.size(); ++i)
                 many[i].UsageIndex = static_cast<BYTE>(i);
             IDirect3DVertexDeclaration9* d = nullptr;
             return device_->CreateVertexDeclaration(many.data(), &d);
         }},
        {"declaration with an unknown type",
         [&] {
             const D3DVERTEXELEMENT9 e[] = {{0, 0, 5, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
             IDirect3DVertexDeclaration9* d = nullptr;
             return device_->CreateVertexDeclaration(e, &d);
         }},
        {"declaration with an odd offset",
         [&] {
             // Offsets must be multiples of 4, and 2 is not.
             const D3DVERTEXELEMENT9 e[] = {{0, 2, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                            D3DDECL_END()};
             IDirect3DVertexDeclaration9* d = nullptr;
             return device_->CreateVertexDeclaration(e, &d);
         }},
        {"declaration with a usage twice",
         [&] {
             // The elements sit at bytes 0 and 12 and do not overlap; only position with index 0
             // is repeated.
             const D3DVERTEXELEMENT9 e[] = {
                 {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                 {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                 D3DDECL_END()};
             IDirect3DVertexDeclaration9* d = nullptr;
             return device_->CreateVertexDeclaration(e, &d);
         }},
        {"null declaration",
         [&] {
             IDirect3DVertexDeclaration9* d = nullptr;
             return device_->CreateVertexDeclaration(nullptr, &d);
         }},
        {"empty vertex buffer",
         [&] {
             IDirect3DVertexBuffer9* b = nullptr;
             return device_->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &b, nullptr);
         }},
        {"index buffer of an unknown format",
         [&] {
             // A depth format, with a size that would suit 16-bit indices, so the format alone is
             // at fault.
             IDirect3DIndexBuffer9* b = nullptr;
             return device_->CreateIndexBuffer(12, 0, D3DFMT_D16, D3DPOOL_MANAGED, &b, nullptr);
         }},
        {"scratch pool",
         [&] {
             // The size is valid here, which leaves the pool as the only reason to refuse.
             IDirect3DVertexBuffer9* b = nullptr;
             return device_->CreateVertexBuffer(12, 0, 0, D3DPOOL_SCRATCH, &b, nullptr);
         }},
        {"stream 16", [&] { return device_->SetStreamSource(16, vb_, 0, 32); }},
        {"clear rectangles missing",
         [&] { return device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0); }},
        {"clear depth beyond 1",
         [&] {
             // The target flag is valid by itself. If the colour were cleared before the depth was
             // checked, the white would show in the pixel count at the end.
             return device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 2.0f,
                                   0);
         }},
        {"clear depth NaN",
         [&] { return device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, nan, 0); }},
        {"clear a stencil there is not",
         [&] {
             // Paired with the target flag for the same reason: the refusal must come before any
             // part of the clear is done.
             return device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFFFFFFFF, 1.0f,
                                   0);
         }},
        {"clear nothing", [&] { return device_->Clear(0, nullptr, 0, 0xFFFFFFFF, 1.0f, 0); }},
        {"constants past the last register",
         [&] { return device_->SetVertexShaderConstantF(255, constants, 2); }},
        {"constants from null", [&] { return device_->SetPixelShaderConstantF(0, nullptr, 1); }},
        {"second back buffer",
         [&] {
             IDirect3DSurface9* s = nullptr;
             return device_->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &s);
         }},
        {"surface locked twice",
         [&] {
             // GetBackBuffer hands out a reference, so the surface is released here as well as
             // unlocked. One UnlockRect is enough because the second lock was refused.
             IDirect3DSurface9* s = nullptr;
             device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
             D3DLOCKED_RECT locked{};
             s->LockRect(&locked, nullptr, 0);
             const HRESULT r = s->LockRect(&locked, nullptr, 0);
             s->UnlockRect();
             s->Release();
             return r;
         }},
        {"line without vertices",
         [&] {
             return inScene(
                 [&] { return line_->DrawTransform(nullptr, 2, &identity, 0xFFFFFFFF); });
         }},
        {"line of one vertex",
         [&] {
             return inScene([&] { return line_->DrawTransform(ends, 1, &identity, 0xFFFFFFFF); });
         }},
        {"line outside a scene",
         [&] { return line_->DrawTransform(ends, 2, &identity, 0xFFFFFFFF); }},
        {"line begun twice",
         [&] {
             // The End closes the first Begin; otherwise the next case, which ends a line that was
             // never begun, would find one open.
             line_->Begin();
             const HRESULT r = line_->Begin();
             line_->End();
             return r;
         }},
        {"line ended unbegun", [&] { return line_->End(); }},
        {"negative line width", [&] { return line_->SetWidth(-1.0f); }},
        {"NaN line width", [&] { return line_->SetWidth(nan); }},
        {"line on no device",
         [&] {
             ID3DXLine* l = nullptr;
             return D3DXCreateLine(nullptr, &l);
         }},
    };
    // EXPECT rather than ASSERT, so one wrong result does not hide the rest; the message names the
    // case.
    for (const Case& c : cases) EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.what;

    EXPECT_EQ(countColor(0), 800 * 600);  // still as cleared
    // The far end of 16-bit depth, so neither a refused draw nor a refused depth clear has written
    // here.
    EXPECT_EQ(depth(400, 300), 65535);
    // The refused widths, -1 and NaN, have left the width at 1.
    EXPECT_EQ(line_->GetWidth(), 1.0f);
    DWORD cull = 0;
    // No case names the cull mode, so a change here would mean that a refused call had altered
    // some other state.
    device_->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
    // And the bound triangle still draws once the input is good.
    EXPECT_EQ(inScene([&] { return draw(); }), S_OK);
    // Every pixel turns white only if the cases above have put back the declaration, buffers and
    // vertex stage they removed.
    EXPECT_EQ(countColor(0xFFFFFF), 800 * 600);
}

}  // namespace
