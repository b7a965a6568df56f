#include "TestSkin.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Put(TNimbalSheet& s, int x, int y, uint8_t v) {
  if (x >= 0 && y >= 0 && x < s.Width() && y < s.Height()) s.ScanLine(y)[x] = v;
}
void Box(TNimbalSheet& s, int x0, int y0, int w, int h, uint8_t v) { s.FillRect(Bounds(x0, y0, w, h), v); }

// A seven-segment digit (0..9) in an 8 x 16 cell; 10 is the colon.
void Digit(TNimbalSheet& s, int x, int y, int d, uint8_t v) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  if (d == 10) {
    Box(s, x + 3, y + 4, 2, 2, v);
    Box(s, x + 3, y + 10, 2, 2, v);
    return;
  }
  const uint8_t m = kSegments[d];
  if (m & 0x01) Box(s, x + 2, y + 1, 4, 2, v);   // top
  if (m & 0x02) Box(s, x + 5, y + 2, 2, 6, v);   // upper right
  if (m & 0x04) Box(s, x + 5, y + 8, 2, 6, v);   // lower right
  if (m & 0x08) Box(s, x + 2, y + 13, 4, 2, v);  // bottom
  if (m & 0x10) Box(s, x + 1, y + 8, 2, 6, v);   // lower left
  if (m & 0x20) Box(s, x + 1, y + 2, 2, 6, v);   // upper left
  if (m & 0x40) Box(s, x + 2, y + 7, 4, 2, v);   // middle
}

// A rounded outline of the 32 x 32 cell at (x, y), two pixels thick.
void Outline(TNimbalSheet& s, int x, int y, uint8_t outer, uint8_t inner) {
  for (int i = 2; i < 30; ++i) {
    Put(s, x + i, y, outer), Put(s, x + i, y + 31, outer), Put(s, x, y + i, outer),
        Put(s, x + 31, y + i, outer);
    Put(s, x + i, y + 1, inner), Put(s, x + i, y + 30, inner), Put(s, x + 1, y + i, inner),
        Put(s, x + 30, y + i, inner);
  }
  Put(s, x + 1, y + 1, outer), Put(s, x + 30, y + 1, outer), Put(s, x + 1, y + 30, outer),
      Put(s, x + 30, y + 30, outer);
}

