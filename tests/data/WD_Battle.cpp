/*
 * Checks the battle settings record and the arithmetic that places battlers on the field. The
 * record tests compare a TWukBattle with hand-built bytes, including the command list nested in
 * it. The placement functions are static and work from a TBattleFieldGeometry, which comes from a
 * layout's default or from a terrain. The table tests pass that geometry in directly, while the
 * last test uses the overloads that find it by terrain ID. Those read a global table, so that test
 * builds a TWukDataBase first.
 */
#include "data/WD_Battle.h"

#include <gtest/gtest.h>

#include "data/DataBaseObj.h"
#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukBattle, DefaultsWriteOnlyTheCommandList) {
  TWukBattle b;
  ASSERT_EQ(b.Commands.Count(), 1);
  EXPECT_EQ(b.Commands.ItemAt(0)->ID, 1);
  EXPECT_EQ(b.DefeatCommonEvent, 1);
  EXPECT_EQ(b.DefeatMapId, 1);
  EXPECT_EQ(b.Stored9, 1);
  EXPECT_EQ(b.AutoPlacement + b.NoGameOver + b.Layout + b.SmallWindows, 0);
  // The command's name is written even when empty.
  const Bytes commands = recbytes::List({{1, Record().Str(1, "").End()}});
  // The command list in chunk 10 is written even when untouched, while the other fields are left
  // out at their defaults, non-zero ones such as DefeatMapId included.
  EXPECT_EQ(b.SaveToBytes(), Record().Raw(10, commands).End());
}

TEST(WukBattle, HandBuiltRecordDecodesAndRoundTrips) {
  // Attack has no chunk 2 because a command's Kind is left out at its default; storing it here
  // would break the byte comparison at the end.
  const Bytes commands = recbytes::List({{1, Record().Str(1, "Attack").End()},
                                         {2, Record().Str(1, "Skill").Int(2, 1).End()},
                                         {3, Record().Str(1, "Pray").Int(2, 9).End()}});
  // Chunks 4 and 15 must both be present with the same value. The writer fills both from
  // NoGameOver, so dropping one or giving it another number would make the saved bytes differ.
  const Bytes bytes = Record()
                          .Int(2, 1)
                          .Int(4, 1)
                          .Int(6, 5)
                          .Int(7, 2)
                          .Byte(9, 0)
                          .Raw(10, commands)
                          .Int(15, 1)
                          .Int(16, 3)
                          .Int(20, 1)
                          .Byte(24, 1)
                          .Byte(25, 1)
                          .Int(26, 4)
                          .Int(27, 10)
                          .Int(28, 11)
                          .Int(29, 2)
                          .End();
  TWukBattle b;
  b.LoadFromBytes(bytes);
  EXPECT_EQ(b.AutoPlacement, 1);
  EXPECT_EQ(b.NoGameOver, 1);
  EXPECT_EQ(b.Stored6, 5);
  EXPECT_EQ(b.Layout, 2);
  EXPECT_EQ(b.Stored9, 0);
  ASSERT_EQ(b.Commands.Count(), 3);
  EXPECT_EQ(b.Commands.ItemByIndex(1).Name, "Skill");
  EXPECT_EQ(b.Commands.ItemByIndex(1).Kind, 1);
  EXPECT_EQ(b.Commands.ItemById(3).Kind, 9);
  EXPECT_EQ(b.DefeatCommonEvent, 3);
  EXPECT_EQ(b.SmallWindows, 1);
  EXPECT_EQ(b.TranslucentWindows, 1);
  EXPECT_EQ(b.DefeatTeleport, 1);
  EXPECT_EQ(b.DefeatMapId, 4);
  EXPECT_EQ(b.DefeatX, 10);
  EXPECT_EQ(b.DefeatY, 11);
  EXPECT_EQ(b.DefeatDirection, 2);
  EXPECT_EQ(b.SaveToBytes(), bytes);
}

