// SPDX-License-Identifier: MIT
#include "platform/present/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/captured_stderr.h"

namespace d3d {

// One image in the window's pixel format, in shared memory the server has
// attached where it can, else in our own memory for XPutImage.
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
    }

    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shared{};  // shmaddr set when the image lives in attached shared memory
};

namespace {

constexpr int kHostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Where one channel's 8-bit value goes in a window pixel. A channel of up to
// 8 bits keeps the value's top bits, as SDL's blits do; a wider one repeats
// them below, so that 255 is the channel's full scale.
struct Channel {
    unsigned from = 0;  // the value's place in X8R8G8B8
    unsigned down = 0, up = 0, repeat = 8, to = 0;

    constexpr std::uint32_t place(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel >> from) & 0xFF;
        return (((v >> down) << up) | (v >> repeat)) << to;
    }
};

struct PixelFormat;
// One row of X8R8G8B8 pixels into the window's format.
using RowConverter = void (*)(const std::uint32_t* from, char* to, int count,
                              const PixelFormat& format);

// The window's pixel format.
struct PixelFormat {
    Visual* visual = nullptr;
    int depth = 0;
    int bitsPerPixel = 0;
    bool takesOurPixels = false;  // X8R8G8B8 as it is
    Channel red, green, blue;
    RowConverter convertRow = nullptr;
};

template <typename Pixel>
void convertAnyRow(const std::uint32_t* from, char* to, int count, const PixelFormat& format) {
    Pixel* out = reinterpret_cast<Pixel*>(to);
    for (int x = 0; x < count; ++x) {
        const std::uint32_t p = from[x];
        out[x] =
            static_cast<Pixel>(format.red.place(p) | format.green.place(p) | format.blue.place(p));
    }
}

// The usual formats with their shifts known here, so that the loop becomes a
// few vector shifts (measured two to four times as fast as the general loop).
template <typename Pixel, Channel kRed, Channel kGreen, Channel kBlue>
void convertKnownRow(const std::uint32_t* from, char* to, int count, const PixelFormat&) {
    Pixel* out = reinterpret_cast<Pixel*>(to);
    for (int x = 0; x < count; ++x) {
        const std::uint32_t p = from[x];
        out[x] = static_cast<Pixel>(kRed.place(p) | kGreen.place(p) | kBlue.place(p));
    }
}

struct KnownFormat {
    int bitsPerPixel;
    unsigned long red, green, blue;
    RowConverter convertRow;
};

constexpr KnownFormat kKnownFormats[] = {
    {32, 0xFF0000, 0x00FF00, 0x0000FF,
     convertKnownRow<std::uint32_t, Channel{16, 0, 0, 8, 16}, Channel{8, 0, 0, 8, 8},
                     Channel{0, 0, 0, 8, 0}>},
    {32, 0x3FF00000, 0x000FFC00, 0x000003FF,
     convertKnownRow<std::uint32_t, Channel{16, 0, 2, 6, 20}, Channel{8, 0, 2, 6, 10},
                     Channel{0, 0, 2, 6, 0}>},
    {16, 0xF800, 0x07E0, 0x001F,
     convertKnownRow<std::uint16_t, Channel{16, 3, 0, 8, 11}, Channel{8, 2, 0, 8, 5},
                     Channel{0, 3, 0, 8, 0}>},
};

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

bool readChannel(unsigned long mask, unsigned from, Channel& channel) {
    if (mask == 0 || mask > 0xFFFFFFFFul) return false;
    const int shift = std::countr_zero(mask), bits = std::popcount(mask);
    if (bits > 16 || (mask >> shift) != (1ul << bits) - 1) return false;
    channel.from = from;
    channel.down = bits < 8 ? static_cast<unsigned>(8 - bits) : 0;
    channel.up = bits > 8 ? static_cast<unsigned>(bits - 8) : 0;
    channel.repeat = bits > 8 ? static_cast<unsigned>(16 - bits) : 8;
    channel.to = static_cast<unsigned>(shift);
    return true;
}

