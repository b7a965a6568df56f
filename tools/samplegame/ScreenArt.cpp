// The skin (System 160 x 80, System2 80 x 96), the title and the game-over
// pictures.
#include <cmath>

#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/SampleGame.h"

namespace sample {
namespace {

// A digit of the generator's font drawn 8 x 16 (doubled in height).
void TallDigit(Canvas& c, int x0, int y0, char ch, uint8_t colour) {
  Canvas glyph(6, 7);
  glyph.Text(0, 0, std::string(1, ch), colour);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 6; ++x)
      if (glyph.Get(x, y / 2) != kClear) c.Set(x0 + 1 + x, y0 + 1 + y, colour);
  c.Outline(x0, y0, 8, 16);
}

// Text colour n: the ramp and whether it runs light at the top.
const Ramp kTextRamps[20] = {rGrey, rSky,  rGold, rGrey,  rRed,  rPurple, rGrass, rFire, rTeal, rPink,
                             rIce,  rSand, rLeaf, rCloth, rRoof, rWood,   rStone, rFire, rSkin, rNight};

void WriteSystem(const std::string& path) {
  Canvas c(160, 80);
  // Window background: a deep blue that lightens towards the bottom.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) c.Set(x, y, Shade(rCloth, y / 11 + ((Noise(x, y, 40) % 13) == 0)));
  // Frame: a light double line with gold corners; its middle holds the arrows.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int e = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      if (e == 0) c.Set(32 + x, y, Shade(rNight, 1));
      else if (e == 1) c.Set(32 + x, y, Shade(rIce, 7));
      else if (e == 2) c.Set(32 + x, y, Shade(rSky, 4));
    }
  for (int cx : {0, 24})
    for (int cy : {0, 24}) {
      c.Fill(32 + cx + 2, cy + 2, 4, 4, Shade(rGold, 5));
      c.Set(32 + cx + 3, cy + 3, Shade(rGold, 7));
    }
  c.Fill(40, 8, 16, 16, kClear);
  for (int i = 0; i < 4; ++i) {
    c.Fill(48 - 1 - i, 10 + i, 2 + 2 * i, 1, kWhite);  // up arrow
    c.Fill(48 - 1 - i, 21 - i, 2 + 2 * i, 1, kWhite);  // down arrow
  }
  c.Outline(40, 8, 16, 8);
  c.Outline(40, 16, 16, 8);
  // Cursors: a bright rounded box, the second frame a little dimmer.
  for (int k = 0; k < 2; ++k)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int e = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
        const bool corner = (x < 2 || x > 29) && (y < 2 || y > 29);
        if (corner) continue;
        if (e == 0) c.Set(64 + 32 * k + x, y, kWhite);
        else if (e == 1) c.Set(64 + 32 * k + x, y, Shade(rSky, 6 - k));
        else c.Set(64 + 32 * k + x, y, Shade(rSky, (y < 16 ? 3 : 2) - k));
      }
  // Equipment marks: kind 0 better (up), 1 worse (down), 2 equal, 3 cannot.
  for (int kind = 0; kind < 4; ++kind)
    for (int phase = 0; phase < 4; ++phase) {
      const int x0 = 128 + 8 * phase, y0 = 8 * kind;
      const uint8_t col = kind == 0   ? Shade(rGold, 4 + phase % 3)
                          : kind == 1 ? Shade(rRed, 4 + phase % 3)
                          : kind == 2 ? Shade(rGrey, 6)
                                      : Shade(rGrey, 3);
      for (int i = 0; i < 3; ++i) {
        if (kind == 0) c.Fill(x0 + 3 - i, y0 + 2 + i, 2 + 2 * i, 1, col);
        if (kind == 1) c.Fill(x0 + 3 - i, y0 + 5 - i, 2 + 2 * i, 1, col);
      }
      if (kind == 2) {
        c.Fill(x0 + 1, y0 + 2, 6, 1, col);
        c.Fill(x0 + 1, y0 + 5, 6, 1, col);
      }
      if (kind == 3) {
        c.Line(x0 + 1, y0 + 1, x0 + 6, y0 + 6, col);
        c.Line(x0 + 6, y0 + 1, x0 + 1, y0 + 6, col);
      }
    }
  // Background colour of the scenes, and the text shadow's index.
  c.Set(0, 32, kBlack);
  c.Set(16, 32, kBlack);
  for (int d = 0; d < 10; ++d) TallDigit(c, 32 + 8 * d, 32, static_cast<char>('0' + d), kWhite);
  c.Fill(115, 36, 2, 2, kWhite);
  c.Fill(115, 42, 2, 2, kWhite);
  c.Outline(112, 32, 8, 16);
  c.Ellipse(136, 40, 7, 3.5, Shade(rNight, 0));
  c.Ellipse(152, 40, 5, 2.5, Shade(rNight, 0));
  // Text colours: a gradient from light at the top to the colour's middle.
  for (int n = 0; n < 20; ++n) {
    const int x0 = (n % 10) * 16, y0 = 48 + (n / 10) * 16;
    const Ramp ramp = kTextRamps[n];
    const int top = n == 0 ? 7 : n == 3 ? 4 : 7, bottom = n == 0 ? 6 : n == 3 ? 3 : 4;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) c.Set(x0 + x, y0 + y, Shade(ramp, y < 10 ? top : bottom));
  }
  c.SavePng(path);
}

