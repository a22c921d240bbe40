// SPDX-License-Identifier: MIT
#include <SDL.h>

#include <bit>

#include "platform/os/windows.h"
#include "tests/d3d/device_fixture.h"

namespace {

using Creation = DeviceTest;

// Creates Direct3D objects and devices on the software implementation and checks what creation
// promises: the version accepted, the parameters written back, who holds whom, the default states,
// the requests refused and the picture shown. The fixture supplies d3d_, device_ and declaration_
// before each test and releases them afterwards, expecting both final counts to be 0. So a test
// that makes a device of its own releases it, and one that uses up a fixture pointer sets it to
// null.
TEST_F(Creation, OnlyTheSdkVersionMakesADirect3DObject) {
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(Direct3DCreate9(0), nullptr);
    IDirect3D9* other = Direct3DCreate9(32);
    ASSERT_NE(other, nullptr);
    // A count of 0 shows this object is separate from d3d_, which the fixture and its device still
    // hold.
    EXPECT_EQ(other->Release(), 0u);
}

TEST_F(Creation, DisplayModeAndBackBufferFollowTheWindow) {
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), S_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);

    D3DPRESENT_PARAMETERS p = systemParameters(D3DPRESENT_INTERVAL_DEFAULT);
    p.BackBufferFormat = mode.Format;
    // Creation writes the sizes it settled on back into p, so the checks below read the same
    // structure that went in.
    IDirect3DDevice9* device = createTestDevice(d3d_, p);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(p.BackBufferWidth, 800u);  // 0 became the client size
    EXPECT_EQ(p.BackBufferHeight, 600u);
    EXPECT_EQ(p.BackBufferCount, 1u);

    IDirect3DSurface9* surface = nullptr;
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), S_OK);
    surface->GetDesc(&desc);
    // The description is already copied, so the surface goes back at once; a reference left here
    // would keep the device's final Release above 0.
    surface->Release();
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Height, 600u);
    ASSERT_EQ(device->GetDepthStencilSurface(&surface), S_OK);
    surface->GetDesc(&desc);
    surface->Release();
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(Creation, DeviceHoldsItsDirect3DAndResourcesHoldTheirDevice) {
    // The fixture's device and declaration hold one reference each.
    EXPECT_EQ(d3d_->AddRef(), 3u);
    // AddRef and Release serve as a probe of the count: 3 is the fixture's pointer, the device's
    // hold and the probe itself, and 2 is what remains once the probe is given back.
    EXPECT_EQ(d3d_->Release(), 2u);

    IDirect3DVertexBuffer9* kept = nullptr;
    IDirect3DVertexBuffer9* bound = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &kept, nullptr), S_OK);
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &bound, nullptr), S_OK);
    device_->SetStreamSource(0, bound, 0, 32);
    // The buffer's own count reaches 0 while stream 0 still uses it, and its hold on the device
    // ends here.
    EXPECT_EQ(bound->Release(), 0u);  // binding keeps the buffer, not the device
    declaration_->Release();
    declaration_ = nullptr;
    // With bound and the declaration gone, the fixture's pointer and kept hold the device, so
    // dropping the first leaves 1. A binding that also held the device would make it 2.
    EXPECT_EQ(device_->Release(), 1u);  // still held by the kept buffer
    // TearDown skips null pointers, so clearing this one prevents a second Release.
    device_ = nullptr;
    EXPECT_EQ(kept->Release(), 0u);  // the last reference: the device goes
    EXPECT_EQ(d3d_->AddRef(), 2u);   // so only the test holds the Direct3D object
    d3d_->Release();
}

