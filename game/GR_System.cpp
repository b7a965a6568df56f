/*
 * Draws the interface from the system pictures along two paths. Arrows, timers, gauges and digits
 * are cut from the loaded pictures and drawn on the screen board, and are left out while no board
 * is set. Windows and text are painted into a sheet the caller passes; the background and the
 * letters go there as raw palette indices, so that sheet needs the system picture's palette for
 * the colours to come out right. The constructor prepares the special glyph masks once, and
 * LoadGraphics supplies the pictures.
 */
#include "game/GR_System.h"

#include <algorithm>
#include <cstdio>

#include "data/RuntimeData.h"
#include "game/ExFont.h"
#include "platform/codepage/code_page.h"

namespace {

// The index of a letter's special glyph (row by row, 13 a row), or -1.
int32_t SpecialIndex(unsigned char ch) {
  if (ch >= 'A' && ch <= 'M') return ch - 'A';
  if (ch >= 'N' && ch <= 'Z') return 13 + (ch - 'N');
  if (ch >= 'a' && ch <= 'm') return 26 + (ch - 'a');
  if (ch >= 'n' && ch <= 'z') return 39 + (ch - 'n');
  return -1;
}

bool IsLetter(unsigned char ch) { return SpecialIndex(ch) >= 0; }

// A printable one-byte character: ASCII, and in Shift-JIS the half-width kana.
// A byte that stands alone and is a character of the code page: every
// printable ASCII byte, and each byte above 0x7F that the code page decodes
// by itself (the euro sign 0x80 in 936, the half-width kana in 932). Control
// bytes are never drawn.
bool IsSingleByteChar(int cp, const uint8_t* b) {
  if (*b < 0x20 || *b == 0x7F) return false;
  return *b < 0x80 || platform::CharToUnicode(b, 1, cp) != 0;
}

// The four Shift-JIS marks that may stand in the last place of a line.
bool IsClosingMark(const std::string& text, size_t i, size_t n) {
  // The bytes are the ideographic comma and full stop, then the full-width comma and full stop.
  // Testing n first ensures that a second byte exists before it is read.
  return n == 2 && static_cast<unsigned char>(text[i]) == 0x81 &&
         static_cast<unsigned char>(text[i + 1]) >= 0x41 && static_cast<unsigned char>(text[i + 1]) <= 0x44;
}

// The remainder in C++ takes the sign of a, so -1 with m = 20 gives -1 and is moved to 19; m has
// to be positive.
int32_t PositiveMod(int32_t a, int32_t m) {
  const int32_t r = a % m;
  return r < 0 ? r + m : r;
}

const platform::GlyphMask kBlankMask{};

}  // namespace

TWukSystemGraphic::TWukSystemGraphic() {
  // With this size the pixel rows read by BackgroundColor and DrawText exist even before
  // LoadGraphics has run.
  system_.SetSize(160, 80);
  specialGlyphs_.SetSize(kExFontColumns * kExFontGlyph, kExFontRows * kExFontGlyph);
  system2_.SetSize(80, 96);
  system2_.Transparent = true;
  faintGauge_.SetSize(80, 16);
  faintGauge_.Transparent = true;
  faintGauge_.SetOpacity(96);
  frame_.SetSize(320, 240);
  frame_.Transparent = true;
  // The order matters: the resource must be registered before it can be loaded, and the masks are
  // built from the loaded pixels.
  RegisterExFontResource();
  specialGlyphs_.LoadFromBitmapResource("EXFONT", true);
  BuildSpecialGlyphs();
  SetFontKind(0);
}

TWukSystemGraphic::~TWukSystemGraphic() = default;

