/*
 * Builds the text of effect errors: a quoted excerpt, cut to kQuotedLength characters and marked
 * with dots when longer, and a message led by file, line and column.
 */
#include "platform/d3d/effect/effect_error.h"

namespace d3d::fx {

std::string quote(std::string_view text) {
    const bool cut = text.size() > kQuotedLength;
    std::string quoted = "'";
    quoted.append(text.substr(0, kQuotedLength));
    quoted.append(cut ? "...'" : "'");
    return quoted;
}

std::string formatEffectError(const std::string& fileName, const EffectError& error) {
    return fileName + "(" + std::to_string(error.where().line) + "," + std::to_string(error.where().column) +
           "): error: " + error.what();
}

}  // namespace d3d::fx
