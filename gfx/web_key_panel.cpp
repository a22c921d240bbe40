// SPDX-License-Identifier: MIT
// The key panel of the page: HTML over the canvas, with the rows of the same
// key table as the native panel. The page is given the rows once; each frame
// that draws the panel marks it shown, and the page shows it for the frames
// that did (Module.onKeyPanel, read at the frame's end).
#include <emscripten.h>

#include "gfx/key_panel.h"

namespace {

EM_JS(void, velmora_key_row, (const char* keys, const char* does), {
    if (Module['onKeyRow']) Module['onKeyRow'](UTF8ToString(keys), UTF8ToString(does));
});

EM_JS(void, velmora_key_panel_drawn, (int paused), {
    if (Module['onKeyPanel']) Module['onKeyPanel'](paused != 0);
});

}  // namespace

KeyPanel::KeyPanel(std::span<const KeyHelpRow> rows) : rows_(rows) {
    for (const KeyHelpRow& row : rows_) velmora_key_row(row.keys, row.does);
}

KeyPanel::KeyPanel(std::span<const KeyHelpRow> rows, std::string) : KeyPanel(rows) {}

KeyPanel::~KeyPanel() = default;

bool KeyPanel::drawOver(IDirect3DDevice9*, bool paused) {
    velmora_key_panel_drawn(paused ? 1 : 0);
    return true;
}
