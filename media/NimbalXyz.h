// XYZ pictures, the program's own format (little-endian):
//   0  4  "XYZ1"
//   4  2  width
//   6  2  height
//   8  .. one zlib stream: 256 palette entries of red, green, blue, then the
//         pixels as palette indices, row by row from the top, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/NimbalBitmap.h"

// Fills an 8-bit bitmap. A stream that ends early leaves the missing bytes 0.
// Raises EInvalidGraphic "不正确的 XYZ 图片" for a wrong magic or an absurd size,
// EReadError for a header cut short, EGameError "Zlib 错误" for a damaged stream.
void ReadXyz(TBitmap& bitmap, const uint8_t* data, size_t size);
void ReadXyzFile(TBitmap& bitmap, const std::string& fileName);

// Appends the picture (made 8 bits a pixel) as XYZ. Raises "Zlib 错误" when it
// cannot be compressed and "不正确的 XYZ 图片" for a side above 65535.
void WriteXyz(const TBitmap& picture, std::vector<uint8_t>& stream);
void WriteXyzFile(const TBitmap& picture, const std::string& fileName);

class TNimbalXyz : public TBitmap {
 public:
  void LoadFromStream(const uint8_t* data, size_t size) { ReadXyz(*this, data, size); }
  void SaveToStream(std::vector<uint8_t>& stream) const { WriteXyz(*this, stream); }
};
