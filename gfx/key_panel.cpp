// SPDX-License-Identifier: MIT
#include "gfx/key_panel.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "gfx/graphics.h"
#include "gfx/ttf_library.h"
#include "platform/d3d/overlay.h"
#include "platform/message_line.h"

namespace {

// The size handed to openFont; the three lengths below are pixels of the picture.
constexpr int kTextSize = 13;
constexpr int kPadding = 18;
constexpr int kColumnGap = 22;
constexpr int kTitleGap = 10;
constexpr const char* kTitle = "Keys";
constexpr const char* kPausedLine = "Paused: p resumes, o takes one step";

struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb kTitleColor{255, 255, 255};
constexpr Rgb kKeyColor{255, 224, 112};
constexpr Rgb kDoesColor{232, 232, 236};
constexpr Rgb kPausedColor{120, 230, 255};

// Scales each colour by alpha, rounded to nearest: 14 at alpha 236 gives (3304 + 127) / 255 = 13.
// Alpha itself stays as it is.
std::uint32_t premultiplied(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    const auto times = [a](Uint8 c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return static_cast<std::uint32_t>(a) << 24 | times(r) << 16 | times(g) << 8 | times(b);
}
// Dark and mostly opaque, so the lines behind it do not fight the text.
const std::uint32_t kBackground = premultiplied(14, 18, 40, 236);
// At alpha 255 the components come out unchanged, so the border and the rule are fully opaque.
const std::uint32_t kBorder = premultiplied(110, 130, 200, 255);
const std::uint32_t kRule = premultiplied(70, 84, 130, 255);

// The height is asked for but dropped: the layout takes its line height from fontLineSkip.
int textWidth(const TtfLibrary& ttf, TTF_Font* font, const char* text) {
    int width = 0, height = 0;
    ttf.sizeUtf8(font, text, &width, &height);
    return width;
}

// The text blended onto the picture at (x, y), cut at its edges.
void drawText(const TtfLibrary& ttf, KeyPanel::Picture& picture, TTF_Font* font, const char* text,
              Rgb color, int x, int y) {
    // The surface belongs to this function and is freed at the end.
    SDL_Surface* rendered =
        ttf.renderUtf8Blended(font, text, SDL_Color{color.r, color.g, color.b, 0});
    // A text that cannot be rendered is left out, and the rest of the panel is still drawn.
    if (rendered == nullptr) return;
    SDL_LockSurface(rendered);
    SDL_PixelFormat* format = rendered->format;
    for (int row = 0; row < rendered->h; ++row) {
        const int py = y + row;
        if (py < 0 || py >= picture.height) continue;
        // The pitch counts bytes and may include padding, so the row offset is added before the
        // cast to 32-bit pixels.
        const auto* source = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(rendered->pixels) + row * rendered->pitch);
        for (int column = 0; column < rendered->w; ++column) {
            const int px = x + column;
            if (px < 0 || px >= picture.width) continue;
            Uint8 r, g, b, a;
            SDL_GetRGBA(source[column], format, &r, &g, &b, &a);
            std::uint32_t& target =
                picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
            // SDL hands back colours not yet multiplied by alpha, while the picture holds
            // premultiplied ones, hence the conversion before blending.
            target = d3d::sourceOver(premultiplied(r, g, b, a), target);
        }
    }
    SDL_UnlockSurface(rendered);
    SDL_FreeSurface(rendered);
}

}  // namespace

KeyPanel::KeyPanel(std::span<const KeyHelpRow> rows) : KeyPanel(rows, VELMORA_FONT_DIR) {}

// Only the span is kept, not the rows, so the table has to outlive the panel. No font is opened
// here.
KeyPanel::KeyPanel(std::span<const KeyHelpRow> rows, std::string fontFolder)
    : rows_(rows), fontFolder_(std::move(fontFolder)) {}

// Fonts are closed before the library is shut down, and quit runs only if init succeeded. A null
// ttf_ means that nothing was opened.
KeyPanel::~KeyPanel() {
    if (ttf_ == nullptr) return;
    if (regular_ != nullptr) ttf_->closeFont(regular_);
    if (bold_ != nullptr) ttf_->closeFont(bold_);
    if (ttfStarted_) ttf_->quit();
}

