// The tile-set picture (480 x 256): water with its shores, animated tiles,
// twelve autotile blocks, lower and upper tiles; and the per-chip tables.
#include <cmath>
#include <functional>

#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/Tiles.h"

namespace sample {
namespace {

using namespace tile;
using Texture = std::function<uint8_t(int x, int y)>;

// Picks a colour from Noise at the given position, with 1 as the third argument; the other noisy
// textures each pass a number of their own there, up to 13 for LavaTex. Of the sixteen residues, 0
// gives shade 6, 1 and 2 give shade 3, and 3 gives shade 2 on every fourth row only; the rest is
// shade 4, which FlowerTex looks for.
uint8_t GrassTex(int x, int y) {
  const uint32_t n = Noise(x, y, 1) % 16;
  if (n == 0) return Shade(rGrass, 6);
  if (n < 3) return Shade(rGrass, 3);
  if (n == 3 && (y % 4) == 0) return Shade(rGrass, 2);
  return Shade(rGrass, 4);
}
uint8_t DirtTex(int x, int y) {
  const uint32_t n = Noise(x, y, 2) % 12;
  return n == 0 ? Shade(rWood, 4) : n < 3 ? Shade(rSand, 2) : Shade(rSand, 3);
}
uint8_t SandTex(int x, int y) {
  const uint32_t n = Noise(x, y, 3) % 10;
  return n == 0 ? Shade(rSand, 4) : n == 1 ? Shade(rSand, 7) : Shade(rSand, 5);
}
uint8_t CaveTex(int x, int y) {
  const uint32_t n = Noise(x, y, 4) % 10;
  return n == 0 ? Shade(rStone, 0) : n < 3 ? Shade(rStone, 2) : Shade(rStone, 1);
}
// Planks four rows high: the seam on the last row is tested first, so it runs unbroken through the
// upright joints. Joints lie 16 pixels apart and move 5 to the left with each plank: x 0 in the
// first, 11 in the second, 6 in the third.
uint8_t WoodTex(int x, int y) {
  if (y % 4 == 3) return Shade(rWood, 1);
  if ((x + (y / 4) * 5) % 16 == 0) return Shade(rWood, 2);
  return Noise(x, y, 5) % 7 == 0 ? Shade(rWood, 3) : Shade(rWood, 4);
}
// Running bond: bricks 8 by 8 with mortar on their last row and column. Odd courses are shifted by
// half a brick, so the upright mortar is at x 7 in course 0 and at x 3 in course 1.
uint8_t StoneTex(int x, int y) {
  const int row = y / 8, bx = (x + (row % 2) * 4) % 8;
  if (y % 8 == 7 || bx == 7) return Shade(rStone, 2);
  return Noise(x, y, 6) % 9 == 0 ? Shade(rStone, 3) : Shade(rStone, 5);
}
uint8_t LeafTex(int x, int y) {
  // Splits the plane into 6 x 6 cells and measures from a dot centre in each, moved 3 pixels along
  // in odd rows of cells. Position (8, 2) has its centre at (9, 3), a squared distance of 2, so it
  // belongs to the dot.
  const int cx = (x / 6) * 6 + 3 + ((y / 6) % 2) * 3, cy = (y / 6) * 6 + 3;
  const int dx = x - cx, dy = y - cy;
  if (dx * dx + dy * dy <= 4) return Shade(rLeaf, 5);
  return Noise(x, y, 7) % 5 == 0 ? Shade(rLeaf, 1) : Shade(rLeaf, 3);
}
// Repeats a 12 x 12 peak: m runs from -6 to 5 across it and h from 0 at the top. Row 0 keeps only
// m from -1 to 1, while row 10 is filled across. The sign of m parts the two flanks.
uint8_t PeakTex(int x, int y) {
  const int m = (x % 12) - 6, h = y % 12;
  if (std::abs(m) * 2 > h + 2) return Shade(rStone, 2);
  return m < 0 ? Shade(rStone, 5) : Shade(rStone, 3);
}
uint8_t RockTex(int x, int y) { return Noise(x, y, 8) % 6 == 0 ? Shade(rStone, 0) : Shade(rNight, 2); }
// Two sets of diagonals, 8 pixels apart, cross in a lattice. The 64 is a multiple of 8, so it does
// not move the second set.
uint8_t RugTex(int x, int y) {
  if ((x + y) % 8 == 0 || (x - y + 64) % 8 == 0) return Shade(rGold, 4);
  return Shade(rRed, 3);
}
uint8_t SnowTex(int x, int y) { return Noise(x, y, 9) % 8 == 0 ? Shade(rIce, 5) : Shade(rIce, 7); }
uint8_t FlowerTex(int x, int y) {
  const uint32_t n = Noise(x, y, 10) % 24;
  if (n == 0) return Shade(rPink, 6);
  if (n == 1) return Shade(rGold, 6);
  if (n == 2) return kWhite;
  // Grass shows between the blossoms with its common shade raised from 4 to 5. The other speckles
  // pass through unchanged, so they fall on the same pixels as in the plain grass at the same
  // coordinates.
  return GrassTex(x, y) == Shade(rGrass, 4) ? Shade(rGrass, 5) : GrassTex(x, y);
}
// The first row and column of each 8 x 8 slab are the joint. Noise is asked by slab number, not by
// pixel, so a slab has one colour throughout.
uint8_t PavingTex(int x, int y) {
  if (x % 8 == 0 || y % 8 == 0) return Shade(rSand, 1);
  return Noise(x / 8, y / 8, 11) % 2 ? Shade(rSand, 4) : Shade(rStone, 5);
}
uint8_t DarkGrassTex(int x, int y) { return Noise(x, y, 12) % 5 == 0 ? Shade(rGrass, 1) : Shade(rGrass, 2); }
uint8_t LavaTex(int x, int y) {
  // The sine gives 1 to 5 and the noise adds 0 to 2, so v stays within 1 to 7; a larger swing
  // would leave the shades used elsewhere for a ramp.
  const int v = static_cast<int>(3 + 2 * std::sin((x + y * 0.7) * 0.6) + (Noise(x, y, 13) % 3));
  return Shade(rFire, v);
}
uint8_t HedgeTex(int x, int y) { return (x + y) % 5 == 0 ? Shade(rLeaf, 5) : Shade(rLeaf, 2); }

// A 48 x 64 autotile block: S (single), link marker, I (inner corners) and
// the 3 x 3 frame of a patch of `inside` over `outside`.
void AutotileBlock(Canvas& c, int bx, int by, const Texture& inside, const Texture& outside, uint8_t rim) {
  // Draws one w x h piece at (x0, y0) of the sheet. (ox, oy) is the piece's place within the block
  // and serves only to sample the textures; inset is the width of `outside` left at the borders,
  // or the radius of the notches when innerNotches is set.
  auto patch = [&](int x0, int y0, int w, int h, int ox, int oy, int inset, bool innerNotches) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Distance into the patch from its nearest edge, rounded at corners.
        bool in;
        int d;
        if (innerNotches) {
          // Terrain everywhere but a rounded notch at each corner.
          const int cx = x < w / 2 ? 0 : w, cy = y < h / 2 ? 0 : h;
          // Measured from the pixel's centre to the nearest corner of the piece. With inset 4,
          // pixel (2, 2) is 3.54 away and stays outside, (3, 3) is 4.95 away and becomes rim (d =
          // 0), and (4, 4) is 6.36 away and shows the inside texture.
          const double dist = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
          in = dist > inset;
          d = static_cast<int>(dist) - inset;
        } else {
          // Steps inward from the nearer side on each axis; negative means still in the margin.
          // For the 16-pixel single tile with inset 3, x 3 and x 12 both give 0, so the patch is
          // 10 pixels wide before its corners are rounded.
          const int ex = std::min(x, w - 1 - x) - inset, ey = std::min(y, h - 1 - y) - inset;
          if (ex < 0 || ey < 0) {
            in = false;
            d = -1;
            if (ex < 0 && ey < 0) d = -1;
          } else {
            in = true;
            d = std::min(ex, ey);
          }
          // Redoes the 3 x 3 pixels at each corner, and the margin pixels beside them, against a
          // circle of radius 3.6 centred at (3, 3). Of the nine, (0, 0), (1, 0) and (0, 1) are cut
          // away. The other six get d = 0 and so become rim, which keeps the rim closed round the
          // bend.
          if (ex < 3 && ey < 3 && ex >= -1 && ey >= -1) {
            const double r = std::hypot(3 - ex, 3 - ey);
            in = r < 3.6;
            d = in ? 0 : -1;
          }
        }
        // Block coordinates, not sheet coordinates: the texture runs on across the nine tiles of
        // the frame, and a block looks the same wherever it is placed on the sheet.
        const int gx = ox + x, gy = oy + y;
        c.Set(x0 + x, y0 + y, in ? (d == 0 ? rim : inside(gx, gy)) : outside(gx, gy));
      }
  };
  patch(bx, by, 16, 16, 0, 0, 3, false);        // S
  patch(bx + 32, by, 16, 16, 32, 0, 4, true);   // I
  // Drawn as one 48 x 48 picture, so that neighbouring tiles of the frame fit. The inset of 4
  // equals the notch radius of the inner corners, so straight edges and notches meet at the same
  // depth.
  patch(bx, by + 16, 48, 48, 0, 16, 4, false);  // the 3 x 3 frame
  // Cleared for every block; WriteChipSets fills the paving's marker afterwards, so that copy has
  // to come after this call.
  c.Fill(bx + 16, by, 16, 16, kClear);          // no link
}

