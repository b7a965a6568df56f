// Generated layers for fixed seeds, hashed: the generator must keep its
// order and number of random draws and every tile it writes.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/WD_MapLayer.h"
#include "media/GameRandom.h"

namespace {

// One row of the table: the settings that vary between runs and the combined hash of their four
// seeds. Rows are filled by position, so a new field must go into every row at the same place.
struct Case {
  int32_t kind;
  int32_t w, h;
  uint16_t base;  // generator tile 0
  int32_t wide;
  bool twoCellWalls, solidBorder, variants;
  uint64_t expected;
};

// Mixes one value into the hash by XOR and multiplication. The product wraps modulo 2^64, which is
// defined for unsigned types, and the order of the values changes the result.
uint64_t Fnv(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

uint64_t Generate(const Case& c, uint32_t seed) {
  TWukDungeonSettings s;
  s.layoutKind = c.kind;
  s.widePassages = c.wide;
  s.twoCellWalls = c.twoCellWalls;
  s.solidBorder = c.solidBorder;
  s.floorVariantA = s.floorVariantB = c.variants;
  s.decorationSet2 = c.variants;
  const uint16_t tiles[18] = {c.base, 4050,  4100,  4150,  4200,  4250,  10001, 10002, 10003,
                              10004,  10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012};
  for (int i = 0; i < 18; ++i) s.tiles[i] = tiles[i];
  // The six events run from (-2, 0) to (43, 35), so the first lies left of every map and the last
  // falls outside the smaller ones; the hashes cover how such cells are handled.
  for (int i = 0; i < 6; ++i) s.eventCells.push_back({i * 9 - 2, i * 7});
  s.vehicleHere[1] = true;
  s.vehicleCells[1] = {c.w / 3, c.h / 4};
  TWukMapLayer lower(0, nullptr), upper(10000, nullptr);
  lower.Resize(c.w, c.h);
  upper.Resize(c.w, c.h);
  gamerandom::SetSeed(seed);
  // Both layers draw from one random stream, upper first. Swapping the calls would give each layer
  // other draws and change every expected hash.
  upper.GenerateDungeon(true, -1, -1, s);
  lower.GenerateDungeon(false, c.w / 2, c.h / 2, s);
  // The start value is part of the expected hashes, so changing it invalidates the whole table.
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 0; i < c.w * c.h; ++i) h = Fnv(Fnv(h, lower.Cells()[i]), upper.Cells()[i]);
  // The generator's draws end where they end: the next one tells.
  return Fnv(h, static_cast<uint64_t>(Random(1 << 30)));
}

}  // namespace

TEST(DungeonHashes, FixedSeedsGiveFixedLayers) {
  const Case cases[] = {
      {0, 40, 30, 4000, 0, true, true, true, 0x1d85ca17c3069e8full},
      {0, 57, 23, 2000, 1, false, false, true, 0x699eed1391402e80ull},
      {1, 40, 30, 4000, 0, true, true, true, 0x85241fe49c992cdeull},
      {1, 31, 44, 1000, 1, true, false, false, 0x6d64e65b1d52df6cull},
      {2, 40, 30, 4000, 0, true, true, true, 0xde21a3e47a325437ull},
      {2, 45, 37, 4000, 1, false, true, true, 0x4320386eb1bc85aaull},
      {2, 33, 29, 0, 0, true, false, false, 0x7c541ea5856aceaull},
      {3, 40, 30, 4000, 0, true, true, true, 0x83e5c7aad396e027ull},
      {3, 64, 50, 2000, 1, false, false, true, 0x73be41338cebe401ull},
      {3, 120, 90, 5000, 0, true, true, false, 0x2e06714338b763e2ull},
      {0, 3, 4, 4000, 0, true, true, true, 0x3993e39a04dbfb61ull},
      {2, 5, 5, 4000, 1, true, true, true, 0x6c363218796da1a1ull},
  };
  for (const Case& c : cases) {
    uint64_t h = 0;
    // The four seeds are folded in this order into one hash, so a mismatch tells which settings
    // differ but not which seed. The failure message prints the new hash in hex, the form used in
    // the table.
    for (uint32_t seed : {1u, 2u, 77u, 123456789u}) h = Fnv(h, Generate(c, seed));
    EXPECT_EQ(h, c.expected) << "kind " << c.kind << " " << c.w << "x" << c.h << " base " << c.base
                             << " wide " << c.wide << " hash 0x" << std::hex << h;
  }
}
