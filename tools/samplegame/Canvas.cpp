/*
 * Draws pictures as palette indices in a row-by-row byte buffer and turns them into colours only
 * when a picture is saved. Every drawing operation ends in Set, which drops pixels outside the
 * picture, and copying reads through Get, which gives clear out there, so shapes may hang over an
 * edge. Later drawing overwrites earlier drawing, so callers work from back to front and usually
 * outline last. SavePng asks PaletteColour for all 256 entries, so every saved picture carries the
 * same palette.
 */
#include "tools/samplegame/Canvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "media/NimbalBitmap.h"
#include "media/NimbalPng.h"

namespace sample {
namespace {

// Dark, middle and light anchors of each ramp; shades 0..3 run from dark to
// middle, 4..7 from middle to light.
const Rgb kAnchors[kRampCount][3] = {
    {{24, 22, 30}, {118, 116, 124}, {236, 234, 228}},    // grey
    {{120, 70, 52}, {226, 170, 128}, {255, 228, 200}},   // skin
    {{44, 26, 20}, {120, 72, 40}, {212, 160, 96}},       // hair
    {{54, 32, 20}, {132, 86, 48}, {214, 170, 112}},      // wood
    {{22, 58, 30}, {74, 138, 58}, {170, 212, 98}},       // grass
    {{14, 42, 30}, {40, 100, 60}, {120, 170, 80}},       // leaf
    {{20, 52, 110}, {52, 116, 190}, {168, 216, 246}},    // water
    {{8, 18, 52}, {22, 44, 110}, {70, 110, 170}},        // deep
    {{120, 92, 50}, {214, 184, 120}, {250, 236, 190}},   // sand
    {{46, 48, 60}, {112, 114, 124}, {196, 196, 200}},    // stone
    {{70, 16, 20}, {182, 44, 42}, {250, 140, 110}},      // red
    {{100, 64, 10}, {214, 160, 40}, {255, 236, 150}},    // gold
    {{40, 20, 60}, {112, 64, 150}, {200, 160, 230}},     // purple
    {{80, 30, 24}, {168, 70, 46}, {232, 146, 100}},      // roof
    {{20, 30, 70}, {56, 80, 160}, {150, 176, 236}},      // cloth
    {{10, 56, 60}, {40, 140, 136}, {150, 220, 200}},     // teal
    {{110, 40, 70}, {220, 110, 150}, {255, 200, 220}},   // pink
    {{8, 8, 20}, {30, 30, 64}, {76, 70, 120}},           // night
    {{70, 110, 170}, {130, 180, 230}, {220, 240, 255}},  // sky
    {{120, 20, 0}, {240, 120, 20}, {255, 240, 140}},     // fire
    {{60, 100, 140}, {150, 200, 230}, {240, 252, 255}},  // ice
};

// Gives a at num = 0 and b at num = den. The subtraction happens in int, so a falling channel
// works too; the division drops the fraction: Mix(24, 118, 1, 4) is 24 + 94 / 4 = 47.
uint8_t Mix(uint8_t a, uint8_t b, int num, int den) { return static_cast<uint8_t>(a + (b - a) * num / den); }

// 5 x 7 capitals and digits, one string of seven rows of five cells.
struct Glyph {
  char c;
  // Cell k of row r is at r * 5 + k. Text reads 35 characters without checking the length, so a
  // shorter string would be read past its end.
  const char* rows;
};
const Glyph kGlyphs[] = {
    {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...#####.#...##...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."}, {'D', "####.#...##...##...##...##...#####."},
    {'E', "######....####.#....#....#....#####"}, {'F', "######....####.#....#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...#######...##...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##...##...##...##...#"}, {'N', "#...###..##.#.##..###...##...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...#.#.#..#.#...#.."},
    {'W', "#...##...##...##.#.##.#.###.###...#"}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"}, {'3', ".###.#...#....#..##.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
    {'6', ".###.#....#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#....#.###."},
    {'.', "..............................##..."}, {'!', "..#....#....#....#....#.........#.."},
    {'-', "...............###................."}, {'\'', "..#....#..........................."},
};

// Small letters are folded to capitals first. A character without a glyph, such as a space, gives
// nullptr, which Text turns into a blank of normal width.
const char* GlyphRows(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g.rows;
  return nullptr;
}

}  // namespace

// Indices 0 to 2 are fixed colours, 3 to 15 plain greys, 16 to 183 the 21 ramps of eight, and the
// rest black. Shade in the header computes the ramp indices, so the 16 and the 8 must agree in
// both places.
Rgb PaletteColour(int index) {
  if (index == kClear) return {0, 0, 0};
  if (index == kBlack) return {16, 14, 22};
  if (index == kWhite) return {250, 250, 244};
  if (index < 16)
    return {static_cast<uint8_t>(index * 16), static_cast<uint8_t>(index * 16),
            static_cast<uint8_t>(index * 16)};
  const int ramp = (index - 16) / 8, shade = (index - 16) % 8;
  if (ramp >= kRampCount) return {0, 0, 0};
  // Rows of kAnchors are found by the Ramp value alone, so a new ramp needs its row at the same
  // position in both lists.
  const Rgb* a = kAnchors[ramp];
  // The lower half moves in quarters and stops short of the middle, the upper half in thirds and
  // reaches the light anchor, so the middle colour occurs once, at shade 4. Index 27 is ramp 1,
  // shade 3: its red is 120 + 106 * 3 / 4 = 199.
  const Rgb& lo = shade < 4 ? a[0] : a[1];
  const Rgb& hi = shade < 4 ? a[1] : a[2];
  const int t = shade < 4 ? shade : shade - 4;
  const int den = shade < 4 ? 4 : 3;
  return {Mix(lo.r, hi.r, t, den), Mix(lo.g, hi.g, t, den), Mix(lo.b, hi.b, t, den)};
}

uint32_t Noise(int x, int y, int seed) {
  // Everything is cast to unsigned first: negative coordinates are then valid and the products
  // wrap, where signed overflow would be undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Folds the high bits into the low ones, so that a small remainder of the result depends on them
  // as well.
  return h ^ (h >> 16);
}

// Each side is widened before the product, so the multiplication is not done in int. Neither side
// may be negative, as it would turn into a huge size.
Canvas::Canvas(int width, int height, uint8_t fill)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

// Outside counts as clear, which lets Blit take rectangles that reach beyond the source.
uint8_t Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return kClear;
  return px_[static_cast<size_t>(y) * w_ + x];
}

// The bounds check that the drawing operations rely on. Setting kClear erases a pixel.
void Canvas::Set(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<size_t>(y) * w_ + x] = c;
}

