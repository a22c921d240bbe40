// SPDX-License-Identifier: MIT
#pragma once

// Puts frames of X8R8G8B8 pixels to an X11 window without SDL: through MIT-SHM
// where the server can map our memory, with plain XPutImage otherwise. Where
// the window takes X8R8G8B8 pixels as they are and is the frame's size, the
// frame lives in the image's own memory, so drawing into it and putting it
// copies nothing on our side; otherwise each put converts the frame to the
// window's own pixel format (r5g6b5, x2r10g10b10, ...) and scales it to the
// window's current size, from the same frame memory: by the nearest pixel,
// the shape kept, centred between black bars. SDL's own path places the
// picture alike but filters it, so the two agree in the bars, not in the
// picture's pixels; the presenter's tests compare every window pixel with a
// nearest-pixel reference. A window whose scaled image would pass
// maxWindowImageBytes is filled in bands of rows through one image of that
// size, so a huge window costs no more memory, only a round trip a band.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace d3d {

class X11Presenter {
public:
    enum class Transport { SharedMemory, Socket };

    // Null where the window's visual is not true or direct colour with 16 or
    // 32 bits a pixel in our byte order, or no image could be made; whyNot,
    // when given, then says why. Without shared memory, or when the server
    // cannot attach it (a remote display), the frame goes over the socket.
    // The display must stay open while the presenter lives.
    static std::unique_ptr<X11Presenter> create(void* display, unsigned long window, int width,
                                                int height, bool allowSharedMemory = true,
                                                const char** whyNot = nullptr,
                                                std::size_t maxWindowImageBytes = 64 << 20);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The frame, zero at first; its rows are width pixels apart.
    std::uint32_t* pixels() const;
    Transport transport() const;

    // Puts the whole frame to the whole window and returns once the server
    // has read it, so the next frame may write the pixels. A window that
    // changed its size since the last put is shown at its new size; back at
    // the frame's size, the image of a larger window is freed.
    bool put();

    // True when the window lost what it showed since last asked (an Expose,
    // a map, a resize): the frame must be put again even if it is the same.
    bool windowNeedsRepaint();

    // The display was closed under us: the destructor frees our memory only.
    void forgetDisplay();

    struct Image;
    struct State;

private:
    explicit X11Presenter(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace d3d
