// Battle-animation cells (96 x 96, five a row), battle backdrops (320 x 240)
// and the picture an event shows.
#include <cmath>

#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/SampleGame.h"

namespace sample {
namespace {

constexpr double kPi = 3.14159265358979;

// A slash: an arc that grows over five cells, then fades.
void StrikeSheet(const std::string& path) {
  Canvas c(480, 96);
  for (int f = 0; f < 5; ++f) {
    const int x0 = f * 96;
    // Cells 0, 1 and 2 reach 1/3, 2/3 and all of the arc; the cap holds cells 3 and 4 at full
    // length while they fade.
    const double sweep = std::min(1.0, (f + 1) / 3.0);
    // The art is drawn at the steps the summed increments give.
    for (double t = 0; t < sweep; t += 0.004) {  // NOLINT(clang-analyzer-security.FloatLoopCounter)
      // The angle runs from 1.15 pi to 1.95 pi, where the sine is negative, so the arc bulges
      // upwards on a canvas whose y grows downwards.
      const double a = kPi * (1.15 + 0.8 * t);
      // The stroke is five pixels thick in cells 0 to 2, three in cell 3 and one in cell 4. It
      // thins from the inside, since w counts inwards from radius 36.
      for (int w = 0; w < 5 - (f > 2 ? f - 2 : 0) * 2; ++w) {
        const double r = 36 - w;
        // The shift of 12 just fits: the rightmost pixel lands on 48 + 35 + 12 = 95, the last
        // column of the cell.
        c.Set(x0 + 48 + static_cast<int>(r * std::cos(a)) + 12, 48 + static_cast<int>(r * std::sin(a)) + 26,
              w < 2 ? kWhite : Shade(rIce, 6));
      }
    }
    if (f >= 2)
      for (int i = 0; i < 6; ++i) {
        // Adding f turns the six rays by one radian from cell to cell.
        const double a = i * kPi / 3 + f;
        c.Line(x0 + 48, 48, x0 + 48 + static_cast<int>((10 + 4 * f) * std::cos(a)),
               48 + static_cast<int>((10 + 4 * f) * std::sin(a)), Shade(rGold, 7));
      }
  }
  c.SavePng(path);
}

// Fire: flames that rise and spread over ten cells.
void FlameSheet(const std::string& path) {
  Canvas c(480, 192);
  for (int f = 0; f < 10; ++f) {
    const int x0 = (f % 5) * 96, y0 = (f / 5) * 96;
    // Grows from 8 to 33 over cells 0 to 5, peaks at 38 in cell 6, then loses 6 a cell down to 20.
    const double size = f < 6 ? 8 + f * 5 : 38 - (f - 6) * 6;
    for (int i = 0; i < 7; ++i) {
      // The cast comes before the subtraction so that the offset can go negative; it spans half of
      // size to either side.
      const double px = x0 + 48 + (static_cast<int>(Noise(i, f, 50) % 41) - 20) * size / 40;
      const double py = y0 + 70 - (Noise(i, f, 51) % 30) * size / 40;
      // Painted from widest to narrowest, as each ellipse covers part of the one before. The
      // growing downward shift keeps the core near the base.
      c.Ellipse(px, py, size / 3, size / 2, Shade(rFire, 2));
      c.Ellipse(px, py + size / 8, size / 4.5, size / 3, Shade(rFire, 4));
      c.Ellipse(px, py + size / 5, size / 8, size / 6, Shade(rFire, 7));
    }
  }
  c.SavePng(path);
}

// Healing: rings and sparkles rising.
void HealSheet(const std::string& path) {
  Canvas c(480, 96);
  for (int f = 0; f < 5; ++f) {
    const int x0 = f * 96;
    const double r = 10 + f * 7;
    for (double a = 0; a < 2 * kPi; a += 0.02)  // NOLINT(clang-analyzer-security.FloatLoopCounter)
      c.Set(x0 + 48 + static_cast<int>(r * std::cos(a)), 60 + static_cast<int>(r * 0.35 * std::sin(a)),
            Shade(rGrass, 7));
    for (int i = 0; i < 8; ++i) {
      // The noise takes f as well, so sparkles are scattered anew in each cell; only their band
      // climbs, from rows 51-80 in cell 0 to rows 11-40 in cell 4.
      const int px = x0 + 20 + static_cast<int>(Noise(i, f, 52) % 56),
                py = 80 - f * 10 - static_cast<int>(Noise(i, f, 53) % 30);
      c.Fill(px - 2, py, 5, 1, Shade(rIce, 7));
      c.Fill(px, py - 2, 1, 5, Shade(rIce, 7));
      c.Set(px, py, kWhite);
    }
  }
  c.SavePng(path);
}

// Painted back to front: sky in four bands, clouds, hills, then the ground, which hides whatever
// the hills put below row 119.
void Meadow(const std::string& path) {
  Canvas c(320, 240);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 320; ++x) c.Set(x, y, Shade(rSky, 3 + y / 30));
  for (int i = 0; i < 4; ++i) {
    const int cx = 40 + i * 80, cy = 30 + (i % 2) * 18;
    c.Ellipse(cx, cy, 24, 8, Shade(rSky, 7));
    c.Ellipse(cx + 12, cy - 5, 14, 7, kWhite);
  }
  for (int x = 0; x < 320; ++x) {
    // The crest lies between rows 90 and 130; where it dips to 120 or lower, the ground covers it
    // and no hill shows.
    const int top = 110 - static_cast<int>(14 * std::sin(x * 0.02) + 6 * std::sin(x * 0.07));
    for (int y = top; y < 240; ++y) c.Set(x, y, Shade(rLeaf, 2 + (y > 118)));
  }
  for (int y = 120; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      // One pixel in 40 gets the tuft shade and three in 40 the darker one.
      const uint32_t n = Noise(x, y, 54) % 40;
      c.Set(x, y, n == 0 ? Shade(rGrass, 6) : n < 4 ? Shade(rGrass, 3) : Shade(rGrass, 4 + (y > 180)));
    }
  c.SavePng(path);
}

// Speckled wall above row 130 and floor below it, then hanging spikes and a row of teal ovals on
// top.
void Cavern(const std::string& path) {
  Canvas c(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      // Dividing by 3 gives each 3 x 3 block the same noise, so the speckles are blocks instead of
      // single pixels.
      const uint32_t n = Noise(x / 3, y / 3, 55) % 10;
      c.Set(x, y, y < 130 ? Shade(rNight, 1 + (n == 0)) : Shade(rStone, 1 + (y > 190) + (n == 0)));
    }
  for (int i = 0; i < 12; ++i) {
    const int x = 10 + i * 27, len = 20 + Noise(i, 0, 56) % 40;
    // Each row is an odd width centred on x. With len 40 the spike is 11 pixels wide at the top
    // and 1 over its last seven rows.
    for (int y = 0; y < len; ++y) c.Fill(x - (len - y) / 8, y, 2 * ((len - y) / 8) + 1, 1, Shade(rStone, 2));
  }
  for (int i = 0; i < 5; ++i) c.Ellipse(30 + i * 64, 150, 5, 9, Shade(rTeal, 5));
  c.SavePng(path);
}

// The parity of the summed cell numbers makes the checks, 40 pixels wide on the wall and 16 on the
// floor from row 140.
void Shrine(const std::string& path) {
  Canvas c(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      c.Set(x, y,
            y < 140 ? Shade(rPurple, 1 + ((x / 40 + y / 40) % 2))
                    : Shade(rPurple, 2 + ((x / 16 + y / 16) % 2)));
  for (int i = 0; i < 5; ++i) {
    const int x = 20 + i * 70;
    c.Fill(x, 20, 20, 130, Shade(rStone, 4));
    c.Fill(x, 20, 5, 130, Shade(rStone, 6));
    c.Fill(x - 4, 14, 28, 8, Shade(rStone, 5));
    c.Ellipse(x + 10, 60, 4, 6, Shade(rFire, 6));
  }
  // The smaller ellipse covers the middle of the larger, leaving a teal ring.
  c.Ellipse(160, 190, 70, 18, Shade(rTeal, 3));
  c.Ellipse(160, 190, 60, 14, Shade(rPurple, 2));
  c.SavePng(path);
}

// Three bands that meet at rows 100 and 170: sky, water and sand.
void Shore(const std::string& path) {
  Canvas c(320, 240);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 320; ++x) c.Set(x, y, Shade(rSky, 4 + y / 40));
  // Only x is divided, so the glints are streaks four pixels wide and one row high.
  for (int y = 100; y < 170; ++y)
    for (int x = 0; x < 320; ++x)
      c.Set(x, y, (Noise(x / 4, y, 57) % 9 == 0) ? Shade(rWater, 6) : Shade(rWater, 3 + (y > 140)));
  for (int y = 170; y < 240; ++y)
    for (int x = 0; x < 320; ++x) c.Set(x, y, Noise(x, y, 58) % 8 == 0 ? Shade(rSand, 4) : Shade(rSand, 5));
  c.SavePng(path);
}

// Speckled parchment with a double border; the dotted route goes down before the place marks so
// that they stay on top.
void OldMap(const std::string& path) {
  Canvas c(160, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) c.Set(x, y, Noise(x, y, 59) % 11 == 0 ? Shade(rSand, 5) : Shade(rSand, 6));
  c.Box(0, 0, 160, 120, Shade(rWood, 2));
  c.Box(3, 3, 154, 114, Shade(rWood, 3));
  for (int x = 14; x < 140; x += 3) c.Set(x, 80 + static_cast<int>(10 * std::sin(x * 0.06)), Shade(rRed, 3));
  c.Ellipse(24, 84, 6, 4, Shade(rRoof, 3));
  c.Ellipse(132, 36, 8, 8, Shade(rPurple, 3));
  c.Line(126, 30, 138, 42, Shade(rRed, 4));
  c.Line(138, 30, 126, 42, Shade(rRed, 4));
  c.Text(40, 12, "DAWNFIELD", Shade(rWood, 1));
  c.SavePng(path);
}

}  // namespace

// The folder strings are joined without a separator, so each must already end in one. The picture
// goes under the game folder, the rest under the package folder.
void WriteEffects(const Folders& folders) {
  StrikeSheet(folders.package + "Battle/" + asset::kAnimStrike + ".png");
  FlameSheet(folders.package + "Battle/" + asset::kAnimFire + ".png");
  HealSheet(folders.package + "Battle/" + asset::kAnimHeal + ".png");
  Meadow(folders.package + "Backdrop/" + asset::kBackGrass + ".png");
  Cavern(folders.package + "Backdrop/" + asset::kBackCave + ".png");
  Shrine(folders.package + "Backdrop/" + asset::kBackShrine + ".png");
  Shore(folders.package + "Backdrop/" + asset::kBackShore + ".png");
  OldMap(folders.game + "Picture/" + asset::kPictureMap + ".png");
}

}  // namespace sample
