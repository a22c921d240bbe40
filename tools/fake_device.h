// SPDX-License-Identifier: MIT
#pragma once

// A device that only keeps what effects set on it: render states, the two
// stages and the constant registers, plus its reference count. Drawing and
// resources are not there; those calls fail.

#include <array>
#include <map>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/stage.h"

// The recorded state is public, so a test can preset it or look at it without going through the
// interface. Calls that fail leave their output pointers unwritten.
class FakeDevice final : public IDirect3DDevice9 {
public:
    using Registers = std::array<std::array<float, 4>, d3d::kConstantRegisters>;

    ULONG AddRef() override { return ++references; }
    // Reaching zero deletes nothing: the object belongs to whoever declared it, and the count can
    // still be read afterwards to find a reference leaked or released twice.
    ULONG Release() override { return --references; }

    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT BeginScene() override { return D3DERR_INVALIDCALL; }
    HRESULT EndScene() override { return D3DERR_INVALIDCALL; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override {
        return D3DERR_INVALIDCALL;
    }

    // Any state and any value is accepted and kept as it is, with no check against what Direct3D
    // allows.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        renderStates[state] = value;
        return S_OK;
    }
    // A state that was never set reads as 0, not as Direct3D's default, and the lookup adds it to
    // the map. A test that expects another starting value has to set it first.
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        *value = renderStates[state];
        return S_OK;
    }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override {
        return D3DERR_INVALIDCALL;
    }

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*,
                                    IDirect3DVertexDeclaration9**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**,
                               HANDLE*) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**,
                              HANDLE*) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT SetFVF(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT GetFVF(DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3DERR_INVALIDCALL; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override {
        return D3DERR_INVALIDCALL;
    }

    // Only the pointer is kept, so the stage must live as long as it may be read back. Null is
    // accepted and reads back as null, the same as before any stage was set.
    HRESULT SetVertexShader(const d3d::VertexStage* stage) override {
        vertexStage = stage;
        return S_OK;
    }
    HRESULT GetVertexShader(const d3d::VertexStage** stage) override {
        *stage = vertexStage;
        return S_OK;
    }
    HRESULT SetPixelShader(const d3d::PixelStage* stage) override {
        pixelStage = stage;
        return S_OK;
    }
    HRESULT GetPixelShader(const d3d::PixelStage** stage) override {
        *stage = pixelStage;
        return S_OK;
    }
    // Vertex and pixel constants go to separate register arrays but share the range check and the
    // upload count in copyIn.
    HRESULT SetVertexShaderConstantF(UINT first, const float* data, UINT count) override {
        return copyIn(vertexConstants, first, data, count);
    }
    HRESULT GetVertexShaderConstantF(UINT first, float* data, UINT count) override {
        return copyOut(vertexConstants, first, data, count);
    }
    HRESULT SetPixelShaderConstantF(UINT first, const float* data, UINT count) override {
        return copyIn(pixelConstants, first, data, count);
    }
    HRESULT GetPixelShaderConstantF(UINT first, float* data, UINT count) override {
        return copyOut(pixelConstants, first, data, count);
    }

    // Starts at 1, like a device just created, so balanced AddRef and Release calls bring it back
    // to 1.
    ULONG references = 1;
    std::map<D3DRENDERSTATETYPE, DWORD> renderStates;
    const d3d::VertexStage* vertexStage = nullptr;
    const d3d::PixelStage* pixelStage = nullptr;
    Registers vertexConstants{};
    Registers pixelConstants{};
    // Successful constant uploads, vertex and pixel together: one per call however many registers
    // it sets. Refused calls and reads do not count.
    int constantUploads = 0;

private:
    HRESULT copyIn(Registers& registers, UINT first, const float* data, UINT count) {
        // The range is checked before anything is copied, so a refused call leaves the registers
        // as they were. It may end exactly at the last register: with N registers, first N - 2
        // takes a count of 2 but not 3.
        if (first + count > registers.size()) return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < count; ++i) {
            // The data is packed, four floats to a register: with first 10 and count 2, data[4] to
            // data[7] fill register 11.
            for (int c = 0; c < 4; ++c) registers[first + i][c] = data[i * 4 + c];
        }
        ++constantUploads;
        return S_OK;
    }
    // The reverse of copyIn with the same limit; being static, it cannot touch the upload count.
    static HRESULT copyOut(const Registers& registers, UINT first, float* data, UINT count) {
        if (first + count > registers.size()) return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < count; ++i) {
            for (int c = 0; c < 4; ++c) data[i * 4 + c] = registers[first + i][c];
        }
        return S_OK;
    }
};
