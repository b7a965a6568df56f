// Glyphs of game text: one character of the code page rasterised into a cell
// of 12 by 12 pixels (font height 12, the character's top-left at the cell's
// top-left), as one bit of ink a pixel.
//
// Two sources exist: the font source (FreeType, faces found through
// fontconfig) of the real program, and the pattern source of tests and tools
// (a tiny built-in pattern font whose glyphs never change). Rasterised glyphs
// are kept in a cache by code page, face and character, since some screens
// redraw text every frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

// The two faces of the game: 0 the gothic (sans) face, 1 the mincho (serif)
// face.
enum class GlyphFace : uint8_t { Gothic = 0, Mincho = 1 };

inline constexpr int kGlyphCell = 12;

struct GlyphMask {
  // Bit c of row r (c = 0 the leftmost column) is set where there is ink.
  std::array<uint16_t, kGlyphCell> rows{};
  bool Ink(int c, int r) const { return ((rows[static_cast<size_t>(r)] >> c) & 1u) != 0; }
  void Set(int c, int r) { rows[static_cast<size_t>(r)] |= static_cast<uint16_t>(1u << c); }
  bool Empty() const {
    for (uint16_t r : rows)
      if (r) return false;
    return true;
  }
  bool operator==(const GlyphMask&) const = default;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // One character (1 or 2 bytes) of the code page; a character the code page
  // or the face lacks is blank.
  virtual GlyphMask Render(const uint8_t* bytes, size_t count, int codePage, GlyphFace face) = 0;
};

class GlyphCache {
 public:
  explicit GlyphCache(std::unique_ptr<GlyphSource> source);
  // The glyph, rasterised on its first request. The reference stays valid
  // until the cache is cleared.
  const GlyphMask& Get(const uint8_t* bytes, size_t count, int codePage, GlyphFace face);
  void Clear() { glyphs_.clear(); }
  size_t Size() const { return glyphs_.size(); }
  GlyphSource& Source() { return *source_; }

 private:
  std::unique_ptr<GlyphSource> source_;
  std::unordered_map<uint32_t, GlyphMask> glyphs_;
};

// The process-wide glyph cache. Unless UseGlyphSource came first, the first
// use makes the font source.
GlyphCache& Glyphs();
// Replaces the source (and empties the cache).
void UseGlyphSource(std::unique_ptr<GlyphSource> source);

// FreeType through fontconfig. Each kind takes a fixed-pitch face for the
// single-byte characters where one is installed and a main face for the
// rest; a character both lack comes from a face fontconfig proposes in their
// place. Single bytes come first from faces drawn pixel by pixel for the
// 6 x 12 cell: the Shinonome gothic bitmap face for the gothic kind, the
// 12-pixel strike of AR PL UMing for the mincho kind; in Shift-JIS text byte
// 5C is drawn as the yen sign. Shift-JIS text: the gothic kind IPAGothic
// (else WenQuanYi Zen Hei Mono for single bytes and WenQuanYi Zen Hei Sharp
// for the rest), the mincho kind IPAMincho (else AR PL UMing); their
// half-width kana come from these. Other text: the gothic kind WenQuanYi Zen
// Hei Mono for single bytes (after the Shinonome face) and WenQuanYi Zen Hei
// Sharp for the rest, the mincho kind AR PL UMing. With none of the main faces, any sans or serif
// face fontconfig finds for the code page's language. Without any face every
// glyph of the kind is blank, and the program's log says so once for each
// such kind (its code page and face, and the package to install); the game
// plays on.
std::unique_ptr<GlyphSource> CreateFontGlyphSource();
// The same over the faces that the fontconfig configuration file names, and
// none of the system's (tests give one that names no faces).
std::unique_ptr<GlyphSource> CreateFontGlyphSource(const std::string& fontConfigFile);

// For diagnostics and tests: the main and the fixed-pitch family of the font
// source for a code page ("" when none was found), and whether any installed
// face has a character.
std::string FontFamilyFor(int codePage, GlyphFace face);
std::string FixedPitchFontFamilyFor(int codePage, GlyphFace face);
bool InstalledFontsHave(char32_t u);
// Whether a face drawn pixel by pixel for the 6 x 12 cell of single bytes is
// installed for the kind.
bool CellFaceInstalled(GlyphFace face);

}  // namespace platform
