/*
 * Reads PNG pictures into a TBitmap and writes a TBitmap as PNG, with zlib doing the compression.
 * Reading walks the chunks in one loop: the header sizes the bitmap and two row buffers, and image
 * data is inflated one row at a time, unfiltered against the row above and stored. Only 8-bit
 * palette and 8-bit RGB pictures without interlace are read. Writing emits unfiltered rows,
 * converting other pixel formats on a copy so that the caller's picture is unchanged. RGB is red
 * first in the file and blue first in the bitmap, so both directions swap.
 */
#include "media/NimbalPng.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "media/GameErrors.h"
#include "media/Streams.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

constexpr uint32_t Tag(char a, char b, char c, char d) {
  // The first letter lands in the top byte, as ReadU32BE delivers a chunk type: IHDR becomes
  // 0x49484452. The uint8_t casts keep a negative char from spreading its sign bits.
  return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(d));
}
constexpr uint32_t kIHDR = Tag('I', 'H', 'D', 'R');
constexpr uint32_t kPLTE = Tag('P', 'L', 'T', 'E');
constexpr uint32_t kIDAT = Tag('I', 'D', 'A', 'T');
constexpr uint32_t kIEND = Tag('I', 'E', 'N', 'D');

struct Inflater {
  z_stream z{};
  Inflater() {
    if (inflateInit(&z) != Z_OK) throw EZlibError();
  }
  ~Inflater() { inflateEnd(&z); }
};

// Reverses one row's filter in place; row[0] is the filter type, prev the
// unfiltered row above (all zero above the first row).
void Unfilter(uint8_t* row, const uint8_t* prev, size_t length, size_t bpp) {
  // Both pointers step over the filter byte, so index i means the same column in both rows. bpp is
  // the distance back to the same channel of the pixel on the left; the first bpp bytes have no
  // such pixel, and it counts as 0.
  uint8_t* x = row + 1;
  const uint8_t* b = prev + 1;
  switch (row[0]) {
    case 1:
      for (size_t i = bpp; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i]);
      break;
    case 3:
      for (size_t i = 0; i < bpp && i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + (b[i] >> 1));
      // The sum is taken as int and does not wrap at 255: 200 and 100 average to 150.
      for (size_t i = bpp; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + ((x[i - bpp] + b[i]) >> 1));
      break;
    case 4:
      for (size_t i = 0; i < bpp && i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i]);
      for (size_t i = bpp; i < length; ++i) {
        const int a = x[i - bpp], up = b[i], c = b[i - bpp];
        const int p = a + up - c;
        const int pa = std::abs(p - a), pb = std::abs(p - up), pc = std::abs(p - c);
        // The neighbour nearest to a + up - c wins, ties going to the left one, then the upper
        // one. With a = 100, up = 110 and c = 105 the estimate is 105, so c is taken.
        const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? up : c);
        x[i] = static_cast<uint8_t>(x[i] + pred);
      }
      break;
    default:  // 0, and unknown types, leave the row as it is
      break;
  }
}

struct Chunk {
  uint32_t type;
  const uint8_t* data;
  uint32_t length;
};

Chunk ReadChunkHeader(TMemoryView& in) {
  const uint32_t length = in.ReadU32BE();
  const uint32_t type = in.ReadU32BE();
  // A length past the end of the stream is a damaged file, not a read to try.
  if (length > in.Remaining()) throw EInvalidGraphic(kInvalidPngText);
  // Leaves the reader at the chunk's CRC; the caller must skip those 4 bytes before the next
  // header.
  const uint8_t* data = in.Take(length);
  return Chunk{type, data, length};
}

}  // namespace

