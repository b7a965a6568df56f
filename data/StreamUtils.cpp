#include "data/StreamUtils.h"

#include <cstdio>
#include <cstring>

#include "media/GameErrors.h"

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::Remaining() const {
  int64_t r = Size() - Position();
  return r > 0 ? r : 0;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count <= 0) {
    if (count < 0) throw EReadError();
    return;
  }
  if (Read(buffer, count) != count) throw EReadError();
}

void TStream::CheckAvailable(int64_t count) const {
  if (count < 0 || count > Remaining()) throw EReadError();
}

uint8_t TStream::ReadByte() {
  uint8_t b;
  ReadBuffer(&b, 1);
  return b;
}

uint16_t TStream::ReadU16LE() {
  uint8_t b[2];
  ReadBuffer(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TStream::ReadU32LE() {
  uint8_t b[4];
  ReadBuffer(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

double TStream::ReadDoubleLE() {
  uint8_t b[8];
  ReadBuffer(b, 8);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void TStream::WriteU16LE(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Write(b, 2);
}

void TStream::WriteU32LE(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  Write(b, 4);
}

void TStream::WriteDoubleLE(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
  Write(b, 8);
}

void TStream::CopyFrom(TStream& source, int64_t count) {
  source.CheckAvailable(count);
  if (const uint8_t* mem = source.Memory()) {
    Write(mem + source.Position(), count);
    source.SetPosition(source.Position() + count);
    return;
  }
  uint8_t buf[16384];
  while (count > 0) {
    int64_t n = count < static_cast<int64_t>(sizeof buf) ? count : static_cast<int64_t>(sizeof buf);
    source.ReadBuffer(buf, n);
    Write(buf, n);
    count -= n;
  }
}

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::TMemoryStream(const void* bytes, int64_t count)
    : data_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count) {}

void TMemoryStream::SetPosition(int64_t pos) {
  if (pos < 0) throw EReadError();
  pos_ = pos;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t avail = Size() - pos_;
  if (count <= 0 || avail <= 0) return 0;
  int64_t n = count < avail ? count : avail;
  std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (pos_ == Size()) {
    // Appending, the common case: no zero fill first.
    data_.insert(data_.end(), bytes, bytes + count);
    pos_ += count;
    return;
  }
  int64_t end = pos_ + count;
  if (end > Size()) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + pos_, bytes, static_cast<size_t>(count));
  pos_ = end;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(size < 0 ? 0 : size));
  if (pos_ > Size()) pos_ = Size();
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  TFileStream f(path, TFileStream::fmOpenRead);
  int64_t size = f.Size();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  f.ReadBuffer(bytes.data(), size);
  data_ = std::move(bytes);
  pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const {
  TFileStream f(path, TFileStream::fmCreate);
  f.Write(data_.data(), Size());
}

// ---------------------------------------------------------------------------
// TMemoryView

void TMemoryView::SetPosition(int64_t pos) {
  if (pos < 0) throw EReadError();
  pos_ = pos;
}

int64_t TMemoryView::Read(void* buffer, int64_t count) {
  int64_t avail = size_ - pos_;
  if (count <= 0 || avail <= 0) return 0;
  int64_t n = count < avail ? count : avail;
  std::memcpy(buffer, data_ + pos_, static_cast<size_t>(n));
  pos_ += n;
  return n;
}

void TMemoryView::Write(const void*, int64_t) { throw EWriteError(); }

// ---------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const std::string& path, Mode mode) {
  file_ = std::fopen(path.c_str(), mode == fmOpenRead ? "rb" : "wb");
  if (!file_) throw EFOpenError(path);
}

TFileStream::~TFileStream() {
  if (file_) std::fclose(static_cast<std::FILE*>(file_));
}

int64_t TFileStream::Size() const {
  auto* f = static_cast<std::FILE*>(file_);
  long cur = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long end = std::ftell(f);
  std::fseek(f, cur, SEEK_SET);
  return end < 0 ? 0 : end;
}

void TFileStream::SetPosition(int64_t pos) {
  if (pos < 0) throw EReadError();
  pos_ = pos;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  auto* f = static_cast<std::FILE*>(file_);
  if (pos_ >= Size()) return 0;
  if (std::fseek(f, static_cast<long>(pos_), SEEK_SET) != 0) return 0;
  size_t n = std::fread(buffer, 1, static_cast<size_t>(count), f);
  pos_ += static_cast<int64_t>(n);
  return static_cast<int64_t>(n);
}

void TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  auto* f = static_cast<std::FILE*>(file_);
  if (std::fseek(f, static_cast<long>(pos_), SEEK_SET) != 0) throw EWriteError();
  if (std::fwrite(buffer, 1, static_cast<size_t>(count), f) != static_cast<size_t>(count))
    throw EWriteError();
  pos_ += count;
}

// ---------------------------------------------------------------------------
// Variable-length integers and strings

int32_t ReadVarInt(TStream& stream) {
  uint32_t value = 0;
  const uint8_t* mem = stream.Memory();
  if (mem) {
    // Fast path for streams in memory: no call per byte.
    int64_t pos = stream.Position();
    int64_t size = stream.Size();
    for (;;) {
      if (pos >= size) {
        stream.SetPosition(pos);
        throw EReadError();
      }
      uint8_t b = mem[pos++];
      value = (value << 7) + (b & 0x7Fu);
      if (!(b & 0x80)) break;
    }
    stream.SetPosition(pos);
    return static_cast<int32_t>(value);
  }
  for (;;) {
    uint8_t b = stream.ReadByte();
    value = (value << 7) + (b & 0x7Fu);
    if (!(b & 0x80)) break;
  }
  return static_cast<int32_t>(value);
}

int VarIntLength(uint32_t value) {
  int n = 1;
  for (int k = 1; k <= 4; ++k)
    if ((value >> (7 * k)) != 0) n = k + 1;
  return n;
}

void WriteVarInt(TStream& stream, uint32_t value, bool withSize) {
  int n = VarIntLength(value);
  uint8_t buf[6];
  int i = 0;
  if (withSize) buf[i++] = static_cast<uint8_t>(n);
  for (int g = n - 1; g >= 0; --g) {
    uint8_t b = static_cast<uint8_t>((value >> (7 * g)) & 0x7F);
    if (g > 0) b |= 0x80;
    buf[i++] = b;
  }
  stream.Write(buf, i);
}

int32_t ReadVarLength(TStream& stream) {
  int32_t n = ReadVarInt(stream);
  stream.CheckAvailable(n);
  return n;
}

void ReadVarString(TStream& stream, std::string& text) {
  int32_t n = ReadVarLength(stream);
  text.resize(static_cast<size_t>(n));
  if (n > 0) stream.ReadBuffer(text.data(), n);
}

std::string ReadVarString(TStream& stream) {
  std::string s;
  ReadVarString(stream, s);
  return s;
}

void WriteVarString(TStream& stream, const std::string& text) {
  WriteVarInt(stream, static_cast<uint32_t>(text.size()));
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
}
