// SPDX-License-Identifier: MIT
#pragma once

// The line object: each segment, clipped in homogeneous coordinates and
// mapped to the viewport, becomes a quad of the set width drawn with
// pre-transformed vertices. Begin saves the device states it changes and
// sets its own through the device's public calls, End puts them back the
// same way; the quads go to the device's line entry.

#include <vector>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/device.h"
#include "platform/d3d/ref_counted.h"

namespace d3d {

class Line final : public RefCounted<ID3DXLine> {
public:
    Line(Device* device, float viewportWidth, float viewportHeight);
    ~Line() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT SetWidth(float width) override;
    float GetWidth() override { return width_; }
    HRESULT Begin() override;
    HRESULT DrawTransform(const D3DXVECTOR3* vertices, DWORD vertexCount,
                          const D3DXMATRIX* transform, D3DCOLOR color) override;
    HRESULT End() override;

private:
    void addSegment(const D3DXVECTOR3& from, const D3DXVECTOR3& to, const D3DXMATRIX& transform,
                    D3DCOLOR color);

    Device* device_;
    float viewportWidth_;
    float viewportHeight_;
    float width_ = 1.0f;
    bool begun_ = false;
    // What Begin changes, as it was.
    struct SavedStates {
        DWORD renderStates[4];
        DWORD fvf;
        const VertexStage* vertexStage;
        const PixelStage* pixelStage;
        IDirect3DVertexDeclaration9* declaration;  // referenced while saved
    };
    SavedStates saved_{};
    std::vector<TransformedColorVertex> quads_;  // four corners a segment, reused from draw to draw
};

}  // namespace d3d