void TWukSystemGraphic::BuildSpecialGlyphs() {
  // A glyph is drawn on a black board: a pixel is ink where its colour is not
  // black.
  const auto& colours = specialGlyphs_.ColorTable();
  for (int32_t g = 0; g < 52; ++g) {
    platform::GlyphMask m;
    const int32_t gx = (g % kExFontColumns) * kExFontGlyph, gy = (g / kExFontColumns) * kExFontGlyph;
    for (int32_t r = 0; r < kExFontGlyph; ++r) {
      if (gy + r >= specialGlyphs_.Height()) break;
      const uint8_t* row = specialGlyphs_.ScanLine(gy + r);
      for (int32_t c = 0; c < kExFontGlyph && gx + c < specialGlyphs_.Width(); ++c)
        if (colours[row[gx + c]] != 0) m.Set(c, r);
    }
    specialMasks_[static_cast<size_t>(g)] = m;
  }
}

const platform::GlyphMask& TWukSystemGraphic::SpecialGlyph(char Letter) const {
  const int32_t g = SpecialIndex(static_cast<unsigned char>(Letter));
  return g < 0 ? kBlankMask : specialMasks_[static_cast<size_t>(g)];
}

void TWukSystemGraphic::LoadGraphics(const std::string& SystemName, const std::string& System2Name,
                                     const std::string& FrameName) {
  system_.LoadFromFile(FindAssetFile(SystemName, "System", PictureExtensions), true);
  const std::string system2 = FindAssetFile(System2Name, "System2", PictureExtensions);
  system2_.LoadFromFile(system2, true);
  // The faint gauge is a sheet of its own, taken from row 64 of the same picture, so that its
  // opacity of 96 does not affect the other pieces of system2_.
  faintGauge_.LoadFromFileAt(system2, TPoint{0, 64}, true);
  // An empty name keeps the frame picture held so far.
  if (!FrameName.empty()) frame_.LoadFromFile(FindAssetFile(FrameName, "Frame", PictureExtensions), true);
}

TPaletteEntry TWukSystemGraphic::BackgroundColor() const {
  const TPaletteEntry& p = system_.Palette()[system_.ScanLine(32)[0]];
  return TPaletteEntry{p.Red, p.Green, p.Blue, 0};
}

// Only 0 selects the Gothic face; every other value gives Mincho, from the next DrawText on.
void TWukSystemGraphic::SetFontKind(int32_t Kind) { fontKind_ = Kind; }

// ---- screen pieces ----

void TWukSystemGraphic::DrawCell(TNimbalSheet& Source, int32_t X, int32_t Y, const TRect& Cell) {
  if (!screen_) return;
  screen_->Draw(X, Y, Source, Cell);
}

void TWukSystemGraphic::DrawUpArrow(int32_t X, int32_t Y) {
  system_.Transparent = true;
  DrawCell(system_, X, Y, Bounds(40, 8, 16, 8));
}

void TWukSystemGraphic::DrawDownArrow(int32_t X, int32_t Y) {
  system_.Transparent = true;
  DrawCell(system_, X, Y, Bounds(40, 16, 16, 8));
}

void TWukSystemGraphic::DrawAirshipShadow(int32_t X, int32_t Y, int32_t Level) {
  system_.Transparent = true;
  // Both cells land on the same spot, one over the other. A Level of 255 gives opacity 63, and the
  // full 255 is restored afterwards because the arrows and the timer draw from the same sheet.
  system_.SetOpacity(Level / 4);
  DrawCell(system_, X, Y, Bounds(128, 32, 16, 16));
  DrawCell(system_, X, Y, Bounds(144, 32, 16, 16));
  system_.SetOpacity(255);
}

void TWukSystemGraphic::DrawTimer(int32_t X, int32_t Y, int32_t Frames) {
  if (Frames < 0) Frames = 0;
  const int32_t seconds = Frames / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d", seconds / 60, seconds % 60);
  system_.Transparent = true;
  // Position 2, the colon, is left to the last line, which shows it only in the second half of
  // each second: 5430 frames are 90 seconds and 30 frames, so 01:30 with the colon.
  for (int32_t pos : {0, 1, 3, 4}) {
    if (text[pos] == '\0') break;
    // Digits are cells 0..9 of the row; the colon cell follows as 10.
    const int32_t d = text[pos] - '0';
    if (d < 0 || d > 10) continue;
    DrawCell(system_, X + 8 * pos, Y, Bounds(32 + 8 * d, 32, 8, 16));
  }
  if (Frames % 60 >= 30) DrawCell(system_, X + 16, Y, Bounds(112, 32, 8, 16));
}

