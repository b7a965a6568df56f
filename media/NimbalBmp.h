// BMP pictures: 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed, RLE8, RLE4
// and bit fields; bottom-up and top-down rows; the Windows and the older OS/2
// headers. The bitmap keeps the file's depth as its pixel format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "media/NimbalBitmap.h"

// A BMP file ("BM" header first). Raises EInvalidGraphic kInvalidBitmapText for
// a damaged or unsupported header, EReadError when the pixels are cut short.
void ReadBmp(TBitmap& bitmap, const uint8_t* data, size_t size);
// A device-independent bitmap without the file header (bitmap resources).
void ReadDib(TBitmap& bitmap, const uint8_t* data, size_t size);
