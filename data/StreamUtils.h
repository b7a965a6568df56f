// Byte streams and the variable-length integers and strings of the data files.
//
// A stream has a size and a 64-bit position that may be set past the end;
// reading there fails. Every short read raises EReadError ("数据流读入错误")
// at the point of failure, so readers never see half a value.
//
// Variable-length integer: 7 bits a byte, most significant group first, bit 7
// set on every byte but the last. 0 = 00, 127 = 7F, 128 = 81 00,
// 300 = 82 2C, 16384 = 81 80 00, -1 = 8F FF FF FF 7F. The reader takes any
// number of bytes and keeps the low 32 bits.
//
// Lengths read from a file are checked against the bytes that remain before
// anything is allocated: a damaged length fails with the read error instead
// of asking for gigabytes.
//
// Multi-byte values outside varints are little-endian (ReadU16LE and
// friends); a Fixed field of a record is copied byte for byte, which is the
// stored order on this (little-endian) machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/GameErrors.h"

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

  uint8_t ReadByte();
  uint16_t ReadU16LE();
  int16_t ReadI16LE() { return static_cast<int16_t>(ReadU16LE()); }
  uint32_t ReadU32LE();
  int32_t ReadI32LE() { return static_cast<int32_t>(ReadU32LE()); }
  double ReadDoubleLE();
  void WriteByte(uint8_t v) { Write(&v, 1); }
  void WriteU16LE(uint16_t v);
  void WriteU32LE(uint32_t v);
  void WriteI32LE(int32_t v) { WriteU32LE(static_cast<uint32_t>(v)); }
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
  // Replaces the contents with the whole file (EFOpenError when it cannot be
  // opened or read) and rewinds.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

// A read-only window on bytes owned by someone else; they must outlive it.
// Writing raises EWriteError.
class TMemoryView : public TStream {
 public:
  TMemoryView(const uint8_t* bytes, int64_t count) : data_(bytes), size_(count) {}

  int64_t Size() const override { return size_; }
  int64_t Position() const override { return pos_; }
  void SetPosition(int64_t pos) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;
  const uint8_t* Memory() const override { return data_; }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t pos_ = 0;
};

// A file opened for reading (or created for writing). Opening failures raise
// EFOpenError with the path.
class TFileStream : public TStream {
 public:
  enum Mode { fmOpenRead, fmCreate };
  TFileStream(const std::string& path, Mode mode);
  ~TFileStream() override;

  int64_t Size() const override;
  int64_t Position() const override { return pos_; }
  void SetPosition(int64_t pos) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;

 private:
  void* file_ = nullptr;  // std::FILE*
  int64_t pos_ = 0;
};

// Variable-length integers and strings.
int32_t ReadVarInt(TStream& stream);
// WithSize writes the count byte (1..5) first: the payload form of an
// Integer chunk.
void WriteVarInt(TStream& stream, uint32_t value, bool withSize = false);
// Number of bytes WriteVarInt writes without the count byte (1..5).
int VarIntLength(uint32_t value);
// Varint length, then that many bytes. A negative length or one beyond the
// bytes remaining raises EReadError before anything is allocated.
void ReadVarString(TStream& stream, std::string& text);
std::string ReadVarString(TStream& stream);
void WriteVarString(TStream& stream, const std::string& text);

// Reads a length that must fit in the rest of the stream (EReadError when it
// is negative or larger).
int32_t ReadVarLength(TStream& stream);
