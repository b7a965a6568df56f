// The autotiler: writes a water or autotile tile with the pattern that fits
// its eight neighbours, and re-patterns the neighbours so that shores, edges
// and corners join up.
#include "data/WD_AutoTile.h"

#include <array>
#include <cstddef>
#include <utility>

#include "data/WD_MapLayer.h"

namespace {

constexpr TQuarterPart C = qpC, L = qpL, R = qpR, T = qpT, B = qpB, TL = qpTL, TR = qpTR, BL = qpBL,
                       BR = qpBR, I = qpI, S = qpS;

constexpr TQuarterPart kTable[50][4] = {
    {C, C, C, C},     {I, C, C, C},     {C, I, C, C},     {I, I, C, C},     {C, C, C, I},      // 0-4
    {I, C, C, I},     {C, I, C, I},     {I, I, C, I},     {C, C, I, C},     {I, C, I, C},      // 5-9
    {C, I, I, C},     {I, I, I, C},     {C, C, I, I},     {I, C, I, I},     {C, I, I, I},      // 10-14
    {I, I, I, I},     {L, L, L, L},     {L, I, L, L},     {L, L, L, I},     {L, I, L, I},      // 15-19
    {T, T, T, T},     {T, T, T, I},     {T, T, I, T},     {T, T, I, I},     {R, R, R, R},      // 20-24
    {R, R, I, R},     {I, R, R, R},     {I, R, I, R},     {B, B, B, B},     {I, B, B, B},      // 25-29
    {B, I, B, B},     {I, I, B, B},     {L, R, L, R},     {T, T, B, B},     {TL, TL, TL, TL},  // 30-34
    {TL, TL, TL, I},  {TR, TR, TR, TR}, {TR, TR, I, TR},  {BR, BR, BR, BR},                    // 35-38
    {I, BR, BR, BR},  {BL, BL, BL, BL}, {BL, I, BL, BL},  {TL, TR, TL, TR},                    // 39-42
    {TL, TL, BL, BL}, {BL, BR, BL, BR}, {TR, TR, BR, BR}, {TL, TR, BL, BR},                    // 43-46
    {C, C, C, C},     {C, C, C, C},     {S, S, S, S},                                          // 47-49
};

constexpr uint8_t Borders(TQuarterPart p) {
  switch (p) {
    case qpL:
      return kBorderL;
    case qpR:
      return kBorderR;
    case qpT:
      return kBorderT;
    case qpB:
      return kBorderB;
    case qpTL:
      return kBorderT | kBorderL;
    case qpTR:
      return kBorderT | kBorderR;
    case qpBL:
      return kBorderB | kBorderL;
    case qpBR:
      return kBorderB | kBorderR;
    default:
      return 0;
  }
}

constexpr uint8_t Touches(int q) {
  return static_cast<uint8_t>(((q < 2) ? kBorderT : kBorderB) | ((q % 2 == 0) ? kBorderL : kBorderR));
}

// Per quarter: the vertical, horizontal and diagonal neighbour bits.
constexpr uint8_t kVertical[4] = {kNbAbove, kNbAbove, kNbBelow, kNbBelow};
constexpr uint8_t kHorizontal[4] = {kNbLeft, kNbRight, kNbLeft, kNbRight};
constexpr uint8_t kDiagonal[4] = {kNbAboveLeft, kNbAboveRight, kNbBelowLeft, kNbBelowRight};

constexpr std::array<uint8_t, 256> BuildMaskToPattern() {
  std::array<uint8_t, 256> out{};
  for (int m = 0; m < 256; ++m) {
    // What each quarter must show: a border set, or the inner corner.
    uint8_t want[4] = {};
    bool inner[4] = {};
    for (int q = 0; q < 4; ++q) {
      const bool v = (m & kVertical[q]) != 0, h = (m & kHorizontal[q]) != 0;
      want[q] = static_cast<uint8_t>((v ? (q < 2 ? kBorderT : kBorderB) : 0) |
                                     (h ? (q % 2 == 0 ? kBorderL : kBorderR) : 0));
      inner[q] = !v && !h && (m & kDiagonal[q]) != 0;
    }
    for (int p = 0; p <= 46; ++p) {
      bool ok = true;
      for (int q = 0; q < 4 && ok; ++q) {
        const TQuarterPart part = kTable[p][q];
        if (inner[q]) {
          ok = part == qpI;
        } else {
          ok = part != qpI && part != qpS && (Borders(part) & Touches(q)) == want[q];
        }
      }
      if (ok) {
        out[m] = static_cast<uint8_t>(p);
        break;
      }
    }
  }
  return out;
}

constexpr std::array<uint8_t, 50> BuildPatternToMask() {
  std::array<uint8_t, 50> out{};
  for (int p = 0; p <= 46; ++p) {
    uint8_t m = 0;
    for (int q = 0; q < 4; ++q) {
      const TQuarterPart part = kTable[p][q];
      if (part == qpI) {
        m |= kDiagonal[q];
        continue;
      }
      const uint8_t b = Borders(part) & Touches(q);
      if (b & kBorderT) m |= kNbAbove | kNbAboveLeft | kNbAboveRight;
      if (b & kBorderB) m |= kNbBelow | kNbBelowLeft | kNbBelowRight;
      if (b & kBorderL) m |= kNbLeft | kNbAboveLeft | kNbBelowLeft;
      if (b & kBorderR) m |= kNbRight | kNbAboveRight | kNbBelowRight;
    }
    out[p] = m;
  }
  return out;
}

constexpr std::array<uint8_t, 256> kMaskToPattern = BuildMaskToPattern();
constexpr std::array<uint8_t, 50> kPatternToMask = BuildPatternToMask();

// The chip index of every cell value, looked up instead of computed in the
// autotiler's inner loop.
const std::array<int16_t, 65536>& ChipOfCell() {
  static const std::array<int16_t, 65536> table = [] {
    std::array<int16_t, 65536> t{};
    for (int32_t id = 0; id < 65536; ++id)
      t[static_cast<size_t>(id)] = static_cast<int16_t>(TileToChipIndex(id));
    return t;
  }();
  return table;
}

// What the autotiler needs of a water or autotile id below 5000: its chip,
// the id its pattern is added to, and the mask of its present pattern
// (pattern 49 counts as 0).
struct TileInfo {
  int16_t chip;
  int16_t base;
  uint8_t mask;
};
const std::array<TileInfo, 5000>& TileInfos() {
  static const std::array<TileInfo, 5000> table = [] {
    std::array<TileInfo, 5000> out{};
    for (int32_t id = 0; id < 5000; ++id) {
      const int32_t t = id % 50 == 49 ? id - 49 : id;
      const int32_t k = TileToChipIndex(t);
      out[static_cast<size_t>(id)] =
          TileInfo{static_cast<int16_t>(k), static_cast<int16_t>(ChipIndexToTile(k)),
                   kPatternToMask[static_cast<size_t>(t % 50)]};
    }
    return out;
  }();
  return table;
}

// Neighbour offsets in mask-bit order 1, 2, 4, 8, 16, 32, 64, 128.
constexpr int kNbDx[8] = {-1, 1, 1, -1, -1, 0, 1, 0};
constexpr int kNbDy[8] = {-1, -1, 1, 1, 0, -1, 0, 1};

}  // namespace