void SetColour(TNimbalSheet& s, int i, int r, int g, int b) {
  s.SetPaletteEntry(i, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// The text colours: each a gradient of 8 steps from a top to a bottom colour.
const int kTextTop[20][3] = {{255, 255, 255}, {160, 200, 255}, {255, 240, 120}, {150, 150, 150},
                             {255, 140, 140}, {140, 255, 160}, {200, 160, 255}, {255, 190, 110},
                             {120, 240, 240}, {255, 160, 220}, {255, 255, 200}, {200, 255, 255},
                             {255, 220, 255}, {220, 220, 160}, {180, 255, 120}, {255, 120, 60},
                             {120, 160, 255}, {240, 240, 240}, {255, 255, 0},   {0, 255, 200}};

}  // namespace

void PaintTestSystem(TNimbalSheet& s) {
  s.SetSize(160, 80);
  s.FillRect(s.BoundsRect(), 0);
  // Palette: 1..32 background blues, 40.. pieces, 60..219 text colours.
  for (int i = 0; i < 32; ++i) SetColour(s, 1 + i, 16 + i * 2, 24 + i * 3, 96 + i * 4);
  SetColour(s, 40, 200, 200, 220);  // frame outer
  SetColour(s, 41, 255, 255, 255);  // frame inner
  SetColour(s, 42, 255, 230, 80);   // arrows
  SetColour(s, 43, 255, 210, 60);   // cursor 0
  SetColour(s, 44, 120, 100, 40);
  SetColour(s, 45, 120, 230, 255);  // cursor 1
  SetColour(s, 46, 40, 90, 120);
  SetColour(s, 47, 80, 255, 80);  // marks
  SetColour(s, 48, 255, 80, 80);
  SetColour(s, 49, 200, 200, 200);
  SetColour(s, 50, 8, 16, 48);      // screen background
  SetColour(s, 51, 16, 16, 24);     // text shadow
  SetColour(s, 52, 250, 250, 250);  // timer digits
  SetColour(s, 53, 24, 24, 24);     // airship shadow
  for (int n = 0; n < 20; ++n)
    for (int k = 0; k < 8; ++k) {
      const int* t = kTextTop[n];
      SetColour(s, 60 + n * 8 + k, t[0] - t[0] * k / 20, t[1] - t[1] * k / 20, t[2] - t[2] * k / 20);
    }
  s.UpdateColorTable();

  // Window background: a diagonal blue gradient.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) Put(s, x, y, static_cast<uint8_t>(1 + (x + 2 * y) * 31 / 93));
  // Frame, then the arrows in its middle.
  Outline(s, 32, 0, 40, 41);
  for (int i = 0; i < 4; ++i) {
    Box(s, 48 - i, 10 + i, 2 + 2 * i, 1, 42);  // up arrow, rows 10..13
    Box(s, 45 + i, 17 + i, 8 - 2 * i, 1, 42);  // down arrow, rows 17..20
  }
  // Cursors: an outline and a dim inside.
  Box(s, 66, 2, 28, 28, 44);
  Outline(s, 64, 0, 43, 43);
  Box(s, 98, 2, 28, 28, 46);
  Outline(s, 96, 0, 45, 45);
  // Equipment marks: up, down, equal, star in four phases of brightness.
  for (int kind = 0; kind < 4; ++kind)
    for (int phase = 0; phase < 4; ++phase) {
      const int x = 128 + 8 * phase, y = 8 * kind;
      const uint8_t v = kind == 0 ? 47 : kind == 1 ? 48 : 49;
      if (phase == 3) continue;  // the dark phase
      if (kind == 0) Box(s, x + 3, y + 1, 2, 6, v), Box(s, x + 1, y + 3, 6, 1, v);
      if (kind == 1) Box(s, x + 3, y + 1, 2, 6, v), Box(s, x + 1, y + 5, 6, 1, v);
      if (kind == 2) Box(s, x + 1, y + 2, 6, 1, v), Box(s, x + 1, y + 5, 6, 1, v);
      if (kind == 3) Box(s, x + 3, y + 1, 2, 6, v), Box(s, x + 1, y + 3, 6, 2, v);
    }
  // Background and shadow colours, timer digits and colon, airship shadow.
  Box(s, 0, 32, 16, 16, 50);
  Box(s, 16, 32, 16, 16, 51);
  for (int d = 0; d <= 10; ++d) Digit(s, 32 + 8 * d, 32, d, 52);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int dx = x - 8, dy = y - 8;
      if (dx * dx * 4 + dy * dy * 16 <= 196) Put(s, 128 + x, 32 + y, 53);
      if (dx * dx * 9 + dy * dy * 36 <= 196) Put(s, 144 + x, 32 + y, 53);
    }
  // Text colours.
  for (int n = 0; n < 20; ++n)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c)
        Put(s, (n % 10) * 16 + c, 48 + (n / 10) * 16 + r, static_cast<uint8_t>(60 + n * 8 + r / 2));
}

void PaintTestSystem2(TNimbalSheet& s) {
  s.SetSize(80, 96);
  s.FillRect(s.BoundsRect(), 0);
  SetColour(s, 1, 255, 255, 255);
  SetColour(s, 2, 180, 180, 220);
  SetColour(s, 3, 100, 100, 160);
  SetColour(s, 4, 60, 60, 60);     // gauge back
  SetColour(s, 5, 220, 220, 220);  // caps
  SetColour(s, 6, 80, 200, 80);    // partial fills
  SetColour(s, 7, 120, 255, 120);  // full fills
  SetColour(s, 8, 80, 120, 255);
  SetColour(s, 9, 140, 180, 255);
  SetColour(s, 10, 255, 160, 60);
  SetColour(s, 11, 255, 220, 120);
  SetColour(s, 12, 255, 255, 160);  // digits
  s.UpdateColorTable();
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int d = std::abs(x - 8) + std::abs(y - 8);
        if (d <= 6 - k * 2) Put(s, 16 * k + x, y, static_cast<uint8_t>(1 + k));
        if ((x - 8) * (x - 8) + (y - 8) * (y - 8) <= (6 - 2 * k) * (6 - 2 * k))
          Put(s, 16 * k + x, 16 + y, static_cast<uint8_t>(1 + k));
      }
  for (int k = 0; k < 3; ++k) {
    const int y = (k + 2) * 16;
    Box(s, 12, y + 5, 4, 6, 5);   // left cap
    Box(s, 16, y + 6, 16, 4, 4);  // back
    Box(s, 32, y + 5, 4, 6, 5);   // right cap
    Box(s, 48, y + 6, 16, 4, static_cast<uint8_t>(6 + 2 * k));
    Box(s, 64, y + 6, 16, 4, static_cast<uint8_t>(7 + 2 * k));
  }
  for (int d = 0; d < 10; ++d) Digit(s, 8 * d, 80, d, 12);
}
