// The sheet blitters: the pixel rule, clipping, the brightness hand-over,
// zoom, rotation and waves, checked against a plain per-pixel reference
// written straight from the drawing rules, and a few golden frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"
#include "tests/support/GoldenFrame.h"

namespace {

// ---- helpers ---------------------------------------------------------------

void FillSheet(TNimbalSheet& sheet, int w, int h, std::mt19937& rng) {
  // The sheet takes its size first, since the loops below write up to w by h pixels through
  // ScanLine.
  sheet.SetSize(w, h);
  // About one pixel in six is forced to index 0, so that sheets drawn with Transparent set have
  // plenty of holes as well as solid pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(rng() % 6 == 0 ? 0 : rng() % 256);
  // C++ leaves the order of these three rng calls open, so one seed may give other colours under
  // another compiler. The comparisons still hold, because both drawings read the same sheet.
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                          static_cast<uint8_t>(rng()));
  sheet.UpdateColorTable();
}

// Random 16-bit values give the blend varied destination colours to mix with, and make a pixel
// that should have been left alone show up when it changes.
void FillBoard(TNimbalBoard& board, std::mt19937& rng) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) board.ScanLine(y)[x] = static_cast<uint16_t>(rng());
}

// Makes the second board start from the same size, brightness and pixels as the first. The
// brightness has to go along because each board hands its own to the shared sheet when it draws.
void CopyBoard(const TNimbalBoard& from, TNimbalBoard& to) {
  to.SetSize(from.Width(), from.Height());
  to.Brightness = from.Brightness;
  to.CopyRect(0, 0, from, Rect(0, 0, from.Width(), from.Height()));
}

// An FNV-1a style hash that takes a whole 16-bit pixel per step instead of a byte. Width and
// height are not mixed in, so it is meant for comparing boards of the same size.
uint64_t Hash(const TNimbalBoard& b) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      h = (h ^ b.ScanLine(y)[x]) * 1099511628211ull;
    }
  return h;
}

// Finds the first differing pixel, for messages.
std::string FirstDifference(const TNimbalBoard& a, const TNimbalBoard& b) {
  // The bounds come from a alone, so b must be at least as large. An empty string means that no
  // pixel differs.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x])
        return "first difference at (" + std::to_string(x) + "," + std::to_string(y) +
               "): " + std::to_string(a.ScanLine(y)[x]) + " vs " + std::to_string(b.ScanLine(y)[x]);
  return "";
}

// ---- the plain reference ---------------------------------------------------

struct Ref {
  TNimbalBoard& board;
  TNimbalSheet& sheet;

  // Must run before Pixel, which reads its colours from the table rebuilt here. It writes to the
  // sheet that the blitter under test also uses, so the sheet's brightness after a comparison says
  // nothing about the blitter.
  void HandOver() {
    sheet.Brightness = board.Brightness;
    sheet.UpdateColorTable();
  }
  // The coordinates stay 64 bits wide here, so a position far outside is rejected before Pixel
  // narrows it to int.
  bool InSheet(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < sheet.Width() && y < sheet.Height();
  }
  // Does no bounds checks of its own: the callers must already have kept (x, y) on the board and
  // (sx, sy) on the sheet.
  void Pixel(int64_t x, int64_t y, int64_t sx, int64_t sy) {
    const uint8_t index = sheet.ScanLine(static_cast<int>(sy))[sx];
    // Transparency goes by the index and not by the colour, so another index with the same palette
    // colour is still drawn.
    if (sheet.Transparent && index == 0) return;
    uint16_t& d = board.ScanLine(static_cast<int>(y))[x];
    const uint16_t c = sheet.ColorTable()[index];
    const int op = sheet.Opacity();
    // The blend would give the same result at 255: e is 256 and f is 1, and (256 * c + d) >> 8 is
    // c for a channel value d below 256. The copy is a shortcut, not a different rule.
    if (op > 254) {
      d = c;
      return;
    }
    // The weights add up to 257, not 256. This lets both ends come out exact: at opacity 0, (c +
    // 256 * d) >> 8 is d. No channel can overflow its bits, since 257 * 31 >> 8 is 31 and 257 * 63
    // >> 8 is 63.
    const int e = op + 1, f = 256 - op;
    const int r = (e * (c >> 11) + f * (d >> 11)) >> 8;
    const int g = (e * ((c >> 5) & 63) + f * ((d >> 5) & 63)) >> 8;
    const int b = (e * (c & 31) + f * (d & 31)) >> 8;
    d = static_cast<uint16_t>(r * 2048 + g * 32 + b);
  }

  // Visits every board pixel and maps it back to the source, so clipping is just a test per pixel.
  // This is slow but leaves no edge arithmetic to get wrong. A rectangle with its edges swapped
  // matches no pixel.
  void Draw(int64_t X, int64_t Y, const TRect& s) {
    HandOver();
    for (int64_t y = 0; y < board.Height(); ++y)
      for (int64_t x = 0; x < board.Width(); ++x) {
        const int64_t sx = x - X + s.Left, sy = y - Y + s.Top;
        if (sx >= s.Left && sx < s.Right && sy >= s.Top && sy < s.Bottom && InSheet(sx, sy))
          Pixel(x, y, sx, sy);
      }
  }

