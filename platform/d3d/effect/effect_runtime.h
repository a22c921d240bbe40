// SPDX-License-Identifier: MIT
#pragma once

// An effect loaded from a file: its parameters by name with their current
// values, the current technique, and the Begin/BeginPass/EndPass/End
// sequence that sets the device up for each pass. It talks to the device
// only through IDirect3DDevice9 and holds one reference on it while alive.
// Names are found through hash maps made once, so a call by name costs the
// same however many declarations the file has, and no call from
// SetTechnique to End allocates. A caller passes the same few name strings
// frame after frame, so the index each name pointer last found is kept and
// taken again once the text there still spells that parameter's name.

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/effect/device_state_snapshot.h"
#include "platform/d3d/effect/effect_linker.h"
#include "platform/d3d/ref_counted.h"

namespace d3d::fx {

class EffectRuntime final : public RefCounted<ID3DXEffect> {
public:
    // Made with a reference count of one; the first technique is current.
    EffectRuntime(IDirect3DDevice9* device, LinkedEffect effect);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT SetTechnique(D3DXHANDLE technique) override;
    D3DXHANDLE GetCurrentTechnique() override;
    D3DXHANDLE GetTechniqueByName(LPCSTR name) override;
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override;
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override;
    HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override;

    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) override;
    HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) override;
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT SetFloat(D3DXHANDLE parameter, float value) override;
    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override;
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;

    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;

private:
    ~EffectRuntime() override;

    enum class Phase { Idle, Begun, InPass };

    using NameIndex = std::unordered_map<std::string_view, std::size_t>;
    struct RecentName {
        const char* name = nullptr;
        std::size_t index = 0;
    };
    static constexpr std::size_t kRecentNames = 16;

    // Index of the parameter or technique, or -1 for a null handle or an
    // unknown name.
    int findParameter(D3DXHANDLE name) const;
    int findTechnique(D3DXHANDLE name) const;
    // The parameter's index when data is given and bytes is its size, else -1.
    int findSizedParameter(D3DXHANDLE name, const void* data, UINT bytes) const;
    // Stores floats into a parameter of the expected type.
    HRESULT store(D3DXHANDLE name, ParameterType type, const float* values);
    // Copies the pass's parameters into its stages' registers: all of them,
    // or only those changed since the last upload.
    HRESULT upload(const LinkedPass& pass, bool changedOnly);
    DeviceStateSnapshot& snapshotOfTechnique();

    IDirect3DDevice9* device_;
    LinkedEffect effect_;
    NameIndex parameterIndex_;  // views of the names in effect_
    NameIndex techniqueIndex_;
    mutable std::array<RecentName, kRecentNames> recentParameters_{};  // by the name's address
    std::vector<ParameterValue> values_;
    // A parameter changed since the last upload when its stamp equals
    // uploads_: an upload forgets every change by counting up, not by
    // visiting each parameter.
    std::vector<std::uint64_t> setDuring_;
    std::uint64_t uploads_ = 1;
    const LinkedTechnique* technique_ = nullptr;
    Phase phase_ = Phase::Idle;
    const LinkedPass* pass_ = nullptr;
    std::vector<DeviceStateSnapshot> snapshots_;  // one per technique, in the same order
};

}  // namespace d3d::fx
