/*
 * Decodes Windows bitmaps held in memory into a TBitmap, with the file header in front (ReadBmp)
 * or starting at the info header (ReadDib). Both end in ReadInfo, which reads header, masks and
 * colour table in stream order and checks them before it touches the bitmap. The pixels then come
 * from DecodeRle or from rows of fixed stride. Uncompressed data that is too short raises
 * EReadError before a row is written, but after the bitmap has been resized.
 */
#include "media/NimbalBmp.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "media/GameErrors.h"
#include "media/Streams.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic(kInvalidBitmapText); }

// Scales one masked field of a pixel to 0..255. Mask 0x03E0 gives shift 5 and max 31, so a field
// of 16 becomes 16 * 255 / 31 = 131. An empty mask reads as 0, and the product is 64 bits wide
// because a wide mask would overflow 32.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (m != 0) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  uint8_t Of(uint32_t px) const {
    if (max == 0) return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>((px & mask) >> shift) * 255 / max);
  }
};

// Run-length pictures: each run writes into the row it starts on, and what
// would fall outside the picture is dropped. Data that ends early leaves the
// rest of the picture 0.
void DecodeRle(TBitmap& bitmap, TMemoryView& in, bool fourBit) {
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  int32_t x = 0, line = 0;  // line 0 is the bottom row
  auto put = [&](uint8_t index) {
    if (x < w && line < h) bitmap.ScanLine(h - 1 - line)[x] = index;
    ++x;
  };
  while (line < h && in.Remaining() >= 2) {
    const uint8_t count = in.ReadByte();
    const uint8_t value = in.ReadByte();
    if (count > 0) {
      // Four-bit runs alternate the two halves of the byte, high half first: count 3 with value
      // 0x12 writes 1, 2, 1.
      for (int i = 0; i < count && x < w; ++i)
        put(fourBit ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++line;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // move
      if (in.Remaining() < 2) break;
      x += in.ReadByte();
      line += in.ReadByte();
    } else {  // a run of literal indices, padded to a 16-bit boundary
      // Five 4-bit indices take 3 bytes and are padded to 4. A run cut short by the end of the
      // data is dropped whole, while a missing pad byte is tolerated.
      const size_t bytes = fourBit ? (value + 1u) / 2u : value;
      const size_t padded = (bytes + 1u) & ~size_t{1};
      if (in.Remaining() < static_cast<int64_t>(bytes)) break;
      const uint8_t* p = in.Take(static_cast<int64_t>(bytes));
      for (int i = 0; i < value; ++i) put(fourBit ? ((i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4)) : p[i]);
      in.Skip(std::min(static_cast<int64_t>(padded - bytes), in.Remaining()));
    }
  }
}

// headerStart is where the info header begins in data. A pixelOffset of 0, or one beyond the data,
// means the pixels follow the colour table.
void ReadInfo(TBitmap& bitmap, const uint8_t* data, size_t size, size_t headerStart, int64_t pixelOffset) {
  TMemoryView in(data, static_cast<int64_t>(size));
  in.Skip(static_cast<int64_t>(headerStart));
  const uint32_t headerSize = in.ReadU32LE();
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0, colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  size_t paletteEntrySize = 4;
  if (headerSize == 12) {
    width = in.ReadU16LE();
    height = in.ReadU16LE();
    in.Skip(2);
    bits = in.ReadU16LE();
    paletteEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    // The cast to 32 signed bits keeps a negative height, which marks top-down rows; holding it in
    // 64 bits lets it be negated without overflow.
    width = static_cast<int32_t>(in.ReadU32LE());
    height = static_cast<int32_t>(in.ReadU32LE());
    in.Skip(2);
    bits = in.ReadU16LE();
    compression = in.ReadU32LE();
    in.Skip(12);
    colorsUsed = in.ReadU32LE();
    in.Skip(4);
    // Headers of 52 bytes or more contain the masks; a shorter one has them right behind it, and
    // just for compression 3.
    if (headerSize >= 52) {
      masks[0] = in.ReadU32LE();
      masks[1] = in.ReadU32LE();
      masks[2] = in.ReadU32LE();
      in.Skip(headerSize - 52);
    } else if (compression == 3) {
      masks[0] = in.ReadU32LE();
      masks[1] = in.ReadU32LE();
      masks[2] = in.ReadU32LE();
    }
  } else {
    Invalid();
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!PictureSizeAllowed(width, height)) Invalid();
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      Invalid();
  }
  // DecodeRle counts its lines from the bottom, so a top-down run-length picture is refused.
  if (compression == 1 && (bits != 8 || topDown)) Invalid();
  if (compression == 2 && (bits != 4 || topDown)) Invalid();
  if (compression == 3 && bits != 16 && bits != 32) Invalid();
  if (compression > 3) Invalid();
  if (colorsUsed > 256 && bits <= 8) Invalid();

  // The colour table.
  size_t entries = bits <= 8 ? (colorsUsed != 0 ? colorsUsed : (size_t{1} << bits)) : colorsUsed;
  if (entries > 65536) Invalid();
  std::array<TPaletteEntry, 256> palette{};
  for (size_t i = 0; i < entries; ++i) {
    if (in.Remaining() < static_cast<int64_t>(paletteEntrySize)) {
      if (bits <= 8) throw EReadError();
      break;
    }
    const uint8_t* p = in.Take(static_cast<int64_t>(paletteEntrySize));
    // Entries past 256 are still consumed, so that the position ends up behind the table, where
    // the pixels may start.
    if (i < 256) palette[i] = TPaletteEntry{p[2], p[1], p[0], 0};
  }
  size_t start = static_cast<size_t>(in.Position());
  if (pixelOffset > 0 && static_cast<uint64_t>(pixelOffset) < size) start = static_cast<size_t>(pixelOffset);

  TPixelFormat format = static_cast<TPixelFormat>(bits);
  // The order matters: converting old pixels to an indexed format overwrites Palette, and SetSize
  // allocates by the new format.
  bitmap.SetPixelFormat(format);
  bitmap.Palette = palette;
  bitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  TMemoryView pixels(data + start, static_cast<int64_t>(size - start));
  if (compression == 1 || compression == 2) {
    DecodeRle(bitmap, pixels, compression == 2);
    return;
  }

  // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, giving a stride of 16. The
  // division below avoids an overflowing product and guarantees that each Take in the row loop
  // succeeds.
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (static_cast<size_t>(pixels.Remaining()) / stride < static_cast<size_t>(height)) throw EReadError();
  Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  // Without explicit masks, 16-bit pixels are read as 5-5-5 and the top byte of 32-bit pixels is
  // ignored.
  if (compression != 3) {
    if (bits == 16) red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    if (bits == 32) red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
  }
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* src = pixels.Take(static_cast<int64_t>(stride));
    uint8_t* dst = bitmap.ScanLine(static_cast<int32_t>(topDown ? r : height - 1 - r));
    switch (bits) {
      case 1:
        // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
        for (int64_t x = 0; x < width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        for (int64_t x = 0; x < width; ++x) dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        break;
      case 8:
        std::memcpy(dst, src, static_cast<size_t>(width));
        break;
      case 24:
        std::memcpy(dst, src, static_cast<size_t>(width) * 3);
        break;
      case 16:
      case 32:
        for (int64_t x = 0; x < width; ++x) {
          uint32_t px;
          if (bits == 16) px = static_cast<uint32_t>(src[x * 2] | (src[x * 2 + 1] << 8));
          else
            px = static_cast<uint32_t>(src[x * 4]) | (static_cast<uint32_t>(src[x * 4 + 1]) << 8) |
                 (static_cast<uint32_t>(src[x * 4 + 2]) << 16) |
                 (static_cast<uint32_t>(src[x * 4 + 3]) << 24);
          dst[x * 3] = blue.Of(px);
          dst[x * 3 + 1] = green.Of(px);
          dst[x * 3 + 2] = red.Of(px);
        }
        break;
    }
  }
}

}  // namespace

// The stored pixel offset counts from the start of the file, so ReadInfo gets the whole data and
// the header's position in it.
void ReadBmp(TBitmap& bitmap, const uint8_t* data, size_t size) {
  TMemoryView in(data, static_cast<int64_t>(size));
  const uint8_t* magic = in.Take(2);
  if (magic[0] != 'B' || magic[1] != 'M') Invalid();
  in.Skip(8);
  const uint32_t offset = in.ReadU32LE();
  ReadInfo(bitmap, data, size, 14, offset);
}

void ReadDib(TBitmap& bitmap, const uint8_t* data, size_t size) { ReadInfo(bitmap, data, size, 0, 0); }