  // One axis of the proportional clip, as the drawing rules state it; false
  // only where it would divide by a length of 0.
  static bool Clip(int64_t& p, int64_t& n, int64_t& q, int64_t& m, int64_t L) {
    // p and n are the start and length being clipped, q and m those of the partner axis, which
    // shrinks in proportion. With p -1, n 3, q 0, m 7: n2 is 2, m becomes 7 * 2 / 3 = 4, and q
    // becomes 0 + 4 * 1 / 2 = 2. The shift of q uses the new m, so the order of the two lines
    // matters. If nothing is left, n goes to 0 or below and p stays negative.
    if (p < 0) {
      int64_t n2 = p + n;
      int64_t oldN = n;
      n = n2;
      if (n2 > 0) {
        m = m * n2 / oldN;
        q = q - m * p / n2;
        p = 0;
      }
    }
    if (p + n > L) {
      if (n == 0) return false;
      // m is scaled while n still holds the old length, then n is cut. The floor of 1 keeps a
      // partner pixel for a thin remainder: p 4, n 3, m 2 and L 5 give 2 * 1 / 3 = 0, raised to 1.
      // When p lies beyond L, n turns negative, which the callers see as empty on the board axis.
      m = m * (L - p) / n;
      if (m < 1) m = 1;
      n = L - p;
    }
    return true;
  }

  void Stretch(const TRect& d, const TRect& s) {
    // Equal sizes need no scaling and skip the proportional clip, whose divisions could drop or
    // shift edge pixels that a plain copy keeps.
    if (d.Width() == s.Width() && d.Height() == s.Height()) {
      Draw(d.Left, d.Top, s);
      return;
    }
    if (d.Width() == 0 || d.Height() == 0) return;  // the sampling divides by them
    int64_t dl = d.Left, dt = d.Top, dw = d.Width(), dh = d.Height();
    int64_t sl = s.Left, st = s.Top, sw = s.Width(), sh = s.Height();
    // The sheet is clipped first and the board second. Each clip truncates, so swapping them could
    // change which edge pixels are drawn.
    if (!Clip(sl, sw, dl, dw, sheet.Width()) || !Clip(st, sh, dt, dh, sheet.Height()) ||
        !Clip(dl, dw, sl, sw, board.Width()) || !Clip(dt, dh, st, sh, board.Height()))
      return;
    if (dw <= 0 || dh <= 0) return;
    // The colours are handed over only once some destination is left, so an empty stretch does not
    // touch the sheet.
    HandOver();
    for (int64_t y = dt; y < dt + dh; ++y)
      for (int64_t x = dl; x < dl + dw; ++x) {
        // Sampling goes by the unclipped rectangles. The clip only chooses which pixels are drawn,
        // not what they show, so a picture sliding off an edge keeps its scale. The 64-bit x keeps
        // the product from overflowing. InSheet is still needed, because the truncated clip can
        // leave a column that samples just outside.
        const int64_t sx = (x - d.Left) * s.Width() / d.Width() + s.Left;
        const int64_t sy = (y - d.Top) * s.Height() / d.Height() + s.Top;
        if (InSheet(sx, sy)) Pixel(x, y, sx, sy);
      }
  }

  void Zoom(double X, double Y, const TRect& s, double hw, double hh, double z) {
    // nearbyint rounds halves to even in the default rounding mode.
    auto r = [](long double v) { return static_cast<int32_t>(std::nearbyint(v)); };
    // Zoom 1 rounds one corner and keeps the source size. Rounding both corners could change it:
    // with X 10 and hw 2.5, 7.5 goes to 8 and 12.5 to 12, which makes a source of 5 columns only 4
    // wide.
    if (z == 1.0) Draw(r((long double)X - hw), r((long double)Y - hh), s);
    else
      Stretch(Rect(r(X - (long double)z * hw), r(Y - (long double)z * hh), r(X + (long double)z * hw),
                   r(Y + (long double)z * hh)),
              s);
  }

  void Rotate(int X, int Y, const TRect& s, int px, int py, uint8_t a, double zoom) {
    // Written as a negation so that a NaN zoom is refused along with zero and negative ones,
    // before anything divides by it.
    if (!(zoom > 0)) return;
    HandOver();
    const long double z = zoom, sn = SinOf(a), cs = CosOf(a);
    const long double w = s.Width(), h = s.Height();
    auto tr = [](long double v) { return static_cast<int64_t>(v); };
    // p0 is where the source's top-left lands when the pivot (px, py) sits on (X, Y); p1 and p2
    // are the ends of its top and left edges, p3 the opposite corner. The others build on the
    // already truncated p0, and p3 on p2, so computing each from the exact values could move the
    // box by a pixel.
    const int64_t p0x = tr(X - z * (px * cs - py * sn)), p0y = tr(Y - z * (px * sn + py * cs));
    const int64_t p1x = tr(z * w * cs + p0x), p1y = tr(z * w * sn + p0y);
    const int64_t p2x = tr(p0x - z * h * sn), p2y = tr(z * h * cs + p0y);
    const int64_t p3x = tr(z * w * cs + p2x), p3y = tr(z * w * sn + p2y);
    // The box around the four corners is cut to the board, which keeps Pixel's writes inside it.
    // The upper bounds are exclusive, so the pixels at the largest corner coordinate are not
    // drawn.
    const int64_t bx0 = std::max<int64_t>(0, std::min({p0x, p1x, p2x, p3x}));
    const int64_t bx1 = std::min<int64_t>(board.Width(), std::max({p0x, p1x, p2x, p3x}));
    const int64_t by0 = std::max<int64_t>(0, std::min({p0y, p1y, p2y, p3y}));
    const int64_t by1 = std::min<int64_t>(board.Height(), std::max({p0y, p1y, p2y, p3y}));
    // The source step for one board column to the right, in 16.16 fixed point. Unturned at zoom 2,
    // du is 32768, half a source pixel.
    const int64_t du = tr(cs * 65536 / z), dv = tr(-sn * 65536 / z);
    for (int64_t y = by0; y < by1; ++y) {
      // Each row starts again from the exact inverse rotation, so the rounding in du and dv builds
      // up along one row at most and not down the picture.
      const int64_t u0 = tr((((bx0 - X) * cs + (y - Y) * sn) / z + px + s.Left) * 65536);
      const int64_t v0 = tr(((-sn * (bx0 - X) + (y - Y) * cs) / z + py + s.Top) * 65536);
      for (int64_t x = bx0; x < bx1; ++x) {
        // Negative positions wrap to large unsigned ones: -0.5 is -32768, which becomes 0xFFFF8000
        // and then column 65535, outside a small sheet. A signed truncation would have pulled it
        // into column 0. The wrap also means that sx and sy are never negative, even for a source
        // rectangle that starts left of the sheet.
        const uint32_t u = static_cast<uint32_t>(u0 + (x - bx0) * du),
                       v = static_cast<uint32_t>(v0 + (x - bx0) * dv);
        const int64_t sx = u >> 16, sy = v >> 16;
        if (sx >= s.Left && sx < s.Right && sy >= s.Top && sy < s.Bottom && InSheet(sx, sy))
          Pixel(x, y, sx, sy);
      }
    }
  }

