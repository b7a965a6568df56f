// The font glyph source: FreeType faces found through fontconfig, rendered
// monochrome at 12 pixels (bitmap strikes where the face has them).
//
// Each code page and kind has up to two faces: a fixed-pitch face for the
// single-byte characters (its letters drawn for a cell 6 pixels wide and 12
// high) and the main face for everything else (and for single bytes the
// fixed-pitch face lacks). A character neither has is taken from the first
// face fontconfig proposes in its place that has it.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"
#include "platform/log/log.h"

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
struct FontSetFree {
  void operator()(FcFontSet* p) const { FcFontSetDestroy(p); }
};
struct LibraryFree {
  void operator()(FT_Library p) const { FT_Done_FreeType(p); }
};
struct FaceFree {
  void operator()(FT_Face p) const { FT_Done_Face(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;
using LangSetPtr = std::unique_ptr<FcLangSet, LangSetFree>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetFree>;
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryFree>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceFree>;

const char* LanguageOf(int codePage) { return codePage == 932 ? "ja" : "zh-cn"; }

// The foundry of the one bitmap face taken for single bytes: its letters are
// drawn pixel by pixel for a 6 x 12 cell, where outlines at this size lose or
// merge strokes.
constexpr const char* kCellFoundry = "Shinonome";

// The fontconfig configuration of the glyph source: the system's, with that
// bitmap face accepted where the system turns bitmap faces away. Built once
// and kept for the run; null (fontconfig's own configuration) when it cannot
// be built.
FcConfig* Config() {
  static FcConfig* const config = []() -> FcConfig* {
    FcConfig* c = FcInitLoadConfig();
    if (!c) return nullptr;
    const std::string accept = std::string(
                                   "<?xml version=\"1.0\"?><fontconfig><selectfont><acceptfont><pattern>"
                                   "<patelt name=\"foundry\"><string>") +
                               kCellFoundry +
                               "</string></patelt></pattern></acceptfont></selectfont></fontconfig>";
    if (!FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(accept.c_str()), FcFalse) ||
        !FcConfigBuildFonts(c)) {
      FcConfigDestroy(c);
      return nullptr;
    }
    return c;
  }();
  return config;
}

// A configuration of the caller's: the faces that the configuration file
// names, and nothing of the system's. A file that cannot be read leaves it
// without faces.
FcConfig* ConfigFromFile(const std::string& file) {
  FcConfig* c = FcConfigCreate();
  if (!c) return nullptr;
  FcConfigParseAndLoad(c, reinterpret_cast<const FcChar8*>(file.c_str()), FcFalse);
  FcConfigBuildFonts(c);
  return c;
}

// A pattern for the family (of the foundry, when one is named) at 12 pixels in
// the code page's language, with fontconfig's substitutions applied.
PatternPtr RequestFor(FcConfig* config, const char* family, int codePage, const char* foundry = nullptr) {
  if (!config && !FcInit()) return nullptr;
  PatternPtr pattern(FcPatternCreate());
  LangSetPtr langs(FcLangSetCreate());
  if (!pattern || !langs) return nullptr;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (foundry) FcPatternAddString(pattern.get(), FC_FOUNDRY, reinterpret_cast<const FcChar8*>(foundry));
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, 12.0);
  FcLangSetAdd(langs.get(), reinterpret_cast<const FcChar8*>(LanguageOf(codePage)));
  FcPatternAddLangSet(pattern.get(), FC_LANG, langs.get());  // the pattern keeps a copy
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

bool FileOf(FcPattern* font, FaceChoice& choice) {
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  choice.file = reinterpret_cast<const char*>(file);
  choice.index = index;
  choice.family = FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch
                      ? reinterpret_cast<const char*>(family)
                      : "";
  return true;
}

// A family by name, and the foundry it must come from (or null for any).
struct Family {
  const char* name;
  const char* foundry = nullptr;
};

bool HasString(FcPattern* font, const char* object, const char* want) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(want)) == 0) return true;
  return false;
}

