/*
 * Keeps recorded bytes together with the declarations they point to: each non-null declaration is
 * bound when put, once per put, and unbound when the record holding it is cleared.
 */
#include "platform/d3d/frame_record.h"

#include <utility>

namespace d3d {

void FrameRecord::clear() {
    bytes_.clear();
    for (VertexDeclaration* declaration : held_) declaration->unbind();
    held_.clear();
    clearedFirst = false;
}

void FrameRecord::swap(FrameRecord& other) noexcept {
    bytes_.swap(other.bytes_);
    held_.swap(other.held_);
    std::swap(clearedFirst, other.clearedFirst);
}

void FrameRecord::putDeclaration(VertexDeclaration* declaration) {
    if (declaration != nullptr) {
        declaration->bind();
        held_.push_back(declaration);
    }
    put(declaration);
}

}  // namespace d3d
