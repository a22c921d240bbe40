// SPDX-License-Identifier: MIT
// The system's picture drawn by a general-purpose software OpenGL (Mesa's
// llvmpipe through OSMesa, rasterising on the calling thread only), to set
// the software renderer's frame time against: the same clear, the grid, the
// 360 springs as 1-pixel lines and the 64 particles as 14-pixel discs with
// the same alpha test and blend, at the built lattice's positions and the
// camera's start view.

#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "gfx/camera.h"
#include "gfx/graphics.h"
#include "gfx/png_writer.h"
#include "platform/d3d/d3dx9.h"
#include "sim/lattice.h"
#include "sim/particles.h"

namespace {

constexpr int kDiscPixels = 14;         // Scale 0.05 times 280 pixels
constexpr float kOpaqueRadius = 0.75f;  // of the disc's radius; alpha falls to 0 at the rim

struct Vertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
};

Vertex vertex(const Vec3& p, std::uint32_t argb) {
    auto byte = [argb](int shift) { return static_cast<std::uint8_t>(argb >> shift); };
    return {p.x, p.y, p.z, byte(16), byte(8), byte(0), byte(24)};
}

// View times projection of the camera at its start values, with D3D's clip
// depth 0..w mapped to GL's -w..w (z' = 2z - w). D3DX's row-major matrix for
// row vectors is, read column-major, GL's matrix for column vectors.
D3DXMATRIX startViewProjection() {
    Camera camera;
    camera.target = {0.0f, 25.0f, 0.0f};
    camera.up = {0.0f, 1.0f, 0.0f};
    camera.updateEye();
    const float aspect = static_cast<float>(kWindowWidth) / static_cast<float>(kWindowHeight);
    D3DXMatrixPerspectiveFovLH(&camera.projection, 0.75f, aspect, 1.0f, 1000.0f);
    const D3DXVECTOR3 eye{camera.eye.x, camera.eye.y, camera.eye.z};
    const D3DXVECTOR3 target{camera.target.x, camera.target.y, camera.target.z};
    const D3DXVECTOR3 up{camera.up.x, camera.up.y, camera.up.z};
    D3DXMatrixLookAtLH(&camera.view, &eye, &target, &up);
    D3DXMATRIX viewProjection, depthToGl, result;
    D3DXMatrixMultiply(&viewProjection, &camera.view, &camera.projection);
    D3DXMatrixIdentity(&depthToGl);
    depthToGl.m[2][2] = 2.0f;
    depthToGl.m[3][2] = -1.0f;
    D3DXMatrixMultiply(&result, &viewProjection, &depthToGl);
    return result;
}

// White, with the disc's alpha at each texel centre: 1 inside 3/4 of the
// radius, falling linearly to 0 at the rim.
std::vector<std::uint8_t> discTexture() {
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < kDiscPixels; ++y) {
        for (int x = 0; x < kDiscPixels; ++x) {
            const float du = ((static_cast<float>(x) + 0.5f) / kDiscPixels - 0.5f) * 2.0f;
            const float dv = ((static_cast<float>(y) + 0.5f) / kDiscPixels - 0.5f) * 2.0f;
            const float rim = (1.0f - std::sqrt(du * du + dv * dv)) / (1.0f - kOpaqueRadius);
            const float alpha = rim < 0.0f ? 0.0f : rim > 1.0f ? 1.0f : rim;
            const auto alphaByte = static_cast<std::uint8_t>(alpha * 255.0f + 0.5f);
            texels.insert(texels.end(), {255, 255, 255, alphaByte});
        }
    }
    return texels;
}

class LlvmpipeScene {
public:
    LlvmpipeScene() : pixels_(kWindowWidth * kWindowHeight) {
        setenv("LP_NUM_THREADS", "0", 1);  // rasterise on this thread only
        context_ = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
        if (context_ == nullptr || !OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE,
                                                      kWindowWidth, kWindowHeight)) {
            throw std::runtime_error("no OSMesa context");
        }
        OSMesaPixelStore(OSMESA_Y_UP, 0);  // first row at the top, as the back buffer
        buildVertices();
        setUpState();
    }
    ~LlvmpipeScene() { OSMesaDestroyContext(context_); }

    void drawFrame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_POINT_SPRITE);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineCount_));
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_POINT_SPRITE);
        glDrawArrays(GL_POINTS, static_cast<GLint>(lineCount_), static_cast<GLsizei>(pointCount_));
        glFinish();
    }

    const char* renderer() const { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }
    const std::uint32_t* pixels() const { return pixels_.data(); }

private:
    void buildVertices() {
        constexpr std::uint32_t kGrey = 0xFF808080, kRed = 0xFFFF0000, kCyan = 0xFF00FFFF;
        constexpr std::uint32_t kYellow = 0xFFFFFF00, kWhite = 0xFFFFFFFF;
        for (int i = -15; i <= 15; i += 3) {
            const float f = static_cast<float>(i);
            vertices_.push_back(vertex({f, 0.0f, -15.0f}, kGrey));
            vertices_.push_back(vertex({f, 0.0f, 15.0f}, kGrey));
        }
        for (int i = -15; i <= 15; i += 3) {
            const float f = static_cast<float>(i);
            vertices_.push_back(vertex({-15.0f, 0.0f, f}, kGrey));
            vertices_.push_back(vertex({15.0f, 0.0f, f}, kGrey));
        }
        for (std::size_t i = 0; i < g_springs.size(); ++i) {  // spring 0 is the selected one
            const std::uint32_t colour = i == 0 ? kCyan : kRed;
            vertices_.push_back(vertex(g_springs[i].particleA->position, colour));
            vertices_.push_back(vertex(g_springs[i].particleB->position, colour));
        }
        lineCount_ = vertices_.size();
        for (std::size_t i = 0; i < g_particles.size(); ++i) {  // particle 0 is the selected one
            vertices_.push_back(vertex(g_particles[i].position, i == 0 ? kWhite : kYellow));
        }
        pointCount_ = vertices_.size() - lineCount_;
    }

    void setUpState() {
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glClearColor(0.0f, 0.0f, 128.0f / 255.0f, 77.0f / 255.0f);  // 0x4D000080
        glClearDepth(1.0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        const D3DXMATRIX viewProjection = startViewProjection();
        glLoadMatrixf(&viewProjection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        glLineWidth(1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices_[0].x);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices_[0].r);

        glPointSize(static_cast<float>(kDiscPixels));
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const std::vector<std::uint8_t> texels = discTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kDiscPixels, kDiscPixels, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texels.data());
        glAlphaFunc(GL_GEQUAL, 100.0f / 255.0f);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    std::vector<std::uint32_t> pixels_;
    OSMesaContext context_ = nullptr;
    std::vector<Vertex> vertices_;
    std::size_t lineCount_ = 0;
    std::size_t pointCount_ = 0;
};

void BM_LlvmpipeFrame(benchmark::State& state) {
    static const bool built = [] {
        buildLattice();
        return true;
    }();
    (void)built;
    LlvmpipeScene scene;
    state.SetLabel(scene.renderer());
    for (auto _ : state) scene.drawFrame();

    // VELMORA_LLVMPIPE_PNG=path keeps the last frame as a picture to look at.
    if (const char* path = std::getenv("VELMORA_LLVMPIPE_PNG")) {
        writePng(path, kWindowWidth, kWindowHeight, scene.pixels(), kWindowWidth * 4);
    }
}
BENCHMARK(BM_LlvmpipeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
