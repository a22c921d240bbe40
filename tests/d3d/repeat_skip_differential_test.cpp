// SPDX-License-Identifier: MIT
// Random sequences of device calls, run twice: once as they come, where a
// frame that repeats the one before is neither drawn nor put, and once with
// a lock of the back buffer before each Present, which makes every frame
// count as changed and so be drawn in full. The window must show the same
// pixels after every Present of both runs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/overlay.h"
#include "tests/d3d/device_fixture.h"

namespace {

struct ColoredVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE
    float x, y, z, rhw;
    D3DCOLOR color;
};

struct StateChoice {
    D3DRENDERSTATETYPE state;
    std::vector<DWORD> values;
};

const StateChoice kStates[] = {
    {D3DRS_ZENABLE, {D3DZB_TRUE, D3DZB_FALSE}},
    {D3DRS_ZWRITEENABLE, {TRUE, FALSE}},
    {D3DRS_ZFUNC, {D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_ALWAYS}},
    {D3DRS_CULLMODE, {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW}},
    {D3DRS_ALPHABLENDENABLE, {TRUE, TRUE, FALSE}},
    {D3DRS_SRCBLEND, {D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLEND_INVDESTCOLOR}},
    {D3DRS_DESTBLEND, {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}},
    {D3DRS_BLENDOP, {D3DBLENDOP_ADD, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MAX}},
    {D3DRS_ALPHATESTENABLE, {TRUE, TRUE, FALSE}},
    {D3DRS_ALPHAFUNC, {D3DCMP_GREATER, D3DCMP_LESS}},
    {D3DRS_ALPHAREF, {0x00, 0x60, 0xC0}},
};

// The window's pixels, as a 64-bit hash (four interleaved, so that the
// multiplications do not wait on one another).
std::uint64_t windowHash() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    SDL_LockSurface(screen);
    std::uint64_t hash[4] = {1, 2, 3, 4};
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(screen->pixels) +
                          static_cast<std::size_t>(y) * (screen->pitch / 4);
        for (int x = 0; x < screen->w; ++x) hash[x % 4] = (hash[x % 4] ^ row[x]) * 0x100000001b3ull;
    }
    SDL_UnlockSurface(screen);
    return hash[0] ^ hash[1] << 1 ^ hash[2] << 2 ^ hash[3] << 3;
}

class CallSequence {
public:
    CallSequence(IDirect3DDevice9* device, IDirect3DVertexDeclaration9* declaration)
        : device_(device), declaration_(declaration) {
        EXPECT_EQ(device_->CreateVertexBuffer(kVertices * sizeof(TestVertex), 0, 0, D3DPOOL_MANAGED,
                                              &vb_, nullptr),
                  S_OK);
        EXPECT_EQ(device_->CreateIndexBuffer(kVertices * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                             &ib_, nullptr),
                  S_OK);
        EXPECT_EQ(D3DXCreateLine(device_, &line_), S_OK);
        std::mt19937 random(7);
        void* data = nullptr;
        vb_->Lock(0, 0, &data, 0);
        auto* vertices = static_cast<TestVertex*>(data);
        // Triangles of up to 160 pixels across, some of them over an edge.
        const auto unit = [&] { return static_cast<float>(random() % 1000) / 1000.0f; };
        struct {
            float x, y;
        } centre{};
        for (UINT i = 0; i < kVertices; ++i) {
            if (i % 3 == 0) centre = {unit() * 900.0f - 50.0f, unit() * 700.0f - 50.0f};
            vertices[i] = at({centre.x + unit() * 160.0f - 80.0f,
                              centre.y + unit() * 160.0f - 80.0f, unit(), 0.5f + unit()},
                             {unit(), unit(), unit(), unit()});
        }
        vb_->Unlock();
        ib_->Lock(0, 0, &data, 0);
        for (UINT i = 0; i < kVertices; ++i) static_cast<std::uint16_t*>(data)[i] = i;
        ib_->Unlock();
        overlay_.resize(24 * 16);
        for (std::uint32_t& p : overlay_) {
            const std::uint32_t alpha = random() % 256;
            p = alpha << 24 | (alpha * (random() % 2)) << 8 | alpha * (random() % 2);
        }
    }
    ~CallSequence() {
        line_->Release();
        vb_->Release();
        ib_->Release();
    }