// Uses a device of its own because the fixture's SetUp has already changed the cull mode, which
// would hide that default.
TEST_F(Creation, UnsetStatesReadDirect3DDefaults) {
    D3DPRESENT_PARAMETERS p = systemParameters();
    IDirect3DDevice9* device = createTestDevice(d3d_, p);
    ASSERT_NE(device, nullptr);
    // Every state is read as a DWORD, so the float maximum point size is compared by its bits:
    // 64.0f is 0x42800000.
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } const cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_POINTSIZE_MAX, std::bit_cast<DWORD>(64.0f)},
        {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
    };
    for (const Case& c : cases) {
        // The filler equals no value in the table, so a getter that returned S_OK without writing
        // would be caught.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(device->GetRenderState(c.state, &value), S_OK) << c.state;
        EXPECT_EQ(value, c.value) << c.state;
    }
    DWORD filter = 0;
    EXPECT_EQ(device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter), S_OK);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_POINT));
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(device->Release(), 0u);

    // Filled afresh, since the first creation may have written its results into p.
    p = systemParameters();
    p.EnableAutoDepthStencil = FALSE;
    device = createTestDevice(d3d_, p);
    ASSERT_NE(device, nullptr);
    // 7 is no depth mode, so reading D3DZB_FALSE proves the value was written.
    DWORD zEnable = 7;
    device->GetRenderState(D3DRS_ZENABLE, &zEnable);
    EXPECT_EQ(zEnable, static_cast<DWORD>(D3DZB_FALSE));  // no depth buffer, no depth test
    // A non-null start shows that the failing call itself clears the pointer; it is compared but
    // never dereferenced.
    IDirect3DSurface9* surface = reinterpret_cast<IDirect3DSurface9*>(1);
    EXPECT_EQ(device->GetDepthStencilSurface(&surface), D3DERR_NOTFOUND);
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(Creation, UnsupportedRequestsFailWithoutADevice) {
    struct Case {
        const char* what;
        // Each lambda captures nothing, so it converts to this plain function pointer, and spoils
        // one thing in an otherwise valid request. The case without vertex processing replaces the
        // flags and so drops the software bit, while the multithreaded one keeps it and adds
        // another.
        void (*change)(D3DPRESENT_PARAMETERS&, UINT& adapter, DWORD& flags, HWND& window);
    } const cases[] = {
        {"second adapter", [](D3DPRESENT_PARAMETERS&, UINT& a, DWORD&, HWND&) { a = 1; }},
        {"no window", [](D3DPRESENT_PARAMETERS&, UINT&, DWORD&, HWND& w) { w = nullptr; }},
        {"full screen", [](D3DPRESENT_PARAMETERS& p, UINT&, DWORD&, HWND&) { p.Windowed = FALSE; }},
        {"16-bit back buffer", [](D3DPRESENT_PARAMETERS& p, UINT&, DWORD&,
                                  HWND&) { p.BackBufferFormat = D3DFMT_R5G6B5; }},
        {"depth with stencil",
         [](D3DPRESENT_PARAMETERS& p, UINT&, DWORD&, HWND&) {
             p.AutoDepthStencilFormat = static_cast<D3DFORMAT>(75);
         }},
        {"interval two",
         [](D3DPRESENT_PARAMETERS& p, UINT&, DWORD&, HWND&) { p.PresentationInterval = 2; }},
        {"multisampling", [](D3DPRESENT_PARAMETERS& p, UINT&, DWORD&,
                             HWND&) { p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(2); }},
        {"two back buffers",
         [](D3DPRESENT_PARAMETERS& p, UINT&, DWORD&, HWND&) { p.BackBufferCount = 2; }},
        {"huge back buffer",
         [](D3DPRESENT_PARAMETERS& p, UINT&, DWORD&, HWND&) { p.BackBufferWidth = 100000; }},
        {"no vertex processing",
         [](D3DPRESENT_PARAMETERS&, UINT&, DWORD& f, HWND&) { f = D3DCREATE_FPU_PRESERVE; }},
        {"multithreaded",
         [](D3DPRESENT_PARAMETERS&, UINT&, DWORD& f, HWND&) { f |= D3DCREATE_MULTITHREADED; }},
    };
    for (const Case& c : cases) {
        // Built anew in each round so that one case's change can't reach the next and be the real
        // cause of its failure.
        D3DPRESENT_PARAMETERS p = systemParameters();
        UINT adapter = D3DADAPTER_DEFAULT;
        DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        HWND window = GetActiveWindow();
        c.change(p, adapter, flags, window);
        // Taken after the change, so the huge width is compared with 100000 and not with the usual
        // value.
        const D3DPRESENT_PARAMETERS before = p;
        IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
        EXPECT_TRUE(FAILED(d3d_->CreateDevice(adapter, D3DDEVTYPE_HAL, window, flags, &p, &device)))
            << c.what;
        EXPECT_EQ(device, nullptr) << c.what;
        // A refused request must leave the width alone, unlike a successful one, which replaces 0
        // with the client width.
        EXPECT_EQ(p.BackBufferWidth, before.BackBufferWidth) << c.what;
    }
    D3DPRESENT_PARAMETERS p = systemParameters();
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, GetActiveWindow(),
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, GetActiveWindow(),
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, nullptr, &device),
              D3DERR_INVALIDCALL);
    // Again the fixture, its device and this AddRef make 3; each device leaked by a refused
    // request would add one more.
    EXPECT_EQ(d3d_->AddRef(), 3u);  // no device was left behind holding it
    d3d_->Release();
}

TEST_F(Creation, PresentShowsTheBackBufferInTheWindow) {
    // The colour has alpha 0x4D and blue 0x80. Alpha must not affect the window: scaling blue by
    // it would give about 39 instead of 128.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x4D000080, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    SDL_Surface* screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    SDL_LockSurface(screen);
    // Starting at 1 makes the zeros expected for red and green proof that they were read.
    Uint8 r = 1, g = 1, b = 1;
    // Reads the pixel at column 400, row 300, near the middle. The pitch is in bytes, hence the
    // char pointer and the 4 bytes for each pixel.
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(static_cast<const char*>(screen->pixels) +
                                                300 * screen->pitch + 400 * 4),
               screen->format, &r, &g, &b);
    SDL_UnlockSurface(screen);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0x80);
}

}  // namespace
