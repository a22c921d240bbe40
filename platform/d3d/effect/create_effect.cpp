// D3DXCreateEffectFromFileA: read, parse and link an effect file into an
// effect on the given device.

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/effect/effect_file_reader.h"
#include "platform/d3d/effect/effect_linker.h"
#include "platform/d3d/effect/effect_parser.h"
#include "platform/d3d/effect/effect_runtime.h"
#include "platform/d3d/effect/text_buffer.h"

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO*, ID3DXInclude*,
                                  DWORD, ID3DXEffectPool*, ID3DXEffect** effect, ID3DXBuffer** errors) {
    // Macros, include handlers, pools and compile flags change nothing in
    // this subset: it has no preprocessor, no includes and no sharing.
    if (errors != nullptr) *errors = nullptr;
    if (effect == nullptr) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    if (device == nullptr || fileName == nullptr) return D3DERR_INVALIDCALL;

    try {
        d3d::fx::LinkedEffect linked = d3d::fx::linkEffect(d3d::fx::parseEffect(d3d::fx::readEffectFile(fileName)));
        *effect = new d3d::fx::EffectRuntime(device, std::move(linked));
        return S_OK;
    } catch (const d3d::fx::EffectError& error) {
        if (errors != nullptr) *errors = new d3d::fx::TextBuffer(d3d::fx::formatEffectError(fileName, error));
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
