/*
 * Holds the storage side of a picture: allocation of zeroed rows and conversion between one index
 * a byte and three colour bytes a pixel. SetSize takes the row length from the format set at that
 * moment, so the format has to be set first.
 */
#include "media/NimbalBitmap.h"

#include "media/GameErrors.h"

void TBitmap::SetSize(int32_t width, int32_t height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  pixels_.assign(RowBytes() * static_cast<size_t>(height_), 0);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  const bool fromIndexed = IsIndexedFormat(format_);
  const bool toIndexed = IsIndexedFormat(format);
  if (fromIndexed == toIndexed || pixels_.empty()) {  // same storage, or nothing to convert
    format_ = format;
    return;
  }
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  std::vector<uint8_t> out;
  if (toIndexed) {
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = &pixels_[i * 3];  // blue, green, red
      // Red keeps its top 3 bits, green 3 and blue 2. Red 255, green 128, blue 64 give 0xE0 | 0x10
      // | 0x01 = 241, which the palette below turns back into 255, 145, 85.
      out[i] = static_cast<uint8_t>((p[2] & 0xE0) | ((p[1] & 0xE0) >> 3) | (p[0] >> 6));
    }
    for (int i = 0; i < 256; ++i) {
      Palette[i].Red = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
      Palette[i].Green = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
      Palette[i].Blue = static_cast<uint8_t>((i & 3) * 255 / 3);
      Palette[i].Flags = 0;
    }
  } else {
    out.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
      const TPaletteEntry& e = Palette[pixels_[i]];
      out[i * 3] = e.Blue;
      out[i * 3 + 1] = e.Green;
      out[i * 3 + 2] = e.Red;
    }
  }
  format_ = format;
  pixels_ = std::move(out);
}
