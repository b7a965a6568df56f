// Text rendering of the system skin: a full menu page (16 lines of mixed
// double-byte and single-byte text) drawn into a window sheet, with a warm
// glyph cache and with a cold one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/GR_System.h"
#include "media/NimbalSheet.h"
#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"

namespace {

// The literals are UTF-8 and are converted to code page 936 here, the code page that Page sets
// before it draws them.
std::vector<std::string> MenuPage() {
  // The count of 16 is also built into the sheet height in Page, so adding a line means changing
  // both.
  const char* const lines[16] = {"勇者 艾琳      Lv 12  HP 345/400",
                                 "魔法师 凯     Lv 10  MP  88/120",
                                 "回复药          x 3   50 G",
                                 "高级回复药      x12  300 G",
                                 "解毒草          x 7   20 G",
                                 "火焰之剑  攻击 +24  $A",
                                 "寒冰之盾  防御 +18  $B",
                                 "疾风之靴  速度 +6   $C",
                                 "魔力指环  精神 +10",
                                 "勇气徽章  全能力 +2",
                                 "帐篷            x 1  500 G",
                                 "传送之羽        x 4  120 G",
                                 "状态  普通  毒  麻痹  沉默",
                                 "经验值  12345 / 20000",
                                 "所持金  98765 G",
                                 "存档  读档  设置  结束游戏"};
  std::vector<std::string> out;
  for (const char* l : lines) out.push_back(platform::Utf8ToCodePage(l, 936));
  return out;
}

struct Page {
  Page() {
    platform::SetCodePage(936);
    // Sixteen rows of 16 pixels with a margin of 8 above and below give a height of 272.
    sheet.SetSize(304, 8 + 16 * 16 + 8);
    TNimbalSheet& s = skin.SystemSheet();
    // Fills the skin with a diagonal pattern of values 1 to 200, never 0: x = 150, y = 60 gives 1
    // + 210 % 200 = 11.
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + y) % 200);
    lines = MenuPage();
  }
  void Draw() {
    // Row i is drawn at y = 6 + 16 * i, so from 6 to 246, and the last argument cycles through 0
    // to 3. The sheet isn't cleared between calls, so later pages are drawn over the same text.
    for (size_t i = 0; i < lines.size(); ++i)
      skin.DrawText(sheet, 8, 8 + 16 * static_cast<int>(i) - 2, lines[i], static_cast<int>(i % 4));
  }
  TWukSystemGraphic skin;
  TNimbalSheet sheet;
  std::vector<std::string> lines;
};

void MenuPageWarm(benchmark::State& state, bool pattern) {
  platform::UseGlyphSource(pattern ? platform::CreatePatternGlyphSource()
                                   : platform::CreateFontGlyphSource());
  Page page;
  // This untimed draw fills the glyph cache, so the loop measures drawing with the page's glyphs
  // already requested once.
  page.Draw();
  for (auto _ : state) {
    page.Draw();
    benchmark::DoNotOptimize(page.sheet.ScanLine(10));
  }
}

void MenuPageCold(benchmark::State& state, bool pattern) {
  platform::UseGlyphSource(pattern ? platform::CreatePatternGlyphSource()
                                   : platform::CreateFontGlyphSource());
  Page page;
  page.Draw();  // faces opened once
  for (auto _ : state) {
    // Clearing sits inside the timed loop, so its own cost counts along with making the page's
    // glyphs again. Moved out of the loop, only the first pass would be cold.
    platform::Glyphs().Clear();
    page.Draw();
    benchmark::DoNotOptimize(page.sheet.ScanLine(10));
  }
}

void BM_MenuPageWarm_Font(benchmark::State& s) { MenuPageWarm(s, false); }
void BM_MenuPageCold_Font(benchmark::State& s) { MenuPageCold(s, false); }
void BM_MenuPageWarm_Pattern(benchmark::State& s) { MenuPageWarm(s, true); }
void BM_MenuPageCold_Pattern(benchmark::State& s) { MenuPageCold(s, true); }
BENCHMARK(BM_MenuPageWarm_Font)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPageCold_Font)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPageWarm_Pattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPageCold_Pattern)->Unit(benchmark::kMicrosecond);

}  // namespace
