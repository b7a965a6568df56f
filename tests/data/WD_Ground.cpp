/*
 * Checks the terrain record and its draw for a special battle type. One test fixes the defaults,
 * one loads a record with every chunk set and expects the same bytes back, and one counts random
 * draws by comparing the seed after the call with the seed after a known number of draws. That
 * count matters because the random generator is shared: an extra draw would shift every later
 * result.
 */
#include "data/WD_Ground.h"

#include <gtest/gtest.h>

#include "media/GameRandom.h"
#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukGroundItem, NewTerrainHasItsDefaults) {
  TWukGroundItem g(1);
  EXPECT_EQ(g.EncounterRate, 100);
  EXPECT_EQ(g.AirshipPassable, 1);
  EXPECT_EQ(g.AirshipLandable, 1);
  EXPECT_EQ(g.BoatPassable, 0);
  EXPECT_EQ(g.StepSound.Name, "(OFF)");
  EXPECT_EQ(g.FirstStrikeChance, 15);
  EXPECT_EQ(g.BackAttackChance, 10);
  EXPECT_EQ(g.SurroundChance, 10);
  EXPECT_EQ(g.PincerChance, 5);
  EXPECT_EQ(g.BattleTop, 120);
  EXPECT_EQ(g.BattleBottom, 392);
  EXPECT_EQ(g.BattleDepth, 16000);
  // Chunks 11 and 15 are written even at their defaults; all other fields are left out until they
  // change.
  EXPECT_EQ(recbytes::ChunkIds(g.SaveToBytes()), (std::vector<int32_t>{11, 15}));
}

TEST(WukGroundItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  // Every optional chunk holds a value other than its default, for instance 0 for chunks 7 and 9,
  // whose default is 1. A default value would be dropped on saving, and the byte comparison at the
  // end would fail. IDs must rise, as the writer emits them in that order.
  const Bytes bytes = Record()
                          .Str(1, "Swamp")
                          .Int(2, -3)
                          .Int(3, 250)
                          .Str(4, "swamp")
                          .Byte(5, 1)
                          .Byte(6, 1)
                          .Byte(7, 0)
                          .Byte(9, 0)
                          .Raw(11, {2})
                          .Raw(15, Record().Str(1, "splash").Int(3, 70).Int(4, 120).Int(5, 20).End())
                          .Byte(16, 1)
                          .Int(17, 1)
                          .Str(21, "sky")
                          .Byte(22, 1)
                          .Byte(23, 1)
                          .Int(24, -2)
                          .Int(25, 3)
                          .Byte(30, 1)
                          .Str(31, "clouds")
                          .Byte(32, 1)
                          .Byte(33, 1)
                          .Int(34, 4)
                          .Int(35, -5)
                          .Int(40, 15)
                          .Int(41, 1)
                          .Int(42, 2)
                          .Int(43, 3)
                          .Int(44, 4)
                          .Int(45, 9)
                          .Int(46, 100)
                          .Int(47, 300)
                          .Int(48, 12000)
                          .End();
  TWukGroundItem g(1);
  g.LoadFromBytes(bytes);
  EXPECT_EQ(g.Name, "Swamp");
  EXPECT_EQ(g.StepDamage, -3);
  EXPECT_EQ(g.EncounterRate, 250);
  EXPECT_EQ(g.BackdropName, "swamp");
  EXPECT_EQ(g.BoatPassable, 1);
  EXPECT_EQ(g.ShipPassable, 1);
  EXPECT_EQ(g.AirshipPassable, 0);
  EXPECT_EQ(g.AirshipLandable, 0);
  EXPECT_EQ(g.BushDepth, 2);
  // Chunk 15 is a record of its own inside the terrain, with its own chunk IDs and end byte.
  EXPECT_EQ(g.StepSound.Name, "splash");
  EXPECT_EQ(g.StepSound.Volume, 70);
  EXPECT_EQ(g.StepSound.Tempo, 120);
  EXPECT_EQ(g.StepSound.Balance, 20);
  EXPECT_EQ(g.SoundOnlyOnDamage, 1);
  EXPECT_EQ(g.BackgroundKind, 1);
  EXPECT_EQ(g.Frame1Name, "sky");
  EXPECT_EQ(g.Frame1ScrollH, 1);
  EXPECT_EQ(g.Frame1ScrollV, 1);
  EXPECT_EQ(g.Frame1SpeedH, -2);
  EXPECT_EQ(g.Frame1SpeedV, 3);
  EXPECT_EQ(g.Frame2Enabled, 1);
  EXPECT_EQ(g.Frame2Name, "clouds");
  EXPECT_EQ(g.Frame2ScrollH, 1);
  EXPECT_EQ(g.Frame2ScrollV, 1);
  EXPECT_EQ(g.Frame2SpeedH, 4);
  EXPECT_EQ(g.Frame2SpeedV, -5);
  EXPECT_EQ(g.SpecialBattleFlags, 15);
  EXPECT_EQ(g.FirstStrikeChance, 1);
  EXPECT_EQ(g.BackAttackChance, 2);
  EXPECT_EQ(g.SurroundChance, 3);
  EXPECT_EQ(g.PincerChance, 4);
  // The value is only carried through, so the test makes sure it is kept on saving.
  EXPECT_EQ(g.Stored45, 9);
  EXPECT_EQ(g.BattleTop, 100);
  EXPECT_EQ(g.BattleBottom, 300);
  EXPECT_EQ(g.BattleDepth, 12000);
  EXPECT_EQ(g.SaveToBytes(), bytes);
}

