// How a person of the sample looks, shared by the walking sheets, the faces
// and the battle sheets.
#pragma once

#include <cstdint>

#include "tools/samplegame/Canvas.h"

namespace sample {

struct Look {
  Ramp hair;
  Ramp cloth;
  Ramp trim;
  int hairStyle;  // 0 short, 1 long, 2 bald with a beard, 3 hood, 4 helmet
  bool cape;
};

// The heroes (actors 1..4) and the villagers (eight, in sheet order).
extern const Look kHeroLooks[4];
extern const Look kVillagerLooks[8];

// A walking figure in a 24 x 32 cell: direction 0 up, 1 right, 2 down, 3
// left; pattern 0..2 (1 standing).
void DrawWalker(Canvas& c, int x0, int y0, const Look& look, int direction, int pattern);
// A 48 x 48 portrait.
void DrawFace(Canvas& c, int x0, int y0, const Look& look, int mood);

}  // namespace sample
