// SPDX-License-Identifier: MIT
#include "platform/d3d/d3dx_line.h"

#include <cmath>
#include <iterator>

#include "platform/d3d/clipper.h"
#include "platform/d3d/refusal.h"
#include "platform/d3d/stage.h"
#include "platform/d3d/viewport.h"

namespace d3d {
namespace {

// The states a line draws with (opaque, on top of everything, whichever
// way it winds), and their values.
constexpr D3DRENDERSTATETYPE kLineStates[] = {D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_ALPHABLENDENABLE,
                                              D3DRS_ALPHATESTENABLE};
constexpr DWORD kLineValues[] = {D3DZB_FALSE, D3DCULL_NONE, FALSE, FALSE};

// Segments are also cut at twice the screen's half size, so that a line
// running far off screen still ends inside the rasterizer's range.
constexpr float kLineGuard = 2.0f;

// Multiplies the row vector (x, y, z, 1) by the matrix. The fourth component is taken as 1, so the
// matrix's last row is added whole; that is where a translation sits. Nothing is divided here,
// because clipSegment needs w as it stands.
Float4 transformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    const auto& a = m.m;
    return {v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0] + a[3][0],
            v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1] + a[3][1],
            v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2] + a[3][2],
            v.x * a[0][3] + v.y * a[1][3] + v.z * a[2][3] + a[3][3]};
}

// False when nothing of the segment is left. Unrolled, so that each
// plane's distance is worked out without a switch.
bool clipSegment(Float4& p, Float4& q) {
#pragma GCC unroll 6
    for (int plane = kNearPlane; plane < kClipPlanes; ++plane) {
        // The distances are worked out afresh for each plane, from a segment that the planes
        // before it may already have shortened.
        const float dp = planeDistance(plane, p, kLineGuard);
        const float dq = planeDistance(plane, q, kLineGuard);
        if (dp < 0.0f && dq < 0.0f) return false;
        if (dp < 0.0f) {
            // The distances have opposite signs or dq is zero, so the divisor is never zero. With
            // dp = -1 and dq = 3 the cut lies at -1 / -4 = 0.25, a quarter of the way from p to q.
            p = lerp(p, q, dp / (dp - dq));
        } else if (dq < 0.0f) {
            q = lerp(p, q, dp / (dp - dq));
        }
    }
    // addSegment divides by both w values next, so an end whose w is zero or less is refused even
    // after the cuts.
    return p.w > 0.0f && q.w > 0.0f;
}

}  // namespace

Line::Line(Device* device, float viewportWidth, float viewportHeight)
    : device_(device), viewportWidth_(viewportWidth), viewportHeight_(viewportHeight) {
    // The line keeps its own reference to the device until the destructor gives it back.
    device_->AddRef();
}

Line::~Line() {
    // A line released between Begin and End still puts the device's states back, and does so
    // before it lets the device go.
    if (begun_) End();
    device_->Release();
}

HRESULT Line::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return S_OK;
}

HRESULT Line::SetWidth(float width) {
    // The negated comparison turns away NaN along with negative widths. Zero passes, and gives
    // quads whose corners coincide in pairs.
    if (!(width >= 0.0f) || !std::isfinite(width)) return D3DERR_INVALIDCALL;
    width_ = width;
    return S_OK;
}

HRESULT Line::Begin() {
    if (begun_) return D3DERR_INVALIDCALL;
    for (std::size_t i = 0; i < std::size(kLineStates); ++i) {
        device_->GetRenderState(kLineStates[i], &saved_.renderStates[i]);
        device_->SetRenderState(kLineStates[i], kLineValues[i]);
    }
    device_->GetFVF(&saved_.fvf);
    device_->GetVertexShader(&saved_.vertexStage);
    device_->GetPixelShader(&saved_.pixelStage);
    device_->GetVertexDeclaration(&saved_.declaration);
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetFVF(kTransformedColorFvf);  // which unbinds the declaration
    begun_ = true;
    return S_OK;
}

HRESULT Line::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    for (std::size_t i = 0; i < std::size(kLineStates); ++i) {
        device_->SetRenderState(kLineStates[i], saved_.renderStates[i]);
    }
    device_->SetVertexShader(saved_.vertexStage);
    device_->SetPixelShader(saved_.pixelStage);
    if (saved_.declaration != nullptr) {
        device_->SetVertexDeclaration(saved_.declaration);
        saved_.declaration->Release();
    } else {
        device_->SetFVF(saved_.fvf);
    }
    saved_ = {};
    begun_ = false;
    return S_OK;
}

