// PNG reading and writing, and the format sniffing of LoadImageFile. The
// files are built here: rows filtered by a small encoder of the test's own,
// deflated with zlib, and cut into chunks at chosen places.
#include "media/NimbalPng.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "media/NimbalSheet.h"
#include "media/Streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v with its highest byte first, the byte order PNG uses for lengths, sides and CRCs. The
// cast keeps the low 8 bits of each shift, so 0x7FFFFFF0 goes out as 7F FF FF F0.
void U32(Bytes& o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<uint8_t>(v >> s));
}

// A PNG file under construction. The constructor writes the signature, and each method appends to
// bytes and returns the object, so the chunks stand in the file in the order of the calls. Nothing
// here checks that order or the contents, which lets the tests build files the reader has to
// refuse.
struct Png {
  Bytes bytes;
  Png() {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bytes.assign(kSig, kSig + 8);
  }
  // The length field counts the data alone, while the CRC covers the type and the data. That is
  // why start is taken after the length has been written. With goodCrc false the complement is
  // stored, which differs from the right value in every bit.
  Png& Chunk(const char* type, const Bytes& data, bool goodCrc = true) {
    U32(bytes, static_cast<uint32_t>(data.size()));
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, bytes.data() + start, static_cast<uInt>(data.size() + 4)));
    U32(bytes, goodCrc ? crc : ~crc);
    return *this;
  }
  // The zlib stream cut into IDAT chunks of the given sizes (the last size repeats).
  Png& Idats(const Bytes& z, std::vector<size_t> sizes) {
    // k stops at the last size, so {7, 13, 3} cuts pieces of 7, 13, 3, 3 and so on until the
    // stream is used up; the last piece may be shorter. The list must not be empty, and its last
    // size must be above 0, or pos would stop moving and the loop would not end.
    size_t pos = 0, k = 0;
    while (pos < z.size()) {
      const size_t n = std::min(sizes[std::min(k, sizes.size() - 1)], z.size() - pos);
      Chunk("IDAT", Bytes(z.begin() + pos, z.begin() + pos + n));
      pos += n;
      ++k;
    }
    return *this;
  }
  Png& End() { return Chunk("IEND", {}); }
};

// The 13 bytes of an IHDR: both sides, depth, colour type, compression method 0, filter method 0
// and the interlace flag. No value is checked, so the error cases can pass sides and depths that
// the reader rejects.
Bytes Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType, uint8_t interlace = 0) {
  Bytes d;
  U32(d, w);
  U32(d, h);
  d.insert(d.end(), {depth, colourType, 0, 0, interlace});
  return d;
}

Bytes Deflate(const Bytes& raw) {
  // n goes in as the room available, the worst case for this input, and comes back as the length
  // really written. The resize then drops the unused tail, which would otherwise land in the IDAT
  // data.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(n);
  compress2(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9);
  z.resize(n);
  return z;
}

// Picks the neighbour closest to a + b - c, where a is left, b above and c above left. Ties go to
// a, then b, and a decoder must break them the same way. For a = 10, b = 20, c = 15 the estimate
// is 15, the distances are 5, 5 and 0, and c is returned.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Rows (each width * bpp bytes) filtered with filter[y % filters.size()].
Bytes Filter(const std::vector<Bytes>& rows, int bpp, const std::vector<int>& filters) {
  Bytes out;
  // The row above the first one counts as all zeros, so filters 2 to 4 work on row 0 without a
  // special case. rows must hold at least one row, since its length is read here.
  Bytes prev(rows[0].size(), 0);
  for (size_t y = 0; y < rows.size(); ++y) {
    const Bytes& r = rows[y];
    const int f = filters[y % filters.size()];
    out.push_back(static_cast<uint8_t>(f));
    for (size_t i = 0; i < r.size(); ++i) {
      // The left neighbour is the same channel of the previous pixel, so it lies bpp bytes back,
      // and it counts as 0 in the first pixel. Prediction uses the unfiltered bytes, the values a
      // decoder has already restored at that point. The difference is kept modulo 256: a byte of 5
      // predicted as 10 is stored as 251.
      const int a = i >= static_cast<size_t>(bpp) ? r[i - bpp] : 0, b = prev[i];
      const int c = i >= static_cast<size_t>(bpp) ? prev[i - bpp] : 0;
      int pred = 0;
      if (f == 1) pred = a;
      if (f == 2) pred = b;
      if (f == 3) pred = (a + b) / 2;
      if (f == 4) pred = Paeth(a, b, c);
      out.push_back(static_cast<uint8_t>(r[i] - pred));  // filter 5 and up: stored as they are
    }
    // The next row is predicted from the plain row, not from the filtered bytes just written to
    // out.
    prev = r;
  }
  return out;
}