  void Wave(int X, int Y, const TRect& s, int hw, int hh, int A, int T, uint8_t phase, double zoom) {
    const long double z = zoom;
    // Two sizes are kept apart. The box is twice the truncated half size and sets the sampling
    // scale; destW and destH are the truncated full size and set how far the drawing runs. For 16
    // pixels at zoom 1.35 with a half size of 8, the box is 2 * 10 = 20 but the drawing covers 21.
    const int64_t bl = X - static_cast<int64_t>(hw * z), bt = Y - static_cast<int64_t>(hh * z);
    const int64_t br = X + static_cast<int64_t>(hw * z), bb = Y + static_cast<int64_t>(hh * z);
    const int64_t destW = static_cast<int64_t>(z * s.Width()), destH = static_cast<int64_t>(z * s.Height());
    const int64_t boxW = br - bl, boxH = bb - bt;
    if (boxW <= 0 || boxH <= 0 || s.Width() <= 0 || s.Height() <= 0) return;
    int64_t st = s.Top, sh = s.Height(), dt = bt, dh = destH;
    // Only the vertical axis is clipped in proportion. The columns are cut row by row below, as
    // each row has its own shift.
    if (!Clip(st, sh, dt, dh, sheet.Height()) || !Clip(dt, dh, st, sh, board.Height())) return;
    if (sh <= 0 || dh <= 0) return;
    HandOver();
    // T divides the angle below, so zero must stop here. The check comes after the hand-over: a
    // wave without a period draws nothing but still leaves the board's brightness on the sheet.
    if (T <= 0) return;
    for (int64_t j = 0; j < dh; ++j) {
      // j + dt - bt counts from the unclipped top, so clipping does not slide the picture. With 9
      // source rows and a box of 8, the ninth row gives 9 * 8 / 8 = 9 and is held to 8.
      const int64_t sy = std::min(st + sh - 1, s.Top + s.Height() * (j + dt - bt) / boxH);
      // One turn of 256 is spread over T source rows: unzoomed with T 32, each row adds 8. The
      // count starts at the first row the clip leaves, not at the picture's top, so the wave's
      // phase moves with the clipping.
      const uint8_t a = static_cast<uint8_t>((phase + sh * j * 256 / dh / T) % 256);
      const int64_t shift = static_cast<int64_t>(z * A * SinOf(a));
      // These limits keep bl + shift + i between 0 and the board's width. A shift larger than the
      // board makes from reach or pass to, and the row is skipped.
      const int64_t from = std::max<int64_t>(0, -bl - shift);
      const int64_t to = std::min<int64_t>(destW, board.Width() - bl - shift);
      for (int64_t i = from; i < to; ++i) {
        // The scale comes from the box while i may run past it, so the last columns are held to
        // the source's right edge. The source was not clipped sideways, hence the InSheet test.
        const int64_t sx = s.Left + std::min<int64_t>(s.Width() - 1, s.Width() * i / boxW);
        if (InSheet(sx, sy)) Pixel(bl + shift + i, dt + j, sx, sy);
      }
    }
  }
};

// Sizes run from -2 to hi - lo, so empty and inverted rectangles turn up as well, and the far
// edges may pass hi.
TRect RandomRect(std::mt19937& rng, int lo, int hi) {
  auto r = [&](int a, int b) { return a + static_cast<int>(rng() % static_cast<unsigned>(b - a + 1)); };
  int l = r(lo, hi), t = r(lo, hi);
  return Rect(l, t, l + r(-2, hi - lo), t + r(-2, hi - lo));
}

// Two boards with the same content and one shared sheet, all derived from the seed. A failing seed
// can be rerun alone, as no state carries over from one scene to the next.
struct Scene {
  std::mt19937 rng;
  TNimbalSheet sheet;
  TNimbalBoard a, b;
  explicit Scene(unsigned seed) : rng(seed) {
    FillSheet(sheet, 1 + static_cast<int>(rng() % 19), 1 + static_cast<int>(rng() % 17), rng);
    a.SetSize(40, 30);
    FillBoard(a, rng);
    // The edge values 0, 1, 254 and 255 are listed because a uniform draw would seldom hit them,
    // and 255 appears twice to give the plain copy more weight. The modulus below must follow the
    // length of the list.
    const int opacities[] = {0, 1, 128, 254, 255, 255, static_cast<int>(rng() % 256)};
    sheet.SetOpacity(opacities[rng() % 7]);
    sheet.Transparent = rng() % 2;
    const int brightness[] = {100, 100, 50, 150, 0, 200};
    a.Brightness = brightness[rng() % 6];
    // Comes last, so that the twin gets the final pixels and brightness.
    CopyBoard(a, b);
  }
  ::testing::AssertionResult Same(const std::string& what) {
    if (Hash(a) == Hash(b) && FirstDifference(a, b).empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": " << FirstDifference(a, b);
  }
};

// ---- differential tests ----------------------------------------------------

TEST(NimbalBlitters, DrawAndStretchDrawMatchTheReference) {
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    Scene s(seed);
    const TRect src = RandomRect(s.rng, -8, 24);
    const TRect dst = RandomRect(s.rng, -20, 50);
    if (seed % 3 == 0) {
      // x runs from -20 to 49 and y from -20 to 39 on a 40 by 30 board, so pictures cross every
      // edge or miss the board altogether.
      const int x = static_cast<int>(s.rng() % 70) - 20, y = static_cast<int>(s.rng() % 60) - 20;
      s.a.Draw(x, y, s.sheet, src);
      Ref{s.b, s.sheet}.Draw(x, y, src);
      ASSERT_TRUE(s.Same("Draw seed " + std::to_string(seed)));
    } else {
      // The blitter draws on one board and the reference repeats the call on its twin. Both take
      // their colours from the same sheet, so its opacity and transparency must not change in
      // between.
      s.a.StretchDraw(dst, s.sheet, src);
      Ref{s.b, s.sheet}.Stretch(dst, src);
      ASSERT_TRUE(s.Same("StretchDraw seed " + std::to_string(seed)));
    }
  }
}

