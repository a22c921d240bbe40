// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/effect_runtime.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d/effect/first_failure.h"

namespace d3d::fx {

// Runs a linked effect on a Direct3D 9 device. Setters write into values_ and touch no device
// state; values reach the registers through upload(), called by BeginPass and CommitChanges. The
// calls must nest as Begin, BeginPass, EndPass, End, which phase_ enforces by refusing a call out
// of turn. Begin captures device state in the technique's snapshot and End restores from it.
// Handles given out are pointers to the names inside effect_, so effect_ must not change after
// construction.
EffectRuntime::EffectRuntime(IDirect3DDevice9* device, LinkedEffect effect)
    : device_(device), effect_(std::move(effect)) {
    values_.reserve(effect_.parameters.size());
    parameterIndex_.reserve(effect_.parameters.size());
    for (std::size_t i = 0; i < effect_.parameters.size(); ++i) {
        values_.push_back(effect_.parameters[i].initial);
        parameterIndex_.emplace(effect_.parameters[i].name, i);
    }
    // One stamp for each value, telling store() and upload() which values are new.
    setDuring_.assign(values_.size(), 0);
    snapshots_.reserve(effect_.techniques.size());
    techniqueIndex_.reserve(effect_.techniques.size());
    for (std::size_t i = 0; i < effect_.techniques.size(); ++i) {
        techniqueIndex_.emplace(effect_.techniques[i].name, i);
        // Kept in the order of the techniques, because snapshotOfTechnique() uses the technique's
        // position as the index.
        snapshots_.emplace_back(effect_.techniques[i], effect_.parameters);
    }
    // The first technique is current until SetTechnique picks another. With none the pointer stays
    // as it was, and Begin refuses a null one.
    if (!effect_.techniques.empty()) technique_ = &effect_.techniques.front();
    // Last: a constructor that runs out of memory above keeps no reference.
    device_->AddRef();
}

EffectRuntime::~EffectRuntime() { device_->Release(); }

// The caller receives a reference of its own and has to release it.
HRESULT EffectRuntime::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return S_OK;
}

namespace {

// The handle of the index-th technique or parameter: its name, or null for -1.
template <class Named>
D3DXHANDLE handleOf(const std::vector<Named>& all, int index) {
    return index < 0 ? nullptr : all[static_cast<std::size_t>(index)].name.c_str();
}

}  // namespace

HRESULT EffectRuntime::SetTechnique(D3DXHANDLE technique) {
    // The pass count that Begin handed out must hold until End.
    if (phase_ != Phase::Idle) return D3DERR_INVALIDCALL;
    const int index = findTechnique(technique);
    if (index < 0) return D3DERR_INVALIDCALL;
    // Points into the vector in effect_, which is why that vector must keep its elements in place.
    technique_ = &effect_.techniques[static_cast<std::size_t>(index)];
    return S_OK;
}

D3DXHANDLE EffectRuntime::GetCurrentTechnique() {
    return technique_ != nullptr ? technique_->name.c_str() : nullptr;
}

D3DXHANDLE EffectRuntime::GetTechniqueByName(LPCSTR name) {
    return handleOf(effect_.techniques, findTechnique(name));
}

HRESULT EffectRuntime::GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) {
    const int index = findTechnique(technique);
    if (index < 0 || desc == nullptr) return D3DERR_INVALIDCALL;
    const LinkedTechnique& found = effect_.techniques[static_cast<std::size_t>(index)];
    *desc = {found.name.c_str(), static_cast<UINT>(found.passes.size())};
    return S_OK;
}

D3DXHANDLE EffectRuntime::GetParameterByName(D3DXHANDLE parent, LPCSTR name) {
    // Parameters are never structures here, so none has members.
    return parent != nullptr ? nullptr : handleOf(effect_.parameters, findParameter(name));
}

HRESULT EffectRuntime::GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) {
    const int index = findParameter(parameter);
    if (index < 0 || desc == nullptr) return D3DERR_INVALIDCALL;
    const ParameterDeclaration& found = effect_.parameters[static_cast<std::size_t>(index)];
    // A float3 is reported as a vector of 1 row, 3 columns and 12 bytes, a bool as a scalar of 4
    // bytes. These byte counts are the ones findSizedParameter() demands.
    const UINT floats = static_cast<UINT>(floatCount(found.type));
    if (found.type == ParameterType::Float4x4) {
        // Values are kept row-major, as SetMatrix hands them over.
        *desc = {found.name.c_str(), D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, floats * 4};
    } else {
        const D3DXPARAMETER_CLASS shape = floats == 1 ? D3DXPC_SCALAR : D3DXPC_VECTOR;
        const D3DXPARAMETER_TYPE type =
            found.type == ParameterType::Bool ? D3DXPT_BOOL : D3DXPT_FLOAT;
        *desc = {found.name.c_str(), shape, type, 1, floats, floats * 4};
    }
    return S_OK;
}

