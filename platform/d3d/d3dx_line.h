#pragma once

// The line object: each segment, clipped in homogeneous coordinates and
// mapped to the viewport, becomes a quad of the set width drawn with
// pre-transformed vertices. It uses only the device's public interface:
// Begin saves the states it changes and End restores them.

#include <vector>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/ref_counted.h"

namespace d3d {

class Line final : public RefCounted<ID3DXLine> {
public:
    Line(IDirect3DDevice9* device, float viewportWidth, float viewportHeight);
    ~Line() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT SetWidth(float width) override;
    float GetWidth() override { return width_; }
    HRESULT Begin() override;
    HRESULT DrawTransform(const D3DXVECTOR3* vertices, DWORD vertexCount, const D3DXMATRIX* transform,
                          D3DCOLOR color) override;
    HRESULT End() override;

private:
    struct Vertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    struct SavedState {
        DWORD zEnable, cullMode, alphaBlend, alphaTest, fvf;
        const VertexStage* vertexStage;
        const PixelStage* pixelStage;
        IDirect3DVertexDeclaration9* declaration;  // referenced while saved
    };

    void addSegment(const D3DXVECTOR3& from, const D3DXVECTOR3& to, const D3DXMATRIX& transform, D3DCOLOR color);

    IDirect3DDevice9* device_;
    float viewportWidth_;
    float viewportHeight_;
    float width_ = 1.0f;
    bool begun_ = false;
    SavedState saved_{};
    std::vector<Vertex> triangles_;  // reused from draw to draw
};

}  // namespace d3d
