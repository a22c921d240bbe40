// The software renderer's costs: a clear, Present's pacing at interval ONE,
// and one whole frame of the system's picture drawn through the layer.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "gfx/camera.h"
#include "gfx/color.h"
#include "gfx/quad_geometry.h"
#include "platform/d3d/d3dx9.h"
#include "platform/os/windows.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "tests/support/png_writer.h"

namespace {

void openWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_GetVideoSurface() != nullptr) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE) == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
}

// A device as the system makes it, but with the given presentation interval.
struct Rig {
    explicit Rig(UINT interval) {
        openWindow();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.PresentationInterval = interval;
        if (d3d == nullptr || FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, GetActiveWindow(),
                                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                                                       &p, &device))) {
            throw std::runtime_error("no device");
        }
    }
    ~Rig() {
        device->Release();
        d3d->Release();
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

void BM_Clear(benchmark::State& state) {
    Rig rig(D3DPRESENT_INTERVAL_IMMEDIATE);
    for (auto _ : state) rig.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x4D000080, 1.0f, 0);
}
BENCHMARK(BM_Clear);

// The time per iteration is the mean interval between Presents: ~16.67 ms.
void BM_PresentIntervalOne(benchmark::State& state) {
    Rig rig(D3DPRESENT_INTERVAL_ONE);
    rig.device->Present(nullptr, nullptr, nullptr, nullptr);  // start on a tick
    for (auto _ : state) rig.device->Present(nullptr, nullptr, nullptr, nullptr);
}
BENCHMARK(BM_PresentIntervalOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

// One frame as the frame loop draws it (grid, 360 springs, 64 particles,
// default camera), presented IMMEDIATE with no window to blit to.
class SystemFrame {
public:
    SystemFrame() : rig_(D3DPRESENT_INTERVAL_IMMEDIATE) {
        IDirect3DDevice9* d = rig_.device;
        const std::string sprite = std::string(VELMORA_RUNTIME_DIR) + "/data/Shaders/Sprite.fx";
        if (FAILED(D3DXCreateEffectFromFileA(d, sprite.c_str(), nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                             &effect_, nullptr))) {
            throw std::runtime_error("cannot load " + sprite);
        }
        d->CreateVertexDeclaration(kQuadVertexElements, &declaration_);
        d->CreateVertexBuffer(kVerticesPerQuad * kQuadVertexStride, 0, 0, D3DPOOL_MANAGED, &vertices_, nullptr);
        d->CreateIndexBuffer(kIndicesPerQuad * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices_, nullptr);
        void* v = nullptr;
        void* i = nullptr;
        vertices_->Lock(0, 0, &v, 0);
        indices_->Lock(0, 0, &i, 0);
        writeQuad(0, static_cast<std::uint16_t*>(i), static_cast<QuadVertex*>(v), Vec3{0, 0, -1});
        indices_->Unlock();
        vertices_->Unlock();
        D3DXCreateLine(d, &line_);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_ALPHAREF, 100);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        camera_.setUp(d, 800, 600);
        camera_.updateEye();
        if (g_particles.empty()) buildLattice();
        // The window goes: Present then has no video surface to blit to.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    ~SystemFrame() {
        line_->Release();
        indices_->Release();
        vertices_->Release();
        declaration_->Release();
        effect_->Release();
    }

    void draw() {
        IDirect3DDevice9* d = rig_.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x4D000080, 1.0f, 0);
        d->BeginScene();
        const float camPos[4] = {camera_.eye.x, camera_.eye.y, camera_.eye.z, camera_.target.x};
        effect_->SetTechnique("RenderSceneWithTexture1Light");
        effect_->SetValue("g_CamPos", camPos, sizeof camPos);

        const D3DXVECTOR3 eye{camera_.eye.x, camera_.eye.y, camera_.eye.z};
        const D3DXVECTOR3 target{camera_.target.x, camera_.target.y, camera_.target.z};
        const D3DXVECTOR3 up{camera_.up.x, camera_.up.y, camera_.up.z};
        D3DXMatrixLookAtLH(&camera_.view, &eye, &target, &up);
        D3DXMATRIX viewProjection;
        D3DXMatrixMultiply(&viewProjection, &camera_.view, &camera_.projection);
        for (int k = -15; k <= 15; k += 3) {
            const float f = static_cast<float>(k);
            const D3DXVECTOR3 alongZ[2] = {{f, 0, -15}, {f, 0, 15}}, alongX[2] = {{-15, 0, f}, {15, 0, f}};
            for (const D3DXVECTOR3* ends : {alongZ, alongX}) {
                line_->Begin();
                line_->DrawTransform(ends, 2, &viewProjection, 0xFF808080);
                line_->End();
            }
        }
        for (const Spring& s : g_springs) {
            const D3DXVECTOR3 ends[2] = {{s.particleA->position.x, s.particleA->position.y, s.particleA->position.z},
                                         {s.particleB->position.x, s.particleB->position.y, s.particleB->position.z}};
            line_->SetWidth(1.0f);
            line_->Begin();
            line_->DrawTransform(ends, 2, &viewProjection, packOpaqueColor(255, 0, 0));
            line_->End();
        }
        for (const Particle& p : g_particles) drawParticle(p.position, viewProjection);
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
    }

    void writePicture(const char* path) {
        IDirect3DSurface9* surface = nullptr;
        rig_.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
        D3DLOCKED_RECT locked{};
        surface->LockRect(&locked, nullptr, 0);
        writePng(path, 800, 600, static_cast<const std::uint32_t*>(locked.pBits), locked.Pitch);
        surface->UnlockRect();
        surface->Release();
    }

