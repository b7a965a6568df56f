// Malformed pictures: every input either loads or raises one of the
// program's errors; never a crash, a hang, a leak or a huge allocation.
//
// As a test it mutates a seed corpus built here (PNG, XYZ and BMP) a few
// thousand times. Built with -DIMAGE_FUZZER and -fsanitize=fuzzer it is a
// libFuzzer target over the same entry point, for longer runs by hand:
//   clang++ -std=c++20 -DIMAGE_FUZZER -fsanitize=fuzzer,address,undefined -I.
//     tests/media/NimbalImageFuzz.cpp media/NimbalSheet.cpp media/NimbalPng.cpp
//     media/NimbalXyz.cpp media/NimbalBmp.cpp media/NimbalBitmap.cpp
//     media/LogoResource.cpp build/platform/libplatform_core.a -lz -o image_fuzz
//   ./image_fuzz -max_total_time=600 corpus/
// (`image_fuzz -seed_corpus=DIR` writes the built-in seeds into DIR first.)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "media/NimbalBitmap.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"
#include "media/NimbalXyz.h"
#include "media/Streams.h"

namespace {

// The one entry point: true when the picture loaded, false for the
// program's own errors. Anything else escapes and fails the run.
bool LoadOne(const uint8_t* data, size_t size) {
  try {
    TBitmap bitmap;
    LoadImageBytes(bitmap, data, size);
    TNimbalSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(bitmap, TPoint{0, 0});
    return true;
  } catch (const EGameError&) {
    return false;
  }
}

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  std::mt19937 rng(1);
  for (TPixelFormat f : {TPixelFormat::pf8bit, TPixelFormat::pf24bit}) {
    TBitmap pic;
    pic.SetPixelFormat(f);
    pic.SetSize(9, 7);
    for (int y = 0; y < 7; ++y)
      for (size_t i = 0; i < pic.RowBytes(); ++i) pic.ScanLine(y)[i] = static_cast<uint8_t>(rng() % 4);
    Bytes png, xyz;
    WritePng(pic, png);
    seeds.push_back(png);
    if (f == TPixelFormat::pf8bit) {
      WriteXyz(pic, xyz);
      seeds.push_back(xyz);
    }
  }
  // BMP: 8-bit uncompressed, RLE8 and RLE4, 24-bit.
  auto bmp = [](int32_t w, int32_t h, uint16_t bits, uint32_t compression, const Bytes& pixels, int colours) {
    Bytes o = {'B', 'M'};
    auto le = [&o](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    le(0, 4), le(0, 4), le(14 + 40 + 4 * colours, 4);
    le(40, 4), le(static_cast<uint32_t>(w), 4), le(static_cast<uint32_t>(h), 4), le(1, 2), le(bits, 2);
    le(compression, 4), le(static_cast<uint32_t>(pixels.size()), 4), le(0, 4), le(0, 4), le(colours, 4),
        le(0, 4);
    for (int i = 0; i < colours; ++i) le(static_cast<uint32_t>(i * 0x010203), 4);
    o.insert(o.end(), pixels.begin(), pixels.end());
    return o;
  };
  seeds.push_back(bmp(3, 2, 8, 0, {1, 2, 3, 0, 4, 5, 6, 0}, 8));
  seeds.push_back(bmp(6, 3, 8, 1, {4, 7, 0, 3, 8, 9, 5, 0, 0, 0, 0, 2, 2, 1, 2, 6, 0, 1}, 16));
  seeds.push_back(bmp(8, 1, 4, 2, {5, 0x12, 0, 3, 0xAB, 0xC0, 0, 1}, 16));
  seeds.push_back(bmp(2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}, 0));
  return seeds;
}

Bytes Mutate(const Bytes& seed, std::mt19937& rng) {
  Bytes b = seed;
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < edits && !b.empty(); ++k) {
    const size_t at = rng() % b.size();
    switch (rng() % 6) {
      case 0:
        b[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        b[at] = static_cast<uint8_t>(rng());
        break;
      case 2:
        b[at] = (rng() % 2) ? 0xFF : 0x00;
        break;
      case 3:
        b.resize(at);
        break;  // cut short
      case 4:
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng()));
        break;
      case 5:  // a large 32-bit value
        for (size_t i = at; i < std::min(b.size(), at + 4); ++i)
          b[i] = static_cast<uint8_t>(rng() % 2 ? 0x7F : 0xFF);
        break;
    }
  }
  return b;
}

}  // namespace

#ifdef IMAGE_FUZZER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadOne(data, size);
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::string a = (*argv)[i];
    if (a.rfind("-seed_corpus=", 0) == 0) {
      const std::string dir = a.substr(13);
      int n = 0;
      for (const Bytes& s : Seeds()) WriteWholeFile(dir + "/seed" + std::to_string(n++), s);
    }
  }
  return 0;
}

#else

#include <gtest/gtest.h>

TEST(NimbalImageFuzz, SeedsLoad) {
  // Every seed loads into a sheet but the colour PNG, the 4-bit BMP and the
  // 24-bit BMP, which the sheets refuse.
  int loaded = 0;
  for (const Bytes& s : Seeds()) loaded += LoadOne(s.data(), s.size());
  EXPECT_EQ(loaded, static_cast<int>(Seeds().size()) - 3);
}

TEST(NimbalImageFuzz, MutatedSeedsLoadOrRaiseTheProgramsErrors) {
  std::mt19937 rng(20261219);
  const std::vector<Bytes> seeds = Seeds();
  int loaded = 0, refused = 0;
  for (int i = 0; i < 30000; ++i) {
    const Bytes b = Mutate(seeds[static_cast<size_t>(i) % seeds.size()], rng);
    (LoadOne(b.data(), b.size()) ? loaded : refused)++;
  }
  // Both outcomes occur: the mutations reach past the first checks.
  EXPECT_GT(loaded, 1000);
  EXPECT_GT(refused, 1000);
}

#endif
