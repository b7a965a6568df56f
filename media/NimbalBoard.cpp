#include "media/NimbalBoard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "media/DelphiMath.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalSheet.h"
#include "platform/video/display.h"

namespace {

struct TrigTables {
  double sine[256];
  double cosine[256];
  // Built in extended precision and rounded once to double, so that the
  // quarter turns come out with the signs stored games were made with
  // (cos 64 a tiny negative, not a tiny positive).
  TrigTables() {
    const long double pi = std::numbers::pi_v<long double>;
    for (int i = 0; i < 256; ++i) {
      long double a = static_cast<long double>(i) * pi / 128.0L;
      sine[i] = static_cast<double>(std::sin(a));
      cosine[i] = static_cast<double>(std::cos(a));
    }
  }
};

const TrigTables& Trig() {
  static const TrigTables tables;
  return tables;
}

// Brings a fill component through the board's brightness.
int32_t BrightComponent(int32_t x, int32_t p) {
  if (p < 100) {
    x = x * p / 100;
  } else if (p > 100) {
    x = x + static_cast<int32_t>(static_cast<int64_t>(p - 100) * (255 - x) / 100);
  }
  return std::clamp(x, 0, 255);
}

}  // namespace

double SinOf(uint8_t angle) { return Trig().sine[angle]; }
double CosOf(uint8_t angle) { return Trig().cosine[angle]; }

TNimbalBoard::TNimbalBoard() { Trig(); }
TNimbalBoard::~TNimbalBoard() = default;

void TNimbalBoard::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) {
    Clear();
    return;
  }
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = width;
  height_ = height;
  stride_ = (width == 0 || height == 0) ? 0 : width;
  pixels_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0);
}

void TNimbalBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), uint16_t{0}); }

void TNimbalBoard::FillRect(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue) {
  int32_t left = std::max(rect.Left, 0);
  int32_t top = std::max(rect.Top, 0);
  int32_t right = std::min(rect.Right, width_);
  int32_t bottom = std::min(rect.Bottom, height_);
  if (right <= left || bottom <= top) return;
  const uint16_t c = Rgb565(BrightComponent(red, Brightness) >> 3, BrightComponent(green, Brightness) >> 2,
                            BrightComponent(blue, Brightness) >> 3);
  for (int32_t y = top; y < bottom; ++y) {
    uint16_t* row = ScanLine(y);
    std::fill(row + left, row + right, c);
  }
}

void TNimbalBoard::StretchTo(platform::Display& display, const TRect& rect) const {
  platform::ViewRect viewport{rect.Left, rect.Top, rect.Right, rect.Bottom};
  display.Present(pixels_.data(), width_, height_, RowStride(), viewport);
}

