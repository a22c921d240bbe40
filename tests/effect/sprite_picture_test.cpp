// SPDX-License-Identifier: MIT
// The real Sprite.fx drawn by the real software device under SDL's dummy
// video driver, with the program's blending and alpha-test states: each
// particle comes out as a round dot of the expected size at the place the
// camera's matrices put it, whatever its distance.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/effect/disc_row.h"
#include "platform/d3d/effect/sprite_stages.h"
#include "platform/d3d/packed_color.h"
#include "tools/software_device.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kBackground = 0x000080;
constexpr D3DCOLOR kClearColour = 0x4D000080;

// One quad of the particle geometry: corner, normal, texCoord, quadIndex.
struct QuadVertex {
    float corner[3], normal[3], texCoord[2], quadIndex;
};
constexpr QuadVertex kQuad[4] = {
    {{0.5f, 0.5f, 0}, {0, 0, -1}, {0, 0}, 0},
    {{0.5f, -0.5f, 0}, {0, 0, -1}, {0, 1}, 0},
    {{-0.5f, 0.5f, 0}, {0, 0, -1}, {1, 0}, 0},
    {{-0.5f, -0.5f, 0}, {0, 0, -1}, {1, 1}, 0},
};
constexpr std::uint16_t kIndices[6] = {0, 1, 2, 3, 2, 1};
const D3DVERTEXELEMENT9 kElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END(),
};

struct Pixel {
    int x, y;
};

class SpritePictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(openDummyVideo()) << SDL_GetError(); }

    void SetUp() override {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS parameters = systemParameters();
        device_ = createTestDevice(d3d_, parameters);
        ASSERT_NE(device_, nullptr);

        ID3DXBuffer* errors = nullptr;
        ASSERT_EQ(D3DXCreateEffectFromFileA(device_, VELMORA_RUNTIME_DIR "/data/Shaders/Sprite.fx",
                                            nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                            &effect_, &errors),
                  S_OK);
        ASSERT_EQ(errors, nullptr);

        ASSERT_EQ(device_->CreateVertexDeclaration(kElements, &declaration_), S_OK);
        ASSERT_EQ(
            device_->CreateVertexBuffer(sizeof kQuad, 0, 0, D3DPOOL_MANAGED, &vertices_, nullptr),
            S_OK);
        ASSERT_EQ(device_->CreateIndexBuffer(sizeof kIndices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                             &indices_, nullptr),
                  S_OK);
        void* memory = nullptr;
        ASSERT_EQ(vertices_->Lock(0, 0, &memory, 0), S_OK);
        std::memcpy(memory, kQuad, sizeof kQuad);
        vertices_->Unlock();
        ASSERT_EQ(indices_->Lock(0, 0, &memory, 0), S_OK);
        std::memcpy(memory, kIndices, sizeof kIndices);
        indices_->Unlock();

        // The program's states for the particles.
        const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
            {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
            {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
            {D3DRS_ALPHABLENDENABLE, TRUE},
            {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
            {D3DRS_ALPHAREF, 100},
            {D3DRS_ALPHATESTENABLE, TRUE},
            {D3DRS_CULLMODE, D3DCULL_NONE},
            {D3DRS_ZENABLE, D3DZB_FALSE},
        };
        for (const auto& [state, value] : states)
            ASSERT_EQ(device_->SetRenderState(state, value), S_OK);

        const D3DXVECTOR3 eye{0, 10, -50}, at{0, 0, 0}, up{0, 1, 0};
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, 800.0f / 600.0f, 1.0f, 1000.0f);
        D3DXMatrixMultiply(&viewProjection_, &view, &projection);
    }

    void TearDown() override {
        for (IUnknown* object : std::initializer_list<IUnknown*>{effect_, indices_, vertices_,
                                                                 declaration_, device_, d3d_}) {
            if (object != nullptr) object->Release();
        }
    }

    // Where the matrices put a world point, as the pixel it falls in.
    Pixel project(const D3DXVECTOR3& p) const {
        const auto& m = viewProjection_.m;
        const float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        const float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
        return {static_cast<int>(std::floor((x / w + 1.0f) * 0.5f * kWidth)),
                static_cast<int>(std::floor((1.0f - y / w) * 0.5f * kHeight))};
    }

    // One frame with the scene's calls for each particle, then the back buffer.
    void draw(const std::vector<D3DXVECTOR3>& particles, const D3DXVECTOR4& diffuse) {
        ASSERT_EQ(
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0),
            S_OK);
        ASSERT_EQ(device_->BeginScene(), S_OK);
        ASSERT_EQ(effect_->SetTechnique("RenderSceneWithTexture1Light"), S_OK);
        for (const D3DXVECTOR3& position : particles) {
            ASSERT_EQ(effect_->SetMatrix("g_mViewProjection", &viewProjection_), S_OK);
            ASSERT_EQ(effect_->SetFloat("Scale", 0.05f), S_OK);
            ASSERT_EQ(effect_->SetVector("Diffuse", &diffuse), S_OK);
            device_->SetVertexDeclaration(declaration_);
            device_->SetStreamSource(0, vertices_, 0, sizeof(QuadVertex));
            device_->SetIndices(indices_);
            UINT passes = 0;
            ASSERT_EQ(effect_->Begin(&passes, 0), S_OK);
            for (UINT p = 0; p < passes; ++p) {
                ASSERT_EQ(effect_->BeginPass(p), S_OK);
                const D3DXVECTOR4 particlePos{position.x, position.y, position.z, 1};
                ASSERT_EQ(effect_->SetVector("particlePos", &particlePos), S_OK);
                ASSERT_EQ(effect_->CommitChanges(), S_OK);
                ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);
                ASSERT_EQ(effect_->EndPass(), S_OK);
            }
            ASSERT_EQ(effect_->End(), S_OK);
        }
        ASSERT_EQ(device_->EndScene(), S_OK);

        pixels_ = readBackBuffer(device_);
        ASSERT_EQ(pixels_.size(), std::size_t{kWidth} * kHeight)
            << "the back buffer cannot be read";
    }

    std::uint32_t at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * kWidth + x] & 0xFFFFFFu;
    }

    // Pixels off the background along a line through p, from p outwards both ways.
    int runThrough(Pixel p, int dx, int dy) const {
        int run = 1;
        for (int s : {-1, 1}) {
            for (int k = 1; at(p.x + s * k * dx, p.y + s * k * dy) != kBackground; ++k) ++run;
        }
        return run;
    }

    // Every pixel off the background in the box around p lies within reach of it.
    void expectNothingBeyond(Pixel p, float reach) const {
        for (int y = p.y - 20; y <= p.y + 20; ++y) {
            for (int x = p.x - 20; x <= p.x + 20; ++x) {
                if (at(x, y) == kBackground) continue;
                EXPECT_LE(std::hypot(float(x - p.x), float(y - p.y)), reach) << x << "," << y;
            }
        }
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    ID3DXEffect* effect_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    IDirect3DVertexBuffer9* vertices_ = nullptr;
    IDirect3DIndexBuffer9* indices_ = nullptr;
    D3DXMATRIX viewProjection_{};
    std::vector<std::uint32_t> pixels_;
};

TEST_F(SpritePictureTest, ParticleIsARoundDotOfTheSaturatedColourWhereTheCameraPutsIt) {
    const D3DXVECTOR3 particle{5, 10, 0};
    draw({particle}, {255, 255, 0, 1});
    const Pixel centre = project(particle);

    EXPECT_EQ(at(centre.x, centre.y), 0xFFFF00u);
    // The quad is 14 px across; the alpha test cuts a disc of 0.9 of that.
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int across = runThrough(centre, dx, dy);
        EXPECT_GE(across, 12) << dx << dy;
        EXPECT_LE(across, 13) << dx << dy;
    }
    // Round: the quad's corners stay background, the diagonal is shorter.
    for (auto [dx, dy] : {std::pair{5, 5}, std::pair{-5, 5}, std::pair{5, -5}, std::pair{-5, -5}}) {
        EXPECT_EQ(at(centre.x + dx, centre.y + dy), kBackground) << dx << "," << dy;
    }
    expectNothingBeyond(centre, 7.0f);
}

