// SPDX-License-Identifier: MIT
#pragma once

// Wrappers that log the calls the drawing makes, then forward them to the
// real object, so a test can check one frame's calls in order.

#include <string>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/d3dx9.h"

using CallLog = std::vector<std::string>;

// Stands in for the real device wherever an IDirect3DDevice9 is expected. The overrides without a
// body here write to the log and then forward; those with a body forward silently. To log one more
// call, move its body to the source file and push an entry before forwarding.
class RecordingDevice final : public IDirect3DDevice9 {
public:
    // Stores both pointers as they are and takes no reference on the device, so device and log
    // must outlive the wrapper.
    RecordingDevice(IDirect3DDevice9* real, CallLog* log) : real_(real), log_(log) {}

    ULONG AddRef() override { return real_->AddRef(); }
    // Counts references on the real device only. A count that reaches zero never deletes this
    // wrapper, whose lifetime is up to the code that created it.
    ULONG Release() override { return real_->Release(); }
    HRESULT GetBackBuffer(UINT s, UINT b, D3DBACKBUFFER_TYPE t, IDirect3DSurface9** out) override {
        return real_->GetBackBuffer(s, b, t, out);
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** out) override {
        return real_->GetDepthStencilSurface(out);
    }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* a, const RECT* b, HWND w, const void* r) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    // Reads of state leave no entry, so code that saves a state before changing it shows up in the
    // log only by its Set calls.
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        return real_->GetRenderState(state, value);
    }
    HRESULT SetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD v) override;
    HRESULT GetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD* v) override {
        return real_->GetSamplerState(s, t, v);
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* e,
                                    IDirect3DVertexDeclaration9** d) override {
        return real_->CreateVertexDeclaration(e, d);
    }
    // Creation is not logged, and the buffer handed out is the real one: locking or releasing it
    // later goes past the wrapper.
    HRESULT CreateVertexBuffer(UINT l, DWORD u, DWORD f, D3DPOOL p, IDirect3DVertexBuffer9** b,
                               HANDLE* h) override {
        return real_->CreateVertexBuffer(l, u, f, p, b, h);
    }
    HRESULT CreateIndexBuffer(UINT l, DWORD u, D3DFORMAT f, D3DPOOL p, IDirect3DIndexBuffer9** b,
                              HANDLE* h) override {
        return real_->CreateIndexBuffer(l, u, f, p, b, h);
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* d) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** d) override {
        return real_->GetVertexDeclaration(d);
    }
    HRESULT SetFVF(DWORD f) override { return real_->SetFVF(f); }
    HRESULT GetFVF(DWORD* f) override { return real_->GetFVF(f); }
    HRESULT SetStreamSource(UINT s, IDirect3DVertexBuffer9* b, UINT o, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* i) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE t, INT base, UINT minIndex, UINT n, UINT start,
                                 UINT count) override;
    // Draws without leaving an entry, so a count of draw calls taken from the log covers
    // DrawIndexedPrimitive alone.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE t, UINT c, const void* v, UINT s) override {
        return real_->DrawPrimitiveUP(t, c, v, s);
    }
    // Shaders and their constants, from here to the end of the public part, pass through unlogged
    // in both directions.
    HRESULT SetVertexShader(const d3d::VertexStage* s) override {
        return real_->SetVertexShader(s);
    }
    HRESULT GetVertexShader(const d3d::VertexStage** s) override {
        return real_->GetVertexShader(s);
    }
    HRESULT SetPixelShader(const d3d::PixelStage* s) override { return real_->SetPixelShader(s); }
    HRESULT GetPixelShader(const d3d::PixelStage** s) override { return real_->GetPixelShader(s); }
    HRESULT SetVertexShaderConstantF(UINT r, const float* d, UINT n) override {
        return real_->SetVertexShaderConstantF(r, d, n);
    }
    HRESULT GetVertexShaderConstantF(UINT r, float* d, UINT n) override {
        return real_->GetVertexShaderConstantF(r, d, n);
    }
    HRESULT SetPixelShaderConstantF(UINT r, const float* d, UINT n) override {
        return real_->SetPixelShaderConstantF(r, d, n);
    }
    HRESULT GetPixelShaderConstantF(UINT r, float* d, UINT n) override {
        return real_->GetPixelShaderConstantF(r, d, n);
    }