void BoardToBitmap(const TNimbalBoard& board, TBitmap& bitmap) {
  bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  bitmap.SetSize(board.Width(), board.Height());
  for (int32_t y = 0; y < board.Height(); ++y) {
    const uint16_t* src = board.ScanLine(y);
    uint8_t* dst = bitmap.ScanLine(y);
    for (int32_t x = 0; x < board.Width(); ++x) {
      const uint32_t p = src[x], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      dst[x * 3] = static_cast<uint8_t>((b << 3) | (b >> 2));
      dst[x * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      dst[x * 3 + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
    }
  }
}

void TNimbalBoard::CopyRect(int32_t x, int32_t y, const TNimbalBoard& source, const TRect& sourceRect) {
  TCopyClip c;
  if (!ClipCopy(x, y, sourceRect, source.width_, source.height_, width_, height_, c)) return;
  const int64_t sl = c.SourceX, st = c.SourceY, dx = c.DestX, dy = c.DestY, w = c.Width, h = c.Height;
  const size_t bytes = static_cast<size_t>(w) * 2;
  // Rows of a board copied onto itself go in the order that reads each row
  // before it is overwritten.
  if (&source == this && dy > st) {
    for (int64_t k = h - 1; k >= 0; --k)
      std::memmove(ScanLine(static_cast<int32_t>(dy + k)) + dx,
                   source.ScanLine(static_cast<int32_t>(st + k)) + sl, bytes);
  } else {
    for (int64_t k = 0; k < h; ++k)
      std::memmove(ScanLine(static_cast<int32_t>(dy + k)) + dx,
                   source.ScanLine(static_cast<int32_t>(st + k)) + sl, bytes);
  }
}

// ---- sheet blitters --------------------------------------------------------

namespace {

// The pixel rule: index 0 of a transparent sheet leaves the board alone; an
// opaque sheet writes its colour; otherwise each 5/6/5 channel becomes
// (e * colour + f * board) shr 8 with e = opacity + 1 and f = 256 - opacity.
// Every product and sum fits 16 bits (at most 63 * 257).
inline uint16_t BlendPixel(uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
  const uint32_t r = ((c >> 11) * e + (d >> 11) * f) >> 8;
  const uint32_t g = (((c >> 5) & 63) * e + ((d >> 5) & 63) * f) >> 8;
  const uint32_t b = ((c & 31) * e + (d & 31) * f) >> 8;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace

struct TNimbalBoard::Ink {
  const uint16_t* table;
  uint16_t e, f;
};

namespace {

using Ink = TNimbalBoard::Ink;

// Rows go eight pixels at a time through 16-bit vector lanes: the colour
// table lookups are gathered one by one, the transparency mask comes from
// the indices in one compare, and the blend runs on all eight lanes (every
// weighted sum is at most 63 * 257, so 16-bit lanes hold it). The last
// pixels of a row go one by one through the same rule.
#if defined(__GNUC__)
#define ORDWYN_INLINE inline __attribute__((always_inline))
#else
#define ORDWYN_INLINE inline
#endif

// Table lookups do not vectorize well (the emulated gathers cost more than
// they save), so the row loops keep them scalar.
#if defined(__GNUC__) && !defined(__clang__)
#define ORDWYN_SCALAR_GATHER __attribute__((optimize("no-tree-vectorize")))
#else
#define ORDWYN_SCALAR_GATHER
#endif

constexpr int32_t kSpan = 256;

#if defined(__GNUC__)
using Lanes = uint16_t __attribute__((vector_size(16)));
using ByteLanes = uint8_t __attribute__((vector_size(8)));

template <bool kTransparent, bool kBlend>
ORDWYN_INLINE void Finish8(uint16_t* dst, Lanes c, const uint8_t* indices, uint16_t e, uint16_t f) {
  Lanes d;
  std::memcpy(&d, dst, sizeof d);
  Lanes v = c;
  if (kBlend) {
    const Lanes sr = static_cast<Lanes>((c >> 11) * e + (d >> 11) * f) >> 8;
    const Lanes sg = static_cast<Lanes>(((c >> 5) & 63) * e + ((d >> 5) & 63) * f) >> 8;
    const Lanes sb = static_cast<Lanes>((c & 31) * e + (d & 31) * f) >> 8;
    v = (sr << 11) | (sg << 5) | sb;
  }
  if (kTransparent) {
    ByteLanes b;
    std::memcpy(&b, indices, sizeof b);
    const Lanes m = reinterpret_cast<Lanes>(__builtin_convertvector(b, Lanes) != 0);
    v = (v & m) | (d & ~m);
  }
  std::memcpy(dst, &v, sizeof v);
}

ORDWYN_INLINE Lanes Gather8(const uint16_t* table, const uint8_t* s) {
  return Lanes{table[s[0]], table[s[1]], table[s[2]], table[s[3]],
               table[s[4]], table[s[5]], table[s[6]], table[s[7]]};
}
#endif

template <bool kTransparent, bool kBlend>
ORDWYN_INLINE void Put(uint16_t& d, uint8_t index, const Ink& ink) {
  if (kTransparent && index == 0) return;
  d = kBlend ? BlendPixel(ink.table[index], d, ink.e, ink.f) : ink.table[index];
}

// A row whose indices lie in memory one after the other.
template <bool kTransparent, bool kBlend>
ORDWYN_INLINE void DirectRow(uint16_t* __restrict dst, const uint8_t* __restrict src, int32_t n,
                             const Ink& ink) {
  int32_t i = 0;
#if defined(__GNUC__)
  for (; i + 8 <= n; i += 8) {
    const Lanes c = Gather8(ink.table, src + i);
    if (!kTransparent && !kBlend) {
      std::memcpy(dst + i, &c, sizeof c);
    } else {
      Finish8<kTransparent, kBlend>(dst + i, c, src + i, ink.e, ink.f);
    }
  }
#endif
  for (; i < n; ++i) Put<kTransparent, kBlend>(dst[i], src[i], ink);
}

// A row of computed indices: an opaque one is looked up at once, others are
// gathered into a buffer first and then drawn as a direct row.
template <bool kTransparent, bool kBlend, class Source>
ORDWYN_INLINE void Row(uint16_t* dst, Source index, int32_t n, const Ink& ink) {
  if (!kTransparent && !kBlend) {
    for (int32_t i = 0; i < n; ++i) dst[i] = ink.table[index(i)];
    return;
  }
  uint8_t indices[kSpan];
  for (int32_t base = 0; base < n; base += kSpan) {
    const int32_t k = std::min(kSpan, n - base);
    for (int32_t i = 0; i < k; ++i) indices[i] = index(base + i);
    DirectRow<kTransparent, kBlend>(dst + base, indices, k, ink);
  }
}

// Every row of a block, for the plain blitter; tiles (16 wide) and their
// quarters (8 wide) get rows of a fixed width.
template <bool kTransparent, bool kBlend>
ORDWYN_SCALAR_GATHER void DirectBlock(uint16_t* dst, intptr_t dstStride, const uint8_t* src,
                                      intptr_t srcStride, int32_t w, int32_t h, const Ink& ink) {
  auto rows = [&](auto width) {
    for (int32_t k = 0; k < h; ++k, dst += dstStride, src += srcStride)
      DirectRow<kTransparent, kBlend>(dst, src, width, ink);
  };
  if (w == 16) {
    rows(std::integral_constant<int32_t, 16>{});
  } else if (w == 8) {
    rows(std::integral_constant<int32_t, 8>{});
  } else {
    rows(w);
  }
}

template <bool kTransparent, bool kBlend>
ORDWYN_SCALAR_GATHER void MappedRow(uint16_t* dst, const uint8_t* src, const int32_t* columns, int32_t n,
                                    const Ink& ink) {
  Row<kTransparent, kBlend>(
      dst, [src, columns](int32_t i) { return src[columns[i]]; }, n, ink);
}

Ink InkOf(const TNimbalSheet& sheet) {
  const uint32_t op = static_cast<uint32_t>(sheet.Opacity());
  return Ink{sheet.ColorTable().data(), static_cast<uint16_t>(op + 1), static_cast<uint16_t>(256 - op)};
}

// Calls body with the loop variant of the sheet, chosen once per blit.
template <class Body>
void WithVariant(const TNimbalSheet& sheet, Body&& body) {
  const bool blend = sheet.Opacity() < 255;
  if (sheet.Transparent) {
    if (blend) body(std::true_type{}, std::true_type{});
    else body(std::true_type{}, std::false_type{});
  } else {
    if (blend) body(std::false_type{}, std::true_type{});
    else body(std::false_type{}, std::false_type{});
  }
}

// The proportional one-dimensional clip: position p with length n on the
// side being clipped, q and m on the other side, limit l of the clipped side.
// A side cut to less than one pixel of the other leaves that length 0 and
// goes on: the caller decides from the lengths what is drawn. False only
// where the cut would divide by a length of 0 (an empty rectangle beyond the
// limit), which draws nothing.
bool ProportionalClip(int64_t& p, int64_t& n, int64_t& q, int64_t& m, int64_t l) {
  if (p < 0) {
    const int64_t oldN = n;
    n = p + n;
    if (n > 0) {  // oldN > n > 0 here
      m = m * n / oldN;
      q = q - m * p / n;
      p = 0;
    }
  }
  if (p + n > l) {
    if (n == 0) return false;
    m = std::max<int64_t>(1, m * (l - p) / n);
    n = l - p;
  }
  return true;
}

// Saturating conversions of a real coordinate, so absurd zooms and positions
// give far-away rectangles instead of undefined conversions.
constexpr long double kFar = 1073741824.0L;  // 2^30
int32_t RoundSat(long double x) {
  if (!(x > -kFar)) return static_cast<int32_t>(-kFar);
  if (x > kFar) return static_cast<int32_t>(kFar);
  return static_cast<int32_t>(delphi::Round(x));
}
int64_t TruncSat(long double x) {
  constexpr long double kLimit = 4611686018427387904.0L;  // 2^62
  if (!(x > -kLimit)) return -static_cast<int64_t>(kLimit);
  if (x > kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(x);
}
int32_t TruncCoord(long double x) {
  return static_cast<int32_t>(std::clamp<int64_t>(TruncSat(x), -(1 << 30), 1 << 30));
}

// Narrows [lo, hi) to the steps k with a <= u0 + k * du < b.
void InsideRun(int64_t u0, int64_t du, int64_t a, int64_t b, int64_t& lo, int64_t& hi) {
  auto floorDiv = [](int64_t p, int64_t q) { return p / q - ((p % q != 0) && (p < 0)); };  // q > 0
  auto ceilDiv = [](int64_t p, int64_t q) { return p / q + ((p % q != 0) && (p > 0)); };
  int64_t first, end;
  if (du > 0) {
    first = ceilDiv(a - u0, du);
    end = ceilDiv(b - u0, du);
  } else if (du < 0) {
    first = floorDiv(u0 - b, -du) + 1;
    end = floorDiv(u0 - a, -du) + 1;
  } else {
    const bool inside = u0 >= a && u0 < b;
    first = inside ? lo : hi;
    end = inside ? hi : lo;
  }
  lo = std::max(lo, first);
  hi = std::min(hi, end);
}

// Rectangles beyond +-2^30 are refused by the scaled blitters, so that their
// 64-bit products cannot overflow.
bool Sane(const TRect& r) {
  constexpr int32_t kLimit = 1 << 30;
  return std::abs(static_cast<int64_t>(r.Left)) <= kLimit &&
         std::abs(static_cast<int64_t>(r.Top)) <= kLimit &&
         std::abs(static_cast<int64_t>(r.Right)) <= kLimit &&
         std::abs(static_cast<int64_t>(r.Bottom)) <= kLimit;
}

// First and end index of a monotonic map (non-decreasing, or non-increasing
// when `increasing` is false) whose values lie in [0, limit).
template <class F>
void ValidRange(int64_t count, int64_t limit, F value, int64_t& first, int64_t& end, bool increasing = true) {
  // below(i): the value has not yet entered the range; beyond(i): it has left it.
  auto below = [&](int64_t i) { return increasing ? value(i) < 0 : value(i) >= limit; };
  auto beyond = [&](int64_t i) { return increasing ? value(i) >= limit : value(i) < 0; };
  int64_t lo = 0, hi = count;
  while (lo < hi) {
    int64_t mid = lo + (hi - lo) / 2;
    if (below(mid)) lo = mid + 1;
    else hi = mid;
  }
  first = lo;
  hi = count;
  while (lo < hi) {
    int64_t mid = lo + (hi - lo) / 2;
    if (!beyond(mid)) lo = mid + 1;
    else hi = mid;
  }
  end = lo;
}

}  // namespace

void TNimbalBoard::HandOverBrightness(TNimbalSheet& sheet) const {
  if (sheet.Brightness != Brightness) {
    sheet.Brightness = Brightness;
    sheet.UpdateColorTable();
  }
}

void TNimbalBoard::Draw(int32_t x, int32_t y, TNimbalSheet& sheet, const TRect& sourceRect) {
  TCopyClip c;
  if (!ClipCopy(x, y, sourceRect, sheet.Width(), sheet.Height(), width_, height_, c)) return;
  const int64_t sl = c.SourceX, st = c.SourceY, dx = c.DestX, dy = c.DestY, w = c.Width, h = c.Height;
  HandOverBrightness(sheet);
  if (sheet.Opacity() <= 0) return;
  const Ink ink = InkOf(sheet);
  WithVariant(sheet, [&](auto transparent, auto blend) {
    DirectBlock<decltype(transparent)::value, decltype(blend)::value>(
        ScanLine(static_cast<int32_t>(dy)) + dx, stride_, sheet.ScanLine(static_cast<int32_t>(st)) + sl,
        sheet.Width(), static_cast<int32_t>(w), static_cast<int32_t>(h), ink);
  });
}

void TNimbalBoard::StretchDraw(const TRect& destRect, TNimbalSheet& sheet, const TRect& sourceRect) {
  const int64_t dw = static_cast<int64_t>(destRect.Right) - destRect.Left;
  const int64_t dh = static_cast<int64_t>(destRect.Bottom) - destRect.Top;
  const int64_t sw = static_cast<int64_t>(sourceRect.Right) - sourceRect.Left;
  const int64_t sh = static_cast<int64_t>(sourceRect.Bottom) - sourceRect.Top;
  if (dw == sw && dh == sh) {
    Draw(destRect.Left, destRect.Top, sheet, sourceRect);
    return;
  }
  // Rectangles the 64-bit products cannot hold are refused. A destination
  // of no width or height draws nothing (the sampling divides by it); an
  // empty or reversed source is sampled as the arithmetic says.
  if (dw == 0 || dh == 0 || !Sane(destRect) || !Sane(sourceRect)) return;
  int64_t cdl = destRect.Left, cdt = destRect.Top, cdw = dw, cdh = dh;
  int64_t csl = sourceRect.Left, cst = sourceRect.Top, csw = sw, csh = sh;
  if (!ProportionalClip(csl, csw, cdl, cdw, sheet.Width())) return;
  if (!ProportionalClip(cst, csh, cdt, cdh, sheet.Height())) return;
  if (!ProportionalClip(cdl, cdw, csl, csw, width_)) return;
  if (!ProportionalClip(cdt, cdh, cst, csh, height_)) return;
  if (cdw <= 0 || cdh <= 0) return;
  HandOverBrightness(sheet);
  if (sheet.Opacity() <= 0) return;

  // Samples follow the unclipped rectangles, so clipping never shifts the
  // picture; samples that would fall outside the sheet are not drawn.
  const int64_t offX = cdl - destRect.Left, offY = cdt - destRect.Top;
  auto column = [&](int64_t i) { return (i + offX) * sw / dw + sourceRect.Left; };
  auto row = [&](int64_t j) { return (j + offY) * sh / dh + sourceRect.Top; };
  int64_t i0, i1, j0, j1;
  ValidRange(cdw, sheet.Width(), column, i0, i1, (sw < 0) == (dw < 0));
  ValidRange(cdh, sheet.Height(), row, j0, j1, (sh < 0) == (dh < 0));
  if (i1 <= i0 || j1 <= j0) return;
  columnMap_.resize(static_cast<size_t>(i1 - i0));
  for (int64_t i = i0; i < i1; ++i) columnMap_[static_cast<size_t>(i - i0)] = static_cast<int32_t>(column(i));
  const Ink ink = InkOf(sheet);
  const int32_t n = static_cast<int32_t>(i1 - i0);
  WithVariant(sheet, [&](auto transparent, auto blend) {
    for (int64_t j = j0; j < j1; ++j)
      MappedRow<decltype(transparent)::value, decltype(blend)::value>(
          ScanLine(static_cast<int32_t>(cdt + j)) + cdl + i0, sheet.ScanLine(static_cast<int32_t>(row(j))),
          columnMap_.data(), n, ink);
  });
}

void TNimbalBoard::ZoomDraw(double x, double y, TNimbalSheet& sheet, const TRect& sourceRect,
                            double halfWidth, double halfHeight, double zoom) {
  const long double X = x, Y = y, hw = halfWidth, hh = halfHeight, z = zoom;
  if (zoom == 1.0) {
    Draw(RoundSat(X - hw), RoundSat(Y - hh), sheet, sourceRect);
    return;
  }
  StretchDraw(Rect(RoundSat(X - z * hw), RoundSat(Y - z * hh), RoundSat(X + z * hw), RoundSat(Y + z * hh)),
              sheet, sourceRect);
}

void TNimbalBoard::RotateDraw(int32_t x, int32_t y, TNimbalSheet& sheet, const TRect& sourceRect,
                              int32_t pivotX, int32_t pivotY, uint8_t angle, double zoom) {
  if (!(zoom > 0)) return;
  HandOverBrightness(sheet);
  const long double z = zoom, s = SinOf(angle), c = CosOf(angle);
  const long double X = x, Y = y, px = pivotX, py = pivotY;
  const long double w = static_cast<long double>(sourceRect.Right) - sourceRect.Left;
  const long double h = static_cast<long double>(sourceRect.Bottom) - sourceRect.Top;
  const int32_t p0x = TruncCoord(X - z * (px * c - py * s)), p0y = TruncCoord(Y - z * (px * s + py * c));
  const int32_t p1x = TruncCoord(z * w * c + p0x), p1y = TruncCoord(z * w * s + p0y);
  const int32_t p2x = TruncCoord(p0x - z * h * s), p2y = TruncCoord(z * h * c + p0y);
  const int32_t p3x = TruncCoord(z * w * c + p2x), p3y = TruncCoord(z * w * s + p2y);
  const int32_t x0 = std::max(0, std::min({p0x, p1x, p2x, p3x}));
  const int32_t x1 = std::min(width_, std::max({p0x, p1x, p2x, p3x}));
  const int32_t y0 = std::max(0, std::min({p0y, p1y, p2y, p3y}));
  const int32_t y1 = std::min(height_, std::max({p0y, p1y, p2y, p3y}));
  if (x1 <= x0 || y1 <= y0) return;
  if (sheet.Opacity() <= 0) return;
  // Samples come from the source rectangle's part inside the sheet only.
  const int32_t sl = std::max(sourceRect.Left, 0), st = std::max(sourceRect.Top, 0);
  const int32_t sr = std::min(sourceRect.Right, sheet.Width()),
                sb = std::min(sourceRect.Bottom, sheet.Height());
  if (sr <= sl || sb <= st) return;
  const uint32_t spanX = static_cast<uint32_t>(sr - sl), spanY = static_cast<uint32_t>(sb - st);
  // 16.16 fixed point; the 32-bit steps wrap as the machine's registers do.
  // 16.16 fixed point; the 32-bit sums wrap as the machine's registers do.
  const int64_t du = TruncSat(c * 65536.0L / z), dv = TruncSat(-s * 65536.0L / z);
  const Ink ink = InkOf(sheet);
  const long double ox = static_cast<long double>(x0) - X;
  const int64_t n = x1 - x0;
  constexpr int64_t kHalf = int64_t{1} << 31;
  auto small = [&](int64_t v) { return v > -kHalf && v < kHalf; };
  // Sheets narrower than 32768 see a negative u (read as unsigned, 32768 or
  // more) as outside, so the inside part of a row is one run of columns.
  const bool runs = sr <= 32768 && sb <= 32768 && small(du) && small(dv);
  WithVariant(sheet, [&](auto transparent, auto blend) {
    constexpr bool kT = decltype(transparent)::value, kB = decltype(blend)::value;
    for (int32_t row = y0; row < y1; ++row) {
      const long double oy = static_cast<long double>(row) - Y;
      const int64_t u0 = TruncSat(((ox * c + oy * s) / z + px + sourceRect.Left) * 65536.0L);
      const int64_t v0 = TruncSat(((-s * ox + oy * c) / z + py + sourceRect.Top) * 65536.0L);
      uint16_t* dst = ScanLine(row) + x0;
      if (runs && small(u0) && small(v0) && small(u0 + (n - 1) * du) && small(v0 + (n - 1) * dv)) {
        int64_t lo = 0, hi = n;
        InsideRun(u0, du, int64_t{sl} << 16, int64_t{sr} << 16, lo, hi);
        InsideRun(v0, dv, int64_t{st} << 16, int64_t{sb} << 16, lo, hi);
        if (hi <= lo) continue;
        Row<kT, kB>(
            dst + lo,
            [&](int32_t i) {
              const int64_t k = lo + i;
              return sheet.ScanLine(static_cast<int32_t>((v0 + k * dv) >> 16))[(u0 + k * du) >> 16];
            },
            static_cast<int32_t>(hi - lo), ink);
        continue;
      }
      uint32_t u = static_cast<uint32_t>(u0), v = static_cast<uint32_t>(v0);
      for (int64_t k = 0; k < n; ++k, u += static_cast<uint32_t>(du), v += static_cast<uint32_t>(dv)) {
        const uint32_t cu = (u >> 16) - static_cast<uint32_t>(sl), cv = (v >> 16) - static_cast<uint32_t>(st);
        if (cu < spanX && cv < spanY)
          Put<kT, kB>(dst[k], sheet.ScanLine(st + static_cast<int32_t>(cv))[sl + cu], ink);
      }
    }
  });
}

void TNimbalBoard::WaveDraw(int32_t x, int32_t y, TNimbalSheet& sheet, const TRect& sourceRect,
                            int32_t halfWidth, int32_t halfHeight, int32_t amplitude, int32_t period,
                            uint8_t phase, double zoom) {
  const long double z = zoom;
  const int64_t bw = TruncCoord(halfWidth * z), bh = TruncCoord(halfHeight * z);
  const int64_t boxLeft = x - bw, boxTop = y - bh;
  const int64_t boxWidth = 2 * bw, boxHeight = 2 * bh;
  const int64_t destWidth = TruncCoord(z * (static_cast<long double>(sourceRect.Right) - sourceRect.Left));
  const int64_t destHeight = TruncCoord(z * (static_cast<long double>(sourceRect.Bottom) - sourceRect.Top));
  const int64_t sw = static_cast<int64_t>(sourceRect.Right) - sourceRect.Left;
  const int64_t sh = static_cast<int64_t>(sourceRect.Bottom) - sourceRect.Top;
  if (boxWidth <= 0 || boxHeight <= 0 || sw <= 0 || sh <= 0 || !Sane(sourceRect)) return;
  // The rows run the picture's zoomed height from the box's top; the row map
  // follows the box, so an odd height's last row repeats the last source row.
  int64_t cst = sourceRect.Top, csh = sh, cdt = boxTop, cdh = destHeight;
  if (!ProportionalClip(cst, csh, cdt, cdh, sheet.Height())) return;
  if (!ProportionalClip(cdt, cdh, cst, csh, height_)) return;
  if (csh <= 0 || cdh <= 0) return;
  HandOverBrightness(sheet);
  if (period <= 0 || sheet.Opacity() <= 0) return;

  // Column i samples S.left + min(S.width - 1, S.width * i div box width);
  // only columns inside the sheet are drawn.
  auto column = [&](int64_t i) { return sourceRect.Left + std::min(sw - 1, sw * i / boxWidth); };
  int64_t iLo, iHi;
  ValidRange(std::max<int64_t>(destWidth, 0), sheet.Width(), column, iLo, iHi);
  if (iHi <= iLo) return;
  const int64_t lastRow = cst + csh - 1;
  const long double za = z * amplitude;
  const int64_t reach = std::min<int64_t>(TruncSat(za < 0 ? -za : za) + 1, int64_t{1} << 30);
  // Columns any row can show, for one precomputed map.
  const int64_t mapLo = std::max(iLo, -boxLeft - reach), mapHi = std::min(iHi, width_ - boxLeft + reach);
  if (mapHi <= mapLo) return;
  const bool mapped = mapHi - mapLo <= (int64_t{1} << 20);
  if (mapped) {
    columnMap_.resize(static_cast<size_t>(mapHi - mapLo));
    for (int64_t i = mapLo; i < mapHi; ++i)
      columnMap_[static_cast<size_t>(i - mapLo)] = static_cast<int32_t>(column(i));
  }
  const Ink ink = InkOf(sheet);
  WithVariant(sheet, [&](auto transparent, auto blend) {
    constexpr bool kT = decltype(transparent)::value, kB = decltype(blend)::value;
    for (int64_t j = 0; j < cdh; ++j) {
      const int64_t srcRow = std::min(lastRow, sourceRect.Top + sh * (j + cdt - boxTop) / boxHeight);
      if (srcRow < 0 || srcRow >= sheet.Height()) continue;
      const uint8_t a = static_cast<uint8_t>((phase + csh * j * 256 / cdh / period) & 255);
      const int64_t shift = TruncCoord(za * SinOf(a));
      const int64_t from = std::max({iLo, mapLo, -boxLeft - shift});
      const int64_t to = std::min({iHi, mapHi, static_cast<int64_t>(width_) - boxLeft - shift});
      if (to <= from) continue;
      uint16_t* dst = ScanLine(static_cast<int32_t>(cdt + j)) + (boxLeft + shift + from);
      const uint8_t* src = sheet.ScanLine(static_cast<int32_t>(srcRow));
      if (mapped) {
        MappedRow<kT, kB>(dst, src, columnMap_.data() + (from - mapLo), static_cast<int32_t>(to - from), ink);
      } else {
        for (int64_t i = from; i < to; ++i) Put<kT, kB>(dst[i - from], src[column(i)], ink);
      }
    }
  });
}