std::vector<Bytes> RandomRows(int w, int h, int bpp, unsigned seed) {
  // A fixed seed gives the same bytes on every run. In each group of seven bytes the first three
  // are random and the other four climb in steps of 5, for example 15, 20, 25, 30 at i = 3 to 6,
  // so the filters meet both noise and smooth runs.
  std::mt19937 rng(seed);
  std::vector<Bytes> rows(h, Bytes(static_cast<size_t>(w) * bpp));
  for (auto& r : rows)
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i % 7 < 3 ? rng() : (i * 5) & 0xFF);
  return rows;
}

// Entry i is (i, 255 - i, 7), so a shifted entry or swapped channels show up in a comparison:
// entry 15 must read (15, 240, 7). Asking for 257 entries gives 771 bytes, one entry more than a
// palette may hold.
Bytes Palette(int entries) {
  Bytes p;
  for (int i = 0; i < entries; ++i)
    p.insert(p.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
  return p;
}

// An exception from ReadPng is not caught, so a picture that should load but doesn't fails the
// calling test.
TBitmap Read(const Bytes& file) {
  TBitmap b;
  ReadPng(b, file.data(), file.size());
  return b;
}

TEST(NimbalPng, PalettePicturesWithEveryFilterAndSplit) {
  struct Case {
    const char* name;
    std::vector<int> filters;
    std::vector<size_t> split;
  };
  // A split of 1 << 20 is larger than any stream here and so means a single IDAT. The one-byte and
  // odd splits make chunk borders fall inside rows and inside the zlib header, so the reader has
  // to carry its state from one chunk to the next.
  const Case cases[] = {
      {"none, one chunk", {0}, {1 << 20}},
      {"sub", {1}, {1 << 20}},
      {"up", {2}, {1 << 20}},
      {"average", {3}, {1 << 20}},
      {"paeth", {4}, {1 << 20}},
      {"all five, one-byte chunks", {0, 1, 2, 3, 4}, {1}},
      {"mixed, odd splits", {4, 3, 2, 1, 0}, {7, 13, 3}},
      {"last chunk only the stream's end", {2}, {0}},  // replaced below
  };
  // Nine rows are more than the five filters of the longest lists, so these start again at row 5.
  // The pixel bytes also run past the 16 palette entries, and they must still come back unchanged.
  const int w = 13, h = 9;
  const auto rows = RandomRows(w, h, 1, 5);
  for (const Case& c : cases) {
    const Bytes z = Deflate(Filter(rows, 1, c.filters));
    Png png;
    png.Chunk("IHDR", Ihdr(w, h, 8, 3)).Chunk("PLTE", Palette(16));
    // A split of 0 is only a marker and must not reach Idats, which would never advance. The last
    // 4 bytes of a zlib stream are its checksum, so here the second IDAT brings no pixel data and
    // still has to be accepted.
    if (c.split[0] == 0) {
      png.Chunk("IDAT", Bytes(z.begin(), z.end() - 4)).Chunk("IDAT", Bytes(z.end() - 4, z.end()));
    } else {
      png.Idats(z, c.split);
    }
    png.End();
    const TBitmap b = Read(png.bytes);
    ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf8bit) << c.name;
    ASSERT_EQ(b.Width(), w);
    ASSERT_EQ(b.Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(b.ScanLine(y)[x], rows[y][x]) << c.name << " at " << x << "," << y;
    EXPECT_EQ(b.Palette[15], (TPaletteEntry{15, 240, 7, 0})) << c.name;
    EXPECT_EQ(b.Palette[16], TPaletteEntry{}) << c.name << ": entries not given are black";
    EXPECT_EQ(b.Palette[255], TPaletteEntry{});
  }
}

TEST(NimbalPng, ColourPicturesKeepBlueFirst) {
  const int w = 5, h = 4;
  const auto rows = RandomRows(w, h, 3, 9);
  Png png;
  // Pieces of 11 bytes cut the compressed stream without regard to pixels or rows. The three bytes
  // per pixel make the left neighbour lie 3 bytes back in the filters.
  png.Chunk("IHDR", Ihdr(w, h, 8, 2)).Idats(Deflate(Filter(rows, 3, {0, 1, 2, 3, 4})), {11}).End();
  const TBitmap b = Read(png.bytes);
  ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
  // PNG stores red, green, blue and the bitmap blue, green, red, so byte k of a pixel is compared
  // with byte 2 - k of the source; green stays in the middle.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(b.ScanLine(y)[x * 3 + k], rows[y][x * 3 + 2 - k]);
}

TEST(NimbalPng, TolerantReading) {
  const auto rows = RandomRows(6, 3, 1, 2);
  const Bytes z = Deflate(Filter(rows, 1, {0}));
  // Bad CRCs, unknown chunks, a PLTE before IHDR and image data after the
  // last row all load.
  Png png;
  png.Chunk("PLTE", Palette(2), false)
      .Chunk("IHDR", Ihdr(6, 3, 8, 3), false)
      .Chunk("tEXt", {'a', 0, 'b'})
      .Chunk("IDAT", z, false)
      .Chunk("IDAT", {1, 2, 3, 4})
      .End();
  TBitmap b = Read(png.bytes);
  EXPECT_EQ(b.ScanLine(2)[5], rows[2][5]);
  // The PLTE came before the IHDR, so this fails if reading the header resets a palette that is
  // already loaded.
  EXPECT_EQ(b.Palette[1], (TPaletteEntry{1, 254, 7, 0}));
  // A filter type above 4 leaves the row as it came.
  Png odd;
  // Filter writes the type byte 7 but predicts 0 for it, so the stream holds the plain pixels and
  // the reader must hand them through.
  odd.Chunk("IHDR", Ihdr(6, 3, 8, 3)).Chunk("IDAT", Deflate(Filter(rows, 1, {7}))).End();
  b = Read(odd.bytes);
  EXPECT_EQ(b.ScanLine(1)[3], rows[1][3]);
  // IEND before every row: the missing rows stay 0.
  Png early;
  // The header promises three rows, but the stream inflates to 7 bytes, one filter byte and the
  // six pixels of row 0.
  early.Chunk("IHDR", Ihdr(6, 3, 8, 3)).Chunk("IDAT", Deflate(Filter({rows[0]}, 1, {0}))).End();
  b = Read(early.bytes);
  EXPECT_EQ(b.ScanLine(0)[2], rows[0][2]);
  EXPECT_EQ(b.ScanLine(2)[2], 0);
}

// Turns the outcome of a read into a string, so that one table can hold error texts, read errors
// and successes alike. For EReadError only the type counts, not its text. Any other exception
// passes through and fails the test.
std::string ErrorOf(const Bytes& file) {
  try {
    TBitmap b;
    ReadPng(b, file.data(), file.size());
  } catch (const EInvalidGraphic& e) {
    return e.what();
  } catch (const EReadError&) {
    return "read error";
  }
  return "loaded";
}

TEST(NimbalPng, ErrorTexts) {
  const std::string invalid = "无效的 PNG 图像", unsupported = "不支持的 PNG 图像";
  const auto rows = RandomRows(4, 2, 1, 3);
  const Bytes z = Deflate(Filter(rows, 1, {0}));
  // Lets each table row build its own file in place, starting from a fresh signature.
  auto with = [&](std::function<void(Png&)> f) {
    Png p;
    f(p);
    return p.bytes;
  };
  Bytes badSignature = with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 3)).End(); });
  // The signature is spoiled after the build, so the chunks behind it remain well formed and only
  // the signature can be the cause of the refusal.
  badSignature[1] = 'Q';
  Bytes longPast = with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 3)); });
  // Declares about 2 GB of data and then supplies 3 bytes. The expected result is the
  // invalid-image text, unlike the file without IEND, which ends cleanly between two chunks and
  // gives a read error.
  U32(longPast, 0x7FFFFFF0u);
  longPast.insert(longPast.end(), {'I', 'D', 'A', 'T', 1, 2, 3});
  struct Case {
    const char* name;
    Bytes file;
    std::string want;
  };
  // Three limits meet in the size cases: neither side above 16384, even when the other is 0, and
  // no more than 2^26 pixels. 16384 by 4097 keeps both sides legal but has 67125248 pixels, one
  // row above 67108864.
  const Case cases[] = {
      {"signature", badSignature, invalid},
      {"IHDR of 14 bytes", with([&](Png& p) {
         Bytes d = Ihdr(4, 2, 8, 3);
         d.push_back(0);
         p.Chunk("IHDR", d).End();
       }),
       invalid},
      {"PLTE of 771 bytes",
       with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 3)).Chunk("PLTE", Palette(257)).End(); }), invalid},
      {"IEND with data",
       with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 3)).Chunk("IDAT", z).Chunk("IEND", {0}); }), invalid},
      {"another chunk inside a row", with([&](Png& p) {
         p.Chunk("IHDR", Ihdr(4, 2, 8, 3))
             .Chunk("IDAT", Bytes(z.begin(), z.begin() + 5))
             .Chunk("tEXt", {1})
             .End();
       }),
       invalid},
      {"second IHDR", with([&](Png& p) {
         p.Chunk("IHDR", Ihdr(4, 2, 8, 3)).Chunk("IHDR", Ihdr(4000, 2, 8, 3)).Chunk("IDAT", z).End();
       }),
       invalid},
      {"IDAT before IHDR", with([&](Png& p) { p.Chunk("IDAT", z).Chunk("IHDR", Ihdr(4, 2, 8, 3)).End(); }),
       invalid},
      {"width 0, height above 16384", with([&](Png& p) { p.Chunk("IHDR", Ihdr(0, 16385, 8, 3)).End(); }),
       invalid},
      {"width with the top bit set", with([&](Png& p) { p.Chunk("IHDR", Ihdr(0x80000004u, 2, 8, 3)).End(); }),
       invalid},
      {"side above 16384", with([&](Png& p) { p.Chunk("IHDR", Ihdr(16385, 1, 8, 3)).End(); }), invalid},
      {"over 2^26 pixels", with([&](Png& p) { p.Chunk("IHDR", Ihdr(16384, 4097, 8, 2)).End(); }), invalid},
      {"chunk length past the end", longPast, invalid},
      {"depth 4", with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 4, 3)).End(); }), unsupported},
      {"depth 16 colour", with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 16, 2)).End(); }), unsupported},
      {"colour type 6", with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 6)).End(); }), unsupported},
      {"grey", with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 0)).End(); }), unsupported},
      {"interlaced", with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 3, 1)).End(); }), unsupported},
      {"no IEND", with([&](Png& p) { p.Chunk("IHDR", Ihdr(4, 2, 8, 3)).Chunk("IDAT", z); }), "read error"},
      {"cut inside a CRC", Bytes(badSignature.begin(), badSignature.end() - 2), invalid},
      {"damaged stream", with([&](Png& p) {
         // Bytes 0 and 1 are the zlib header and stay intact, so the fault lies in the compressed
         // data itself and shows only while inflating.
         Bytes bad = z;
         bad[2] ^= 0xFF;
         bad[3] ^= 0x5A;
         p.Chunk("IHDR", Ihdr(4, 2, 8, 3)).Chunk("IDAT", bad).End();
       }),
       invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.file), c.want) << c.name;
  // A PNG without IHDR reads as nothing.
  EXPECT_EQ(ErrorOf(with([&](Png& p) { p.End(); })), "loaded");
}

