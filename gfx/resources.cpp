// SPDX-License-Identifier: MIT
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "gfx/effect_requirements.h"
#include "gfx/graphics.h"
#include "gfx/quad_geometry.h"
#include "platform/printable_text.h"

namespace {

// Makes what drawing needs at start-up, in an order where later steps lean on earlier ones: window
// and device, then the effects, then the quad buffers and the line object. The effects are stored
// by name in a map, and the buffers are filled once with kQuadCount quads. A failed step throws
// std::runtime_error, its text built from the failed call's result or from the effect loader's own
// message.
constexpr UINT kVertexBufferBytes = kQuadCount * kVerticesPerQuad * kQuadVertexStride;
constexpr UINT kIndexBufferBytes = kQuadCount * kIndicesPerQuad * sizeof(std::uint16_t);

// Start-up cannot go on without the resource: nothing may later draw with a
// null handle.
void require(HRESULT result, const char* what, const char* call) {
    if (FAILED(result)) {
        throw std::runtime_error(std::string("cannot create ") + what + ": " +
                                 FailedCall::of(call, result).describe());
    }
}

// Trailing zeros and newlines go, since the buffer's size may count its terminator and the text is
// set inside a longer message: "bad token\n\0" becomes "bad token". The buffer stays the caller's
// to release.
std::string bufferText(ID3DXBuffer* buffer) {
    const char* text = static_cast<const char*>(buffer->GetBufferPointer());
    std::string message(text, buffer->GetBufferSize());
    while (!message.empty() && (message.back() == '\0' || message.back() == '\n'))
        message.pop_back();
    return message;
}

// A missing effect file most often means the program was started from
// another folder: the message says where it looked and how it is started.
std::string whereEffectFilesAreRead(const char* path) {
    std::error_code error;
    // The link itself is looked at, not its target, so a dangling link counts as present and gets
    // no hint about the working directory.
    if (std::filesystem::symlink_status(path, error).type() !=
        std::filesystem::file_type::not_found)
        return {};
    // This call sets error afresh, whatever the status call left in it. If the working directory
    // cannot be had, the hint is still given, without the folder.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::string shown = error ? "" : " " + quote(folder.native());
    return " (the effect files are read from the working directory" + shown +
           ": run it in runtime/, or use 'bash scripts/run' or the installed velmora)";
}

}  // namespace

void Graphics::createResources() {
    createWindow();
    if (device == nullptr) {
        throw std::runtime_error("cannot create the Direct3D device: " + deviceFailure.describe());
    }

    struct EffectFile {
        const char* path;
        const char* name;
    };
    for (const EffectFile& file :
         {EffectFile{"data/Shaders/Sprite.fx", "Sprite"}, EffectFile{"BasicHLSL.fx", "Clay"}}) {
        // Null again for each file, so that a buffer released for one effect is not released again
        // for the next.
        ID3DXBuffer* errors = nullptr;
        const HRESULT result =
            D3DXCreateEffectFromFileA(device, file.path, nullptr, nullptr, D3DXFX_NOT_CLONEABLE,
                                      nullptr, &effectSlot, &errors);
        if (FAILED(result) || effectSlot == nullptr) {
            std::string message = "cannot load effect " + printable(file.path);
            if (errors != nullptr) {
                // The loader's message cuts its tokens itself: kept whole,
                // with any control character (of a file name, say) escaped.
                message += ": " + printable(bufferText(errors), std::string_view::npos);
                errors->Release();
            }
            throw std::runtime_error(message + whereEffectFilesAreRead(file.path));
        }
        // A load that succeeds may still hand back a buffer, with warnings for example, and it has
        // to be released too.
        if (errors != nullptr) errors->Release();
        effects[file.name] = effectSlot;  // released with the others should the check below fail
        requireSceneEffect(*effectSlot, file.path, file.name);
    }

    buildQuadGeometry();
    require(D3DXCreateLine(device, &line), "the line object", "D3DXCreateLine");
}

void Graphics::buildQuadGeometry() {
    // The count has to take in the end marker, since CreateVertexDeclaration reads elements until
    // it meets one.
    for (int i = 0; i < kQuadElementCount; ++i) quadElements[i] = kQuadVertexElements[i];

    require(device->CreateVertexDeclaration(quadElements, &quadDeclaration), "the quad declaration",
            "CreateVertexDeclaration");
    // In the managed pool Direct3D keeps a system memory copy, so the contents written once below
    // outlast a device reset.
    require(device->CreateVertexBuffer(kVertexBufferBytes, 0, 0, D3DPOOL_MANAGED, &quadVertexBuffer,
                                       nullptr),
            "the quad vertex buffer", "CreateVertexBuffer");
    require(device->CreateIndexBuffer(kIndexBufferBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                      &quadIndexBuffer, nullptr),
            "the quad index buffer", "CreateIndexBuffer");

    void* vertices = nullptr;
    void* indices = nullptr;
    // Offset 0 and size 0 lock the whole buffer, as writeQuad needs: it counts its offsets from
    // the first quad.
    require(quadVertexBuffer->Lock(0, 0, &vertices, 0), "a lock of the quad vertex buffer", "Lock");
    require(quadIndexBuffer->Lock(0, 0, &indices, 0), "a lock of the quad index buffer", "Lock");
    // With four vertices a quad, 16-bit indices reach 16384 quads at most, which bounds
    // kQuadCount.
    for (int q = 0; q < kQuadCount; ++q) {
        writeQuad(static_cast<std::uint16_t>(q), static_cast<std::uint16_t*>(indices),
                  static_cast<QuadVertex*>(vertices), Vec3{0.0f, 0.0f, -1.0f});
    }
    quadIndexBuffer->Unlock();
    quadVertexBuffer->Unlock();
}
