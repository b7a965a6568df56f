// Battle pictures of the heroes (one sheet each: twelve pose rows of three
// 48 x 48 cells), their weapons (rows of three 64 x 64 swing cells) and the
// monsters.
#include <cmath>

#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/People.h"
#include "tools/samplegame/SampleGame.h"

namespace sample {
namespace {

// Pose rows of a hero's battle sheet.
enum Pose {
  // The values double as row numbers: HeroSheet places a pose at y = pose * 48, so reordering the
  // names moves the drawings to other rows of the file.
  kStand,
  kStrike,
  kStrike2,
  kCast,
  kDown,
  kHurt,
  kWeak,
  kGuard,
  kStepIn,
  kStepOut,
  kCheer,
  kUse,
  // Has to stay last, since it sets both the loop bound and the sheet height: 12 rows * 48 = 576
  // pixels.
  kPoseCount
};

// A walking figure drawn 1.5 times larger with its feet at the cell's bottom,
// kept inside its own 48 x 48 cell (a figure moved down or aside loses what
// would fall into the next pose's cell).
void BigWalker(Canvas& c, int x0, int y0, const Look& look, int direction, int pattern, int dx, int dy,
               bool lying) {
  // The figure is drawn at its natural 24 x 32 size on a scratch canvas and then enlarged from
  // there, so DrawWalker needs no knowledge of the scale.
  Canvas small(24, 32);
  DrawWalker(small, 0, 0, look, direction, pattern);
  // Takes cell coordinates and clips to the cell. The check in Canvas::Set would not do, as it
  // stops only at the sheet's edges and would let pixels into a neighbouring cell.
  auto put = [&](int x, int y, uint8_t col) {
    if (x >= 0 && x < 48 && y >= 0 && y < 48) c.Set(x0 + x, y0 + y, col);
  };
  // Runs over the 36 x 48 target and looks backwards into the source, which leaves no holes.
  // Integer division by 1.5 makes target columns 0, 1, 2 read source columns 0, 0, 1, so even
  // columns come out two pixels wide and odd ones one.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 36; ++x) {
      const uint8_t col = small.Get(x * 2 / 3, y * 2 / 3);
      // Clear pixels are skipped, so whatever is already in the cell stays visible around the
      // figure.
      if (col == kClear) continue;
      // Lying swaps the axes: the feet (y = 47) land at column 2, and the top of the head (y = 0
      // and 1) at columns 49 and 48, where put drops it. The body's width goes back to 24 rows, 14
      // to 37, so some pixels are written twice with the same colour. dx has no effect here.
      if (lying) put(2 + (47 - y), 14 + x * 2 / 3 + dy, col);
      else put(6 + x + dx, y + dy, col);
    }
}

void HeroSheet(const Look& look, const std::string& path) {
  Canvas c(144, 48 * kPoseCount);
  for (int pose = 0; pose < kPoseCount; ++pose)
    for (int f = 0; f < 3; ++f) {
      // One row for each pose and one column for each frame f. Directions count 0 up, 1 right, 2
      // down, 3 left, so most poses look left, towards the monsters.
      const int x0 = f * 48, y0 = pose * 48;
      switch (pose) {
        case kStand:
          // The middle frame sits one pixel lower, which gives the standing hero a slow bob.
          BigWalker(c, x0, y0, look, 3, 1, 0, f == 1 ? 1 : 0, false);
          break;
        case kStrike:
        case kStrike2:
          // Both strike rows get the same drawing. The figure lunges left by 0, 3 and 6 pixels; 6
          // is the limit, as it uses up the whole left margin BigWalker leaves and a larger step
          // would cut the figure off.
          BigWalker(c, x0, y0, look, 3, f == 1 ? 1 : f * 1, -3 * f, 0, false);
          break;
        case kCast:
          BigWalker(c, x0, y0, look, 2, 1, 0, 0, false);
          // The orb grows from radius 3 to 5 while its centre rises from 8 to 6, so its top is at
          // row 1 in the last frame and still inside the cell.
          c.Ellipse(x0 + 24, y0 + 8 - f, 3 + f, 3 + f, Shade(rTeal, 6));
          break;
        case kDown:
          BigWalker(c, x0, y0, look, 3, 1, 0, 0, true);
          break;
        case kHurt:
          // Knocked back to the right by 3 to 5 pixels. The enlarged figure then ends at column 46
          // at most, so nothing is clipped.
          BigWalker(c, x0, y0, look, 3, 1, 3 + f, 0, false);
          break;
        case kWeak:
          // Sinks by two pixels, and the two lowest rows fall to the clipping in BigWalker.
          BigWalker(c, x0, y0, look, 3, 0, 0, 2, false);
          break;
        case kGuard:
          BigWalker(c, x0, y0, look, 3, 1, 1, 1, false);
          // The shield is painted after the figure so that it covers the body, and the gold boss
          // after the shield.
          c.Ellipse(x0 + 14, y0 + 28, 5, 8, Shade(rStone, 5));
          c.Ellipse(x0 + 14, y0 + 28, 2, 4, Shade(rGold, 5));
          break;
        case kStepIn:
          BigWalker(c, x0, y0, look, 3, f, 0, 0, false);
          break;
        case kStepOut:
          BigWalker(c, x0, y0, look, 1, f, 0, 0, false);
          break;
        case kCheer:
          // A hop: only the middle frame is raised, by three pixels.
          BigWalker(c, x0, y0, look, 2, f, 0, f == 1 ? -3 : 0, false);
          break;
        case kUse:
          BigWalker(c, x0, y0, look, 3, 1, 0, 0, false);
          // The item in the hand rises two pixels a frame, from row 20 to 18 to 16.
          c.Fill(x0 + 10, y0 + 20 - f * 2, 4, 6, Shade(rRed, 5));
          break;
      }
    }
  c.SavePng(path);
}

// Weapon row k: three swing cells, the weapon turning from raised to struck.
void Weapon(Canvas& c, int row, int kind) {
  for (int f = 0; f < 3; ++f) {
    const int x0 = f * 64, y0 = row * 64;
    const double a = (-0.35 + 0.55 * f) * 3.14159;  // from up-left to down-left
    const double cx = x0 + 36, cy = y0 + 38;
    // (ux, uy) has length 1, so each t below moves one pixel along the weapon, and (-uy, ux) is
    // the direction at right angles to it, used for the guard, the axe blade and the bow's curve.
    const double ux = -std::cos(a), uy = -std::sin(a);
    const int length = kind == 2 ? 24 : 28;
    // Stamps overlapping discs from the grip at t = 0 outwards. The step of one pixel is smaller
    // than the discs' radii, so the shaft has no gaps at any angle.
    for (int t = 0; t < length; ++t) {
      const double px = cx + ux * t, py = cy + uy * t;
      switch (kind) {
        case 0:  // sword
          c.Ellipse(px, py, t < 6 ? 1.2 : 1.6, t < 6 ? 1.2 : 1.6, t < 6 ? Shade(rWood, 2) : Shade(rStone, 6));
          // The guard is a bar of nine points across the weapon, set just where the grip's six
          // steps end and the blade begins.
          if (t == 6)
            for (int s = -4; s <= 4; ++s)
              c.Set(static_cast<int>(px - uy * s), static_cast<int>(py + ux * s), Shade(rGold, 5));
          break;
        case 1:  // staff
          c.Ellipse(px, py, 1.2, 1.2, Shade(rWood, 3));
          if (t == length - 1) c.Ellipse(px, py, 3.5, 3.5, Shade(rTeal, 6));
          break;
        case 2:  // axe
          c.Ellipse(px, py, 1.3, 1.3, Shade(rWood, 2));
          // With length 24 this holds for t = 17 to 23, so seven discs, set 4 pixels to one side
          // of the shaft, merge into the blade.
          if (t > length - 8) c.Ellipse(px - uy * 4, py + ux * 4, 3.5, 3.5, Shade(rStone, 5));
          break;
        default:  // bow
          // The limb bends away from the string by 6 * sin, which is nothing at both ends and
          // about 6 pixels halfway. The 1.0 keeps the division in floating point; with integers
          // the fraction would be 0 until the last step.
          c.Set(static_cast<int>(px - uy * std::sin(t / (length - 1.0) * 3.14159) * 6),
                static_cast<int>(py + ux * std::sin(t / (length - 1.0) * 3.14159) * 6), Shade(rWood, 4));
          c.Set(static_cast<int>(px), static_cast<int>(py), Shade(rGrey, 6));
          break;
      }
    }
    // Done cell by cell, so a weapon in one cell puts no outline into the next.
    c.Outline(x0, y0, 64, 64);
  }
}

void Monster(const std::string& path, int w, int h, int kind) {
  Canvas c(w, h);
  const double cx = w / 2.0, cy = h / 2.0;
  switch (kind) {
    case 0:  // slime
      // The body reaches y = 20 + 6 + 15.2 = 41.2 in the 40-pixel-high picture, so Canvas::Set
      // trims it to a flat base.
      c.Ellipse(cx, cy + 6, w * 0.45, h * 0.38, Shade(rSky, 3));
      c.Ellipse(cx, cy + 2, w * 0.38, h * 0.32, Shade(rSky, 4));
      c.Ellipse(cx - 8, cy - 4, 5, 3, Shade(rSky, 7));
      c.Fill(static_cast<int>(cx) - 8, static_cast<int>(cy) + 2, 4, 5, kBlack);
      c.Fill(static_cast<int>(cx) + 5, static_cast<int>(cy) + 2, 4, 5, kBlack);
      c.Fill(static_cast<int>(cx) - 4, static_cast<int>(cy) + 11, 9, 2, Shade(rCloth, 1));
      break;
    case 1:  // bat
      // s is -1 for the left wing and 1 for the right. The outermost discs end 28 + 8 = 36 pixels
      // from the centre, just the half width of the 72-pixel picture.
      for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 3; ++i)
          c.Ellipse(cx + s * (12 + i * 8), cy - 4 + i * 3, 8, 10 - i * 2, Shade(rPurple, 2 + (i % 2)));
      c.Ellipse(cx, cy, 9, 10, Shade(rPurple, 3));
      c.Fill(static_cast<int>(cx) - 7, static_cast<int>(cy) - 14, 4, 6, Shade(rPurple, 3));
      c.Fill(static_cast<int>(cx) + 4, static_cast<int>(cy) - 14, 4, 6, Shade(rPurple, 3));
      c.Fill(static_cast<int>(cx) - 5, static_cast<int>(cy) - 3, 3, 3, Shade(rFire, 7));
      c.Fill(static_cast<int>(cx) + 3, static_cast<int>(cy) - 3, 3, 3, Shade(rFire, 7));
      break;
    case 2: {  // wolf, drawn facing left and turned to face right, at the heroes
      Canvas left(w, h);
      left.Ellipse(cx + 6, cy + 2, w * 0.32, h * 0.24, Shade(rStone, 4));
      left.Ellipse(cx - w * 0.28, cy - 6, 12, 10, Shade(rStone, 4));
      left.Ellipse(cx - w * 0.4, cy - 2, 8, 5, Shade(rStone, 5));
      left.Fill(static_cast<int>(cx - w * 0.3), static_cast<int>(cy) - 20, 5, 8, Shade(rStone, 3));
      for (int i = 0; i < 4; ++i)
        left.Fill(static_cast<int>(cx) - 14 + i * 10, static_cast<int>(cy) + 10, 5, 14, Shade(rStone, 3));
      left.Line(static_cast<int>(cx + w * 0.3), static_cast<int>(cy) - 2, w - 4, static_cast<int>(cy) - 12,
                Shade(rStone, 5));
      left.Fill(static_cast<int>(cx - w * 0.32), static_cast<int>(cy) - 9, 3, 3, Shade(rGold, 7));
      // Mirroring sends column x to w - 1 - x: the eye at columns 15 to 17 of the 88-pixel picture
      // ends up at 70 to 72. The outline is added afterwards, on the final canvas.
      c.BlitMirrored(left, 0, 0, w, h, 0, 0);
      break;
    }
    case 3:  // golem
      // The offsets are fixed pixels that suit a 96 x 96 picture: the arms span columns 6 to 89
      // and the legs end at row 93. A smaller picture would cut them off.
      c.Fill(static_cast<int>(cx) - 26, static_cast<int>(cy) - 18, 52, 44, Shade(rStone, 3));
      c.Fill(static_cast<int>(cx) - 24, static_cast<int>(cy) - 16, 20, 18, Shade(rStone, 5));
      c.Fill(static_cast<int>(cx) - 14, static_cast<int>(cy) - 40, 28, 22, Shade(rStone, 4));
      c.Fill(static_cast<int>(cx) - 42, static_cast<int>(cy) - 16, 14, 40, Shade(rStone, 2));
      c.Fill(static_cast<int>(cx) + 28, static_cast<int>(cy) - 16, 14, 40, Shade(rStone, 2));
      c.Fill(static_cast<int>(cx) - 22, static_cast<int>(cy) + 26, 16, 20, Shade(rStone, 2));
      c.Fill(static_cast<int>(cx) + 6, static_cast<int>(cy) + 26, 16, 20, Shade(rStone, 2));
      c.Fill(static_cast<int>(cx) - 8, static_cast<int>(cy) - 32, 5, 4, Shade(rTeal, 7));
      c.Fill(static_cast<int>(cx) + 4, static_cast<int>(cy) - 32, 5, 4, Shade(rTeal, 7));
      c.Line(static_cast<int>(cx) - 10, static_cast<int>(cy) - 6, static_cast<int>(cx) + 8,
             static_cast<int>(cy) + 14, Shade(rStone, 1));
      break;
    default:  // wraith, the boss: its hands reach the picture's sides
      for (int i = 0; i < 6; ++i)
        c.Ellipse(cx - 30 + i * 12, cy + 34 - (i % 2) * 4, 9, 18, Shade(rPurple, 1 + (i % 2)));
      c.Ellipse(cx, cy + 4, 38, h * 0.36, Shade(rPurple, 2));
      c.Ellipse(cx, cy - 6, 29, h * 0.26, Shade(rPurple, 3));
      // The dark hood has to follow the robe and precede the eyes, since each later shape
      // overwrites the earlier ones.
      c.Ellipse(cx, cy - 20, 16, 17, Shade(rNight, 0));
      c.Ellipse(cx - 6, cy - 22, 3, 2.5, Shade(rFire, 7));
      c.Ellipse(cx + 6, cy - 22, 3, 2.5, Shade(rFire, 7));
      c.Ellipse(cx - 36, cy, 8, 6, Shade(rSkin, 1));
      c.Ellipse(cx + 36, cy, 8, 6, Shade(rSkin, 1));
      c.Ellipse(cx, cy + 10, 6, 6, Shade(rTeal, 6));
      break;
  }
  // One outline at the end follows the joined silhouette; outlining each part on its own would
  // leave dark seams where parts meet.
  c.Outline(0, 0, w, h);
  c.SavePng(path);
}

}  // namespace

// Folder strings are joined to the names as they are, so they must end with a separator. Looks and
// file names are paired by index, so kHeroLooks and kBattleHeroes must keep the same order.
void WriteBattlers(const Folders& folders) {
  for (int i = 0; i < 4; ++i)
    HeroSheet(kHeroLooks[i], folders.package + "BattleCharSet/" + asset::kBattleHeroes[i] + ".png");
  Canvas weapons(192, 64 * 4);
  for (int k = 0; k < 4; ++k) Weapon(weapons, k, k);
  weapons.SavePng(folders.package + "BattleWeapon/" + asset::kWeapons + ".png");
  const std::string m = folders.package + "Monster/";
  // The last number picks the drawing in Monster, and the size has to fit that drawing's fixed
  // offsets.
  Monster(m + asset::kSlime + ".png", 48, 40, 0);
  Monster(m + asset::kBat + ".png", 72, 48, 1);
  Monster(m + asset::kWolf + ".png", 88, 64, 2);
  Monster(m + asset::kGolem + ".png", 96, 96, 3);
  Monster(m + asset::kWraith + ".png", 92, 120, 4);
}

}  // namespace sample
