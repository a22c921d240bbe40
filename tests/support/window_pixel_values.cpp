// SPDX-License-Identifier: MIT
#include "tests/support/window_pixel_values.h"

#include <X11/Xutil.h>

// The size stays 0 x 0 on every early return and is set only once the pixels are read, so it
// agrees with the empty vector.
std::vector<std::uint32_t> windowPixelValues(Display* display, Window window, int* width,
                                             int* height) {
    *width = *height = 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(attributes.width) *
                   static_cast<std::size_t>(attributes.height));
    // XGetPixel deals with the image's byte order, depth and line padding, so the vector gets one
    // value per pixel with no gaps.
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x)
            values.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
    }
    XDestroyImage(image);
    *width = attributes.width;
    *height = attributes.height;
    return values;
}