// A width or height of zero or less draws nothing.
void Canvas::Fill(int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

// The four sides share their corners. Width and height must be at least 1: with w = 0 the right
// side would still be drawn, at x - 1.
void Canvas::Box(int x, int y, int w, int h, uint8_t c) {
  Fill(x, y, w, 1, c);
  Fill(x, y + h - 1, w, 1, c);
  Fill(x, y, 1, h, c);
  Fill(x + w - 1, y, 1, h, c);
}

// Bresenham's line in whole numbers, with both end points included. dy is kept negative, so err
// holds the balance between the two axes. From (0, 0) to (4, 2) it sets (0, 0), (1, 1), (2, 1),
// (3, 2) and (4, 2).
void Canvas::Line(int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Both tests need the balance from before this step, so it is saved before err changes. When
    // both hold, the step is diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, uint8_t c) {
  // Also keeps the divisions below from dividing by zero.
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      // Tests the pixel's centre, hence the 0.5. With cx = 12 and rx = 6 the widest rows cover
      // columns 6 to 17, twelve pixels evenly about the centre.
      const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      if (u * u + v * v <= 1.0) Set(x, y, c);
    }
}

void Canvas::Blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, bool skipClear) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const uint8_t c = src.Get(sx + i, sy + j);
      // With skipClear off, clear source pixels erase what lies beneath.
      if (c != kClear || !skipClear) Set(dx + i, dy + j, c);
    }
}

void Canvas::BlitMirrored(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Mirrors within the rectangle: target column 0 takes the source's column sx + w - 1. Clear
      // pixels are always skipped.
      const uint8_t c = src.Get(sx + w - 1 - i, sy + j);
      if (c != kClear) Set(dx + i, dy + j, c);
    }
}

void Canvas::Outline(int x, int y, int w, int h, uint8_t c) {
  std::vector<std::pair<int, int>> marks;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      if (Get(i, j) != kClear) continue;
      // Looks at the four direct neighbours, not the diagonal ones, and only inside the rectangle,
      // so a figure in the next cell has no effect. Pixels of colour c do not count as shape, so a
      // second call does not thicken the outline.
      const bool edge = (i > x && Get(i - 1, j) != kClear && Get(i - 1, j) != c) ||
                        (i + 1 < x + w && Get(i + 1, j) != kClear && Get(i + 1, j) != c) ||
                        (j > y && Get(i, j - 1) != kClear && Get(i, j - 1) != c) ||
                        (j + 1 < y + h && Get(i, j + 1) != kClear && Get(i, j + 1) != c);
      if (edge) marks.emplace_back(i, j);
    }
  // Painted after the scan, so the scan reads the picture unchanged.
  for (auto [i, j] : marks) Set(i, j, c);
}

void Canvas::Text(int x, int y, const std::string& text, uint8_t c, int scale) {
  for (char ch : text) {
    if (const char* rows = GlyphRows(ch))
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if (rows[r * 5 + k] == '#') Fill(x + k * scale, y + r * scale, scale, scale, c);
    // Five cells and one of spacing, also for characters without a glyph.
    x += 6 * scale;
  }
}

int Canvas::TextWidth(const std::string& text, int scale) {
  // Leaves out the spacing after the last letter: two letters at scale 2 take 2 * 12 - 2 = 22
  // pixels.
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

void Canvas::SavePng(const std::string& path) const {
  // Existing folders are fine; a folder that can't be created throws before any file is written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  TBitmap bitmap;
  bitmap.SetPixelFormat(TPixelFormat::pf8bit);
  bitmap.SetSize(w_, h_);
  for (int i = 0; i < 256; ++i) {
    const Rgb rgb = PaletteColour(i);
    bitmap.Palette[static_cast<size_t>(i)] = TPaletteEntry{rgb.r, rgb.g, rgb.b, 0};
  }
  // Copies row by row through ScanLine, so nothing here depends on how the bitmap arranges its
  // rows.
  for (int y = 0; y < h_; ++y) std::copy_n(px_.data() + static_cast<size_t>(y) * w_, w_, bitmap.ScanLine(y));
  WritePngFile(bitmap, path);
}

}  // namespace sample
