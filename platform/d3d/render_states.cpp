// SPDX-License-Identifier: MIT
#include "platform/d3d/render_states.h"

#include <bit>

namespace d3d {
namespace {

// Fills an array of render-state values indexed directly by state number, and guards access to it.
// One list of state and default pairs feeds both the constructor, which copies the values in, and
// a compile-time table of which numbers exist. The set and get methods ask that table through
// isKnown before they touch the array, so a gap in the numbering or a number past the end is
// refused. A new row in the list therefore gives a state its default and makes it settable at the
// same time.
struct Default {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Float states travel in a DWORD as their bit pattern, not as a converted number: bits(1.0f) is
// 0x3F800000, where a cast would give 1.
constexpr DWORD bits(float f) { return std::bit_cast<DWORD>(f); }
// Serves as a mask that lets every bit through and as the colour opaque white.
constexpr DWORD kAllOnes = 0xFFFFFFFF;
constexpr DWORD kKeep = 1;     // D3DSTENCILOP_KEEP
constexpr DWORD kSolid = 3;    // D3DFILL_SOLID
constexpr DWORD kGouraud = 2;  // D3DSHADE_GOURAUD
constexpr DWORD kColor1 = 1;   // D3DMCS_COLOR1
constexpr DWORD kColor2 = 2;   // D3DMCS_COLOR2
constexpr DWORD kCubic = 3;    // D3DDEGREE_CUBIC
constexpr DWORD kLinear = 1;   // D3DDEGREE_LINEAR
// One bit per channel: red 1, green 2, blue 4 and alpha 8 add up to 0xF.
constexpr DWORD kRgbaWrites = 0xF;

// Rows are placed by state number, so their order is free. A state without a row is unknown to set
// and get.
constexpr Default kDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},  // replaced when a depth buffer exists
    {D3DRS_FILLMODE, kSolid},
    {D3DRS_SHADEMODE, kGouraud},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, 0},
    {D3DRS_FOGSTART, bits(0.0f)},
    {D3DRS_FOGEND, bits(1.0f)},
    {D3DRS_FOGDENSITY, bits(1.0f)},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, kKeep},
    {D3DRS_STENCILZFAIL, kKeep},
    {D3DRS_STENCILPASS, kKeep},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, kAllOnes},
    {D3DRS_STENCILWRITEMASK, kAllOnes},
    {D3DRS_TEXTUREFACTOR, kAllOnes},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, 0},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, kColor1},
    {D3DRS_SPECULARMATERIALSOURCE, kColor2},
    {D3DRS_AMBIENTMATERIALSOURCE, 0},
    {D3DRS_EMISSIVEMATERIALSOURCE, 0},
    {D3DRS_VERTEXBLEND, 0},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, bits(1.0f)},
    {D3DRS_POINTSIZE_MIN, bits(1.0f)},
    {D3DRS_POINTSPRITEENABLE, FALSE},
    {D3DRS_POINTSCALEENABLE, FALSE},
    {D3DRS_POINTSCALE_A, bits(1.0f)},
    {D3DRS_POINTSCALE_B, bits(0.0f)},
    {D3DRS_POINTSCALE_C, bits(0.0f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, kAllOnes},
    {D3DRS_PATCHEDGESTYLE, 0},
    {D3DRS_DEBUGMONITORTOKEN, 0},
    {D3DRS_POINTSIZE_MAX, bits(64.0f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, kRgbaWrites},
    {D3DRS_TWEENFACTOR, bits(0.0f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONDEGREE, kCubic},
    {D3DRS_NORMALDEGREE, kLinear},
    {D3DRS_SCISSORTESTENABLE, FALSE},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0},
    {D3DRS_ANTIALIASEDLINEENABLE, FALSE},
    {D3DRS_MINTESSELLATIONLEVEL, bits(1.0f)},
    {D3DRS_MAXTESSELLATIONLEVEL, bits(1.0f)},
    {D3DRS_ADAPTIVETESS_X, bits(0.0f)},
    {D3DRS_ADAPTIVETESS_Y, bits(0.0f)},
    {D3DRS_ADAPTIVETESS_Z, bits(1.0f)},
    {D3DRS_ADAPTIVETESS_W, bits(0.0f)},
    {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE},
    {D3DRS_TWOSIDEDSTENCILMODE, FALSE},
    {D3DRS_CCW_STENCILFAIL, kKeep},
    {D3DRS_CCW_STENCILZFAIL, kKeep},
    {D3DRS_CCW_STENCILPASS, kKeep},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, kRgbaWrites},
    {D3DRS_COLORWRITEENABLE2, kRgbaWrites},
    {D3DRS_COLORWRITEENABLE3, kRgbaWrites},
    {D3DRS_BLENDFACTOR, kAllOnes},
    {D3DRS_SRGBWRITEENABLE, 0},
    {D3DRS_DEPTHBIAS, 0},
    {D3DRS_WRAP8, 0},
    {D3DRS_WRAP9, 0},
    {D3DRS_WRAP10, 0},
    {D3DRS_WRAP11, 0},
    {D3DRS_WRAP12, 0},
    {D3DRS_WRAP13, 0},
    {D3DRS_WRAP14, 0},
    {D3DRS_WRAP15, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

}  // namespace

constexpr std::array<bool, RenderStates::kSlots> RenderStates::kKnown = [] {
    std::array<bool, kSlots> known{};
    for (const Default& d : kDefaults) known[d.state] = true;
    return known;
}();

// Slots that no row names keep the zero of the member's initialiser.
RenderStates::RenderStates(bool hasDepthBuffer) {
    for (const Default& d : kDefaults) values_[d.state] = d.value;
    // Has to follow the loop, which writes D3DZB_FALSE to this slot.
    if (hasDepthBuffer) values_[D3DRS_ZENABLE] = D3DZB_TRUE;
}

// Only the state number is checked; the value is stored as given.
HRESULT RenderStates::set(DWORD state, DWORD value) {
    if (!isKnown(state)) return D3DERR_INVALIDCALL;
    values_[state] = value;
    return S_OK;
}

}  // namespace d3d