// Chunks 4 and 15 are one field: the later one read wins, both are written.
TEST(WukBattle, NoGameOverHasTwoChunks) {
  TWukBattle b;
  // Chunks are applied in stored order: 4 sets the field to 1, then 15 overwrites it with 7. The
  // reversed record below ends at 1.
  b.LoadFromBytes(Record().Int(4, 1).Int(15, 7).End());
  EXPECT_EQ(b.NoGameOver, 7);
  b.LoadFromBytes(Record().Int(15, 7).Int(4, 1).End());
  EXPECT_EQ(b.NoGameOver, 1);
  b.NoGameOver = 3;
  const std::vector<int32_t> ids = recbytes::ChunkIds(b.SaveToBytes());
  // The writer puts chunks in ascending order whatever order was read, and 10 appears because the
  // command list is always saved.
  EXPECT_EQ(ids, (std::vector<int32_t>{4, 10, 15}));
}

TEST(WukBattle, CommandLookupMissesRaiseTheTableMessage) {
  TWukBattle b;
  // A new battle holds one command, ID 1 at index 0, so ID 2 and index 1 are the nearest misses.
  for (auto lookup :
       {+[](TWukBattle& x) { x.Commands.ItemById(2); }, +[](TWukBattle& x) { x.Commands.ItemByIndex(1); }}) {
    try {
      lookup(b);
      ADD_FAILURE() << "no error";
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), "指定了无效的战斗指令。");
    }
  }
}

namespace {

const TBattleFieldGeometry kTerrain{100, 300, 20000};  // top, height, depth

struct ActorCase {
  int32_t type, layout;
  bool terrain;
  int32_t size, index, offset, x, y;
};
struct EnemyCase {
  int32_t type, layout;
  bool terrain;
  int32_t count, index, halfWidth, x, y;
};

// With a terrain the layout is ignored, since a terrain brings its own top, height and depth.
TBattleFieldGeometry FieldOf(bool terrain, int32_t layout) {
  return terrain ? kTerrain : TWukBattle::DefaultField(layout);
}

}  // namespace

// Expected values computed apart, in IEEE doubles, from the placement tables.
TEST(WukBattlePlacement, ActorsFollowTheTables) {
  const ActorCase cases[] = {
      {0, 0, false, 1, 0, 0, 288, 134},  // 320 - (0 + 8 + 24), 112 + Trunc(sin(0.392) * 60)
      {2, 0, false, 3, 1, 24, 32, 134},  {3, 0, false, 4, 1, 0, 34, 112},  {3, 0, false, 4, 2, 24, 267, 157},
      {4, 0, false, 2, 1, 24, 148, 157}, {1, 2, false, 5, 3, 0, 290, 149}, {0, 0, true, 8, 5, 24, 266, 123},
      {3, 0, true, 7, 4, 0, 290, 123},
  };
  for (const ActorCase& c : cases) {
    const TBattleFieldGeometry f = FieldOf(c.terrain, c.layout);
    EXPECT_EQ(TWukBattle::ActorBattleX(c.type, f, c.size, c.index, c.offset), c.x)
        << c.type << " " << c.size << " " << c.index;
    // The offset moves a battler sideways only, so ActorBattleY takes no such argument.
    EXPECT_EQ(TWukBattle::ActorBattleY(c.type, f, c.size, c.index), c.y)
        << c.type << " " << c.size << " " << c.index;
  }
}

TEST(WukBattlePlacement, EnemiesFollowTheTables) {
  // The first two rows are mirror images: the same enemy stands at x 32 for type 0 and at 320 - 32
  // = 288 for type 2, with y 123 in both.
  const EnemyCase cases[] = {
      {0, 0, false, 5, 3, 20, 32, 123},  {2, 0, false, 5, 3, 20, 288, 123},
      {3, 0, false, 4, 1, 10, 176, 146}, {4, 0, false, 4, 1, 10, 36, 146},
      {4, 0, false, 4, 2, 10, 289, 123}, {4, 0, true, 6, 3, 12, 38, 117},  // pincer on a terrain: spread C
      {0, 2, false, 8, 7, 16, 32, 154},  {1, 0, true, 8, 4, 16, 38, 104},
  };
  for (const EnemyCase& c : cases) {
    const TBattleFieldGeometry f = FieldOf(c.terrain, c.layout);
    EXPECT_EQ(TWukBattle::EnemyBattleX(c.type, f, c.count, c.index, c.halfWidth), c.x)
        << c.type << " " << c.count << " " << c.index;
    // The terrain flag is passed beside the geometry because type 4 chooses its vertical spread by
    // whether there is a terrain, which the three field numbers cannot tell.
    EXPECT_EQ(TWukBattle::EnemyBattleY(c.type, f, c.terrain, c.count, c.index), c.y)
        << c.type << " " << c.count << " " << c.index;
  }
}