// Accepts a handle from this object or any string with the parameter's name, since both are C
// strings. A small table indexed by the string's address spares repeated callers the map lookup.
// Two addresses may share a slot; the later one then replaces the earlier. Returns -1 for null or
// an unknown name.
int EffectRuntime::findParameter(D3DXHANDLE name) const {
    if (name == nullptr) return -1;
    RecentName& recent =
        recentParameters_[(reinterpret_cast<std::uintptr_t>(name) >> 3) % kRecentNames];
    // The same address may hold another name by now: the text decides.
    if (recent.name == name &&
        std::strcmp(name, effect_.parameters[recent.index].name.c_str()) == 0) {
        return static_cast<int>(recent.index);
    }
    const auto found = parameterIndex_.find(name);
    if (found == parameterIndex_.end()) return -1;
    // Unknown names are not remembered, so they go through the map on every call.
    recent = {name, found->second};
    return static_cast<int>(found->second);
}

int EffectRuntime::findTechnique(D3DXHANDLE name) const {
    if (name == nullptr) return -1;
    const auto found = techniqueIndex_.find(name);
    return found == techniqueIndex_.end() ? -1 : static_cast<int>(found->second);
}

// Needs a current technique. Begin checks for one, and SetTechnique is refused until End, so both
// use the same snapshot.
DeviceStateSnapshot& EffectRuntime::snapshotOfTechnique() {
    return snapshots_[static_cast<std::size_t>(technique_ - effect_.techniques.data())];
}

// The size must match exactly: 12 bytes for a float3, 64 for a float4x4. A bool takes 4, which is
// also the size of a BOOL.
int EffectRuntime::findSizedParameter(D3DXHANDLE name, const void* data, UINT bytes) const {
    const int index = findParameter(name);
    if (index < 0 || data == nullptr) return -1;
    const ParameterType type = effect_.parameters[static_cast<std::size_t>(index)].type;
    return bytes == floatCount(type) * sizeof(float) ? index : -1;
}

// The common path of the setters. The type has to be the declared one; nothing is converted, so
// SetFloat on a bool fails.
HRESULT EffectRuntime::store(D3DXHANDLE name, ParameterType type, const float* values) {
    const int index = findParameter(name);
    if (index < 0 || effect_.parameters[static_cast<std::size_t>(index)].type != type) {
        return D3DERR_INVALIDCALL;
    }
    const auto i = static_cast<std::size_t>(index);
    std::copy_n(values, floatCount(type), values_[i].begin());
    // Marks the value as set since the last upload. If uploads_ is 5, the stamp is 5; the next
    // upload sees them equal, sends the value and moves on to 6, after which the stamp no longer
    // matches.
    setDuring_[i] = uploads_;
    return S_OK;
}

HRESULT EffectRuntime::SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) {
    const int index = findSizedParameter(parameter, data, bytes);
    if (index < 0) return D3DERR_INVALIDCALL;
    const ParameterType type = effect_.parameters[static_cast<std::size_t>(index)].type;
    // Callers pass a BOOL, an integer, while the value is kept as a float. Copying the bytes
    // straight across would store an integer 1 as a tiny fraction instead of 1.0.
    if (type == ParameterType::Bool) {
        BOOL flag = FALSE;
        std::memcpy(&flag, data, sizeof flag);
        return SetBool(parameter, flag);
    }
    // Sixteen floats hold the largest type, float4x4, and findSizedParameter() has already tied
    // bytes to the type.
    float values[16];
    std::memcpy(values, data, bytes);
    return store(parameter, type, values);
}

HRESULT EffectRuntime::GetValue(D3DXHANDLE parameter, void* data, UINT bytes) {
    const int index = findSizedParameter(parameter, data, bytes);
    if (index < 0) return D3DERR_INVALIDCALL;
    const auto i = static_cast<std::size_t>(index);
    if (effect_.parameters[i].type == ParameterType::Bool) {
        const BOOL flag = values_[i][0] != 0.0f ? TRUE : FALSE;
        std::memcpy(data, &flag, sizeof flag);
    } else {
        std::memcpy(data, values_[i].data(), bytes);
    }
    return S_OK;
}