void TWukSystemGraphic::DrawEquipMark(int32_t X, int32_t Y, int32_t Kind, int32_t Phase) {
  system_.Transparent = true;
  DrawCell(system_, X, Y, Bounds(128 + 8 * Phase, 8 * Kind, 8, 8));
}

void TWukSystemGraphic::DrawGaugeFrom(TNimbalSheet& Source, int32_t X, int32_t Y, int32_t Fill, int32_t Row) {
  if (!screen_) return;
  // The left cap lies 16 pixels before X and the bar runs from X for 25 pixels; a Fill of 25 or
  // more uses the cell at 64, a partial one the cell at 48.
  screen_->Draw(X - 16, Y, Source, Bounds(0, Row, 16, 16));
  screen_->StretchDraw(Bounds(X, Y, 25, 16), Source, Bounds(16, Row, 16, 16));
  screen_->Draw(X + 25, Y, Source, Bounds(32, Row, 16, 16));
  if (Fill >= 25) screen_->StretchDraw(Bounds(X, Y, Fill, 16), Source, Bounds(64, Row, 16, 16));
  else if (Fill > 0) screen_->StretchDraw(Bounds(X, Y, Fill, 16), Source, Bounds(48, Row, 16, 16));
}

void TWukSystemGraphic::DrawGauge(int32_t X, int32_t Y, int32_t Fill, int32_t Kind) {
  // Kinds 0, 1 and 2 take the rows at 32, 48 and 64.
  DrawGaugeFrom(system2_, X, Y, Fill, (Kind + 2) * 16);
}

void TWukSystemGraphic::DrawGaugeFaint(int32_t X, int32_t Y, int32_t Fill) {
  DrawGaugeFrom(faintGauge_, X, Y, Fill, 0);
}

void TWukSystemGraphic::DrawBlink(int32_t X, int32_t Y, int32_t Counter, int32_t Row) {
  static constexpr int32_t kCells[4] = {0, 1, 2, 1};
  // Each step lasts 20 counts and the cycle 80: a Counter of 65 gives step 3, cell 1. PositiveMod
  // keeps the step in 0..3 for negative counters.
  const int32_t k = kCells[PositiveMod(Counter / 20, 4)];
  DrawCell(system2_, X, Y, Bounds(16 * k, Row, 16, 16));
}

void TWukSystemGraphic::DrawBlinkCell(int32_t X, int32_t Y, int32_t Counter) { DrawBlink(X, Y, Counter, 0); }
void TWukSystemGraphic::DrawBlinkCell2(int32_t X, int32_t Y, int32_t Counter) {
  DrawBlink(X, Y, Counter, 16);
}

void TWukSystemGraphic::DrawDigits(int32_t X, int32_t Y, int32_t Value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1d", Value);
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    const int32_t d = text[i] - '0';
    // A minus sign is not drawn but keeps its place, so -45 puts the 4 at X + 8.
    if (d < 0 || d > 9) continue;
    DrawCell(system2_, X + 8 * i, Y, Bounds(8 * d, 80, 8, 16));
  }
}

void TWukSystemGraphic::DrawFrame() { DrawCell(frame_, 0, 0, frame_.BoundsRect()); }

// ---- windows ----

void TWukSystemGraphic::PaintWindow(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width,
                                    int32_t Height) {
  PaintBackground(Sheet, X, Y, Width, Height);
  PaintFrame(Sheet, X, Y, Width, Height);
}

