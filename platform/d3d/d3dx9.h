// SPDX-License-Identifier: MIT
#pragma once

// The D3DX 9 utility operations the system calls: matrices as D3DX 9
// publishes them (row vectors, row-major, left-handed), the line object and
// effects loaded from effect files.

#include "platform/d3d/d3d9.h"

struct D3DXVECTOR3 {
    float x, y, z;
};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

struct D3DXMATRIX {
    float m[4][4];
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
// out = a x b: a applies first. out may alias a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);

// Lines of a width in pixels between transformed 3D points, not depth
// tested. Drawn through the device's public interface.
struct ID3DXLine : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT SetWidth(float width) = 0;
    virtual float GetWidth() = 0;
    virtual HRESULT Begin() = 0;
    // Each vertex is (x, y, z, 1) x transform, clipped against the near
    // plane before the divide; consecutive vertices make a strip.
    virtual HRESULT DrawTransform(const D3DXVECTOR3* vertices, DWORD vertexCount,
                                  const D3DXMATRIX* transform, D3DCOLOR color) = 0;
    virtual HRESULT End() = 0;
};

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);

// Effects. A handle is a parameter's or technique's name; the handles that
// GetParameterByName and GetTechniqueByName return are names too, valid
// while the effect lives.
using D3DXHANDLE = const char*;

enum D3DXPARAMETER_CLASS {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
};

enum D3DXPARAMETER_TYPE {
    D3DXPT_BOOL = 1,
    D3DXPT_FLOAT = 3,
};

// The part of a parameter's description that this layer fills.
struct D3DXPARAMETER_DESC {
    LPCSTR Name;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Bytes;
};

struct D3DXTECHNIQUE_DESC {
    LPCSTR Name;
    UINT Passes;
};

inline constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x00000001;
inline constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 0x00000002;
inline constexpr DWORD D3DXFX_NOT_CLONEABLE = 0x00000800;

// The text of an error, as the compilation-error buffer of an effect load.
struct ID3DXBuffer : IUnknown {
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

struct ID3DXEffect : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;

    // Null when the effect has no such technique or parameter. Parameters
    // have no parent here: parent must be null.
    virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;

    // Each fails with D3DERR_INVALIDCALL, changing nothing, when the effect
    // declares no such parameter or its type or size differs.
    virtual HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) = 0;
    virtual HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;

    // Begin yields the current technique's pass count; with flags 0 it saves
    // the device state that End restores.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
};

struct ID3DXEffectPool;
struct ID3DXInclude;
struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

// On failure *effect is null and, when errors is given, it receives a buffer
// with one message naming the file, line and column.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName,
                                  const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                                  ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