// A water piece of 16 x 16: shore along the flagged borders.
void WaterPiece(Canvas& c, int x0, int y0, int frame, bool left, bool right, bool top, bool bottom,
                bool inner, const Texture& shore, int centreRamp, bool foam) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Distance to the nearest flagged border. With no flag set it stays 99, and the piece is
      // open water to its edges without `shore` being asked for a colour.
      int d = 99;
      if (left) d = std::min(d, x);
      if (right) d = std::min(d, 15 - x);
      if (top) d = std::min(d, y);
      if (bottom) d = std::min(d, 15 - y);
      if (inner) {
        const int cx = x < 8 ? 0 : 16, cy = y < 8 ? 0 : 16;
        // Quarter circles round the four corners, on the same scale as the straight shores. Pixel
        // (2, 2) is 3.54 from its corner and gives 2, which is shore; (3, 3) is 4.95 away and
        // gives 3, the foam line.
        d = std::min(d, static_cast<int>(std::hypot(x + 0.5 - cx, y + 0.5 - cy)) - 1);
      }
      uint8_t col;
      // Places a crest two pixels wide on the second row of every four. It moves 5 pixels left
      // with each frame and 3 with each band: in the top band x 0 and 1 in frame 0, x 11 and 12 in
      // frame 1. The modulo wraps it round the tile.
      const int wave = (x + frame * 5 + (y / 4) * 3) % 16;
      // The first match wins, so shore covers foam and foam covers crests. Crests and speckles use
      // coordinates within the tile, unlike the shore, so all pieces of one frame and ramp carry
      // the same water pattern and join up.
      if (d < 3) col = shore(x + x0, y + y0);
      else if (d == 3 && foam) col = Shade(rIce, 7);
      else if (wave < 2 && (y % 4) == 1) col = Shade(static_cast<Ramp>(centreRamp), 6);
      else col = Shade(static_cast<Ramp>(centreRamp), (Noise(x / 2, y, frame) % 9 == 0) ? 3 : 4);
      c.Set(x0 + x, y0 + y, col);
    }
}

