// The code page of game text.
//
// Game text is a byte string in a double-byte code page: 936 (GBK) by default,
// 932 (Shift-JIS) selectable. The code page decides which bytes lead a
// two-byte character, and how a character converts to Unicode for the glyph
// rasteriser. The program's own texts are written in UTF-8 and converted once
// to the code page where they are drawn, so that they measure 6 pixels a byte
// like game text.
//
// Where the code page comes from (LoadCodePageSetting, at start-up):
//   1. the environment variable ORDWYN_CODEPAGE ("936" or "932"), else
//   2. the key CodePage of section [Player] of the per-user settings file
//      (the file of platform/fs/user_registry.h), else
//   3. 936.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

int CodePage();
// Accepts 936 or 932; anything else is ignored.
void SetCodePage(int cp);

bool IsLeadByte(unsigned char b);
// Lead-byte test for an explicit code page.
bool IsLeadByteIn(int cp, unsigned char b);

inline constexpr const char* kCodePageEnvVar = "ORDWYN_CODEPAGE";
inline constexpr const char* kCodePageSection = "Player";
inline constexpr const char* kCodePageKey = "CodePage";

// The code page a setting names: 936 or 932, or 0 when it names neither.
int ParseCodePageSetting(std::string_view text);
// Reads the setting (see above) from the environment and the given settings
// file (empty: the user's own), applies it and returns the code page in use.
int LoadCodePageSetting(const std::string& settingsFile = "");

// The Unicode code point of one code-page character (1 or 2 bytes), or 0 when
// the code page has no such character.
char32_t CharToUnicode(const uint8_t* bytes, size_t count, int cp);
inline char32_t CharToUnicode(const uint8_t* bytes, size_t count) {
  return CharToUnicode(bytes, count, CodePage());
}

// UTF-8 text in the code page. A character the code page lacks becomes "?";
// bytes that are no UTF-8 become "?" one by one.
std::string Utf8ToCodePage(std::string_view utf8, int cp);
inline std::string Utf8ToCodePage(std::string_view utf8) { return Utf8ToCodePage(utf8, CodePage()); }

// The iconv name of a code page ("GBK" or "CP932").
const char* CodePageCharset(int cp);

// Owns one iconv conversion descriptor.
class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool Valid() const { return valid_; }
  // Converts one whole unit of input; false (and the state reset) when the
  // input cannot be converted completely. `out` receives the bytes.
  bool Convert(const char* in, size_t inSize, std::string& out);

 private:
  void* cd_;
  bool valid_;
};

}  // namespace platform
