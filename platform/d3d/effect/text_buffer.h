/*
 * Reference-counted text that starts with one reference for its creator and deletes itself when
 * Release drops the last one.
 */
#pragma once

// An ID3DXBuffer holding a text, NUL-terminated; the size counts the NUL.

#include <string>

#include "platform/d3d/d3dx9.h"

namespace d3d::fx {

class TextBuffer final : public ID3DXBuffer {
public:
    explicit TextBuffer(std::string text) : text_(std::move(text)) {}

    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    void* GetBufferPointer() override { return text_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(text_.size() + 1); }

private:
    // Private, so the object can only end through Release and has to be created with new.
    ~TextBuffer() = default;

    ULONG references_ = 1;
    std::string text_;
};

}  // namespace d3d::fx
