// A test System graphic and System2 graphic drawn in code: a blue window
// background, a light frame, two cursors, arrows, equipment marks, timer and
// status digits, the airship shadow, gauges and twenty text colours.
#pragma once

#include "media/NimbalSheet.h"

void PaintTestSystem(TNimbalSheet& system);    // 160 x 80
void PaintTestSystem2(TNimbalSheet& system2);  // 80 x 96
