/*
 * Reads and writes the variable-length integers of the data files and builds lengths, strings and
 * signatures on them. ReadVarString takes its length through ReadVarLength, which tests it against
 * the stream before the text is resized, and CheckSignature reads through ReadVarString.
 */
#include "data/StreamUtils.h"

#include "media/GameErrors.h"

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
      // 300 arrives as 82 2C: the first byte gives 2, the second 2 * 128 + 44. The arithmetic is
      // unsigned, so bits beyond the 32nd drop off the top.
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
  // The highest nonzero shift decides: for 16384, >> 14 gives 1 and >> 21 gives 0, so n ends at 3.
  for (int k = 1; k <= 4; ++k)
    if ((value >> (7 * k)) != 0) n = k + 1;
  return n;
}

void WriteVarInt(TStream& stream, uint32_t value, bool withSize) {
  int n = VarIntLength(value);
  // Room for the count byte and at most five groups.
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

void CheckSignature(TStream& stream, const char* signature) {
  if (ReadVarString(stream) != signature) throw EReadError(kInvalidSignatureText);
}
