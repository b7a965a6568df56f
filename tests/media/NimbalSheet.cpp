// Sheets: the colour table under tone, saturation, flash and brightness, hue
// rotation, the setters' skipping, loading from pictures, files and
// resources, and the index-level helpers.
#include "media/NimbalSheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/Streams.h"

namespace {

// A colour as it stands in a 16-bit table entry: red and blue run from 0 to 31, green from 0 to
// 63. These are not 8-bit channels, so full white is (31, 63, 31).
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Found by GoogleTest when a comparison fails, so the message shows the three fields instead of
// raw bytes.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Takes the 5-6-5 fields apart. For 52006 this gives 52006 >> 11 = 25, then 25 from the middle six
// bits, and 6 from the low five.
Rgb Split(uint16_t c) { return Rgb{c >> 11, (c >> 5) & 63, c & 31}; }

// The settings for one case, neutral by default, so a case names only what it changes. The tones
// hold red, green, blue and saturation in percent; the flashes hold a colour in 5-bit steps and a
// level out of 32. The first pair goes to ColorControl and the second to ScreenColorControl.
struct Tint {
  int tone1[4] = {100, 100, 100, 100};
  int tone2[4] = {100, 100, 100, 100};
  int flash1[4] = {0, 0, 0, 0};
  int flash2[4] = {0, 0, 0, 0};
  int brightness = 100;
};

// Runs one colour through the whole calculation. Both SetAll calls pass false, so nothing is
// recomputed until all the settings are in place and UpdateColorTable builds the table once.
// Brightness is a plain field and relies on that call as well.
Rgb Tinted(uint8_t r, uint8_t g, uint8_t b, const Tint& t) {
  TNimbalSheet s;
  s.SetPaletteEntry(5, r, g, b);
  s.ColorControl.SetAll(t.tone1[0], t.tone1[1], t.tone1[2], t.tone1[3], t.flash1[0], t.flash1[1], t.flash1[2],
                        t.flash1[3], false);
  s.ScreenColorControl.SetAll(t.tone2[0], t.tone2[1], t.tone2[2], t.tone2[3], t.flash2[0], t.flash2[1],
                              t.flash2[2], t.flash2[3], false);
  s.Brightness = t.brightness;
  s.UpdateColorTable();
  return Split(s.ColorTable()[5]);
}

// Worked from (25, 25, 6): saturation 50 goes halfway to the grey (15, 30, 15) and gives (20, 27,
// 10), rounded down. The tones of the two controls act as their sum less 100: 150 and 150 make
// 200, while 20 and 30 fall below 0 and are held there.
TEST(NimbalSheet, ColorTableUnderToneFlashAndBrightness) {
  struct Case {
    const char* name;
    uint8_t r, g, b;
    // A red flash at level 16 of 32 mixes half and half: red (25 + 31) / 2 = 28, green 12, blue 3.
    // The flash's green has only 5 bits and is doubled, which is why a full white flash reaches 62
    // and not 63.
    Tint tint;
    // The case with two flashes fixes the order of the steps. Black at full level gives 0, half
    // white then gives (15, 31, 15), and brightness 50 halves that to (7, 15, 7); with the flashes
    // swapped the result would be black. Brightness above 100 moves towards white: at 150, red
    // goes from 25 halfway to 31, which is 28.
    Rgb want;
  };
  // (200, 100, 50) reduces to (25, 25, 6), whose grey is (75 + 75 + 6) div 10 = 15.
  const Case cases[] = {
      {"neutral white", 255, 255, 255, {}, {31, 63, 31}},
      {"neutral", 200, 100, 50, {}, {25, 25, 6}},
      {"saturation 0 is grey, green twice", 200, 100, 50, {.tone1 = {100, 100, 100, 0}}, {15, 30, 15}},
      {"saturation 50", 200, 100, 50, {.tone1 = {100, 100, 100, 50}}, {20, 27, 10}},
      {"saturation 200, divided then clamped", 200, 100, 50, {.tone1 = {100, 100, 100, 200}}, {31, 15, 0}},
      {"tone 0 removes red", 200, 100, 50, {.tone1 = {0, 100, 100, 100}}, {0, 25, 6}},
      {"tone 200 drives green to its maximum", 200, 100, 50, {.tone1 = {100, 200, 100, 100}}, {25, 63, 6}},
      {"150 and 150 give 200",
       200,
       100,
       50,
       {.tone1 = {150, 100, 100, 100}, .tone2 = {150, 100, 100, 100}},
       {31, 25, 6}},
      {"20 and 30 give 0",
       200,
       100,
       50,
       {.tone1 = {20, 100, 100, 100}, .tone2 = {30, 100, 100, 100}},
       {0, 25, 6}},
      {"flash level 32 white gives 62 green", 10, 20, 30, {.flash1 = {31, 31, 31, 32}}, {31, 62, 31}},
      {"flash level 16 red", 200, 100, 50, {.flash1 = {31, 0, 0, 16}}, {28, 12, 3}},
      {"flash held to its fields", 200, 100, 50, {.flash1 = {40, -3, 31, 50}}, {31, 0, 31}},
      {"first flash, then second, then brightness",
       200,
       100,
       50,
       {.flash1 = {0, 0, 0, 32}, .flash2 = {31, 31, 31, 16}, .brightness = 50},
       {7, 15, 7}},
      {"brightness 0", 200, 100, 50, {.brightness = 0}, {0, 0, 0}},
      {"brightness 50", 200, 100, 50, {.brightness = 50}, {12, 12, 3}},
      {"brightness 150", 200, 100, 50, {.brightness = 150}, {28, 44, 18}},
      {"brightness 200", 0, 0, 0, {.brightness = 200}, {31, 63, 31}},
      {"brightness beyond 200 stays white", 0, 0, 0, {.brightness = 500}, {31, 63, 31}},
      {"negative brightness stays black", 255, 255, 255, {.brightness = -50}, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tinted(c.r, c.g, c.b, c.tint), c.want) << c.name;
}

// SetPaletteEntry changes the palette but not the colour table, so the test can leave the two out
// of step on purpose. Whether entry 1 then follows the palette tells if a setter recomputed the
// table or skipped the work.
TEST(NimbalSheet, SettersSkipUnchangedValues) {
  TNimbalSheet s;
  s.SetPaletteEntry(1, 255, 255, 255);
  s.UpdateColorTable();
  s.SetPaletteEntry(1, 0, 0, 0);  // not yet in the table
  s.ColorControl.SetTone(100, 100, 100, 100, true);
  s.ScreenColorControl.SetFlash(0, 0, 0, 0, true);
  s.ColorControl.Reset(true);
  s.ColorControl.SetFlash(-1, 40, 0, -7, true);  // held to (0, 31, 0, 0)... a change of green only
  EXPECT_EQ(s.ColorTable()[1], 0);               // the green change recomputed
  // The palette is now white while the table still holds black. The next call asks for the values
  // already held, so the table has to stay black.
  s.SetPaletteEntry(1, 255, 255, 255);
  s.ColorControl.SetFlash(0, 31, 0, 0, true);  // same after holding
  EXPECT_EQ(s.ColorTable()[1], 0);
  s.ColorControl.SetTone(100, 100, 100, 99, false);  // stored, not applied
  EXPECT_EQ(s.ColorTable()[1], 0);
  EXPECT_EQ(s.ColorControl.Saturation(), 99);
  // The saturation of 99 stored above and the 101 given here cancel out, 99 + 101 - 100 = 100. The
  // recomputed entry is therefore plain white, and the green flash left from before has level 0
  // and adds nothing.
  s.ScreenColorControl.SetTone(100, 100, 100, 101, true);
  EXPECT_EQ(Split(s.ColorTable()[1]), (Rgb{31, 63, 31}));
}

TEST(NimbalSheet, RotateHue) {
  struct Case {
    const char* name;
    uint8_t r, g, b;
    int degrees;
    TPaletteEntry want;
  };
  // Angles wrap in both directions, so -30 and -390 both mean 330 degrees. Rose is then (255, 0,
  // 127), with 127.5 rounded down; a turn the wrong way would put the 127 into green. Greys have
  // no hue to turn and must keep their value exactly.
  const Case cases[] = {
      {"red +120 is green", 255, 0, 0, 120, {0, 255, 0, 0}},
      {"red +240 is blue", 255, 0, 0, 240, {0, 0, 255, 0}},
      {"red -30 is rose, not orange", 255, 0, 0, -30, {255, 0, 127, 0}},
      {"red -390 like -30", 255, 0, 0, -390, {255, 0, 127, 0}},
      {"360 returns the colour", 200, 100, 50, 360, {200, 100, 50, 0}},
      {"grey keeps its value", 90, 90, 90, 77, {90, 90, 90, 0}},
      {"black stays black", 0, 0, 0, 45, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TNimbalSheet s;
    // Index 0 gets a strong red, which a 120 degree turn would visibly change, so the check below
    // would notice if the rotation touched it.
    s.SetPaletteEntry(0, 255, 0, 0);
    s.SetPaletteEntry(1, c.r, c.g, c.b);
    s.RotateHue(c.degrees);
    EXPECT_EQ(s.Palette()[1], c.want) << c.name;
    EXPECT_EQ(s.Palette()[0], (TPaletteEntry{255, 0, 0, 0})) << c.name << ": index 0 never turns";
    // The rotated palette must already be in the table without a call to UpdateColorTable. The
    // 8-bit channels lose 3, 2 and 3 low bits on the way, so 127 in blue becomes 15.
    EXPECT_EQ(Split(s.ColorTable()[1]), (Rgb{c.want.Red >> 3, c.want.Green >> 2, c.want.Blue >> 3}))
        << c.name;
  }
  // 0 leaves the palette alone but still recomputes the table.
  TNimbalSheet s;
  // The table doesn't know this entry yet, so finding (15, 11, 8) in it below proves that a
  // rotation by 0 rebuilt it.
  s.SetPaletteEntry(2, 123, 45, 67);
  s.RotateHue(0);
  EXPECT_EQ(s.Palette()[2], (TPaletteEntry{123, 45, 67, 0}));
  EXPECT_EQ(Split(s.ColorTable()[2]), (Rgb{123 >> 3, 45 >> 2, 67 >> 3}));
}

// Pixel (x, y) holds 10 * y + x + 1, so a value names its place: 16 is (5, 1) and 36 is (5, 3).
// The sizes used here never produce index 0, which the blank checks look for. Palette entry 3 is
// the one colour set, to show that the palette comes along.
TBitmap IndexedPicture(int w, int h) {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(10 * y + x + 1);
  b.Palette[3] = TPaletteEntry{255, 0, 0, 0};
  return b;
}

TEST(NimbalSheet, LoadFromBitmapCopiesWhatTheSheetCovers) {
  const TBitmap pic = IndexedPicture(6, 2);
  {
    TNimbalSheet s;
    s.SetSize(4, 4);
    s.FillRect(s.BoundsRect(), 99);
    // The point is the picture position that lands on the sheet's corner. Sheet (0, 0) shows
    // picture (3, 0), which is 4, and sheet (2, 1) shows (5, 1), which is 16. Column 3 would need
    // picture column 6, which doesn't exist, so it keeps its 99.
    s.LoadFromBitmap(pic, TPoint{3, 0});
    EXPECT_EQ(s.ScanLine(0)[0], 4);
    EXPECT_EQ(s.ScanLine(1)[2], 16);
    EXPECT_EQ(s.ScanLine(0)[3], 99);  // beyond the picture's width
    EXPECT_EQ(s.ScanLine(2)[0], 99);  // beyond its height
    EXPECT_EQ(Split(s.ColorTable()[3]), (Rgb{31, 0, 0}));
  }
  {
    // A source point before the picture leaves those sheet pixels alone.
    TNimbalSheet s;
    s.SetSize(3, 3);
    s.FillRect(s.BoundsRect(), 99);
    // With a source point of (-1, -1) picture (0, 0) lands on sheet (1, 1). Row 0 and column 0 of
    // the sheet have no source pixels and keep their 99.
    s.LoadFromBitmap(pic, TPoint{-1, -1});
    EXPECT_EQ(s.ScanLine(0)[0], 99);
    EXPECT_EQ(s.ScanLine(0)[2], 99);
    EXPECT_EQ(s.ScanLine(1)[0], 99);
    EXPECT_EQ(s.ScanLine(1)[1], 1);
    EXPECT_EQ(s.ScanLine(1)[2], 2);
    EXPECT_EQ(s.ScanLine(2)[2], 12);  // picture (1, 1)
  }
  {
    TNimbalSheet s;
    // No SetSize is needed: with AutoSize the sheet takes the picture's 6 by 2.
    s.AutoSize = true;
    s.LoadFromBitmap(pic, TPoint{0, 0});
    EXPECT_EQ(s.Width(), 6);
    EXPECT_EQ(s.Height(), 2);
    EXPECT_EQ(s.ScanLine(1)[5], 16);
  }
  TBitmap colour = pic;
  colour.SetPixelFormat(TPixelFormat::pf24bit);
  TNimbalSheet s;
  try {
    s.LoadFromBitmap(colour, TPoint{0, 0});
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "图像格式不正确");
  }
  TBitmap fourBit = pic;
  // A 4-bit picture is indexed too, but the sheet accepts 8-bit pictures only.
  fourBit.SetPixelFormat(TPixelFormat::pf4bit);
  EXPECT_THROW(s.LoadFromBitmap(fourBit, TPoint{0, 0}), EInvalidGraphic);
}

class SheetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) / ("sheetfiles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(SheetFiles, LoadFromFileAtAndErrors) {
  TBitmap pic = IndexedPicture(6, 4);
  // The tests below load this file under several spellings and offsets, so its mixed-case name
  // matters.
  WritePngFile(pic, Path("Pic.png"));
  TNimbalSheet s;
  s.AutoSize = true;
  // The name is matched without regard to case, with "\" separators.
  s.LoadFromFileAt(dir_.string() + "\\PIC.PNG", TPoint{0, 0}, true);
  EXPECT_EQ(s.Width(), 6);
  EXPECT_EQ(s.ScanLine(3)[5], 36);

  TNimbalSheet face;
  face.SetSize(2, 2);
  // A 2 by 2 piece cut from the picture's lower right corner: (4, 2) holds 25 and (5, 3) holds 36.
  face.LoadFromFileAt(Path("Pic.png"), TPoint{4, 2}, true);
  EXPECT_EQ(face.ScanLine(0)[0], 25);
  EXPECT_EQ(face.ScanLine(1)[1], 36);

  // A colour picture: refused, and with errors off the sheet stays cleared.
  TBitmap colour = pic;
  colour.SetPixelFormat(TPixelFormat::pf24bit);
  WritePngFile(colour, Path("colour.png"));
  // s still holds the picture loaded earlier. With errors off the failure is swallowed, but the
  // old pixels and palette must be gone, so a caller cannot mistake them for the new picture.
  s.LoadFromFile(Path("colour.png"), false);
  EXPECT_EQ(s.Width(), 6);  // clearing keeps the size
  EXPECT_TRUE(s.IsRectBlank(s.BoundsRect()));
  EXPECT_EQ(s.Palette()[3], TPaletteEntry{});
  EXPECT_THROW(s.LoadFromFile(Path("colour.png"), true), EInvalidGraphic);
  EXPECT_THROW(s.LoadFromFile(Path("missing.png"), true), EFOpenError);
  s.LoadFromFile(Path("missing.png"), false);
  s.LoadFromFile("", true);  // an empty name only clears
}

// A picture file beyond the largest a game ships is the read error before it
// is read, whatever sound picture it starts with.
TEST_F(SheetFiles, APictureFileBeyondItsCapIsTheReadErrorUnread) {
  TBitmap pic = IndexedPicture(6, 4);
  WritePngFile(pic, Path("huge.png"));
  // One byte over the limit is enough. The start of the file remains a good PNG, so a reader that
  // looked only at the contents would load it and no exception would come.
  std::filesystem::resize_file(Path("huge.png"), kMaxPictureFileBytes + 1);  // sparse
  TNimbalSheet s;
  EXPECT_THROW(s.LoadFromFile(Path("huge.png"), true), EReadError);
  TBitmap bitmap;
  EXPECT_THROW(LoadImageFile(bitmap, Path("huge.png")), EReadError);
  EXPECT_THROW(ReadPngFile(bitmap, Path("huge.png")), EReadError);
}

TEST(NimbalSheet, LogoResourceIsA320x240Picture) {
  TNimbalSheet s;
  s.AutoSize = true;
  s.LoadFromXyzResource("LOGO1", true);
  EXPECT_EQ(s.Width(), 320);
  EXPECT_EQ(s.Height(), 240);
  EXPECT_FALSE(s.IsRectBlank(s.BoundsRect()));
  // A missing resource raises the game's error only when errors are asked for; the quiet call that
  // follows passes simply by not throwing.
  EXPECT_THROW(s.LoadFromXyzResource("LOGO2", true), EGameError);
  s.LoadFromXyzResource("LOGO2", false);
  EXPECT_THROW(s.LoadFromBitmapResource("EXFONT_NOT_HERE", true), EGameError);
}

TEST(NimbalSheet, IndexHelpers) {
  TNimbalSheet s;
  s.SetSize(5, 3);
  s.FillRect(Rect(-2, -2, 2, 1), 7);  // clipped to (0, 0, 2, 1)
  EXPECT_EQ(s.ScanLine(0)[1], 7);
  EXPECT_EQ(s.ScanLine(0)[2], 0);
  EXPECT_EQ(s.ScanLine(1)[0], 0);
  s.FillRect(Rect(4, 2, 9, 9), 8);
  EXPECT_EQ(s.ScanLine(2)[4], 8);
  s.FillRect(Rect(3, 3, 1, 1), 9);  // inverted: nothing
  // Columns 2 and 3 were never filled. Had the inverted rectangle been turned round to (1, 1, 3,
  // 3), it would have painted column 2 and this check would fail.
  EXPECT_TRUE(s.IsRectBlank(Rect(2, 0, 4, 3)));
  EXPECT_FALSE(s.IsRectSolid(Rect(0, 0, 2, 2)));
  EXPECT_TRUE(s.IsRectSolid(Rect(0, 0, 2, 1)));
  // An empty rectangle counts as both blank and solid, since it holds no pixel that could
  // contradict either.
  EXPECT_TRUE(s.IsRectBlank(Rect(1, 1, 1, 1)));
  EXPECT_TRUE(s.IsRectSolid(Rect(1, 1, 1, 1)));

  // With an odd width the middle pixel has no partner and must stay: 0 1 2 3 4 becomes 4 3 2 1 0,
  // with the 2 in place.
  for (int w : {4, 5}) {  // even and odd widths
    TNimbalSheet f;
    f.SetSize(w, 1);
    for (int x = 0; x < w; ++x) f.ScanLine(0)[x] = static_cast<uint8_t>(x);
    f.FlipHorizontal();
    for (int x = 0; x < w; ++x) EXPECT_EQ(f.ScanLine(0)[x], w - 1 - x);
  }

  TNimbalSheet e;
  e.SetSize(6, 2);
  // Both rows read 0 1 2 0 1 2, so the halves match, while a rectangle starting at column 2 reads
  // 2 0 1 and differs. Rectangles of different size are never equal, and two of the same width
  // with height 0 are equal, having no pixels to compare.
  for (int x = 0; x < 6; ++x) e.ScanLine(0)[x] = e.ScanLine(1)[x] = static_cast<uint8_t>(x % 3);
  EXPECT_TRUE(e.RectsEqual(Rect(0, 0, 3, 2), Rect(3, 0, 6, 2)));
  EXPECT_FALSE(e.RectsEqual(Rect(0, 0, 3, 2), Rect(2, 0, 5, 2)));
  EXPECT_FALSE(e.RectsEqual(Rect(0, 0, 3, 2), Rect(0, 0, 2, 2)));
  EXPECT_TRUE(e.RectsEqual(Rect(0, 0, 3, 0), Rect(1, 1, 4, 1)));
}

TEST(NimbalSheet, CopyRectClipsAgainstBothSheets) {
  TNimbalSheet src, dst;
  src.SetSize(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) src.ScanLine(y)[x] = static_cast<uint8_t>(10 * y + x);  // (0,0) is 0
  dst.SetSize(5, 5);
  dst.FillRect(dst.BoundsRect(), 99);
  // Cutting a source column moves the target along by one, so source column 0 still lands on
  // column 0 and not on -1. Column 3 stays 99 because the rectangle's right edge is exclusive.
  dst.CopyRect(-1, 3, src, Rect(-1, 0, 3, 3));  // source column -1 cut, then row 2 cut off below
  // source (0..2, 0..1) lands at destination (0..2, 3..4)
  EXPECT_EQ(dst.ScanLine(3)[0], 0);
  EXPECT_EQ(dst.ScanLine(3)[2], 2);
  EXPECT_EQ(dst.ScanLine(4)[1], 11);
  EXPECT_EQ(dst.ScanLine(3)[3], 99);
  EXPECT_EQ(dst.ScanLine(2)[0], 99);
  // A transparent source keeps the destination where it has index 0.
  dst.FillRect(dst.BoundsRect(), 99);
  // Only source pixel (0, 0) has index 0, so it alone lets the 99 show through.
  src.Transparent = true;
  dst.CopyRect(0, 0, src, src.BoundsRect());
  EXPECT_EQ(dst.ScanLine(0)[0], 99);
  EXPECT_EQ(dst.ScanLine(0)[1], 1);
  EXPECT_EQ(dst.ScanLine(2)[3], 23);
  // Onto itself, overlapping.
  src.Transparent = false;
  // Row 1 holds 10 11 12 13 and must become 10 10 11 12. Copying byte by byte from the left would
  // read pixels already overwritten and spread the 10 over the whole row, which the check of
  // column 3 would catch.
  src.CopyRect(1, 0, src, Rect(0, 0, 3, 3));
  EXPECT_EQ(src.ScanLine(1)[1], 10);
  EXPECT_EQ(src.ScanLine(1)[3], 12);
}

}  // namespace
