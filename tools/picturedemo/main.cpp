// picturedemo OUT.png
//
// Three bands, one per board brightness (50, 100, 150). Each band shows the
// same sheets drawn opaque, blended at opacity 128, zoomed, rotated and
// waved, so a person can check the blitters by eye.
#include <cmath>
#include <cstdio>
#include <exception>

#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"

namespace {

// A 64x64 emblem: a ring on a checked field, index 0 transparent around it.
void MakeEmblem(TNimbalSheet& s) {
  s.SetSize(64, 64);
  const uint8_t pal[][3] = {{0, 0, 0},     {38, 70, 120},   {70, 120, 180}, {230, 200, 90},
                            {190, 90, 60}, {245, 240, 220}, {60, 140, 80}};
  for (int i = 0; i < 7; ++i) s.SetPaletteEntry(i, pal[i][0], pal[i][1], pal[i][2]);
  for (int y = 0; y < 64; ++y) {
    uint8_t* row = s.ScanLine(y);
    for (int x = 0; x < 64; ++x) {
      const double dx = x - 31.5, dy = y - 31.5, r = std::sqrt(dx * dx + dy * dy);
      uint8_t c = 0;
      if (r < 30) c = ((x / 8 + y / 8) % 2) ? 1 : 2;
      if (r >= 22 && r < 30) c = 3;
      if (r < 8) c = 4;
      if (x >= 28 && x < 36 && r < 30) c = 5;
      row[x] = c;
    }
  }
  s.Transparent = true;
  s.UpdateColorTable();
}

// A 320x16 strip of soft stripes used as a wide opaque picture.
void MakeStrip(TNimbalSheet& s) {
  s.SetSize(320, 16);
  for (int i = 0; i < 16; ++i)
    s.SetPaletteEntry(i, static_cast<uint8_t>(40 + i * 10), static_cast<uint8_t>(60 + i * 8),
                      static_cast<uint8_t>(90 + i * 6));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 320; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>((x / 20 + y) % 16);
  s.UpdateColorTable();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picturedemo OUT.png\n");
    return 2;
  }
  try {
    TNimbalSheet emblem, strip;
    MakeEmblem(emblem);
    MakeStrip(strip);
    const TRect all = Rect(0, 0, 64, 64);

    TNimbalBoard board;
    board.SetSize(320, 240);
    board.Clear();
    const int brightness[3] = {50, 100, 150};
    for (int band = 0; band < 3; ++band) {
      const int top = band * 80;
      board.Brightness = brightness[band];
      board.FillRect(Rect(0, top, 320, top + 80), 24, 26, 34);
      board.Draw(0, top + 64, strip, Rect(0, 0, 320, 16));
      emblem.SetOpacity(255);
      board.Draw(0, top + 8, emblem, all);
      emblem.SetOpacity(128);
      board.Draw(44, top + 8, emblem, all);  // blended over its neighbour
      emblem.SetOpacity(255);
      board.ZoomDraw(150, top + 40, emblem, all, 32, 32, 0.6);
      board.RotateDraw(210, top + 40, emblem, all, 32, 32, 37, 1.0);
      board.WaveDraw(280, top + 40, emblem, all, 32, 32, 4, 16, static_cast<uint8_t>(band * 40), 1.0);
    }
    TBitmap picture;
    BoardToBitmap(board, picture);
    WritePngFile(picture, argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "picturedemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
