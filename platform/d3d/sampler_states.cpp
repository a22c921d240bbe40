// SPDX-License-Identifier: MIT
#include "platform/d3d/sampler_states.h"

namespace d3d {

// Keeps sampler states in a table with a row per sampler and a column per state number, filled
// with defaults on construction. Both set and get turn the sampler number into a row through
// slotOf and check the state number before they touch the table.
SamplerStates::SamplerStates() {
    for (auto& sampler : values_) {
        sampler.fill(0);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
}

// Packs two separate ranges into 21 rows: 0 to 15 stay as they are, D3DDMAPSAMPLER becomes 16 and
// D3DVERTEXTEXTURESAMPLER3 becomes 20.
int SamplerStates::slotOf(DWORD sampler) {
    if (sampler < kPixelSamplers) return static_cast<int>(sampler);
    if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3) {
        return static_cast<int>(kPixelSamplers + (sampler - D3DDMAPSAMPLER));
    }
    return -1;
}

HRESULT SamplerStates::set(DWORD sampler, DWORD type, DWORD value) {
    const int slot = slotOf(sampler);
    // Column 0 exists only so that state numbers index directly.
    if (slot < 0 || type == 0 || type >= kStates) return D3DERR_INVALIDCALL;
    values_[slot][type] = value;
    return S_OK;
}

HRESULT SamplerStates::get(DWORD sampler, DWORD type, DWORD* value) const {
    const int slot = slotOf(sampler);
    if (value == nullptr || slot < 0 || type == 0 || type >= kStates) return D3DERR_INVALIDCALL;
    *value = values_[slot][type];
    return S_OK;
}

}  // namespace d3d
