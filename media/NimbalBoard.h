// The board: a 16-bit render target in RGB565 with a brightness percentage.
//
// Pixels: red in bits 11..15, green in bits 5..10, blue in bits 0..4. Rows are
// stored top-down, each RowStride() bytes apart. The screen is one 320x240
// board; pictures (8-bit sheets) are drawn onto boards by the blitters below,
// which hand the board's brightness to the sheet's colour table, so a fading
// screen darkens everything drawn on it at no per-pixel cost.
#pragma once

#include <cstdint>
#include <vector>

#include "media/NimbalRect.h"

namespace platform {
class Display;
}

class TNimbalSheet;
class TBitmap;

class TNimbalBoard {
 public:
  TNimbalBoard();
  ~TNimbalBoard();
  TNimbalBoard(const TNimbalBoard&) = delete;
  TNimbalBoard& operator=(const TNimbalBoard&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Byte distance from one row to the next.
  int32_t RowStride() const { return stride_ * 2; }

  // An unchanged size only clears; otherwise the board takes the new size
  // (negative sizes count as 0) and is cleared.
  void SetSize(int32_t width, int32_t height);
  // Every row, padding included, becomes black.
  void Clear();
  // Fills the rectangle (clipped to the board) with an 8-bit colour after the
  // board's brightness; the low bits are dropped on the way to RGB565.
  void FillRect(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue);
  // Shows the whole board stretched into the rectangle of the display.
  void StretchTo(platform::Display& display, const TRect& rect) const;

  uint16_t* TopScanLine() { return pixels_.data(); }
  const uint16_t* TopScanLine() const { return pixels_.data(); }
  // Row y; no range check.
  uint16_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<intptr_t>(y) * stride_; }
  const uint16_t* ScanLine(int32_t y) const { return pixels_.data() + static_cast<intptr_t>(y) * stride_; }

  // Copies 16-bit pixels of another board (or of this one) as they are.
  void CopyRect(int32_t x, int32_t y, const TNimbalBoard& source, const TRect& sourceRect);

  // Sheet blitters (8-bit indices through the sheet's colour table, with its
  // transparency and opacity).
  void Draw(int32_t x, int32_t y, TNimbalSheet& sheet, const TRect& sourceRect);
  void StretchDraw(const TRect& destRect, TNimbalSheet& sheet, const TRect& sourceRect);
  void ZoomDraw(double x, double y, TNimbalSheet& sheet, const TRect& sourceRect, double halfWidth,
                double halfHeight, double zoom);
  void RotateDraw(int32_t x, int32_t y, TNimbalSheet& sheet, const TRect& sourceRect, int32_t pivotX,
                  int32_t pivotY, uint8_t angle, double zoom);
  void WaveDraw(int32_t x, int32_t y, TNimbalSheet& sheet, const TRect& sourceRect, int32_t halfWidth,
                int32_t halfHeight, int32_t amplitude, int32_t period, uint8_t phase, double zoom);

  // 0 black, 100 normal, 200 white; the fades write it directly.
  int32_t Brightness = 100;

  // The colour tables one blit draws with (internal to the blitters).
  struct Ink;

 private:
  void HandOverBrightness(TNimbalSheet& sheet) const;

  std::vector<uint16_t> pixels_;
  std::vector<int32_t> columnMap_;  // scratch of the scaled blitters
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;  // in pixels
};

// Packs 5-, 6- and 5-bit components.
inline uint16_t Rgb565(int32_t r5, int32_t g6, int32_t b5) {
  return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
}

// The board as a 24-bit picture (for screenshots): each channel widened to
// 8 bits by repeating its high bits, so 31 and 63 become 255.
void BoardToBitmap(const TNimbalBoard& board, TBitmap& bitmap);

// The 256-step sine and cosine tables (an angle is one byte, 256 steps a turn).
double SinOf(uint8_t angle);
double CosOf(uint8_t angle);
