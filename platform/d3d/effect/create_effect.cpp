// SPDX-License-Identifier: MIT
// D3DXCreateEffectFromFileA: read, parse and link an effect file into an
// effect on the given device, or say in an error buffer where it failed.

#include <string>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/effect/effect_file_reader.h"
#include "platform/d3d/effect/effect_linker.h"
#include "platform/d3d/effect/effect_parser.h"
#include "platform/d3d/effect/effect_runtime.h"
#include "platform/d3d/ref_counted.h"

namespace d3d::fx {
namespace {

// The error buffer: "<file>(<line>,<col>): error: <what>", NUL-terminated;
// the size counts the NUL.
class ErrorBuffer final : public RefCounted<ID3DXBuffer> {
public:
    ErrorBuffer(const char* fileName, const EffectError& error)
        : text_(std::string(fileName) + "(" + std::to_string(error.where().line) + "," +
                std::to_string(error.where().column) + "): error: " + error.what()) {}

    void* GetBufferPointer() override { return text_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(text_.size() + 1); }

private:
    std::string text_;
};

}  // namespace
}  // namespace d3d::fx

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO*,
                                  ID3DXInclude*, DWORD, ID3DXEffectPool*, ID3DXEffect** effect,
                                  ID3DXBuffer** errors) {
    using namespace d3d::fx;
    // Macros, include handlers, pools and compile flags change nothing in
    // this subset: it has no preprocessor, no includes and no sharing.
    if (errors != nullptr) *errors = nullptr;
    if (effect == nullptr) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    if (device == nullptr || fileName == nullptr) return D3DERR_INVALIDCALL;

    try {
        LinkedEffect linked = linkEffect(parseEffect(readEffectFile(fileName)));
        return d3d::makeObject<EffectRuntime>(effect, device, std::move(linked));
    } catch (const EffectError& error) {
        if (errors == nullptr) return E_FAIL;
        const HRESULT made = d3d::makeObject<ErrorBuffer>(errors, fileName, error);
        return FAILED(made) ? made : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
