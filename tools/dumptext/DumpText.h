// What the dump tools share: the options every one of them takes
// ("--raw", "--cp 936|932"), whole numbers on the command line, and game
// text shown in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dumptext {

// Takes "--raw" (raw becomes true) and "--cp 936|932" (the code page is
// set) out of args; the other arguments go to rest in their order. False
// for a code page it does not know: err then says so, beginning with the
// tool's name, followed by usage.
bool TakeTextOptions(const std::vector<std::string>& args, const char* tool, const char* usage, bool& raw,
                     std::vector<std::string>& rest, std::string& err);

// A whole decimal number that fits in 32 bits, nothing else.
bool ParseInt(const std::string& text, int32_t& value);

// Game text in UTF-8 for the terminal. A listing is ASCII besides the game's
// own strings, so the whole of it converts at once; text that does not
// convert is left as stored.
std::string ToUtf8(const std::string& text);

}  // namespace dumptext
