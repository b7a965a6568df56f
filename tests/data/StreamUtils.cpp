/*
 * Checks the variable-length integers and length-prefixed strings of the record streams, in both
 * directions and on damaged input. Encode and Decode wrap the writer and reader around memory, so
 * the tables can compare plain bytes. Numbers are stored in groups of seven bits, highest first,
 * with bit 7 set on all but the last byte.
 */
#include "data/StreamUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(uint32_t v, bool withSize = false) {
  TMemoryStream s;
  WriteVarInt(s, v, withSize);
  return s.Bytes();
}

int32_t Decode(const Bytes& b, int64_t* endPos = nullptr) {
  TMemoryView v(b.data(), static_cast<int64_t>(b.size()));
  int32_t r = ReadVarInt(v);
  if (endPos) *endPos = v.Position();
  return r;
}

TEST(VarInt, KnownValuesBothWays) {
  struct Case {
    int32_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {300, {0x82, 0x2C}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {INT_MAX, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}},
      {-1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {-2, {0x8F, 0xFF, 0xFF, 0xFF, 0x7E}},
      {INT_MIN, {0x88, 0x80, 0x80, 0x80, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Encode(static_cast<uint32_t>(c.value)), c.bytes);
    int64_t end = 0;
    EXPECT_EQ(Decode(c.bytes, &end), c.value);
    // The reader must stop right after the last group, or the next field in a stream would be read
    // from the wrong place.
    EXPECT_EQ(end, static_cast<int64_t>(c.bytes.size()));
  }
}

TEST(VarInt, SizedFormPutsTheCountFirst) {
  EXPECT_EQ(Encode(0, true), (Bytes{0x01, 0x00}));
  EXPECT_EQ(Encode(300, true), (Bytes{0x02, 0x82, 0x2C}));
  EXPECT_EQ(Encode(0xFFFFFFFFu, true), (Bytes{0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST(VarInt, OverlongInputKeepsLow32Bits) {
  // Six groups: 1 << 35 accumulated, low 32 bits are 0.
  EXPECT_EQ(Decode({0x81, 0x80, 0x80, 0x80, 0x80, 0x00}), 0);
  // Redundant leading zero groups read as the plain value.
  EXPECT_EQ(Decode({0x80, 0x80, 0x01}), 1);
  // Seven groups of all ones: every bit set.
  EXPECT_EQ(Decode({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), -1);
}

TEST(VarInt, CutShortRaisesReadError) {
  // Each input ends while another byte is still due: nothing at all, or a last byte with bit 7
  // set.
  for (const Bytes& b : {Bytes{}, Bytes{0x81}, Bytes{0x8F, 0xFF, 0xFF, 0xFF}}) {
    TMemoryView v(b.data(), static_cast<int64_t>(b.size()));
    try {
      ReadVarInt(v);
      FAIL() << "no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "数据流读入错误");
    }
  }
  // A stream not in memory takes the byte-by-byte path.
  auto path = std::filesystem::temp_directory_path() / "records_varint_cut.bin";
  {
    TMemoryStream m(Bytes{0x81, 0x80});
    m.SaveToFile(path.string());
  }
  TFileStream f(path.string(), TFileStream::fmOpenRead);
  EXPECT_THROW(ReadVarInt(f), EReadError);
  std::filesystem::remove(path);
}

TEST(VarString, RoundTripAndLengthChecks) {
  TMemoryStream s;
  WriteVarString(s, "");
  WriteVarString(s, std::string("\xD6\xD0\xCE\xC4", 4));  // GBK bytes stay as they are
  EXPECT_EQ(s.Bytes(), (Bytes{0x00, 0x04, 0xD6, 0xD0, 0xCE, 0xC4}));
  // Writing left the position at the end. The second read then relies on the empty string having
  // used up just its one length byte.
  s.SetPosition(0);
  EXPECT_EQ(ReadVarString(s), "");
  EXPECT_EQ(ReadVarString(s), std::string("\xD6\xD0\xCE\xC4", 4));

  // A length past the end, a negative length, a huge one: read error, nothing allocated.
  for (const Bytes& b : {Bytes{0x03, 'a', 'b'}, Bytes{0x8F, 0xFF, 0xFF, 0xFF, 0x7F},
                         Bytes{0x87, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}}) {
    TMemoryView v(b.data(), static_cast<int64_t>(b.size()));
    EXPECT_THROW(ReadVarString(v), EReadError);
  }
}

}  // namespace
