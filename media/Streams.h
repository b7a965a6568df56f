// Byte streams: the one family every reader and writer of the program uses
// (pictures, MIDI, WAVE, data files, saves).
//
// A stream has a size and a 64-bit position that may be set past the end;
// reading there fails. Every short read raises EReadError ("数据流读入错误")
// at the point of failure, so readers never see half a value.
//
// Multi-byte values are read in the order the file kind stores them: ReadU16LE
// and friends for the little-endian kinds (data files, BMP, WAVE, XYZ),
// ReadU16BE and ReadU32BE for the big-endian ones (PNG, MIDI).
//
// Files: ReadWholeFile is the one way a whole file is read; files are opened
// through the platform, which opens regular files only. FileHasSignature and
// HasSignature are the one check of a file kind's four leading bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/GameErrors.h"
#include "platform/fs/file_io.h"

class TStream {
 public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  virtual int64_t Size() const = 0;
  virtual int64_t Position() const = 0;
  // Any value >= 0 is allowed, past the end too; a negative one raises
  // EReadError.
  virtual void SetPosition(int64_t pos) = 0;
  // Reads up to count bytes, returns how many it read (0 at or past the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes at the position, growing the stream as needed.
  virtual void Write(const void* buffer, int64_t count) = 0;
  // The bytes of the whole stream when they are in memory, else nullptr.
  // Readers use it to look at a chunk's payload without copying it.
  virtual const uint8_t* Memory() const { return nullptr; }

  // Bytes from the position to the end (0 when the position is past it).
  int64_t Remaining() const;
  // Reads exactly count bytes or raises EReadError.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count) { Write(buffer, count); }
  // Raises EReadError unless count >= 0 and count <= Remaining().
  void CheckAvailable(int64_t count) const;
  // Moves past count bytes that must be there (EReadError otherwise).
  void Skip(int64_t count);

  uint8_t ReadByte();
  uint16_t ReadU16LE();
  int16_t ReadI16LE() { return static_cast<int16_t>(ReadU16LE()); }
  uint32_t ReadU32LE();
  int32_t ReadI32LE() { return static_cast<int32_t>(ReadU32LE()); }
  uint16_t ReadU16BE();
  uint32_t ReadU32BE();
  double ReadDoubleLE();
  void WriteByte(uint8_t v) { Write(&v, 1); }
  void WriteU16LE(uint16_t v);
  void WriteU32LE(uint32_t v);
  void WriteI32LE(int32_t v) { WriteU32LE(static_cast<uint32_t>(v)); }
  void WriteU16BE(uint16_t v);
  void WriteU32BE(uint32_t v);
  void WriteDoubleLE(double v);
  // Copies count bytes from source's position (EReadError when it has fewer).
  void CopyFrom(TStream& source, int64_t count);
};

// A growable stream in memory that owns its bytes.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
  TMemoryStream(const void* bytes, int64_t count);

  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const override { return pos_; }
  void SetPosition(int64_t pos) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;
  const uint8_t* Memory() const override { return data_.data(); }

  // Empties the stream and rewinds it (the capacity is kept).
  void Clear();
  void SetSize(int64_t size);
  const std::vector<uint8_t>& Bytes() const { return data_; }
  std::vector<uint8_t>& Bytes() { return data_; }
  // Replaces the contents with the whole file (ReadWholeFile) and rewinds.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

// A read-only window on bytes owned by someone else; they must outlive it.
// Writing raises EWriteError. Its own ReadByte and Take read without a call
// per byte, for the readers that walk a file byte by byte.
class TMemoryView final : public TStream {
 public:
  TMemoryView() = default;
  TMemoryView(const uint8_t* bytes, int64_t count) : data_(bytes), size_(count < 0 ? 0 : count) {}

  int64_t Size() const override { return size_; }
  int64_t Position() const override { return pos_; }
  void SetPosition(int64_t pos) override {
    if (pos < 0) throw EReadError();
    pos_ = pos;
  }
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;
  const uint8_t* Memory() const override { return data_; }

  // Views other bytes, from their start.
  void Reset(const uint8_t* bytes, int64_t count) {
    data_ = bytes;
    size_ = count < 0 ? 0 : count;
    pos_ = 0;
  }

  uint8_t ReadByte() {
    if (pos_ >= size_) throw EReadError();
    return data_[pos_++];
  }
  // The count bytes at the position, moving past them (EReadError when fewer
  // remain). They belong to the view's owner.
  const uint8_t* Take(int64_t count) {
    const int64_t left = pos_ < size_ ? size_ - pos_ : 0;
    if (count < 0 || count > left) throw EReadError();
    const uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
  }

 private:
  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

// A file opened for reading (a regular file) or created for writing.
// Opening failures raise EFOpenError with the path; a failed write raises
// EWriteError.
class TFileStream : public TStream {
 public:
  enum Mode { fmOpenRead, fmCreate };
  TFileStream(const std::string& path, Mode mode);

  int64_t Size() const override;
  int64_t Position() const override { return pos_; }
  void SetPosition(int64_t pos) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;

 private:
  platform::FileHandle file_;
  int64_t pos_ = 0;
};

// A whole file (the name a path of this system, already resolved). Raises
// EFOpenError when it cannot be opened or is not a regular file, EReadError
// when it cannot be read to its end.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// The same for a file that may hold no more than maxBytes: a larger one is
// EReadError before anything is allocated.
std::vector<uint8_t> ReadWholeFile(const std::string& path, int64_t maxBytes);

// The largest asset file of each kind the program reads whole, far above
// what any game ships: a larger one is the read error at once, before it is
// read or allocated. Pictures (PNG, BMP, XYZ) are a few megabytes at most;
// MIDI songs are kilobytes; WAVE music can be long (50 minutes of CD-quality
// sound fit).
inline constexpr int64_t kMaxPictureFileBytes = int64_t{64} << 20;
inline constexpr int64_t kMaxMidiFileBytes = int64_t{16} << 20;
inline constexpr int64_t kMaxWaveFileBytes = int64_t{512} << 20;
// Replaces a whole file, atomically (platform/fs/atomic_write.h): the old
// file stays as it was unless every byte of the new one was written, flushed
// and closed. Raises EFOpenError when no file can be written there (a missing
// folder, a folder or pipe in its place) and EWriteError when the writing
// fails.
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The four leading bytes of the file kinds told apart by them.
inline constexpr char kRiffSignature[] = "RIFF";    // WAVE
inline constexpr char kMidiSignature[] = "MThd";    // standard MIDI file
inline constexpr char kXyzSignature[] = "XYZ1";     // XYZ picture
inline constexpr char kPngSignature[] = "\x89PNG";  // PNG picture

// True when bytes start with the four bytes of signature.
bool HasSignature(const uint8_t* bytes, size_t size, const char* signature);
// True when the regular file at path starts with the four bytes of
// signature; false when it is missing, unreadable or shorter.
bool FileHasSignature(const std::string& path, const char* signature);