TEST(NimbalBlitters, ZoomDrawMatchesTheReference) {
  const double zooms[] = {1.0, 0.5, 2.0, 1.5, 0.25, 3.0, 0.01, 0.0, 1.25};
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    Scene s(seed);
    const TRect src = seed % 4 ? s.sheet.BoundsRect() : RandomRect(s.rng, -6, 20);
    // Half steps in x, together with the half widths of odd sources, bring up the ties that the
    // rounding rule has to settle.
    const double x = static_cast<int>(s.rng() % 80) - 20 + (s.rng() % 2) * 0.5;
    const double y = static_cast<int>(s.rng() % 60) - 15;
    const double z = zooms[s.rng() % 9];
    const double hw = src.Width() / 2.0, hh = src.Height() / 2.0;
    s.a.ZoomDraw(x, y, s.sheet, src, hw, hh, z);
    Ref{s.b, s.sheet}.Zoom(x, y, src, hw, hh, z);
    ASSERT_TRUE(s.Same("ZoomDraw seed " + std::to_string(seed)));
  }
}

TEST(NimbalBlitters, RotateDrawMatchesTheReference) {
  const double zooms[] = {1.0, 0.5, 2.0, 1.3, 0.0, -1.0, 0.05};
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    Scene s(seed);
    const TRect src = seed % 3 ? s.sheet.BoundsRect() : RandomRect(s.rng, -6, 24);
    const int x = static_cast<int>(s.rng() % 70) - 15, y = static_cast<int>(s.rng() % 50) - 10;
    const int px = static_cast<int>(s.rng() % 20) - 2, py = static_cast<int>(s.rng() % 20) - 2;
    // Every fifth seed takes an exact quarter turn, where sine or cosine is almost 0 and
    // truncation is most likely to tip a corner or a sample over to the next pixel.
    const uint8_t angle = static_cast<uint8_t>(seed % 5 == 0 ? (s.rng() % 4) * 64 : s.rng());
    const double z = zooms[s.rng() % 7];
    s.a.RotateDraw(x, y, s.sheet, src, px, py, angle, z);
    Ref{s.b, s.sheet}.Rotate(x, y, src, px, py, angle, z);
    ASSERT_TRUE(s.Same("RotateDraw seed " + std::to_string(seed)));
  }
}

TEST(NimbalBlitters, WaveDrawMatchesTheReference) {
  const double zooms[] = {1.0, 0.5, 2.0, 1.5, 0.0};
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    Scene s(seed);
    const TRect src = seed % 3 ? s.sheet.BoundsRect() : RandomRect(s.rng, -6, 24);
    const int x = static_cast<int>(s.rng() % 70) - 15, y = static_cast<int>(s.rng() % 50) - 10;
    // The half width is off by up to one either way, so the box and the drawn width disagree and
    // the hold at the last column gets used.
    const int hw = src.Width() / 2 + static_cast<int>(s.rng() % 3) - 1, hh = src.Height() / 2;
    // Now and then an amplitude far beyond the board, whose rows take the
    // path without a shared column map.
    const int amplitude = seed % 50 == 0 ? 3000000 : static_cast<int>(s.rng() % 13) - 6;
    // Periods run from -3 to 36, so zero and negative ones, which draw nothing, are included.
    const int period = static_cast<int>(s.rng() % 40) - 3;
    const uint8_t phase = static_cast<uint8_t>(s.rng());
    const double z = zooms[s.rng() % 5];
    s.a.WaveDraw(x, y, s.sheet, src, hw, hh, amplitude, period, phase, z);
    Ref{s.b, s.sheet}.Wave(x, y, src, hw, hh, amplitude, period, phase, z);
    ASSERT_TRUE(s.Same("WaveDraw seed " + std::to_string(seed)));
  }
}

// ---- named behaviours ------------------------------------------------------

// A sheet of one colour (index 1) on a board of another.
struct Plain {
  TNimbalSheet sheet;
  TNimbalBoard board;
  Plain(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    sheet.SetSize(w, h);
    sheet.FillRect(sheet.BoundsRect(), 1);
    sheet.SetPaletteEntry(1, r, g, b);
    sheet.UpdateColorTable();
    board.SetSize(8, 8);
  }
};

