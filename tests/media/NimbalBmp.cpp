// BMP pictures built byte by byte: every depth, run-length coding, both row
// orders, both header kinds, and damaged files.
#include "media/NimbalBmp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, least significant first. A negative size cast to unsigned goes out
// in two's complement: -2 in 4 bytes is FE FF FF FF. n must not exceed 4, the width of v.
void Le(Bytes& o, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Fields are written as given, with no check that they agree, which is what lets DamagedFiles
// build contradictory headers. Pixels must already be in file order, coded and padded.
struct Bmp {
  int32_t width = 0, height = 0;
  uint16_t bits = 8;
  uint32_t compression = 0, colorsUsed = 0;
  std::vector<uint32_t> masks;  // bit fields after the header
  Bytes palette;                // 4 bytes an entry
  Bytes pixels;
  bool core = false;  // the older 12-byte header, 3-byte palette entries

  // Header, colour tables and pixels without the 14-byte file header. The core branch has no place
  // for masks, compression or colorsUsed, so those are ignored there.
  Bytes Info() const {
    Bytes o;
    if (core) {
      Le(o, 12, 4);
      Le(o, static_cast<uint32_t>(width), 2);
      Le(o, static_cast<uint32_t>(height), 2);
      Le(o, 1, 2);
      Le(o, bits, 2);
      // The condition means i + 4 <= size, written without a subtraction that would wrap for an
      // empty palette. Three of each four bytes are copied and the fourth is dropped.
      for (size_t i = 0; i + 3 < palette.size() + 1; i += 4)
        o.insert(o.end(), palette.begin() + i, palette.begin() + i + 3);
    } else {
      Le(o, 40, 4);
      Le(o, static_cast<uint32_t>(width), 4);
      Le(o, static_cast<uint32_t>(height), 4);
      Le(o, 1, 2);
      Le(o, bits, 2);
      Le(o, compression, 4);
      Le(o, static_cast<uint32_t>(pixels.size()), 4);
      Le(o, 2835, 4);
      Le(o, 2835, 4);
      Le(o, colorsUsed, 4);
      Le(o, 0, 4);
      for (uint32_t m : masks) Le(o, m, 4);
      o.insert(o.end(), palette.begin(), palette.end());
    }
    o.insert(o.end(), pixels.begin(), pixels.end());
    return o;
  }
  Bytes File() const {
    const Bytes info = Info();
    // Must match what Info() puts before the pixels, since it becomes the pixel offset. With 256
    // entries that is 14 + 40 + 1024 = 1078, or 14 + 12 + 768 = 794 for the core header.
    const size_t header = core ? 12 + palette.size() / 4 * 3 : 40 + masks.size() * 4 + palette.size();
    Bytes o = {'B', 'M'};
    Le(o, static_cast<uint32_t>(14 + info.size()), 4);
    Le(o, 0, 4);
    Le(o, static_cast<uint32_t>(14 + header), 4);
    o.insert(o.end(), info.begin(), info.end());
    return o;
  }
};

// Entry i holds blue i, green 2i and red 3i, so swapped channels show up in a comparison. The
// casts wrap at 256: red of entry 86 is 258 - 256 = 2.
Bytes Grey(int entries) {
  Bytes p;
  for (int i = 0; i < entries; ++i)
    p.insert(p.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2), static_cast<uint8_t>(i * 3), 0});
  return p;
}

TBitmap Read(const Bytes& f) {
  TBitmap b;
  ReadBmp(b, f.data(), f.size());
  return b;
}

