// SPDX-License-Identifier: MIT
#pragma once

// A frame's writes of the planes as bytes, with everything the pixels
// depend on: the states and pixel constants as set, from their values at the
// frame's first call on, and each draw's triangles as the rasterizer takes
// them (an indexed draw's after its vertex stage and clipping, so that its
// vertices, indices and vertex constants are in them). The device records
// into it and its executor draws from it alone. Two frames whose records are
// byte for byte the same draw the same pixels from the same start, so
// Present compares the record with the frame before's.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/win_types.h"

namespace d3d {

class FrameRecord {
public:
    enum class Entry : BYTE {
        Start,  // the state every later entry changes
        RenderState,
        SamplerState,
        PixelStage,
        PixelConstants,
        Clear,
        ScreenTriangles,       // an indexed draw's, shaded and clipped
        TransformedTriangles,  // pre-transformed coloured corners from user memory
        LineQuads,             // the line object's, four corners each
        Overlay,               // its place, then its pixels
    };

    bool empty() const { return used_ == 0; }
    std::size_t size() const { return used_; }
    // Keeps the memory for the next frame.
    void clear() {
        used_ = 0;
        clearedFirst = false;
    }
    void swap(FrameRecord& other) noexcept {
        bytes_.swap(other.bytes_);
        std::swap(used_, other.used_);
        std::swap(clearedFirst, other.clearedFirst);
    }

    // Put once per call and value made: one check for room however many
    // values an entry holds, then copies of their fixed sizes.
    template <class... T>
    void put(const T&... values) {
        BYTE* at = extend((sizeof values + ...));
        ((at = write(at, values)), ...);
    }
    void putBytes(const void* data, std::size_t size) {
        if (size != 0) std::memcpy(extend(size), data, size);
    }
    // Room for size more bytes at the end, to be written through the
    // pointer returned.
    BYTE* extend(std::size_t size) {
        if (bytes_.size() - used_ < size) grow(size);
        BYTE* at = bytes_.data() + used_;
        used_ += size;
        return at;
    }
    template <class T>
    static BYTE* write(BYTE* at, const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(at, &value, sizeof value);
        return at + sizeof value;
    }
    // A value put earlier, at that offset, replaced.
    template <class T>
    void overwrite(std::size_t offset, const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
    }

    bool sameAs(const FrameRecord& other) const {
        return used_ == other.used_ && std::memcmp(bytes_.data(), other.bytes_.data(), used_) == 0;
    }

    // Whether the record starts at a clear of every plane, so that the
    // pixels depend on its calls alone.
    bool clearedFirst = false;

    class Reader {
    public:
        Reader(const FrameRecord& record, std::size_t from) : record_(record), at_(from) {}
        bool done() const { return at_ >= record_.used_; }
        template <class T>
        T get() {
            T value;
            read(value);
            return value;
        }
        template <class T>
        void read(T& into) {
            static_assert(std::is_trivially_copyable_v<T>);
            std::memcpy(&into, take(sizeof into), sizeof into);
        }
        const BYTE* take(std::size_t size) {
            const BYTE* data = record_.bytes_.data() + at_;
            at_ += size;
            return data;
        }

    private:
        const FrameRecord& record_;
        std::size_t at_;
    };

private:
    [[gnu::noinline]] void grow(std::size_t size) { bytes_.resize(2 * (used_ + size)); }

    std::vector<BYTE> bytes_;  // the first used_ of them
    std::size_t used_ = 0;
};

}  // namespace d3d
