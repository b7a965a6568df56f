/*
 * Checks how the system record and its nested music, sound and test-party records turn into chunk
 * streams and back. Most tests build a stream by hand with Record, load it, look at the fields and
 * compare the saved bytes with the expected ones. Fields at their default are mostly left out of a
 * write, so expected streams list few chunks. Saving a TWukSystem changes it: SaveToBytes raises
 * SaveCount, so checks of that count depend on how many writes came before them.
 */
#include "data/WD_System.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

namespace {

// The whole stream of a default sound or music: one name chunk and the end mark.
Bytes OffName() { return Record().Str(1, "(OFF)").End(); }

}  // namespace

TEST(WukMusic, DefaultsWriteOnlyTheName) {
  TWukMusic m;
  EXPECT_EQ(m.Name, "(OFF)");
  EXPECT_TRUE(m.IsOff());
  EXPECT_EQ(m.SaveToBytes(), OffName());  // the name is written even when it is "(OFF)"
  TWukSound s;
  EXPECT_EQ(s.SaveToBytes(), OffName());
}

TEST(WukMusic, DecodesEveryChunkAndWritesTheSameBytes) {
  // Volume 0 is expected back in the saved bytes, so a field is left out for being at its default,
  // not for being zero.
  const Bytes bytes = Record().Str(1, "theme").Int(2, 300).Int(3, 0).Int(4, 150).Int(5, 100).End();
  TWukMusic m;
  m.LoadFromBytes(bytes);
  EXPECT_EQ(m.Name, "theme");
  EXPECT_EQ(m.FadeIn, 300);
  EXPECT_EQ(m.Volume, 0);
  EXPECT_EQ(m.Tempo, 150);
  EXPECT_EQ(m.Balance, 100);
  EXPECT_EQ(m.SaveToBytes(), bytes);
}

TEST(WukSound, HasNoFadeInChunk) {
  TWukSound s;
  // Chunk 2 fills FadeIn in music, but a sound has no such field. The 999 is stepped over, the
  // chunks after it still decode, and the write drops it.
  s.LoadFromBytes(Record().Str(1, "hit").Int(2, 999).Int(3, 40).Int(4, 90).Int(5, 10).End());
  EXPECT_EQ(s.Name, "hit");
  EXPECT_EQ(s.Volume, 40);
  EXPECT_EQ(s.Tempo, 90);
  EXPECT_EQ(s.Balance, 10);
  EXPECT_EQ(s.SaveToBytes(), Record().Str(1, "hit").Int(3, 40).Int(4, 90).Int(5, 10).End());
}

TEST(WukMusic, EqualsComparesEveryFieldAndAssignCopiesOnlyItsOwnClass) {
  TWukSound a, b;
  a.Name = b.Name = "hit";
  EXPECT_TRUE(a.Equals(b));
  b.Balance = 51;
  EXPECT_FALSE(a.Equals(b));  // only the balance differs
  b.Balance = 50;
  b.Name = "Hit";
  EXPECT_FALSE(a.Equals(b));  // names compare as bytes

  TWukMusic m1, m2;
  m1.Name = "town";
  m1.FadeIn = 1000;
  m2.Assign(m1);
  EXPECT_TRUE(m2.Equals(m1));
  // Besides showing that FadeIn takes part in Equals, the 1 serves as a marker for the refused
  // Assign below.
  m2.FadeIn = 1;
  EXPECT_FALSE(m2.Equals(m1));
  m2.Assign(a);  // a sound is not music: nothing changes
  EXPECT_EQ(m2.Name, "town");
  EXPECT_EQ(m2.FadeIn, 1);
}