// The face fontconfig gives for the family at 12 pixels, when it really is
// that family (fontconfig always answers with something) and, for a bitmap
// face, has glyphs of 12 pixels.
bool MatchFamily(FcConfig* config, Family family, bool generic, int codePage, FaceChoice& choice) {
  PatternPtr pattern = RequestFor(config, family.name, codePage, family.foundry);
  if (!pattern) return false;
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return false;
  // A generic request takes any face that covers the language.
  bool covers = true;
  FcLangSet* have = nullptr;
  if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &have) == FcResultMatch)
    covers =
        FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>(LanguageOf(codePage))) != FcLangDifferentLang;
  const bool named = !generic && HasString(match.get(), FC_FAMILY, family.name) &&
                     (!family.foundry || HasString(match.get(), FC_FOUNDRY, family.foundry));
  FcBool scalable = FcTrue;
  double pixels = 12.0;
  FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable);
  FcPatternGetDouble(match.get(), FC_PIXEL_SIZE, 0, &pixels);
  const bool sized = scalable || pixels == 12.0;
  return (generic ? covers : named) && sized && FileOf(match.get(), choice);
}

// The families by preference. The fixed-pitch ones give the single-byte
// characters; the main ones everything else. First for single bytes come
// faces with bitmaps drawn for the 6 x 12 cell: the Shinonome gothic, the
// 12-pixel strike of AR PL UMing for the mincho kind. Shift-JIS text takes
// Japanese faces first for the rest, so that kanji and half-width kana have
// their Japanese forms; other text takes no Japanese face for single bytes.
struct FamilyLists {
  std::vector<Family> fixedPitch;
  std::vector<Family> main;
};

// The faces drawn for the 6 x 12 cell, by kind.
const Family& CellFamily(GlyphFace face) {
  static const Family gothic{"Gothic", kCellFoundry}, mincho{"AR PL UMing CN"};
  return face == GlyphFace::Gothic ? gothic : mincho;
}

FamilyLists FamiliesFor(int codePage, GlyphFace face) {
  const bool japanese = codePage == 932;
  const Family& cellGothic = CellFamily(GlyphFace::Gothic);
  const Family& cellMincho = CellFamily(GlyphFace::Mincho);
  if (face == GlyphFace::Gothic) {
    if (japanese)
      return {{cellGothic, {"IPAGothic"}, {"WenQuanYi Zen Hei Mono"}},
              {{"IPAGothic"}, {"WenQuanYi Zen Hei Sharp"}, {"WenQuanYi Zen Hei"}, {"Noto Sans CJK JP"}}};
    return {{cellGothic, {"WenQuanYi Zen Hei Mono"}},
            {{"WenQuanYi Zen Hei Sharp"}, {"WenQuanYi Zen Hei"}, {"Noto Sans CJK SC"}}};
  }
  if (japanese)
    return {{cellMincho, {"IPAMincho"}}, {{"IPAMincho"}, {"AR PL UMing CN"}, {"Noto Serif CJK JP"}}};
  return {{}, {{"AR PL UMing CN"}, {"Noto Serif CJK SC"}}};
}

bool ChooseMainFace(FcConfig* config, int codePage, GlyphFace face, FaceChoice& choice) {
  for (const Family& f : FamiliesFor(codePage, face).main)
    if (MatchFamily(config, f, false, codePage, choice)) return true;
  if (MatchFamily(config, {face == GlyphFace::Gothic ? "sans-serif" : "serif"}, true, codePage, choice))
    return true;
  return MatchFamily(config, {face == GlyphFace::Gothic ? "serif" : "sans-serif"}, true, codePage, choice);
}

bool ChooseFixedPitchFace(FcConfig* config, int codePage, GlyphFace face, FaceChoice& choice) {
  for (const Family& f : FamiliesFor(codePage, face).fixedPitch)
    if (MatchFamily(config, f, false, codePage, choice)) return true;
  return false;
}