HRESULT EffectRuntime::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    return store(parameter, ParameterType::Float4x4, &matrix->m[0][0]);
}

HRESULT EffectRuntime::SetFloat(D3DXHANDLE parameter, float value) {
    return store(parameter, ParameterType::Float, &value);
}

HRESULT EffectRuntime::SetBool(D3DXHANDLE parameter, BOOL value) {
    // Any non-zero value becomes 1, so GetValue gives back TRUE and not the original number.
    const float flag = value != FALSE ? 1.0f : 0.0f;
    return store(parameter, ParameterType::Bool, &flag);
}

HRESULT EffectRuntime::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
    if (vector == nullptr) return D3DERR_INVALIDCALL;
    const float values[4] = {vector->x, vector->y, vector->z, vector->w};
    return store(parameter, ParameterType::Float4, values);
}

HRESULT EffectRuntime::Begin(UINT* passes, DWORD flags) {
    if (phase_ != Phase::Idle || technique_ == nullptr) return D3DERR_INVALIDCALL;
    // Has to come before the first BeginPass, which changes the state that End is to bring back.
    snapshotOfTechnique().capture(*device_, flags);
    if (passes != nullptr) *passes = static_cast<UINT>(technique_->passes.size());
    phase_ = Phase::Begun;
    return S_OK;
}

HRESULT EffectRuntime::BeginPass(UINT pass) {
    if (phase_ != Phase::Begun || pass >= technique_->passes.size()) return D3DERR_INVALIDCALL;
    pass_ = &technique_->passes[pass];
    // Set before the device calls, so the pass is open even when one of them fails, and EndPass is
    // still required before End.
    phase_ = Phase::InPass;
    FirstFailure result;
    // A pass without a stage of this kind leaves the shader that is already on the device.
    if (pass_->vertexStage != nullptr) result.add(device_->SetVertexShader(pass_->vertexStage));
    if (pass_->pixelStage != nullptr) result.add(device_->SetPixelShader(pass_->pixelStage));
    for (const StateAssignment& assignment : pass_->states) {
        result.add(device_->SetRenderState(assignment.state, assignment.value));
    }
    // Sends every value the pass reads, set lately or not, because the registers may hold what
    // another pass or effect left there.
    result.add(upload(*pass_, false));
    return result.result();
}

// Needed after a setter is called inside a pass; until then the device keeps the old value.
HRESULT EffectRuntime::CommitChanges() {
    if (phase_ != Phase::InPass) return D3DERR_INVALIDCALL;
    return upload(*pass_, true);
}

// Leaves the device alone: shaders and render states of this pass stay in force until a later pass
// or End replaces them.
HRESULT EffectRuntime::EndPass() {
    if (phase_ != Phase::InPass) return D3DERR_INVALIDCALL;
    pass_ = nullptr;
    phase_ = Phase::Begun;
    return S_OK;
}

HRESULT EffectRuntime::End() {
    if (phase_ != Phase::Begun) return D3DERR_INVALIDCALL;
    // Idle before the restore, so a failed restore does not keep the effect from being begun
    // again.
    phase_ = Phase::Idle;
    return snapshotOfTechnique().restore(*device_);
}

HRESULT EffectRuntime::upload(const LinkedPass& pass, bool changedOnly) {
    FirstFailure result;
    for (const RegisterUpload& target : pass.uploads) {
        if (changedOnly && setDuring_[target.parameter] != uploads_) continue;
        const ParameterType type = effect_.parameters[target.parameter].type;
        const UINT count = registerCount(type);
        // Scalars sit in x of their register, the rest left zero.
        float registers[16] = {};
        std::copy_n(values_[target.parameter].begin(), floatCount(type), registers);
        result.add(target.stage == StageKind::Vertex
                       ? device_->SetVertexShaderConstantF(target.firstRegister, registers, count)
                       : device_->SetPixelShaderConstantF(target.firstRegister, registers, count));
    }
    // Comes after the loop, which still compares the stamps with the old number. Values set from
    // now on carry the new one.
    ++uploads_;
    return result.result();
}

}  // namespace d3d::fx
