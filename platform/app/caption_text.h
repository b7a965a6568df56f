// Game text (code-page bytes) shown by the window system: the caption, the
// application title and error boxes take UTF-8.
#pragma once

#include <string>

namespace platform {

// Text that is already UTF-8 (plain ASCII included) is kept; otherwise it is
// converted from the game's code page. Bytes that do not convert become "?".
std::string GameTextToUtf8(const std::string& bytes);

}  // namespace platform
