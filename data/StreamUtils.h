// The variable-length integers and strings of the data files, and their
// signatures, over the program's streams (media/Streams.h).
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
#include "media/Streams.h"

// The data files (database, map tree, maps) are read whole, and none may be
// larger than this: a bigger file is the read error before anything is
// allocated (no game's data comes near it).
inline constexpr int64_t kMaxDataFileBytes = int64_t{64} << 20;
// A data file, whole (EFOpenError when it cannot be opened, EReadError when
// it is larger than kMaxDataFileBytes or cannot be read).
inline std::vector<uint8_t> ReadDataFile(const std::string& path) {
  return ReadWholeFile(path, kMaxDataFileBytes);
}

// Variable-length integers and strings.
int32_t ReadVarInt(TStream& stream);
// The same on a memory view, without a call per integer (the readers of the
// data files go through views).
inline int32_t ReadVarInt(TMemoryView& view) {
  const int64_t at = view.Position();
  const int64_t left = view.Size() - at;
  const uint8_t* p = view.Memory() + (left > 0 ? at : 0);
  uint32_t value = 0;
  for (int64_t i = 0;;) {
    if (i >= left) throw EReadError();
    const uint8_t b = p[i++];
    value = (value << 7) + (b & 0x7Fu);
    if (!(b & 0x80)) {
      view.SetPosition(at + i);
      return static_cast<int32_t>(value);
    }
  }
}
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

// Reads a data file's signature, a variable-length string, and raises
// EReadError "指定了无效的署名。" unless it is exactly `signature`.
void CheckSignature(TStream& stream, const char* signature);