const TQuarterPart kPatternQuarters[50][4] = {
#define ROW(p) \
  { kTable[p][0], kTable[p][1], kTable[p][2], kTable[p][3] }
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),  ROW(9),
    ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19),
    ROW(20), ROW(21), ROW(22), ROW(23), ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29),
    ROW(30), ROW(31), ROW(32), ROW(33), ROW(34), ROW(35), ROW(36), ROW(37), ROW(38), ROW(39),
    ROW(40), ROW(41), ROW(42), ROW(43), ROW(44), ROW(45), ROW(46), ROW(47), ROW(48), ROW(49),
#undef ROW
};

uint8_t PartBorders(TQuarterPart part) { return Borders(part); }
uint8_t QuarterBorders(int q) { return Touches(q); }
uint8_t MaskToPattern(uint8_t mask) { return kMaskToPattern[mask]; }
uint8_t PatternToMask(int32_t pattern) {
  return (pattern >= 0 && pattern < 50) ? kPatternToMask[static_cast<size_t>(pattern)] : 0;
}

namespace {

// The autotiler's work for one cell inside the layer; inside is true when
// all eight neighbours are inside too.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void
PlaceCell(TWukMapLayer& layer, const std::array<TileInfo, 5000>& infos,
          const std::array<int16_t, 65536>& chipOf, int32_t x, int32_t y, int32_t t, uint8_t u, bool inside) {
  const int32_t width = layer.Width();
  uint16_t* const at = layer.Cells() + (static_cast<size_t>(y) * width + x);
  if (t >= 5000) {
    // Lower tiles (and upper ones) are placed as they are; their
    // neighbours do not matter.
    if (t != *at) *at = static_cast<uint16_t>(t);
    return;
  }
  const TileInfo info = infos[static_cast<size_t>(t)];
  const int32_t k = info.chip;
  const uint8_t o = info.mask;

  // Chip index of each neighbour (-1 outside the layer). Only the
  // neighbours whose bits are recomputed are looked at, and for water all
  // of them (its deep corners look at every side).
  int32_t nb[8];
  const bool small = k < 6;
  uint32_t m = 0;
  auto look = [&](int i) {
    const int32_t c = inside ? chipOf[at[kNbDy[i] * width + kNbDx[i]]]
                             : TileToChipIndex(layer.GetTile(x + kNbDx[i], y + kNbDy[i]));
    nb[i] = c;
    const bool differs = (c != -1) & (c != k) & !(small & (c < 6));
    m |= static_cast<uint32_t>(differs) << i;
  };
  if (k < 3) {
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) look(i);
  } else {
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
      if (u & (1u << i)) look(i);
  }
  const TWukBlockLinks* links = layer.Links();
  if (m != 0 && links != nullptr) {
    // Only autotile blocks carry link markers (water and animated blocks
    // are one terrain already).
    for (int i = 0; i < 8; ++i)
      if ((m & (1u << i)) && nb[i] >= 6 && nb[i] <= 17 && links->LinkedBlock(nb[i]) == k) m &= ~(1u << i);
  }
  m = (m & u) | (o & ~static_cast<uint32_t>(u) & 0xFF);