TEST(NimbalBlitters, PixelRuleAtTheOpacityEdges) {
  struct Case {
    int opacity;
    uint16_t board, want;
  };
  const uint16_t white = 0xFFFF;
  const Case cases[] = {
      {255, 0, white},
      {254, 0, Rgb565(30, 62, 30)},  // e 255: (255 * 31) >> 8 = 30
      {128, 0, Rgb565(15, 31, 15)},  // e 129
      {1, 0, 0},                     // e 2: (2 * 31) >> 8 = 0
      {0, Rgb565(3, 4, 5), Rgb565(3, 4, 5)},
      {1, Rgb565(31, 63, 31), white},          // (2*31 + 255*31) >> 8 = 31
      {300, 0, white},                         // held to 255
      {-5, Rgb565(1, 2, 3), Rgb565(1, 2, 3)},  // held to 0
  };
  // Each case gets a new sheet and board, since a blend depends on what the board already holds.
  for (const Case& c : cases) {
    Plain p(2, 2, 255, 255, 255);
    p.sheet.SetOpacity(c.opacity);
    p.board.ScanLine(0)[0] = c.board;
    p.board.Draw(0, 0, p.sheet, p.sheet.BoundsRect());
    EXPECT_EQ(p.board.ScanLine(0)[0], c.want) << "opacity " << c.opacity;
  }
}

TEST(NimbalBlitters, TransparentIndexZeroLeavesTheBoard) {
  Plain p(2, 1, 255, 0, 0);
  p.sheet.ScanLine(0)[0] = 0;
  p.board.ScanLine(0)[0] = 1234;
  p.board.ScanLine(0)[1] = 1234;
  p.sheet.Transparent = true;
  p.board.Draw(0, 0, p.sheet, p.sheet.BoundsRect());
  EXPECT_EQ(p.board.ScanLine(0)[0], 1234);
  EXPECT_EQ(p.board.ScanLine(0)[1], Rgb565(31, 0, 0));
  // The same sheet pixel is now drawn: with the flag off, index 0 is an ordinary colour and
  // overwrites the 1234 that survived the first draw.
  p.sheet.Transparent = false;
  p.board.Draw(0, 0, p.sheet, p.sheet.BoundsRect());
  EXPECT_EQ(p.board.ScanLine(0)[0], 0);  // index 0 of a black palette entry
}

TEST(NimbalBlitters, BrightnessIsHandedToTheSheetAndBack) {
  Plain p(1, 1, 255, 255, 255);
  p.board.Brightness = 50;
  p.board.Draw(0, 0, p.sheet, p.sheet.BoundsRect());
  EXPECT_EQ(p.sheet.Brightness, 50);
  // Half brightness truncates per channel: 31 * 50 / 100 is 15 and 63 * 50 / 100 is 31.
  EXPECT_EQ(p.board.ScanLine(0)[0], Rgb565(15, 31, 15));
  p.board.Brightness = 150;
  p.board.Draw(1, 0, p.sheet, p.sheet.BoundsRect());
  p.board.ScanLine(0)[2] = 0;
  // Brightness above 100 lifts colours towards white, so a black sheet is the one on which the
  // lift can be measured.
  Plain dark(1, 1, 0, 0, 0);
  dark.board.Brightness = 150;
  dark.board.Draw(0, 0, dark.sheet, dark.sheet.BoundsRect());
  EXPECT_EQ(dark.board.ScanLine(0)[0], Rgb565(15, 31, 15));  // 0 + 50 * 31 div 100
  // Back at 100 the white must be complete again, which shows that the table is rebuilt from the
  // palette and not from the colours left by the darker and brighter draws.
  p.board.Brightness = 100;
  p.board.Draw(2, 0, p.sheet, p.sheet.BoundsRect());
  EXPECT_EQ(p.board.ScanLine(0)[2], 0xFFFF);
  EXPECT_EQ(p.sheet.Brightness, 100);
  // Nothing left to draw: the sheet keeps its brightness.
  p.board.Brightness = 20;
  p.board.Draw(50, 50, p.sheet, p.sheet.BoundsRect());
  EXPECT_EQ(p.sheet.Brightness, 100);
}

TEST(NimbalBlitters, ZoomOneIsDrawAtTheRoundedCorner) {
  TNimbalSheet sheet;
  std::mt19937 rng(7);
  FillSheet(sheet, 16, 16, rng);
  TNimbalBoard a, b;
  a.SetSize(40, 40);
  b.SetSize(40, 40);
  a.ZoomDraw(20, 20, sheet, sheet.BoundsRect(), 8, 8, 1.0);
  b.Draw(12, 12, sheet, sheet.BoundsRect());
  EXPECT_EQ(Hash(a), Hash(b));
  // Halves round to even: 10 - 0.5 * 15 = 2.5 gives 2, 10 + 7.5 gives 18.
  a.Clear();
  b.Clear();
  sheet.SetSize(30, 30);
  sheet.FillRect(sheet.BoundsRect(), 9);
  a.ZoomDraw(10, 10, sheet, sheet.BoundsRect(), 15, 15, 0.5);
  b.StretchDraw(Rect(2, 2, 18, 18), sheet, sheet.BoundsRect());
  EXPECT_EQ(Hash(a), Hash(b));
  // These probes guard against two blank boards passing as equal: the first corner pixel is lit,
  // and the pixels just outside both corners are not.
  EXPECT_NE(a.ScanLine(2)[2], 0);
  EXPECT_EQ(a.ScanLine(1)[1], 0);
  EXPECT_EQ(a.ScanLine(18)[18], 0);
}

