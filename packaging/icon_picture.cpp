// SPDX-License-Identifier: MIT
#include "packaging/icon_picture.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/draw_scene.h"
#include "gfx/graphics.h"
#include "sim/lattice.h"
#include "tools/software_device.h"

// Draws the program's first frame without a visible window and makes icons from it. drawFirstFrame
// sets up graphics, camera and lattice, draws once and reads the pixels back; iconPicture then
// finds a square around the lattice and averages it down, so one frame serves any number of sizes.
// Pixels are read through this method, which strips the top byte so that colours compare by red,
// green and blue alone. It checks no bounds: callers keep x and y inside the window.
std::uint32_t Frame::at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * kWindowWidth + x] & 0xFFFFFFu;
}

namespace {

// The scene's clear and grid colours without their top byte. They must change together, or
// background would be taken for lattice.
constexpr std::uint32_t kBackground = 0x000080;
constexpr std::uint32_t kGridGrey = 0x808080;

struct Square {
    int left, top, side;
};

// The smallest multiple of the icon size that holds every spring and
// particle pixel (neither background nor grid), centred on them and kept
// inside the frame.
Square squareAroundLattice(const Frame& frame, int size) {
    // The box starts inside out, so the first lattice pixel sets all four edges; right still at -1
    // means none was found.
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
    if (right < 0) throw std::runtime_error("the frame shows no lattice");
    const int extent = std::max(right - left, bottom - top) + 1;
    // Rounded up to a multiple of size: an extent of 301 for a 32 pixel icon gives 320, so each
    // block is a whole 10 pixels wide.
    const int side = (extent + size - 1) / size * size;
    if (side > kWindowHeight)
        throw std::runtime_error("the lattice does not fit in a square of the frame");
    // The 1 makes the far edge exclusive: columns 10 to 19 have their centre at 15, and a side of
    // 10 starts at 10 again.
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
                // Adding half the count rounds to nearest: a sum of 250 over 100 pixels gives 3. A
                // mean stays within 255, so channels cannot spill into each other.
                pixel |= ((sum[channel] + count / 2) / count) << (16 - 8 * channel);
            }
            icon[static_cast<std::size_t>(iy) * size + ix] = pixel;
        }
    }
    return icon;
}

}  // namespace

Frame drawFirstFrame() {
    if (!openDummyVideo()) throw std::runtime_error(std::string("no SDL video: ") + SDL_GetError());
    // The order matters: the camera takes the device made here, and the lattice must be built
    // before the scene is drawn.
    g_graphics.createResources();
    g_graphics.camera.setUp(g_graphics.device, g_graphics.widthRef, g_graphics.heightRef);
    g_graphics.camera.updateEye();
    buildLattice();
    drawScene(Selection{});

    Frame frame{readBackBuffer(g_graphics.device)};
    // Later reads index the pixels unchecked, so a short or empty read-back has to stop here.
    if (frame.pixels.size() != std::size_t{kWindowWidth} * kWindowHeight) {
        throw std::runtime_error("cannot read the back buffer");
    }
    return frame;
}

std::vector<std::uint32_t> iconPicture(const Frame& frame, int size) {
    return scaleDown(frame, squareAroundLattice(frame, size), size);
}
