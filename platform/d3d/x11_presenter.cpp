#include "platform/d3d/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>

namespace d3d {

struct X11Presenter::Image {
    ~Image() {
        if (shared.shmaddr != nullptr) {
            if (display != nullptr) {
                XShmDetach(display, &shared);
                XSync(display, False);
            }
            shmdt(shared.shmaddr);
            image->data = nullptr;  // not XDestroyImage's to free
        }
        if (image != nullptr) XDestroyImage(image);
        if (gc != nullptr && display != nullptr) XFreeGC(display, gc);
        if (watcher != nullptr) XCloseDisplay(watcher);
    }

    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shared{};  // shmaddr set when the image lives in attached shared memory
    // A connection of our own for the window's Expose and structure events:
    // selecting them on SDL's would replace the events SDL selected.
    Display* watcher = nullptr;
    bool watched = false;  // the watcher was asked for
};

namespace {

constexpr unsigned long kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr int kHostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

int bitsPerPixelOfDepth(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    if (formats != nullptr) XFree(formats);
    return bits;
}

bool visualTakesOurPixels(Display* display, const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    // Xvfb's default visual is DirectColor; SDL writes the same pixel values
    // into it as into a TrueColor one.
    const bool directPixels =
        visual != nullptr && (visual->c_class == TrueColor || visual->c_class == DirectColor);
    return attributes.depth == 24 && directPixels && visual->red_mask == kRed &&
           visual->green_mask == kGreen && visual->blue_mask == kBlue &&
           bitsPerPixelOfDepth(display, 24) == 32 && ImageByteOrder(display) == kHostByteOrder;
}

// XShmAttach fails asynchronously (BadAccess when the server cannot map the
// segment, as on a remote display); the default handler would end the process.
bool g_attachFailed = false;

int recordAttachError(Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
}

bool attachShared(Display* display, XShmSegmentInfo& shared) {
    XSync(display, False);  // earlier errors go to the handler they belong to
    g_attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(recordAttachError);
    const bool sent = XShmAttach(display, &shared) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && !g_attachFailed;
}

// An image whose pixels the server reads from our memory; null where the
// server cannot.
XImage* createSharedImage(X11Presenter::Image& image, const XWindowAttributes& attributes,
                          int width, int height) {
    Display* display = image.display;
    if (XShmQueryExtension(display) == False) return nullptr;
    XShmSegmentInfo& shared = image.shared;
    XImage* created = XShmCreateImage(display, attributes.visual, 24, ZPixmap, nullptr, &shared,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (created == nullptr) return nullptr;
    const std::size_t bytes =
        static_cast<std::size_t>(created->bytes_per_line) * static_cast<std::size_t>(height);
    shared.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address =
        shared.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shared.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        if (shared.shmid >= 0) shmctl(shared.shmid, IPC_RMID, nullptr);
        XDestroyImage(created);
        shared = {};
        return nullptr;
    }
    shared.shmaddr = created->data = static_cast<char*>(address);
    shared.readOnly = False;
    const bool attached = attachShared(display, shared);
    // Marked for removal now: the segment goes when both sides have detached,
    // even if we end without the destructor.
    shmctl(shared.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(shared.shmaddr);
        created->data = nullptr;
        XDestroyImage(created);
        shared = {};
        return nullptr;
    }
    return created;
}

XImage* createSocketImage(Display* display, const XWindowAttributes& attributes, int width,
                          int height) {
    const std::size_t bytes =
        std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    char* data = static_cast<char*>(std::calloc(bytes, 1));
    if (data == nullptr) return nullptr;
    XImage* created =
        XCreateImage(display, attributes.visual, 24, ZPixmap, 0, data, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), 32, width * 4);
    if (created == nullptr) std::free(data);
    return created;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::create(void* display, unsigned long window, int width,
                                                   int height, bool allowSharedMemory) {
    if (display == nullptr || window == 0 || width <= 0 || height <= 0) return nullptr;
    auto image = std::make_unique<Image>();
    image->display = static_cast<Display*>(display);
    image->window = window;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(image->display, window, &attributes) == 0 ||
        !visualTakesOurPixels(image->display, attributes)) {
        return nullptr;
    }
    if (allowSharedMemory) image->image = createSharedImage(*image, attributes, width, height);
    if (image->image == nullptr) {
        image->image = createSocketImage(image->display, attributes, width, height);
    }
    if (image->image == nullptr || image->image->bytes_per_line != width * 4) return nullptr;
    image->image->byte_order = kHostByteOrder;
    image->gc = XCreateGC(image->display, window, 0, nullptr);
    if (image->gc == nullptr) return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(image)));
}

X11Presenter::X11Presenter(std::unique_ptr<Image> image) : image_(std::move(image)) {}

X11Presenter::~X11Presenter() = default;

std::uint32_t* X11Presenter::pixels() const {
    return reinterpret_cast<std::uint32_t*>(image_->image->data);
}

bool X11Presenter::windowNeedsRepaint() {
    // Connected when first asked, not to delay the first frame; what the
    // window lost before then is not known, so it is put once more.
    if (!image_->watched) {
        image_->watched = true;
        image_->watcher = XOpenDisplay(DisplayString(image_->display));
        if (image_->watcher != nullptr) {
            XSelectInput(image_->watcher, image_->window, ExposureMask | StructureNotifyMask);
            XSync(image_->watcher, False);
        }
        return true;
    }
    // Without a watcher nothing says when the window lost its pixels.
    Display* watcher = image_->watcher;
    if (watcher == nullptr) return true;
    bool lost = false;
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        lost = lost || event.type == Expose || event.type == MapNotify ||
               event.type == ConfigureNotify;
    }
    return lost;
}

void X11Presenter::forgetDisplay() { image_->display = nullptr; }

X11Presenter::Transport X11Presenter::transport() const {
    return image_->shared.shmaddr != nullptr ? Transport::SharedMemory : Transport::Socket;
}

bool X11Presenter::put() {
    Display* display = image_->display;
    XImage* image = image_->image;
    const unsigned width = static_cast<unsigned>(image->width),
                   height = static_cast<unsigned>(image->height);
    if (transport() == Transport::Socket) {
        // Xlib has written the pixels into the request when XPutImage returns.
        XPutImage(display, image_->window, image_->gc, image, 0, 0, 0, 0, width, height);
        XFlush(display);
        return true;
    }
    // The reply to XSync comes after the put has been carried out, so the
    // server has read the pixels by then. Measured cheaper for the process
    // than waiting for the put's completion event, and it cannot hang should
    // the put fail without one.
    if (XShmPutImage(display, image_->window, image_->gc, image, 0, 0, 0, 0, width, height,
                     False) == 0) {
        return false;
    }
    XSync(display, False);
    return true;
}

}  // namespace d3d