void TWukSystemGraphic::PaintBackground(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width,
                                        int32_t Height) {
  if (Width <= 0 || Height <= 0) return;
  // Only the part that lies on the sheet is painted.
  const int32_t c0 = X < 0 ? -X : 0, r0 = Y < 0 ? -Y : 0;
  const int64_t c1 = std::min<int64_t>(Width, int64_t{Sheet.Width()} - X);
  const int64_t r1 = std::min<int64_t>(Height, int64_t{Sheet.Height()} - Y);
  const bool stretch = windowBackMode_ == 0;
  for (int64_t r = r0; r < r1; ++r) {
    // The pattern is counted from the window's corner, so clipping does not shift it. In a window
    // 80 high, row 40 reads source row 16 when stretched and row 8 when tiled.
    const int32_t sy = stretch ? static_cast<int32_t>(r * 32 / Height) : static_cast<int32_t>(r % 32);
    const uint8_t* src = system_.ScanLine(sy);
    uint8_t* dst = Sheet.ScanLine(static_cast<int32_t>(Y + r)) + X;
    for (int64_t c = c0; c < c1; ++c)
      dst[c] = src[stretch ? static_cast<int32_t>(c * 32 / Width) : static_cast<int32_t>(c % 32)];
  }
}

void TWukSystemGraphic::CopyPiece(TNimbalSheet& Sheet, int32_t DestX, int32_t DestY, int32_t SourceX,
                                  int32_t SourceY) {
  Sheet.CopyRect(DestX, DestY, system_, Bounds(SourceX, SourceY, 8, 8));
}

void TWukSystemGraphic::NineSlice(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                                  int32_t CellX, int32_t CellY, bool Interior) {
  if (Width < 8 || Height < 8) return;
  system_.Transparent = true;
  // Rounded up so that the pieces leave no gap: a Width of 100 gives 11 inner pieces, the last on
  // 88..95, and the right border on 92..99 overlaps it.
  const int32_t n = (Width + 7) / 8 - 2;
  const int32_t m = (Height + 7) / 8 - 2;
  // Picks the two middle pieces of the 32-pixel source in turn, at offsets 16 and 8.
  const auto inner = [](int32_t k) { return k % 2 == 1 ? 16 : 8; };
  if (Interior)
    for (int32_t j = 1; j <= m; ++j)
      for (int32_t i = 1; i <= n; ++i)
        CopyPiece(Sheet, X + 8 * i, Y + 8 * j, CellX + inner(i), CellY + inner(j));
  for (int32_t i = 1; i <= n; ++i) {
    CopyPiece(Sheet, X + 8 * i, Y, CellX + inner(i), CellY);
    CopyPiece(Sheet, X + 8 * i, Y + Height - 8, CellX + inner(i), CellY + 24);
  }
  for (int32_t j = 1; j <= m; ++j) {
    CopyPiece(Sheet, X, Y + 8 * j, CellX, CellY + inner(j));
    CopyPiece(Sheet, X + Width - 8, Y + 8 * j, CellX + 24, CellY + inner(j));
  }
  // The corners come last so that they cover edge pieces running into them when the size is no
  // multiple of 8.
  CopyPiece(Sheet, X, Y, CellX, CellY);
  CopyPiece(Sheet, X + Width - 8, Y, CellX + 24, CellY);
  CopyPiece(Sheet, X, Y + Height - 8, CellX, CellY + 24);
  CopyPiece(Sheet, X + Width - 8, Y + Height - 8, CellX + 24, CellY + 24);
}

void TWukSystemGraphic::PaintFrame(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  NineSlice(Sheet, X, Y, Width, Height, 32, 0, false);
}

void TWukSystemGraphic::PaintCursor(TNimbalSheet& Sheet, const TRect& Rect, int32_t Picture) {
  NineSlice(Sheet, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 64 + 32 * Picture, 0, true);
}

// ---- text ----

