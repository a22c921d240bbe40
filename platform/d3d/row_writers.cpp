// SPDX-License-Identifier: MIT
#include "platform/d3d/row_writers.h"

#include <algorithm>

#include "platform/d3d/row_writers_kernel.h"
#include "platform/simd/cpu_features.h"

namespace d3d {

// The baseline builds of the source-alpha writer; AVX2's is in
// row_writers_avx2.cpp.
template RowWriter sourceAlphaWriter<simd::ScalarLanes>(bool);
#if defined(__x86_64__)
template RowWriter sourceAlphaWriter<simd::Sse2Lanes>(bool);
#elif defined(__aarch64__)
template RowWriter sourceAlphaWriter<simd::NeonLanes>(bool);
#elif defined(__wasm_simd128__)
template RowWriter sourceAlphaWriter<simd::Simd128Lanes>(bool);
#endif
#if defined(__x86_64__)
// Built in row_writers_avx2.cpp, with AVX2's function attribute.
extern template RowWriter sourceAlphaWriter<simd::Avx2Lanes>(bool);
#endif

namespace {

// Ignores the state, which is there to fit the RowWriter signature.
void storeColors(const FragmentState&, const std::uint32_t* colours, std::uint32_t* target,
                 int count) {
    std::copy(colours, colours + count, target);
}

// The general path: it reads the states again for every pixel, so it handles combinations the
// other writers do not.
void testAndBlend(const FragmentState& state, const std::uint32_t* colours, std::uint32_t* target,
                  int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t src = colours[i];
        // Alpha is the top byte of the colour. A pixel that fails the test leaves its target as it
        // was.
        if (state.alphaTest && !passes(state.alphaFunc, src >> 24, state.alphaRef)) continue;
        target[i] = state.blend ? blendColors(state, src, target[i]) : src;
    }
}

}  // namespace

// An alpha test is accepted only with D3DCMP_GREATEREQUAL; with another comparison the row goes to
// testAndBlend.
std::optional<SourceAlphaBlend> sourceAlphaBlend(const FragmentState& s) {
    const bool bySourceAlpha = s.blend && s.srcBlend == D3DBLEND_SRCALPHA &&
                               s.destBlend == D3DBLEND_INVSRCALPHA && s.blendOp == D3DBLENDOP_ADD;
    if (!bySourceAlpha || (s.alphaTest && s.alphaFunc != D3DCMP_GREATEREQUAL)) return std::nullopt;
    return blendParameters(s);
}

RowWriter chooseRowWriter(const FragmentState& state) {
    // With neither test nor blend the target need not be read.
    if (writesOnly(state)) return storeColors;
    if (const auto blend = sourceAlphaBlend(state)) {
        // The lambda is instantiated for lane types, whose writers come from the explicit
        // instantiations above. The alpha test is settled here, once, not per pixel.
        return simd::withLanes(simd::selected(),
                               [&]<class L>(L) { return sourceAlphaWriter<L>(blend->alphaTest); });
    }
    return testAndBlend;
}

}  // namespace d3d
