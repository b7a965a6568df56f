/*
 * Checks the conversions between the double-byte code pages 936 and 932 and Unicode, and how the
 * current code page is chosen. The conversion tests pass the code page explicitly and so do not
 * depend on the current one. The settings test changes the environment and the process-wide code
 * page, and puts both in order at its end.
 */
#include "platform/codepage/code_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The cases sit on the edges of the ranges: 0x81 to 0xFE for 936, and 0x81 to 0x9F plus 0xE0 to
// 0xFC for 932, where the gap holds single-byte characters such as 0xB1.
TEST(CodePage, LeadBytesOfBothCodePages) {
  const struct {
    int cp;
    unsigned char b;
    bool lead;
  } cases[] = {
      {936, 0x80, false}, {936, 0x81, true}, {936, 0xA1, true}, {936, 0xFE, true},  {936, 0xFF, false},
      {936, 0x41, false}, {932, 0x81, true}, {932, 0x9F, true}, {932, 0xA0, false}, {932, 0xB1, false},
      {932, 0xDF, false}, {932, 0xE0, true}, {932, 0xFC, true}, {932, 0xFD, false},
  };
  for (const auto& k : cases) EXPECT_EQ(platform::IsLeadByteIn(k.cp, k.b), k.lead) << k.cp << " " << int(k.b);
}

TEST(CodePage, CharactersToUnicode) {
  const struct {
    int cp;
    const char* bytes;
    size_t n;
    char32_t u;
  } cases[] = {
      {936, "\xB0\xA1", 2, 0x554A},                                // 啊
      {936, "A", 1, 0x41},          {936, "\xA1\xA3", 2, 0x3002},  // 。
      {932, "\x88\x9F", 2, 0x4E9C},                                // 亜
      {932, "\x81\x41", 2, 0x3001},                                // 、
      {932, "\xB1", 1, 0xFF71},                                    // half-width ｱ
      {936, "\x81\x20", 2, 0},                                     // no such character
      {936, "\xB0", 1, 0},                                         // a lead byte alone
      {932, "\xA0", 1, 0},          {936, "", 0, 0},
  };
  for (const auto& k : cases)
    EXPECT_EQ(platform::CharToUnicode(reinterpret_cast<const uint8_t*>(k.bytes), k.n, k.cp), k.u)
        << k.cp << " " << testing::PrintToString(k.bytes);
}

TEST(CodePage, ProgramTextsToTheCodePage) {
  // The expected literal is split because a hex escape takes as many hex digits as follow, and the
  // letter A would be read as part of \xA1.
  EXPECT_EQ(platform::Utf8ToCodePage("啊A 。", 936),
            "\xB0\xA1"
            "A \xA1\xA3");
  EXPECT_EQ(platform::Utf8ToCodePage("、亜", 932), "\x81\x41\x88\x9F");
  // A character the code page lacks, and bytes that are no UTF-8.
  EXPECT_EQ(platform::Utf8ToCodePage("a为b", 932), "a?b");
  EXPECT_EQ(platform::Utf8ToCodePage("a\xC3", 936), "a?");
  // Invalid input gives one question mark per byte here, three for FF, E5 and 95, whereas the
  // valid four-byte character below gives a single one.
  EXPECT_EQ(platform::Utf8ToCodePage("\xFF\xE5\x95x", 936),
            "??"
            "?x");
  EXPECT_EQ(platform::Utf8ToCodePage("😀", 936), "?");
  EXPECT_EQ(platform::Utf8ToCodePage("", 936), "");
}

TEST(CodePage, SettingFromTheEnvironmentOrTheSettingsFile) {
  const fs::path file = fs::temp_directory_path() / ("codepage_" + std::to_string(::getpid()) + ".ini");
  const char* savedEnv = std::getenv(platform::kCodePageEnvVar);
  // Copied because changing the variable may invalidate the pointer that getenv returned.
  const std::string saved = savedEnv ? savedEnv : "";
  const auto write = [&](const std::string& text) { std::ofstream(file) << text; };

  unsetenv(platform::kCodePageEnvVar);
  write("[Player]\nCodePage=932\n");
  EXPECT_EQ(platform::LoadCodePageSetting(file.string()), 932);
  EXPECT_EQ(platform::CodePage(), 932);
  // The current page is 932 at this point, so getting 936 shows a fall back to the default, not
  // the previous value being kept.
  write("[Player]\nCodePage=1252\n");
  EXPECT_EQ(platform::LoadCodePageSetting(file.string()), 936);
  fs::remove(file);
  EXPECT_EQ(platform::LoadCodePageSetting(file.string()), 936);  // no file

  write("[Player]\nCodePage=936\n");
  // The file says 936, so 932 can come only from the variable, whose surrounding spaces are
  // ignored.
  setenv(platform::kCodePageEnvVar, " 932 ", 1);
  EXPECT_EQ(platform::LoadCodePageSetting(file.string()), 932);  // the environment first
  setenv(platform::kCodePageEnvVar, "sjis", 1);
  EXPECT_EQ(platform::LoadCodePageSetting(file.string()), 936);  // not a code page: the file decides

  if (savedEnv) setenv(platform::kCodePageEnvVar, saved.c_str(), 1);
  else unsetenv(platform::kCodePageEnvVar);
  fs::remove(file);
  platform::SetCodePage(936);
}

}  // namespace
