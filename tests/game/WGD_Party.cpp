#include "game/WGD_Party.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/WD_MonGroup.h"
#include "game/WGD_Player.h"
#include "media/GameRandom.h"
#include "media/Streams.h"
#include "tests/support/LiveMapFixture.h"

using namespace livemap;

namespace {

// The seed after which Random(65536) draws k (the generator's next state
// is k x 65536).
uint32_t SeedDrawing(uint32_t k) {
  // The multiplier's inverse modulo 2^32, by Newton's iteration.
  uint32_t inv = 134775813u;
  for (int i = 0; i < 5; ++i) inv *= 2u - 134775813u * inv;
  return ((k << 16) - 1u) * inv;
}

class PartyTest : public ::testing::Test {
 protected:
  PartyTest() {
    DbPlayer->SetCount(8);
    f.State.Actors->Reset();
  }
  TWukgPlayerItem& Actor(int32_t id) { return f.State.Actors->Actor(id); }
  void Open(int32_t w, int32_t h, const std::function<void(TWukMap&)>& fill = {}, int32_t x = 1,
            int32_t y = 1, uint8_t scroll = 0) {
    f.WriteMap(1, w, h, fill, scroll);
    f.Party().MapId = 0;
    f.Enter(1, x, y);
  }
  // Holds a direction until the party stands again.
  void Walk(int32_t direction) {
    f.Input.Direction = direction;
    f.Frame();
    f.Input.Direction = 0;
    while (f.Party().SubStep > 0) f.Frame();
  }
  TLiveMapFixture f;
};

}  // namespace

TEST_F(PartyTest, EncounterChanceFollowsTheStepCounter) {
  Open(20, 15);
  f.Map().SetEncounterSteps(25);
  TWukgParty& party = f.Party();
  struct Case {
    int32_t before;  // the total before the step; the floor's rate is 100
    uint32_t draw;
    bool battle;
  };
  const Case cases[] = {
      {0, 163, true},      {0, 164, false},       // total 100: 1/16 of 1/25, 0.25 %
      {1300, 655, true},   {1300, 656, false},    // total 1400: 1/4, 1 %
      {4400, 41943, true}, {4400, 41944, false},  // total 4500: 16, 64 %
      {2400, 5242, true},  {2400, 5243, false},   // total 2500: 2, 8 %
      {3400, 10485, true}, {3400, 10486, false},  // total 3500: 4, 16 %
  };
  for (const Case& c : cases) {
    party.EncounterTotal = c.before;
    party.EncounterPending = 0;
    gamerandom::SetSeed(SeedDrawing(c.draw));
    party.UpdateEncounterSteps();
    EXPECT_EQ(party.EncounterPending != 0, c.battle) << c.before << " " << c.draw;
    EXPECT_EQ(party.EncounterTotal, c.battle ? 0 : c.before + 100);
  }
  // A terrain rate of 0 never grows the total and never meets anything.
  DbGround->ItemById(1).EncounterRate = 0;
  party.EncounterTotal = 4400;
  gamerandom::SetSeed(SeedDrawing(0));
  party.UpdateEncounterSteps();
  EXPECT_FALSE(party.EncounterPending);
  EXPECT_EQ(party.EncounterTotal, 4400);
  // No steps set, aboard, or Ctrl held in test play: nothing counts.
  DbGround->ItemById(1).EncounterRate = 100;
  f.Map().SetEncounterSteps(0);
  party.UpdateEncounterSteps();
  EXPECT_EQ(party.EncounterTotal, 4400);
  f.Map().SetEncounterSteps(25);
  f.G.Flags.TestPlayMode = true;
  f.Input.Held = TMultiInput::Bit(TMultiInput::btnControl);
  party.UpdateEncounterSteps();
  EXPECT_EQ(party.EncounterTotal, 4400);
  f.Input.Held = 0;
  gamerandom::SetSeed(SeedDrawing(65535));
  party.UpdateEncounterSteps();
  EXPECT_EQ(party.EncounterTotal, 4500);
}