TEST(WukSystem, NewRecordDefaults) {
  TWukSystem s;
  EXPECT_EQ(s.PartyCount, 1);
  // One member is stored, so index 0 gives 1; indexes outside the block, negative ones included,
  // give 0 and raise nothing.
  EXPECT_EQ(s.StartPartyMember(0), 1);
  EXPECT_EQ(s.StartPartyMember(1), 0);
  EXPECT_EQ(s.StartPartyMember(-1), 0);
  EXPECT_EQ(s.MenuCommandCount, 1);
  EXPECT_EQ(s.MenuCommand(-1), 0);
  EXPECT_EQ(s.MenuCommand(1), 0);
  for (TWukMusic* m : {&s.TitleMusic, &s.BattleMusic, &s.VictoryMusic, &s.InnMusic, &s.BoatMusic,
                       &s.ShipMusic, &s.AirshipMusic, &s.GameOverMusic})
    EXPECT_TRUE(m->IsOff());
  for (TWukSound* x : {&s.CursorSound, &s.DecisionSound, &s.CancelSound, &s.BuzzerSound, &s.BattleStartSound,
                       &s.EscapeSound, &s.NoAnimationSound, &s.EnemyDamageSound, &s.ActorDamageSound,
                       &s.EvasionSound, &s.EnemyDeathSound, &s.ItemUseSound})
    EXPECT_TRUE(x->IsOff());
  for (uint8_t t : {s.TeleportEraseTransition, s.TeleportShowTransition, s.BattleStartEraseTransition,
                    s.BattleStartShowTransition, s.BattleEndEraseTransition, s.BattleEndShowTransition})
    EXPECT_EQ(t, 0);
  EXPECT_EQ(s.SaveCount, 0);
  EXPECT_EQ(s.TestParty.Count(), 0);
  EXPECT_EQ(s.MirrorBattleAnimations, 0);

  // Written: the blocks, the records, the Fixed bytes, the list, and the
  // save count, which the write itself raised to 1; every other field is at
  // its default and omitted.
  const std::vector<int32_t> written = {22, 27, 31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44, 45, 46,
                                        47, 48, 49, 50, 51, 52, 61, 62, 63, 64, 65, 66, 82, 85, 91};
  EXPECT_EQ(recbytes::ChunkIds(s.SaveToBytes()), written);
  EXPECT_EQ(s.SaveCount, 1);
}