const char* readFormat(Display* display, const XWindowAttributes& attributes, PixelFormat& format) {
    Visual* visual = attributes.visual;
    // Xvfb's default visual is DirectColor; SDL writes the same pixel values
    // into it as into a TrueColor one.
    if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
        !readChannel(visual->red_mask, 16, format.red) ||
        !readChannel(visual->green_mask, 8, format.green) ||
        !readChannel(visual->blue_mask, 0, format.blue)) {
        return "the window's visual is not true or direct colour with one run of bits a channel";
    }
    format.visual = visual;
    format.depth = attributes.depth;
    format.bitsPerPixel = bitsPerPixelOfDepth(display, attributes.depth);
    if ((format.bitsPerPixel != 16 && format.bitsPerPixel != 32) ||
        ImageByteOrder(display) != kHostByteOrder) {
        return "the window's pixels are not 16 or 32 bits in this machine's byte order";
    }
    format.takesOurPixels = format.bitsPerPixel == 32 && visual->red_mask == 0xFF0000 &&
                            visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF;
    format.convertRow =
        format.bitsPerPixel == 16 ? convertAnyRow<std::uint16_t> : convertAnyRow<std::uint32_t>;
    for (const KnownFormat& known : kKnownFormats) {
        if (known.bitsPerPixel == format.bitsPerPixel && known.red == visual->red_mask &&
            known.green == visual->green_mask && known.blue == visual->blue_mask) {
            format.convertRow = known.convertRow;
        }
    }
    return nullptr;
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
XImage* createSharedImage(Display* display, const PixelFormat& format, int width, int height,
                          XShmSegmentInfo& shared) {
    XImage* created = XShmCreateImage(display, format.visual, static_cast<unsigned>(format.depth),
                                      ZPixmap, nullptr, &shared, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height));
    if (created == nullptr) return nullptr;
    const std::size_t bytes =
        static_cast<std::size_t>(created->bytes_per_line) * static_cast<std::size_t>(height);
    shared.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address =
        shared.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shared.shmid, nullptr, 0);
    // Marked for removal before the server is asked to attach it (Linux lets
    // it attach a marked segment that we still have attached): the segment
    // goes when both sides have detached, however and whenever we end.
    if (shared.shmid >= 0) shmctl(shared.shmid, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) {
        XDestroyImage(created);
        shared = {};
        return nullptr;
    }
    shared.shmaddr = created->data = static_cast<char*>(address);
    shared.readOnly = False;
    if (!attachShared(display, shared)) {
        shmdt(shared.shmaddr);
        created->data = nullptr;
        XDestroyImage(created);
        shared = {};
        return nullptr;
    }
    return created;
}

// The bytes of an image row padded to 32 bits.
std::size_t paddedRowBytes(int width, const PixelFormat& format) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(format.bitsPerPixel) + 31) /
           32 * 4;
}

XImage* createSocketImage(Display* display, const PixelFormat& format, int width, int height) {
    // Rows padded to 32 bits, as XCreateImage is told below.
    const std::size_t rowBytes = paddedRowBytes(width, format);
    char* data = static_cast<char*>(std::calloc(rowBytes * static_cast<std::size_t>(height), 1));
    if (data == nullptr) return nullptr;
    XImage* created = XCreateImage(display, format.visual, static_cast<unsigned>(format.depth),
                                   ZPixmap, 0, data, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 32, static_cast<int>(rowBytes));
    if (created == nullptr) std::free(data);
    return created;
}

}  // namespace

struct X11Presenter::State {
    ~State() {
        frameImage.reset();
        windowImage.reset();
        if (gc != nullptr && display != nullptr) XFreeGC(display, gc);
        if (watcher != nullptr) XCloseDisplay(watcher);
    }

    // Shared memory first while the server has taken it; zero at first.
    std::unique_ptr<Image> makeImage(int imageWidth, int imageHeight) {
        auto made = std::make_unique<Image>();
        made->display = display;
        if (sharedMemory) {
            made->image = createSharedImage(display, format, imageWidth, imageHeight, made->shared);
            sharedMemory = made->image != nullptr;
        }
        if (made->image == nullptr)
            made->image = createSocketImage(display, format, imageWidth, imageHeight);
        if (made->image == nullptr) return nullptr;
        made->image->byte_order = kHostByteOrder;
        return made;
    }

    // The image that shows the frame in the window: the frame's own where
    // the window takes it as it is at the frame's size (a larger window's
    // image is then freed), else an image of the window's width that the
    // frame is converted and scaled into: of the window's height where that
    // stays within maxWindowImageBytes, else of as many rows as do, which
    // fill the window band by band.
    Image* shownImage() {
        if (frameImage != nullptr && windowWidth == width && windowHeight == height) {
            windowImage.reset();
            return frameImage.get();
        }
        const int rows = static_cast<int>(
            std::clamp<std::size_t>(maxWindowImageBytes / paddedRowBytes(windowWidth, format), 1,
                                    static_cast<std::size_t>(windowHeight)));
        // Made anew for each size, so that its bars start black.
        if (windowImage == nullptr || placedWidth != windowWidth || placedHeight != windowHeight) {
            windowImage.reset();
            windowImage = makeImage(windowWidth, rows);
            if (windowImage == nullptr) return nullptr;
            placePicture();
        }
        return windowImage.get();
    }