// Random(100) is drawn only for a type whose flag is set, so a terrain
// without flags leaves the generator where it was.
TEST(WukGroundItem, SpecialBattleTypeDrawsOnlyForFlaggedTypes) {
  TWukGroundItem g(1);
  // Random(100) gives 0 to 99, so a chance of 100 wins on every draw and the first flagged type is
  // taken.
  g.FirstStrikeChance = g.BackAttackChance = g.SurroundChance = g.PincerChance = 100;
  // Flag bits 1, 2, 4 and 8 stand for types 1 to 4, tried in that order. Flags 12 skip the first
  // two types without a draw and return 3 after one; flags 15 stop at type 1. Bit 16 belongs to no
  // type, so it gives 0 and draws nothing.
  const struct {
    int32_t flags, type, draws;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {4, 3, 1}, {8, 4, 1}, {15, 1, 1}, {12, 3, 1}, {16, 0, 0}};
  for (const auto& c : cases) {
    g.SpecialBattleFlags = c.flags;
    // The same seed is set before the call and again before the replay, so equal seeds afterwards
    // mean an equal number of draws.
    gamerandom::SetSeed(1234);
    EXPECT_EQ(g.DrawSpecialBattleType(), c.type) << "flags " << c.flags;
    const uint32_t after = gamerandom::Seed();
    gamerandom::SetSeed(1234);
    for (int i = 0; i < c.draws; ++i) Random(100);
    EXPECT_EQ(after, gamerandom::Seed()) << "flags " << c.flags;
  }

  // Chances of 0 never win; every flagged type draws once, in order.
  g.FirstStrikeChance = g.BackAttackChance = g.SurroundChance = g.PincerChance = 0;
  // With all four flags set and no chance to win, the function goes through every type: four
  // draws, then 0 for no special battle.
  g.SpecialBattleFlags = 15;
  gamerandom::SetSeed(99);
  EXPECT_EQ(g.DrawSpecialBattleType(), 0);
  const uint32_t after = gamerandom::Seed();
  gamerandom::SetSeed(99);
  for (int i = 0; i < 4; ++i) Random(100);
  EXPECT_EQ(after, gamerandom::Seed());
}

TEST(WukGround, MissingTerrainRaisesTheTableMessage) {
  TWukGround table;
  table.SetCount(1);
  try {
    // The table holds only ID 1, so 7 misses and must raise the terrain table's own message.
    table.ItemById(7);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的地型。");
  }
}