void WaterArea(Canvas& c) {
  const Texture grass = GrassTex;
  const Texture sand = SandTex;
  // The three frames stand side by side, 16 pixels apart, and the rows hold the shapes: all four
  // borders, left and right, top and bottom, inner corners. The grassy set stops at y 64, because
  // AnimatedTiles draws below it.
  for (int f = 0; f < 3; ++f) {
    const int x = 16 * f;
    // Block 0 (and 2's edges): sandy shore; block 1 in columns 6 onwards: grassy shore.
    WaterPiece(c, x, 0, f, true, true, true, true, false, sand, rWater, true);
    WaterPiece(c, x, 16, f, true, true, false, false, false, sand, rWater, true);
    WaterPiece(c, x, 32, f, false, false, true, true, false, sand, rWater, true);
    WaterPiece(c, x, 48, f, false, false, false, false, true, sand, rWater, true);
    WaterPiece(c, x, 64, f, false, false, false, false, false, sand, rWater, false);  // centre
    WaterPiece(c, x, 80, f, false, false, false, false, false, sand, rDeep, false);   // deep
    WaterPiece(c, x, 96, f, true, true, true, true, false, sand, rDeep, true);        // block 2: single
    WaterPiece(c, x, 112, f, false, false, false, false, false, sand, rDeep, false);  // block 2: centre
    WaterPiece(c, 48 + x, 0, f, true, true, true, true, false, grass, rWater, false);
    WaterPiece(c, 48 + x, 16, f, true, true, false, false, false, grass, rWater, false);
    WaterPiece(c, 48 + x, 32, f, false, false, true, true, false, grass, rWater, false);
    WaterPiece(c, 48 + x, 48, f, false, false, false, false, true, grass, rWater, false);
  }
}

// Chips 3..5: four frames stacked 16 pixels apart.
void AnimatedTiles(Canvas& c) {
  // Frames go downwards here, not sideways as in WaterArea, and fill y 64 to 127 of columns 48 to
  // 95. The lava moves by shifting the position at which LavaTex is sampled, by 3 and 2 pixels a
  // frame.
  for (int f = 0; f < 4; ++f) {
    const int y0 = 64 + 16 * f;
    // 3: a sparkling pool.
    WaterPiece(c, 48, y0, f, false, false, false, false, false, SandTex, rTeal, false);
    c.Set(48 + (3 + 4 * f) % 16, y0 + 4 + f, kWhite);
    // The modulo keeps the sparkle in its own tile: in frame 2 the sum is 17, which becomes column
    // 1 instead of landing in the lava's column.
    c.Set(48 + (11 + 3 * f) % 16, y0 + 11 - f, kWhite);
    // 4: lava that wells up.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) c.Set(64 + x, y0 + y, LavaTex(x + f * 3, y + f * 2));
    c.Ellipse(64 + 8, y0 + 8, 1 + f, 1 + f, Shade(rFire, 7));
    // 5: a whirlpool turning.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const double a = std::atan2(y - 7.5, x - 7.5), r = std::hypot(x - 7.5, y - 7.5);
        // Angle and radius together make spiral arms, and f moves the bands on by one each frame.
        // The angle part runs from -4 to 4, so the 8 keeps the sum above zero; a negative
        // remainder would pick shades outside the intended 4 to 6.
        const int band = static_cast<int>(a * 2 / 3.14159 * 2 + r * 0.7 + f * 1.0 + 8) % 3;
        c.Set(80 + x, y0 + y, Shade(rDeep, band == 0 ? 6 : 3 + band));
      }
  }
}

