// SPDX-License-Identifier: MIT
#include "platform/d3d/vertex_declaration.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "platform/d3d/packed_color.h"
#include "platform/d3d/refusal.h"

namespace d3d {
namespace {

// Checks a vertex element list and compiles it into a short table of fetches that unpack vertices
// from stream memory. A list has to pass validate() before it reaches the constructor, which walks
// to the end marker and indexes by stream on the strength of those checks. The constructor keeps
// the list for GetDeclaration(), records how many bytes of a vertex each stream must supply, and
// stores a fetch for each element a stage can read. decode() then works from the fetches alone,
// once per vertex.
constexpr UINT kMaxElements = 64;  // before the end marker

// Stream and type decide together; the marker's other fields are ignored.
bool isEnd(const D3DVERTEXELEMENT9& e) { return e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED; }

UINT typeSize(BYTE type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1:
            return 4;
        case D3DDECLTYPE_FLOAT2:
            return 8;
        case D3DDECLTYPE_FLOAT3:
            return 12;
        case D3DDECLTYPE_FLOAT4:
            return 16;
        case D3DDECLTYPE_D3DCOLOR:
            return 4;
        default:
            // Zero stands for an unsupported type, and validate() refuses on it, so the extents
            // and fetches are built from the five sizes above.
            return 0;
    }
}

// Where an element lands in VertexAttributes; usages the stages never read
// are accepted and skipped.
std::optional<std::size_t> targetOf(BYTE usage, BYTE usageIndex) {
    // Only texture coordinates have more than one slot, so COLOR with index 1, for example, is
    // skipped instead of overwriting color.
    if (usageIndex != 0 && usage != D3DDECLUSAGE_TEXCOORD) return std::nullopt;
    switch (usage) {
        case D3DDECLUSAGE_POSITION:
            return offsetof(VertexAttributes, position);
        case D3DDECLUSAGE_NORMAL:
            return offsetof(VertexAttributes, normal);
        case D3DDECLUSAGE_COLOR:
            return offsetof(VertexAttributes, color);
        case D3DDECLUSAGE_TEXCOORD:
            if (usageIndex > 1) return std::nullopt;
            // Index 1 lands one Float4, 16 bytes, after texCoord[0].
            return offsetof(VertexAttributes, texCoord) + usageIndex * sizeof(Float4);
        default:
            return std::nullopt;
    }
}

}  // namespace

HRESULT VertexDeclaration::validate(const D3DVERTEXELEMENT9* elements) {
    if (elements == nullptr) return refuse(D3DERR_INVALIDCALL, "the element list is null");
    const auto refuseElement = [](UINT i, const std::string& what) {
        return refuse(D3DERR_INVALIDCALL, "element " + std::to_string(i) + ": " + what);
    };
    // The bound is inclusive so that 64 elements can still be followed by their marker at index
    // 64.
    for (UINT i = 0; i <= kMaxElements; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        // Tested before the other checks, since the marker's own type has size 0 and would be
        // refused as an element.
        if (isEnd(e)) {
            clearRefusal();
            return S_OK;
        }
        if (e.Stream >= kStreamCount) {
            return refuseElement(i, "stream " + std::to_string(e.Stream) + " is not supported");
        }
        if (typeSize(e.Type) == 0) {
            return refuseElement(i, "type " + std::to_string(e.Type) + " is not supported");
        }
        if (e.Method != D3DDECLMETHOD_DEFAULT) {
            return refuseElement(i, "method " + std::to_string(e.Method) + " is not supported");
        }
        if (e.Usage > D3DDECLUSAGE_SAMPLE) {
            return refuseElement(i, "usage " + std::to_string(e.Usage) + " is not supported");
        }
        if (e.Offset % 4 != 0) {
            return refuseElement(i,
                                 "offset " + std::to_string(e.Offset) + " is not a multiple of 4");
        }
        // Each usage and index pair may appear once, so no two fetches write the same attribute.
        // Pairs that targetOf() would skip are held to this as well.
        for (UINT j = 0; j < i; ++j) {
            if (elements[j].Usage == e.Usage && elements[j].UsageIndex == e.UsageIndex) {
                return refuseElement(i, "usage " + std::to_string(e.Usage) + " index " +
                                            std::to_string(e.UsageIndex) + " repeats element " +
                                            std::to_string(j));
            }
        }
    }
    return refuse(D3DERR_INVALIDCALL,
                  "no D3DDECL_END within " + std::to_string(kMaxElements) + " elements");
}

VertexDeclaration::VertexDeclaration(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements)
    : DeviceResource(device) {
    for (const D3DVERTEXELEMENT9* e = elements;; ++e) {
        // Stored before the end test, so elements_ includes the marker.
        elements_.push_back(*e);
        if (isEnd(*e)) break;
        // The extent is the furthest byte any element reaches, whatever the list order: FLOAT3 at
        // 0 ends at 12 and a D3DCOLOR at 12 ends at 16, giving 16. Elements that get no fetch
        // still count.
        const UINT end = e->Offset + typeSize(e->Type);
        extents_[e->Stream] = std::max(extents_[e->Stream], end);
        if (const auto target = targetOf(e->Usage, e->UsageIndex)) {
            fetches_.push_back({e->Stream, e->Offset, e->Type, *target});
        }
    }
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    if (count == nullptr) return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(elements_.size());
    // A null array asks for the count alone. Otherwise the array needs room for every element plus
    // the marker, as the incoming count is not consulted.
    if (elements != nullptr) std::copy(elements_.begin(), elements_.end(), elements);
    return S_OK;
}

// The caller must make sure that the vertex lies within each stream's data, as no length is
// compared here.
void VertexDeclaration::decode(const StreamSource* streams, UINT vertex,
                               VertexAttributes& out) const {
    constexpr Float4 kDefault{0.0f, 0.0f, 0.0f, 1.0f};
    // Filled first because the copies below overwrite only the components they carry: a FLOAT2
    // sets x and y and leaves z at 0 and w at 1.
    out = {kDefault, kDefault, {kDefault, kDefault}, kDefault};
    for (const Fetch& fetch : fetches_) {
        const StreamSource& s = streams[fetch.stream];
        // Widened before multiplying, so a large index times the stride doesn't wrap at 32 bits
        // where size_t is 64.
        const BYTE* at =
            s.data + s.offset + static_cast<std::size_t>(vertex) * s.stride + fetch.offset;
        Float4& target = *reinterpret_cast<Float4*>(reinterpret_cast<char*>(&out) + fetch.target);
        if (fetch.type == D3DDECLTYPE_D3DCOLOR) {
            DWORD argb;
            // Copied out bytewise because the stream's offset and stride need not leave the
            // address aligned for a DWORD.
            std::memcpy(&argb, at, sizeof argb);
            target = unpackColor(argb);
        } else {
            // One fixed-size copy per type, which the compiler turns into moves.
            switch (fetch.type) {
                case D3DDECLTYPE_FLOAT1:
                    std::memcpy(&target, at, 4);
                    break;
                case D3DDECLTYPE_FLOAT2:
                    std::memcpy(&target, at, 8);
                    break;
                case D3DDECLTYPE_FLOAT3:
                    std::memcpy(&target, at, 12);
                    break;
                default:
                    std::memcpy(&target, at, 16);
                    break;  // FLOAT4, the only type left
            }
        }
    }
}

}  // namespace d3d
