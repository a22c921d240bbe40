// SPDX-License-Identifier: MIT
#pragma once

// The Direct3D 9 operations the system calls, as our own software layer:
// abstract interfaces with Direct3D 9's names, argument orders and numeric
// values, implemented by a software device (see device.h). Only what the
// system and its tests use is here.

#include <cstdint>

#include "platform/win_types.h"

namespace d3d {
// Declares the constants, plain structures and abstract interfaces through which callers drive the
// software device. Control starts at Direct3DCreate9, whose object creates the device; the device
// in turn creates buffers and vertex declarations, takes them back through its Set calls and uses
// that state when it draws. Most operations report through an HRESULT and hand objects back
// through pointer arguments. The two stage classes are only named here, which is enough for the
// pointers that the shader calls pass.
class VertexStage;
class PixelStage;
}  // namespace d3d

using D3DCOLOR = DWORD;

// Result codes.
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
// The top bit marks an HRESULT as a failure and the low 16 bits carry Direct3D's own number, here
// 0x086A or 2154.
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
inline constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);

inline constexpr UINT D3D_SDK_VERSION = 32;
// resolveCreateDeviceArguments refuses every other adapter number.
inline constexpr UINT D3DADAPTER_DEFAULT = 0;

// Both kinds pass resolveCreateDeviceArguments, which does not record which one was asked for.
enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };

// The fixed DWORD type lets a variable hold a number that is not listed, so a check can still
// receive such a value and print it in its refusal.
enum D3DFORMAT : DWORD {
    // As a back buffer format this asks for the display's format; VertexBuffer::GetDesc reports it
    // because a vertex buffer has no format of its own.
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    // The same 32-bit layout as A8R8G8B8, but the top byte carries no alpha.
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_D16 = 80,
    // Indices of 2 bytes; INDEX32 has 4. IndexBuffer::validate accepts no other format.
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
};

// The values must be written out because 2 is skipped: counting on from DISCARD would give COPY
// the wrong number.
enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_COPY = 3 };
enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0 };
enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    // Declared, yet refused by validateCommon for both kinds of buffer.
    D3DPOOL_SCRATCH = 3
};

inline constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
inline constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
// The value needs the top bit, so the interval has to stay unsigned wherever it is stored.
inline constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

inline constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x00000002;
// resolveCreateDeviceArguments refuses this flag.
inline constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
inline constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
// Of this flag and the next two, exactly one must be set for resolveCreateDeviceArguments to
// accept the behavior flags.
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

// The clear flags are separate bits and combine with |: target and depth together are 3.
inline constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

// The numbers have gaps and end at 209, so a table indexed directly by state needs 210 entries,
// some of them matching no name. Every value travels as a DWORD, whatever its meaning.
enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Fog distances are floats passed by their bit pattern, not converted: 1.0f is 0x3F800000. The
    // depth biases and point sizes work the same way.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP1 = 129,
    D3DRS_WRAP2 = 130,
    D3DRS_WRAP3 = 131,
    D3DRS_WRAP4 = 132,
    D3DRS_WRAP5 = 133,
    D3DRS_WRAP6 = 134,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONDEGREE = 172,
    D3DRS_NORMALDEGREE = 173,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_MINTESSELLATIONLEVEL = 178,
    D3DRS_MAXTESSELLATIONLEVEL = 179,
    D3DRS_ADAPTIVETESS_X = 180,
    D3DRS_ADAPTIVETESS_Y = 181,
    D3DRS_ADAPTIVETESS_Z = 182,
    D3DRS_ADAPTIVETESS_W = 183,
    D3DRS_ENABLEADAPTIVETESSELLATION = 184,
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    // The four CCW states apply to counterclockwise triangles and count only while
    // TWOSIDEDSTENCILMODE is on.
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    // Targets 1 to 3 are at 189 + n, but target 0 is at 168; the same sum for 0 would hit
    // CCW_STENCILFUNC.
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    // The wrap states come in two runs: 128 + n for 0 to 7 and 190 + n for 8 to 15. Counting on
    // from WRAP7 would land on D3DRS_CLIPPING, which is 136.
    D3DRS_WRAP8 = 198,
    D3DRS_WRAP9 = 199,
    D3DRS_WRAP10 = 200,
    D3DRS_WRAP11 = 201,
    D3DRS_WRAP12 = 202,
    D3DRS_WRAP13 = 203,
    D3DRS_WRAP14 = 204,
    D3DRS_WRAP15 = 205,
    // While this is off, alpha is blended with the colour's factors and operation, and the three
    // states below have no effect.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};

enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
// The value names the winding that is thrown away, not the one that is drawn.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// The new value stands on the left and the stored or reference value on the right, so LESSEQUAL
// lets a depth of 0.5 pass over a stored 0.5. The value less 1 is a set of bits, 1 for less, 2 for
// equal and 4 for greater: GREATEREQUAL is 7, and 6 is 4 + 2.
enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
// Factors scale the source and destination before the blend operation joins them. With SRCALPHA
// and INVSRCALPHA, a source of 0.8 at alpha 0.25 over 0.4 gives 0.25 * 0.8 + 0.75 * 0.4 = 0.5.
enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    // The colour factor is the smaller of source alpha and 1 - destination alpha; the factor for
    // alpha is 1.
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    // Takes the constant colour set with D3DRS_BLENDFACTOR.
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};
enum D3DBLENDOP : DWORD {
    D3DBLENDOP_ADD = 1,
    // Source minus destination; REVSUBTRACT is destination minus source.
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    // MIN and MAX compare the unscaled colours, so the blend factors do not matter for them.
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};

// These numbers have gaps too: a table indexed directly by type needs 14 entries.
enum D3DSAMPLERSTATETYPE : DWORD {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_DMAPOFFSET = 13,
};
// Sampler numbers beyond the 16 pixel samplers.
inline constexpr DWORD D3DDMAPSAMPLER = 256;
// Sampler numbers are not one dense range: 0 to 15 are pixel samplers, 256 is the displacement map
// and 257 to 260 are the vertex samplers. An array over all of them needs a mapping first.
inline constexpr DWORD D3DVERTEXTEXTURESAMPLER3 = 260;
// Wrapping keeps the fraction of the coordinate, so 1.25 samples at 0.25.
enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1 };
enum D3DTEXTUREFILTERTYPE : DWORD { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    // Three vertices to a primitive, none shared between neighbours: a primitiveCount of 12 takes
    // 36 indices or vertices.
    D3DPT_TRIANGLELIST = 4,
};

// Vertex declarations.
enum D3DDECLTYPE : BYTE {
    // For the four float types the value is one less than the number of floats, so the size is 4 *
    // (type + 1) bytes: FLOAT3 is 2 and takes 12.
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    // Four bytes that the vertex stage sees as four floats from 0 to 1, with red first.
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLMETHOD : BYTE { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : BYTE {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_SAMPLE = 13,
};

// Two WORDs and four BYTEs fill 8 bytes without padding. Offset is in bytes from the start of the
// vertex within its stream, and UsageIndex separates elements of equal Usage, such as two sets of
// texture coordinates.
struct D3DVERTEXELEMENT9 {
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};
// Must be the last entry of an element array: CreateVertexDeclaration takes no count, so the
// stream number 0xFF is what marks the end.
inline constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }

// Flexible vertex format bits, for pre-transformed vertices drawn with
// DrawPrimitiveUP (the line object uses them).
inline constexpr DWORD D3DFVF_XYZ = 0x002;
// Position already in screen space, as x, y, z and 1/w: four floats or 16 bytes. With DIFFUSE the
// format is 0x044 and a vertex takes 20 bytes.
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// Both input and output of device creation: resolveCreateDeviceArguments writes the resolved
// width, height, format and count back on success.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    // May be null when a focus window is given, which is then used instead.
    HWND hDeviceWindow;
    // Must be nonzero, as full-screen devices are refused; FullScreen_RefreshRateInHz must then be
    // 0.
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DRECT {
    LONG x1, y1, x2, y2;
};

struct D3DLOCKED_RECT {
    // The distance in bytes from one row to the next, so row y starts at pBits + y * Pitch. Step
    // by this value and not by the width times the pixel size, since rows may be padded.
    INT Pitch;
    void* pBits;
};

enum D3DBACKBUFFER_TYPE : DWORD { D3DBACKBUFFER_TYPE_MONO = 0 };

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    UINT Width;
    UINT Height;
};