private:
    void drawParticle(const Vec3& position, const D3DXMATRIX& viewProjection) {
        IDirect3DDevice9* d = rig_.device;
        D3DXMATRIX scaling, translation, world, worldView, worldViewProjection;
        D3DXMatrixScaling(&scaling, 1, 1, 1);
        D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
        D3DXMatrixMultiply(&world, &scaling, &translation);
        D3DXMatrixMultiply(&worldView, &world, &camera_.view);
        D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera_.projection);
        effect_->SetMatrix("g_mWorld", &world);
        effect_->SetMatrix("g_mView", &camera_.view);
        effect_->SetMatrix("g_mWorldViewProjection", &worldViewProjection);
        effect_->SetMatrix("g_mViewProjection", &viewProjection);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        effect_->SetFloat("Scale", 0.05f);
        effect_->SetBool("hasTexture", FALSE);
        const D3DXVECTOR4 diffuse{255, 255, 0, 1};
        effect_->SetVector("Diffuse", &diffuse);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        d->SetVertexDeclaration(declaration_);
        d->SetStreamSource(0, vertices_, 0, kQuadVertexStride);
        d->SetIndices(indices_);
        UINT passes = 0;
        effect_->Begin(&passes, 0);
        const D3DXVECTOR4 particlePos{position.x, position.y, position.z, 1};
        for (UINT pass = 0; pass < passes; ++pass) {
            effect_->BeginPass(pass);
            effect_->SetVector("particlePos", &particlePos);
            effect_->CommitChanges();
            d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVerticesPerQuad, 0, 2);
            effect_->EndPass();
        }
        effect_->End();
    }

    Rig rig_;
    Camera camera_;
    ID3DXEffect* effect_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    IDirect3DVertexBuffer9* vertices_ = nullptr;
    IDirect3DIndexBuffer9* indices_ = nullptr;
    ID3DXLine* line_ = nullptr;
};

void BM_SystemFrame(benchmark::State& state) {
    SystemFrame frame;
    for (auto _ : state) frame.draw();
    frame.writePicture("/work/frame.png");
}
BENCHMARK(BM_SystemFrame)->Unit(benchmark::kMillisecond);

}  // namespace
