// SPDX-License-Identifier: MIT
#include "tests/gfx/recording.h"

#include <cstdio>
#include <sstream>

namespace {

// Always eight digits, padded with zeros: 0xFF becomes 0x000000FF. With the prefix and the
// terminator that takes 11 of the 16 bytes.
std::string hex(DWORD v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// Builds one log entry, name(a, b, c). The fold writes the separator before each argument and sets
// it to a comma only after the first, so call("line.SetWidth", 2.0f) gives line.SetWidth(2).
// Floats use the stream's default of six significant digits, so values that differ only beyond
// that log alike.
template <typename... Args>
std::string call(const std::string& name, const Args&... args) {
    std::ostringstream out;
    out << name << "(";
    const char* separator = "";
    ((out << separator << args, separator = ", "), ...);
    out << ")";
    return out.str();
}

// Reads n floats in a row from v, so the caller must vouch for that many. The values are parted by
// spaces, as in (1 0.5 0), which keeps them apart from the commas between arguments.
std::string vec(const float* v, int n) {
    std::ostringstream out;
    out << "(";
    for (int i = 0; i < n; ++i) out << (i ? " " : "") << v[i];
    out << ")";
    return out.str();
}

}  // namespace

HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                               float z, DWORD stencil) {
    // Logged before the call is forwarded, as in the other methods here, so the entry is there
    // even if the real call fails. The rectangles appear only as null or rects, since an address
    // would differ from run to run and spoil a comparison of text.
    log_->push_back(
        call("Clear", count, rects == nullptr ? "null" : "rects", flags, hex(color), z, stencil));
    return real_->Clear(count, rects, flags, color, z, stencil);
}
HRESULT RecordingDevice::BeginScene() {
    log_->push_back("BeginScene()");
    return real_->BeginScene();
}
HRESULT RecordingDevice::EndScene() {
    log_->push_back("EndScene()");
    return real_->EndScene();
}
HRESULT RecordingDevice::Present(const RECT* a, const RECT* b, HWND w, const void* r) {
    log_->push_back("Present()");
    return real_->Present(a, b, w, r);
}
HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    log_->push_back(call("SetRenderState", state, value));
    return real_->SetRenderState(state, value);
}
HRESULT RecordingDevice::SetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD v) {
    log_->push_back(call("SetSamplerState", s, t, v));
    return real_->SetSamplerState(s, t, v);
}
HRESULT RecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* d) {
    // The entry tells that a declaration was set, not which one.
    log_->push_back("SetVertexDeclaration()");
    return real_->SetVertexDeclaration(d);
}
HRESULT RecordingDevice::SetStreamSource(UINT s, IDirect3DVertexBuffer9* b, UINT o, UINT stride) {
    // Stream, offset and stride are logged; the buffer pointer goes only to the real device.
    log_->push_back(call("SetStreamSource", s, o, stride));
    return real_->SetStreamSource(s, b, o, stride);
}
HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* i) {
    log_->push_back("SetIndices()");
    return real_->SetIndices(i);
}
HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE t, INT base, UINT minIndex, UINT n,
                                              UINT start, UINT count) {
    log_->push_back(call("DrawIndexedPrimitive", t, base, minIndex, n, start, count));
    return real_->DrawIndexedPrimitive(t, base, minIndex, n, start, count);
}

HRESULT RecordingLine::SetWidth(float width) {
    log_->push_back(call("line.SetWidth", width));
    return real_->SetWidth(width);
}
HRESULT RecordingLine::Begin() {
    log_->push_back("line.Begin()");
    return real_->Begin();
}
HRESULT RecordingLine::DrawTransform(const D3DXVECTOR3* v, DWORD n, const D3DXMATRIX* m,
                                     D3DCOLOR c) {
    std::string vertices;
    // Takes x, y and z as three adjacent floats. Vertices are joined without a separator, so two
    // of them read (0 0 0)(1 0 0) and form a single argument of the entry.
    for (DWORD i = 0; i < n; ++i) vertices += vec(&v[i].x, 3);
    log_->push_back(call("line.DrawTransform", vertices, n, hex(c)));
    // The matrix is not part of the log text but is copied here, so m must not be null.
    transforms.push_back(*m);
    return real_->DrawTransform(v, n, m, c);
}
HRESULT RecordingLine::End() {
    log_->push_back("line.End()");
    return real_->End();
}

HRESULT RecordingEffect::SetTechnique(D3DXHANDLE t) {
    log_->push_back(call(name_ + ".SetTechnique", t));
    return real_->SetTechnique(t);
}
HRESULT RecordingEffect::SetValue(D3DXHANDLE p, const void* data, UINT bytes) {
    // The bytes are shown as floats, four bytes each: 12 bytes give three values. Data of another
    // type would be logged as meaningless numbers, though it is forwarded unchanged.
    log_->push_back(call(name_ + ".SetValue", p,
                         vec(static_cast<const float*>(data), static_cast<int>(bytes / 4)), bytes));
    return real_->SetValue(p, data, bytes);
}
HRESULT RecordingEffect::SetMatrix(D3DXHANDLE p, const D3DXMATRIX* m) {
    // All 16 elements as one run, row after row, starting at m[0][0].
    log_->push_back(call(name_ + ".SetMatrix", p, vec(&m->m[0][0], 16)));
    return real_->SetMatrix(p, m);
}
HRESULT RecordingEffect::SetFloat(D3DXHANDLE p, float v) {
    log_->push_back(call(name_ + ".SetFloat", p, v));
    return real_->SetFloat(p, v);
}
HRESULT RecordingEffect::SetBool(D3DXHANDLE p, BOOL v) {
    log_->push_back(call(name_ + ".SetBool", p, v));
    return real_->SetBool(p, v);
}
HRESULT RecordingEffect::SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) {
    log_->push_back(call(name_ + ".SetVector", p, vec(&v->x, 4)));
    return real_->SetVector(p, v);
}
HRESULT RecordingEffect::Begin(UINT* passes, DWORD flags) {
    // passes is filled in by the real effect, so at this point there is no value to log.
    log_->push_back(call(name_ + ".Begin", flags));
    return real_->Begin(passes, flags);
}
HRESULT RecordingEffect::BeginPass(UINT pass) {
    log_->push_back(call(name_ + ".BeginPass", pass));
    return real_->BeginPass(pass);
}
HRESULT RecordingEffect::CommitChanges() {
    log_->push_back(name_ + ".CommitChanges()");
    return real_->CommitChanges();
}
HRESULT RecordingEffect::EndPass() {
    log_->push_back(name_ + ".EndPass()");
    return real_->EndPass();
}
HRESULT RecordingEffect::End() {
    log_->push_back(name_ + ".End()");
    return real_->End();
}
