#include "platform/codepage/code_page.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<int> g_codePage{936};
}

int CodePage() { return g_codePage.load(std::memory_order_relaxed); }

void SetCodePage(int cp) {
  if (cp == 936 || cp == 932) g_codePage.store(cp, std::memory_order_relaxed);
}

bool IsLeadByteIn(int cp, unsigned char b) {
  if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return b >= 0x81 && b <= 0xFE;
}

bool IsLeadByte(unsigned char b) { return IsLeadByteIn(CodePage(), b); }

}  // namespace platform
