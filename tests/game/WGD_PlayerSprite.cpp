// The actor's battle sprite: the party's set-up, the row change, the pose
// bookkeeping and cells, the pictures with their mirrors read once per file,
// the drawing order of body, weapon and afterimages, and database values
// that would reach past the sheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/WGD_Screen.h"
#include "media/NimbalBoard.h"
#include "tests/support/ActorBattleFixture.h"

namespace {

// An 8-bit picture file: pixel (x, y) is Pixel(x, y); palette entry 1 red,
// 2 green, 3 blue, the rest grey by index.
template <class Pixel>
void WriteBmp(const std::string& Path, int32_t W, int32_t H, Pixel pixel) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  const int32_t stride = (W + 3) / 4 * 4;
  const uint32_t offset = 14 + 40 + 1024, size = offset + static_cast<uint32_t>(stride * H);
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) { b.push_back(v & 255), b.push_back((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b.push_back('B'), b.push_back('M'), u32(size), u32(0), u32(offset);
  u32(40), u32(static_cast<uint32_t>(W)), u32(static_cast<uint32_t>(H)), u16(1), u16(8), u32(0),
      u32(static_cast<uint32_t>(stride * H)), u32(2835), u32(2835), u32(256), u32(0);
  for (int32_t i = 0; i < 256; ++i) {
    uint8_t r = static_cast<uint8_t>(i), g = r, bl = r;
    if (i == 1) r = 255, g = 0, bl = 0;
    if (i == 2) r = 0, g = 255, bl = 0;
    if (i == 3) r = 0, g = 0, bl = 255;
    b.push_back(bl), b.push_back(g), b.push_back(r), b.push_back(0);
  }
  for (int32_t y = H - 1; y >= 0; --y)
    for (int32_t x = 0; x < stride; ++x) b.push_back(x < W ? static_cast<uint8_t>(pixel(x, y)) : 0);
  FILE* file = std::fopen(Path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(b.data(), 1, b.size(), file);
  std::fclose(file);
}

constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0;

class ActorSpriteTest : public ::testing::Test {
 protected:
  ActorSpriteTest() {
    f.Enemies({{100, 120}, {60, 140}});
    f.f.State(3).Restriction = 0;
  }
  TWukAnimation2Item& Set() { return DbAnimation2->ItemById(1); }
  TActorBattleFixture f;
};

TEST_F(ActorSpriteTest, TheSetUpPlacesFacesAndFillsGaugesByCondition) {
  struct Case {
    int32_t condition, row, battleX;
    bool firstStrike;
    int32_t homeX, facing1, gauge;
  };
  const std::vector<Case> cases{
      {0, 0, 240, false, 216, 0, kAtbGaugeMax / 2},  // front row: 24 to the left
      {0, 1, 240, false, 240, 0, kAtbGaugeMax / 2},  // back row
      {0, 0, 30, false, 24, 0, kAtbGaugeMax / 2},    // never left of 24
      {0, 0, 240, true, 216, 0, kAtbGaugeMax},       // the party strikes first
      {1, 0, 240, false, 216, 0, kAtbGaugeMax},      // initiative
      {2, 0, 240, false, 56, 0, 0},                  // back attack: 320 - 24 - x
      {3, 0, 240, false, 216, 1, kAtbGaugeMax},      // surround: slot mod 2
      {4, 0, 240, false, 216, 0, 0},                 // pincer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("condition " + std::to_string(c.condition) + " row " + std::to_string(c.row));
    f.f.DbActor(1).BattleX = c.battleX;
    f.f.DbActor(2).BattleX = c.battleX;
    f.f.Start();
    f.f.Party().AddMember(1);
    f.f.Party().AddMember(2);
    f.Hero(1).Row = c.row;
    f.f.g.Battle.FirstStrike = c.firstStrike;
    f.f.Fight(1, c.condition);
    // As the condition stands after the troop's set-up.
    f.f.g.Battle.BattleCondition = c.condition;
    f.f.Game().Actors->SetupBattle();
    EXPECT_EQ(f.Hero(1).HomeX, c.homeX);
    EXPECT_EQ(f.Hero(1).X, c.homeX);
    EXPECT_EQ(f.Hero(1).Y, 90);
    EXPECT_EQ(f.Hero(1).Facing, 0);
    EXPECT_EQ(f.Hero(2).Facing, c.facing1);
    EXPECT_EQ(f.Hero(1).Gauge, c.gauge);
  }
}

TEST_F(ActorSpriteTest, WithNobodyFitInFrontEveryoneGoesToTheFrontRow) {
  f.f.Start();
  f.f.Party().AddMember(1);
  f.f.Party().AddMember(2);
  f.Hero(1).SetStateTurns(2, 1);
  f.Hero(1).Gauge = 12345;
  f.Hero(2).Row = 1;
  f.f.Fight(1);
  f.f.Game().Actors->SetupBattle();
  EXPECT_EQ(f.Hero(2).Row, 0);
  EXPECT_EQ(f.Hero(2).HomeX, 216);
  // The incapacitated member gets no gauge: it keeps the one it had.
  EXPECT_EQ(f.Hero(1).Gauge, 12345);
  EXPECT_EQ(f.Hero(2).Gauge, kAtbGaugeMax / 2);
}

// A loaded game starts with nobody prepared: a member who joins a later
// battle by event is prepared then, by that battle, in the row it was saved
// in.
TEST_F(ActorSpriteTest, AMemberJoiningAfterALoadIsPreparedForThatBattle) {
  f.f.Start();
  f.f.Party().AddMember(1);
  f.f.Party().AddMember(2);
  f.Battle().AutoBattle = true;
  f.f.Fight(1);
  f.f.Game().Actors->SetupBattle();
  TWukgPlayer& actors = *f.f.Game().Actors;
  ASSERT_TRUE(f.Hero(2).Prepared);
  f.Hero(2).MovementKind = 3;
  f.Hero(2).Ranged = true;

  // Saved standing in the back row, loaded, and in a battle without Auto.
  f.Hero(2).Row = 1;
  const std::vector<uint8_t> saved = actors.SaveToBytes();
  actors.LoadFromBytes(saved);
  f.f.Party().RemoveMember(2);
  f.Battle().AutoBattle = false;
  f.f.Fight(1);
  actors.SetupBattle();
  EXPECT_FALSE(f.Hero(2).Prepared);
  EXPECT_EQ(f.Hero(2).BattlePictures(), nullptr);
  EXPECT_EQ(f.Hero(2).MovementKind, 0);
  EXPECT_FALSE(f.Hero(2).Ranged);

  f.f.Party().AddMember(2);
  actors.ArrangeBattlePositions();
  f.Frame();
  EXPECT_TRUE(f.Hero(2).Prepared);
  EXPECT_FALSE(f.Hero(2).BattleAutomatic);
  EXPECT_EQ(f.Hero(2).Row, 1);
  EXPECT_EQ(f.Hero(2).HomeX, 240);  // placed in the back row, and not moved
  EXPECT_EQ(f.Hero(2).X, 240);
  EXPECT_EQ(actors.SaveToBytes(), saved) << "the saved row stays";
}

TEST_F(ActorSpriteTest, ANewMemberInBattleIsPreparedAndEveryoneIsPlacedAgain) {
  f.f.DbActor(2).BattleX = 30;
  f.Begin(1);
  f.Hero(1).X = 150;
  f.f.Party().AddMember(2);
  ASSERT_FALSE(f.Hero(2).Prepared);
  f.f.Game().Actors->ArrangeBattlePositions();
  EXPECT_TRUE(f.Hero(2).Prepared);
  EXPECT_EQ(f.Hero(1).X, 216);
  EXPECT_EQ(f.Hero(2).HomeX, 6);  // no minimum here
  // Left of every enemy: it turns to face them.
  EXPECT_EQ(f.Hero(2).Facing, 1);
  EXPECT_EQ(f.Hero(1).Facing, 0);
}

TEST_F(ActorSpriteTest, ThePartySideAnimationRunsTwoStepsAFrameOfIt) {
  f.Begin();
  TWukgPlayer& party = *f.f.Game().Actors;
  party.StartAnimation(0, 0, 0);
  EXPECT_FALSE(party.AnimationRunning);  // ids below 1 start nothing
  party.StartAnimation(2, 0, 0);         // three frames
  int32_t frames = 0;
  while (party.AnimationRunning && frames < 100) {
    f.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  // Sounds only: it ends with its last timing, here at once.
  party.StartAnimation(2, 0, -2);
  f.Frame();
  EXPECT_FALSE(party.AnimationRunning);
  // While it runs it sets the screen's flash to its own, which is none: a
  // running flash ends.
  DbAnimation->ItemById(2).Timings.Append()->Frame = 1;
  TWukgScreen& screen = *f.f.Game().Screen;
  screen.StartFlash(31, 0, 0, 20, 60, 0);
  party.StartAnimation(2, 0, -2);
  f.Frame();
  EXPECT_TRUE(party.AnimationRunning);
  EXPECT_EQ(screen.FlashLevel(), 0);
}

TEST_F(ActorSpriteTest, ARowChangeMovesTheSprite24PixelsAtTheNextFrame) {
  struct Case {
    int32_t condition, facing, pendingRow, dx;
  };
  const std::vector<Case> cases{
      {0, 0, 0, -24},  // to the front in a normal battle: towards the enemies
      {0, 0, 1, 24},  {0, 1, 0, 24},
      {0, 1, 1, -24}, {2, 1, 0, -24},  // a back attack and a pincer move left to the front
      {4, 1, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("condition " + std::to_string(c.condition) + " facing " + std::to_string(c.facing));
    f.Begin(1, c.condition);
    TWukgPlayerItem& a = f.Hero();
    a.Row = 1 - c.pendingRow;
    a.PendingRow = c.pendingRow;
    a.Facing = c.facing;
    const int32_t x = a.X, home = a.HomeX;
    f.Frame();
    EXPECT_EQ(a.X - x, c.dx);
    EXPECT_EQ(a.HomeX - home, c.dx);
    EXPECT_EQ(a.Row, c.pendingRow);
  }
}

TEST_F(ActorSpriteTest, PosesEndAndReturnAsTheirBookkeepingSays) {
  struct Case {
    const char* name;
    uint8_t pose, remembered;
    int32_t timer;
    bool state, defending;
    uint8_t next;
    int32_t phase;
  };
  const std::vector<Case> cases{
      {"item ends when done", 6, 0, 58, false, false, 15, 2},
      {"item goes on before", 6, 0, 40, false, false, 6, 2},
      {"row change ends at once", 11, 0, 0, false, false, 15, 2},
      {"hurt returns to a strike", 8, 1, 58, false, false, 1, 2},
      {"hurt returns to the skill", 8, 5, 58, false, false, 5, 2},
      {"hurt otherwise ends", 8, 0, 58, false, false, 15, 2},
      {"done: standing", 15, 0, 0, false, false, 0, 0},
      {"done: under a state", 17, 0, 0, true, false, 9, 0},
      {"done: defending", 15, 0, 0, false, true, 10, 0},
      {"defending ends the action", 10, 0, 0, false, false, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.Begin();
    TWukgPlayerItem& a = f.Hero();
    a.Pose = c.pose;
    a.RememberedPose = c.remembered;
    a.PoseTimer = c.timer;
    a.ActionPhase = 2;
    if (c.state) a.SetStateTurns(3, 1);
    if (c.defending) a.Action.Kind = actBasic, a.Action.BasicKind = basicDefend;
    f.Frame();
    EXPECT_EQ(a.Pose, c.next);
    EXPECT_EQ(a.ActionPhase, c.phase);
  }
}

TEST_F(ActorSpriteTest, VictoryIsNotTakenByTheFallenAndFleeingRunsOff) {
  f.Begin(2);
  f.Hero(2).SetStateTurns(1, 1);
  f.Hero(2).Pose = 7;
  f.Battle().EndStage = 2;
  f.Frame();
  EXPECT_EQ(f.Hero(1).Pose, 14);
  EXPECT_EQ(f.Hero(2).Pose, 7);

  f.Battle().EndStage = 0;
  f.Battle().EscapeAllowed = true;
  TWukgPlayerItem& a = f.Hero(1);
  a.Pose = 16;
  const int32_t x = a.X;
  f.Frame();
  f.Frame();
  EXPECT_EQ(a.X, x + 12);
}

TEST_F(ActorSpriteTest, CellsFollowThePoseTimer) {
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  struct Case {
    uint8_t pose;
    int32_t timer, cell;
  };
  // The timer is read after the frame's step of 2.
  const std::vector<Case> cases{
      {0, 18, 1},  {0, 38, 2}, {0, 58, 1}, {0, 78, 0},  // 0 1 2 1 by twenties
      {8, 18, 1},  {8, 38, 2},                          // hurt
      {10, 78, 2},                                      // defending holds at 2
      {14, 38, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pose " + std::to_string(c.pose) + " t " + std::to_string(c.timer + 2));
    a.Pose = c.pose;
    a.RememberedPose = c.pose;
    a.PoseTimer = c.timer;
    a.ActionPhase = 0;
    f.Frame();
    EXPECT_EQ(a.Cell, c.cell);
  }
}

TEST_F(ActorSpriteTest, EntriesOutsideTheSetDrawTheStandingPose) {
  f.f.State(3).BattlerPose = 40;
  f.f.Skill(1).BattleAnimationData.ItemById(1).Pose = -1;
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  a.Pose = 9;
  a.SetStateTurns(3, 1);
  EXPECT_EQ(a.PoseEntry(), 0);
  a.Pose = 5;
  a.Action.SkillId = 1;
  EXPECT_EQ(a.PoseEntry(), 0);
  a.Facing = 1;
  a.Pose = 1;
  EXPECT_EQ(a.PoseEntry(), 2);  // facing 1 swaps the strikes' entries
  TNimbalBoard board;
  board.SetSize(320, 240);
  a.DrawBattler(board);
}

TEST_F(ActorSpriteTest, APoseAnimationWithoutFramesIsDoneAndDrawsNothing) {
  // The hurt and fallen poses drawn as animation 3, which has no frames.
  for (int32_t entry : {4, 5}) {
    Set().Poses.ItemAt(entry)->Kind = 1;
    Set().Poses.ItemAt(entry)->AnimationId = 3;
  }
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  a.Pose = 8;
  a.RememberedPose = 0;
  a.ActionPhase = 0;
  TNimbalBoard board;
  board.SetSize(320, 240);
  a.DrawBattler(board);
  EXPECT_EQ(a.PoseAnimationId, 3);
  f.Frame();
  EXPECT_EQ(a.Pose, 15);
  EXPECT_EQ(a.PoseAnimationCounter, 0);
  // The fallen pose holds its last frame, of which there is none.
  a.Pose = 7;
  a.DrawBattler(board);
  f.Frame();
  EXPECT_EQ(a.PoseAnimationCounter, 0);
  a.DrawBattler(board);
}

TEST_F(ActorSpriteTest, SheetsAreStripsOfTheirFilesWithEachCellMirroredInPlace) {
  // Two strips of three cells; every pixel tells where it came from.
  WriteBmp(f.f.folder / "BattleCharSet/hero.bmp", 144, 96,
           [](int32_t x, int32_t y) { return (x * 7 + y) % 251 + 4; });
  WriteBmp(f.f.folder / "BattleWeapon/blade.bmp", 192, 128,
           [](int32_t x, int32_t y) { return (x + y * 3) % 200 + 4; });
  for (TWukBattleMyCharacterItem* e : Set().Poses) {
    e->SheetName = "hero";
    e->SheetIndex = 1;
  }
  TWukCBAWeaponItem& blade = *Set().Weapons.ItemAt(2);
  blade.SheetName = "blade";
  blade.SheetIndex = 1;
  TWukItemItem& sword = f.f.Item(1);
  sword.Kind = kItemWeapon;
  sword.BattleAnimationData.ItemById(1).WeaponPicture = 2;
  TWukItemItem& bow = f.f.Item(2);
  bow.Kind = kItemWeapon;
  bow.BattleAnimationData.ItemById(1).WeaponPicture = 99;  // past the set's list
  // A ranged weapon that is not drawn still fires its projectile.
  TWukItemItem& sling = f.f.Item(3);
  sling.Kind = kItemWeapon;
  TWukCBADataItem& slingData = TBattleFixture::Row(sling.BattleAnimationData, 2);
  slingData.WeaponPicture = -1;
  slingData.Ranged = 1;
  slingData.ProjectilePicture = 2;
  f.f.DbActor(1).TwoWeapons = 1;
  f.f.Start();
  for (int32_t id = 1; id <= 4; ++id) f.f.Party().AddMember(id);
  f.Hero(1).SetEquipment(0, 1);
  f.Hero(1).SetEquipment(1, 2);
  f.Hero(2).SetEquipment(0, 3);
  f.f.Fight(1);
  f.f.Game().Actors->SetupBattle();

  // Four actors, 32 entries and their mirrors each: one file read.
  EXPECT_EQ(f.f.Game().Actors->PictureStore().Count(), 2);
  const TWukgBattlePictures* p = f.Hero(1).BattlePictures();
  ASSERT_NE(p, nullptr);
  const TNimbalSheet& pose = p->Poses[7];
  const TNimbalSheet& mirror = p->Poses[7 + 32];
  ASSERT_EQ(pose.Width(), 144);
  ASSERT_EQ(pose.Height(), 48);
  for (int32_t y : {0, 20, 47})
    for (int32_t x : {0, 13, 47, 48, 100, 143}) {
      EXPECT_EQ(pose.ScanLine(y)[x], (x * 7 + y + 48) % 251 + 4);
      const int32_t cell = x / 48, mx = cell * 48 + 47 - x % 48;
      EXPECT_EQ(mirror.ScanLine(y)[mx], pose.ScanLine(y)[x]);
    }
  const TNimbalSheet& weapon = p->Weapons[0];
  EXPECT_EQ(weapon.ScanLine(5)[70], (70 + (64 + 5) * 3) % 200 + 4);
  EXPECT_EQ(p->Weapons[1].ScanLine(5)[64 + 63 - 6], weapon.ScanLine(5)[64 + 6]);
  // The second hand's picture index lies past the list: nothing loaded.
  EXPECT_EQ(p->Weapons[4].ScanLine(5)[70], 0);
  const TWukgBattlePictures* slinger = f.Hero(2).BattlePictures();
  ASSERT_NE(slinger, nullptr);
  EXPECT_EQ(slinger->Weapons[0].ScanLine(5)[70], 0);
  EXPECT_EQ(slinger->Weapons[2].ScanLine(5)[70], weapon.ScanLine(5)[70]);
  EXPECT_EQ(slinger->Weapons[3].ScanLine(5)[64 + 63 - 6], weapon.ScanLine(5)[64 + 6]);
}

TEST_F(ActorSpriteTest, TheWeaponIsDrawnBehindOrInFrontAndAfterimagesWhereBothCoordinatesMoved) {
  // Body cells red, weapon cells green, both over the whole cell.
  WriteBmp(f.f.folder / "BattleCharSet/red.bmp", 144, 48, [](int32_t, int32_t) { return 1; });
  WriteBmp(f.f.folder / "BattleWeapon/green.bmp", 192, 64, [](int32_t, int32_t) { return 2; });
  for (TWukBattleMyCharacterItem* e : Set().Poses) e->SheetName = "red";
  Set().Weapons.ItemAt(0)->SheetName = "green";
  TWukItemItem& sword = f.f.Item(1);
  sword.Kind = kItemWeapon;
  sword.AnimationId = 0;
  f.f.DbActor(1).TwoWeapons = 1;
  f.f.Start();
  f.f.Party().AddMember(1);
  f.Hero().SetEquipment(0, 1);
  f.Hero().SetEquipment(1, 1);
  f.f.Fight(1);
  f.f.Game().Actors->SetupBattle();
  TWukgPlayerItem& a = f.Hero();
  a.X = 100;
  a.Y = 100;
  TNimbalBoard board;
  board.SetSize(320, 240);
  struct Case {
    uint8_t pose;
    int32_t facing;
    uint16_t centre;
  };
  const std::vector<Case> cases{{1, 0, kRed}, {1, 1, kGreen}, {2, 0, kGreen}, {2, 1, kRed}, {0, 0, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pose " + std::to_string(c.pose) + " facing " + std::to_string(c.facing));
    a.Pose = c.pose;
    a.Facing = c.facing;
    board.Clear();
    a.DrawBattler(board);
    EXPECT_EQ(board.ScanLine(100)[100], c.centre);
    // The weapon's cell is larger than the body's.
    EXPECT_EQ(board.ScanLine(100)[70], c.pose == 0 ? 0 : kGreen);
  }

  a.Pose = 0;
  a.MovementKind = 1;
  a.AfterImage = true;
  // Oldest first: the first moved only across, the second on both axes.
  a.Trail = {TPoint{10, 100}, TPoint{40, 100}, TPoint{40 + 30, 160}};
  board.Clear();
  a.DrawBattler(board);
  EXPECT_EQ(board.ScanLine(100)[10], 0);  // x alone differs: not drawn
  EXPECT_NE(board.ScanLine(100)[40], 0);  // drawn at opacity 128
  EXPECT_NE(board.ScanLine(100)[40], kRed);
  EXPECT_NE(board.ScanLine(160)[70], 0);      // opacity 192
  EXPECT_EQ(a.Trail[2], (TPoint{100, 100}));  // the trail moved on
}

}  // namespace