void ReadPng(TBitmap& bitmap, const uint8_t* data, size_t size) {
  TMemoryView in(data, static_cast<int64_t>(size));
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) throw EInvalidGraphic(kInvalidPngText);
  in.Skip(8);
  Inflater inflater;
  z_stream& z = inflater.z;
  uint8_t palette[768] = {};

  bool haveHeader = false;
  size_t bpp = 1, rowLength = 0;  // rowLength without the filter byte
  int32_t height = 0, rowsDone = 0;
  std::vector<uint8_t> current, previous;
  size_t rowFill = 0;

  for (;;) {
    Chunk chunk = ReadChunkHeader(in);
    if (chunk.type == kIHDR) {
      // A second header would change the row length under the row buffers.
      if (haveHeader || chunk.length > 13) throw EInvalidGraphic(kInvalidPngText);
      // Fields missing from a header shorter than 13 bytes read as 0; below 10 bytes the colour
      // type is 0 and is refused.
      uint8_t h[13] = {};
      std::memcpy(h, chunk.data, chunk.length);
      const uint32_t w = (uint32_t{h[0]} << 24) | (uint32_t{h[1]} << 16) | (uint32_t{h[2]} << 8) | h[3];
      const uint32_t hh = (uint32_t{h[4]} << 24) | (uint32_t{h[5]} << 16) | (uint32_t{h[6]} << 8) | h[7];
      const uint8_t depth = h[8], colourType = h[9], interlace = h[12];
      if (colourType == 2) {
        if (depth != 8) throw EInvalidGraphic(kUnsupportedPngText);
        bpp = 3;
      } else if (colourType == 3) {
        if (depth != 8) throw EInvalidGraphic(kUnsupportedPngText);
        bpp = 1;
      } else {
        throw EInvalidGraphic(kUnsupportedPngText);
      }
      if (interlace != 0) throw EInvalidGraphic(kUnsupportedPngText);
      // A side of 0 makes an empty picture, which the loader refuses as blank.
      if (w > kMaxPictureSide || hh > kMaxPictureSide || (w != 0 && hh != 0 && !PictureSizeAllowed(w, hh)))
        throw EInvalidGraphic(kInvalidPngText);
      bitmap.SetPixelFormat(bpp == 3 ? TPixelFormat::pf24bit : TPixelFormat::pf8bit);
      bitmap.SetSize(static_cast<int32_t>(w), static_cast<int32_t>(hh));
      height = static_cast<int32_t>(hh);
      rowLength = static_cast<size_t>(w) * bpp;
      // One byte more than the pixels, for the filter type: 320 RGB pixels need 961. previous
      // starts as zeros, standing for the row above the first one.
      current.assign(rowLength + 1, 0);
      previous.assign(rowLength + 1, 0);
      haveHeader = true;
    } else if (chunk.type == kPLTE) {
      if (chunk.length > 768) throw EInvalidGraphic(kInvalidPngText);
      std::memcpy(palette, chunk.data, chunk.length);
      for (int i = 0; i < 256; ++i)
        bitmap.Palette[i] = TPaletteEntry{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], 0};
    } else if (chunk.type == kIDAT) {
      // Image data before the header has no rows to go to.
      if (!haveHeader) throw EInvalidGraphic(kInvalidPngText);
      z.next_in = const_cast<Bytef*>(chunk.data);
      z.avail_in = chunk.length;
      while (rowsDone < height) {
        if (rowFill == 0 && z.avail_in == 0) {
          // The chunk is used up at the start of a row: the row waits for the
          // next chunk, unless the inflater still holds output of its own.
          z.next_out = current.data();
          z.avail_out = static_cast<uInt>(current.size());
          inflate(&z, Z_SYNC_FLUSH);
          rowFill = current.size() - z.avail_out;
          if (rowFill == 0) break;
        }
        while (rowFill < current.size()) {
          z.next_out = current.data() + rowFill;
          z.avail_out = static_cast<uInt>(current.size() - rowFill);
          // May stop short when the chunk runs out. The row then needs more input, and a next
          // chunk of another type ends the read with EInvalidGraphic.
          inflate(&z, Z_SYNC_FLUSH);
          rowFill = current.size() - z.avail_out;
          if (rowFill == current.size()) break;
          // The row goes on in the next chunk, which must be image data too.
          in.Skip(4);
          Chunk next = ReadChunkHeader(in);
          if (next.type != kIDAT) throw EInvalidGraphic(kInvalidPngText);
          // The image data is one zlib stream cut over several chunks, so the inflater keeps its
          // state and only its input changes. The reader has moved on too, so the CRC skipped at
          // the end of the outer loop is that of the last chunk taken here.
          z.next_in = const_cast<Bytef*>(next.data);
          z.avail_in = next.length;
        }
        Unfilter(current.data(), previous.data(), rowLength, bpp);
        if (rowLength > 0) {
          uint8_t* out = bitmap.ScanLine(rowsDone);
          std::memcpy(out, current.data() + 1, rowLength);
          if (bpp == 3)
            for (size_t i = 0; i < rowLength; i += 3)
              std::swap(out[i], out[i + 2]);  // the bitmap keeps blue first
        }
        // The finished row becomes the row above. It still has the file's red-first order, which
        // the next row's filter needs, because the colours were swapped in the bitmap only.
        current.swap(previous);
        rowFill = 0;
        ++rowsDone;
      }
    } else if (chunk.type == kIEND) {
      if (chunk.length != 0) throw EInvalidGraphic(kInvalidPngText);
      in.Skip(4);
      break;
    }
    // Chunks of unknown types also come here with their data already passed over, and so are
    // ignored.
    in.Skip(4);  // CRC, not checked
  }
}