// Type 4 is the one type here whose facing depends on the index: enemy 0 gets 1 and enemy 1 gets
// 0.
TEST(WukBattlePlacement, EnemyFacing) {
  EXPECT_EQ(TWukBattle::EnemyFacing(0, 3), 0);
  for (int32_t type : {1, 2, 3}) EXPECT_EQ(TWukBattle::EnemyFacing(type, 0), 1);
  EXPECT_EQ(TWukBattle::EnemyFacing(4, 0), 1);
  EXPECT_EQ(TWukBattle::EnemyFacing(4, 1), 0);
  EXPECT_EQ(TWukBattle::EnemyFacing(5, 0), 0);
}

// The tables end at 8 battlers; a troop may hold more, and a hidden member
// is placed by the troop's size.
TEST(WukBattlePlacement, CountsAndIndexesOutsideTheTablesAreKeptInside) {
  const TBattleFieldGeometry f = TWukBattle::DefaultField(0);
  EXPECT_EQ(TWukBattle::EnemyBattleX(0, f, 9, 8, 16), TWukBattle::EnemyBattleX(0, f, 8, 7, 16));
  EXPECT_EQ(TWukBattle::EnemyBattleY(0, f, false, 12, 11), TWukBattle::EnemyBattleY(0, f, false, 8, 7));
  // The lower ends are held too: a count of 0 is treated as 1, and index -1 as 0.
  EXPECT_EQ(TWukBattle::ActorBattleX(0, f, 0, 0, 0), TWukBattle::ActorBattleX(0, f, 1, 0, 0));
  EXPECT_EQ(TWukBattle::ActorBattleY(0, f, 2, -1), TWukBattle::ActorBattleY(0, f, 2, 0));
}

// The placement by terrain ID reads the field from the terrain table.
TEST(WukBattlePlacement, ATerrainIdTakesTheFieldOfThatTerrain) {
  // The object is not named again, but it has to exist before DbGround is used and through the
  // calls by terrain ID.
  TWukDataBase db;
  TWukGroundItem& grass = DbGround->ItemById(1);
  grass.BattleTop = kTerrain.Top;
  // BattleBottom receives the height, 300, so it is a distance down from the top and not a screen
  // coordinate.
  grass.BattleBottom = kTerrain.Height;
  grass.BattleDepth = kTerrain.Depth;
  // Layout 2 goes with terrain 1 here, yet x is the 266 that the table test expects for the same
  // geometry, so the terrain wins over the layout.
  EXPECT_EQ(TWukBattle::ActorBattleX(0, 2, 1, 8, 5, 24), 266);
  EXPECT_EQ(TWukBattle::ActorBattleY(0, 2, 1, 8, 5), 123);
  EXPECT_EQ(TWukBattle::EnemyBattleX(4, 0, 1, 6, 3, 12), 38);
  EXPECT_EQ(TWukBattle::EnemyBattleY(4, 0, 1, 6, 3), 117);  // pincer on a terrain: spread C
  // No terrain: the layout's own field.
  EXPECT_EQ(TWukBattle::ActorBattleX(0, 0, 0, 1, 0, 0), 288);
  EXPECT_EQ(TWukBattle::ActorBattleY(0, 0, 0, 1, 0), 134);
  EXPECT_EQ(TWukBattle::EnemyBattleY(0, 2, 0, 8, 7), 154);
  EXPECT_EQ(TWukBattle::EnemyBattleY(4, 0, 0, 4, 1), 146);  // pincer without a terrain: spread B
  try {
    // This database has no terrain 2, so the lookup raises the terrain table's message and no
    // position is returned.
    TWukBattle::ActorBattleX(0, 0, 2, 1, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的地型。");
  }
}
