// SPDX-License-Identifier: MIT
#include "tests/e2e/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Drives an X server for a test through Xlib: finds windows by process and caption, sends them
// input and reads their pixels back. Construction installs the error handlers, settles on a
// server, either one named in the environment or a fresh Xvfb, and connects to it; later requests
// go over that one connection. A request on a vanished window comes back as a failed result, while
// a lost connection ends the whole process.
constexpr const char* kDisplayVariable = "VELMORA_E2E_DISPLAY";
constexpr auto kServerStart = 30s;

// Windows come and go while the test looks at them; every request that can
// fail that way is a round trip whose result the caller checks, so the
// error needs no handling here (Xlib's default would exit the test).
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Xlib exits the process after this returns; end the program and the server
// first so that neither outlives the test.
int connectionBroken(Display* display) {
    std::fprintf(stderr, "e2e: the connection to X server %s broke; ending the test's programs\n",
                 DisplayString(display));
    endAllChildren();
    XvfbServer::endAll();
    // _exit flushes no stdio buffers and runs no destructors, so pending output is written out by
    // hand first.
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

// Both handlers are process-wide and are set before the first connection. If connecting throws,
// the destructor does not run, but server_ is already a complete member and is still destroyed.
XDisplay::XDisplay() {
    XSetErrorHandler(ignoreError);
    XSetIOErrorHandler(connectionBroken);
    // A write to a server that is gone then fails, and reaches the handler,
    // instead of killing the test outright.
    signal(SIGPIPE, SIG_IGN);
    const char* given = std::getenv(kDisplayVariable);
    // A variable that is set but empty counts as unset and leads to a private server.
    if (given != nullptr && *given != '\0') {
        name_ = given;
    } else {
        startServer();
    }
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot connect to X server " + name_);
}

void XDisplay::startServer() {
    server_ = std::make_unique<XvfbServer>("1024x768x24", std::vector<std::string>{}, kServerStart);
    // An empty name is how a failed start shows; the server's output goes into the exception to
    // tell why.
    if (server_->name().empty())
        throw std::runtime_error("Xvfb did not start: " + server_->output());
    name_ = server_->name();
}

// The connection is closed first, since losing it while open would run connectionBroken and exit
// the test. The null pointer keeps the destructor from closing it twice.
void XDisplay::endServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    if (server_) server_->end();
}

XDisplay::~XDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
    // server_ goes last: SIGTERM lets Xvfb remove its socket.
}

std::optional<pid_t> XDisplay::windowPid(Window window) {
    const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<pid_t> pid;
    // The length of 1 counts 32-bit units, enough for one process id. A missing property or one of
    // another type leaves pid empty.
    if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 1) {
        // Xlib hands format 32 items back as longs, even where a long has 64 bits, hence the cast
        // to unsigned long.
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    // Data can be set even when the type or count was refused, so it is freed outside the check.
    if (data != nullptr) XFree(data);
    return pid;
}

// Depth first, a window before its children, stopping at the first match. The caption is compared
// first, which spares the process id request for windows that cannot match. A window without a
// process id never equals pid.
std::optional<Window> XDisplay::search(Window under, pid_t pid, const std::string& prefix) {
    if (caption(under).rfind(prefix, 0) == 0 && windowPid(under) == pid) return under;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A window that vanished during the walk counts as having no match, and the search goes on
    // with its siblings.
    if (!XQueryTree(display_, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = search(children[i], pid, prefix);
    if (children != nullptr) XFree(children);
    return found;
}

std::optional<Window> XDisplay::findWindow(pid_t pid, const std::string& prefix,
                                           std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The search runs at least once, even with a zero timeout. With 120 ms and quick searches it
    // looks at about 0, 50 and 100 ms, then gives up at 150.
    do {
        if (auto window = search(DefaultRootWindow(display_), pid, prefix)) return window;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

// Gives an empty string for a window that has no name or is gone.
std::string XDisplay::caption(Window window) {
    char* title = nullptr;
    std::string text;
    if (XFetchName(display_, window, &title) && title != nullptr) {
        text = title;
        XFree(title);
    }
    return text;
}

void XDisplay::focus(Window window) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    // Waits until the server has handled the request, so the focus has been dealt with before
    // later keys are sent.
    XSync(display_, False);
}

KeyCode XDisplay::keycode(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) throw std::runtime_error("no key gives keysym " + std::to_string(keysym));
    return code;
}

void XDisplay::pressKey(unsigned long keysym, bool withShift) {
    // By keycode: a keypad keysym sent any other way may toggle NumLock.
    const KeyCode code = keycode(keysym);
    // Both keycodes are looked up before any event is sent, so a throw cannot leave a key held
    // down.
    const KeyCode shift = keycode(XK_Shift_L);
    if (withShift) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (withShift) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
}

Picture XDisplay::capture(Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes))
        throw std::runtime_error("the window is gone");
    // XGetImage fails for a window that is not viewable or lies partly off the screen; ignoreError
    // lets that arrive here as null.
    XImage* image =
        XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) throw std::runtime_error("XGetImage failed");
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
            // Copied row by row because the image may pad its rows: bytes_per_line can exceed
            // width * 4.
            std::memcpy(row, image->data + static_cast<std::size_t>(y) * image->bytes_per_line,
                        static_cast<std::size_t>(picture.width) * 4);
            // The top byte of each word carries no colour and is cleared, so that pixels compare
            // equal to plain 0xRRGGBB values.
            for (int x = 0; x < picture.width; ++x) row[x] &= 0xFFFFFFu;
        } else {
            for (int x = 0; x < picture.width; ++x)
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return picture;
}

// Sends the message a window manager sends for the close button. It only asks: the program decides
// whether to close, and this returns without waiting for it.
void XDisplay::requestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

void XDisplay::pointer(int* x, int* y) {
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    // Asked of the root window, so x and y are screen coordinates. The call waits for a reply,
    // which makes it notice a dead connection.
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, x, y, &wx, &wy, &mask);
}