void Line::addSegment(const D3DXVECTOR3& from, const D3DXVECTOR3& to, const D3DXMATRIX& transform,
                      D3DCOLOR color) {
    Float4 p = transformPoint(from, transform), q = transformPoint(to, transform);
    if (!clipSegment(p, q)) return;
    const float px = viewportX(p.x / p.w, viewportWidth_),
                py = viewportY(p.y / p.w, viewportHeight_);
    const float qx = viewportX(q.x / q.w, viewportWidth_),
                qy = viewportY(q.y / q.w, viewportHeight_);
    const float dx = qx - px, dy = qy - py;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Ends that fall on the same pixel position, as when a segment points straight at the eye,
    // have no direction to divide by. A NaN length fails the same test.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    // Half the width across the segment, on both sides.
    const float nx = -dy / length * (width_ * 0.5f), ny = dx / length * (width_ * 0.5f);
    // Two corners at the start, then two at the end. With width 4, a segment from (10, 20) to (30,
    // 20) has dy = 0 and length 20, so the offset is (0, 2) and the corners are (10, 22), (10,
    // 18), (30, 22) and (30, 18).
    quads_.insert(quads_.end(), {{px + nx, py + ny, 0.0f, 1.0f, color},
                                 {px - nx, py - ny, 0.0f, 1.0f, color},
                                 {qx + nx, qy + ny, 0.0f, 1.0f, color},
                                 {qx - nx, qy - ny, 0.0f, 1.0f, color}});
}

HRESULT Line::DrawTransform(const D3DXVECTOR3* vertices, DWORD vertexCount,
                            const D3DXMATRIX* transform, D3DCOLOR color) {
    if (vertices == nullptr || transform == nullptr || vertexCount < 2) return D3DERR_INVALIDCALL;
    // A draw outside Begin and End opens a bracket for itself, so the caller's states survive it.
    // Inside a bracket the states are left set for the next draw.
    const bool ownBracket = !begun_;
    if (ownBracket) Begin();
    quads_.clear();
    // Neighbouring points share an end, so four points give three segments. Writing the test as i
    // + 1 keeps the last read inside the array.
    for (DWORD i = 0; i + 1 < vertexCount; ++i) {
        addSegment(vertices[i], vertices[i + 1], *transform, color);
    }
    HRESULT result = S_OK;
    // A strip that is clipped away entirely is not an error: nothing is sent and the result is
    // S_OK.
    if (!quads_.empty()) {
        result = device_->drawLineQuads(quads_.data(), static_cast<UINT>(quads_.size() / 4));
    }
    // Runs after a failed draw too, so the device does not stay in the line's states.
    if (ownBracket) End();
    return result;
}

}  // namespace d3d

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line) {
    d3d::clearRefusal();
    if (line == nullptr) return d3d::refuse(D3DERR_INVALIDCALL, "the line pointer is null");
    *line = nullptr;
    if (device == nullptr) return d3d::refuse(D3DERR_INVALIDCALL, "the device is null");
    // The line draws its quads through the layer's own device.
    auto* own = dynamic_cast<d3d::Device*>(device);
    // The cast gives null for a device of another class, which has no beginLines, endLines or
    // drawLineQuads to call.
    if (own == nullptr) {
        return d3d::refuse(D3DERR_INVALIDCALL, "the device is not one this layer made");
    }
    // The line maps its points to the back buffer's size.
    IDirect3DSurface9* backBuffer = nullptr;
    if (const HRESULT result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        FAILED(result)) {
        return d3d::refuse(result, "the device's back buffer cannot be had");
    }
    D3DSURFACE_DESC desc{};
    const HRESULT described = backBuffer->GetDesc(&desc);
    // Released before the result is looked at, so that the failing path gives the surface back as
    // well.
    backBuffer->Release();
    if (FAILED(described)) {
        return d3d::refuse(described, "the device's back buffer cannot be described");
    }
    // The size is read once, at creation, and the line uses it for every point it maps.
    return d3d::makeObject<d3d::Line>(line, own, static_cast<float>(desc.Width),
                                      static_cast<float>(desc.Height));
}