TEST_F(PartyTest, WalkingScrollsTheViewAndBumpsIntoWalls) {
  Open(
      40, 30, [](TWukMap& m) { m.LowerLayer().SetTile(14, 10, kWall); }, 10, 10);
  TWukgParty& party = f.Party();
  TWukgMap& map = f.Map();
  EXPECT_EQ(map.ScrollX, 10 * 256 - 2304);
  // Speed 4: 32 sub-steps a frame, the view with it.
  f.Input.Direction = 6;
  f.Frame();
  EXPECT_EQ(party.X, 11);
  EXPECT_EQ(map.ScrollX, 10 * 256 - 2304 + 32);
  f.Input.Direction = 0;
  while (party.SubStep > 0) f.Frame();
  EXPECT_EQ(map.ScrollX, 11 * 256 - 2304);
  EXPECT_EQ(f.State.PartyInfo->Steps(), 1);
  Walk(6);
  Walk(6);
  Walk(6);  // the wall at 14
  EXPECT_EQ(party.X, 13);
  EXPECT_EQ(party.Facing, kDirRight);
  // Up to the top: the view stops at the edge while the party walks on.
  for (int i = 0; i < 10; ++i) Walk(8);
  EXPECT_EQ(party.Y, 0);
  EXPECT_EQ(map.ScrollY, 0);
  // Ctrl in test play walks through walls.
  f.Party().SetPosition(1, 13, 10);
  f.G.Flags.TestPlayMode = true;
  f.Input.Held = TMultiInput::Bit(TMultiInput::btnControl);
  Walk(6);
  EXPECT_EQ(party.X, 14);
  EXPECT_FALSE(party.EffectiveWalkThrough);
}

TEST_F(PartyTest, TheViewWrapsOnALoopingMap) {
  Open(30, 20, {}, 0, 5, kScrollLoopsHorizontally);
  TWukgMap& map = f.Map();
  EXPECT_EQ(map.ScrollX, 30 * 256 - 2304);
  Walk(4);
  EXPECT_EQ(f.Party().X, 29);
  EXPECT_EQ(map.ScrollX, 29 * 256 - 2304);
  Walk(6);
  Walk(6);
  EXPECT_EQ(f.Party().X, 1);
  EXPECT_EQ(map.ScrollX, 256 - 2304 + 30 * 256);
}

TEST_F(PartyTest, TheActionKeyReachesAcrossACounter) {
  Open(
      12, 12,
      [](TWukMap& m) {
        m.UpperLayer().SetTile(5, 4, kCounter);
        m.UpperLayer().SetTile(7, 4, kBlock);
        TWukEventPageItem& clerk = TLiveMapFixture::AddEvent(m, 1, 5, 3);
        clerk.Priority = 1;
        TLiveMapFixture::GiveScript(clerk);
        TWukEventPageItem& hidden = TLiveMapFixture::AddEvent(m, 2, 7, 3);
        hidden.Priority = 1;
        TLiveMapFixture::GiveScript(hidden);
        TWukEventPageItem& mat = TLiveMapFixture::AddEvent(m, 3, 9, 5);
        mat.Priority = 0;  // below characters: on the party's own cell
        TLiveMapFixture::GiveScript(mat);
      },
      5, 5);
  TWukgParty& party = f.Party();
  party.MoveDirection = kDirUp;
  party.Facing = kDirUp;
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_TRUE(f.Event(1).Started);
  EXPECT_TRUE(f.Event(1).StartedByKey);
  // An erased event is passed over, and is in nobody's way.
  f.Event(1).Started = 0;
  f.Event(1).Present = 0;
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_FALSE(f.Event(1).Started);
  f.Event(1).SetPosition(1, 4, 5);
  party.Facing = kDirLeft;
  f.Input.Direction = 4;
  f.Frame();
  f.Input.Direction = 0;
  EXPECT_EQ(party.X, 4);
  while (party.SubStep > 0) f.Frame();
  // Behind a wall without the counter flag nothing is reached.
  f.Event(1).Started = 0;
  party.SetPosition(1, 7, 5);
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_FALSE(f.Event(2).Started);
  party.SetPosition(1, 9, 5);
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_TRUE(f.Event(3).Started);
}

