// The quarter patterns of water and autotile cells, and the tables that
// turn a neighbourhood into a pattern and back.
//
// A water or autotile cell is drawn as four 8 x 8 quarters (q0 top-left,
// q1 top-right, q2 bottom-left, q3 bottom-right). Its pattern (id mod 50)
// names, for each quarter, the part of the block that quarter shows: the
// centre, one of the 3 x 3 frame parts, the inner corner or the block's
// single-tile picture. A quarter of a frame part shows only the borders of
// that part that touch the quarter (q1 of the top-left part shows the top
// edge).
#pragma once

#include <cstdint>

enum TQuarterPart : uint8_t {
  qpC,   // centre
  qpL,   // left edge
  qpR,   // right edge
  qpT,   // top edge
  qpB,   // bottom edge
  qpTL,  // outer corners
  qpTR,
  qpBL,
  qpBR,
  qpI,  // inner corner
  qpS,  // single-tile picture
};

// Border bits of a part or of a quarter.
enum : uint8_t { kBorderL = 1, kBorderR = 2, kBorderT = 4, kBorderB = 8 };

// The parts of quarters q0..q3 of each of the 50 patterns.
extern const TQuarterPart kPatternQuarters[50][4];

// The borders a part has (an outer corner two, an edge one, others none).
uint8_t PartBorders(TQuarterPart part);
// The borders a quarter touches: q0 top and left, q1 top and right, ...
uint8_t QuarterBorders(int q);

// Neighbour mask bits (set = that neighbour is different terrain).
enum : uint8_t {
  kNbAboveLeft = 1,
  kNbAboveRight = 2,
  kNbBelowRight = 4,
  kNbBelowLeft = 8,
  kNbLeft = 16,
  kNbAbove = 32,
  kNbRight = 64,
  kNbBelow = 128,
};

// The pattern (0-46) whose quarters show what the mask's neighbours ask for.
uint8_t MaskToPattern(uint8_t mask);
// The neighbours a pattern shows as different (0 for patterns 47-49 and
// anything else).
uint8_t PatternToMask(int32_t pattern);
