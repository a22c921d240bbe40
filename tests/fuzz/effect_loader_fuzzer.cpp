// SPDX-License-Identifier: MIT
// The effect loader as the program reaches it: the input is written to a
// file (a memory file, named by its /proc/self/fd link, which goes with the
// process however it ends) and loaded with D3DXCreateEffectFromFileA on a
// device that records
// what the effect sets. A loaded effect is then run the way a frame runs it.
// Any failure must leave no effect, an E_FAIL must come with its message,
// and the effect must give back every device reference it took.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/d3d/d3dx9.h"
#include "tools/fake_device.h"

namespace {

int g_file = -1;
std::string g_path;

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "effect loader: %s\n", what);
    std::abort();
}

void writeInputFile(const std::uint8_t* data, std::size_t size) {
    check(ftruncate(g_file, 0) == 0, "cannot write the input file");
    for (std::size_t written = 0; written < size;) {
        const ssize_t put =
            pwrite(g_file, data + written, size - written, static_cast<off_t>(written));
        check(put > 0, "cannot write the input file");
        written += static_cast<std::size_t>(put);
    }
}

void runLikeAFrame(ID3DXEffect* effect) {
    effect->SetTechnique("RenderSceneWithTexture1Light");  // else the current one, the first
    const float camPos[4] = {0.0f, 10.0f, -50.0f, 0.0f};
    effect->SetValue("g_CamPos", camPos, sizeof camPos);
    const D3DXMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    effect->SetMatrix("g_mViewProjection", &identity);
    effect->SetFloat("Scale", 0.05f);
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes, 0))) return;
    for (UINT pass = 0; pass < passes && pass < 8; ++pass) {
        if (FAILED(effect->BeginPass(pass))) continue;
        effect->CommitChanges();
        effect->EndPass();
    }
    effect->End();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A file in the temporary folder would be left there by a signal.
    g_file = memfd_create("velmora-effect-fuzz", MFD_CLOEXEC);
    check(g_file >= 0, "cannot create the input file");
    g_path = "/proc/self/fd/" + std::to_string(g_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeInputFile(data, size);
    FakeDevice device;
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXCreateEffectFromFileA(
        &device, g_path.c_str(), nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr, &effect, &errors);
    if (SUCCEEDED(result)) {
        check(effect != nullptr && errors == nullptr,
              "a load that succeeded gave no effect, or errors");
        runLikeAFrame(effect);
        effect->Release();
    } else {
        check(effect == nullptr, "a load that failed left an effect");
        check(result != E_FAIL || errors != nullptr, "a failed load gave no message");
        if (errors != nullptr) errors->Release();
    }
    check(device.references == 1, "the effect did not give back its device references");
    return 0;
}
