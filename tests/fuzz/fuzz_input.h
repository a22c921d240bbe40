// SPDX-License-Identifier: MIT
#pragma once

// Reads a fuzzer's input as a stream of raw values; past the end every value
// reads as zero bytes, so any input makes a complete call sequence.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T take() {
        T value{};
        const std::size_t n = std::min(sizeof value, size_);
        if (n > 0) std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }

    // Copies the next bytes into out, zero-filled past the end.
    void fill(void* out, std::size_t bytes) {
        const std::size_t n = std::min(bytes, size_);
        if (n > 0) std::memcpy(out, data_, n);
        std::memset(static_cast<std::uint8_t*>(out) + n, 0, bytes - n);
        data_ += n;
        size_ -= n;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