private:
    IDirect3DDevice9* real_;
    // Not owned. Wrappers given the same log append to it in turn, which is what puts device, line
    // and effect calls into one common order.
    CallLog* log_;
};

// Logs the calls that draw lines, under the fixed prefix "line.", so entries of two wrapped lines
// sharing a log cannot be told apart. What the real line does on its own device appears in the log
// only if that device is itself a RecordingDevice.
class RecordingLine final : public ID3DXLine {
public:
    RecordingLine(ID3DXLine* real, CallLog* log) : real_(real), log_(log) {}

    ULONG AddRef() override { return real_->AddRef(); }
    ULONG Release() override { return real_->Release(); }
    // Hands out the device the real line reports, not a wrapper made around it elsewhere.
    HRESULT GetDevice(IDirect3DDevice9** d) override { return real_->GetDevice(d); }
    HRESULT SetWidth(float width) override;
    float GetWidth() override { return real_->GetWidth(); }
    HRESULT Begin() override;
    HRESULT DrawTransform(const D3DXVECTOR3* v, DWORD n, const D3DXMATRIX* m, D3DCOLOR c) override;
    HRESULT End() override;

    // Entry i belongs to the i-th line.DrawTransform this object logged. Nothing here empties it,
    // so over several frames the matrices add up unless the test clears the vector.
    std::vector<D3DXMATRIX> transforms;  // one per DrawTransform

private:
    ID3DXLine* real_;
    CallLog* log_;
};

// Logs technique, parameter and pass calls under a name chosen by the test. Handles are passed on
// untouched in both directions, so one obtained from the real effect also works through the
// wrapper and the other way round.
class RecordingEffect final : public ID3DXEffect {
public:
    // The name goes before the dot of each entry: an effect named "dots" logs dots.End().
    // Different names keep several effects apart in a shared log.
    RecordingEffect(ID3DXEffect* real, std::string name, CallLog* log)
        : real_(real), name_(std::move(name)), log_(log) {}

    ULONG AddRef() override { return real_->AddRef(); }
    ULONG Release() override { return real_->Release(); }
    HRESULT GetDevice(IDirect3DDevice9** d) override { return real_->GetDevice(d); }
    HRESULT SetTechnique(D3DXHANDLE t) override;
    D3DXHANDLE GetCurrentTechnique() override { return real_->GetCurrentTechnique(); }
    D3DXHANDLE GetTechniqueByName(LPCSTR n) override { return real_->GetTechniqueByName(n); }
    HRESULT GetTechniqueDesc(D3DXHANDLE t, D3DXTECHNIQUE_DESC* d) override {
        return real_->GetTechniqueDesc(t, d);
    }
    // Lookups are forwarded unlogged, so it makes no difference to the log whether handles are
    // fetched once or in each frame.
    D3DXHANDLE GetParameterByName(D3DXHANDLE p, LPCSTR n) override {
        return real_->GetParameterByName(p, n);
    }
    HRESULT GetParameterDesc(D3DXHANDLE p, D3DXPARAMETER_DESC* d) override {
        return real_->GetParameterDesc(p, d);
    }
    HRESULT SetValue(D3DXHANDLE p, const void* data, UINT bytes) override;
    HRESULT GetValue(D3DXHANDLE p, void* data, UINT bytes) override {
        return real_->GetValue(p, data, bytes);
    }
    HRESULT SetMatrix(D3DXHANDLE p, const D3DXMATRIX* m) override;
    HRESULT SetFloat(D3DXHANDLE p, float v) override;
    HRESULT SetBool(D3DXHANDLE p, BOOL v) override;
    HRESULT SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) override;
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;

private:
    ID3DXEffect* real_;
    std::string name_;
    CallLog* log_;
};
