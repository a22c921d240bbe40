// SPDX-License-Identifier: MIT
#pragma once

// A real software device on SDL's dummy video driver, with tiny test stages
// so that a test places triangles directly in screen space and reads the
// back and depth buffers back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/stage.h"
#include "tools/software_device.h"

// Position is clip space as given; colour goes through as varying 0.
class PassThroughVertexStage final : public d3d::VertexStage {
public:
    const char* name() const override { return "PassThrough"; }
    std::span<const d3d::ParameterBinding> parameters() const override { return {}; }
    int varyingCount() const override { return 1; }
    d3d::StageVertex shade(const d3d::VertexAttributes& v,
                           const d3d::StageContext&) const override {
        d3d::StageVertex out{};
        out.clip = v.position;
        out.varyings[0] = v.color;
        return out;
    }
};

class VaryingColorPixelStage final : public d3d::PixelStage {
public:
    const char* name() const override { return "VaryingColor"; }
    std::span<const d3d::ParameterBinding> parameters() const override { return {}; }
    d3d::Float4 shade(const d3d::Float4* varyings, const d3d::StageContext&) const override {
        return varyings[0];
    }
};

// Red from constant c0.x, the rest from the vertex colour; counts the pixels
// it shades, so that a test sees whether a frame was drawn at all.
class CountingPixelStage final : public d3d::PixelStage {
public:
    const char* name() const override { return "Counting"; }
    std::span<const d3d::ParameterBinding> parameters() const override { return {}; }
    d3d::Float4 shade(const d3d::Float4* varyings,
                      const d3d::StageContext& context) const override {
        ++shaded;
        return {context.constants[0].x, varyings[0].y, varyings[0].z, varyings[0].w};
    }
    mutable long shaded = 0;
};

// A vertex by its place on screen: pixel x, y, depth 0..1 and clip w.
struct ScreenPoint {
    float x, y, z = 0.5f, w = 1.0f;
};

struct TestVertex {
    float clip[4];
    float color[4];
};

TestVertex at(ScreenPoint p, d3d::Float4 color);

class DeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    // Each three vertices make a triangle, drawn in a scene of its own.
    HRESULT drawTriangles(const std::vector<TestVertex>& vertices);

    std::uint32_t pixel(int x, int y);
    std::uint16_t depth(int x, int y);
    std::vector<std::uint32_t> backBuffer();
    // Pixels with exactly this colour (RGB, alpha ignored).
    int countColor(std::uint32_t rgb);

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    PassThroughVertexStage vertexStage_;
    VaryingColorPixelStage pixelStage_;
};
