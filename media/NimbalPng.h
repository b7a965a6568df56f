// PNG pictures: the subset of 8-bit palette (colour type 3) and 8-bit-a-channel
// colour (type 2) pictures, not interlaced.
//
// A palette picture becomes an 8-bit bitmap (palette entries the file does
// not give are black), a colour picture a 24-bit one. CRCs are not checked;
// chunks other than IHDR, PLTE, IDAT and IEND are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/NimbalBitmap.h"

// Raises EInvalidGraphic "无效的 PNG 图像" or "不支持的 PNG 图像", EReadError when
// the chunks run out, EGameError "Zlib 错误" when the inflater cannot start.
void ReadPng(TBitmap& bitmap, const uint8_t* data, size_t size);
void ReadPngFile(TBitmap& bitmap, const std::string& fileName);

// Appends the picture as PNG: 1-, 4- and 8-bit pictures as palette pictures
// of 256 entries, every other as a colour picture; filter 0, IDAT chunks of
// 64 KB. The picture is not changed.
void WritePng(const TBitmap& picture, std::vector<uint8_t>& stream);
void WritePngFile(const TBitmap& picture, const std::string& fileName);

// A bitmap that loads and saves itself as PNG.
class TNimbalPng : public TBitmap {
 public:
  void LoadFromStream(const uint8_t* data, size_t size) { ReadPng(*this, data, size); }
  void SaveToStream(std::vector<uint8_t>& stream) const { WritePng(*this, stream); }
};
