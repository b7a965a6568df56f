// The special glyphs of text: the program's own bitmap resource "EXFONT",
// 52 symbols of 12 by 12 in an 8-bit picture of 156 by 48 (13 columns by 4
// rows). "$A".."$M" are row 0, "$N".."$Z" row 1, "$a".."$m" row 2 and
// "$n".."$z" row 3. Index 0 is background (black), index 1 ink (white).
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int32_t kExFontColumns = 13;
inline constexpr int32_t kExFontRows = 4;
inline constexpr int32_t kExFontGlyph = 12;

// The resource as a device-independent bitmap (header, palette, rows).
const std::vector<uint8_t>& ExFontResourceBytes();
// Registers the resource "EXFONT" of type "BITMAP" once; later calls do nothing.
void RegisterExFontResource();
