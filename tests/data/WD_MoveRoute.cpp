/*
 * Covers the packed move command block: decoding it into commands, encoding it back, and storing
 * it in a record beside its size and two flags. Raw bytes go in through SetCommandData or
 * LoadFromBytes, and the results are read through CommandAt and CommandCount. Damaged blocks must
 * either raise a read error or stop at the shorter of the two stated lengths.
 */
#include "data/WD_MoveRoute.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<TWukMoveRoute> RoutePtr(const Bytes& commands) {
  auto r = std::make_unique<TWukMoveRoute>();
  r->SetCommandData(commands.data(), static_cast<int32_t>(commands.size()));
  return r;
}
// Variadic because the commas in a braced byte list would otherwise split it into several macro
// arguments. The route dies at the end of the full expression, so tests that keep a reference hold
// the pointer themselves.
#define Route(...) (*RoutePtr(__VA_ARGS__))

TEST(MoveRoute, CommandsWithAndWithoutArguments) {
  // 1; 32 switch 7; 34 "ab" 3; 35 "" 100 100 50; 40 (unknown, no argument); 33 switch 300
  Bytes data = {0x01, 0x20, 0x07, 0x22, 0x02, 'a',  'b',  0x03, 0x23,
                0x00, 0x64, 0x64, 0x32, 0x28, 0x21, 0x82, 0x2C};
  // Numbers use seven bits per byte, high part first: 0x82 0x2C is 2 * 128 + 44 = 300. An unknown
  // code takes one byte, so decoding resumes right after it.
  auto owned = RoutePtr(data);
  TWukMoveRoute& r = *owned;
  ASSERT_EQ(r.CommandCount(), 6);
  EXPECT_EQ(r.CommandAt(0).Code, 1);
  EXPECT_EQ(r.CommandAt(1).SwitchId, 7);
  EXPECT_EQ(r.CommandAt(2).GraphicName, "ab");
  EXPECT_EQ(r.CommandAt(2).GraphicIndex, 3);
  EXPECT_EQ(r.CommandAt(3).SoundName, "");
  EXPECT_EQ(r.CommandAt(3).SoundVolume, 100);
  EXPECT_EQ(r.CommandAt(3).SoundTempo, 100);
  EXPECT_EQ(r.CommandAt(3).SoundBalance, 50);
  EXPECT_EQ(r.CommandAt(4).Code, 40);
  EXPECT_EQ(r.CommandAt(5).SwitchId, 300);
  EXPECT_THROW(r.CommandAt(6), EListError);
  r.EncodeCommands();
  EXPECT_EQ(r.Data, data);
}

TEST(MoveRoute, RecordRoundTripAndDefaults) {
  TWukMoveRoute fresh;
  EXPECT_EQ(fresh.SaveToBytes(), (Bytes{0x0C, 0x00, 0x00}));  // size 0 omitted, block always
  EXPECT_EQ(fresh.Repeat, 1);
  EXPECT_EQ(fresh.Skippable, 0);

  auto owned = RoutePtr({0x20, 0x02, 0x05});
  TWukMoveRoute& r = *owned;
  r.Repeat = 0;
  r.Skippable = 1;
  Bytes saved = r.SaveToBytes();
  // Chunk 0x0B holds the block size 3 and 0x0C the block itself. 0x15 and 0x16 appear because
  // Repeat and Skippable differ from their defaults of 1 and 0, and the last zero ends the record.
  EXPECT_EQ(saved, (Bytes{0x0B, 0x01, 0x03, 0x0C, 0x03, 0x20, 0x02, 0x05, 0x15, 0x01, 0x00, 0x16, 0x01, 0x01,
                          0x00}));
  TWukMoveRoute back;
  back.LoadFromBytes(saved);
  ASSERT_EQ(back.CommandCount(), 2);
  EXPECT_EQ(back.CommandAt(0).SwitchId, 2);
  EXPECT_EQ(back.Repeat, 0);
  EXPECT_EQ(back.SaveToBytes(), saved);
}

TEST(MoveRoute, DamageNeverReadsPastTheBlock) {
  EXPECT_THROW(Route({0x22, 0x05, 'a'}), EReadError);   // name cut short
  EXPECT_THROW(Route({0x23, 0x00, 0x64}), EReadError);  // sound numbers missing
  TWukMoveRoute r;
  // DataSize 9 with a 1-byte block, DataSize 1 with a 3-byte block.
  r.LoadFromBytes({0x0B, 0x01, 0x09, 0x0C, 0x01, 0x05, 0x00});
  EXPECT_EQ(r.CommandCount(), 1);
  // The size of 1 wins over the 3-byte block, so 0x06 and 0x07 are ignored. The count also shows
  // that loading replaces the earlier commands instead of adding to them.
  r.LoadFromBytes({0x0B, 0x01, 0x01, 0x0C, 0x03, 0x05, 0x06, 0x07, 0x00});
  EXPECT_EQ(r.CommandCount(), 1);
}

TEST(MoveRoute, SameCommandCodesIgnoresArguments) {
  // Both routes hold codes 1 and 32; the switch numbers 7 and 9 do not count.
  EXPECT_TRUE(Route({0x01, 0x20, 0x07}).SameCommandCodes(Route({0x01, 0x20, 0x09})));
  EXPECT_FALSE(Route({0x01, 0x20, 0x07}).SameCommandCodes(Route({0x01, 0x21, 0x07})));
  EXPECT_FALSE(Route({0x01}).SameCommandCodes(Route({0x01, 0x01})));
  EXPECT_TRUE(Route({}).SameCommandCodes(TWukMoveRoute()));
}

}  // namespace
