// SPDX-License-Identifier: MIT
#include "tests/effect/effect_file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

// mkdtemp, not the process id: under node every process's id is the same.
TemporaryFolder::TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-effect-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("cannot make a temporary folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() { std::filesystem::remove_all(path_); }

LoadResult loadEffectFile(const std::string& path, IDirect3DDevice9* device) {
    LoadResult out{S_OK, nullptr, {}};
    ID3DXBuffer* errors = nullptr;
    out.result = D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr,
                                           D3DXFX_NOT_CLONEABLE, nullptr, &out.effect, &errors);
    if (errors != nullptr) {
        out.errors = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    return out;
}

LoadResult loadEffectText(const std::string& name, const std::string& text,
                          IDirect3DDevice9* device) {
    const TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / (name + ".fx");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(file, std::ios::binary) << text;
    LoadResult out = loadEffectFile(file.string(), device);
    // Appending an empty component leaves a trailing separator, so the separator is cut off along
    // with the folder.
    const std::string prefix = (folder.path() / "").string();
    if (out.errors.starts_with(prefix)) out.errors.erase(0, prefix.size());
    return out;
}