    // The frame scaled by the same factor both ways, as large as fits the
    // window, centred, with black bars where the shapes differ: in a window
    // image of the window's height the image's zeros, never written.
    void placePicture() {
        const double scale = std::min(static_cast<double>(windowWidth) / width,
                                      static_cast<double>(windowHeight) / height);
        pictureWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, windowWidth);
        pictureHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, windowHeight);
        placedWidth = windowWidth;
        placedHeight = windowHeight;
        pictureX = (windowWidth - pictureWidth) / 2;
        pictureY = (windowHeight - pictureHeight) / 2;
        // Sized for this picture alone, a huge one's memory not kept.
        columns.resize(static_cast<std::size_t>(pictureWidth));
        columns.shrink_to_fit();
        scaledRow.resize(pictureWidth != width ? static_cast<std::size_t>(pictureWidth) : 0);
        scaledRow.shrink_to_fit();
        for (int x = 0; x < pictureWidth; ++x)
            columns[static_cast<std::size_t>(x)] =
                static_cast<int>(static_cast<long long>(x) * width / pictureWidth);
    }

    // Nearest pixel: each picture row of the band of window rows from top on
    // from the frame row it falls on, a row that falls on the same frame row
    // as the one above copied from it. A band's rows above or below the
    // picture are black, written so where bands take turns in one image.
    void convert(XImage& image, int top) {
        const char* previous = nullptr;
        int previousSource = -1;
        const std::size_t pixelBytes = static_cast<std::size_t>(format.bitsPerPixel) / 8;
        const std::size_t rowBytes = static_cast<std::size_t>(pictureWidth) * pixelBytes;
        const bool banded = image.height != windowHeight;
        const int rows = std::min(image.height, windowHeight - top);
        for (int r = 0; r < rows; ++r) {
            char* line = image.data + static_cast<std::size_t>(r) *
                                          static_cast<std::size_t>(image.bytes_per_line);
            const int y = top + r - pictureY;
            if (y < 0 || y >= pictureHeight) {
                if (banded) std::memset(line, 0, static_cast<std::size_t>(image.bytes_per_line));
                continue;
            }
            char* row = line + static_cast<std::size_t>(pictureX) * pixelBytes;
            const int source = static_cast<int>(static_cast<long long>(y) * height / pictureHeight);
            if (source == previousSource) {
                std::memcpy(row, previous, rowBytes);
                continue;
            }
            const std::uint32_t* from = pixels + static_cast<std::size_t>(source) * width;
            if (pictureWidth != width) {
                for (int x = 0; x < pictureWidth; ++x)
                    scaledRow[static_cast<std::size_t>(x)] =
                        from[columns[static_cast<std::size_t>(x)]];
                from = scaledRow.data();
            }
            format.convertRow(from, row, pictureWidth, format);
            previous = row;
            previousSource = source;
        }
    }

    // The frame's own image put at once; a window image converted and put
    // band by band, each band read by the server before the next is written.
    bool putShown(Image& shown) {
        if (&shown == frameImage.get()) return putImage(shown, 0, height);
        const int band = shown.image->height;
        for (int top = 0; top < windowHeight; top += band) {
            convert(*shown.image, top);
            if (!putImage(shown, top, std::min(band, windowHeight - top))) return false;
            if (top + band < windowHeight && shown.shared.shmaddr != nullptr) XSync(display, False);
        }
        return true;
    }

    bool putImage(Image& shown, int top, int rows) {
        XImage* image = shown.image;
        const unsigned w = static_cast<unsigned>(image->width), h = static_cast<unsigned>(rows);
        if (shown.shared.shmaddr == nullptr) {
            XPutImage(display, window, gc, image, 0, 0, 0, top, w, h);
            return true;
        }
        return XShmPutImage(display, window, gc, image, 0, 0, 0, top, w, h, False) != 0;
    }

    // A round trip, whose reply comes after the put has been carried out, so
    // the server has read the pixels by then (measured cheaper for the
    // process than waiting for the put's completion event, and it cannot hang
    // should the put fail without one); it brings the window's size as well.
    // True when the size is the one the frame was just put at.
    bool sizeUnchanged(bool& failed) {
        Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        failed = XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth) == 0;
        if (failed || (static_cast<int>(w) == windowWidth && static_cast<int>(h) == windowHeight))
            return true;
        windowWidth = static_cast<int>(w);
        windowHeight = static_cast<int>(h);
        return false;
    }

    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    // A connection of our own for the window's Expose and structure events:
    // selecting them on SDL's would replace the events SDL selected.
    Display* watcher = nullptr;
    bool watched = false;  // the watcher was asked for
    PixelFormat format;
    bool sharedMemory = true;  // until the server could not attach a segment
    int width = 0, height = 0;
    std::uint32_t* pixels = nullptr;  // the frame: frameImage's memory, or ownFrame
    std::unique_ptr<Image> frameImage;
    std::vector<std::uint32_t> ownFrame;
    std::unique_ptr<Image> windowImage;
    std::size_t maxWindowImageBytes = 0;
    int windowWidth = 0, windowHeight = 0;
    int pictureX = 0, pictureY = 0, pictureWidth = 0, pictureHeight = 0;  // in the window
    int placedWidth = 0, placedHeight = 0;  // the window size the picture was placed for
    std::vector<int> columns;               // the frame column each picture column shows
    std::vector<std::uint32_t> scaledRow;   // a frame row picked by those columns
};

