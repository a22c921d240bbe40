// SPDX-License-Identifier: MIT
#pragma once

// Effect text written to a temporary file and loaded from there, as the
// program loads its effect files.

#include <filesystem>
#include <string>

#include "platform/d3d/d3dx9.h"

struct LoadResult {
    HRESULT result;
    ID3DXEffect* effect;  // the caller releases it
    std::string errors;   // the error buffer's text, empty when none
};

// A fresh folder under the temporary directory, removed with what it holds.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The file is named "<name>.fx" in a fresh temporary folder; the error
// message is returned with that folder cut off, so it reads "<name>.fx(...".
LoadResult loadEffectText(const std::string& name, const std::string& text,
                          IDirect3DDevice9* device);

LoadResult loadEffectFile(const std::string& path, IDirect3DDevice9* device);
