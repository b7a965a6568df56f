/*
 * Pins the edge cases of the integer helpers in delphi and of the random generator in gamerandom.
 * The arithmetic tests compare fixed inputs with results, picked where rounding, 32-bit overflow
 * or a zero divisor decides the outcome. The generator keeps its state between calls, so its tests
 * call SetSeed before drawing, and their checks depend on the order of the calls.
 */
#include "media/DelphiMath.h"

#include <gtest/gtest.h>

#include <climits>

#include "media/GameRandom.h"

TEST(DelphiMath, RoundHalvesToEven) {
  struct Case {
    long double in;
    int64_t out;
  } cases[] = {{0.5L, 0},   {1.5L, 2},   {2.5L, 2},  {-0.5L, 0}, {-1.5L, -2},  {-2.5L, -2},
               {10.5L, 10}, {11.5L, 12}, {0.49L, 0}, {0.51L, 1}, {-0.51L, -1}, {3.0L, 3}};
  for (const Case& c : cases) EXPECT_EQ(delphi::Round(c.in), c.out) << static_cast<double>(c.in);
}

TEST(DelphiMath, TruncAndDivision) {
  EXPECT_EQ(delphi::Trunc(-2.7L), -2);
  EXPECT_EQ(delphi::Trunc(1e12L), 1000000000000LL);
  EXPECT_EQ(delphi::DivT(-7, 2), -3);
  EXPECT_EQ(delphi::ModT(-7, 2), -1);
  // The true quotient, 2147483648, is one above INT_MAX, and plain C++ division is undefined here;
  // the helper must wrap to INT_MIN, with remainder 0.
  EXPECT_EQ(delphi::DivT(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(delphi::ModT(INT_MIN, -1), 0);
}

TEST(DelphiMath, MulDivRoundsAwayFromZeroAndFlagsFailure) {
  EXPECT_EQ(delphi::MulDiv(5, 3, 2), 8);    // 7.5 -> 8
  EXPECT_EQ(delphi::MulDiv(-5, 3, 2), -8);  // -7.5 -> -8
  EXPECT_EQ(delphi::MulDiv(7, 1, 3), 2);
  EXPECT_EQ(delphi::MulDiv(100000, 100000, 1000), 10000000);  // product beyond 32 bits
  EXPECT_EQ(delphi::MulDiv(1, 1, 0), -1);
  EXPECT_EQ(delphi::MulDiv(INT_MAX, 4, 1), -1);
}

TEST(DelphiMath, WrappingProducts) {
  // The product is 2^32, whose low 32 bits are all clear, so the wrapped result is 0 while Mul64
  // keeps it whole.
  EXPECT_EQ(delphi::MulW(65536, 65536), 0);
  EXPECT_EQ(delphi::AddW(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(delphi::Mul64(65536, 65536), 4294967296LL);
}

TEST(GameRandom, SequenceFromKnownSeed) {
  gamerandom::SetSeed(0);
  // state 1, then 134775814, ...
  EXPECT_EQ(gamerandom::Random(100), 0);
  EXPECT_EQ(gamerandom::Seed(), 1u);
  uint32_t s = 1u * 134775813u + 1u;
  // The result is the high half of a 64-bit product: 134775814 * 1000 >> 32 gives 31. Without the
  // cast the product would wrap at 32 bits.
  EXPECT_EQ(gamerandom::Random(1000), static_cast<int32_t>((uint64_t(s) * 1000u) >> 32));
  EXPECT_EQ(gamerandom::Random(0), 0);
  gamerandom::SetSeed(12345);
  for (int i = 0; i < 1000; ++i) {
    int32_t r = gamerandom::Random(7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
  }
  double d = gamerandom::RandomReal();
  EXPECT_GE(d, 0.0);
  EXPECT_LT(d, 1.0);
}

TEST(GameRandom, SkipLeavesTheStateOfThatManyDraws) {
  for (const uint64_t n : {0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull}) {
    gamerandom::SetSeed(777);
    for (uint64_t i = 0; i < n; ++i) gamerandom::Random(10);
    const uint32_t stepped = gamerandom::Seed();
    gamerandom::SetSeed(777);
    gamerandom::Skip(n);
    EXPECT_EQ(gamerandom::Seed(), stepped) << n;
  }
  // The generator's period is 2^32: half of it twice, or all of it, comes
  // back to the start.
  gamerandom::SetSeed(42);
  gamerandom::Skip(1ull << 31);
  // A state already back at 42 here would mean a period shorter than 2^32.
  EXPECT_NE(gamerandom::Seed(), 42u);
  gamerandom::Skip(1ull << 31);
  EXPECT_EQ(gamerandom::Seed(), 42u);
  gamerandom::Skip(1ull << 32);
  EXPECT_EQ(gamerandom::Seed(), 42u);
}
