// A sheet of noise for the drawing benchmarks: random pixels, one in five
// transparent (index 0), over a random palette; the same for the same seed.
#pragma once

#include <cstdint>
#include <random>

#include "media/NimbalSheet.h"

namespace bench {

inline void FillSheet(TNimbalSheet& s, int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  s.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(rng() % 5 == 0 ? 0 : rng());
  for (int i = 0; i < 256; ++i)
    s.SetPaletteEntry(i, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                      static_cast<uint8_t>(rng()));
  s.UpdateColorTable();
}

}  // namespace bench