// A side of 0 reads as an empty picture (the rows of a picture 0 wide are
// read all the same), which the loader refuses as blank.
TEST(NimbalPng, ASideOfZeroIsABlankPicture) {
  struct Case {
    uint32_t w, h;
    Bytes idat;
  };
  // With width 0 each row still consists of its filter byte, so the streams inflate to 2 and 16384
  // zero bytes. With height 0 there are no rows, and the empty vector means that no IDAT is
  // written.
  const Case cases[] = {
      {0, 2, Deflate({0, 0})}, {0, 16384, Deflate(Bytes(16384, 0))}, {4, 0, {}}, {0, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Png png;
    png.Chunk("IHDR", Ihdr(c.w, c.h, 8, 3));
    if (!c.idat.empty()) png.Chunk("IDAT", c.idat);
    png.End();
    // ReadPng accepts the file and LoadImageBytes refuses the same bytes, so the check for a blank
    // picture belongs to the loader and not to the PNG reader.
    EXPECT_EQ(ErrorOf(png.bytes), "loaded");
    TBitmap b;
    try {
      LoadImageBytes(b, png.bytes.data(), png.bytes.size());
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "位元地图空白");
    }
  }
}

uint32_t Be32(const uint8_t* p) {
  // Each byte is widened before its shift. Left as a promoted int, a first byte of 0x80 or more
  // would be shifted into the sign bit.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Walks the chunks of a written file, checking every CRC; returns the types.
std::vector<std::string> Chunks(const Bytes& f) {
  // Starts behind the 8 signature bytes and steps by 12 + len, the 12 being length, type and CRC.
  // The length is used as an index as it stands, so this suits only files that WritePng made.
  // Ending exactly at the file's size shows that no stray bytes follow the last chunk.
  std::vector<std::string> types;
  size_t pos = 8;
  while (pos + 12 <= f.size()) {
    const uint32_t len = Be32(&f[pos]);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &f[pos + 4], len + 4));
    EXPECT_EQ(Be32(&f[pos + 8 + len]), crc);
    types.emplace_back(reinterpret_cast<const char*>(&f[pos + 4]), 4);
    pos += 12 + len;
  }
  EXPECT_EQ(pos, f.size());
  return types;
}

