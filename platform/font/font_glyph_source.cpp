// The font glyph source: FreeType faces found through fontconfig, rendered
// monochrome at 12 pixels (bitmap strikes where the face has them).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"

namespace platform {
namespace {

struct FaceChoice {
  std::string file;
  int index = 0;
  std::string family;
};

// Owners of the font libraries' handles.
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct LangSetFree {
  void operator()(FcLangSet* p) const { FcLangSetDestroy(p); }
};
struct LibraryFree {
  void operator()(FT_Library p) const { FT_Done_FreeType(p); }
};
struct FaceFree {
  void operator()(FT_Face p) const { FT_Done_Face(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;
using LangSetPtr = std::unique_ptr<FcLangSet, LangSetFree>;
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryFree>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceFree>;

const char* LanguageOf(int codePage) { return codePage == 932 ? "ja" : "zh-cn"; }

// The face fontconfig gives for the family at 12 pixels, when it really is
// that family (fontconfig always answers with something).
bool MatchFamily(const char* family, bool generic, int codePage, FaceChoice& choice) {
  if (!FcInit()) return false;
  PatternPtr pattern(FcPatternCreate());
  LangSetPtr langs(FcLangSetCreate());
  if (!pattern || !langs) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, 12.0);
  FcLangSetAdd(langs.get(), reinterpret_cast<const FcChar8*>(LanguageOf(codePage)));
  FcPatternAddLangSet(pattern.get(), FC_LANG, langs.get());  // the pattern keeps a copy
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return false;
  bool ok = false;
  FcChar8* file = nullptr;
  FcChar8* got = nullptr;
  int index = 0;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match.get(), FC_FAMILY, 0, &got) == FcResultMatch) {
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // A generic request takes any face that covers the language.
    bool covers = true;
    FcLangSet* have = nullptr;
    if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &have) == FcResultMatch)
      covers = FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>(LanguageOf(codePage))) !=
               FcLangDifferentLang;
    bool named = false;
    for (int i = 0; !generic && !named; ++i) {
      FcChar8* name = nullptr;
      if (FcPatternGetString(match.get(), FC_FAMILY, i, &name) != FcResultMatch) break;
      named = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0;
    }
    ok = generic ? covers : named;
    if (ok) {
      choice.file = reinterpret_cast<const char*>(file);
      choice.index = index;
      choice.family = reinterpret_cast<const char*>(got);
    }
  }
  return ok;
}

bool ChooseFace(int codePage, GlyphFace face, FaceChoice& choice) {
  static const char* const gothic[] = {"WenQuanYi Zen Hei Sharp", "WenQuanYi Zen Hei", "IPAGothic",
                                       "Noto Sans CJK SC"};
  static const char* const mincho[] = {"WenQuanYi Bitmap Song", "AR PL UMing CN", "IPAMincho",
                                       "Noto Serif CJK SC"};
  for (const char* f : face == GlyphFace::Gothic ? gothic : mincho)
    if (MatchFamily(f, false, codePage, choice)) return true;
  if (MatchFamily(face == GlyphFace::Gothic ? "sans-serif" : "serif", true, codePage, choice)) return true;
  return MatchFamily(face == GlyphFace::Gothic ? "serif" : "sans-serif", true, codePage, choice);
}

