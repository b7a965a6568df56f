// XYZ pictures: layout, round trips, short and damaged streams.
#include "media/NimbalXyz.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a file by hand, apart from WriteXyz, so the reader can be given streams the writer would
// not make: magic, width and height low byte first, then the zlib stream. keepCompressed cuts the
// compressed bytes, not the picture data.
Bytes Xyz(int w, int h, const Bytes& inflated, size_t keepCompressed = SIZE_MAX) {
  Bytes f = {'X',
             'Y',
             'Z',
             '1',
             static_cast<uint8_t>(w),
             static_cast<uint8_t>(w >> 8),
             static_cast<uint8_t>(h),
             static_cast<uint8_t>(h >> 8)};
  uLongf n = compressBound(static_cast<uLong>(inflated.size()));
  Bytes z(n);
  compress2(z.data(), &n, inflated.data(), static_cast<uLong>(inflated.size()), 6);
  // compress2 has lowered n from the bound to the real length. The SIZE_MAX default therefore
  // keeps the whole stream.
  z.resize(std::min<size_t>(n, keepCompressed));
  f.insert(f.end(), z.begin(), z.end());
  return f;
}

TBitmap Picture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>((x + y) % 3 ? rng() : x);
  // The fourth member stays 0 because the stream has only three bytes an entry (256 * 3 = 768), so
  // another value could not come back in a round trip.
  for (auto& e : b.Palette) e = TPaletteEntry{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 9, 0};
  return b;
}

TEST(NimbalXyz, ScreenPictureRoundTripAndLayout) {
  const TBitmap pic = Picture(320, 240, 4);
  Bytes file;
  WriteXyz(pic, file);
  ASSERT_GT(file.size(), 8u);
  // 320 is 0x0140 and 240 is 0x00F0, each stored low byte first. The length is given because the
  // text itself ends in a zero byte.
  EXPECT_EQ(0, std::memcmp(file.data(), "XYZ1\x40\x01\xf0\x00", 8));
  // The stream holds the palette and then the rows: 76,800 + 768 bytes.
  Bytes inflated(100000);
  uLongf n = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &n, file.data() + 8, static_cast<uLong>(file.size() - 8)), Z_OK);
  EXPECT_EQ(n, 77568u);
  // Entry 1 starts at byte 3, red first.
  EXPECT_EQ(inflated[3], pic.Palette[1].Red);
  // Rows follow the palette from the top without padding: 768 + 320 + 5 is row 1, column 5.
  EXPECT_EQ(inflated[768 + 320 + 5], pic.ScanLine(1)[5]);

  TBitmap back;
  ReadXyz(back, file.data(), file.size());
  EXPECT_EQ(back.PixelFormat(), TPixelFormat::pf8bit);
  ASSERT_EQ(back.Width(), 320);
  ASSERT_EQ(back.Height(), 240);
  for (int y = 0; y < 240; ++y) ASSERT_EQ(0, std::memcmp(back.ScanLine(y), pic.ScanLine(y), 320));
  EXPECT_EQ(back.Palette, pic.Palette);
}

TEST(NimbalXyz, ShortStreamsLeaveZeros) {
  Bytes inflated(768 + 4 * 3, 0);
  // Setting the lowest bit makes every byte odd, so a zero pixel below can only come from the
  // filling of missing data.
  for (size_t i = 0; i < inflated.size(); ++i) inflated[i] = static_cast<uint8_t>(i | 1);
  // The stream gives only the palette and the first row.
  const Bytes shortData(inflated.begin(), inflated.begin() + 768 + 4);
  TBitmap b;
  const Bytes f = Xyz(4, 3, shortData);
  ReadXyz(b, f.data(), f.size());
  EXPECT_EQ(b.ScanLine(0)[3], inflated[768 + 3]);
  EXPECT_EQ(b.ScanLine(1)[0], 0);
  EXPECT_EQ(b.ScanLine(2)[3], 0);
  // The compressed bytes themselves cut short: what came through stays.
  const Bytes cut = Xyz(4, 3, inflated, 20);
  TBitmap c;
  ReadXyz(c, cut.data(), cut.size());
  EXPECT_EQ(c.Width(), 4);
  // Nothing behind the header at all.
  const Bytes bare = {'X', 'Y', 'Z', '1', 2, 0, 2, 0};
  // c still holds the 4 x 3 picture here, so this also covers reading into a bitmap already in
  // use.
  ReadXyz(c, bare.data(), bare.size());
  EXPECT_EQ(c.ScanLine(1)[1], 0);
}

// The prefix tells an EInvalidGraphic from another EGameError, whose text comes back bare.
std::string ErrorOf(const Bytes& f) {
  try {
    TBitmap b;
    ReadXyz(b, f.data(), f.size());
  } catch (const EInvalidGraphic& e) {
    return std::string("graphic: ") + e.what();
  } catch (const EReadError&) {
    return "read error";
  } catch (const EGameError& e) {
    return e.what();
  }
  return "loaded";
}

TEST(NimbalXyz, ErrorTexts) {
  // 772 bytes are the palette and 2 * 2 pixels, so the changed byte is all that is wrong.
  Bytes wrongMagic = Xyz(2, 2, Bytes(772, 1));
  wrongMagic[3] = '2';
  Bytes damaged = Xyz(2, 2, Bytes(772, 1));
  damaged[8] = 0x12;  // not a zlib header
  struct Case {
    const char* name;
    Bytes file;
    std::string want;
  };
  // The absurd size is 65535 x 65535 with a proper zlib header behind it, so the refusal must come
  // from the size.
  const Case cases[] = {
      {"magic", wrongMagic, "graphic: 不正确的 XYZ 图片"},
      {"damaged stream", damaged, "Zlib 错误"},
      {"header cut short", {'X', 'Y', 'Z', '1', 1, 0}, "read error"},
      {"absurd size", {'X', 'Y', 'Z', '1', 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C}, "graphic: 不正确的 XYZ 图片"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.file), c.want) << c.name;
}

TEST(NimbalXyz, ColourPicturesAreWrittenAsEightBits) {
  TBitmap colour;
  colour.SetPixelFormat(TPixelFormat::pf24bit);
  colour.SetSize(2, 1);
  uint8_t* p = colour.ScanLine(0);
  p[0] = 0, p[1] = 0, p[2] = 255;  // red (blue first)
  p[3] = 255, p[4] = 255, p[5] = 255;
  Bytes file;
  WriteXyz(colour, file);
  TBitmap back;
  ReadXyz(back, file.data(), file.size());
  // Colours are compared through the palette, as the index given to each is left open.
  EXPECT_EQ(back.Palette[back.ScanLine(0)[0]], (TPaletteEntry{255, 0, 0, 0}));
  EXPECT_EQ(back.Palette[back.ScanLine(0)[1]], (TPaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(colour.PixelFormat(), TPixelFormat::pf24bit);  // the picture itself is unchanged
}

}  // namespace
