// The effect loader as the program reaches it: the input is written to a
// file and loaded with D3DXCreateEffectFromFileA on a device that records
// what the effect sets. A loaded effect is then run the way a frame runs it.
// Any failure must leave no effect, an E_FAIL must come with its message,
// and the effect must give back every device reference it took.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/d3d/d3dx9.h"
#include "tools/fake_device.h"

namespace {

std::string g_path;

void removeInputFile() { std::remove(g_path.c_str()); }

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "effect loader: %s\n", what);
    std::abort();
}

void writeInputFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    check(file != nullptr, "cannot write the input file");
    check(std::fwrite(data, 1, size, file) == size, "cannot write the input file");
    std::fclose(file);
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
    char name[] = "/tmp/velmora-effect-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    check(fd >= 0, "cannot create the input file");
    close(fd);
    g_path = name;
    std::atexit(removeInputFile);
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
