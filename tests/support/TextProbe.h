// Reading back what a window wrote: a glyph source whose every glyph spells
// its byte, and the readers of sheets drawn with it and the probe skin of
// tests/support/WindowTestState.h.
#pragma once

#include <cstdint>
#include <string>

#include "media/NimbalSheet.h"
#include "platform/font/glyph_source.h"

namespace text_probe {

// Every glyph spells its byte in its first column: ink at row 0 marks the
// character, rows 1..8 hold the bits of its (last) byte, row 9 marks a
// double-byte character. The shadow falls one column right, so the first
// column reads back as it was drawn.
struct ByteGlyphs : platform::GlyphSource {
  platform::GlyphMask Render(const uint8_t* bytes, size_t count, int, platform::GlyphFace) override {
    platform::GlyphMask m;
    m.Set(0, 0);
    const uint8_t b = bytes[count - 1];
    for (int k = 0; k < 8; ++k)
      if ((b >> k) & 1) m.Set(0, 1 + k);
    if (count == 2) m.Set(0, 9);
    return m;
  }
};

// The skin's colour c paints its dot from the System cell at (c mod 10) x 16
// + 2, 52 + (c div 10) x 16: with the probe skin, index 1 + x div 8 + 20 x
// (y div 8).
inline uint8_t ColourIndex(int c) {
  return static_cast<uint8_t>(1 + ((c % 10) * 16 + 2) / 8 + 20 * ((52 + (c / 10) * 16) / 8));
}

// What text a sheet shows from (x, y) on, 6 pixels a byte, for n bytes: a
// double-byte character reads as "#" and takes two places, an empty place
// reads as a blank.
inline std::string ReadText(const TNimbalSheet& s, int x, int y, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const int px = x + 6 * i;
    if (px >= s.Width() || s.ScanLine(y + 2)[px] == 0) {
      out += ' ';
      continue;
    }
    if (s.ScanLine(y + 11)[px] != 0) {
      out += '#';
      ++i;
      continue;
    }
    uint8_t b = 0;
    for (int k = 0; k < 8; ++k)
      if (s.ScanLine(y + 3 + k)[px] != 0) b = static_cast<uint8_t>(b | (1 << k));
    out += static_cast<char>(b);
  }
  return out;
}

// Makes the skin's System picture the probe: every 8x8 piece has an index of
// its own (1 + column + 20 x row) and every index its own colour.
inline void PaintProbeSkin(TNimbalSheet& s) {
  for (int i = 0; i < 256; ++i)
    s.SetPaletteEntry(i, static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>(i * 11));
  s.UpdateColorTable();
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(1 + x / 8 + 20 * (y / 8));
}

// The index of the ink at (x, y + 2), the top row of a character drawn at
// (x, y); 0 where nothing was written.
inline uint8_t InkAt(const TNimbalSheet& s, int x, int y) { return s.ScanLine(y + 2)[x]; }

}  // namespace text_probe
