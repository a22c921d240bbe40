#pragma once

// Puts frames of X8R8G8B8 pixels to an X11 window without SDL: through MIT-SHM
// where the server can map our memory, with plain XPutImage otherwise. The
// frame lives in the image's own memory, so drawing into it and putting it
// copies nothing on our side.

#include <cstdint>
#include <memory>

namespace d3d {

class X11Presenter {
public:
    enum class Transport { SharedMemory, Socket };

    // Null where the window's visual does not take X8R8G8B8 pixels as they
    // are (true or direct colour, depth 24, red ff0000, green ff00, blue ff, 32 bits a pixel in our
    // byte order) or no image could be made. Without shared memory, or when
    // the server cannot attach it (a remote display), the frame goes over the
    // socket. The display must stay open while the presenter lives.
    static std::unique_ptr<X11Presenter> create(void* display, unsigned long window, int width,
                                                int height, bool allowSharedMemory = true);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The frame, zero at first; its rows are width pixels apart.
    std::uint32_t* pixels() const;
    Transport transport() const;

    // Puts the whole frame to the window and returns once the server has
    // read it, so the next frame may write the pixels.
    bool put();

    // True when the window lost what it showed since last asked (an Expose,
    // a map, a resize): the frame must be put again even if it is the same.
    bool windowNeedsRepaint();

    // The display was closed under us: the destructor frees our memory only.
    void forgetDisplay();

    struct Image;

private:
    explicit X11Presenter(std::unique_ptr<Image> image);

    std::unique_ptr<Image> image_;
};

}  // namespace d3d
