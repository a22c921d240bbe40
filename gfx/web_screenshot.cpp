// SPDX-License-Identifier: MIT
// F12 on the page: the back buffer as a PNG download, named as the native
// program names its file (the browser adds its own suffix to a name taken).
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "gfx/screenshot.h"
#include "platform/message_line.h"
#include "platform/present/canvas_pixels.h"

namespace {

// The pixels are copied before the call returns: the PNG is encoded later.
EM_JS(void, velmora_download_png, (const void* rgba, int width, int height, const char* name), {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const bytes = new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4).buffer);
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
    const fileName = UTF8ToString(name);
    canvas.toBlob(
        function(blob) {
            const link = document.createElement('a');
            link.href = URL.createObjectURL(blob);
            link.download = fileName;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(
                function() { URL.revokeObjectURL(link.href); }, 60000);
        },
        'image/png');
});

}  // namespace

bool saveScreenshot(IDirect3DDevice9* device) {
    IDirect3DSurface9* surface = nullptr;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        writeLine(stderr, {"cannot save a screenshot: the back buffer cannot be had"});
        return false;
    }
    if (FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, 0))) {
        surface->Release();
        writeLine(stderr, {"cannot save a screenshot: the back buffer cannot be read"});
        return false;
    }
    const int width = static_cast<int>(desc.Width), height = static_cast<int>(desc.Height);
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(width) * height);
    present::toCanvasPixels(static_cast<const std::uint32_t*>(locked.pBits), width, height,
                            locked.Pitch, rgba.data());
    surface->UnlockRect();
    surface->Release();

    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    char name[64];
    std::strftime(name, sizeof name, "velmora-%Y-%m-%d_%H-%M-%S.png", &localTime);
    velmora_download_png(rgba.data(), width, height, name);
    writeLine(stdout, {"screenshot saved as ", name});
    return true;
}
