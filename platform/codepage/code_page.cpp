/*
 * Holds the code page in use for the whole process and converts between it, Unicode and UTF-8
 * through iconv. Loading a setting stores the page that the calls without an explicit page then
 * read. Text is converted one character at a time, so a character that fails costs one question
 * mark and not the rest of the text. The converters are shared static objects that carry state
 * between calls.
 */
#include "platform/codepage/code_page.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/fs/ini_file.h"
#include "platform/fs/user_registry.h"

namespace platform {
namespace {
std::atomic<int> g_codePage{936};

iconv_t AsCd(void* p) { return static_cast<iconv_t>(p); }

// Descriptors are opened on first use, once per direction and code page, and
// kept (a code page never used loads no conversion module); only the main
// thread converts.
IconvConverter& ToUtf32(int cp) {
  if (cp == 932) {
    static IconvConverter sjis("UTF-32LE", "CP932");
    return sjis;
  }
  // Naming the byte order keeps iconv from writing a byte order mark, which would break the
  // four-byte check in CharToUnicode.
  static IconvConverter gbk("UTF-32LE", "GBK");
  return gbk;
}

IconvConverter& FromUtf8(int cp) {
  if (cp == 932) {
    static IconvConverter sjis("CP932", "UTF-8");
    return sjis;
  }
  static IconvConverter gbk("GBK", "UTF-8");
  return gbk;
}

// Length of the UTF-8 sequence starting with b, or 0 for a byte that starts
// none.
size_t Utf8Length(unsigned char b) {
  if (b < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and bytes above F4 only values past the last code
  // point.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}
}  // namespace

int CodePage() { return g_codePage.load(std::memory_order_relaxed); }

void SetCodePage(int cp) {
  if (cp == 936 || cp == 932) g_codePage.store(cp, std::memory_order_relaxed);
}

bool IsLeadByteIn(int cp, unsigned char b) {
  if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return b >= 0x81 && b <= 0xFE;
}

bool IsLeadByte(unsigned char b) { return IsLeadByteIn(CodePage(), b); }

const char* CodePageCharset(int cp) { return cp == 932 ? "CP932" : "GBK"; }

int ParseCodePageSetting(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text == "936") return 936;
  if (text == "932") return 932;
  return 0;
}

int LoadCodePageSetting(const std::string& settingsFile) {
  int cp = 0;
  if (const char* env = std::getenv(kCodePageEnvVar)) cp = ParseCodePageSetting(env);
  // An environment value that names neither page counts as absent, so the settings file is still
  // asked.
  if (cp == 0) {
    const std::string file = settingsFile.empty() ? RegistryKey::DefaultFileName() : settingsFile;
    if (!file.empty()) {
      IniFile ini(file);
      cp = ParseCodePageSetting(ini.ReadString(kCodePageSection, kCodePageKey, ""));
    }
  }
  // Stores a page in every case: with no usable setting, an earlier choice goes back to 936.
  SetCodePage(cp == 0 ? 936 : cp);
  return CodePage();
}

// iconv_open reports a failure as (iconv_t)-1.
IconvConverter::IconvConverter(const char* to, const char* from)
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    : cd_(iconv_open(to, from)), valid_(cd_ != reinterpret_cast<void*>(-1)) {}

IconvConverter::~IconvConverter() {
  if (valid_) iconv_close(AsCd(cd_));
}

// After a failure, out may still hold what was converted before the fault, so callers must check
// the result first.
bool IconvConverter::Convert(const char* in, size_t inSize, std::string& out) {
  out.clear();
  if (!valid_) return false;
  char buf[64];
  char* inp = const_cast<char*>(in);
  size_t inLeft = inSize;
  while (inLeft > 0) {
    char* outp = buf;
    size_t outLeft = sizeof buf;
    const size_t r = iconv(AsCd(cd_), &inp, &inLeft, &outp, &outLeft);
    out.append(buf, static_cast<size_t>(outp - buf));
    // A full buffer is no failure: its bytes are already appended, and the next round goes on from
    // the advanced input pointer.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Puts the descriptor back in its initial state, since the next character reuses it.
      iconv(AsCd(cd_), nullptr, nullptr, nullptr, nullptr);
      return false;
    }
  }
  // Flush any shift state.
  char* outp = buf;
  size_t outLeft = sizeof buf;
  iconv(AsCd(cd_), nullptr, nullptr, &outp, &outLeft);
  out.append(buf, static_cast<size_t>(outp - buf));
  return true;
}

// A zero byte also gives 0, so the result cannot tell it from a character that does not exist.
char32_t CharToUnicode(const uint8_t* bytes, size_t count, int cp) {
  if (count == 0 || count > 2) return 0;
  if (count == 1 && bytes[0] < 0x80) return bytes[0];
  std::string out;
  // Four bytes are exactly one code point. Two single-byte characters passed as a pair would give
  // eight and are refused.
  if (!ToUtf32(cp).Convert(reinterpret_cast<const char*>(bytes), count, out) || out.size() != 4) return 0;
  const auto b = [&](int i) {
    return static_cast<char32_t>(static_cast<unsigned char>(out[static_cast<size_t>(i)]));
  };
  // Lowest byte first: FD 56 00 00 gives 0x56FD.
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

std::string Utf8ToCodePage(std::string_view utf8, int cp) {
  std::string result;
  result.reserve(utf8.size());
  std::string piece;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      result += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t n = Utf8Length(c);
    bool whole = n > 0 && i + n <= utf8.size();
    for (size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    // Only the first byte is given up, and the next one is judged afresh: E4 BD 41 becomes two
    // question marks and an A.
    if (!whole) {
      result += '?';
      ++i;
      continue;
    }
    if (FromUtf8(cp).Convert(utf8.data() + i, n, piece) && !piece.empty()) result += piece;
    else result += '?';
    i += n;
  }
  return result;
}

}  // namespace platform
