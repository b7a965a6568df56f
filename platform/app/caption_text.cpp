/*
 * Turns game text into UTF-8 by first testing whether the bytes already form it, and otherwise
 * converting them one character at a time with iconv.
 */
#include "platform/app/caption_text.h"

#include <iconv.h>

#include "platform/codepage/code_page.h"

namespace platform {

namespace {

// Each lead byte tells how many continuation bytes (10xxxxxx) must follow. The bytes C4 E3 fail:
// C4 asks for one, but E3 is not a continuation byte, so the text goes on to be converted.
bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    if (c < 0x80) n = 0;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 1;
    else if ((c & 0xF0) == 0xE0) n = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) n = 3;
    else return false;
    for (size_t k = 1; k <= n; ++k)
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

std::string GameTextToUtf8(const std::string& bytes) {
  if (IsUtf8(bytes)) return bytes;
  const char* from = CodePage() == 932 ? "CP932" : "GBK";
  iconv_t cd = iconv_open("UTF-8", from);
  // iconv_open reports a failure as (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A lead byte that ends the text has no partner and is converted alone, so the read stays
    // inside the string.
    const size_t len = (IsLeadByte(c) && i + 1 < bytes.size()) ? 2 : 1;
    char in[2] = {bytes[i], len == 2 ? bytes[i + 1] : '\0'};
    char buf[8];
    char* inp = in;
    char* outp = buf;
    size_t inLeft = len, outLeft = sizeof buf;
    // Converting each character by itself confines a failure to one "?", and the loop goes on
    // behind it.
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) out += '?';
    else out.append(buf, static_cast<size_t>(outp - buf));
    i += len;
  }
  iconv_close(cd);
  return out;
}

}  // namespace platform