TEST(NimbalBmp, IndexedDepthsAndRowOrders) {
  // 3x2, 8 bits, rows padded to 4 bytes, bottom row first.
  Bmp b8;
  b8.width = 3, b8.height = 2, b8.palette = Grey(256);
  b8.pixels = {4, 5, 6, 0, 1, 2, 3, 0};
  TBitmap r = Read(b8.File());
  EXPECT_EQ(r.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(r.ScanLine(0)[0], 1);
  EXPECT_EQ(r.ScanLine(1)[2], 6);
  EXPECT_EQ(r.Palette[2], (TPaletteEntry{6, 4, 2, 0}));  // stored blue, green, red
  // Top-down rows.
  b8.height = -2;
  // The pixel bytes are unchanged, so the first stored row, 4 5 6, is now the top one.
  r = Read(b8.File());
  EXPECT_EQ(r.ScanLine(0)[0], 4);
  EXPECT_EQ(r.ScanLine(1)[2], 3);
  // 16 colours given: the rest are black.
  b8.height = 2, b8.colorsUsed = 16, b8.palette = Grey(16);
  r = Read(b8.File());
  EXPECT_EQ(r.Palette[15], (TPaletteEntry{45, 30, 15, 0}));
  EXPECT_EQ(r.Palette[16], TPaletteEntry{});
  // The older header.
  Bmp core = b8;
  // The copied colorsUsed of 16 never reaches the core header, so the palette has to be given at
  // its full 256 entries again.
  core.core = true, core.palette = Grey(256);
  r = Read(core.File());
  EXPECT_EQ(r.ScanLine(1)[1], 5);
  EXPECT_EQ(r.Palette[3], (TPaletteEntry{9, 6, 3, 0}));

  Bmp b1;
  b1.width = 10, b1.height = 1, b1.bits = 1, b1.palette = Grey(2);
  // The leftmost pixel is the highest bit. The first byte gives eight pixels, the top two bits of
  // the second give 0 and 1, and two bytes pad the row to four.
  b1.pixels = {0b10110000, 0b01000000, 0, 0};
  r = Read(b1.File());
  EXPECT_EQ(r.PixelFormat(), TPixelFormat::pf1bit);
  const uint8_t want1[10] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(r.ScanLine(0)[x], want1[x]) << x;

  Bmp b4;
  b4.width = 3, b4.height = 1, b4.bits = 4, b4.palette = Grey(16);
  b4.pixels = {0x3A, 0xF0, 0, 0};
  r = Read(b4.File());
  EXPECT_EQ(r.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(r.ScanLine(0)[0], 3);
  EXPECT_EQ(r.ScanLine(0)[1], 10);
  EXPECT_EQ(r.ScanLine(0)[2], 15);
}

TEST(NimbalBmp, ColourDepths) {
  struct Case {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    std::vector<uint32_t> masks;
    Bytes pixel;  // one pixel, row padded to 4 bytes
    uint8_t b, g, r;
  };
  const Case cases[] = {
      {"24 bits", 24, 0, {}, {10, 20, 30, 0}, 10, 20, 30},
      {"32 bits", 32, 0, {}, {10, 20, 30, 99}, 10, 20, 30},
      {"16 bits 5-5-5", 16, 0, {}, {0x1F, 0x7C, 0, 0}, 255, 0, 255},  // 0x7C1F: red and blue full
      {"16 bits 5-6-5 fields", 16, 3, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0, 0}, 0, 255, 0},
      {"32 bits fields", 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, {1, 2, 3, 0}, 3, 2, 1},
  };
  for (const Case& c : cases) {
    Bmp b;
    b.width = 1, b.height = 1, b.bits = c.bits, b.compression = c.compression, b.masks = c.masks,
    b.pixels = c.pixel;
    const TBitmap r = Read(b.File());
    // The format keeps the depth of the file, yet the checks below read 8-bit blue, green and red
    // even for 16-bit pictures: 0x7C1F comes out as 255, 0, 255.
    EXPECT_EQ(static_cast<int>(r.PixelFormat()), c.bits) << c.name;
    EXPECT_EQ(r.ScanLine(0)[0], c.b) << c.name;
    EXPECT_EQ(r.ScanLine(0)[1], c.g) << c.name;
    EXPECT_EQ(r.ScanLine(0)[2], c.r) << c.name;
  }
}

TEST(NimbalBmp, RunLengthCoding) {
  // 6x3 RLE8: bottom line a run of 4 then two literals; end of line; a move
  // of (2, 1); a run of 2; end of picture.
  Bmp b;
  b.width = 6, b.height = 3, b.compression = 1, b.palette = Grey(256);
  // The literal block holds three values, 8, 9 and 5, plus a padding byte to keep the length even.
  // Four run pixels and three literals make 7 in a row of 6, so the 5 has to be dropped and not
  // spill into the next line.
  b.pixels = {4, 7, 0, 3, 8, 9, 5, 0, 0, 0, 0, 2, 2, 1, 2, 6, 0, 1};
  TBitmap r = Read(b.File());
  const uint8_t bottom[6] = {7, 7, 7, 7, 8, 9};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(r.ScanLine(2)[x], bottom[x]) << x;
  // After the end of line: x 0, line 1; the move goes to x 2, line 2 (the top row).
  EXPECT_EQ(r.ScanLine(0)[2], 6);
  EXPECT_EQ(r.ScanLine(0)[3], 6);
  // Pixels the coding never touches, after a run or skipped by a move, stay 0.
  EXPECT_EQ(r.ScanLine(0)[4], 0);
  EXPECT_EQ(r.ScanLine(1)[0], 0);

  // RLE4: a run of 5 alternating nibbles, then 3 literal nibbles (padded).
  Bmp b4;
  b4.width = 8, b4.height = 1, b4.bits = 4, b4.compression = 2, b4.palette = Grey(16);
  // The run alternates the nibbles of 0x12 as 1 2 1 2 1. The three literals A, B, C fill two
  // bytes, so only the last nibble is padding.
  b4.pixels = {5, 0x12, 0, 3, 0xAB, 0xC0, 0, 1};
  r = Read(b4.File());
  const uint8_t row4[8] = {1, 2, 1, 2, 1, 10, 11, 12};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(r.ScanLine(0)[x], row4[x]) << x;

  // Runs past the picture are dropped; data ending early leaves zeros.
  Bmp wild = b;
  // A run of 255 in a row of 6, a move by (200, 200), a run out there, then 50 literals announced
  // with one byte left. Read() would let an exception through, so this also shows that none is
  // raised.
  wild.pixels = {255, 3, 0, 2, 200, 200, 10, 4, 0, 50, 1};
  r = Read(wild.File());
  EXPECT_EQ(r.ScanLine(2)[5], 3);
  EXPECT_EQ(r.ScanLine(1)[0], 0);
}

TEST(NimbalBmp, HeaderlessResourcePictures) {
  Bmp b;
  // colorsUsed has to match the palette here: there is no file header to give the pixel offset, so
  // it follows from the sizes, 40 + 4 * 4 = 56. A count of 0 would mean 256 entries at 8 bits.
  b.width = 2, b.height = 1, b.palette = Grey(4), b.colorsUsed = 4;
  b.pixels = {3, 1, 0, 0};
  const Bytes dib = b.Info();
  TBitmap r;
  ReadDib(r, dib.data(), dib.size());
  EXPECT_EQ(r.ScanLine(0)[0], 3);
  EXPECT_EQ(r.Palette[3], (TPaletteEntry{9, 6, 3, 0}));
}

// Turns the outcome into text the table can compare, including the wording of the invalid-picture
// error. Exceptions of other types escape and fail the test.
std::string ErrorOf(const Bytes& f) {
  try {
    TBitmap b;
    ReadBmp(b, f.data(), f.size());
  } catch (const EInvalidGraphic& e) {
    return e.what();
  } catch (const EReadError&) {
    return "read error";
  }
  return "loaded";
}

TEST(NimbalBmp, DamagedFiles) {
  const std::string invalid = kInvalidBitmapText;
  Bmp good;
  // Parentheses matter: eight bytes of value 1, two rows of 4 that need no padding. Braces would
  // make the two bytes 8 and 1.
  good.width = 4, good.height = 2, good.palette = Grey(256), good.pixels = Bytes(8, 1);
  // Changes the fields before the file is built, so sizes and offsets are computed anew. The cases
  // above patch finished bytes instead.
  auto variant = [&](auto change) {
    Bmp b = good;
    change(b);
    return b.File();
  };
  Bytes notBm = good.File();
  notBm[0] = 'X';
  Bytes cutHeader(notBm.begin(), notBm.begin() + 24);
  // The copy came from notBm, so the B is put back; otherwise the signature would be refused
  // before the short header is noticed. 24 bytes leave 10 of the 40-byte header.
  cutHeader[0] = 'B';
  Bytes shortPixels = good.File();
  shortPixels.resize(shortPixels.size() - 3);
  Bytes oddHeader = good.File();
  // Offset 14 is the low byte of the info header's size field, turning 40 into 20.
  oddHeader[14] = 20;
  struct Case {
    const char* name;
    Bytes file;
    std::string want;
  };
  // Bad fields must be refused before pixels are read: 60000 x 60000 at 8 bits needs 3.6 billion
  // bytes and only 8 follow, yet the answer is the invalid text and not a read error.
  const Case cases[] = {
      {"good", good.File(), "loaded"},
      {"not BM", notBm, invalid},
      {"header size 20", oddHeader, invalid},
      {"width 0", variant([](Bmp& b) { b.width = 0; }), invalid},
      {"negative width", variant([](Bmp& b) { b.width = -4; }), invalid},
      {"huge", variant([](Bmp& b) { b.width = 60000, b.height = 60000; }), invalid},
      {"height of the lowest integer", variant([](Bmp& b) { b.height = INT32_MIN; }), invalid},
      {"7 bits", variant([](Bmp& b) { b.bits = 7; }), invalid},
      {"RLE8 at 4 bits", variant([](Bmp& b) { b.bits = 4, b.compression = 1; }), invalid},
      {"top-down RLE", variant([](Bmp& b) { b.compression = 1, b.height = -2; }), invalid},
      {"JPEG inside", variant([](Bmp& b) { b.compression = 4; }), invalid},
      {"300 colours", variant([](Bmp& b) { b.colorsUsed = 300; }), invalid},
      {"pixels cut short", shortPixels, "read error"},
      {"header cut short", cutHeader, "read error"},
      {"BM and nothing", {'B', 'M', 0, 0}, "read error"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.file), c.want) << c.name;
}

}  // namespace