// What a kind that finds no face says, once: the Debian package that brings
// its face, and the language any other font must cover.
void ReportNoFace(int codePage, GlyphFace face, const char* why) {
  const bool japanese = codePage == 932;
  const bool gothic = face == GlyphFace::Gothic;
  const char* package = japanese ? (gothic ? "fonts-ipafont-gothic" : "fonts-ipafont-mincho")
                                 : (gothic ? "fonts-wqy-zenhei" : "fonts-arphic-uming");
  Log(std::string("No font face found for code page ") + (japanese ? "932" : "936") + " text in the " +
      (gothic ? "gothic" : "mincho") + " face" + why +
      "; its double-byte and single-byte characters stay blank. Install " + package + " (or any font for " +
      (japanese ? "Japanese" : "simplified Chinese") + "); the game plays on.");
}

class FontGlyphSource : public GlyphSource {
 public:
  // Over the system's faces, or over those of a configuration of its own
  // (own), which it frees. With report, a kind that finds no face says so in
  // the log, once.
  explicit FontGlyphSource(bool report = false, FcConfig* own = nullptr)
      : own_config_(own), config_(own ? own : Config()), report_(report) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_.reset(library);
  }

  GlyphMask Render(const uint8_t* bytes, size_t count, int codePage, GlyphFace face) override {
    char32_t u = CharToUnicode(bytes, count, codePage);
    if (u == 0) return {};
    // In Shift-JIS text byte 5C is the yen sign, as the game's Japanese faces
    // draw it, whatever the face draws for the backslash.
    if (codePage == 932 && count == 1 && bytes[0] == 0x5C) u = 0xA5;
    Kind& k = KindFor(codePage, face);
    // The face that has the character: for a single byte the fixed-pitch face
    // first, then the main face, then fontconfig's stand-ins.
    Face* from = nullptr;
    FT_UInt gi = 0;
    for (Face* f : {count == 1 ? k.fixedPitch : nullptr, k.main}) {
      if (f && (gi = FT_Get_Char_Index(f->face.get(), u)) != 0) {
        from = f;
        break;
      }
    }
    if (!from) from = StandIn(k, u, gi);
    if (!from) return {};
    const GlyphMask mask = Raster(*from, gi);
    return count == 1 ? FitHalfWidth(mask) : mask;
  }

  // A single-byte character has a cell 6 pixels wide, its ink centred in it
  // (the columns left and right of the ink differ by one at most), as a
  // fixed-pitch face draws it. A letter wider than the cell (a proportional
  // face's) is narrowed to it, each column of the result the union of the
  // columns it stands for.
  static GlyphMask FitHalfWidth(const GlyphMask& m) {
    uint16_t all = 0;
    for (uint16_t r : m.rows) all |= r;
    if (all == 0) return m;
    int lo = 0, hi = kGlyphCell - 1;
    while (!((all >> lo) & 1)) ++lo;
    while (!((all >> hi) & 1)) --hi;
    const int w = hi - lo + 1;
    GlyphMask out;
    for (size_t r = 0; r < out.rows.size(); ++r) {
      const uint16_t row = static_cast<uint16_t>(m.rows[r] >> lo);
      if (w <= 6) {
        out.rows[r] = static_cast<uint16_t>((row << ((6 - w) / 2)) & 0x3F);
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

  std::string Family(int codePage, GlyphFace face) {
    Kind& k = KindFor(codePage, face);
    return k.main ? k.main->family : "";
  }
  std::string FixedPitchFamily(int codePage, GlyphFace face) {
    Kind& k = KindFor(codePage, face);
    return k.fixedPitch ? k.fixedPitch->family : "";
  }

 private:
  struct Face {
    FacePtr face;
    int baseline = 10;
    FT_Int32 loadFlags = 0;
    std::string family;
  };
  struct Kind {
    bool tried = false;
    Face* fixedPitch = nullptr;
    Face* main = nullptr;
    FontSetPtr standIns;  // fontconfig's list after the main face, nearest first
  };

  static constexpr FT_Int32 kMono = FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO;

  GlyphMask Raster(const Face& f, FT_UInt gi) const {
    GlyphMask mask;
    if (FT_Load_Glyph(f.face.get(), gi, f.loadFlags) != 0) return mask;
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
    return mask;
  }

  // The first of fontconfig's stand-ins for the kind that has the character
  // (gi its glyph there), or null.
  Face* StandIn(Kind& k, char32_t u, FT_UInt& gi) {
    if (!k.standIns) return nullptr;
    for (int i = 0; i < k.standIns->nfont; ++i) {
      FcPattern* font = k.standIns->fonts[i];
      FcCharSet* chars = nullptr;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, u))
        continue;
      FaceChoice choice;
      if (!FileOf(font, choice)) continue;
      Face* f = Load(choice);
      if (f && (gi = FT_Get_Char_Index(f->face.get(), u)) != 0) return f;
    }
    return nullptr;
  }

  // The faces of the kind, looked for at its first use. Without a main face
  // the kind has none: every glyph of it is blank, and the log says so once.
  Kind& KindFor(int codePage, GlyphFace which) {
    Kind& k = kinds_[codePage == 932 ? 1 : 0][which == GlyphFace::Mincho ? 1 : 0];
    if (k.tried) return k;
    k.tried = true;
    if (!library_) {
      if (report_) ReportNoFace(codePage, which, " (FreeType could not be started)");
      return k;
    }
    FaceChoice choice;
    if (ChooseMainFace(config_, codePage, which, choice)) k.main = Load(choice);
    if (!k.main) {
      if (report_) ReportNoFace(codePage, which, "");
      return k;
    }
    FaceChoice fixed;
    if (ChooseFixedPitchFace(config_, codePage, which, fixed)) k.fixedPitch = Load(fixed, true);
    if (PatternPtr request = RequestFor(config_, choice.family.c_str(), codePage)) {
      FcResult result = FcResultNoMatch;
      k.standIns.reset(FcFontSort(config_, request.get(), FcTrue, nullptr, &result));
    }
    return k;
  }

  // The face of the file, opened and sized once. A face for single bytes
  // only (halfWidth) is sized and placed so that its letters and digits fit
  // the 12 rows of the cell.
  Face* Load(const FaceChoice& choice, bool halfWidth = false) {
    const auto key = std::make_tuple(choice.file, choice.index, halfWidth);
    auto it = loaded_.find(key);
    if (it != loaded_.end()) return it->second.get();
    std::unique_ptr<Face>& slot = loaded_[key];  // a failure is remembered as null
    FT_Face raw = nullptr;
    if (FT_New_Face(library_.get(), choice.file.c_str(), choice.index, &raw) != 0) return nullptr;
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
      if (best < 0 || FT_Select_Size(face, best) != 0) return nullptr;
    }
    // Outlines of a face without a hinting program of its own lose strokes at
    // this size unless FreeType's own hinter fits them to the pixels.
    FT_ULong length = 0;
    const bool ownHinting =
        FT_IS_SFNT(face) && (FT_Load_Sfnt_Table(face, TTAG_fpgm, 0, nullptr, &length) == 0 ||
                             FT_Load_Sfnt_Table(face, TTAG_prep, 0, nullptr, &length) == 0);
    const FT_Int32 flags = kMono | (FT_IS_SCALABLE(face) && !ownHinting ? FT_LOAD_FORCE_AUTOHINT : 0);
    // The baseline within the 12-pixel cell: where a full-height ideograph
    // ("国") starts at the top row, as in the game's own face; else as the
    // face divides its height into ascent and descent.
    int baseline = 10;
    const long asc = face->size->metrics.ascender;
    const long desc = -face->size->metrics.descender;
    if (asc > 0 && asc + desc > 0) baseline = static_cast<int>((asc * 12 + (asc + desc) / 2) / (asc + desc));
    const FT_UInt ref = FT_Get_Char_Index(face, 0x56FD);
    if (ref != 0 && FT_Load_Glyph(face, ref, flags) == 0 && face->glyph->bitmap.rows > 0 &&
        face->glyph->bitmap.rows <= 12)
      baseline = face->glyph->bitmap_top;
    if (halfWidth && FT_IS_SCALABLE(face) && !HasStrike(face, 12)) FitLetters(face, flags, baseline);
    if (baseline < 8) baseline = 8;
    if (baseline > 11) baseline = 11;
    slot = std::make_unique<Face>();
    slot->face = std::move(owned);
    slot->baseline = baseline;
    slot->loadFlags = flags;
    slot->family = choice.family;
    return slot.get();
  }

  static bool HasStrike(FT_Face face, int height) {
    for (int i = 0; i < face->num_fixed_sizes; ++i)
      if (face->available_sizes[i].height == height) return true;
    return false;
  }

  // The largest size up to 12 pixels at which the ink of every letter and
  // digit, from the highest ascender to the lowest descender, spans 12 rows
  // at most; the baseline then puts the highest ink on the top row.
  static void FitLetters(FT_Face face, FT_Int32 flags, int& baseline) {
    for (int size = 12; size >= 9; --size) {
      if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return;
      int high = -100, low = 100;
      for (char32_t c = '0'; c <= 'z'; ++c) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) continue;
        const FT_UInt gi = FT_Get_Char_Index(face, c);
        if (gi == 0 || FT_Load_Glyph(face, gi, flags) != 0 || face->glyph->bitmap.rows == 0) continue;
        high = std::max(high, face->glyph->bitmap_top);
        low = std::min(low, face->glyph->bitmap_top - static_cast<int>(face->glyph->bitmap.rows));
      }
      if (high < low) return;  // no letters at all
      if (high - low <= kGlyphCell || size == 9) {
        baseline = high;
        return;
      }
    }
  }

  struct ConfigFree {
    void operator()(FcConfig* p) const { FcConfigDestroy(p); }
  };
  // First, so freed after everything found through it.
  std::unique_ptr<FcConfig, ConfigFree> own_config_;
  FcConfig* config_;
  bool report_;
  LibraryPtr library_;
  // After the library, so freed before it.
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Face>> loaded_;
  Kind kinds_[2][2];
};

}  // namespace

