// SPDX-License-Identifier: MIT
// The software device's draw calls fed raw floats: the input chooses a few
// render states and one of the three ways the program draws (pre-transformed
// triangles through DrawPrimitiveUP, the line object, and particle quads
// through DrawIndexedPrimitive with the Sprite effect) or a Clear, then gives every
// vertex and matrix float as bits, so NaN, infinities and huge values all
// arrive. ASan guards the planes' heap memory, the pixel pipeline asserts
// each pixel lies on the back buffer, and UBSan checks every conversion.

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/quad_geometry.h"
#include "platform/d3d/d3dx9.h"
#include "tests/fuzz/fuzz_input.h"
#include "tools/software_device.h"

namespace {

// The states that change what a pixel does; the input picks from these.
constexpr D3DRENDERSTATETYPE kFuzzedStates[] = {
    D3DRS_CULLMODE,        D3DRS_ZENABLE,   D3DRS_ZWRITEENABLE, D3DRS_ZFUNC,
    D3DRS_ALPHATESTENABLE, D3DRS_ALPHAFUNC, D3DRS_ALPHAREF,     D3DRS_ALPHABLENDENABLE,
    D3DRS_SRCBLEND,        D3DRS_DESTBLEND, D3DRS_BLENDOP,      D3DRS_BLENDFACTOR,
};
constexpr int kStateCount = sizeof kFuzzedStates / sizeof kFuzzedStates[0];

struct PreTransformed {
    float x, y, z, rhw;
    D3DCOLOR color;
};

struct Scene {
    IDirect3DDevice9* device = nullptr;
    ID3DXLine* line = nullptr;
    ID3DXEffect* sprite = nullptr;
    IDirect3DVertexDeclaration9* quadDeclaration = nullptr;
    IDirect3DVertexBuffer9* quadVertices = nullptr;
    IDirect3DIndexBuffer9* quadIndices = nullptr;
    DWORD defaults[kStateCount] = {};
};
Scene g_scene;

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "draw calls: %s\n", what);
    std::abort();
}

// A small window keeps each input fast; the rasterizer's bounds are as
// exposed at any size.
void openScene() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL would turn SIGINT and SIGTERM into quit events nobody reads, and
    // the fuzzer would not end on them.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    require(SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE) != nullptr,
            SDL_GetError());
    // Classic SDL 1.2 knows no such variable and takes the signals anyway.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    require(openDummyVideo(), SDL_GetError());
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    require(d3d != nullptr, "no Direct3D object");
    D3DPRESENT_PARAMETERS parameters = systemParameters();
    Scene& s = g_scene;
    s.device = createTestDevice(d3d, parameters);
    require(s.device != nullptr, "no device");
    require(D3DXCreateLine(s.device, &s.line) == S_OK, "no line object");
    require(D3DXCreateEffectFromFileA(s.device, VELMORA_RUNTIME_DIR "/data/Shaders/Sprite.fx",
                                      nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr, &s.sprite,
                                      nullptr) == S_OK,
            "cannot load Sprite.fx");
    require(s.device->CreateVertexDeclaration(kQuadVertexElements, &s.quadDeclaration) == S_OK,
            "no declaration");
    require(s.device->CreateVertexBuffer(kVerticesPerQuad * kQuadVertexStride, 0, 0,
                                         D3DPOOL_MANAGED, &s.quadVertices, nullptr) == S_OK,
            "no vertex buffer");
    require(s.device->CreateIndexBuffer(kIndicesPerQuad * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &s.quadIndices, nullptr) == S_OK,
            "no index buffer");
    void* memory = nullptr;
    require(s.quadIndices->Lock(0, 0, &memory, 0) == S_OK, "cannot lock the index buffer");
    const std::uint16_t indices[kIndicesPerQuad] = {0, 1, 2, 3, 2, 1};
    std::memcpy(memory, indices, sizeof indices);
    s.quadIndices->Unlock();
    for (int i = 0; i < kStateCount; ++i) {
        s.device->GetRenderState(kFuzzedStates[i], &s.defaults[i]);
    }
}

