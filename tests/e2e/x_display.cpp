#include "x_display.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

bool socketExists(int number) {
    struct stat info {};
    return stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) == 0;
}

}  // namespace

XDisplay::XDisplay() {
    // A display number nobody else uses: start past the usual ones and skip
    // any with a socket or a lock.
    for (int number = 90 + static_cast<int>(getpid() % 400); number < 1000; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (socketExists(number) || access(lock.c_str(), F_OK) == 0) continue;
        name_ = ":" + std::to_string(number);
        // -noreset: the server must not reset when its last client leaves.
        server_ = std::make_unique<ChildProcess>(
            kXvfb, std::vector<std::string>{name_, "-screen", "0", "1024x768x24", "-noreset", "-nolisten", "tcp"},
            "", std::vector<std::string>{});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && server_->running()) {
            display_ = XOpenDisplay(name_.c_str());
            if (display_ != nullptr) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server_.reset();
    }
    throw std::runtime_error("could not start Xvfb");
}

XDisplay::~XDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<Window> XDisplay::search(Window under, const std::string& prefix) {
    char* title = nullptr;
    if (XFetchName(display_, under, &title) && title != nullptr) {
        const bool match = std::string(title).rfind(prefix, 0) == 0;
        XFree(title);
        if (match) return under;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = search(children[i], prefix);
    if (children != nullptr) XFree(children);
    return found;
}

std::optional<Window> XDisplay::findWindow(const std::string& prefix, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (auto window = search(DefaultRootWindow(display_), prefix)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::string XDisplay::caption(Window window) {
    char* title = nullptr;
    std::string text;
    if (XFetchName(display_, window, &title) && title != nullptr) {
        text = title;
        XFree(title);
    }
    return text;
}

void XDisplay::pressKey(unsigned long keysym) {
    // By keycode: a keypad keysym sent any other way may toggle NumLock.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
}

Picture XDisplay::capture(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) throw std::runtime_error("XGetImage failed");
    Picture picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return picture;
}

void XDisplay::requestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

void XDisplay::pointer(int* x, int* y) {
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, x, y, &wx, &wy, &mask);
}
