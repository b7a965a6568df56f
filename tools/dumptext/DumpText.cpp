/*
 * Sorts a tool's arguments into shared options and the rest, and converts its text; the code page
 * set during parsing is the one the conversion reads, so options must be taken first.
 */
#include "tools/dumptext/DumpText.h"

#include <cstdlib>

#include "platform/codepage/code_page.h"

namespace dumptext {

bool TakeTextOptions(const std::vector<std::string>& args, const char* tool, const char* usage, bool& raw,
                     std::vector<std::string>& rest, std::string& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--raw") {
      // A final --cp with no value after it fails this test and goes to rest.
      raw = true;
    } else if (args[i] == "--cp" && i + 1 < args.size()) {
      const int cp = platform::ParseCodePageSetting(args[++i]);
      if (cp == 0) {
        err += std::string(tool) + ": unknown code page " + args[i] + "\n" + usage;
        return false;
      }
      platform::SetCodePage(cp);
    } else {
      rest.push_back(args[i]);
    }
  }
  return true;
}

bool ParseInt(const std::string& text, int32_t& value) {
  // Eleven characters just fit -2147483648, and keep strtoll well inside long long.
  if (text.empty() || text.size() > 11) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

std::string ToUtf8(const std::string& text) {
  platform::IconvConverter conv("UTF-8", platform::CodePageCharset(platform::CodePage()));
  std::string utf8;
  if (conv.Valid() && conv.Convert(text.data(), text.size(), utf8)) return utf8;
  return text;
}

}  // namespace dumptext
