// An 8-bit picture on the sample game's one palette, with the few drawing
// operations the generator's artwork needs, written out as a palette PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// The palette: index 0 is the transparent key; then ramps of eight shades,
// darkest first, starting at index 16.
enum Ramp : int {
  rGrey,
  rSkin,
  rHair,
  rWood,
  rGrass,
  rLeaf,
  rWater,
  rDeep,
  rSand,
  rStone,
  rRed,
  rGold,
  rPurple,
  rRoof,
  rCloth,
  rTeal,
  rPink,
  rNight,
  rSky,
  rFire,
  rIce,
  kRampCount
};
constexpr uint8_t kClear = 0;
// Index of shade 0..7 of a ramp.
constexpr uint8_t Shade(Ramp ramp, int shade) {
  return static_cast<uint8_t>(16 + 8 * ramp + (shade < 0 ? 0 : shade > 7 ? 7 : shade));
}
constexpr uint8_t kBlack = 1;  // the outline colour
constexpr uint8_t kWhite = 2;
struct Rgb {
  uint8_t r, g, b;
};
Rgb PaletteColour(int index);

// A small hash for texture noise: the same arguments always give the same value.
uint32_t Noise(int x, int y, int seed);

class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = kClear);
  int Width() const { return w_; }
  int Height() const { return h_; }
  uint8_t Get(int x, int y) const;
  void Set(int x, int y, uint8_t c);
  void Fill(int x, int y, int w, int h, uint8_t c);
  void Box(int x, int y, int w, int h, uint8_t c);  // outline only
  void Line(int x0, int y0, int x1, int y1, uint8_t c);
  void Ellipse(double cx, double cy, double rx, double ry, uint8_t c);
  // Copies a rectangle; index 0 is skipped when skipClear.
  void Blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, bool skipClear = true);
  // Blit, mirrored left to right.
  void BlitMirrored(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);
  // Gives every opaque shape in the rectangle a one-pixel outline of colour c
  // on its clear neighbours.
  void Outline(int x, int y, int w, int h, uint8_t c = kBlack);
  // Text in the generator's own 5 x 7 capitals, scaled by `scale`.
  void Text(int x, int y, const std::string& text, uint8_t c, int scale = 1);
  static int TextWidth(const std::string& text, int scale = 1);
  // Writes the picture as an 8-bit palette PNG, creating missing folders.
  void SavePng(const std::string& path) const;

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

}  // namespace sample