TEST_F(PartyTest, ThePanMovesTheViewAndStopsAtTheEdge) {
  Open(60, 30, {}, 20, 15);
  TWukgParty& party = f.Party();
  TWukgMap& map = f.Map();
  const int32_t scroll = map.ScrollX;
  struct Case {
    int32_t number, frames;
  };
  for (Case c : {Case{5, 12}, Case{4, 24}}) {
    party.ResetPan(6);
    party.SetCameraOffsetX(2304);
    map.SetScrollX(scroll);
    party.StartPan(1, 3, c.number);
    EXPECT_EQ(party.PanFramesLeft(), c.frames);
    int32_t frames = 0;
    while (party.CameraOffsetX != party.PanTargetX && frames < 100) {
      f.Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.number;
    EXPECT_EQ(map.ScrollX, scroll + 3 * 256);
  }
  // Near the right edge the view cannot follow: the offset stays.
  party.ResetPan(6);
  party.SetCameraOffsetX(2304);
  party.SetPosition(1, 49, 15);
  EXPECT_EQ(map.ScrollX, 40 * 256);
  party.StartPan(1, 3, 6);
  f.Frames(10);
  EXPECT_EQ(map.ScrollX, 40 * 256);
  EXPECT_EQ(party.CameraOffsetX, 2304);
  // A pan-speed number outside the table reads its nearest entry.
  party.StartPan(0, 1, 0);
  EXPECT_EQ(party.PanSpeed, 4);
  party.StartPan(0, 1, 99);
  EXPECT_EQ(party.PanSpeed, 128);
}

TEST_F(PartyTest, ThePanStepsOnEveryUpdateOfTheParty) {
  // An event that keeps walking into the party updates it a second time in
  // every frame. The character's own update runs once a frame; the pan
  // steps on each call: 3 cells at 32 a call take 24 calls, 12 frames.
  Open(
      60, 30,
      [](TWukMap& m) {
        TWukEventPageItem& pusher = TLiveMapFixture::AddEvent(m, 1, 21, 15);
        pusher.MoveType = kMoveCustom;
        pusher.MoveFrequency = 8;
        pusher.Priority = 1;
        pusher.MoveRoute.Commands = {TWukMoveRouteItem{.Code = kDirLeft}};
      },
      20, 15);
  TWukgParty& party = f.Party();
  TWukgMap& map = f.Map();
  const int32_t scroll = map.ScrollX;
  party.StartPan(1, 3, 4);
  int32_t frames = 0;
  while (party.CameraOffsetX != party.PanTargetX && frames < 100) {
    f.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(map.ScrollX, scroll + 3 * 256);
  EXPECT_EQ(f.Event(1).X, 21);  // it kept bumping into the party
  // A step of the party is still one a frame: 8 frames a cell at speed 4.
  party.ResetPan(4);
  f.Input.Direction = 8;
  f.Frame();
  f.Input.Direction = 0;
  EXPECT_EQ(party.SubStep, 256 - 32);
  f.Frames(7);
  EXPECT_EQ(party.SubStep, 0);
}

// A save keeps the view where the pan brought it: after the load the view,
// the offsets and the target stand as saved, a pan under way goes on from
// where it stood, and a reset pan brings the view back to the party.
TEST_F(PartyTest, ALoadedGameKeepsThePannedViewAsSaved) {
  // The party at (30, 20) of a 60 x 40 map: centred, the view stands at
  // 30 x 256 - 2304 = 5376 and 20 x 256 - 1792 = 3328. Pan speed number 4
  // moves 32 a frame: two cells (512) take 16 frames, three (768) 24.
  constexpr int32_t kCentredX = 5376, kCentredY = 3328;
  struct Case {
    const char* name;
    int32_t upCells, leftCells, framesBeforeSave;
    int32_t savedX, savedY;      // the view at the save
    int32_t restingX, restingY;  // where the pan comes to rest
  };
  const Case cases[] = {
      {"no pan", 0, 0, 20, kCentredX, kCentredY, kCentredX, kCentredY},
      {"two cells up, finished", 2, 0, 20, kCentredX, kCentredY - 512, kCentredX, kCentredY - 512},
      // After 8 frames 256 of each way is done.
      {"two up and three left, under way", 2, 3, 8, kCentredX - 256, kCentredY - 256, kCentredX - 768,
       kCentredY - 512},
  };
  f.WriteMap(1, 60, 40);
  f.State.Header->Clock = [] { return 45678.25; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.Root->Clear();
    f.Enter(1, 30, 20);
    TWukgParty& party = f.Party();
    TWukgMap& map = f.Map();
    if (c.upCells) party.StartPan(0, c.upCells, 4);
    if (c.leftCells) party.StartPan(3, c.leftCells, 4);
    f.Frames(c.framesBeforeSave);
    ASSERT_EQ(map.ScrollX, c.savedX);
    ASSERT_EQ(map.ScrollY, c.savedY);
    const int32_t offsetX = party.CameraOffsetX, offsetY = party.CameraOffsetY;
    const int32_t targetX = party.PanTargetX, targetY = party.PanTargetY;
    const int32_t framesLeft = party.PanFramesLeft();
    ASSERT_TRUE(f.Root->Save(1));
    const std::vector<uint8_t> saved = f.Root->SaveToBytes();

    // Somewhere else, then the slot read back.
    f.Root->Clear();
    f.Enter(1, 5, 5);
    ASSERT_EQ(f.Root->Load(1), TLoadResult::Loaded);
    EXPECT_EQ(map.ScrollX, c.savedX);
    EXPECT_EQ(map.ScrollY, c.savedY);
    EXPECT_EQ(party.CameraOffsetX, offsetX);
    EXPECT_EQ(party.CameraOffsetY, offsetY);
    EXPECT_EQ(party.PanTargetX, targetX);
    EXPECT_EQ(party.PanTargetY, targetY);
    EXPECT_EQ(party.PanFramesLeft(), framesLeft);
    EXPECT_TRUE(f.Root->SaveToBytes() == saved) << "the loaded game saves as it was saved";

    f.Frames(30);
    EXPECT_EQ(map.ScrollX, c.restingX);
    EXPECT_EQ(map.ScrollY, c.restingY);
    party.ResetPan(4);
    f.Frames(30);
    EXPECT_EQ(map.ScrollX, kCentredX);
    EXPECT_EQ(map.ScrollY, kCentredY);
    EXPECT_EQ(party.CameraOffsetX, 2304);
    EXPECT_EQ(party.CameraOffsetY, 1792);
  }
}

// The party's record alone places the view by its offsets, so the view does
// not wait for the live map's record to stand where the pan had it.
TEST_F(PartyTest, ThePartysRecordAlonePlacesTheViewByItsOffsets) {
  Open(60, 40, {}, 30, 20);
  TWukgParty& party = f.Party();
  party.StartPan(0, 2, 6);
  party.StartPan(1, 1, 6);
  f.Frames(5);
  ASSERT_EQ(party.PanFramesLeft(), 0);
  TMemoryStream record;
  party.SaveToStream(record);
  f.Root->Clear();
  f.Enter(1, 5, 5);
  record.SetPosition(0);
  party.LoadFromStream(record);
  EXPECT_EQ(party.X, 30);
  EXPECT_EQ(party.CameraOffsetX, 2304 - 256);
  EXPECT_EQ(party.CameraOffsetY, 1792 + 512);
  EXPECT_EQ(f.Map().ScrollX, 30 * 256 - (2304 - 256));
  EXPECT_EQ(f.Map().ScrollY, 20 * 256 - (1792 + 512));
}

// Offsets and a pan speed at the ends of their range, as a save may hold
// them, step to the target without overflowing.
TEST_F(PartyTest, ASavedPanAtTheEndsOfTheRangeStepsToItsTarget) {
  Open(60, 40, {}, 30, 20);
  TWukgParty& party = f.Party();
  party.CameraOffsetX = INT32_MIN + 10;
  party.PanTargetX = INT32_MIN;
  party.CameraOffsetY = INT32_MAX - 10;
  party.PanTargetY = INT32_MAX;
  party.PanSpeed = INT32_MAX;
  const int32_t scrollX = f.Map().ScrollX, scrollY = f.Map().ScrollY;
  ASSERT_TRUE(f.Root->Save(1));
  ASSERT_EQ(f.Root->Load(1), TLoadResult::Loaded);
  EXPECT_EQ(party.CameraOffsetX, INT32_MIN + 10);
  f.Frame();
  EXPECT_EQ(party.CameraOffsetX, INT32_MIN);
  EXPECT_EQ(party.CameraOffsetY, INT32_MAX);
  EXPECT_EQ(f.Map().ScrollX, scrollX + 10);
  EXPECT_EQ(f.Map().ScrollY, scrollY - 10);
}

TEST_F(PartyTest, TheMenuKeyOpensTheMenuOnlyWhenNothingElseRuns) {
  Open(20, 15, {}, 5, 5);
  f.State.SetSceneIndex(sceneField);
  f.Press(TMultiInput::btnCancel);
  f.G.MessageWindow.Visible = true;
  f.Frame();
  f.G.MessageWindow.Visible = false;
  f.Frame();
  EXPECT_EQ(f.State.SceneIndex(), sceneField);
  f.Scripts.MainRunning = true;
  f.Press(TMultiInput::btnCancel);
  f.Frame();
  f.Scripts.MainRunning = false;
  f.Frame();
  EXPECT_EQ(f.State.SceneIndex(), sceneField);
  f.State.System->MenuAllowed = 0;
  f.Press(TMultiInput::btnCancel);
  f.Frames(2);
  EXPECT_EQ(f.State.SceneIndex(), sceneField);
  f.State.System->MenuAllowed = 1;
  f.Press(TMultiInput::btnCancel);
  f.Frames(2);
  EXPECT_EQ(f.State.SceneIndex(), sceneMenu);
}

TEST_F(PartyTest, EnteringAMapTakesMusicPermissionsAndBackgroundFromTheTree) {
  // Tree: 0 root, 1 a region with music and settings, 2 a map under it
  // that inherits everything, 3 a map that names its own.
  f.WriteMap(1, 20, 15);
  f.WriteMap(2, 20, 15, {}, 0, 1);
  f.WriteMap(3, 20, 15, {}, 0, 1);
  TWukMapTreeItem& region = f.Tree.ItemById(1);
  region.MusicMode = kMusicOwn;
  region.Music.Name = "Region";
  region.TeleportMode = kPermissionForbidden;
  region.SaveMode = kPermissionAllowed;
  region.BattleBackMode = kBattleBackOwn;
  region.BattleBack = "Plains";
  TWukMapTreeItem& own = f.Tree.ItemById(3);
  own.MusicMode = kMusicKeep;
  own.BattleBackMode = kBattleBackTerrain;
  own.EscapeMode = kPermissionForbidden;
  TWukgSystem& sys = *f.State.System;
  sys.SaveAllowed = 0;
  f.Audio.Clear();
  f.Enter(2, 3, 3);
  EXPECT_NE(f.Audio.Text().find("PlayMusic(Region)"), std::string::npos) << f.Audio.Text();
  EXPECT_FALSE(sys.TeleportAllowed);
  EXPECT_TRUE(sys.SaveAllowed);
  EXPECT_TRUE(sys.EscapeAllowed);  // no node decides: unchanged
  EXPECT_EQ(sys.MapBattleBackground, "Plains");
  f.Audio.Clear();
  f.Enter(3, 3, 3);
  EXPECT_EQ(f.Audio.Text(), "");  // its own mode keeps what plays
  EXPECT_FALSE(sys.EscapeAllowed);
  EXPECT_EQ(sys.MapBattleBackground, "");
  EXPECT_EQ(f.Scripts.MapChanges, 2);
  // A tree whose parents run in a circle ends its walks.
  f.Tree.ItemById(1).ParentId = 3;
  f.Tree.ItemById(3).MusicMode = 0;
  f.Tree.ItemById(1).MusicMode = 0;
  f.Tree.ItemById(3).TeleportMode = 0;
  f.Tree.ItemById(1).TeleportMode = 0;
  f.Enter(1, 3, 3);
  f.Enter(3, 3, 3);
}

TEST_F(PartyTest, EncountersPickATroopOfTheMapOrItsAreaOnThisTerrain) {
  f.WriteMap(1, 20, 15);
  TWukMapTreeItem& map = f.Tree.ItemById(1);
  map.Encounters.GetOrCreate(1)->TroopId = 1;
  TWukMapTreeItem& area = *f.Tree.GetOrCreate(7);
  area.Kind = kTreeNodeArea;
  area.ParentId = 1;
  area.Area[0] = 0, area.Area[1] = 0, area.Area[2] = 5, area.Area[3] = 5;
  area.Encounters.GetOrCreate(1)->TroopId = 2;
  DbMonGroup->SetCount(3);
  DbMonGroup->ItemById(2).SetTerrainFlagCount(2);
  DbMonGroup->ItemById(3).SetTerrainFlagCount(2);
  map.Encounters.GetOrCreate(2)->TroopId = 3;
  DbMonGroup->ItemById(3).TerrainSet[0] = 0;  // troop 3 is not met on terrain 1
  DbGround->ItemById(1).BackdropName = "Grass";
  std::map<int32_t, int> met;
  for (uint32_t seed = 1; seed < 200; ++seed) {
    f.Party().MapId = 0;
    f.Enter(1, seed % 2 ? 2 : 10, 2);  // inside the area, then outside it
    gamerandom::SetSeed(seed);
    f.G.Log.Clear();
    f.Party().StartEncounter();
    EXPECT_EQ(f.G.Log.Text(), "Field.StartBattle\n");
    met[f.G.Battle.TroopId * 10 + static_cast<int>(seed % 2)]++;
    EXPECT_EQ(f.G.Battle.BackdropName, "Grass");
    EXPECT_EQ(f.G.Battle.TerrainId, 1);
    EXPECT_TRUE(f.G.Battle.EscapeAllowed);
  }
  EXPECT_GT(met[11], 0);  // troop 1 inside the area
  EXPECT_GT(met[21], 0);  // troop 2 inside the area
  EXPECT_EQ(met[20], 0);  // never outside it
  EXPECT_EQ(met[30] + met[31], 0);
  // No troop can be met: nothing happens.
  map.Encounters.Clear();
  f.Party().SetPosition(1, 10, 2);
  f.G.Log.Clear();
  f.Party().StartEncounter();
  EXPECT_EQ(f.G.Log.Text(), "");
}

TEST_F(PartyTest, TerrainHurtsFlashesAndSoundsAndStepStatesCount) {
  Open(
      20, 15, [](TWukMap& m) { m.LowerLayer().SetTile(3, 1, 5003); }, 1, 1);
  const int32_t hurtful = 3;
  f.ChipSet().Terrain[TWukChipSetItem::ChipIndexOfTile(5003)] = static_cast<int16_t>(hurtful);
  TWukGroundItem& t = *DbGround->GetOrCreate(hurtful);
  t.StepDamage = 5;
  t.StepSound.Name = "Ouch";
  t.SoundOnlyOnDamage = 1;
  // Member 2 wears armour that keeps terrain damage off.
  TWukItemItem& boots = *DbItem->GetOrCreate(5);
  boots.Kind = 3;
  boots.NoTerrainDamage = 1;
  f.State.PartyInfo->AddMember(2);
  Actor(2).SetEquipment(2, 5);
  ASSERT_TRUE(Actor(2).NoTerrainDamage());
  for (int32_t id : {1, 2}) {
    Actor(id).MaxHpBonus = 50;
    Actor(id).Hp = 40;
  }
  const int32_t hp1 = Actor(1).Hp, hp2 = Actor(2).Hp;
  ASSERT_GT(hp1, 5);
  Walk(6);
  EXPECT_EQ(Actor(1).Hp, hp1);  // the floor does nothing
  f.Audio.Clear();
  Walk(6);
  EXPECT_EQ(Actor(1).Hp, hp1 - 5);
  EXPECT_EQ(Actor(2).Hp, hp2);
  EXPECT_NE(f.Audio.Text().find("PlaySound(Ouch"), std::string::npos);
  // Walking never kills.
  Actor(1).Hp = 3;
  f.Party().SetPosition(1, 2, 1);
  Walk(6);
  EXPECT_EQ(Actor(1).Hp, 1);
  // Everyone protected: no damage, and the sound kept for damage stays off.
  Actor(1).SetEquipment(2, 5);
  f.Audio.Clear();
  f.Party().SetPosition(1, 2, 1);
  Walk(6);
  EXPECT_EQ(Actor(1).Hp, 1);
  EXPECT_EQ(f.Audio.Text().find("PlaySound(Ouch"), std::string::npos);
  // A healing terrain heals everyone.
  t.StepDamage = -2;
  f.Party().SetPosition(1, 2, 1);
  Walk(6);
  EXPECT_EQ(Actor(1).Hp, 3);
  EXPECT_EQ(Actor(2).Hp, std::min(hp2 + 2, Actor(2).MaxHp()));
  // A state that hurts at every step.
  TWukStatusItem& poison = *DbStatus->GetOrCreate(2);
  poison.HpStepInterval = 1;
  poison.HpEffectMode = 0;
  poison.HpStepPoints = 1;
  Actor(2).Hp = 10;
  Actor(2).AddState(2);
  Walk(4);
  EXPECT_EQ(Actor(2).Hp, 9);
}

TEST_F(PartyTest, TheLeadersSpriteFollowsThePartysFirstMember) {
  f.WriteSheet("Hero");
  Actor(3).SetCharSet("Hero", 3, true);
  f.State.PartyInfo->RemoveMember(1);  // the database's starting member
  f.State.PartyInfo->AddMember(3);
  Open(20, 15);
  EXPECT_EQ(f.Party().SpriteFile, "Hero");
  EXPECT_EQ(f.Party().SpriteIndex, 3);
  EXPECT_EQ(f.Party().Transparency, 3);  // a translucent walking graphic
  f.State.PartyInfo->RemoveMember(3);
  f.Party().RefreshGraphic();
  EXPECT_EQ(f.Party().SpriteFile, "");
}