TEST(NimbalBlitters, EmptyRectanglesBeyondTheBoardDrawNothing) {
  Plain p(16, 16, 255, 255, 255);
  p.board.SetSize(320, 240);
  // A zoom that rounds the picture to nothing, far right and far below.
  p.board.ZoomDraw(400, 100, p.sheet, p.sheet.BoundsRect(), 8, 8, 0.01);
  p.board.ZoomDraw(100, 300, p.sheet, p.sheet.BoundsRect(), 8, 8, 0.0);
  // The first rectangle has no width and lies right of the 320 columns. The second call has an
  // empty source beyond the 16-column sheet, where the proportional clip would have a length of 0
  // as its divisor.
  p.board.StretchDraw(Rect(330, 0, 330, 10), p.sheet, Rect(0, 0, 4, 4));
  p.board.StretchDraw(Rect(0, 0, 10, 10), p.sheet, Rect(20, 0, 20, 4));
  // Absurd rectangles are refused before any product can overflow.
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  // These widths come to about 4294967295, which does not fit in 32 bits, so even right minus left
  // has to be worked out with care.
  p.board.StretchDraw(Rect(lo, lo, hi, hi), p.sheet, Rect(lo, lo, hi - 1, hi));
  p.board.StretchDraw(Rect(500, 0, hi, 10), p.sheet, Rect(lo, 0, 16, 16));
  p.board.WaveDraw(400, 100, p.sheet, Rect(lo, lo, hi, hi), 8, 8, 3, 16, 0, 1.0);
  p.board.RotateDraw(400, 400, p.sheet, Rect(lo, lo, hi, hi), hi, lo, 37, 1e-300);
  EXPECT_EQ(Hash(p.board), [] {
    TNimbalBoard e;
    e.SetSize(320, 240);
    return Hash(e);
  }());
}

TEST(NimbalBlitters, StretchNeverSamplesLeftOfTheSheet) {
  // Source (-1, 0, 2, 1) on a sheet 5 wide onto 7 columns: the first column
  // the clip leaves would sample column -1; it stays as it was.
  TNimbalSheet sheet;
  sheet.SetSize(5, 2);
  // Row 1 holds 99, an index absent from row 0, so that a read straying out of row 0 into it can
  // be told apart.
  for (int x = 0; x < 5; ++x) sheet.ScanLine(0)[x] = static_cast<uint8_t>(10 + x), sheet.ScanLine(1)[x] = 99;
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), 0, 0);
  sheet.UpdateColorTable();
  TNimbalBoard board;
  board.SetSize(10, 1);
  for (int x = 0; x < 10; ++x) board.ScanLine(0)[x] = 7;
  board.StretchDraw(Rect(0, 0, 7, 1), sheet, Rect(-1, 0, 2, 1));
  for (int x = 0; x < 10; ++x) {
    // Columns 2 to 5 give -1, 0, 0 and 1, so the drawn ones show sheet columns 0, 0 and 1.
    const int64_t sx = x * 3 / 7 - 1;
    // The clip leaves destination columns 2..5; column 2 samples -1.
    const uint16_t want = (x >= 2 && x < 6 && sx >= 0) ? sheet.ColorTable()[10 + sx] : 7;
    EXPECT_EQ(board.ScanLine(0)[x], want) << x;
  }
  EXPECT_NE(board.ScanLine(0)[2], sheet.ColorTable()[99]);  // never the row above's last pixel
}

TEST(NimbalBlitters, StretchDrawsSlivers) {
  // A 2 by 2 sheet (indices 1 2 / 3 4) scaled ten times.
  TNimbalSheet sheet;
  sheet.SetSize(2, 2);
  sheet.ScanLine(0)[0] = 1, sheet.ScanLine(0)[1] = 2, sheet.ScanLine(1)[0] = 3, sheet.ScanLine(1)[1] = 4;
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i * 8), 0, 0);
  sheet.UpdateColorTable();
  const auto& c = sheet.ColorTable();
  struct Case {
    const char* what;
    TRect dest, source;
    int left, top, right, bottom;  // the board pixels drawn
    uint8_t index;                 // what they show
  };
  // In the left sliver the clip leaves a source width of 2 * 5 / 20 = 0, yet the five columns must
  // be drawn. They sample by the full rectangles: (0 + 15) * 2 / 20 is column 1, which holds index
  // 2. The top sliver does the same with rows.
  const Case cases[] = {
      // Only half a source pixel shows at the left or top edge.
      {"left sliver", Rect(-15, 0, 5, 10), Rect(0, 0, 2, 1), 0, 0, 5, 10, 2},
      {"top sliver", Rect(0, -15, 10, 5), Rect(0, 0, 1, 2), 0, 0, 10, 5, 3},
      // An empty source rectangle samples its left column.
      {"empty source", Rect(0, 0, 4, 4), Rect(1, 1, 1, 2), 0, 0, 4, 4, 4},
  };
  for (const Case& k : cases) {
    TNimbalBoard board;
    board.SetSize(12, 12);
    board.StretchDraw(k.dest, sheet, k.source);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= k.left && x < k.right && y >= k.top && y < k.bottom;
        EXPECT_EQ(board.ScanLine(y)[x], inside ? c[k.index] : 0) << k.what << " at " << x << "," << y;
      }
  }
}

