/*
 * Converts between a bitmap and XYZ bytes. Reading checks the header, sizes the bitmap, inflates
 * palette and pixels into one buffer and copies the two parts out; writing builds the same buffer
 * from an 8-bit copy, deflates it and appends header and stream. Both directions rely on the
 * pixels starting at byte 768 of that buffer, so a layout change must be made in both.
 */
#include "media/NimbalXyz.h"

#include <zlib.h>

#include <cstring>

#include "media/GameErrors.h"
#include "media/Streams.h"

namespace {

// Ties inflateEnd to the scope, so the zlib state is released also when ReadXyz throws after
// inflateInit.
struct Inflater {
  z_stream z{};
  bool open = false;
  Inflater() {
    if (inflateInit(&z) != Z_OK) throw EZlibError();
    open = true;
  }
  ~Inflater() {
    if (open) inflateEnd(&z);
  }
};

}  // namespace

void ReadXyz(TBitmap& bitmap, const uint8_t* data, size_t size) {
  TMemoryView in(data, static_cast<int64_t>(size));
  const uint8_t* magic = in.Take(4);
  if (!HasSignature(magic, 4, kXyzSignature)) throw EInvalidGraphic(kInvalidXyzText);
  const int32_t width = in.ReadU16LE();
  const int32_t height = in.ReadU16LE();
  // Larger than any picture of a game: a damaged header, not a reason to
  // allocate gigabytes.
  if ((width != 0 && height != 0) && !PictureSizeAllowed(width, height))
    throw EInvalidGraphic(kInvalidXyzText);
  // The header is checked before the bitmap is touched, so a bad one leaves the caller's picture
  // as it was.
  bitmap.SetPixelFormat(TPixelFormat::pf8bit);
  bitmap.SetSize(width, height);

  Inflater inflater;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // A 320 x 240 picture needs 768 + 76800 = 77568 bytes; with a zero side there is still room for
  // the palette.
  std::vector<uint8_t> buffer(pixels + 768, 0);
  inflater.z.next_in = const_cast<Bytef*>(in.Memory() + in.Position());
  inflater.z.avail_in = static_cast<uInt>(in.Remaining());
  inflater.z.next_out = buffer.data();
  inflater.z.avail_out = static_cast<uInt>(buffer.size());
  // One call is enough because all input and all output space are at hand; Z_BUF_ERROR means one
  // of them ran out first.
  const int rc = inflate(&inflater.z, Z_FINISH);
  // A stream cut short (or longer than the picture) keeps what it gave.
  if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) throw EZlibError();

  for (int i = 0; i < 256; ++i) {
    bitmap.Palette[i] = TPaletteEntry{buffer[i * 3], buffer[i * 3 + 1], buffer[i * 3 + 2], 0};
  }
  // Without the width test, a width of 0 would index buffer[768] in a buffer of just 768 bytes.
  for (int32_t y = 0; y < height && width > 0; ++y)
    std::memcpy(bitmap.ScanLine(y), &buffer[768 + static_cast<size_t>(y) * width],
                static_cast<size_t>(width));
}

void ReadXyzFile(TBitmap& bitmap, const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadWholeFile(fileName, kMaxPictureFileBytes);
  ReadXyz(bitmap, bytes.data(), bytes.size());
}

void WriteXyz(const TBitmap& picture, std::vector<uint8_t>& stream) {
  TBitmap copy = picture;
  copy.SetPixelFormat(TPixelFormat::pf8bit);
  const int32_t width = copy.Width(), height = copy.Height();
  // Each side gets two header bytes, so 65536 would be stored as 0.
  if (width > 65535 || height > 65535) throw EInvalidGraphic(kInvalidXyzText);
  std::vector<uint8_t> input;
  input.reserve(768 + static_cast<size_t>(width) * height);
  for (const TPaletteEntry& e : copy.Palette) {
    input.push_back(e.Red);
    input.push_back(e.Green);
    input.push_back(e.Blue);
  }
  // Takes width bytes from each row, so no row padding gets into the stream.
  for (int32_t y = 0; y < height; ++y) input.insert(input.end(), copy.ScanLine(y), copy.ScanLine(y) + width);

  // Must hold the whole result, since deflate is called once; zlib adds only a little to data it
  // cannot shrink.
  std::vector<uint8_t> output(input.size() * 2 + 64);
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EZlibError();
  z.next_in = input.data();
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = output.data();
  z.avail_out = static_cast<uInt>(output.size());
  const int rc = deflate(&z, Z_FINISH);
  const size_t produced = output.size() - z.avail_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EZlibError();

  const uint8_t header[8] = {'X',
                             'Y',
                             'Z',
                             '1',
                             static_cast<uint8_t>(width & 0xFF),
                             static_cast<uint8_t>(width >> 8),
                             static_cast<uint8_t>(height & 0xFF),
                             static_cast<uint8_t>(height >> 8)};
  // Appended only after compression succeeded, so a zlib error leaves the caller's bytes
  // unchanged.
  stream.insert(stream.end(), header, header + 8);
  stream.insert(stream.end(), output.begin(), output.begin() + static_cast<std::ptrdiff_t>(produced));
}

void WriteXyzFile(const TBitmap& picture, const std::string& fileName) {
  std::vector<uint8_t> bytes;
  WriteXyz(picture, bytes);
  WriteWholeFile(fileName, bytes);
}
