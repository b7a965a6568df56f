// The program's single random generator.
//
// A 32-bit linear congruential generator (multiplier 134775813, increment 1).
// Random(n) is the high 32 bits of the 64-bit product of the new state and n,
// so it is uniform on 0..n-1; Random(0) (and any n <= 0) gives 0.
// The main form seeds it from the host's clock at start-up; tests seed it
// themselves.
#pragma once

#include <cstdint>

namespace gamerandom {

// Current state. Visible so that tests can record and restore it.
uint32_t Seed();
void SetSeed(uint32_t seed);

int32_t Random(int32_t n);
// A real in [0, 1): the new state divided by 2^32.
double RandomReal();
// The state after Draws more draws (of Random or RandomReal), without
// drawing them one by one.
void Skip(uint64_t Draws);

}  // namespace gamerandom

using gamerandom::Random;