void WriteSystem2(const std::string& path) {
  Canvas c(80, 96);
  for (int k = 0; k < 3; ++k) {
    // The target cursor stands at its enemy's right edge, at half its
    // height: an arrow pointing left at it, nudging closer.
    for (int i = 0; i < 6; ++i) c.Fill(16 * k + 3 - k + i, 7 - i, 1, 2 * i + 1, Shade(rGold, i < 3 ? 7 : 5));
    c.Fill(16 * k + 9 - k, 6, 5, 3, Shade(rGold, 5));
    c.Outline(16 * k, 0, 16, 16);
    // The turn marker stands over the hero's head, its left edge on the
    // hero's middle: a gold arrow pointing down, ringed in black so that it
    // reads on the pale sky as on a dark cave, bobbing.
    c.Fill(16 * k + 4, 16 + 2 + k, 3, 5, Shade(rGold, 7));
    c.Fill(16 * k + 5, 16 + 2 + k, 1, 5, kWhite);
    for (int i = 0; i < 5; ++i)
      c.Fill(16 * k + 1 + i, 16 + 7 + k + i, 9 - 2 * i, 1, i == 0 ? kWhite : Shade(rGold, 7 - i / 2));
    c.Outline(16 * k, 16, 16, 16);
  }
  const Ramp fills[3] = {rGrass, rSky, rGold};  // HP, SP, the active-time gauge
  for (int k = 0; k < 3; ++k) {
    const int y0 = (k + 2) * 16;
    for (int part = 0; part < 5; ++part) {
      const int x0 = part * 16;
      if (part == 0) {
        c.Fill(x0 + 10, y0 + 5, 6, 6, Shade(rNight, 1));
        c.Fill(x0 + 10, y0 + 5, 1, 6, Shade(rIce, 6));
      } else if (part == 2) {
        c.Fill(x0, y0 + 5, 6, 6, Shade(rNight, 1));
        c.Fill(x0 + 5, y0 + 5, 1, 6, Shade(rIce, 6));
      } else {
        c.Fill(x0, y0 + 5, 16, 6, Shade(rNight, 1));
        c.Fill(x0, y0 + 5, 16, 1, Shade(rIce, 6));
        c.Fill(x0, y0 + 10, 16, 1, Shade(rIce, 6));
        if (part >= 3) {
          const Ramp r = part == 4 && k == 2 ? rFire : fills[k];
          c.Fill(x0, y0 + 6, 16, 2, Shade(r, 6));
          c.Fill(x0, y0 + 8, 16, 2, Shade(r, 4));
        }
      }
    }
  }
  for (int d = 0; d < 10; ++d) TallDigit(c, 8 * d, 80, static_cast<char>('0' + d), kWhite);
  c.SavePng(path);
}

