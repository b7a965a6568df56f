// skinview: paints a sample window (background, frame, cursor, arrows, text in
// several colours, special glyphs, a timer, gauges) with a test System
// graphic and writes the 320 x 240 screen as a PNG.
//
//   skinview <out.png> [--pattern] [--932] [--zoom N]
//
// --pattern draws text with the built-in pattern glyphs instead of the
// installed fonts; --932 takes the game text as Shift-JIS; --zoom writes the
// picture N times as large (1..8).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSkin.h"
#include "data/RuntimeData.h"
#include "game/GR_System.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"
#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"

namespace fs = std::filesystem;

namespace {

// Draws one 320 x 240 sample screen and saves it as a PNG. The test graphics are painted in
// memory, saved as 8-bit PNG files in a scratch folder and loaded back through the skin class.
// Text and cursor go to a window sheet, which is copied to a 16-bit board; the arrows, digits and
// gauges are drawn after that, on the board set as the skin's screen. The code page and glyph
// source are chosen from the arguments before any text is drawn.
void WriteSheet(const TNimbalSheet& s, const std::string& file) {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(s.Width(), s.Height());
  b.Palette = s.Palette();
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) b.ScanLine(y)[x] = s.ScanLine(y)[x];
  WritePngFile(b, file);
}

// Enlarges by repeating pixels: output pixel (x, y) reads board pixel (x / zoom, y / zoom), so
// zoom must be at least 1. With zoom 2 the 320 x 240 board becomes 640 x 480.
void WriteBoard(const TNimbalBoard& board, const std::string& file, int zoom) {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf24bit);
  b.SetSize(board.Width() * zoom, board.Height() * zoom);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const uint16_t p = board.ScanLine(y / zoom)[x / zoom];
      const int r = p >> 11, g = (p >> 5) & 63, bl = p & 31;
      uint8_t* o = b.ScanLine(y) + 3 * static_cast<size_t>(x);
      // The top bits are repeated in the low ones so that full intensity stays full: a 5-bit 31
      // gives 248 | 7 = 255, where a plain shift would stop at 248. Bytes go out in blue, green,
      // red order.
      o[0] = static_cast<uint8_t>((bl << 3) | (bl >> 2));
      o[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      o[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
    }
  WritePngFile(b, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skinview <out.png> [--pattern] [--932] [--zoom N]\n");
    return 2;
  }
  const std::string out = argv[1];
  int zoom = 1;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // atoi gives 0 for text that is not a number, which the clamp turns into 1. A --zoom with no
    // value after it is ignored.
    if (a == "--zoom" && i + 1 < argc) zoom = std::max(1, std::min(8, std::atoi(argv[++i])));
    if (a == "--pattern") platform::UseGlyphSource(platform::CreatePatternGlyphSource());
    if (a == "--932") platform::SetCodePage(932);
  }
  // Read after the loop so that --932 has already taken effect.
  const int cp = platform::CodePage();

  // The test pictures go through the game's own loading, from a scratch game
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("skinview_" + std::to_string(::getpid()));
  fs::create_directories(dir / "System");
  fs::create_directories(dir / "System2");
  OpenRuntimeRegistry((dir / "registry.ini").string());
  // The registry file, the game folder and both pictures share the scratch folder, whose process
  // id in the name keeps runs at the same time apart.
  GameFolder = dir.string() + "/";
  {
    TNimbalSheet system, system2;
    PaintTestSystem(system);
    PaintTestSystem2(system2);
    WriteSheet(system, (dir / "System" / "TestSkin.png").string());
    WriteSheet(system2, (dir / "System2" / "TestSkin2.png").string());
  }

  int status = 0;
  try {
    TWukSystemGraphic skin;
    skin.LoadGraphics("TestSkin", "TestSkin2", "");
    TNimbalBoard board;
    board.SetSize(320, 240);
    const TPaletteEntry bg = skin.BackgroundColor();
    board.FillRect(Rect(0, 0, 320, 240), bg.Red, bg.Green, bg.Blue);
    skin.SetScreen(&board);

    // The window: its contents sheet takes the System palette.
    TNimbalSheet window;
    window.SetSize(240, 128);
    for (int i = 0; i < 256; ++i) {
      const TPaletteEntry& p = skin.SystemSheet().Palette()[i];
      window.SetPaletteEntry(i, p.Red, p.Green, p.Blue);
    }
    window.UpdateColorTable();
    window.Transparent = true;
    skin.PaintWindow(window, 0, 0, 240, 128);
    // Text row 2 starts at y = 8 + 32 - 2 = 38, so the bar covers y 38 to 58. It is painted before
    // the text, which then lies on top.
    skin.PaintCursor(window, Rect(4, 8 + 16 * 2 - 2, 236, 8 + 16 * 3 + 2), 0);
    // Converts the UTF-8 literals to the active code page first. The direct DrawText calls below
    // pass plain ASCII and skip this step.
    const auto text = [&](int row, int x, const std::string& utf8, int colour) {
      skin.DrawText(window, 8 + x, 8 + 16 * row - 2, platform::Utf8ToCodePage(utf8, cp), colour);
    };
    text(0, 0, "勇者 艾琳  Lv 12", 0);
    text(0, 120, "HP", 1);
    text(0, 138, "345/400", 0);
    text(1, 0, "回复药", 0);
    text(1, 60, "x3", 1);
    text(1, 96, "攻击 +12", 2);
    text(1, 156, "防御 -4", 3);
    text(2, 0, "选择：", 0);
    skin.DrawText(window, 8 + 48, 8 + 16 * 2 - 2, "$A$B$C$D$E$F$G$H$I$J$K$L$M", 0);
    skin.DrawText(window, 8, 8 + 16 * 3 - 2, "$N$O$P$Q$R$S$T$U$V$W$X$Y$Z$a$b$c$d$e", 4);
    skin.DrawText(window, 8, 8 + 16 * 4 - 2, "$f$g$h$i$j$k$l$m$n$o$p$q$r$s$t$u$v$w$x$y$z", 5);
    // One letter for each colour 0 to 19, A to T, 11 pixels apart; the last starts at x = 8 + 209
    // = 217, still inside the 240-pixel sheet.
    for (int n = 0; n < 20; ++n)
      skin.DrawText(window, 8 + 11 * n, 8 + 16 * 5 - 2, std::string(1, static_cast<char>('A' + n)), n);
    // The hex escape ends at the "s" only because that is no hex digit; a letter from a to f there
    // would become part of the escape.
    text(6, 0, "thin\x01\x01space  $$ 100 G  too long for the window to hold", 17);
    board.Draw(40, 8, window, window.BoundsRect());
    // The arrows follow the window copy, which would otherwise cover them. The lower one sits at y
    // = 128, 8 pixels above the window's bottom edge at 136.
    skin.DrawUpArrow(40 + 112, 8);
    skin.DrawDownArrow(40 + 112, 8 + 128 - 8);

    skin.DrawTimer(16, 150, 3700);
    skin.DrawTimer(16, 170, 3620);
    skin.DrawGauge(112, 150, 17, 0);
    skin.DrawGauge(112, 168, 25, 1);
    skin.DrawGauge(112, 186, 6, 2);
    skin.DrawGaugeFaint(112, 204, 12);
    skin.DrawDigits(176, 150, 9876);
    skin.DrawBlinkCell(176, 172, 0);
    skin.DrawBlinkCell(196, 172, 20);
    skin.DrawBlinkCell2(216, 172, 40);
    for (int k = 0; k < 4; ++k) skin.DrawEquipMark(176 + 12 * k, 196, k, 0);
    skin.DrawAirshipShadow(260, 190, 1020);
    WriteBoard(board, out, zoom);
    std::printf("wrote %s (%s)\n", out.c_str(),
                platform::FontFamilyFor(cp, platform::GlyphFace::Gothic).c_str());
  } catch (const EGameError& e) {
    std::fprintf(stderr, "skinview: %s\n", e.what());
    status = 1;
  }
  // An EGameError from the drawing also ends up here, with status 1. The registry is closed first
  // because its file lies in the folder removed next.
  CloseRuntimeRegistry();
  fs::remove_all(dir);
  return status;
}
