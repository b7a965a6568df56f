/*
 * Gives memory buffers, borrowed bytes and files one reading and writing behaviour, and adds
 * whole-file and signature helpers. The base class builds its typed values, byte order included,
 * on the virtual Read and Write, which move the position by what they transferred. At the end of
 * the data a Read returns a short count; ReadBuffer turns that into EReadError, so the typed
 * readers need no checks of their own.
 */
#include "media/Streams.h"

#include <cstdint>
#include <cstring>

#include "media/GameErrors.h"
#include "platform/fs/atomic_write.h"

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::Remaining() const {
  int64_t r = Size() - Position();
  return r > 0 ? r : 0;
}

// A count of 0 succeeds without calling Read, even past the end. After a short read the position
// has already moved over the bytes that were there.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count <= 0) {
    if (count < 0) throw EReadError();
    return;
  }
  if (Read(buffer, count) != count) throw EReadError();
}

// Compares with what is left instead of adding count to the position, so a huge count cannot
// overflow. With size 10 and position 8, 2 passes and 3 raises.
void TStream::CheckAvailable(int64_t count) const {
  if (count < 0 || count > Remaining()) throw EReadError();
}

// The check comes first because SetPosition itself accepts a place past the end; on failure the
// position stays put.
void TStream::Skip(int64_t count) {
  CheckAvailable(count);
  SetPosition(Position() + count);
}

uint8_t TStream::ReadByte() {
  uint8_t b;
  ReadBuffer(&b, 1);
  return b;
}

// Built by shifts, so the machine's own byte order does not matter: 34 12 gives 0x1234.
uint16_t TStream::ReadU16LE() {
  uint8_t b[2];
  ReadBuffer(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TStream::ReadU32LE() {
  uint8_t b[4];
  ReadBuffer(b, 4);
  // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t TStream::ReadU16BE() {
  uint8_t b[2];
  ReadBuffer(b, 2);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t TStream::ReadU32BE() {
  uint8_t b[4];
  ReadBuffer(b, 4);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

double TStream::ReadDoubleLE() {
  uint8_t b[8];
  ReadBuffer(b, 8);
  uint64_t bits = 0;
  // Goes from the last byte down, so b[7] ends up as the top byte holding the sign; memcpy then
  // moves the bit pattern into the double unconverted.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void TStream::WriteU16LE(uint16_t v) {
  // The casts keep the low eight bits: 0x1234 is written as 34 12.
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Write(b, 2);
}

void TStream::WriteU32LE(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  Write(b, 4);
}

void TStream::WriteU16BE(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  Write(b, 2);
}

void TStream::WriteU32BE(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                  static_cast<uint8_t>(v)};
  Write(b, 4);
}

void TStream::WriteDoubleLE(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
  Write(b, 8);
}

// Checks the source first, so nothing is written when it has too few bytes.
void TStream::CopyFrom(TStream& source, int64_t count) {
  source.CheckAvailable(count);
  if (const uint8_t* mem = source.Memory()) {
    Write(mem + source.Position(), count);
    // Reading through Memory does not move the source, so its position is advanced by hand.
    source.SetPosition(source.Position() + count);
    return;
  }
  uint8_t buf[16384];
  // Without memory access the bytes go in pieces: 40000 are copied as 16384, 16384 and 7232.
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

// Only notes the place; the data does not grow until a Write there.
void TMemoryStream::SetPosition(int64_t pos) {
  if (pos < 0) throw EReadError();
  pos_ = pos;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // Negative when the position is past the end, which the next line treats as nothing to read.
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
  // Overwrites, extends, or both. A gap before the position is filled with zeros by resize: size
  // 4, position 6 and count 3 give size 9 with bytes 4 and 5 zero.
  int64_t end = pos_ + count;
  if (end > Size()) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + pos_, bytes, static_cast<size_t>(count));
  pos_ = end;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

// Growing adds zero bytes, a negative size counts as 0, and a position beyond the new end is
// pulled back to it.
void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(size < 0 ? 0 : size));
  if (pos_ > Size()) pos_ = Size();
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  // If the read throws, nothing has been assigned yet, so the old contents and position remain.
  data_ = ReadWholeFile(path);
  pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const { WriteWholeFile(path, data_); }

// ---------------------------------------------------------------------------
// TMemoryView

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
  if (!file_.Open(
          path, mode == fmOpenRead ? platform::FileHandle::Mode::kRead : platform::FileHandle::Mode::kCreate))
    throw EFOpenError(path);
}

// A negative size from the file handle counts as empty, so Remaining gives 0 and CheckAvailable
// refuses any positive count.
int64_t TFileStream::Size() const {
  int64_t size = file_.Size();
  return size < 0 ? 0 : size;
}

void TFileStream::SetPosition(int64_t pos) {
  if (pos < 0) throw EReadError();
  pos_ = pos;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // The offset is passed with each call, so pos_ alone says where the stream stands. A failed read
  // looks like the end here and becomes EReadError in ReadBuffer.
  int64_t n = file_.ReadAt(pos_, buffer, count);
  if (n <= 0) return 0;
  pos_ += n;
  return n;
}

void TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  // The position moves only after the write succeeded.
  if (!file_.WriteAt(pos_, buffer, count)) throw EWriteError();
  pos_ += count;
}

// ---------------------------------------------------------------------------
// Whole files and signatures

std::vector<uint8_t> ReadWholeFile(const std::string& path) { return ReadWholeFile(path, INT64_MAX); }

std::vector<uint8_t> ReadWholeFile(const std::string& path, int64_t maxBytes) {
  platform::FileHandle file;
  if (!file.Open(path, platform::FileHandle::Mode::kRead)) throw EFOpenError(path);
  const int64_t size = file.Size();
  if (size < 0) throw EReadError();
  // A file of exactly maxBytes still passes.
  if (size > maxBytes) throw EReadError::OverLimit("the file", maxBytes);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Fewer bytes than the size just asked for, as when the file shrinks in between, is an error
  // rather than a tail of zeros.
  if (file.ReadAt(0, bytes.data(), size) != size) throw EReadError();
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Asked beforehand to tell a place where no file can be made (EFOpenError) from a write that
  // fails later (EWriteError).
  if (!platform::CanCreateFileAt(path)) throw EFOpenError(path);
  // Replaced whole or not at all: every write, the flush and the close are
  // checked, and on a failure the old file stays as it was.
  if (!platform::WriteFileAtomic(path, bytes)) throw EWriteError();
}

// The size test guards the compare against shorter input; signature must itself have at least four
// bytes.
bool HasSignature(const uint8_t* bytes, size_t size, const char* signature) {
  return size >= 4 && std::memcmp(bytes, signature, 4) == 0;
}

bool FileHasSignature(const std::string& path, const char* signature) {
  uint8_t head[4];
  // head is uninitialised until ReadFileHead succeeds, so the order of the two tests matters.
  return platform::ReadFileHead(path, head, 4) && HasSignature(head, 4, signature);
}
