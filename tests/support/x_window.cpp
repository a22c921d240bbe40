// SPDX-License-Identifier: MIT
#include "tests/support/x_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstring>
#include <thread>

namespace {

std::optional<pid_t> windowPid(Display* display, Window window) {
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<pid_t> pid;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 1) {
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return pid;
}

std::optional<Window> search(Display* display, Window under, const std::string& prefix,
                             std::optional<pid_t> pid) {
    if (windowCaption(display, under).rfind(prefix, 0) == 0 &&
        (!pid || windowPid(display, under) == pid)) {
        return under;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        found = search(display, children[i], prefix, pid);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

std::string windowCaption(Display* display, Window window) {
    char* title = nullptr;
    std::string text;
    if (XFetchName(display, window, &title) && title != nullptr) {
        text = title;
        XFree(title);
    }
    return text;
}

std::optional<Window> findWindow(Display* display, const std::string& prefix,
                                 std::optional<pid_t> pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (auto window = search(display, DefaultRootWindow(display), prefix, pid)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

Picture windowPicture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    Picture picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // The usual layout of a 24-bit server: each row already holds 0x..RRGGBB words.
    const bool rgbWords =
        image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
        image->blue_mask == 0xFF &&
        (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
    for (int y = 0; y < picture.height; ++y) {
        std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        if (rgbWords) {
            std::memcpy(row, image->data + static_cast<std::size_t>(y) * image->bytes_per_line,
                        static_cast<std::size_t>(picture.width) * 4);
            for (int x = 0; x < picture.width; ++x) row[x] &= 0xFFFFFFu;
        } else {
            for (int x = 0; x < picture.width; ++x)
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return picture;
}
