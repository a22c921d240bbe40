// SPDX-License-Identifier: MIT
#pragma once

#include <iterator>
#include <string>

#include "gfx/camera.h"
#include "gfx/effect_map.h"
#include "gfx/failed_call.h"
#include "gfx/quad_geometry.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/d3dx9.h"
#include "platform/win_types.h"
#include "sim/vec3.h"

// The window SDL opens and the device's back buffer, in pixels.
inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;

inline constexpr int kQuadCount = 120;
inline constexpr int kQuadElementCount = 5;
// quadElements is a copy of the whole declaration: one element fewer would
// drop the end marker, and CreateVertexDeclaration would read past the array.
static_assert(kQuadElementCount == static_cast<int>(std::size(kQuadVertexElements)));

// Everything the program needs from the display: the window it takes over
// from SDL, the device, the camera and the drawing resources.
struct Graphics {
    // Window-and-device core: constructed before the other members, torn
    // down after them.
    HINSTANCE hinstance = nullptr;
    HWND hwnd = nullptr;
    D3DPRESENT_PARAMETERS presentParams{};
    IDirect3D9* d3d = nullptr;           // one reference owned
    IDirect3DDevice9* device = nullptr;  // one reference owned
    std::string className;
    std::string frameworkName;
    const int& widthRef;
    const int& heightRef;
    bool ready = false;
    int width = 0;
    int height = 0;

    Camera camera;
    EffectMap effects;
    ID3DXEffect* effectSlot = nullptr;  // the effect just created or in use
    IDirect3DVertexBuffer9* quadVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* quadIndexBuffer = nullptr;
    IDirect3DVertexDeclaration9* quadDeclaration = nullptr;
    D3DVERTEXELEMENT9 quadElements[kQuadElementCount]{};
    ID3DXLine* line = nullptr;
    // Why createDevice returned false; start-up reports it before any use
    // of the missing device.
    FailedCall deviceFailure;

    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Start-up: takes over the SDL window and creates the device on it.
    void createWindow();
    bool createDevice();
    // Start-up: window and device, both effects, the quad geometry, the line.
    void createResources();
    void buildQuadGeometry();

    // One frame: clear and open the scene, grid (computes the view), springs,
    // particles. The caller ends the scene and presents.
    void beginFrame();
    void drawGroundGrid();
    void drawLine(const Vec3& from, const Vec3& to, float r, float g, float b);
    void drawParticle(const Vec3& position, float r, float g, float b);
};

// Constructed before every other global of the program and destroyed after
// them all.
extern Graphics g_graphics;
