#include "platform/d3d/effect/effect_error.h"

namespace d3d::fx {

std::string quote(std::string_view text) {
    if (text.size() <= kQuotedLength) return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, kQuotedLength)) + "...'";
}

std::string formatEffectError(const std::string& fileName, const EffectError& error) {
    return fileName + "(" + std::to_string(error.where().line) + "," + std::to_string(error.where().column) +
           "): error: " + error.what();
}

}  // namespace d3d::fx