TEST(NimbalPng, WriteAndReadBack) {
  std::mt19937 rng(11);
  for (TPixelFormat format :
       {TPixelFormat::pf8bit, TPixelFormat::pf4bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    // pf4bit must come back as pf8bit and pf32bit as pf24bit. The rows are compared over the
    // source's RowBytes, so their bytes have to survive that change of format.
    TBitmap pic;
    pic.SetPixelFormat(format);
    pic.SetSize(7, 5);
    for (int y = 0; y < 5; ++y)
      for (size_t i = 0; i < pic.RowBytes(); ++i) pic.ScanLine(y)[i] = static_cast<uint8_t>(rng());
    // The fourth byte of an entry is 0 because a PNG palette stores only three colour bytes;
    // another value could not survive the trip and the palettes would differ.
    for (auto& e : pic.Palette)
      e = TPaletteEntry{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 3, 0};
    const TBitmap before = pic;
    Bytes file;
    WritePng(pic, file);
    const auto types = Chunks(file);
    const bool indexed = IsIndexedFormat(format);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types[1], indexed ? "PLTE" : "IDAT");
    EXPECT_EQ(types.back(), "IEND");
    const TBitmap back = Read(file);
    EXPECT_EQ(back.PixelFormat(), indexed ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
    for (int y = 0; y < 5; ++y) ASSERT_EQ(0, std::memcmp(back.ScanLine(y), pic.ScanLine(y), pic.RowBytes()));
    if (indexed) {
      EXPECT_EQ(back.Palette, pic.Palette);
    }
    EXPECT_EQ(0,
              std::memcmp(before.ScanLine(0), pic.ScanLine(0), pic.RowBytes()));  // the picture is unchanged
  }
  // Beyond 64 KB of compressed data the IDATs come in full 65536-byte chunks.
  TBitmap noise;
  // 200 by 200 random pixels make 120000 bytes, which deflate can hardly shrink. The stream
  // therefore needs more than one chunk of 65536 bytes but fits in two.
  noise.SetPixelFormat(TPixelFormat::pf24bit);
  noise.SetSize(200, 200);
  for (int y = 0; y < 200; ++y)
    for (size_t i = 0; i < noise.RowBytes(); ++i) noise.ScanLine(y)[i] = static_cast<uint8_t>(rng());
  Bytes file;
  WritePng(noise, file);
  const auto types = Chunks(file);
  EXPECT_EQ(std::count(types.begin(), types.end(), "IDAT"), 2);
  // 8 bytes of signature and 25 of IHDR chunk (4 + 4 + 13 + 4) put the first IDAT's length field
  // at offset 33, as a colour picture has no PLTE in between.
  EXPECT_EQ(Be32(&file[8 + 25]), 65536u);
  const TBitmap back = Read(file);
  EXPECT_EQ(0, std::memcmp(back.ScanLine(199), noise.ScanLine(199), noise.RowBytes()));
}

// Gives each test a directory of its own process, so that test programs running side by side don't
// remove each other's files.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) / ("pngfiles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Put(const char* name, const Bytes& b) {
    const std::string p = (dir_ / name).string();
    WriteWholeFile(p, b);
    return p;
  }
  std::filesystem::path dir_;
};