void setStates(FuzzInput& in) {
    IDirect3DDevice9* device = g_scene.device;
    for (int i = 0; i < kStateCount; ++i) {
        device->SetRenderState(kFuzzedStates[i], g_scene.defaults[i]);
    }
    const int count = in.take<std::uint8_t>() % 8;
    for (int i = 0; i < count; ++i) {
        const D3DRENDERSTATETYPE state = kFuzzedStates[in.take<std::uint8_t>() % kStateCount];
        device->SetRenderState(state, in.take<DWORD>());
    }
}

void drawPreTransformed(FuzzInput& in) {
    PreTransformed vertices[12];
    const UINT triangles = in.take<std::uint8_t>() % 4 + 1;
    in.fill(vertices, sizeof(PreTransformed) * 3 * triangles);
    IDirect3DDevice9* device = g_scene.device;
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    require(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, vertices,
                                    sizeof(PreTransformed)) == S_OK,
            "DrawPrimitiveUP refused a valid call");
}

void drawLine(FuzzInput& in) {
    ID3DXLine* line = g_scene.line;
    line->SetWidth(1.0f);
    line->SetWidth(in.take<float>());  // may be refused, leaving 1
    D3DXMATRIX transform;
    in.fill(&transform, sizeof transform);
    D3DXVECTOR3 points[8];
    const DWORD count = in.take<std::uint8_t>() % 7 + 2;
    in.fill(points, sizeof(D3DXVECTOR3) * count);
    line->Begin();
    require(line->DrawTransform(points, count, &transform, in.take<D3DCOLOR>()) == S_OK,
            "DrawTransform refused a valid call");
    line->End();
}

void drawSprite(FuzzInput& in) {
    const Scene& s = g_scene;
    QuadVertex quad[kVerticesPerQuad];
    in.fill(quad, sizeof quad);
    void* memory = nullptr;
    require(s.quadVertices->Lock(0, 0, &memory, 0) == S_OK, "cannot lock the vertex buffer");
    std::memcpy(memory, quad, sizeof quad);
    s.quadVertices->Unlock();

    D3DXMATRIX viewProjection;
    in.fill(&viewProjection, sizeof viewProjection);
    D3DXVECTOR4 camPos, diffuse, particlePos;
    in.fill(&camPos, sizeof camPos);
    in.fill(&diffuse, sizeof diffuse);
    in.fill(&particlePos, sizeof particlePos);
    s.sprite->SetTechnique("RenderSceneWithTexture1Light");
    s.sprite->SetVector("g_CamPos", &camPos);
    s.sprite->SetMatrix("g_mViewProjection", &viewProjection);
    s.sprite->SetFloat("Scale", in.take<float>());
    s.sprite->SetVector("Diffuse", &diffuse);

    s.device->SetVertexDeclaration(s.quadDeclaration);
    s.device->SetStreamSource(0, s.quadVertices, 0, kQuadVertexStride);
    s.device->SetIndices(s.quadIndices);
    UINT passes = 0;
    require(s.sprite->Begin(&passes, 0) == S_OK && passes > 0, "the sprite effect does not begin");
    s.sprite->BeginPass(0);
    s.sprite->SetVector("particlePos", &particlePos);
    s.sprite->CommitChanges();
    require(
        s.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVerticesPerQuad, 0, 2) == S_OK,
        "DrawIndexedPrimitive refused a valid call");
    s.sprite->EndPass();
    s.sprite->End();
}

// Clear with raw rectangles, flags and depth: a rectangle past the planes
// must be cut to them.
void clear(FuzzInput& in) {
    D3DRECT rects[4];
    const DWORD count = in.take<std::uint8_t>() % 5;
    in.fill(rects, sizeof(D3DRECT) * count);
    const DWORD flags = in.take<DWORD>();
    const D3DCOLOR color = in.take<D3DCOLOR>();
    g_scene.device->Clear(count, rects, flags, color, in.take<float>(), in.take<DWORD>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    openScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    IDirect3DDevice9* device = g_scene.device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x4D000080, 1.0f, 0);
    const std::uint8_t mode = in.take<std::uint8_t>() % 4;
    setStates(in);
    device->BeginScene();
    switch (mode) {
        case 0:
            drawPreTransformed(in);
            break;
        case 1:
            drawLine(in);
            break;
        case 2:
            drawSprite(in);
            break;
        default:
            clear(in);
            break;
    }
    device->EndScene();
    return 0;
}
