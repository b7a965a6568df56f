/*
 * Paints the people of the game from a few choices of colour, hair and cape, so that the small
 * walking figure and the portrait of one person match. Two tables hold those choices for the
 * heroes and the villagers. DrawWalker fills a 24 by 32 cell for a direction and a step, and
 * DrawFace a 48 by 48 cell for a mood. Both paint from back to front, so later shapes cover
 * earlier ones and the order of the calls is part of the picture.
 */
#include "tools/samplegame/People.h"

namespace sample {

const Look kHeroLooks[4] = {
    {rHair, rCloth, rGold, 0, true},      // Aldo, a swordsman
    {rPurple, rPurple, rGold, 1, false},  // Mira, a mage
    {rRoof, rStone, rRed, 2, false},      // Brann, a warrior
    {rGold, rLeaf, rWood, 1, true},       // Sela, an archer
};
// The row is the picture index that MapEvents.cpp passes to Villager: elder 0, woman 1, up to the
// girl at 7. Moving a row gives a villager another's looks.
const Look kVillagerLooks[8] = {
    {rGrey, rWood, rSand, 2, false},     // the elder
    {rHair, rRed, rSand, 1, false},      // a woman
    {rWood, rGold, rWood, 0, false},     // the merchant
    {rRoof, rTeal, rSand, 1, false},     // the innkeeper
    {rGold, rSky, rCloth, 0, false},     // a child
    {rNight, rStone, rCloth, 4, false},  // the guard
    {rGrey, rIce, rGold, 3, false},      // the priest
    {rHair, rPink, rGold, 1, false},     // a girl
};

namespace {

// Direction 0 is seen from behind and gets no eyes; a side view shows one, on the side the figure
// looks to.
void Eyes(Canvas& c, int x, int y, int direction) {
  if (direction == 2) {
    c.Fill(x - 3, y, 2, 2, kBlack);
    c.Fill(x + 2, y, 2, 2, kBlack);
  } else if (direction == 1) {
    c.Fill(x + 2, y, 2, 2, kBlack);
  } else if (direction == 3) {
    c.Fill(x - 3, y, 2, 2, kBlack);
  }
}

}  // namespace

void DrawWalker(Canvas& c, int x0, int y0, const Look& look, int direction, int pattern) {
  const int cx = x0 + 12;
  // Pattern 1 is standing; 0 and 2 are the two steps, mirrored by the sign of stride and one pixel
  // lower.
  const int stride = pattern == 0 ? -1 : pattern == 2 ? 1 : 0;
  const int bob = pattern == 1 ? 0 : 1;
  // The longest leg just fits: on a step top is y0 + 6, and a leg from top + 19 that is 7 long
  // ends on y0 + 31, the last row of the cell.
  const int top = y0 + 5 + bob;
  // Legs.
  const uint8_t legs = Shade(look.trim, 2);
  if (direction == 0 || direction == 2) {
    c.Fill(cx - 4, top + 19, 3, 6 + stride, legs);
    c.Fill(cx + 1, top + 19, 3, 6 - stride, legs);
  } else {
    c.Fill(cx - 2 + stride * 2, top + 19, 3, 6, legs);
    c.Fill(cx - 1 - stride * 2, top + 19, 3, 6, Shade(look.trim, 1));
  }
  // Cape behind the body (seen from behind and the sides).
  if (look.cape && direction != 2) c.Fill(cx - 6, top + 11, 12, 10, Shade(look.trim, 3));
  // Body and arms.
  c.Fill(cx - 5, top + 11, 10, 9, Shade(look.cloth, 4));
  c.Fill(cx - 5, top + 11, 10, 2, Shade(look.cloth, 5));
  c.Fill(cx - 5, top + 17, 10, 1, Shade(look.trim, 5));
  if (direction == 0 || direction == 2) {
    c.Fill(cx - 7, top + 12 - stride, 2, 7, Shade(look.cloth, 3));
    c.Fill(cx + 5, top + 12 + stride, 2, 7, Shade(look.cloth, 3));
    c.Fill(cx - 7, top + 19 - stride, 2, 2, Shade(rSkin, 4));
    c.Fill(cx + 5, top + 19 + stride, 2, 2, Shade(rSkin, 4));
  } else {
    c.Fill(cx - 1 + stride * 2, top + 12, 3, 7, Shade(look.cloth, 3));
    c.Fill(cx - 1 + stride * 2, top + 19, 3, 2, Shade(rSkin, 4));
  }
  // Head.
  c.Ellipse(cx, top + 6, 6, 6, Shade(rSkin, 5));
  const uint8_t hair = Shade(look.hair, 4), hairDark = Shade(look.hair, 2);
  // Style 0 is short hair, 1 the same with long locks added, 2 a bald head with a beard, 3 a hood
  // in the cloth colour and 4 a helmet. The beard and the hood's face move 2 pixels towards the
  // way the figure looks and are left out from behind.
  switch (look.hairStyle) {
    case 0:
    case 1:
      c.Ellipse(cx, top + 3, 6.5, 4, hair);
      if (direction == 0) c.Ellipse(cx, top + 6, 6.5, 6, hair);
      if (direction == 1) c.Fill(cx - 6, top + 2, 5, 8, hair);
      if (direction == 3) c.Fill(cx + 1, top + 2, 5, 8, hair);
      if (look.hairStyle == 1) {
        c.Fill(cx - 7, top + 4, 3, 10, hairDark);
        c.Fill(cx + 4, top + 4, 3, 10, hairDark);
        if (direction == 0) c.Fill(cx - 6, top + 6, 12, 8, hair);
      }
      break;
    case 2:
      c.Ellipse(cx, top + 1.5, 5, 2, Shade(rSkin, 6));
      if (direction != 0)
        c.Ellipse(cx + (direction == 1 ? 2 : direction == 3 ? -2 : 0), top + 10, 4.5, 3, hair);
      break;
    case 3:
      c.Ellipse(cx, top + 5, 7, 7, Shade(look.cloth, 3));
      if (direction != 0)
        c.Ellipse(cx + (direction == 1 ? 2 : direction == 3 ? -2 : 0), top + 7, 4.5, 4.5, Shade(rSkin, 5));
      break;
    case 4:
      c.Ellipse(cx, top + 3, 7, 5, Shade(rStone, 5));
      c.Fill(cx - 7, top + 4, 14, 2, Shade(rStone, 3));
      c.Fill(cx - 1, top - 3, 2, 3, Shade(rRed, 4));
      break;
  }
  Eyes(c, cx, top + 7, direction);
  c.Outline(x0, y0, 24, 32);
}

void DrawFace(Canvas& c, int x0, int y0, const Look& look, int mood) {
  c.Fill(x0, y0, 48, 48, Shade(look.cloth, 1));
  for (int y = 0; y < 48; y += 4) c.Fill(x0, y0 + y, 48, 1, Shade(look.cloth, 2));
  // Shoulders.
  c.Ellipse(x0 + 24, y0 + 50, 20, 12, Shade(look.cloth, 4));
  c.Ellipse(x0 + 24, y0 + 46, 7, 4, Shade(look.trim, 5));
  // Head.
  c.Fill(x0 + 20, y0 + 30, 8, 8, Shade(rSkin, 4));
  c.Ellipse(x0 + 24, y0 + 22, 12, 14, Shade(rSkin, 5));
  const uint8_t hair = Shade(look.hair, 4), hairDark = Shade(look.hair, 2);
  switch (look.hairStyle) {
    case 0:
      c.Ellipse(x0 + 24, y0 + 12, 13, 8, hair);
      c.Fill(x0 + 12, y0 + 10, 4, 12, hair);
      c.Fill(x0 + 32, y0 + 10, 4, 12, hair);
      break;
    case 1:
      c.Ellipse(x0 + 24, y0 + 12, 14, 9, hair);
      c.Fill(x0 + 9, y0 + 12, 6, 30, hairDark);
      c.Fill(x0 + 33, y0 + 12, 6, 30, hairDark);
      break;
    case 2:
      c.Ellipse(x0 + 24, y0 + 33, 10, 7, hair);
      c.Fill(x0 + 19, y0 + 29, 10, 2, hair);
      break;
    case 3:
      // The hood goes over the whole head, so the face is painted again on top of it.
      c.Ellipse(x0 + 24, y0 + 16, 17, 17, Shade(look.cloth, 3));
      c.Ellipse(x0 + 24, y0 + 23, 11, 12, Shade(rSkin, 5));
      break;
    case 4:
      c.Ellipse(x0 + 24, y0 + 12, 14, 10, Shade(rStone, 5));
      c.Fill(x0 + 10, y0 + 14, 28, 3, Shade(rStone, 3));
      break;
  }
  // Eyes, brows and mouth.
  c.Fill(x0 + 17, y0 + 22, 3, 4, kBlack);
  c.Fill(x0 + 28, y0 + 22, 3, 4, kBlack);
  c.Set(x0 + 17, y0 + 22, kWhite);
  c.Set(x0 + 28, y0 + 22, kWhite);
  // The comparison counts as 1 or 0, so mood 2 raises the brows by one pixel.
  c.Fill(x0 + 16, y0 + 19 - (mood == 2), 5, 1, hairDark);
  c.Fill(x0 + 27, y0 + 19 - (mood == 2), 5, 1, hairDark);
  // Mood 1 smiles, with the corners one pixel higher; the other moods get a straight mouth.
  if (mood == 1) {
    c.Fill(x0 + 21, y0 + 30, 6, 1, Shade(rRed, 3));
    c.Set(x0 + 20, y0 + 29, Shade(rRed, 3));
    c.Set(x0 + 27, y0 + 29, Shade(rRed, 3));
  } else {
    c.Fill(x0 + 21, y0 + 30, 6, 1, Shade(rSkin, 2));
  }
  c.Outline(x0, y0, 48, 48);
}

}  // namespace sample