TEST_F(ImageFiles, LoadImageFileGoesByTheFirstBytes) {
  const auto rows = RandomRows(3, 2, 1, 1);
  Png png;
  png.Chunk("IHDR", Ihdr(3, 2, 8, 3)).Chunk("IDAT", Deflate(Filter(rows, 1, {0}))).End();
  TBitmap b;
  LoadImageFile(b, Put("picture.bmp", png.bytes));  // PNG data under a BMP name
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.ScanLine(1)[2], rows[1][2]);

  // Only a signature and an IEND: ReadPng takes this without an error, so the refusal must come
  // from the loader finding no picture.
  Png empty;
  empty.End();
  try {
    TBitmap e;
    LoadImageFile(e, Put("empty.png", empty.bytes));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "位元地图空白");
  }
  TBitmap s;
  // Three kinds of failure are kept apart: a file too short to be recognised is a read error, a
  // missing one an open error, and six bytes of no known format an invalid picture.
  EXPECT_THROW(LoadImageFile(s, Put("short.png", {0x89, 'P', 'N'})), EReadError);
  EXPECT_THROW(LoadImageFile(s, (dir_ / "none.png").string()), EFOpenError);
  EXPECT_THROW(LoadImageFile(s, Put("junk.bmp", {1, 2, 3, 4, 5, 6})), EInvalidGraphic);
}

}  // namespace