  int32_t n = info.base;
  if (n < 5000) n += kMaskToPattern[m & 0xFF];

  if (k < 3) {
    // Corners in the order top-left, top-right, bottom-left, bottom-right:
    // the vertical and horizontal neighbour and the diagonal one (as bit
    // indexes of nb).
    static constexpr int kCornerV[4] = {5, 5, 7, 7};
    static constexpr int kCornerH[4] = {4, 6, 4, 6};
    static constexpr int kCornerD[4] = {0, 1, 3, 2};
    int32_t deep = 0;
    for (int q = 0; q < 4; ++q) {
      const int32_t cv = nb[kCornerV[q]], ch = nb[kCornerH[q]], cd = nb[kCornerD[q]];
      bool on;
      if (k < 2) {
        on = cv == 2 && ch == 2 && (m & (1u << kCornerD[q])) == 0;
      } else {
        auto shallow = [](int32_t c) { return c == -1 || c == 0 || c == 1; };
        on = shallow(cv) && shallow(ch) && shallow(cd);
      }
      if (on) deep += 1 << q;
    }
    n += deep * 50;
  }

  if (n != *at) *at = static_cast<uint16_t>(n);
}

}  // namespace

void TWukMapLayer::PlaceAutoTile(int32_t x, int32_t y, int32_t t, uint8_t u, bool place) {
  if (!place || x < 0 || y < 0 || x >= width_ || y >= height_ || t < 0) return;
  PlaceCell(*this, TileInfos(), ChipOfCell(), x, y, t, u,
            x > 0 && y > 0 && x < width_ - 1 && y < height_ - 1);
}

void TWukMapLayer::PlaceAutoTileWrapped(int32_t x, int32_t y, int32_t t, uint8_t u, bool place) {
  if (wrapH_ && width_ > 0) {
    x %= width_;
    if (x < 0) x += width_;
  }
  if (wrapV_ && height_ > 0) {
    y %= height_;
    if (y < 0) y += height_;
  }
  PlaceAutoTile(x, y, t, u, place);
}

void TWukMapLayer::PlaceAutoTileAndRefresh(int32_t x, int32_t y) {
  PlaceAutoTile(x, y, autoTileTerrain_, 255, true);
  // Each neighbour recomputes only the bits that face (x, y).
  static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  static constexpr uint8_t kFacing[8] = {4, 140, 8, 70, 25, 2, 35, 1};
  if (x > 0 && y > 0 && x < width_ - 1 && y < height_ - 1) {
    // Every neighbour is inside: no wrapping to do.
    // Unrolled, so that each neighbour's facing bits are known to the
    // compiler and only those neighbours' neighbours are looked at.
    const std::array<TileInfo, 5000>& infos = TileInfos();
    const std::array<int16_t, 65536>& chipOf = ChipOfCell();
    auto refresh = [&]<int... I>(std::integer_sequence<int, I...>) {
      ((PlaceCell(*this, infos, chipOf, x + kDx[I], y + kDy[I],
                  cells_[static_cast<size_t>(y + kDy[I]) * width_ + (x + kDx[I])], kFacing[I],
                  x + kDx[I] > 0 && y + kDy[I] > 0 && x + kDx[I] < width_ - 1 && y + kDy[I] < height_ - 1)),
       ...);
    };
    refresh(std::make_integer_sequence<int, 8>{});
    return;
  }
  for (int i = 0; i < 8; ++i) {
    const int32_t nx = x + kDx[i], ny = y + kDy[i];
    const int32_t tile = GetTile(nx, ny);
    if (tile < 0) continue;
    PlaceAutoTileWrapped(nx, ny, tile, kFacing[i], true);
  }
}