// VertexBuffer::GetDesc fills this by position, so the order of the fields must stay in step with
// its braces.
struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

// IndexBuffer::GetDesc fills this by position as well.
struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

// Every interface is reference counted: made with a count of one, destroyed
// when Release brings the count to zero. Both return the new count.
struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected, so deleting through an interface pointer does not compile and callers have to use
    // Release.
    ~IUnknown() = default;
};

struct IDirect3DDevice9;

struct IDirect3DSurface9 : IUnknown {
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // Only whole-surface locks (rect null) are supported.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

struct IDirect3DVertexBuffer9 : IUnknown {
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
    // offset 0 and size 0 lock the whole buffer; a second Lock before
    // Unlock fails.
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    // Fails with D3DERR_INVALIDCALL when the buffer is not locked.
    virtual HRESULT Unlock() = 0;
};

struct IDirect3DIndexBuffer9 : IUnknown {
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
    // Follows the same rules as for vertex buffers, since both kinds share Buffer's Lock, which
    // ignores the flags.
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
};

struct IDirect3DVertexDeclaration9 : IUnknown {
    // Copies the elements, end marker included; with elements null only
    // the count is returned.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;
};

struct IDirect3DDevice9 : IUnknown {
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;

    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow,
                            const void* dirtyRegion) = 0;

    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;

    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    // length is in bytes, not vertices. VertexBuffer::validate holds the rules: it must not be 0,
    // sharedHandle must be null and the pool must not be SCRATCH.
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) = 0;
    // length is in bytes here too and must hold at least one index of the given format.
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) = 0;

    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* fvf) = 0;
    // offset and stride are in bytes: vertex i starts at offset + i * stride.
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                    UINT stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* indices) = 0;

    // startIndex counts indices, not bytes. baseVertexIndex is added to each index read, so index
    // 5 with base 100 fetches vertex 105; it is signed and may be negative.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex,
                                         UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                         UINT primitiveCount) = 0;
    // Pre-transformed vertices from memory (FVF XYZRHW | DIFFUSE), drawn
    // without a vertex stage.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                    const void* vertices, UINT stride) = 0;

    // Programmable stages: in this layer a shader is one of the built-in
    // stages (stage.h), and constants are float4 registers that it reads.
    virtual HRESULT SetVertexShader(const d3d::VertexStage* stage) = 0;
    virtual HRESULT GetVertexShader(const d3d::VertexStage** stage) = 0;
    virtual HRESULT SetPixelShader(const d3d::PixelStage* stage) = 0;
    virtual HRESULT GetPixelShader(const d3d::PixelStage** stage) = 0;
    // Counts are in registers of four floats: start 4 and count 2 read 8 floats from data and set
    // registers 4 and 5.
    virtual HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data,
                                             UINT vector4fCount) = 0;
    virtual HRESULT GetVertexShaderConstantF(UINT startRegister, float* data,
                                             UINT vector4fCount) = 0;
    // Pixel constants are numbered apart from vertex constants, so register 0 here is not register
    // 0 there.
    virtual HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data,
                                            UINT vector4fCount) = 0;
    virtual HRESULT GetPixelShaderConstantF(UINT startRegister, float* data,
                                            UINT vector4fCount) = 0;
};

struct IDirect3D9 : IUnknown {
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    // The parameters are not const because the resolved values are written back into them.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                 DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentationParameters,
                                 IDirect3DDevice9** device) = 0;
};

// Null when sdkVersion is not D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