void TWukSystemGraphic::DrawText(TNimbalSheet& Sheet, int32_t X, int32_t Y, const std::string& Text,
                                 int32_t Color) {
  // Each colour is a 16 by 16 swatch, ten a row from y 48, and a glyph takes its pixels from a 12
  // by 12 patch in it, so letters can have gradients. Colour 13 has its patch at (50, 68); colour
  // -1 counts as 19.
  const int32_t colour = PositiveMod(Color, 20);
  const int32_t cx = (colour % 10) * 16 + 2;
  const int32_t cy = 48 + (colour / 10) * 16 + 4;
  const uint8_t shadow = system_.ScanLine(32)[16];
  const int cp = platform::CodePage();
  const platform::GlyphFace face = fontKind_ == 0 ? platform::GlyphFace::Gothic : platform::GlyphFace::Mincho;
  platform::GlyphCache& glyphs = platform::Glyphs();
  const int64_t sheetW = Sheet.Width(), sheetH = Sheet.Height();
  const auto* bytes = reinterpret_cast<const uint8_t*>(Text.data());
  const size_t len = Text.size();

  size_t i = 0;
  int64_t x = X;
  while (i < len) {
    const uint8_t b = bytes[i];
    if (b == 1) {  // the thin space
      i += 1;
      x += 3;
      continue;
    }
    size_t n = platform::IsLeadByteIn(cp, b) && i + 1 < len ? 2 : 1;
    const platform::GlyphMask* mask = &kBlankMask;
    if (b == '$' && i + 1 < len && IsLetter(bytes[i + 1])) {
      mask = &SpecialGlyph(static_cast<char>(bytes[i + 1]));
      n = 2;
    } else if (n == 2) {
      mask = &glyphs.Get(bytes + i, 2, cp, face);
    } else {
      // The first "$" is stepped over here and the second with n below, so the two bytes advance x
      // by 6.
      if (b == '$' && i + 1 < len && bytes[i + 1] == '$') i += 1;  // "$$" is one "$"
      // A lead byte at the very end is taken alone; a byte that is no
      // character of the code page (a stray trail byte) and a control byte
      // are blanks.
      if (platform::IsLeadByteIn(cp, b) || IsSingleByteChar(cp, bytes + i))
        mask = &glyphs.Get(bytes + i, 1, cp, face);
    }
    // A glyph must leave more than 6 pixels free to its right: on a 320-pixel sheet a two-byte one
    // is drawn for x below 302, a closing mark also at 302. Skipped glyphs still advance x.
    const int64_t limit = sheetW - 6 * static_cast<int64_t>(n) - 6;
    if (x < limit || (x == limit && IsClosingMark(Text, i, n))) {
      // Each row: every ink pixel's shadow before the pixel itself, so a
      // glyph's own pixels always cover its shadow.
      const bool inside = x >= 0 && x + 13 <= sheetW && int64_t{Y} + 2 >= 0 && int64_t{Y} + 15 <= sheetH;
      for (int32_t r = 0; r < platform::kGlyphCell; ++r) {
        const uint16_t bits = mask->rows[static_cast<size_t>(r)];
        if (bits == 0) continue;
        const int64_t gy = int64_t{Y} + 2 + r, sy = gy + 1;
        const uint8_t* colourRow = system_.ScanLine(cy + r) + cx;
        // The whole glyph and its shadow lie on the sheet here, so no pixel needs its own check.
        if (inside) {
          uint8_t* glyphRow = Sheet.ScanLine(static_cast<int32_t>(gy)) + x;
          uint8_t* shadowRow = Sheet.ScanLine(static_cast<int32_t>(sy)) + x + 1;
          // Visits only the set bits, lowest first: 0b101 gives columns 0 and 2, as left & (left -
          // 1) drops the lowest bit.
          for (uint32_t left = bits; left != 0; left &= left - 1) {
            const int c = __builtin_ctz(left);
            if (shadow != 0) shadowRow[c] = shadow;
            glyphRow[c] = colourRow[c];
          }
          continue;
        }
        for (int32_t c = 0; c < platform::kGlyphCell; ++c) {
          if (!((bits >> c) & 1u)) continue;
          const int64_t gx = x + c, sx = gx + 1;
          // The shadow and the pixel are checked apart, since at a border one can lie on the sheet
          // while the other does not.
          if (shadow != 0 && sx >= 0 && sx < sheetW && sy >= 0 && sy < sheetH)
            Sheet.ScanLine(static_cast<int32_t>(sy))[sx] = shadow;
          if (gx >= 0 && gx < sheetW && gy >= 0 && gy < sheetH)
            Sheet.ScanLine(static_cast<int32_t>(gy))[gx] = colourRow[c];
        }
      }
    }
    i += n;
    x += 6 * static_cast<int64_t>(n);
  }
}