// Each chunk lands in its own field: a distinct value per chunk.
TEST(WukSystem, HandBuiltStreamFillsEveryField) {
  TWukSystem s;
  // The three tables both build the stream and check the result, so a new field needs one row
  // only. Each row must use the type its chunk is encoded with.
  struct IntCase {
    int32_t chunk;
    int32_t value;
    // Pointer to member, applied to a record as s.*c.field.
    int32_t TWukSystem::*field;
  } ints[] = {
      {10, 7, &TWukSystem::Stored10},     {14, 3, &TWukSystem::BoatIndex},
      {15, 4, &TWukSystem::ShipIndex},    {16, 5, &TWukSystem::AirshipIndex},
      {21, 2, &TWukSystem::PartyCount},   {26, 3, &TWukSystem::MenuCommandCount},
      {71, 1, &TWukSystem::WindowTiling}, {72, 2, &TWukSystem::FontKind},
      {81, 9, &TWukSystem::Stored81},     {91, 77, &TWukSystem::SaveCount},
      {94, 8, &TWukSystem::Stored94},     {95, 11, &TWukSystem::Stored95},
      {96, 12, &TWukSystem::Stored96},    {97, 1, &TWukSystem::ClassBasedEquipment},
      {98, 13, &TWukSystem::Stored98},    {99, 1, &TWukSystem::UseFrame},
  };
  struct StrCase {
    int32_t chunk;
    const char* value;
    std::string TWukSystem::*field;
  } strs[] = {
      {11, "boat", &TWukSystem::BoatSheet},       {12, "ship", &TWukSystem::ShipSheet},
      {13, "air", &TWukSystem::AirshipSheet},     {17, "title", &TWukSystem::TitlePicture},
      {18, "over", &TWukSystem::GameOverPicture}, {19, "skin", &TWukSystem::SystemGraphic},
      {20, "skin2", &TWukSystem::System2Graphic}, {84, "field", &TWukSystem::TestBackdrop},
      {100, "frame", &TWukSystem::FrameGraphic},
  };
  // One-byte chunks. A new record writes 61 to 66 and 82 but omits 101, as the defaults test
  // lists.
  struct ByteCase {
    int32_t chunk;
    uint8_t value;
    uint8_t TWukSystem::*field;
  } bytes[] = {
      {61, 1, &TWukSystem::TeleportEraseTransition},
      {62, 2, &TWukSystem::TeleportShowTransition},
      {63, 3, &TWukSystem::BattleStartEraseTransition},
      {64, 4, &TWukSystem::BattleStartShowTransition},
      {65, 5, &TWukSystem::BattleEndEraseTransition},
      {66, 20, &TWukSystem::BattleEndShowTransition},
      {82, 0, &TWukSystem::Stored82},
      {101, 2, &TWukSystem::MirrorBattleAnimations},
  };
  // Every record chunk, in the order music 31..38 then sounds 41..52.
  TWukMusic TWukSystem::*musics[] = {&TWukSystem::TitleMusic,   &TWukSystem::BattleMusic,
                                     &TWukSystem::VictoryMusic, &TWukSystem::InnMusic,
                                     &TWukSystem::BoatMusic,    &TWukSystem::ShipMusic,
                                     &TWukSystem::AirshipMusic, &TWukSystem::GameOverMusic};
  // Position k stands for chunk 41 + k here and 31 + k in musics, so the order matters: sounds[3]
  // is BuzzerSound, filled by chunk 44 with the name "s3".
  TWukSound TWukSystem::*sounds[] = {
      &TWukSystem::CursorSound,      &TWukSystem::DecisionSound,    &TWukSystem::CancelSound,
      &TWukSystem::BuzzerSound,      &TWukSystem::BattleStartSound, &TWukSystem::EscapeSound,
      &TWukSystem::NoAnimationSound, &TWukSystem::EnemyDamageSound, &TWukSystem::ActorDamageSound,
      &TWukSystem::EvasionSound,     &TWukSystem::EnemyDeathSound,  &TWukSystem::ItemUseSound};

  Record r;
  // Chunks in any order are accepted: write them as the tables list them.
  for (const IntCase& c : ints) r.Int(c.chunk, c.value);
  for (const StrCase& c : strs) r.Str(c.chunk, c.value);
  for (const ByteCase& c : bytes) r.Byte(c.chunk, c.value);
  // Each value is a complete record with its own end mark, wrapped in one chunk. For k = 7 chunk
  // 38 carries the name "m7" and volume 7; the sounds below vary chunk 5, the balance, instead.
  for (int k = 0; k < 8; ++k) r.Raw(31 + k, Record().Str(1, "m" + std::to_string(k)).Int(3, k).End());
  for (int k = 0; k < 12; ++k) r.Raw(41 + k, Record().Str(1, "s" + std::to_string(k)).Int(5, k).End());
  // Entries are 16 bits, low byte first: 5, 0 is 5 and 0x34, 0x12 is 0x1234. The two entries here
  // and the three in chunk 27 agree with the counts given in chunks 21 and 26.
  r.Raw(22, {5, 0, 0x34, 0x12});
  r.Raw(27, {1, 0, 2, 0, 8, 0});
  // A list of one item with id 1. In the item, chunk 11 + n is equipment slot n, so chunk 13 puts
  // 9 in slot 2.
  r.Raw(85, recbytes::List({{1, Record().Int(1, 4).Int(2, 30).Int(13, 9).End()}}));
  s.LoadFromBytes(r.End());

  for (const IntCase& c : ints) EXPECT_EQ(s.*c.field, c.value) << "chunk " << c.chunk;
  for (const StrCase& c : strs) EXPECT_EQ(s.*c.field, c.value) << "chunk " << c.chunk;
  for (const ByteCase& c : bytes) EXPECT_EQ(s.*c.field, c.value) << "chunk " << c.chunk;
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ((s.*musics[k]).Name, "m" + std::to_string(k));
    EXPECT_EQ((s.*musics[k]).Volume, k);
  }
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ((s.*sounds[k]).Name, "s" + std::to_string(k));
    EXPECT_EQ((s.*sounds[k]).Balance, k);
  }
  EXPECT_EQ(s.StartPartyMember(0), 5);
  EXPECT_EQ(s.StartPartyMember(1), 0x1234);
  EXPECT_EQ(s.MenuCommand(2), 8);
  ASSERT_EQ(s.TestParty.Count(), 1);
  EXPECT_EQ(s.TestParty.ItemAt(0)->ActorId, 4);
  EXPECT_EQ(s.TestParty.ItemAt(0)->Level, 30);
  EXPECT_EQ(s.TestParty.ItemAt(0)->Equipment(2), 9);
  // An index past the end gives a null pointer, not an error.
  EXPECT_EQ(s.TestParty.ItemAt(1), nullptr);

  // The chunk writer gives back what it read, byte for byte (without the
  // save's own count increment).
  const Bytes once = [&] {
    TMemoryStream out;
    // The qualified name selects the base class writer, so SaveCount stays at the loaded 77.
    s.TCatalogBaseItem::SaveToStream(out);
    return out.Bytes();
  }();
  // Two writes are compared with each other, not with the hand-built bytes, because those list the
  // chunks in table order while the writer sorts them by number.
  TWukSystem again;
  again.LoadFromBytes(once);
  TMemoryStream twice;
  again.TCatalogBaseItem::SaveToStream(twice);
  EXPECT_EQ(twice.Bytes(), once);
}