    // One frame: the calls of the script whose seed is given, then Present;
    // the same seed makes the same calls.
    void frame(std::uint32_t script, bool lockBeforePresent) {
        std::mt19937 random(script);
        if (random() % 8 != 0) {
            const float z = random() % 2 == 0 ? 1.0f : 0.5f;
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00203040, z, 0);
        }
        device_->BeginScene();
        const int calls = 2 + static_cast<int>(random() % 14);
        for (int i = 0; i < calls; ++i) call(random);
        // A blend or test mode changed after the frame's last draw, which the
        // next frame's first draw meets.
        if (random() % 4 != 0) {
            const std::size_t modes[] = {2, 5, 6, 10};  // ZFUNC, SRCBLEND, DESTBLEND, ALPHAREF
            const StateChoice& choice = kStates[modes[random() % 4]];
            device_->SetRenderState(choice.state, choice.values[random() % choice.values.size()]);
        }
        device_->EndScene();
        if (lockBeforePresent) readBackBuffer(device_);
        device_->Present(nullptr, nullptr, nullptr, nullptr);
    }

private:
    static constexpr UINT kVertices = 60;

    void call(std::mt19937& random) {
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        const auto coordinate = [&](int range) { return static_cast<float>(pick(range)) - 50.0f; };
        // Weighted as a program's frame is: mostly states and draws, now and
        // then a write that makes the frame count as changed.
        const std::size_t kind = pick(30);
        switch (kind < 2    ? 0
                : kind < 3  ? 2
                : kind < 11 ? 3
                : kind < 13 ? 5
                : kind < 19 ? 6
                : kind < 23 ? 7
                : kind < 27 ? 8
                : kind < 28 ? 10
                            : 11) {
            case 0: {
                const D3DCOLOR color = 0x00102030u * static_cast<D3DCOLOR>(pick(4));
                device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
                break;
            }
            case 2: {
                const D3DRECT rect{static_cast<LONG>(pick(800)), static_cast<LONG>(pick(600)),
                                   static_cast<LONG>(pick(800)), static_cast<LONG>(pick(600))};
                const DWORD flags = pick(2) == 0 ? D3DCLEAR_TARGET : D3DCLEAR_ZBUFFER;
                device_->Clear(pick(3) == 0 ? 0 : 1, &rect, flags, 0x00804020, 0.5f, 0);
                break;
            }
            case 3: {
                const StateChoice& choice = kStates[pick(std::size(kStates))];
                device_->SetRenderState(choice.state, choice.values[pick(choice.values.size())]);
                break;
            }
            case 5: {
                const d3d::PixelStage* stages[] = {nullptr, &varying_, &counting_};
                device_->SetPixelShader(stages[pick(3)]);
                const float constant[4] = {0.25f * static_cast<float>(pick(5)), 0.5f, 1.0f,
                                           0.5f * static_cast<float>(pick(3))};
                device_->SetPixelShaderConstantF(0, constant, 1);
                break;
            }
            case 6: {
                device_->SetVertexShader(&vertexStage_);
                device_->SetVertexDeclaration(declaration_);
                device_->SetStreamSource(0, vb_, 0, sizeof(TestVertex));
                device_->SetIndices(ib_);
                const d3d::PixelStage* stages[] = {&counting_, &varying_};
                if (pick(2) == 0) device_->SetPixelShader(stages[pick(2)]);
                device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVertices,
                                              3 * static_cast<UINT>(pick(kVertices / 3 - 2)),
                                              1 + static_cast<UINT>(pick(2)));
                break;
            }
            case 7: {
                const D3DCOLOR colors[] = {0xFFFFFFFF, 0x80FF0000, 0x4000FF80};
                const D3DCOLOR flat = colors[pick(3)];
                const float x = coordinate(900), y = coordinate(700);
                ColoredVertex triangle[3];
                for (ColoredVertex& v : triangle) {
                    v = {x + coordinate(160), y + coordinate(160),
                         0.1f * static_cast<float>(pick(10)), 1.0f,
                         pick(3) == 0 ? colors[pick(3)] : flat};
                }
                device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
                device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColoredVertex));
                break;
            }
            case 8: {
                const bool ownBracket = pick(2) == 0;
                if (!ownBracket) {
                    line_->Begin();
                    const StateChoice& choice = kStates[pick(std::size(kStates))];
                    device_->SetRenderState(choice.state,
                                            choice.values[pick(choice.values.size())]);
                }
                line_->SetWidth(1.0f + static_cast<float>(pick(4)));
                const auto unit = [&] { return static_cast<float>(pick(200)) / 100.0f - 1.0f; };
                const D3DXVECTOR3 ends[2] = {{unit(), unit(), 0.5f}, {unit(), unit(), 0.5f}};
                D3DXMATRIX identity;
                D3DXMatrixIdentity(&identity);
                line_->DrawTransform(ends, 2, &identity, pick(2) == 0 ? 0xFF00FF00 : 0x8000FFFF);
                if (!ownBracket) line_->End();
                break;
            }
            case 10: {
                const d3d::OverlayImage image{24, 16, overlay_.data()};
                d3d::BlendOverlay(device_, static_cast<int>(pick(700)), static_cast<int>(pick(500)),
                                  image);
                break;
            }
            default: {
                IDirect3DSurface9* surface = nullptr;
                if (pick(2) == 0) {
                    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
                } else {
                    device_->GetDepthStencilSurface(&surface);
                }
                D3DLOCKED_RECT locked{};
                if (surface->LockRect(&locked, nullptr, 0) == S_OK) {
                    std::memset(static_cast<BYTE*>(locked.pBits) + 40 * locked.Pitch, 0x9C, 64);
                    surface->UnlockRect();
                }
                surface->Release();
                break;
            }
        }
    }

    IDirect3DDevice9* device_;
    IDirect3DVertexDeclaration9* declaration_;
    IDirect3DVertexBuffer9* vb_ = nullptr;
    IDirect3DIndexBuffer9* ib_ = nullptr;
    ID3DXLine* line_ = nullptr;
    PassThroughVertexStage vertexStage_;
    VaryingColorPixelStage varying_;
    CountingPixelStage counting_;
    std::vector<std::uint32_t> overlay_;