std::unique_ptr<GlyphSource> CreateFontGlyphSource() { return std::make_unique<FontGlyphSource>(true); }

std::unique_ptr<GlyphSource> CreateFontGlyphSource(const std::string& fontConfigFile) {
  return std::make_unique<FontGlyphSource>(true, ConfigFromFile(fontConfigFile));
}

std::string FontFamilyFor(int codePage, GlyphFace face) {
  FontGlyphSource source;
  return source.Family(codePage, face);
}

std::string FixedPitchFontFamilyFor(int codePage, GlyphFace face) {
  FontGlyphSource source;
  return source.FixedPitchFamily(codePage, face);
}

bool CellFaceInstalled(GlyphFace face) {
  FaceChoice choice;
  return MatchFamily(Config(), CellFamily(face), false, 932, choice);
}

bool InstalledFontsHave(char32_t u) {
  if (!Config() && !FcInit()) return false;
  PatternPtr pattern(FcPatternCreate());
  FcCharSet* chars = FcCharSetCreate();
  if (!pattern || !chars) {
    if (chars) FcCharSetDestroy(chars);
    return false;
  }
  FcCharSetAddChar(chars, u);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars);  // the pattern keeps a copy
  FcCharSetDestroy(chars);
  FcObjectSet* file = FcObjectSetBuild(FC_FILE, nullptr);
  if (!file) return false;
  FontSetPtr fonts(FcFontList(Config(), pattern.get(), file));
  FcObjectSetDestroy(file);
  return fonts && fonts->nfont > 0;
}

}  // namespace platform

// fontconfig keeps (and in part loses) the memory of its configuration files
// for the whole run; that is no leak of this program. Read by the leak checker
// of sanitizer builds only, by this name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