class FontGlyphSource : public GlyphSource {
 public:
  FontGlyphSource() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_.reset(library);
  }

  GlyphMask Render(const uint8_t* bytes, size_t count, int codePage, GlyphFace face) override {
    GlyphMask mask;
    const char32_t u = CharToUnicode(bytes, count, codePage);
    if (u == 0) return mask;
    Face& f = FaceFor(codePage, face);
    if (!f.face) return mask;
    const FT_UInt gi = FT_Get_Char_Index(f.face.get(), u);
    if (gi == 0) return mask;
    if (FT_Load_Glyph(f.face.get(), gi, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
      return mask;
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int left = slot->bitmap_left;
    const int top = f.baseline - slot->bitmap_top;
    for (int y = 0; y < static_cast<int>(bm.rows); ++y) {
      const int r = top + y;
      if (r < 0 || r >= kGlyphCell) continue;
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < static_cast<int>(bm.width); ++x) {
        const int c = left + x;
        if (c < 0 || c >= kGlyphCell) continue;
        bool ink;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) ink = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
        else ink = row[x] != 0;  // any non-black pixel counts
        if (ink) mask.Set(c, r);
      }
    }
    return count == 1 ? FitHalfWidth(mask) : mask;
  }

  // A single-byte character has a cell 6 pixels wide. The faces' Latin
  // letters are proportional: one that reaches past the cell moves left, and
  // one wider than the cell is narrowed to it (each column of the result the
  // union of the columns it stands for).
  static GlyphMask FitHalfWidth(const GlyphMask& m) {
    uint16_t all = 0;
    for (uint16_t r : m.rows) all |= r;
    if (all < (1u << 6)) return m;
    int lo = 0, hi = kGlyphCell - 1;
    while (!((all >> lo) & 1)) ++lo;
    while (!((all >> hi) & 1)) --hi;
    const int w = hi - lo + 1;
    GlyphMask out;
    for (size_t r = 0; r < out.rows.size(); ++r) {
      const uint16_t row = static_cast<uint16_t>(m.rows[r] >> lo);
      if (w <= 6) {
        out.rows[r] = static_cast<uint16_t>((m.rows[r] >> (hi - 5)) & 0x3F);
        continue;
      }
      for (int d = 0; d < 6; ++d) {
        const int from = d * w / 6, to = (d + 1) * w / 6;
        for (int c = from; c < to; ++c)
          if ((row >> c) & 1) out.rows[r] |= static_cast<uint16_t>(1u << d);
      }
    }
    return out;
  }

  std::string Family(int codePage, GlyphFace face) { return FaceFor(codePage, face).family; }

 private:
  struct Face {
    bool tried = false;
    FacePtr face;
    int baseline = 10;
    std::string family;
  };

  Face& FaceFor(int codePage, GlyphFace which) {
    Face& f = faces_[codePage == 932 ? 1 : 0][which == GlyphFace::Mincho ? 1 : 0];
    if (f.tried || !library_) return f;
    f.tried = true;
    FaceChoice choice;
    if (!ChooseFace(codePage, which, choice)) return f;
    FT_Face raw = nullptr;
    if (FT_New_Face(library_.get(), choice.file.c_str(), choice.index, &raw) != 0) return f;
    FacePtr owned(raw);
    const FT_Face face = raw;
    if (FT_Set_Pixel_Sizes(face, 0, 12) != 0) {
      // A bitmap face without a 12-pixel strike: the strike nearest to it.
      int best = -1, bestDiff = 1 << 30;
      for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const int d = face->available_sizes[i].height - 12;
        const int diff = d < 0 ? -d : d;
        if (diff < bestDiff) best = i, bestDiff = diff;
      }
      if (best < 0 || FT_Select_Size(face, best) != 0) return f;
    }
    // The baseline within the 12-pixel cell: where a full-height ideograph
    // ("国") starts at the top row, as in the game's own face; else as the
    // face divides its height into ascent and descent.
    int baseline = 10;
    const long asc = face->size->metrics.ascender;
    const long desc = -face->size->metrics.descender;
    if (asc > 0 && asc + desc > 0) baseline = static_cast<int>((asc * 12 + (asc + desc) / 2) / (asc + desc));
    const FT_UInt ref = FT_Get_Char_Index(face, 0x56FD);
    if (ref != 0 &&
        FT_Load_Glyph(face, ref, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0 &&
        face->glyph->bitmap.rows > 0 && face->glyph->bitmap.rows <= 12)
      baseline = face->glyph->bitmap_top;
    if (baseline < 8) baseline = 8;
    if (baseline > 11) baseline = 11;
    f.face = std::move(owned);
    f.baseline = baseline;
    f.family = choice.family;
    return f;
  }

  LibraryPtr library_;
  Face faces_[2][2];  // after the library, so freed before it
};

}  // namespace

std::unique_ptr<GlyphSource> CreateFontGlyphSource() { return std::make_unique<FontGlyphSource>(); }

std::string FontFamilyFor(int codePage, GlyphFace face) {
  FontGlyphSource source;
  return source.Family(codePage, face);
}

}  // namespace platform

// fontconfig keeps (and in part loses) the memory of its configuration files
// for the whole run; that is no leak of this program. Read by the leak checker
// of sanitizer builds only, by this name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
