// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d/d3d9.h"

struct _TTF_Font;
struct TtfLibrary;

// One row of the key table as the panel shows it.
struct KeyHelpRow {
    const char* keys;
    const char* does;
};

// The key table over the picture: drawn with SDL_ttf into a picture of its
// own when first shown and again only when what it says changes (paused or
// not), then blended over each frame. SDL_ttf and the fonts are opened at
// the first drawing, so a run that never shows the panel never loads them.
class KeyPanel {
public:
    // With the fonts of the package the program is built against, or of
    // another folder that has DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    explicit KeyPanel(std::span<const KeyHelpRow> rows);
    KeyPanel(std::span<const KeyHelpRow> rows, std::string fontFolder);
    ~KeyPanel();
    KeyPanel(const KeyPanel&) = delete;
    KeyPanel& operator=(const KeyPanel&) = delete;

    // Premultiplied A8R8G8B8, row after row, and where it goes on the window.
    struct Picture {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
    };

    // The panel for this state, drawn if it is not yet; null, after one line
    // on stderr saying why, when the fonts cannot be had.
    const Picture* picture(bool paused);

    // Blends the panel over the frame drawn, in a scene of its own (between
    // drawing and Present). False when there is no panel to show.
    bool drawOver(IDirect3DDevice9* device, bool paused);

private:
    bool openFonts();

    std::span<const KeyHelpRow> rows_;
    std::string fontFolder_;
    const TtfLibrary* ttf_ = nullptr;
    bool ttfStarted_ = false;
    _TTF_Font* regular_ = nullptr;
    _TTF_Font* bold_ = nullptr;
    Picture picture_;
    bool drawn_ = false;
    bool drawnPaused_ = false;
};