// Paints lower tile k over the whole 16 x 16 cell at (x0, y0), background first and details over
// it. A k without a case leaves the cell as it was, so a new tile number needs a case here as well
// as in the tables below.
void LowerTile(Canvas& c, int k, int x0, int y0) {
  // Samples at sheet coordinates, so two tiles that share a texture differ in their grain, and
  // moving a tile on the sheet changes its pixels.
  auto fill = [&](const Texture& t) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) c.Set(x0 + x, y0 + y, t(x0 + x, y0 + y));
  };
  switch (k) {
    case kGrass:
      fill(GrassTex);
      break;
    case kFlowers:
      fill(FlowerTex);
      break;
    case kTallGrass:
      fill(GrassTex);
      for (int i = 0; i < 8; ++i) {
        const int x = x0 + 1 + i * 2, y = y0 + 4 + (i % 3) * 4;
        c.Line(x, y + 4, x - 1, y, Shade(rGrass, 6));
        c.Line(x + 1, y + 4, x + 2, y + 1, Shade(rGrass, 2));
      }
      break;
    case kPath:
      fill(DirtTex);
      break;
    case kSand:
      fill(SandTex);
      break;
    case kCobble:
      fill(PavingTex);
      break;
    case kStoneFloor:
      fill(StoneTex);
      break;
    case kWoodFloor:
      fill(WoodTex);
      break;
    case kCarpet:
      fill(RugTex);
      break;
    case kCaveFloor:
      fill(CaveTex);
      break;
    case kCaveMoss:
      fill(CaveTex);
      // Centres fall between 2 and 13 on both axes, which leaves room for the radius of 2 inside
      // the tile.
      for (int i = 0; i < 6; ++i)
        c.Ellipse(x0 + 2 + (Noise(i, k, 1) % 12), y0 + 2 + (Noise(k, i, 2) % 12), 2, 1.5, Shade(rLeaf, 2));
      break;
    case kStairsDown:
      fill(CaveTex);
      // Five treads, 3 rows apart and 2 high, go from shade 5 at the top to shade 1 at the bottom;
      // the cave floor shows in the rows between.
      for (int i = 0; i < 5; ++i) c.Fill(x0 + 2, y0 + 2 + i * 3, 12, 2, Shade(rStone, 5 - i));
      c.Box(x0 + 1, y0 + 1, 14, 15, kBlack);
      break;
    case kPlaster:
      c.Fill(x0, y0, 16, 16, Shade(rSand, 6));
      c.Fill(x0, y0 + 14, 16, 2, Shade(rWood, 2));
      break;
    case kHouseWall:
      c.Fill(x0, y0, 16, 16, Shade(rSand, 6));
      c.Fill(x0, y0, 2, 16, Shade(rWood, 2));
      c.Fill(x0, y0 + 7, 16, 2, Shade(rWood, 2));
      break;
    case kWindowWall:
      c.Fill(x0, y0, 16, 16, Shade(rSand, 6));
      c.Fill(x0 + 3, y0 + 3, 10, 9, Shade(rWood, 1));
      c.Fill(x0 + 4, y0 + 4, 8, 7, Shade(rSky, 4));
      c.Fill(x0 + 7, y0 + 4, 2, 7, Shade(rWood, 1));
      c.Fill(x0 + 4, y0 + 6, 3, 1, Shade(rSky, 7));
      break;
    case kDoorway:
      c.Fill(x0, y0, 16, 16, Shade(rSand, 6));
      c.Fill(x0 + 3, y0 + 2, 10, 14, Shade(rNight, 1));
      c.Box(x0 + 2, y0 + 1, 12, 15, Shade(rWood, 1));
      break;
    case kRoof:
    case kRoofRidge:
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          // Shingles are 8 wide and 4 high, with odd courses moved by half a shingle. The last row
          // of a course is shade 1, and the comparison added to 4 lifts its first row to shade 5.
          const int row = y / 4, sx = (x + (row % 2) * 4) % 8;
          uint8_t col =
              (y % 4 == 3) ? Shade(rRoof, 1) : (sx == 0 ? Shade(rRoof, 2) : Shade(rRoof, 4 + (y % 4 == 0)));
          // The ridge is the same roof with its top course replaced by a cap: three rows of shade
          // 6 and one of shade 0.
          if (k == kRoofRidge && y < 4) col = y == 3 ? Shade(rRoof, 0) : Shade(rRoof, 6);
          c.Set(x0 + x, y0 + y, col);
        }
      break;
    case kCaveWall:
      fill(RockTex);
      break;
    case kCaveWallFace:
      // The streaks of shade 1 are 7 pixels apart and lean one pixel left every three rows; the
      // comparison lowers the top two rows from shade 3 to 2.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          c.Set(x0 + x, y0 + y, (x + y / 3) % 7 == 0 ? Shade(rStone, 1) : Shade(rStone, 3 - (y < 2)));
      break;
    case kVoid:
      c.Fill(x0, y0, 16, 16, kBlack);
      break;
    case kMountain:
      fill(GrassTex);
      for (int y = 2; y < 16; ++y) {
        // Half the width of the slope in this row: 1 at y 3, 4 at y 9 (x 4 to 11), 7 at y 15 (x 1
        // to 14). At y 2 it is 0, and the loop below draws nothing.
        const int half = (y - 1) * 7 / 14;
        for (int x = 8 - half; x <= 7 + half; ++x)
          c.Set(x0 + x, y0 + y, y < 6 ? kWhite : x < 8 ? Shade(rStone, 5) : Shade(rStone, 3));
      }
      break;
    case kHill:
      fill(GrassTex);
      c.Ellipse(x0 + 8, y0 + 12, 8, 7, Shade(rGrass, 3));
      c.Ellipse(x0 + 7, y0 + 11, 5, 4, Shade(rGrass, 5));
      break;
    case kForest:
      fill(GrassTex);
      for (int i = 0; i < 3; ++i) {
        // The three trees stand at (4, 5), (12, 7) and (4, 12). Each trunk is drawn before its
        // crown, which covers the trunk's upper end.
        const int cx = x0 + 4 + (i % 2) * 8, cy = y0 + 5 + (i / 2) * 7 + (i == 1 ? 2 : 0);
        c.Fill(cx - 1, cy + 3, 2, 3, Shade(rWood, 1));
        c.Ellipse(cx, cy, 4.5, 4.5, Shade(rLeaf, 2));
        c.Ellipse(cx - 1, cy - 1, 2.5, 2.5, Shade(rLeaf, 4));
      }
      break;
    case kBridgeH:
    case kBridgeV:
      // Open water of frame 0 with no border flagged, so the sand is never sampled. The deck
      // covers rows or columns 2 to 13 and leaves two pixels of water along either side.
      WaterPiece(c, x0, y0, 0, false, false, false, false, false, SandTex, rWater, false);
      for (int i = 0; i < 16; ++i)
        for (int j = 2; j < 14; ++j) {
          const uint8_t col = i % 4 == 3 ? Shade(rWood, 1) : Shade(rWood, 4);
          if (k == kBridgeH) c.Set(x0 + i, y0 + j, col);
          else c.Set(x0 + j, y0 + i, col);
        }
      break;
    case kCounter:
      c.Fill(x0, y0, 16, 16, Shade(rWood, 3));
      c.Fill(x0, y0, 16, 5, Shade(rWood, 6));
      c.Fill(x0, y0 + 5, 16, 1, Shade(rWood, 1));
      c.Fill(x0, y0 + 15, 16, 1, Shade(rWood, 1));
      break;
    case kTownWall:
      fill(StoneTex);
      c.Fill(x0, y0, 16, 3, Shade(rStone, 6));
      break;
    case kShrineFloor:
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          c.Set(x0 + x, y0 + y,
                (x % 8 == 0 || y % 8 == 0) ? Shade(rPurple, 1) : Shade(rPurple, (x / 8 + y / 8) % 2 ? 2 : 3));
      break;
    case kShrineRune:
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.Set(x0 + x, y0 + y, Shade(rPurple, 2));
      c.Ellipse(x0 + 8, y0 + 8, 6, 6, Shade(rTeal, 6));
      // Filling the middle with the floor's colour turns the disc into a ring, so it must come
      // after the disc and before the two strokes of the rune.
      c.Ellipse(x0 + 8, y0 + 8, 4.5, 4.5, Shade(rPurple, 2));
      c.Line(x0 + 8, y0 + 3, x0 + 8, y0 + 12, Shade(rTeal, 6));
      c.Line(x0 + 4, y0 + 8, x0 + 12, y0 + 8, Shade(rTeal, 6));
      break;
  }
}

