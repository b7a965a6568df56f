// The sample game's village and field played on the live map: the party
// walks under the keys, bumps into walls and villagers, the child wanders,
// events start by their triggers (a recording stand-in runs the scripts:
// it takes each started event as the interpreter would and ends it), and
// the boat and the airship are boarded, driven and left.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "game/SaveData.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "media/GameRandom.h"
#include "media/MultiInput.h"
#include "platform/input/headless_input_device.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/ScriptLinkFake.h"
#include "tests/support/TempGameFolder.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

class SampleLiveMap : public ::testing::Test {
 protected:
  SampleLiveMap() {
    sample::WriteSampleGame(folder_.Path.string() + "/");
    SetRuntimePackageFolder(folder_.Path.string() + "/Vumbo");
    db_ = std::make_unique<TWukDataBase>();  // the writer has its own while it runs
    db_->LoadDataBase();
    tree_.LoadMapTree();
    g_.State.MapFile = &file_;
    g_.State.MapTree = &tree_;
    g_.State.Scripts = &scripts_;
    g_.State.Audio = &audio_;
    g_.State.Input = &input_;
    root_ = std::make_unique<TWukgSaveData>(g_.State);
    gamerandom::SetSeed(20240601);
  }
  ~SampleLiveMap() override { SetRuntimePackageFolder(""); }

  TWukgParty& Party() { return *g_.State.Party; }
  TWukgMap& Map() { return *g_.State.Map; }

  // One field frame: the characters, then the stand-in interpreter takes
  // the started events (the opening sets its switch as its script does).
  void Frame() {
    TWukgMap& map = Map();
    for (int32_t i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i)->UpdatedThisFrame = 0;
    for (int32_t i = 0; i < map.CharacterCount(); ++i)
      if (TWukgCharacter* c = map.CharacterAt(i)) c->Update();
    input_.Triggered = 0;
    for (int32_t i = 0; i < map.Events.Count(); ++i) {
      TWukgEventItem& e = *map.Events.Item(i);
      if (!e.Started) continue;
      started_.push_back(e.ID);
      e.Started = 0;
      e.LockedByEvent = 0;
      if (Party().MapId == sample::ids::kMapTown && e.ID == 1) {
        g_.State.System->SetSwitch(sample::ids::kSwIntro, 1);
        map.Events.RefreshAllPages();
      }
    }
  }
  // Holds a direction for up to n steps; the cells walked.
  int Walk(int32_t direction, int steps) {
    int walked = 0;
    for (int i = 0; i < steps; ++i) {
      const int32_t x = Party().X, y = Party().Y;
      input_.Direction = direction;
      Frame();
      input_.Direction = 0;
      while (Party().SubStep > 0) Frame();
      if (Party().X == x && Party().Y == y) break;
      ++walked;
    }
    return walked;
  }
  void Press() {
    input_.Triggered = TMultiInput::Bit(TMultiInput::btnDecision);
    Frame();
  }
  bool Started(int32_t id) const { return std::find(started_.begin(), started_.end(), id) != started_.end(); }

  TTempGameFolder folder_{"samplemap"};
  TWukMapTree tree_;
  TWukMap file_;
  TGameStateFixture g_;
  TFakeScriptLink scripts_{g_.Log};
  TRecordingAudio audio_;
  platform::HeadlessInputDevice device_;
  TMultiInput input_{device_};
  std::unique_ptr<TWukDataBase> db_;
  std::unique_ptr<TWukgSaveData> root_;
  std::vector<int32_t> started_;
};

}  // namespace

TEST_F(SampleLiveMap, TheVillage) {
  Party().SetPosition(sample::ids::kMapTown, tree_.StartX(0), tree_.StartY(0));
  ASSERT_EQ(Party().X, 14);
  ASSERT_EQ(Party().Y, 17);
  EXPECT_NE(audio_.Text().find("PlayMusic("), std::string::npos);  // the village's own music
  Frame();
  EXPECT_TRUE(Started(1));  // the opening starts by itself, once
  started_.clear();

  // East along row 17 into the priest, who stands his ground.
  EXPECT_EQ(Walk(6, 10), 4);
  EXPECT_EQ(Party().X, 18);
  Press();
  EXPECT_TRUE(Started(13));
  EXPECT_EQ(Map().Events.EventById(13).Facing, kDirLeft);  // turned to the party

  // One up, then west into Sela; she joins when spoken to.
  EXPECT_EQ(Walk(8, 1), 1);
  EXPECT_EQ(Walk(4, 20), 7);
  EXPECT_EQ(Party().X, 11);
  Press();
  EXPECT_TRUE(Started(7));

  // North until the wall of the house.
  EXPECT_EQ(Walk(8, 20), 6);
  EXPECT_EQ(Party().Y, 10);

  // The child wanders by itself meanwhile.
  TWukgEventItem& child = Map().Events.EventById(4);
  std::set<std::pair<int32_t, int32_t>> cells{{child.X, child.Y}};
  for (int i = 0; i < 900; ++i) {
    Frame();
    cells.insert({child.X, child.Y});
  }
  EXPECT_GE(cells.size(), 3u);
  EXPECT_FALSE(Started(4));

  // Down to the gate: stepping onto it starts it.
  Party().SetPosition(sample::ids::kMapTown, 14, 20);
  started_.clear();
  EXPECT_EQ(Walk(2, 1), 1);
  EXPECT_TRUE(Started(9));
  EXPECT_FALSE(Started(10));
}

TEST_F(SampleLiveMap, BoatAndAirshipOnTheField) {
  // The boat waits on the shallows below the beach.
  Party().SetPosition(sample::ids::kMapField, 17, 29);
  TWukgShip& boat = *g_.State.Boat;
  ASSERT_EQ(boat.MapId, sample::ids::kMapField);
  ASSERT_EQ(boat.X, 17);
  ASSERT_EQ(boat.Y, 30);
  Party().MoveDirection = kDirDown;
  Press();
  while (Party().SubStep > 0) Frame();
  Frame();
  EXPECT_TRUE(Party().Riding);
  EXPECT_EQ(Party().VehicleKind, kVehicleBoat);
  // West along the shallows; land is not for boats.
  EXPECT_EQ(Walk(4, 3), 3);
  EXPECT_EQ(boat.X, 14);
  EXPECT_EQ(Walk(8, 1), 0);  // the beach ahead: the boat stays afloat
  // Off onto the beach.
  Party().MoveDirection = kDirUp;
  Press();
  while (Party().SubStep > 0) Frame();
  EXPECT_FALSE(Party().Riding);
  EXPECT_EQ(Party().Y, 29);
  EXPECT_EQ(boat.X, 14);
  EXPECT_EQ(boat.Y, 30);

  // The airship: aboard, up, over the sea, and down again on land only.
  TWukgShip& airship = *g_.State.Airship;
  Party().SetPosition(sample::ids::kMapField, airship.X, airship.Y);
  Press();
  EXPECT_TRUE(Party().InAirship());
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_EQ(airship.RiseCounter, 0);
  EXPECT_EQ(Walk(6, 20), 20);
  EXPECT_EQ(Party().X, 42);  // over the sea
  Press();
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_TRUE(Party().InAirship());  // no landing on water: up again
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_EQ(Walk(4, 8), 8);
  Press();
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_FALSE(Party().Riding);
  EXPECT_EQ(airship.X, 34);
  EXPECT_EQ(Party().Facing, kDirDown);
}