TEST_F(SpritePictureTest, DotKeepsItsSizeNearAndFar) {
    const D3DXVECTOR3 near{-10, 0, -30}, far{10, 0, 300};
    draw({near, far}, {1, 1, 1, 1});
    for (const D3DXVECTOR3& p : {near, far}) {
        const Pixel centre = project(p);
        SCOPED_TRACE(testing::Message() << centre.x << "," << centre.y);
        EXPECT_EQ(at(centre.x, centre.y), 0xFFFFFFu);
        const int across = runThrough(centre, 1, 0);
        EXPECT_GE(across, 12);
        EXPECT_LE(across, 13);
        expectNothingBeyond(centre, 7.0f);
    }
}

// Without a depth test the dots take the disc's own loop, which shades and
// blends rows in groups and may run a group past a row's end; with one that
// always passes they take the pixel-by-pixel path. Both must give the same
// frame, for dots at many sub-pixel places and for one that reaches the
// last pixel of the back buffer.
TEST_F(SpritePictureTest, DotsComeOutAsThePixelByPixelPathDrawsThem) {
    std::vector<D3DXVECTOR3> particles;
    for (int i = 0; i < 24; ++i)
        particles.push_back({-9.0f + 0.7131f * i, 4.0f + 0.0467f * i, 0.0f});
    const Pixel corner{kWidth - 3, kHeight - 3};
    for (float x = 15.0f; x < 45.0f && particles.size() < 25; x += 0.01f) {
        for (float y = -30.0f; y < 5.0f; y += 0.01f) {
            const Pixel p = project({x, y, 0.0f});
            if (p.x == corner.x && p.y == corner.y) {
                particles.push_back({x, y, 0.0f});
                break;
            }
        }
    }
    ASSERT_EQ(particles.size(), 25u) << "no place found for a dot in the corner";

    draw(particles, {255, 255, 0, 1});
    const std::vector<std::uint32_t> grouped = pixels_;
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), S_OK);
    draw(particles, {255, 255, 0, 1});
    EXPECT_NE(at(kWidth - 1, kHeight - 1), kBackground);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        ASSERT_EQ(grouped[i], pixels_[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    }
}

// Groups of pixels from droppedFromSquared out are skipped under the alpha
// test: for every reference, a fully opaque dot's pixel at that squared
// distance, as the row loops work it out, has an alpha byte the test drops.
TEST(DiscAlphaTestBound, PixelsFromTheBoundOutwardsFailTheTest) {
    std::vector<d3d::Float4> constants(d3d::kConstantRegisters, d3d::Float4{0, 0, 0, 0});
    constants[0] = {1, 1, 1, 1};  // Diffuse: the most alpha there is
    const d3d::StageContext context{constants.data(), kWidth, kHeight};
    const d3d::PixelStage& disc = d3d::fx::spriteDiscStage();
    for (std::uint32_t reference = 1; reference <= 255; ++reference) {
        const float bound = d3d::fx::droppedFromSquared(reference);
        // The first u whose du * du reaches the bound, then a few further out.
        float u = 0.5f + std::sqrt(bound) / 2.0f - 1e-4f;
        while ((u - 0.5f) * 2.0f * ((u - 0.5f) * 2.0f) < bound) u = std::nextafter(u, 2.0f);
        for (int step = 0; step < 4; ++step, u = std::nextafter(u, 2.0f)) {
            const d3d::Float4 varyings[1] = {{u, 0.5f, 0, 0}};
            const std::uint32_t alpha = d3d::packColor(disc.shade(varyings, context)) >> 24;
            EXPECT_LT(alpha, reference) << "u " << u;
        }
    }
}

TEST_F(SpritePictureTest, EndGivesTheDeviceBackItsStages) {
    draw({{0, 0, 0}}, {1, 0, 0, 1});
    const d3d::VertexStage* vertexStage = reinterpret_cast<const d3d::VertexStage*>(1);
    const d3d::PixelStage* pixelStage = reinterpret_cast<const d3d::PixelStage*>(1);
    ASSERT_EQ(device_->GetVertexShader(&vertexStage), S_OK);
    ASSERT_EQ(device_->GetPixelShader(&pixelStage), S_OK);
    EXPECT_EQ(vertexStage, nullptr);
    EXPECT_EQ(pixelStage, nullptr);
    DWORD zEnable = 1;
    ASSERT_EQ(device_->GetRenderState(D3DRS_ZENABLE, &zEnable), S_OK);
    EXPECT_EQ(zEnable, static_cast<DWORD>(D3DZB_FALSE));
}

}  // namespace