// Draws only the object itself: unlike LowerTile it paints no background, so the pixels around the
// figure keep what the canvas held.
void UpperTile(Canvas& c, int u, int x0, int y0) {
  switch (u) {
    case kTree:
      c.Fill(x0 + 6, y0 + 10, 4, 6, Shade(rWood, 2));
      c.Ellipse(x0 + 8, y0 + 7, 7, 6.5, Shade(rLeaf, 2));
      c.Ellipse(x0 + 7, y0 + 6, 5, 4.5, Shade(rLeaf, 4));
      c.Ellipse(x0 + 5.5, y0 + 4.5, 2, 1.5, Shade(rLeaf, 6));
      break;
    case kPine:
      c.Fill(x0 + 7, y0 + 12, 2, 4, Shade(rWood, 1));
      for (int y = 1; y < 13; ++y) {
        // Three tiers, each widening over five rows and then drawn in: 6 at y 4, back to 2 at y 5,
        // then 7 at y 9. Seven is the largest value, so the branches stay within x 1 to 14. The
        // last row of a full tier is shade 1.
        const int half = 1 + (y % 5) + y / 4;
        c.Fill(x0 + 8 - half, y0 + y, 2 * half, 1, y % 5 == 4 ? Shade(rLeaf, 1) : Shade(rLeaf, 3));
      }
      break;
    case kSign:
      c.Fill(x0 + 7, y0 + 8, 2, 8, Shade(rWood, 2));
      c.Fill(x0 + 2, y0 + 2, 12, 7, Shade(rWood, 5));
      c.Fill(x0 + 4, y0 + 4, 8, 1, Shade(rWood, 1));
      c.Fill(x0 + 4, y0 + 6, 6, 1, Shade(rWood, 1));
      break;
    case kBarrel:
      c.Ellipse(x0 + 8, y0 + 9, 6, 7, Shade(rWood, 3));
      c.Fill(x0 + 2, y0 + 5, 12, 1, Shade(rStone, 2));
      c.Fill(x0 + 2, y0 + 12, 12, 1, Shade(rStone, 2));
      c.Ellipse(x0 + 8, y0 + 3.5, 5, 2, Shade(rWood, 5));
      break;
    case kPot:
      c.Ellipse(x0 + 8, y0 + 10, 5.5, 5.5, Shade(rRoof, 4));
      c.Fill(x0 + 5, y0 + 3, 6, 3, Shade(rRoof, 3));
      c.Ellipse(x0 + 6, y0 + 9, 1.5, 2, Shade(rRoof, 6));
      break;
    case kFenceH:
      c.Fill(x0, y0 + 6, 16, 2, Shade(rWood, 5));
      c.Fill(x0, y0 + 11, 16, 2, Shade(rWood, 4));
      c.Fill(x0 + 2, y0 + 4, 2, 11, Shade(rWood, 3));
      c.Fill(x0 + 12, y0 + 4, 2, 11, Shade(rWood, 3));
      break;
    case kFenceV:
      c.Fill(x0 + 7, y0, 2, 16, Shade(rWood, 4));
      c.Fill(x0 + 6, y0 + 2, 4, 3, Shade(rWood, 3));
      c.Fill(x0 + 6, y0 + 10, 4, 3, Shade(rWood, 3));
      break;
    case kBedHead:
      c.Fill(x0 + 1, y0 + 2, 14, 14, Shade(rWood, 3));
      c.Fill(x0 + 2, y0 + 4, 12, 12, kWhite);
      c.Fill(x0 + 3, y0 + 5, 10, 4, Shade(rSky, 6));
      break;
    // Continues kBedHead: the frame has the same columns 1 to 14 and starts at row 0, where the
    // head's frame ends at row 15, so the two join when one is placed below the other.
    case kBedFoot:
      c.Fill(x0 + 1, y0, 14, 14, Shade(rWood, 3));
      c.Fill(x0 + 2, y0, 12, 12, Shade(rCloth, 4));
      c.Fill(x0 + 2, y0 + 3, 12, 1, Shade(rCloth, 6));
      break;
    case kTable:
      c.Fill(x0 + 1, y0 + 3, 14, 8, Shade(rWood, 5));
      c.Fill(x0 + 1, y0 + 11, 14, 2, Shade(rWood, 2));
      c.Fill(x0 + 2, y0 + 13, 2, 3, Shade(rWood, 2));
      c.Fill(x0 + 12, y0 + 13, 2, 3, Shade(rWood, 2));
      c.Ellipse(x0 + 8, y0 + 6, 2.5, 1.5, kWhite);
      break;
    case kChair:
      c.Fill(x0 + 4, y0 + 2, 8, 6, Shade(rWood, 4));
      c.Fill(x0 + 4, y0 + 8, 8, 3, Shade(rWood, 5));
      c.Fill(x0 + 4, y0 + 11, 2, 4, Shade(rWood, 2));
      c.Fill(x0 + 10, y0 + 11, 2, 4, Shade(rWood, 2));
      break;
    case kShelf:
      c.Fill(x0 + 1, y0, 14, 16, Shade(rWood, 2));
      // Books stand at x 2, 4, 6, 9 and 11, with the gap after the third coming from the
      // comparison. Their colours are the four ramps from rRed on, so the order of the Ramp values
      // matters here.
      for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 5; ++b)
          c.Fill(x0 + 2 + b * 2 + (b > 2), y0 + 1 + r * 5, 2, 4,
                 Shade(static_cast<Ramp>(rRed + (b + r) % 4), 4));
      break;
    case kRock:
      c.Ellipse(x0 + 8, y0 + 10, 7, 5.5, Shade(rStone, 3));
      c.Ellipse(x0 + 6, y0 + 8, 3.5, 2.5, Shade(rStone, 5));
      break;
    case kWell:
      c.Ellipse(x0 + 8, y0 + 10, 7, 5, Shade(rStone, 4));
      c.Ellipse(x0 + 8, y0 + 9, 4.5, 3, Shade(rDeep, 2));
      c.Fill(x0 + 2, y0 + 1, 2, 9, Shade(rWood, 2));
      c.Fill(x0 + 12, y0 + 1, 2, 9, Shade(rWood, 2));
      c.Fill(x0 + 1, y0 + 1, 14, 2, Shade(rRoof, 3));
      break;
    case kCrate:
      c.Fill(x0 + 2, y0 + 3, 12, 12, Shade(rWood, 4));
      c.Box(x0 + 2, y0 + 3, 12, 12, Shade(rWood, 1));
      c.Line(x0 + 2, y0 + 3, x0 + 13, y0 + 14, Shade(rWood, 2));
      c.Line(x0 + 13, y0 + 3, x0 + 2, y0 + 14, Shade(rWood, 2));
      break;
    case kLamp:
      c.Fill(x0 + 7, y0 + 5, 2, 11, Shade(rNight, 2));
      c.Fill(x0 + 5, y0 + 1, 6, 5, Shade(rGold, 6));
      c.Box(x0 + 5, y0 + 1, 6, 5, Shade(rNight, 2));
      break;
    case kFlowerPot:
      c.Fill(x0 + 4, y0 + 10, 8, 5, Shade(rRoof, 4));
      c.Ellipse(x0 + 8, y0 + 6, 5, 4, Shade(rLeaf, 4));
      c.Ellipse(x0 + 6, y0 + 5, 1.5, 1.5, Shade(rPink, 6));
      c.Ellipse(x0 + 10, y0 + 6, 1.5, 1.5, Shade(rGold, 6));
      break;
    case kPillar:
      c.Fill(x0 + 4, y0, 8, 16, Shade(rStone, 5));
      c.Fill(x0 + 4, y0, 2, 16, Shade(rStone, 6));
      c.Fill(x0 + 10, y0, 2, 16, Shade(rStone, 3));
      break;
    case kBrazier:
      c.Fill(x0 + 5, y0 + 9, 6, 7, Shade(rStone, 2));
      c.Fill(x0 + 3, y0 + 8, 10, 2, Shade(rStone, 4));
      c.Ellipse(x0 + 8, y0 + 5, 3.5, 4, Shade(rFire, 4));
      c.Ellipse(x0 + 8, y0 + 6, 2, 2.5, Shade(rFire, 7));
      break;
    case kCounterTop:
      c.Fill(x0, y0 + 2, 16, 12, Shade(rWood, 3));
      c.Fill(x0, y0 + 2, 16, 5, Shade(rWood, 6));
      c.Fill(x0, y0 + 7, 16, 1, Shade(rWood, 1));
      break;
  }
  // Comes after the switch so that it works on the finished figure; anything drawn later would
  // have no outline.
  c.Outline(x0, y0, 16, 16);
}

}  // namespace