TEST(NimbalBlitters, RotateQuarterTurnLandsOnTheExactPixels) {
  // A 4x3 sheet turned by 64 about its top-left at (10, 5): source column u
  // goes to board row 5 + u and source row v to column 10 - v; column 7 gets
  // the edge sample v = 3 (outside), column 10 lies outside the box.
  TNimbalSheet sheet;
  sheet.SetSize(4, 3);
  // The indices 1 to 12 are all different, and red i * 8 keeps them apart in 5 bits, so a swapped
  // or mirrored pixel cannot match by chance.
  for (int v = 0; v < 3; ++v)
    for (int u = 0; u < 4; ++u) sheet.ScanLine(v)[u] = static_cast<uint8_t>(1 + u + 4 * v);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(i * 8), static_cast<uint8_t>(i), 0);
  sheet.UpdateColorTable();
  TNimbalBoard board;
  board.SetSize(16, 12);
  board.RotateDraw(10, 5, sheet, sheet.BoundsRect(), 0, 0, 64, 1.0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      uint16_t want = 0;
      if (y >= 5 && y < 9 && (x == 8 || x == 9)) want = sheet.ColorTable()[sheet.ScanLine(10 - x)[y - 5]];
      ASSERT_EQ(board.ScanLine(y)[x], want) << x << "," << y;
    }
  // Angle 0 at zoom 1 is Draw at the pivot's offset.
  TNimbalBoard a, b;
  a.SetSize(16, 12);
  b.SetSize(16, 12);
  // With the pivot (2, 1) placed on (6, 6), the sheet's corner lands on (4, 5).
  a.RotateDraw(6, 6, sheet, sheet.BoundsRect(), 2, 1, 0, 1.0);
  b.Draw(4, 5, sheet, sheet.BoundsRect());
  EXPECT_EQ(Hash(a), Hash(b));
  // A half turn: board (X - k, Y - l) samples near source (k, l). Sine 128
  // is a tiny negative in extended precision, so the row falls just short
  // of 1 and board (7, 5) shows source (1, 0).
  a.Clear();
  a.RotateDraw(8, 6, sheet, sheet.BoundsRect(), 0, 0, 128, 1.0);
  EXPECT_EQ(a.ScanLine(5)[7], sheet.ColorTable()[sheet.ScanLine(0)[1]]);
  // After a half turn the pivot corner is the box's far, exclusive corner, so the pixel at (8, 6)
  // itself stays blank.
  EXPECT_EQ(a.ScanLine(6)[8], 0);
}

TEST(NimbalBlitters, WavePeriodZeroAndAmplitudeZero) {
  TNimbalSheet sheet;
  std::mt19937 rng(3);
  FillSheet(sheet, 12, 10, rng);
  TNimbalBoard a, b;
  a.SetSize(30, 30);
  b.SetSize(30, 30);
  // A period of 0 draws nothing, so the board must still equal the untouched one.
  a.WaveDraw(15, 15, sheet, sheet.BoundsRect(), 6, 5, 4, 0, 0, 1.0);
  EXPECT_EQ(Hash(a), Hash(b));
  // Without amplitude the phase has no effect, and the wave is a plain draw at (15 - 6, 15 - 5).
  a.WaveDraw(15, 15, sheet, sheet.BoundsRect(), 6, 5, 0, 32, 77, 1.0);
  b.Draw(9, 10, sheet, sheet.BoundsRect());
  EXPECT_EQ(Hash(a), Hash(b));
  a.Clear();
  b.Clear();
  a.WaveDraw(15, 15, sheet, sheet.BoundsRect(), 6, 5, 0, 32, 77, 2.0);
  // At zoom 2 the half sizes 6 and 5 become 12 and 10, giving 3 to 27 across and 5 to 25 down.
  b.StretchDraw(Rect(3, 5, 27, 25), sheet, sheet.BoundsRect());
  EXPECT_EQ(Hash(a), Hash(b));
  // A huge amplitude: rows 0..3 have angle 0 (10 * j * 256 div 10 div 1000)
  // and land unshifted; every other row is pushed far off the board.
  a.Clear();
  b.Clear();
  a.WaveDraw(15, 15, sheet, sheet.BoundsRect(), 6, 5, 3000000, 1000, 0, 1.0);
  b.Draw(9, 10, sheet, Rect(0, 0, 12, 4));
  EXPECT_EQ(Hash(a), Hash(b));
}

// The wave's rows run the zoomed picture's whole height even where the box,
// twice the truncated half height, is a row shorter; the rows still sample
// by the box, the last ones held to the picture's last row.
TEST(NimbalBlitters, WaveRowsCoverTheZoomedHeight) {
  struct Case {
    int w, h;
    double zoom;
    int rows, columns;  // trunc(zoom * height), trunc(zoom * width)
  };
  const Case cases[] = {
      {9, 9, 1.0, 9, 9}, {17, 33, 1.0, 33, 17}, {16, 16, 1.35, 21, 21}, {8, 6, 2.0, 12, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " zoom " + std::to_string(c.zoom));
    TNimbalSheet sheet;
    sheet.SetSize(c.w, c.h);
    // Rows stay below 40, so each row and column class has its own index; the largest, 1 + 32 +
    // 160 = 193, fits in a byte.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + y + 40 * (x % 5));
    // The constant blue of 9 leaves one bit set in 565, so no drawn pixel is 0 and the row count
    // below can take nonzero as drawn.
    for (int i = 0; i < 256; ++i)
      sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9);
    sheet.UpdateColorTable();
    TNimbalBoard board;
    board.SetSize(64, 64);
    const int X = 30, Y = 30, hw = c.w / 2, hh = c.h / 2;
    board.WaveDraw(X, Y, sheet, sheet.BoundsRect(), hw, hh, 0, 32, 0, c.zoom);
    const int bw = static_cast<int>(hw * c.zoom), bh = static_cast<int>(hh * c.zoom);
    int drawnRows = 0;
    for (int y = 0; y < 64; ++y) {
      const int j = y - (Y - bh);
      bool any = false;
      for (int x = 0; x < 64; ++x) {
        const int i = x - (X - bw);
        uint16_t want = 0;
        if (j >= 0 && j < c.rows && i >= 0 && i < c.columns) {
          const int sy = std::min(c.h - 1, c.h * j / (2 * bh)), sx = std::min(c.w - 1, c.w * i / (2 * bw));
          want = sheet.ColorTable()[sheet.ScanLine(sy)[sx]];
        }
        ASSERT_EQ(board.ScanLine(y)[x], want) << "board (" << x << ", " << y << ")";
        any = any || board.ScanLine(y)[x] != 0;
      }
      drawnRows += any;
    }
    EXPECT_EQ(drawnRows, c.rows);
  }
}