TEST(WukSystem, CountsBeyondTheirBlockReadAsZero) {
  TWukSystem s;
  // The counts promise three members and two commands, but the blocks hold one entry and half an
  // entry. Reads are bounded by the bytes present, whatever the count says.
  s.LoadFromBytes(Record().Int(21, 3).Raw(22, {7, 0}).Int(26, 2).Raw(27, {1}).End());
  EXPECT_EQ(s.StartPartyMember(0), 7);
  EXPECT_EQ(s.StartPartyMember(1), 0);
  EXPECT_EQ(s.StartPartyMember(2), 0);
  EXPECT_EQ(s.MenuCommand(0), 0);  // half an entry
  EXPECT_EQ(s.MenuCommand(1), 0);
}

TEST(WukSystem, EveryWriteCountsOneSaveButACopyDoesNot) {
  TWukSystem s;
  s.SaveCount = 5;
  // The count goes from 5 to 6 before it is encoded, which is why the loaded record below also
  // shows 6.
  const Bytes saved = s.SaveToBytes();
  EXPECT_EQ(s.SaveCount, 6);
  TWukSystem loaded;
  loaded.LoadFromBytes(saved);
  EXPECT_EQ(loaded.SaveCount, 6);

  TWukSystem copy;
  // If Assign copied by way of the counting write, s would now stand at 7.
  copy.Assign(s);
  EXPECT_EQ(s.SaveCount, 6);
  EXPECT_EQ(copy.SaveCount, 6);
}

TEST(WukTestPlayer, EquipmentKeepsTheLow16BitsAndOnlyFiveSlots) {
  TWukTestPlayerItem m(1);
  EXPECT_EQ(m.ActorId, 1);
  EXPECT_EQ(m.Level, 1);
  // 70000 - 65536 = 4464, and -1 becomes 65535. Chunks 11 and 15 are slots 0 and 4, the first and
  // the last.
  m.LoadFromBytes(Record().Int(11, 70000).Int(15, -1).End());
  EXPECT_EQ(m.Equipment(0), 4464);
  EXPECT_EQ(m.Equipment(4), 65535);
  EXPECT_EQ(m.Equipment(1), 0);
  EXPECT_EQ(m.Equipment(5), 0);
  EXPECT_EQ(m.Equipment(-1), 0);
  // The reduced values are written, not the ones read. Empty slots, and actor and level at 1,
  // leave no chunk.
  EXPECT_EQ(m.SaveToBytes(), Record().Int(11, 4464).Int(15, 65535).End());
  // Set directly, without the loader: the write also cuts to 16 bits, so 65539 is saved as 3.
  m.EquipmentSlots[2] = 65536 + 3;
  EXPECT_EQ(m.SaveToBytes(), Record().Int(11, 4464).Int(13, 3).Int(15, 65535).End());
}