public:
    long shaded() const { return counting_.shaded; }
};

class RepeatSkipDifferential : public DeviceTest {
protected:
    // The window after each frame of a run, on a device of its own; the
    // scripts repeat often enough for frames to be held back.
    struct Run {
        std::vector<std::uint64_t> windows;
        long shaded;
    };
    Run run(std::uint32_t seed, bool lockBeforePresent) {
        D3DPRESENT_PARAMETERS parameters = systemParameters();
        IDirect3DDevice9* device = createTestDevice(d3d_, parameters);
        EXPECT_NE(device, nullptr);
        Run result{{}, 0};
        {
            IDirect3DVertexDeclaration9* declaration = nullptr;
            const D3DVERTEXELEMENT9 elements[] = {
                {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                {0, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                D3DDECL_END(),
            };
            EXPECT_EQ(device->CreateVertexDeclaration(elements, &declaration), S_OK);
            CallSequence calls(device, declaration);
            std::mt19937 random(seed);
            std::uint32_t script = seed;
            for (int f = 0; f < kFrames; ++f) {
                // Mostly the frame before again, else one of a few others.
                if (random() % 4 == 0) script = seed * 64 + random() % 24;
                calls.frame(script, lockBeforePresent);
                result.windows.push_back(windowHash());
            }
            result.shaded = calls.shaded();
            declaration->Release();
        }
        EXPECT_EQ(device->Release(), 0u);
        return result;
    }

    static constexpr int kFrames = 400;
};

TEST_F(RepeatSkipDifferential, WindowShowsWhatEagerDrawingShows) {
    long shadedSkipping = 0, shadedEager = 0;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        SCOPED_TRACE(seed);
        const Run skipping = run(seed, false);
        const Run eager = run(seed, true);
        shadedSkipping += skipping.shaded;
        shadedEager += eager.shaded;
        int differing = 0, first = -1;
        for (std::size_t f = 0; f < kFrames; ++f) {
            if (skipping.windows[f] == eager.windows[f]) continue;
            if (first < 0) first = static_cast<int>(f);
            ++differing;
        }
        EXPECT_EQ(differing, 0) << "first at frame " << first;
    }
    EXPECT_LT(shadedSkipping, shadedEager * 9 / 10) << "too few frames were held back";
}

}  // namespace
