// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gfx/graphics.h"
#include "gfx/quad_geometry.h"
#include "platform/os/windows.h"
#include "tests/gfx/graphics_startup.h"

namespace {

// Checks what one start-up leaves in the global graphics object: window, device states, effects,
// quad buffers and camera. Each test asks for the start-up first, so it can run alone or in any
// order. They share one device and only inspect it, through getters and through buffer locks that
// are released again.
TEST(GraphicsStartup, SizeReadsZeroBeforeTheWindowAnd800x600After) {
    const GraphicsStartup& s = startGraphicsOnce();
    EXPECT_EQ(s.widthBefore, 0);
    EXPECT_EQ(s.heightBefore, 0);
    EXPECT_EQ(s.widthAfter, 800);
    EXPECT_EQ(s.heightAfter, 600);
    EXPECT_TRUE(g_graphics.ready);
    EXPECT_EQ(g_graphics.className, "Zephra_Class");
    EXPECT_EQ(g_graphics.hwnd, GetActiveWindow());
    EXPECT_EQ(GetWindowLongA(g_graphics.hwnd, GWL_USERDATA), 1);
}

TEST(GraphicsStartup, DeviceHasTheWindowsSizeAndTheRunsStates) {
    startGraphicsOnce();
    ASSERT_NE(g_graphics.device, nullptr);
    EXPECT_EQ(g_graphics.presentParams.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(g_graphics.presentParams.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(g_graphics.presentParams.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);

    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(g_graphics.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference. The description is already copied, so the surface can go
    // before the checks.
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Height, 600u);
    EXPECT_EQ(desc.Format, g_graphics.presentParams.BackBufferFormat);

    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } const cases[] = {
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRS_ALPHAREF, 100},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_CULLMODE, D3DCULL_NONE},
    };
    for (const Case& c : cases) {
        // None of the expected values is 0xDEAD, so a state that was not read back fails even
        // where FALSE is expected.
        DWORD value = 0xDEAD;
        g_graphics.device->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.value) << "state " << c.state;
    }
    for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER}) {
        DWORD value = 0;
        g_graphics.device->GetSamplerState(0, filter, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
    }
}

TEST(GraphicsStartup, ResourcesHoldBothEffectsAndTheQuads) {
    startGraphicsOnce();
    // A fatal check, since at() below throws for a name that is not in the map.
    ASSERT_EQ(g_graphics.effects.size(), 2u);
    EXPECT_NE(g_graphics.effects.at("Sprite"), nullptr);
    EXPECT_NE(g_graphics.effects.at("Clay"), nullptr);
    EXPECT_EQ(g_graphics.effectSlot, g_graphics.effects.at("Clay"));
    ASSERT_NE(g_graphics.line, nullptr);

    D3DVERTEXBUFFER_DESC vertexDesc{};
    g_graphics.quadVertexBuffer->GetDesc(&vertexDesc);
    // 120 quads * 4 vertices * 36 bytes = 17280.
    EXPECT_EQ(vertexDesc.Size, 17280u);
    EXPECT_EQ(vertexDesc.Pool, D3DPOOL_MANAGED);
    D3DINDEXBUFFER_DESC indexDesc{};
    g_graphics.quadIndexBuffer->GetDesc(&indexDesc);
    // 120 quads * 6 indices * 2 bytes = 1440.
    EXPECT_EQ(indexDesc.Size, 1440u);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);

    // What the buffers hold is what writeQuad wrote: quad 119 at the end.
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer. The pointer is valid only until Unlock, so the
    // values are checked in between.
    ASSERT_EQ(g_graphics.quadIndexBuffer->Lock(0, 0, &data, 0), S_OK);
    const auto* indices = static_cast<const std::uint16_t*>(data);
    // Indices 714 to 719 belong to quad 119, whose vertices start at 476. The pattern 0, 1, 2, 3,
    // 2, 1 makes the last one 476 + 1 = 477.
    EXPECT_EQ(indices[714], 476);
    EXPECT_EQ(indices[719], 477);
    g_graphics.quadIndexBuffer->Unlock();
    ASSERT_EQ(g_graphics.quadVertexBuffer->Lock(0, 0, &data, 0), S_OK);
    const auto* vertices = static_cast<const QuadVertex*>(data);
    // Vertex 479 is 119 * 4 + 3, the last corner of the last quad.
    EXPECT_EQ(vertices[479].quadIndex, 119.0f);
    // Vertex 2 is the third corner of quad 0, on the left side, where the texture's u is 1.
    EXPECT_EQ(vertices[2].corner[0], -0.5f);
    EXPECT_EQ(vertices[2].texCoord[0], 1.0f);
    g_graphics.quadVertexBuffer->Unlock();

    UINT count = 0;
    // With a null array the call only reports the number of elements, end marker included.
    // Checking for 5 first keeps the second call within the array.
    g_graphics.quadDeclaration->GetDeclaration(nullptr, &count);
    ASSERT_EQ(count, 5u);
    D3DVERTEXELEMENT9 elements[5];
    g_graphics.quadDeclaration->GetDeclaration(elements, &count);
    EXPECT_EQ(std::memcmp(elements, kQuadVertexElements, sizeof elements), 0);
}

TEST(GraphicsStartup, CameraSetUpBuildsTheProjectionForTheWindow) {
    startGraphicsOnce();
    const Camera& camera = g_graphics.camera;
    EXPECT_EQ(camera.device, g_graphics.device);
    D3DXMATRIX expected;
    D3DXMatrixPerspectiveFovLH(&expected, 0.75f, 800.0f / 600.0f, 1.0f, 1000.0f);
    // A bytewise comparison with no tolerance, so the expected matrix has to come from the same
    // function with the same arguments.
    EXPECT_EQ(std::memcmp(&camera.projection, &expected, sizeof expected), 0);
    EXPECT_EQ(camera.target.y, 25.0f);
    EXPECT_EQ(camera.up.y, 1.0f);
    DWORD zEnable = 0;
    g_graphics.device->GetRenderState(D3DRS_ZENABLE, &zEnable);
    EXPECT_EQ(zEnable, static_cast<DWORD>(D3DZB_TRUE));
}

}  // namespace
