// Walking sheets (288 x 256: eight characters of 3 patterns by 4 directions)
// and face sets (192 x 192: sixteen 48 x 48 portraits).
#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/People.h"
#include "tools/samplegame/SampleGame.h"

namespace sample {
namespace {

using Painter = void (*)(Canvas&, int x0, int y0, int direction, int pattern);

// Characters fill two rows of four blocks, each 72 x 128. Character 5, direction 2, pattern 1 goes
// to x = 72 + 24 = 96 and y = 128 + 64 = 192. count may be 8 at most, as the ninth block would
// start below the sheet, and looks must hold that many entries.
void WalkerSheet(const Look* looks, int count, const std::string& path) {
  Canvas c(288, 256);
  for (int i = 0; i < count; ++i)
    for (int d = 0; d < 4; ++d)
      for (int p = 0; p < 3; ++p)
        DrawWalker(c, (i % 4) * 72 + p * 24, (i / 4) * 128 + d * 32, looks[i], d, p);
  c.SavePng(path);
}

// Objects: 0 a chest (down closed, left half open, right open), 1 a door
// (down closed, left and right opening, up open), 2 a save crystal, 3 the
// wraith of the shrine, 4 a glowing spring, 5 a signpost.
void Chest(Canvas& c, int x0, int y0, int direction, int pattern) {
  // Direction carries the state here instead of a facing: 2 (down) is closed, 3 (left) half open,
  // and both 1 and 0 fully open. Pattern is ignored, so the three frames of a row are alike.
  const int open = direction == 2 ? 0 : direction == 3 ? 1 : 2;
  c.Fill(x0 + 4, y0 + 16, 16, 12, Shade(rWood, 3));
  c.Fill(x0 + 4, y0 + 21, 16, 2, Shade(rGold, 4));
  c.Fill(x0 + 11, y0 + 20, 2, 4, Shade(rGold, 6));
  if (open == 0) {
    c.Fill(x0 + 4, y0 + 11, 16, 5, Shade(rWood, 5));
  } else {
    // The lid rises five rows for each stage, to row 11 and then row 6, and the dark strip drawn
    // next shows the inside beneath it.
    c.Fill(x0 + 4, y0 + 16 - 5 * open, 16, 4, Shade(rWood, 5));
    c.Fill(x0 + 5, y0 + 15, 14, 2, Shade(rNight, 1));
    if (open == 2) c.Set(x0 + 12, y0 + 14, Shade(rGold, 7));
  }
  c.Outline(x0, y0, 24, 32);
}
void Door(Canvas& c, int x0, int y0, int direction, int pattern) {
  // Maps the direction to a stage of opening: down 0, left 1, right 2, up 3.
  const int open = direction == 2 ? 0 : direction == 0 ? 3 : direction == 3 ? 1 : 2;
  c.Fill(x0 + 4, y0 + 8, 16, 24, Shade(rNight, 1));
  // Each stage takes five pixels off the door leaf, giving widths of 16, 11, 6 and 1. The dark
  // doorway filled in before shows where the leaf has gone.
  const int w = 16 - open * 5;
  if (w > 0) {
    c.Fill(x0 + 4, y0 + 8, w, 24, Shade(rWood, 3));
    for (int i = 0; i < w; i += 4) c.Fill(x0 + 4 + i, y0 + 8, 1, 24, Shade(rWood, 2));
    c.Fill(x0 + 4 + w - 3, y0 + 20, 2, 2, Shade(rGold, 6));
  }
  // The frame comes last, over the edges of the leaf, and serves in place of an outline.
  c.Box(x0 + 3, y0 + 7, 18, 25, Shade(rWood, 1));
}
void Crystal(Canvas& c, int x0, int y0, int direction, int pattern) {
  // Height of the floating crystal, 0 to 2 pixels. Adding the direction only shifts where the
  // cycle starts. The shadow below ignores the lift, which makes the crystal seem to hover.
  const int lift = (pattern + direction) % 3;
  c.Ellipse(x0 + 12, y0 + 29, 7, 2.5, Shade(rNight, 2));
  for (int y = 0; y < 18; ++y) {
    // Half the width of the row: it grows from 0 to 4 over the first eight rows, is widest with 5
    // (11 pixels) at y = 8 and shrinks back to 0. The lighter shade above y = 8 marks the upper
    // facets.
    const int half = y < 8 ? y * 5 / 8 : (17 - y) * 5 / 9;
    c.Fill(x0 + 12 - half, y0 + 6 + y - lift, 2 * half + 1, 1, Shade(rTeal, y < 8 ? 6 : 4));
  }
  c.Fill(x0 + 10, y0 + 9 - lift, 2, 4, kWhite);
  c.Outline(x0, y0, 24, 32);
}
void Wraith(Canvas& c, int x0, int y0, int direction, int pattern) {
  // Moves the hem by -1, 0 or 1 pixel while the body stays still.
  const int sway = pattern - 1;
  c.Ellipse(x0 + 12, y0 + 14, 9, 10, Shade(rPurple, 2));
  for (int i = 0; i < 4; ++i) c.Ellipse(x0 + 5 + i * 5 + sway, y0 + 25, 3, 5, Shade(rPurple, 1 + i % 2));
  c.Ellipse(x0 + 12, y0 + 10, 6, 6, Shade(rNight, 0));
  // Facing up shows the back, so there are no eyes.
  if (direction != 0) {
    // The comparisons count as 0 or 1, so the eyes move two pixels right or left with the facing.
    // Even then they stay on the hood, which spans columns 6 to 17.
    c.Fill(x0 + 8 + (direction == 1) * 2 - (direction == 3) * 2, y0 + 9, 2, 2, Shade(rFire, 7));
    c.Fill(x0 + 14 + (direction == 1) * 2 - (direction == 3) * 2, y0 + 9, 2, 2, Shade(rFire, 7));
  }
  c.Outline(x0, y0, 24, 32);
}
void Spring(Canvas& c, int x0, int y0, int direction, int pattern) {
  c.Ellipse(x0 + 12, y0 + 24, 10, 5, Shade(rStone, 4));
  c.Ellipse(x0 + 12, y0 + 24, 8, 3.5, Shade(rTeal, 5));
  for (int i = 0; i < 3; ++i)
    c.Set(x0 + 6 + i * 5 + pattern, y0 + 14 + (i * 3 + pattern * 2) % 7, Shade(rTeal, 7));
  c.Outline(x0, y0, 24, 32);
}
// Direction and pattern are there only to fit Painter; all twelve cells come out the same.
void Signpost(Canvas& c, int x0, int y0, int direction, int pattern) {
  c.Fill(x0 + 11, y0 + 16, 3, 15, Shade(rWood, 2));
  c.Fill(x0 + 3, y0 + 10, 18, 9, Shade(rWood, 5));
  c.Fill(x0 + 5, y0 + 13, 14, 1, Shade(rWood, 2));
  c.Fill(x0 + 5, y0 + 15, 10, 1, Shade(rWood, 2));
  c.Outline(x0, y0, 24, 32);
}

// Vehicles: 0 the boat, 1 the ship, 2 the airship.
void Hull(Canvas& c, int x0, int y0, int direction, int length, int height, uint8_t colour) {
  // Directions 1 and 3 show the side, with the length running across the cell. Otherwise the
  // length runs down it, one pixel shorter and the beam one pixel wider at each side: 24 x 11
  // gives radii 12 and 5.5 from the side, 6.5 and 11 from the front.
  const bool across = direction == 1 || direction == 3;
  if (across) c.Ellipse(x0 + 12, y0 + 24, length / 2.0, height / 2.0, colour);
  else c.Ellipse(x0 + 12, y0 + 22, height / 2.0 + 1, length / 2.0 - 1, colour);
}
void Boat(Canvas& c, int x0, int y0, int direction, int pattern) {
  Hull(c, x0, y0, direction, 22, 9, Shade(rWood, 3));
  Hull(c, x0, y0 + 1, direction, 16, 5, Shade(rWood, 5));
  // An oar on each side, dipping in turn.
  const bool across = direction == 1 || direction == 3;
  // Level in the middle pattern and 2 pixels either way in the outer ones. The two oars use it
  // with opposite signs, so they swing against each other.
  const int dip = pattern == 1 ? 0 : pattern == 0 ? -2 : 2;
  if (across) {
    c.Line(x0 + 12 + dip, y0 + 20, x0 + 10 - dip, y0 + 14, Shade(rWood, 1));
    c.Line(x0 + 12 - dip, y0 + 28, x0 + 14 + dip, y0 + 31, Shade(rWood, 1));
  } else {
    c.Line(x0 + 8, y0 + 22 + dip, x0 + 2, y0 + 20 - dip, Shade(rWood, 1));
    c.Line(x0 + 16, y0 + 22 - dip, x0 + 22, y0 + 20 + dip, Shade(rWood, 1));
  }
  c.Fill(x0 + 10, y0 + 20, 4, 3, Shade(rCloth, 4));
  c.Set(x0 + 4 + pattern * 8, y0 + 29, Shade(rIce, 7));
  c.Outline(x0, y0, 24, 32);
}
void Ship(Canvas& c, int x0, int y0, int direction, int pattern) {
  Hull(c, x0, y0, direction, 24, 11, Shade(rWood, 2));
  Hull(c, x0, y0 - 1, direction, 18, 6, Shade(rWood, 4));
  c.Fill(x0 + 11, y0 + 2, 2, 20, Shade(rWood, 1));
  // The sail fills in the middle pattern: 10 pixels wide instead of 8. It is painted after the
  // mast and hides part of it.
  const int sail = 4 + (pattern == 1);
  c.Fill(x0 + 12 - sail, y0 + 4, 2 * sail, 10, kWhite);
  c.Fill(x0 + 12 - sail, y0 + 13, 2 * sail, 1, Shade(rGrey, 5));
  c.Fill(x0 + 9, y0 + 1, 6, 2, Shade(rRed, 4));
  c.Outline(x0, y0, 24, 32);
}
void Airship(Canvas& c, int x0, int y0, int direction, int pattern) {
  const bool across = direction == 1 || direction == 3;
  if (across) c.Ellipse(x0 + 12, y0 + 9, 11, 6, Shade(rRed, 4));
  else c.Ellipse(x0 + 12, y0 + 10, 7, 9, Shade(rRed, 4));
  c.Ellipse(x0 + 10, y0 + 7, 4, 2, Shade(rRed, 6));
  c.Fill(x0 + 8, y0 + 16, 8, 5, Shade(rWood, 3));
  c.Line(x0 + 8, y0 + 14, x0 + 8, y0 + 16, Shade(rWood, 1));
  c.Line(x0 + 15, y0 + 14, x0 + 15, y0 + 16, Shade(rWood, 1));
  // The propeller alternates between 2 and 6 pixels wide, which reads as turning.
  const int p = pattern % 2 ? 3 : 1;
  c.Fill(x0 + 12 - p, y0 + 22, 2 * p, 1, Shade(rGrey, 6));
  c.Outline(x0, y0, 24, 32);
}

// Uses the same grid as WalkerSheet, with a painter in place of a look. The position in the array
// is the character's number on the sheet, and blocks beyond count stay clear.
void ObjectSheet(const Painter* painters, int count, const std::string& path) {
  Canvas c(288, 256);
  for (int i = 0; i < count; ++i)
    for (int d = 0; d < 4; ++d)
      for (int p = 0; p < 3; ++p) painters[i](c, (i % 4) * 72 + p * 24, (i / 4) * 128 + d * 32, d, p);
  c.SavePng(path);
}

// At most four looks fit, since a fifth row would start at y = 192, the sheet's height.
void FaceSheet(const Look* looks, int count, const std::string& path) {
  Canvas c(192, 192);
  // Row by look: cell 4k + m is look k in mood m (0 calm, 1 glad, 2 stern, 3 calm again).
  for (int i = 0; i < count; ++i)
    for (int m = 0; m < 4; ++m) DrawFace(c, m * 48, i * 48, looks[i], m % 3);
  c.SavePng(path);
}

}  // namespace

// The villagers' two sheets go to the game's folder and the others to the package. The counts are
// passed by hand and must not exceed the arrays they go with.
void WriteCharacters(const Folders& folders) {
  WalkerSheet(kHeroLooks, 4, folders.package + "CharSet/" + asset::kHeroes + ".png");
  WalkerSheet(kVillagerLooks, 8, folders.game + "CharSet/" + asset::kVillagersFile + ".png");
  // The order fixes each object's character number, so new objects belong at the end, up to eight
  // in all.
  const Painter objects[] = {Chest, Door, Crystal, Wraith, Spring, Signpost};
  ObjectSheet(objects, 6, folders.package + "CharSet/" + asset::kObjects + ".png");
  const Painter vehicles[] = {Boat, Ship, Airship};
  ObjectSheet(vehicles, 3, folders.package + "CharSet/" + asset::kVehicles + ".png");
  FaceSheet(kHeroLooks, 4, folders.package + "FaceSet/" + asset::kHeroFaces + ".png");
  // Villagers' faces: the first four villagers, one row each.
  FaceSheet(kVillagerLooks, 4, folders.game + "FaceSet/" + asset::kVillagerFaces + ".png");
}

}  // namespace sample
