// Rectangles and points of the picture code.
//
// A rectangle is (left, top, right, bottom) with right and bottom exclusive.
#pragma once

#include <cstdint>

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return TRect{left, top, right, bottom};
}

// A rectangle by its top-left corner and size.
inline TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  return TRect{left, top, left + width, top + height};
}

// A plain copy of sourceRect to (x, y), clipped to both pictures: the source
// point, the destination point and the size that remain. In 64 bits, so no
// rectangle can overflow.
struct TCopyClip {
  int64_t SourceX = 0, SourceY = 0, DestX = 0, DestY = 0, Width = 0, Height = 0;
};

// False when nothing is left to copy.
inline bool ClipCopy(int32_t x, int32_t y, const TRect& sourceRect, int32_t sourceWidth, int32_t sourceHeight,
                     int32_t destWidth, int32_t destHeight, TCopyClip& c) {
  // Position p with length n against limit l, moving the companion q along.
  const auto clip = [](int64_t& p, int64_t& n, int64_t& q, int64_t l) {
    if (p < 0) {
      n += p;
      q -= p;
      p = 0;
    }
    if (p + n > l) n = l - p;
  };
  c.SourceX = sourceRect.Left;
  c.SourceY = sourceRect.Top;
  c.Width = static_cast<int64_t>(sourceRect.Right) - sourceRect.Left;
  c.Height = static_cast<int64_t>(sourceRect.Bottom) - sourceRect.Top;
  c.DestX = x;
  c.DestY = y;
  clip(c.SourceX, c.Width, c.DestX, sourceWidth);
  clip(c.SourceY, c.Height, c.DestY, sourceHeight);
  clip(c.DestX, c.Width, c.SourceX, destWidth);
  clip(c.DestY, c.Height, c.SourceY, destHeight);
  return c.Width > 0 && c.Height > 0;
}
