// The pattern glyph source of tests and tools: a tiny built-in font whose
// glyphs never change, so pictures drawn with it can be compared pixel for
// pixel.
//
// A space and every control byte are blank. Any other single byte is a glyph
// of columns 0..4: a vertical bar in column 0 over rows 1..9, a bar in row 9
// over columns 0..4, and in rows 1..8 the byte's eight bits as ink in column
// 2 + (bit & 1) * 2 (bit k of the byte at row k + 1). A double-byte character
// is a box over columns 0..10 and rows 0..10 with the two bytes' bits inside
// (lead byte in column 3, trail byte in column 7, bit k at row k + 1). A
// double-byte character the code page lacks is blank.
#pragma once

#include <memory>

#include "platform/font/glyph_source.h"

namespace platform {

// platform_headless.
std::unique_ptr<GlyphSource> CreatePatternGlyphSource();

}  // namespace platform