namespace tile {

// Chip numbers run through the sheet's parts in order: 0 to 2 are the water blocks, 3 to 5 the
// animated tiles, 6 to 17 the autotile blocks, and from 18 on the lower tiles. Subtracting 6 or 18
// gives the number used in drawing: chip 20 is lower tile 2.
int16_t ChipTerrain(int chip) {
  if (chip == 0 || chip == 1) return kTerShallows;
  if (chip == 2 || chip == 5) return kTerOcean;
  if (chip >= 6 && chip <= 17) {
    switch (chip - 6) {
      case kRoad:
      case kBeach:
      case kPaving:
        return kTerRoad;
      case kWoods:
      case kHedge:
        return kTerForest;
      case kPeaks:
        return kTerMountain;
      case kRockTop:
      case kLava:
        return kTerCave;
      case kRug:
        return kTerFloor;
      default:
        return kTerGrass;
    }
  }
  // Of the chips from 0 up, just 3 and 4, the pool and the animated lava, get this far.
  if (chip < 18) return kTerGrass;
  switch (chip - 18) {
    case kPath:
    case kSand:
    case kCobble:
    case kBridgeH:
    case kBridgeV:
      return kTerRoad;
    case kForest:
    case kTallGrass:
      return kTerForest;
    case kMountain:
    case kHill:
      return kTerMountain;
    case kCaveFloor:
    case kCaveMoss:
    case kStairsDown:
    case kCaveWall:
    case kCaveWallFace:
    case kVoid:
      return kTerCave;
    case kStoneFloor:
    case kWoodFloor:
    case kCarpet:
    case kShrineFloor:
    case kShrineRune:
    case kCounter:
      return kTerFloor;
    default:
      return kTerGrass;
  }
}

// Numbers chips as ChipTerrain does. The low four bits each open one direction: 15 opens all four
// and 0 closes the tile.
uint8_t ChipPassability(int chip) {
  if (chip <= 5) return 0;  // water, the pool, lava, the whirlpool
  if (chip <= 17) {
    switch (chip - 6) {
      case kWoods:
      case kPeaks:
      case kRockTop:
      case kLava:
      case kHedge:
        return 0;
      default:
        return 15;
    }
  }
  switch (chip - 18) {
    case kPlaster:
    case kHouseWall:
    case kWindowWall:
    case kRoof:
    case kRoofRidge:
    case kCaveWall:
    case kCaveWallFace:
    case kVoid:
    case kMountain:
    case kTownWall:
    case kCounter:
      return 0;
    // A bridge opens only along its length: 2 and 4 are the sideways directions, 1 and 8 the
    // upright ones, so nobody steps off the deck into the water.
    case kBridgeH:
      return 2 | 4;
    case kBridgeV:
      return 1 | 8;
    default:
      // Numbers past the last drawn tile are closed, while drawn tiles not named above are open on
      // all sides.
      return chip - 18 < kLowerCount ? 15 : 0;
  }
}

// Uses the same four direction bits, with further flags above them. The default is the reverse of
// the lower tiles': a drawn object blocks unless it is named here, and a number past the last one
// counts as empty, like kNone.
uint8_t UpperPassability(int u) {
  switch (u) {
    case kNone:
      return 0x1F;
    case kSign:
    case kLamp:
      return 0x10 | 15;
    case kBedFoot:
      return 15;
    case kCounterTop:
      return 0x40;  // a counter: the shopkeeper is spoken to across it
    default:
      return u < kUpperCount ? 0 : 0x1F;
  }
}

}  // namespace tile

