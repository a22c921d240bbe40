// SPDX-License-Identifier: MIT
// Each refusal of a creation call comes with its code and a reason that
// names the argument; a call that goes through leaves no reason behind.

#include <functional>
#include <string>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/refusal.h"
#include "platform/d3d/result_names.h"
#include "platform/os/windows.h"
#include "tests/d3d/device_fixture.h"
#include "tools/fake_device.h"

namespace {

using Refusal = DeviceTest;

TEST(ResultNames, KnownCodesByNameOthersInHex) {
    EXPECT_EQ(d3d::resultName(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_EQ(d3d::resultName(D3DERR_NOTAVAILABLE), "D3DERR_NOTAVAILABLE");
    EXPECT_EQ(d3d::resultName(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    // A code without a known name comes back as its eight hex digits after 0x.
    EXPECT_EQ(d3d::resultName(static_cast<HRESULT>(0x88760870u)), "0x88760870");
}

// Every case starts from parameters that the end of the test shows to be accepted and spoils one
// of them, so the code and the reason can only come from that change. A new case should likewise
// alter a single argument, or it would depend on the order in which CreateDevice checks them.
TEST_F(Refusal, CreateDeviceNamesTheArgumentItTurnsDown) {
    struct Case {
        // Takes references so that a case can edit the caller's copies before they are passed on.
        // The lambdas capture nothing, which lets them convert to plain function pointers.
        void (*change)(D3DPRESENT_PARAMETERS&, DWORD& flags, HWND& window);
        HRESULT code;
        const char* reason;
    } const cases[] = {
        {[](D3DPRESENT_PARAMETERS& p, DWORD&, HWND&) { p.BackBufferCount = 2; },
         D3DERR_NOTAVAILABLE, "BackBufferCount 2 is not supported"},
        {[](D3DPRESENT_PARAMETERS& p, DWORD&, HWND&) { p.Windowed = FALSE; }, D3DERR_INVALIDCALL,
         "full-screen devices are not supported"},
        {[](D3DPRESENT_PARAMETERS& p, DWORD&, HWND&) { p.PresentationInterval = 2; },
         D3DERR_INVALIDCALL, "PresentationInterval 0x2 is not supported"},
        {[](D3DPRESENT_PARAMETERS& p, DWORD&, HWND&) { p.BackBufferFormat = D3DFMT_R5G6B5; },
         D3DERR_NOTAVAILABLE, "BackBufferFormat 23 is not supported"},
        {[](D3DPRESENT_PARAMETERS& p, DWORD&, HWND&) {
             p.AutoDepthStencilFormat = static_cast<D3DFORMAT>(75);
         },
         D3DERR_NOTAVAILABLE, "AutoDepthStencilFormat 75 is not supported"},
        {[](D3DPRESENT_PARAMETERS& p, DWORD&, HWND&) { p.BackBufferWidth = 100000; },
         D3DERR_INVALIDCALL,
         "a back buffer of 100000 x 600 is not supported (each side 1 to 8192)"},
        {[](D3DPRESENT_PARAMETERS&, DWORD&, HWND& w) { w = nullptr; }, D3DERR_INVALIDCALL,
         "there is no device or focus window"},
        {[](D3DPRESENT_PARAMETERS&, DWORD& f, HWND&) { f |= D3DCREATE_MULTITHREADED; },
         D3DERR_INVALIDCALL,
         "behavior flags 0x24 are not supported: one kind of vertex processing, no threading"},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = systemParameters();
        // This is 0x20; the last case adds D3DCREATE_MULTITHREADED, 0x4, which gives the 0x24 in
        // its reason.
        DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        HWND window = GetActiveWindow();
        c.change(p, flags, window);
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window, flags, &p, &device), c.code)
            << c.reason;
        // Read straight after the call, because the next creation call replaces or clears the
        // reason.
        EXPECT_EQ(d3d::lastRefusal(), c.reason);
    }
    // The unchanged parameters must succeed, and the empty reason then shows that success wiped
    // the one left by the last case.
    D3DPRESENT_PARAMETERS p = systemParameters();
    IDirect3DDevice9* device = createTestDevice(d3d_, p);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(d3d::lastRefusal(), "");
    device->Release();
}

TEST_F(Refusal, TheDirect3DObjectAndTheDisplayModeSayWhy) {
    // This call returns a pointer and no HRESULT, so the reason is the only explanation a caller
    // gets for the null.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(d3d::lastRefusal(), "SDK version 31 is not supported");
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(d3d_->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d::lastRefusal(), "adapter 1 is not supported");
    // Same call with adapter 0: it succeeds and must also clear the reason the line above checked.
    EXPECT_EQ(d3d_->GetAdapterDisplayMode(0, &mode), S_OK);
    EXPECT_EQ(d3d::lastRefusal(), "");
}

// Runs each refused call from a table, then checks that none of them wrote to its output pointer.
// The outputs are shared by all cases and start null, so a single check after the loop covers
// every call.
TEST_F(Refusal, BuffersDeclarationsAndLinesSayWhy) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ID3DXLine* line = nullptr;
    FakeDevice foreign;  // a device of another implementation
    // The second element starts at 16, right after the 16 bytes of the first, so the layout itself
    // is sound and only the repeated pair of usage and usage index is left to refuse.
    const D3DVERTEXELEMENT9 repeated[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    // A lone element whose only fault is its offset: 2 is not on a 4-byte boundary.
    const D3DVERTEXELEMENT9 oddOffset[] = {
        {0, 2, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    struct Case {
        // These lambdas capture the locals above by reference, so they need std::function where
        // the device cases could use a plain pointer.
        std::function<HRESULT()> call;
        const char* reason;
    } const cases[] = {
        {[&] { return device_->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr); },
         "a vertex buffer of 0 bytes is not supported"},
        {[&] {
             return device_->CreateVertexBuffer(64, 0, 0, static_cast<D3DPOOL>(7), &vertices,
                                                nullptr);
         },
         "pool 7 is not supported"},
        {[&] {
             // D3DFMT_D16 is a valid format with the value 80, but it describes depth, not
             // indices.
             return device_->CreateIndexBuffer(64, 0, D3DFMT_D16, D3DPOOL_MANAGED, &indices,
                                               nullptr);
         },
         "format 80 is not an index format"},
        {[&] {
             // A 16-bit index takes 2 bytes, so a length of 1 is refused although it is not zero.
             return device_->CreateIndexBuffer(1, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices,
                                               nullptr);
         },
         "length 1 is shorter than one index"},
        {[&] { return device_->CreateVertexDeclaration(repeated, &declaration); },
         "element 1: usage 0 index 0 repeats element 0"},
        {[&] { return device_->CreateVertexDeclaration(oddOffset, &declaration); },
         "element 0: offset 2 is not a multiple of 4"},
        {[&] { return D3DXCreateLine(nullptr, &line); }, "the device is null"},
        {[&] { return D3DXCreateLine(&foreign, &line); }, "the device is not one this layer made"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.reason;
        // The message is matched in full, so rewording a reason in the layer means changing it
        // here too.
        EXPECT_EQ(d3d::lastRefusal(), c.reason);
    }
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(indices, nullptr);
    EXPECT_EQ(declaration, nullptr);
    EXPECT_EQ(line, nullptr);

    // A call that goes through leaves no reason of an earlier one behind.
    ASSERT_EQ(D3DXCreateLine(device_, &line), S_OK);
    // The last case of the table left a reason behind, so an empty string here proves that the
    // successful call cleared it.
    EXPECT_EQ(d3d::lastRefusal(), "");
    line->Release();
}

}  // namespace
