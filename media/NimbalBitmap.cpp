#include "media/NimbalBitmap.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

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

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw EFOpenError(path);
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw EFOpenError(path);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  if (std::ferror(f.get())) throw EReadError();
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) throw EFOpenError(path);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    throw EFOpenError(path);
}