void WriteChipSets(const Folders& folders) {
  Canvas c(480, 256);
  WaterArea(c);
  AnimatedTiles(c);
  // Left corner of each block, with blockY holding its top: 0 to 3 form a square below the water,
  // 4 to 11 fill the two columns from x 96. The index is the block number, that is the chip number
  // less 6, so these tables, blocks[] and the names such as kRoad must keep one order.
  const int blockX[12] = {0, 48, 0, 48, 96, 144, 96, 144, 96, 144, 96, 144};
  const int blockY[12] = {128, 128, 192, 192, 0, 0, 64, 64, 128, 128, 192, 192};
  struct BlockArt {
    Texture inside, outside;
    uint8_t rim;
  };
  const BlockArt blocks[12] = {
      {DirtTex, GrassTex, Shade(rSand, 1)},
      {LeafTex, GrassTex, Shade(rLeaf, 0)},
      {PeakTex, GrassTex, Shade(rStone, 1)},
      {SandTex, GrassTex, Shade(rSand, 3)},
      {RockTex, CaveTex, kBlack},
      {RugTex, WoodTex, Shade(rGold, 3)},
      {SnowTex, GrassTex, Shade(rIce, 3)},
      {FlowerTex, GrassTex, Shade(rGrass, 2)},
      {PavingTex, GrassTex, Shade(rSand, 1)},
      {DarkGrassTex, GrassTex, Shade(rGrass, 1)},
      {LavaTex, CaveTex, Shade(rFire, 0)},
      {HedgeTex, GrassTex, Shade(rLeaf, 0)},
  };
  // Has to finish before the copy below, which needs the road's single tile drawn and would lose
  // its result to the paving's own clearing.
  for (int b = 0; b < 12; ++b)
    AutotileBlock(c, blockX[b], blockY[b], blocks[b].inside, blocks[b].outside, blocks[b].rim);
  // The paved road joins the dirt road: its link marker repeats the road's single tile.
  c.Blit(c, blockX[kRoad], blockY[kRoad], 16, 16, blockX[kPaving] + 16, blockY[kPaving], false);
  // Panels of 6 columns by 16 rows, 96 tiles each, from x 192. Tile 20 goes to (224, 48) and tile
  // 100 to (352, 0). Tile 144 would land at (288, 128), where the upper tiles begin, so
  // kLowerCount must not exceed 144.
  for (int k = 0; k < kLowerCount; ++k)
    LowerTile(c, k, 192 + (k / 96) * 96 + (k % 6) * 16, ((k % 96) / 6) * 16);
  // Upper tiles start halfway down the second panel, hence the 48: tile 1 goes to (304, 128) and
  // tile 48 to (384, 0). Tile 0 is left undrawn. Tile 144 would fall at x 480, off the canvas.
  for (int u = 1; u < kUpperCount; ++u)
    UpperTile(c, u, 288 + ((u + 48) / 96) * 96 + (u % 6) * 16, (((u + 48) % 96) / 6) * 16);
  // The folder is joined on as it stands, so it must already end with a separator.
  c.SavePng(folders.package + "ChipSet/" + asset::kChipSet + ".png");
}

}  // namespace sample
