#include "platform/d3d/buffers.h"

#include <cstring>

namespace d3d {

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_UNKNOWN, usage_, pool_, memory_.size(), fvf_};
    return S_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {format_, usage_, pool_, memory_.size()};
    return S_OK;
}

UINT IndexBuffer::index(UINT i) const {
    const BYTE* at = memory_.data() + static_cast<std::size_t>(i) * indexSize();
    if (format_ == D3DFMT_INDEX32) {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace d3d
