#include "media/GameRandom.h"

namespace gamerandom {
namespace {
uint32_t g_seed = 0;
constexpr uint32_t kMultiplier = 134775813u;
constexpr uint32_t kIncrement = 1u;

uint32_t Step() {
  g_seed = g_seed * kMultiplier + kIncrement;
  return g_seed;
}
}  // namespace

uint32_t Seed() { return g_seed; }
void SetSeed(uint32_t seed) { g_seed = seed; }

int32_t Random(int32_t n) {
  uint32_t s = Step();
  if (n <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(s) * static_cast<uint32_t>(n)) >> 32);
}

double RandomReal() { return static_cast<double>(Step()) / 4294967296.0; }

// A step is x -> a x + c; 2^k steps are again such a map, found by squaring,
// and the steps of Draws are those of its set bits.
void Skip(uint64_t Draws) {
  uint32_t a = kMultiplier, c = kIncrement;
  uint32_t mul = 1u, add = 0u;
  for (; Draws != 0; Draws >>= 1) {
    if (Draws & 1u) {
      mul *= a;
      add = add * a + c;
    }
    c *= a + 1u;
    a *= a;
  }
  g_seed = g_seed * mul + add;
}

}  // namespace gamerandom
