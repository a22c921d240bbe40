#include "platform/d3d/effect/effect_error.h"

namespace d3d::fx {

std::string formatEffectError(const std::string& fileName, const EffectError& error) {
    return fileName + "(" + std::to_string(error.where().line) + "," + std::to_string(error.where().column) +
           "): error: " + error.what();
}

}  // namespace d3d::fx