TEST(NimbalBlitters, SourceLargerThanTheSheetStaysInside) {
  // Rotation and waves are given the whole sheet by the game, but a larger
  // rectangle must not read past the pixels.
  Plain p(3, 3, 255, 255, 255);
  p.board.SetSize(20, 20);
  // The source reaches 5 pixels beyond the 3 by 3 sheet on the left and top and 6 on the right and
  // bottom, so most samples must be turned away.
  p.board.RotateDraw(10, 10, p.sheet, Rect(-5, -5, 9, 9), 7, 7, 37, 1.0);
  p.board.WaveDraw(10, 10, p.sheet, Rect(-5, -5, 9, 9), 7, 7, 3, 16, 5, 1.0);
  int lit = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) lit += p.board.ScanLine(y)[x] != 0;
  EXPECT_GT(lit, 0);
  EXPECT_LE(lit, 9 + 9 + 12);  // the sheet's 9 pixels, drawn twice, a few stretched
}

// ---- golden frames ---------------------------------------------------------

// Sheets with shapes a person can check in the written frame.
void TileSheet(TNimbalSheet& s) {
  s.SetSize(64, 64);
  // A checkerboard of indices 1 and 2 in 16-pixel tiles. Adding 2 on each tile's first row and
  // column gives 3 and 4, which share one colour and form the grid lines.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      s.ScanLine(y)[x] =
          static_cast<uint8_t>(1 + ((x / 16 + y / 16) % 2) + (x % 16 == 0 || y % 16 == 0 ? 2 : 0));
  s.SetPaletteEntry(1, 40, 120, 40);
  s.SetPaletteEntry(2, 60, 150, 60);
  s.SetPaletteEntry(3, 20, 80, 20);
  s.SetPaletteEntry(4, 20, 80, 20);
  s.UpdateColorTable();
}

void FigureSheet(TNimbalSheet& s) {
  s.SetSize(24, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x) {
      // Pixels outside the head and body keep index 0, which Compose makes transparent. The head
      // ends at row 14, just above the body, so the order of the two tests does not matter.
      const int dx = x - 12, dy = y - 9;
      uint8_t i = 0;
      if (dx * dx + dy * dy < 36) i = 1;                 // head
      if (y >= 15 && y < 30 && x >= 6 && x < 18) i = 2;  // body
      s.ScanLine(y)[x] = i;
    }
  s.SetPaletteEntry(1, 250, 210, 170);
  s.SetPaletteEntry(2, 60, 80, 200);
  s.UpdateColorTable();
}

void PictureSheet(TNimbalSheet& s) {
  s.SetSize(80, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      // The ramp runs from 1 at x 0 to 64 at x 79, matching the palette entries set below. The
      // later lines overwrite it, so the frame and marker lie on top. The off-centre marker makes
      // a turn or a mirroring easy to see.
      uint8_t i = static_cast<uint8_t>(1 + x * 63 / 79);    // a red-to-blue ramp
      if (y < 4 || y >= 56 || x < 4 || x >= 76) i = 100;    // a white frame
      if (x >= 10 && x < 20 && y >= 10 && y < 20) i = 101;  // a marker at the top-left
      s.ScanLine(y)[x] = i;
    }
  for (int i = 1; i <= 64; ++i)
    s.SetPaletteEntry(i, static_cast<uint8_t>(255 - i * 3), 40, static_cast<uint8_t>(i * 3));
  s.SetPaletteEntry(100, 255, 255, 255);
  s.SetPaletteEntry(101, 255, 230, 0);
  s.UpdateColorTable();
}

// A field-like composition on the screen board, every blitter at once.
void Compose(TNimbalBoard& screen, int brightness) {
  TNimbalSheet tiles, figure, picture;
  TileSheet(tiles);
  FigureSheet(figure);
  PictureSheet(picture);
  screen.SetSize(320, 240);
  // Set before the first draw, because each blitter hands the board's current brightness to the
  // sheet it draws.
  screen.Brightness = brightness;
  // Twenty by fifteen tiles of 16 cover the 320 by 240 board exactly. Bounds takes a width and
  // height where Rect takes the far corner.
  for (int ty = 0; ty < 15; ++ty)
    for (int tx = 0; tx < 20; ++tx)
      screen.Draw(tx * 16, ty * 16, tiles, Bounds((tx % 4) * 16, (ty % 4) * 16, 16, 16));
  figure.Transparent = true;
  screen.Draw(150, 100, figure, figure.BoundsRect());
  // The three picture draws share one sheet, so each sets the opacity it needs; without the reset
  // to 255 the wave would be blended at 200.
  picture.SetOpacity(128);
  screen.ZoomDraw(60, 60, picture, picture.BoundsRect(), 40, 30, 1.5);
  picture.SetOpacity(200);
  screen.RotateDraw(240, 70, picture, picture.BoundsRect(), 40, 30, 37, 1.0);
  picture.SetOpacity(255);
  screen.WaveDraw(160, 190, picture, picture.BoundsRect(), 40, 30, 6, 32, 40, 1.0);
  // Reaches past the right and bottom edges on purpose, so the frame also covers the clipping of a
  // fill.
  screen.FillRect(Rect(300, 220, 330, 250), 200, 100, 50);
}

TEST(NimbalBlitters, GoldenFrames) {
  struct Case {
    const char* name;
    int brightness;
  };
  const Case cases[] = {
      {"composition_100", 100},
      {"composition_50", 50},
      {"composition_150", 150},
  };
  for (const Case& c : cases) {
    // Board and sheets are new for each case, so no brightness or pixel carries over from one
    // golden frame to the next.
    TNimbalBoard screen;
    Compose(screen, c.brightness);
    EXPECT_TRUE(BoardMatchesGolden(c.name, screen));
  }
}

}  // namespace