void Sky(Canvas& c, Ramp top, Ramp bottom, int horizon) {
  for (int y = 0; y < horizon; ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const int t = y * 8 / horizon;
      const int dither = (x + y) % 2;
      c.Set(
          x, y,
          t < 4 ? Shade(top, 3 + t / 2 + (dither && t % 2)) : Shade(bottom, 2 + (t - 4) + (dither && t % 2)));
    }
}

void Hills(Canvas& c, int base, double amp, double freq, double phase, uint8_t col) {
  for (int x = 0; x < c.Width(); ++x) {
    const int top = base - static_cast<int>(amp * (0.6 * std::sin(x * freq + phase) +
                                                   0.4 * std::sin(x * freq * 2.3 + phase * 1.7)));
    for (int y = top; y < c.Height(); ++y) c.Set(x, y, col);
  }
}

void TitlePicture(const std::string& path, bool withName) {
  Canvas c(320, 240);
  Sky(c, rNight, rFire, 150);
  c.Ellipse(230, 150, 26, 26, Shade(rGold, 7));
  c.Ellipse(230, 150, 20, 20, kWhite);
  for (int i = 0; i < 30; ++i) c.Set(Noise(i, 0, 41) % 320, Noise(i, 1, 41) % 70, kWhite);
  Hills(c, 160, 18, 0.02, 0.5, Shade(rPurple, 1));
  Hills(c, 180, 14, 0.03, 2.0, Shade(rGrass, 1));
  Hills(c, 205, 10, 0.045, 4.0, Shade(rGrass, 2));
  // The village on the middle hill: roofs and a tower.
  for (int i = 0; i < 6; ++i) {
    const int hx = 60 + i * 18, hy = 172 - (i % 2) * 4;
    c.Fill(hx, hy, 12, 8, Shade(rNight, 1));
    for (int r = 0; r < 6; ++r) c.Fill(hx - 1 + r, hy - 1 - r, 14 - 2 * r, 1, Shade(rNight, 1));
    c.Set(hx + 4, hy + 3, Shade(rGold, 6));
  }
  c.Fill(150, 140, 10, 34, Shade(rNight, 1));
  for (int r = 0; r < 8; ++r) c.Fill(149 + r / 2, 140 - r, 12 - r, 1, Shade(rNight, 1));
  c.Fill(153, 150, 3, 4, Shade(rGold, 6));
  if (withName) {
    const std::string title = "DAWNFIELD TALES";
    const int w = Canvas::TextWidth(title, 3), x = (320 - w) / 2;
    c.Text(x + 2, 42, title, kBlack, 3);
    c.Text(x, 40, title, Shade(rGold, 7), 3);
    const std::string sub = "A SMALL ADVENTURE";
    c.Text((320 - Canvas::TextWidth(sub)) / 2, 72, sub, Shade(rIce, 7));
  }
  c.SavePng(path);
}

void GameOverPicture(const std::string& path) {
  Canvas c(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      c.Set(x, y, Shade(rRed, y < 120 ? 0 : (y - 120) / 60 + ((x + y) % 2 && y % 60 > 40)));
  Hills(c, 200, 6, 0.03, 1.0, kBlack);
  // A sword stuck in the ground.
  c.Fill(158, 120, 4, 60, Shade(rStone, 5));
  c.Fill(150, 116, 20, 4, Shade(rGold, 4));
  c.Fill(158, 100, 4, 16, Shade(rWood, 2));
  c.Outline(140, 90, 40, 100);
  const std::string text = "GAME OVER";
  const int w = Canvas::TextWidth(text, 4), x = (320 - w) / 2;
  c.Text(x + 2, 42, text, kBlack, 4);
  c.Text(x, 40, text, Shade(rRed, 6), 4);
  c.SavePng(path);
}

}  // namespace

void WriteScreens(const Folders& folders) {
  WriteSystem(folders.package + "System/" + asset::kSystem + ".png");
  WriteSystem2(folders.package + "System2/" + asset::kSystem2 + ".png");
  // The package's title has no lettering; the game's own copy (which wins) has its name.
  TitlePicture(folders.package + "Title/" + asset::kTitle + ".png", false);
  TitlePicture(folders.game + "Title/" + asset::kTitle + ".png", true);
  GameOverPicture(folders.package + "GameOver/" + asset::kGameOver + ".png");
}

}  // namespace sample
