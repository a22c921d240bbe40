#pragma once

#include <string>
#include <string_view>

// Text from outside the program (a path from the environment, say) as a
// message may show it: control characters as \xNN, and no more than
// kShownTextLimit characters, the end kept behind "..." when cut, since a
// path's end says most.
inline constexpr std::size_t kShownTextLimit = 64;
std::string shownText(std::string_view text);
