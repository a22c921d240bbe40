#include "effect_file.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

LoadResult loadEffectFile(const std::string& path, IDirect3DDevice9* device) {
    LoadResult out{S_OK, nullptr, {}};
    ID3DXBuffer* errors = nullptr;
    out.result = D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                           &out.effect, &errors);
    if (errors != nullptr) {
        out.errors = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    return out;
}

LoadResult loadEffectText(const std::string& name, const std::string& text, IDirect3DDevice9* device) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("velmora-effect-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".fx");
    std::ofstream(file, std::ios::binary) << text;
    LoadResult out = loadEffectFile(file.string(), device);
    fs::remove(file);
    fs::remove(folder);
    const std::string prefix = (folder / "").string();
    if (out.errors.starts_with(prefix)) out.errors.erase(0, prefix.size());
    return out;
}
