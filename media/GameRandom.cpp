#include "media/GameRandom.h"

namespace gamerandom {
namespace {
uint32_t g_seed = 0;

uint32_t Step() {
  g_seed = g_seed * 134775813u + 1u;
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

}  // namespace gamerandom