bool KeyPanel::openFonts() {
    if (regular_ != nullptr && bold_ != nullptr) return true;
    if (ttf_ == nullptr) {
        std::string why;
        ttf_ = ttfLibrary(&why);
        if (ttf_ == nullptr) {
            writeLine(stderr, {"cannot show the keys: ", LinePiece::outside(why)});
            return false;
        }
    }
    if (!ttfStarted_) {
        if (ttf_->init() != 0) {
            writeLine(stderr, {"cannot show the keys: ", LinePiece::outside(TTF_GetError())});
            return false;
        }
        ttfStarted_ = true;
    }
    for (auto [font, name] :
         {std::pair{&regular_, "/DejaVuSans.ttf"}, std::pair{&bold_, "/DejaVuSans-Bold.ttf"}}) {
        const std::string path = fontFolder_ + name;
        if (*font == nullptr) *font = ttf_->openFont(path.c_str(), kTextSize);
        if (*font == nullptr) {
            writeLine(stderr,
                      {"cannot show the keys: cannot open the font ", LinePiece::escaped(path)});
            return false;
        }
    }
    return true;
}

// The pointer leads to the panel's own picture, which a later call with the other paused state
// overwrites.
const KeyPanel::Picture* KeyPanel::picture(bool paused) {
    if (drawn_ && drawnPaused_ == paused) return &picture_;
    if (!openFonts()) return nullptr;

    const TtfLibrary& ttf = *ttf_;
    // Starting from the title's width keeps the panel wide enough for the title even when the
    // table is empty.
    int keysWidth = 0, doesWidth = textWidth(ttf, bold_, kTitle);
    for (const KeyHelpRow& row : rows_) {
        keysWidth = std::max(keysWidth, textWidth(ttf, bold_, row.keys));
        doesWidth = std::max(doesWidth, textWidth(ttf, regular_, row.does));
    }
    // The larger skip of the two fonts serves both columns, so keys and descriptions stay on the
    // same lines.
    const int lineSkip = std::max(ttf.fontLineSkip(regular_), ttf.fontLineSkip(bold_));
    // Pausing adds a blank line and the paused line. Ten rows with a line skip of 16 make 36 + 16
    // + 10 + 160 = 222 pixels of height, or 254 when paused.
    const int lines = static_cast<int>(rows_.size()) + (paused ? 2 : 0);
    const int width = 2 * kPadding + keysWidth + kColumnGap + doesWidth;
    const int height = 2 * kPadding + lineSkip + kTitleGap + lines * lineSkip;

    // Capping at the window size keeps left and top from going negative; drawText cuts whatever no
    // longer fits.
    picture_.width = std::min(width, kWindowWidth);
    picture_.height = std::min(height, kWindowHeight);
    picture_.left = (kWindowWidth - picture_.width) / 2;
    picture_.top = (kWindowHeight - picture_.height) / 2;
    // Refills every pixel, which also wipes the picture of the other state.
    picture_.pixels.assign(static_cast<std::size_t>(picture_.width) * picture_.height, kBackground);
    for (int x = 0; x < picture_.width; ++x) {
        picture_.pixels[static_cast<std::size_t>(x)] = kBorder;
        picture_.pixels[static_cast<std::size_t>(picture_.height - 1) * picture_.width + x] =
            kBorder;
    }
    for (int y = 0; y < picture_.height; ++y) {
        picture_.pixels[static_cast<std::size_t>(y) * picture_.width] = kBorder;
        picture_.pixels[static_cast<std::size_t>(y) * picture_.width + picture_.width - 1] =
            kBorder;
    }

    int y = kPadding;
    drawText(ttf, picture_, bold_, kTitle, kTitleColor, kPadding, y);
    y += lineSkip + kTitleGap / 2;
    for (int x = kPadding; x < picture_.width - kPadding; ++x) {
        picture_.pixels[static_cast<std::size_t>(y) * picture_.width + x] = kRule;
    }
    // The rest of the gap, written as a difference so that both parts add up to kTitleGap even
    // when it is odd: 11 would split into 5 and 6.
    y += kTitleGap - kTitleGap / 2;
    const int doesLeft = kPadding + keysWidth + kColumnGap;
    for (const KeyHelpRow& row : rows_) {
        drawText(ttf, picture_, bold_, row.keys, kKeyColor, kPadding, y);
        drawText(ttf, picture_, regular_, row.does, kDoesColor, doesLeft, y);
        y += lineSkip;
    }
    // y already stands below the last row, so one more skip leaves the blank line counted above.
    if (paused) drawText(ttf, picture_, bold_, kPausedLine, kPausedColor, kPadding, y + lineSkip);

    // Set only after a complete drawing; a failure to open the fonts returns earlier and leaves
    // the next call to try again.
    drawn_ = true;
    drawnPaused_ = paused;
    return &picture_;
}

bool KeyPanel::drawOver(IDirect3DDevice9* device, bool paused) {
    // Fetched before BeginScene, so a missing panel returns without leaving a scene open.
    const Picture* shown = picture(paused);
    if (shown == nullptr) return false;
    device->BeginScene();
    d3d::BlendOverlay(device, shown->left, shown->top,
                      {shown->width, shown->height, shown->pixels.data()});
    device->EndScene();
    return true;
}
