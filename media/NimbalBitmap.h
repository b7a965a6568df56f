// The picture every image reader fills and the sheets copy from: width,
// height, a pixel format, a 256-entry palette and top-down rows.
//
// The pixel format is the depth the picture came with (1, 4 or 8 bits are
// indexed, 16, 24 or 32 bits are colour). Indexed pictures store one palette
// index a byte; colour pictures store three bytes a pixel, blue first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/GameErrors.h"

enum class TPixelFormat : uint8_t {
  pf1bit = 1,
  pf4bit = 4,
  pf8bit = 8,
  pf16bit = 16,
  pf24bit = 24,
  pf32bit = 32
};

inline bool IsIndexedFormat(TPixelFormat f) {
  return f == TPixelFormat::pf1bit || f == TPixelFormat::pf4bit || f == TPixelFormat::pf8bit;
}

struct TPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

// Pictures larger than this are refused by every reader: a corrupt header
// must not cost a huge allocation.
constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

inline bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

class TBitmap {
 public:
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TPixelFormat PixelFormat() const { return format_; }
  int32_t BytesPerPixel() const { return IsIndexedFormat(format_) ? 1 : 3; }
  size_t RowBytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(BytesPerPixel()); }

  // Changes the format, converting the pixels: indexed to colour through the
  // palette, colour to indexed onto a fixed 3-3-2 palette.
  void SetPixelFormat(TPixelFormat format);
  // New size (negative counts as 0), pixels zero. The caller keeps sizes
  // within PictureSizeAllowed.
  void SetSize(int32_t width, int32_t height);

  uint8_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* ScanLine(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }

  std::array<TPaletteEntry, 256> Palette{};

 private:
  std::vector<uint8_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  TPixelFormat format_ = TPixelFormat::pf24bit;
};