std::unique_ptr<X11Presenter> X11Presenter::create(void* display, unsigned long window, int width,
                                                   int height, bool allowSharedMemory,
                                                   const char** whyNot,
                                                   std::size_t maxWindowImageBytes) {
    const char* ignored = nullptr;
    const char*& reason = whyNot != nullptr ? *whyNot : ignored;
    if (display == nullptr || window == 0) {
        reason = "the video driver has no X11 window";
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        reason = "the frame has no pixels";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->display = static_cast<Display*>(display);
    state->window = window;
    state->width = width;
    state->height = height;
    state->maxWindowImageBytes = maxWindowImageBytes;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(state->display, window, &attributes) == 0) {
        reason = "the window's attributes could not be read";
        return nullptr;
    }
    if ((reason = readFormat(state->display, attributes, state->format)) != nullptr) return nullptr;
    state->sharedMemory = allowSharedMemory && XShmQueryExtension(state->display) != False;
    if (state->format.takesOurPixels) {
        state->frameImage = state->makeImage(width, height);
        if (state->frameImage != nullptr && state->frameImage->image->bytes_per_line == width * 4) {
            state->pixels = reinterpret_cast<std::uint32_t*>(state->frameImage->image->data);
        } else {
            state->frameImage.reset();
        }
    }
    if (state->pixels == nullptr) {
        state->ownFrame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        state->pixels = state->ownFrame.data();
    }
    state->windowWidth = attributes.width;
    state->windowHeight = attributes.height;
    if (state->shownImage() == nullptr) {
        reason = "no X image could be made";
        return nullptr;
    }
    state->gc = XCreateGC(state->display, window, 0, nullptr);
    if (state->gc == nullptr) {
        reason = "no graphics context could be made";
        return nullptr;
    }
    reason = nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(state)));
}

X11Presenter::X11Presenter(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Presenter::~X11Presenter() = default;

std::uint32_t* X11Presenter::pixels() const { return state_->pixels; }

void X11Presenter::forgetDisplay() {
    state_->display = nullptr;
    for (Image* image : {state_->frameImage.get(), state_->windowImage.get()}) {
        if (image != nullptr) image->display = nullptr;
    }
}

bool X11Presenter::windowNeedsRepaint() {
    // Connected when first asked, not to delay the first frame; what the
    // window lost before then is not known, so it is put once more.
    State& state = *state_;
    if (!state.watched) {
        state.watched = true;
        // Refused (the server's client limit, say), the frame is put each
        // time instead, and libxcb's words for it are not the program's.
        captureStandardError(
            [&state] { state.watcher = XOpenDisplay(DisplayString(state.display)); });
        if (state.watcher != nullptr) {
            XSelectInput(state.watcher, state.window, ExposureMask | StructureNotifyMask);
            XSync(state.watcher, False);
        }
        return true;
    }
    // Without a watcher nothing says when the window lost its pixels.
    Display* watcher = state.watcher;
    if (watcher == nullptr) return true;
    // Asked each frame at rest, when nothing has come nearly always: a look
    // at the socket costs one call, where XPending's reads take two and
    // Xlib's locking; it reads only when there is something to read.
    if (XEventsQueued(watcher, QueuedAlready) == 0) {
        pollfd socket{ConnectionNumber(watcher), POLLIN, 0};
        if (poll(&socket, 1, 0) == 0) return false;
    }
    bool lost = false;
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        lost = lost || event.type == Expose || event.type == MapNotify ||
               event.type == ConfigureNotify;
    }
    return lost;
}

X11Presenter::Transport X11Presenter::transport() const {
    const Image* image =
        state_->frameImage != nullptr ? state_->frameImage.get() : state_->windowImage.get();
    return image != nullptr && image->shared.shmaddr != nullptr ? Transport::SharedMemory
                                                                : Transport::Socket;
}

bool X11Presenter::put() {
    // A window resized since the last put is filled again at its new size
    // before the put returns.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Image* shown = state_->shownImage();
        if (shown == nullptr || !state_->putShown(*shown)) return false;
        bool failed = false;
        if (state_->sizeUnchanged(failed)) return !failed;
    }
    return true;
}

}  // namespace d3d
