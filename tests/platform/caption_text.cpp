// Game text on its way to the window caption and the message boxes.
#include "platform/app/caption_text.h"

#include <gtest/gtest.h>

#include "platform/codepage/code_page.h"

namespace {

TEST(CaptionText, CodePageBytesBecomeUtf8) {
  platform::SetCodePage(936);
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Untitled", "Untitled"},
      {"\xD6\xD0\xCE\xC4 RPG", "中文 RPG"},  // GBK
      {"中文", "中文"},                      // already UTF-8
      {"A\xD6", "A?"},                       // a lead byte without its second byte
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::GameTextToUtf8(c.in), c.out) << c.in;
  platform::SetCodePage(932);
  EXPECT_EQ(platform::GameTextToUtf8("\x93\xFA\x96\x7B"), "日本");  // Shift-JIS
  platform::SetCodePage(936);
}

}  // namespace
