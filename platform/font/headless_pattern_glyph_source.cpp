/*
 * Turns a character's byte values directly into ink bits within a fixed frame, so different bytes
 * give different pictures without any font.
 */
#include "platform/codepage/code_page.h"
#include "platform/font/pattern_glyph_source.h"

namespace platform {
namespace {

class PatternGlyphSource : public GlyphSource {
 public:
  GlyphMask Render(const uint8_t* bytes, size_t count, int codePage, GlyphFace face) override {
    GlyphMask m;
    if (count == 0 || count > 2) return m;  // not one character
    if (count == 2) {
      if (CharToUnicode(bytes, 2, codePage) == 0) return m;
      for (int c = 0; c <= 10; ++c) m.Set(c, 0), m.Set(c, 10);
      for (int r = 0; r <= 10; ++r) m.Set(0, r), m.Set(10, r);
      // Rows 1 to 8 lie inside the box; lead byte 0x82 (bits 1 and 7) inks column 3 at rows 2 and
      // 8.
      for (int k = 0; k < 8; ++k) {
        if ((bytes[0] >> k) & 1) m.Set(3, k + 1);
        if ((bytes[1] >> k) & 1) m.Set(7, k + 1);
      }
      // The mincho face is told apart by one more mark.
      if (face == GlyphFace::Mincho) m.Set(5, 5);
      return m;
    }
    const uint8_t b = bytes[0];
    if (b <= 0x20 || b == 0x7F) return m;
    for (int r = 1; r <= 9; ++r) m.Set(0, r);
    for (int c = 0; c <= 4; ++c) m.Set(c, 9);
    // Even bits use column 2, odd ones column 4: 0x41 inks column 2 at rows 1 and 7.
    for (int k = 0; k < 8; ++k)
      if ((b >> k) & 1) m.Set(2 + (k & 1) * 2, k + 1);
    // Neither bars nor bits reach this pixel.
    if (face == GlyphFace::Mincho) m.Set(1, 1);
    return m;
  }
};

}  // namespace

std::unique_ptr<GlyphSource> CreatePatternGlyphSource() { return std::make_unique<PatternGlyphSource>(); }

}  // namespace platform