void ReadPngFile(TBitmap& bitmap, const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadWholeFile(fileName, kMaxPictureFileBytes);
  ReadPng(bitmap, bytes.data(), bytes.size());
}

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t length) {
  PutU32(out, static_cast<uint32_t>(length));
  // The CRC covers the type and the data but not the length, so it starts after the length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (length > 0) out.insert(out.end(), data, data + length);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(length + 4));
  PutU32(out, static_cast<uint32_t>(crc));
}

struct Deflater {
  z_stream z{};
  Deflater() {
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EZlibError();
  }
  ~Deflater() { deflateEnd(&z); }
};

}  // namespace

void WritePng(const TBitmap& picture, std::vector<uint8_t>& stream) {
  const bool indexed = IsIndexedFormat(picture.PixelFormat());
  TBitmap copy;
  const TBitmap* source = &picture;
  if (!indexed && picture.PixelFormat() != TPixelFormat::pf24bit) {
    copy = picture;
    copy.SetPixelFormat(TPixelFormat::pf24bit);
    source = &copy;
  }
  Deflater deflater;
  z_stream& z = deflater.z;
  const uint32_t width = static_cast<uint32_t>(source->Width()),
                 height = static_cast<uint32_t>(source->Height());

  stream.insert(stream.end(), kSignature, kSignature + 8);
  uint8_t ihdr[13] = {static_cast<uint8_t>(width >> 24),
                      static_cast<uint8_t>(width >> 16),
                      static_cast<uint8_t>(width >> 8),
                      static_cast<uint8_t>(width),
                      static_cast<uint8_t>(height >> 24),
                      static_cast<uint8_t>(height >> 16),
                      static_cast<uint8_t>(height >> 8),
                      static_cast<uint8_t>(height),
                      8,
                      static_cast<uint8_t>(indexed ? 3 : 2),
                      0,
                      0,
                      0};
  PutChunk(stream, "IHDR", ihdr, 13);
  if (indexed) {
    uint8_t plte[768];
    for (int i = 0; i < 256; ++i) {
      plte[i * 3] = source->Palette[i].Red;
      plte[i * 3 + 1] = source->Palette[i].Green;
      plte[i * 3 + 2] = source->Palette[i].Blue;
    }
    PutChunk(stream, "PLTE", plte, 768);
  }

  std::vector<uint8_t> buffer(65536);
  std::vector<uint8_t> row(source->RowBytes() + 1);
  z.next_out = buffer.data();
  z.avail_out = static_cast<uInt>(buffer.size());
  // Feeds the pending input to deflate. A full buffer leaves as an IDAT chunk of 65536 bytes and
  // deflate is called again, as it may hold more output; a part-filled one waits for the next row,
  // so chunks need not end where rows do.
  auto pump = [&](int flush) {
    for (;;) {
      const int rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) throw EZlibError();
      if (z.avail_out == 0) {
        PutChunk(stream, "IDAT", buffer.data(), buffer.size());
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        continue;
      }
      // Without a flush the row is done when its input is used up; when finishing, only at the end
      // of the stream. This comes before the Z_BUF_ERROR test because a call repeated after a full
      // buffer may have nothing left to do, which is no error.
      if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0) return;
      if (rc == Z_BUF_ERROR) throw EZlibError();
    }
  };
  for (uint32_t y = 0; y < height; ++y) {
    row[0] = 0;
    const uint8_t* src = source->ScanLine(static_cast<int32_t>(y));
    std::memcpy(row.data() + 1, src, source->RowBytes());
    if (!indexed)
      for (size_t i = 1; i + 2 < row.size(); i += 3) std::swap(row[i], row[i + 2]);  // red first in the file
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    pump(Z_NO_FLUSH);
  }
  z.next_in = nullptr;
  z.avail_in = 0;
  pump(Z_FINISH);
  // The last part-filled buffer, which pump leaves to its caller.
  PutChunk(stream, "IDAT", buffer.data(), buffer.size() - z.avail_out);
  PutChunk(stream, "IEND", nullptr, 0);
}

void WritePngFile(const TBitmap& picture, const std::string& fileName) {
  std::vector<uint8_t> bytes;
  // The picture is encoded in full before the file is written, so a failed encoding does not touch
  // the file.
  WritePng(picture, bytes);
  WriteWholeFile(fileName, bytes);
}
