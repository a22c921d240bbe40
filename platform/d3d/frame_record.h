#pragma once

// A frame's device calls as bytes: every call that changes what a draw does
// and every write of a plane, with the data it reads (vertices, indices,
// constants), from the device's state at the frame's first call on. Two
// frames whose records are byte for byte the same draw the same pixels from
// the same start, so Present compares the record with the frame before's,
// and a frame held back is drawn by replaying its record.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/d3d/vertex_declaration.h"

namespace d3d {

class FrameRecord {
public:
    enum class Entry : BYTE {
        Start,  // the state every later entry changes
        RenderState,
        SamplerState,
        VertexStage,
        PixelStage,
        VertexConstants,
        PixelConstants,
        Format,  // declaration and vertex format together
        Clear,
        DrawIndexed,
        DrawUser,
        Overlay,
    };

    FrameRecord() = default;
    ~FrameRecord() { clear(); }
    FrameRecord(const FrameRecord&) = delete;
    FrameRecord& operator=(const FrameRecord&) = delete;

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    // Keeps the memory for the next frame.
    void clear();
    void swap(FrameRecord& other) noexcept;

    template <class T>
    void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        putBytes(&value, sizeof value);
    }
    void putBytes(const void* data, std::size_t size) {
        if (size == 0) return;
        const std::size_t at = bytes_.size();
        bytes_.resize(at + size);
        std::memcpy(bytes_.data() + at, data, size);
    }
    // A declaration named by the record stays alive while the record does,
    // so that its address names it and no other.
    void putDeclaration(VertexDeclaration* declaration);

    bool sameAs(const FrameRecord& other) const { return bytes_ == other.bytes_; }

    // Whether the record starts at a clear of every plane, so that the
    // pixels depend on its calls alone.
    bool clearedFirst = false;

    class Reader {
    public:
        Reader(const FrameRecord& record, std::size_t from) : record_(record), at_(from) {}
        bool done() const { return at_ >= record_.bytes_.size(); }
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
    std::vector<BYTE> bytes_;
    std::vector<VertexDeclaration*> held_;
};

}  // namespace d3d
