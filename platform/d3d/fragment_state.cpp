// SPDX-License-Identifier: MIT
#include "platform/d3d/fragment_state.h"

namespace d3d {
namespace {

// Channels sit in an array so that blendColors can run one loop over colour and alpha alike.
struct Rgba {
    std::uint32_t c[4];  // r, g, b, a; 0..255
};

Rgba unpack(std::uint32_t argb) {
    return {{argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF, argb >> 24}};
}

std::uint32_t pack(const Rgba& v) { return v.c[3] << 24 | v.c[0] << 16 | v.c[1] << 8 | v.c[2]; }

Rgba splat(std::uint32_t v) { return {{v, v, v, v}}; }

// Cannot wrap below zero as long as each channel is within 0..255, which unpack ensures.
Rgba inverse(const Rgba& v) { return {{255 - v.c[0], 255 - v.c[1], 255 - v.c[2], 255 - v.c[3]}}; }

// The factor of a blend mode, per channel on the 0..255 scale. An unknown
// mode acts as the state's default would for that side.
Rgba factor(D3DBLEND mode, const Rgba& src, const Rgba& dest, const Rgba& constant,
            bool forSource) {
    switch (mode) {
        case D3DBLEND_ZERO:
            return splat(0);
        case D3DBLEND_ONE:
            return splat(255);
        case D3DBLEND_SRCCOLOR:
            return src;
        case D3DBLEND_INVSRCCOLOR:
            return inverse(src);
        case D3DBLEND_SRCALPHA:
            return splat(src.c[3]);
        case D3DBLEND_INVSRCALPHA:
            return splat(255 - src.c[3]);
        case D3DBLEND_DESTALPHA:
            return splat(dest.c[3]);
        case D3DBLEND_INVDESTALPHA:
            return splat(255 - dest.c[3]);
        case D3DBLEND_DESTCOLOR:
            return dest;
        case D3DBLEND_INVDESTCOLOR:
            return inverse(dest);
        // Colour is limited by the room left in the destination alpha: source alpha 200 over
        // destination alpha 100 gives min(200, 155) = 155. The alpha channel itself keeps a factor
        // of 255.
        case D3DBLEND_SRCALPHASAT: {
            const std::uint32_t f = std::min(src.c[3], 255 - dest.c[3]);
            return {{f, f, f, 255}};
        }
        case D3DBLEND_BLENDFACTOR:
            return constant;
        case D3DBLEND_INVBLENDFACTOR:
            return inverse(constant);
        default:
            return splat(forSource ? 255 : 0);
    }
}

// Blends one channel. Products reach at most 255 * 255 and are held as signed ints, so a
// subtraction can go negative and be clamped to 0 instead of wrapping.
std::uint32_t combine(D3DBLENDOP op, std::uint32_t s, std::uint32_t fs, std::uint32_t d,
                      std::uint32_t fd) {
    const int a = static_cast<int>(s * fs), b = static_cast<int>(d * fd);
    int v;
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            v = a - b;
            break;
        case D3DBLENDOP_REVSUBTRACT:
            v = b - a;
            break;
        case D3DBLENDOP_MIN:
            // Minimum and maximum compare the raw channels; the blend factors play no part.
            return std::min(s, d);
        case D3DBLENDOP_MAX:
            return std::max(s, d);
        default:
            v = a + b;
            break;
    }
    v = std::clamp(v, 0, 255 * 255);
    // Adding 127 rounds to nearest: s = 200 at 128 plus d = 100 at 127 gives 38300, and 38427 /
    // 255 is 150.
    return static_cast<std::uint32_t>((v + 127) / 255);
}

}  // namespace

FragmentState readFragmentState(const RenderStates& states, bool hasDepthBuffer,
                                D3DFORMAT targetFormat) {
    FragmentState s{};
    // Any value but D3DZB_FALSE turns the test on, so UseW behaves like True here.
    s.depthTest = hasDepthBuffer && states[D3DRS_ZENABLE] != D3DZB_FALSE;
    // Depth is written only while the test is on, so ZWriteEnable has no effect when ZEnable is
    // false or there is no depth buffer.
    s.depthWrite = s.depthTest && states[D3DRS_ZWRITEENABLE] != FALSE;
    s.depthFunc = static_cast<D3DCMPFUNC>(states[D3DRS_ZFUNC]);
    s.alphaTest = states[D3DRS_ALPHATESTENABLE] != FALSE;
    s.alphaFunc = static_cast<D3DCMPFUNC>(states[D3DRS_ALPHAFUNC]);
    // Only the low eight bits count: 0x180 acts as 0x80.
    s.alphaRef = states[D3DRS_ALPHAREF] & 0xFF;
    s.blend = states[D3DRS_ALPHABLENDENABLE] != FALSE;
    s.srcBlend = static_cast<D3DBLEND>(states[D3DRS_SRCBLEND]);
    s.destBlend = static_cast<D3DBLEND>(states[D3DRS_DESTBLEND]);
    // The "both" modes set the destination factor from the source alpha too.
    if (s.srcBlend == D3DBLEND_BOTHSRCALPHA) {
        s.srcBlend = D3DBLEND_SRCALPHA;
        s.destBlend = D3DBLEND_INVSRCALPHA;
    } else if (s.srcBlend == D3DBLEND_BOTHINVSRCALPHA) {
        s.srcBlend = D3DBLEND_INVSRCALPHA;
        s.destBlend = D3DBLEND_SRCALPHA;
    }
    s.blendOp = static_cast<D3DBLENDOP>(states[D3DRS_BLENDOP]);
    s.blendFactor = states[D3DRS_BLENDFACTOR];
    s.targetHasAlpha = targetFormat == D3DFMT_A8R8G8B8;
    return s;
}

// Alpha goes through the same factors and operation as colour. With SRCALPHA, INVSRCALPHA and ADD,
// 0x80FF0000 over 0xFF0000FF gives 0xBF80007F. The blend flag is not consulted, so the caller
// decides whether to blend.
std::uint32_t blendColors(const FragmentState& state, std::uint32_t src, std::uint32_t dest) {
    const Rgba s = unpack(src);
    Rgba d = unpack(dest);
    // Has to precede the factors: DESTALPHA then yields 255 and INVDESTALPHA 0, whatever the
    // unused byte holds.
    if (!state.targetHasAlpha) d.c[3] = 255;
    const Rgba constant = unpack(state.blendFactor);
    const Rgba fs = factor(state.srcBlend, s, d, constant, true);
    const Rgba fd = factor(state.destBlend, s, d, constant, false);
    Rgba out;
    for (int i = 0; i < 4; ++i) out.c[i] = combine(state.blendOp, s.c[i], fs.c[i], d.c[i], fd.c[i]);
    return pack(out);
}

}  // namespace d3d
