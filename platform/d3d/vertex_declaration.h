// SPDX-License-Identifier: MIT
#pragma once

// A validated vertex element list and the decoding of one vertex by it.

#include <vector>

#include "platform/d3d/device_resource.h"
#include "platform/d3d/stage.h"

namespace d3d {

inline constexpr UINT kStreamCount = 16;

// One stream as SetStreamSource bound it.
struct StreamSource {
    const BYTE* data = nullptr;
    UINT size = 0;
    UINT offset = 0;
    UINT stride = 0;
};

class VertexDeclaration final : public DeviceResource<IDirect3DVertexDeclaration9> {
public:
    // D3DERR_INVALIDCALL unless the list ends with D3DDECL_END within the
    // Direct3D 9 limit and every element is one this layer decodes;
    // lastRefusal() names the element at fault.
    static HRESULT validate(const D3DVERTEXELEMENT9* elements);
    VertexDeclaration(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements);

    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    // The bytes of one vertex the declaration reads from a stream, from
    // the vertex's start; 0 when it reads nothing there.
    UINT extent(UINT stream) const { return extents_[stream]; }
    void decode(const StreamSource* streams, UINT vertex, VertexAttributes& out) const;

private:
    struct Fetch {
        WORD stream;
        WORD offset;
        BYTE type;
        std::size_t target;  // byte offset of the Float4 in VertexAttributes
    };

    std::vector<D3DVERTEXELEMENT9> elements_;  // end marker included
    std::vector<Fetch> fetches_;
    UINT extents_[kStreamCount] = {};
};

}  // namespace d3d
