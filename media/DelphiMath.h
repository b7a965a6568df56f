// Integer and rounding rules of the game's arithmetic.
//
// Stored games were tuned against these exact rules, so every formula of the
// player goes through them:
//   - Round rounds halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0); never std::round.
//   - Trunc cuts toward zero through 64 bits.
//   - div and mod truncate toward zero (C++'s / and % already do; DivT and
//     ModT exist for the one case C++ leaves undefined, INT_MIN div -1).
//   - MulDiv computes a*b/c in 64 bits and rounds halves away from zero;
//     a zero divisor or a result outside 32 bits gives -1.
//   - 32-bit sums and products that may overflow wrap, computed in 64 bits.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace delphi {

// Halves round to even, as stored games expect.
inline int64_t Round(long double x) {
  long double f = std::floor(x);
  long double d = x - f;
  if (d > 0.5L) {
    f += 1.0L;
  } else if (d == 0.5L) {
    if (std::fmod(f, 2.0L) != 0.0L) f += 1.0L;
  }
  return static_cast<int64_t>(f);
}

inline int64_t Trunc(long double x) { return static_cast<int64_t>(x); }

inline int32_t DivT(int32_t a, int32_t b) {
  if (b == -1) return static_cast<int32_t>(-static_cast<int64_t>(a));  // wraps like the CPU
  return a / b;
}
inline int32_t ModT(int32_t a, int32_t b) {
  if (b == -1) return 0;
  return a % b;
}

// Wrapping 32-bit arithmetic, for formulas the game computes in 32 bits.
inline int32_t Wrap32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
inline int32_t AddW(int32_t a, int32_t b) { return Wrap32(static_cast<int64_t>(a) + b); }
inline int32_t SubW(int32_t a, int32_t b) { return Wrap32(static_cast<int64_t>(a) - b); }
inline int32_t MulW(int32_t a, int32_t b) { return Wrap32(static_cast<int64_t>(a) * b); }
inline int64_t Mul64(int32_t a, int32_t b) { return static_cast<int64_t>(a) * b; }

inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t q = p / c;
  int64_t r = p % c;
  // Round halves away from zero.
  int64_t twice = (r < 0 ? -r : r) * 2;
  int64_t absC = c < 0 ? -static_cast<int64_t>(c) : c;
  if (twice >= absC) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(q);
}

// Bounds an integer to [lo, hi].
inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace delphi
