// Makes the desktop icon from the program's own picture: the first frame,
// drawn by the software renderer on SDL's dummy video driver through the
// frame loop's drawScene, cropped to a square around the lattice and scaled
// down by averaging. Run in the folder of the effect files, as the program is:
//
//     make_icon OUTPUT.png SIZE

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/draw_scene.h"
#include "gfx/graphics.h"
#include "sim/lattice.h"
#include "tools/png_writer.h"
#include "tools/software_device.h"

namespace {

constexpr std::uint32_t kBackground = 0x000080;
constexpr std::uint32_t kGridGrey = 0x808080;

struct Frame {
    std::vector<std::uint32_t> pixels;  // kWindowWidth x kWindowHeight
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * kWindowWidth + x] & 0xFFFFFFu;
    }
};

struct Square {
    int left, top, side;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_icon: %s\n", what.c_str());
    std::exit(1);
}

Frame drawFirstFrame() {
    if (!openDummyVideo()) fail(std::string("no SDL video: ") + SDL_GetError());
    g_graphics.createResources();
    g_graphics.camera.setUp(g_graphics.device, g_graphics.widthRef, g_graphics.heightRef);
    g_graphics.camera.updateEye();
    buildLattice();
    drawScene(Selection{});

    Frame frame{readBackBuffer(g_graphics.device)};
    if (frame.pixels.size() != std::size_t{kWindowWidth} * kWindowHeight) {
        fail("cannot read the back buffer");
    }
    return frame;
}

// The smallest multiple of the icon size that holds every spring and
// particle pixel (neither background nor grid), centred on them and kept
// inside the frame.
Square squareAroundLattice(const Frame& frame, int size) {
    int left = kWindowWidth, top = kWindowHeight, right = -1, bottom = -1;
    for (int y = 0; y < kWindowHeight; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            const std::uint32_t c = frame.at(x, y);
            if (c == kBackground || c == kGridGrey) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) fail("the frame shows no lattice");
    const int extent = std::max(right - left, bottom - top) + 1;
    const int side = (extent + size - 1) / size * size;
    if (side > kWindowHeight) fail("the lattice does not fit in a square of the frame");
    const int centreX = (left + right + 1) / 2, centreY = (top + bottom + 1) / 2;
    return {std::clamp(centreX - side / 2, 0, kWindowWidth - side),
            std::clamp(centreY - side / 2, 0, kWindowHeight - side), side};
}

// Each icon pixel is the mean of the square block of frame pixels it covers.
std::vector<std::uint32_t> scaleDown(const Frame& frame, Square square, int size) {
    const int block = square.side / size;
    std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size);
    for (int iy = 0; iy < size; ++iy) {
        for (int ix = 0; ix < size; ++ix) {
            unsigned sum[3] = {0, 0, 0};
            for (int y = 0; y < block; ++y) {
                for (int x = 0; x < block; ++x) {
                    const std::uint32_t c =
                        frame.at(square.left + ix * block + x, square.top + iy * block + y);
                    for (int channel = 0; channel < 3; ++channel) {
                        sum[channel] += (c >> (16 - 8 * channel)) & 0xFFu;
                    }
                }
            }
            const unsigned count = static_cast<unsigned>(block * block);
            std::uint32_t pixel = 0;
            for (int channel = 0; channel < 3; ++channel) {
                pixel |= ((sum[channel] + count / 2) / count) << (16 - 8 * channel);
            }
            icon[static_cast<std::size_t>(iy) * size + ix] = pixel;
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: make_icon OUTPUT.png SIZE");
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 512) fail(std::string("unusable icon size ") + argv[2]);
    try {
        const Frame frame = drawFirstFrame();
        const std::vector<std::uint32_t> icon =
            scaleDown(frame, squareAroundLattice(frame, size), size);
        if (!writePng(argv[1], size, size, icon.data(), size * 4)) {
            fail(std::string("cannot write ") + argv[1]);
        }
    } catch (const std::exception& error) {
        fail(error.what());
    }
    return 0;
}
