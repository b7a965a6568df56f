#include <gtest/gtest.h>

#include <string>

#include "game/interpreter/WGD_Scripter.h"
#include "tests/support/LiveMapFixture.h"
#include "tests/support/ScriptFixture.h"

using namespace livemap;

namespace {

// Map 1 (20 x 15) with events 3 at (5, 5), 4 and 6 both at (8, 5), water at
// (1, 1); map 2 empty. The main interpreter is the live map's script link,
// and the field scene's transfer moves the party.
struct MapScript : ::testing::Test {
  MapScript() {
    f.State.Scripts = f.State.Scripter.get();
    f.WriteMap(1, 20, 15, [](TWukMap& m) {
      TLiveMapFixture::AddEvent(m, 3, 5, 5);
      TLiveMapFixture::AddEvent(m, 4, 8, 5);
      TLiveMapFixture::AddEvent(m, 6, 8, 5);
      m.LowerLayer().SetTile(1, 1, kWater);
    });
    f.WriteMap(2, 20, 15);
    f.Enter(1, 2, 2);
    f.G.Log.OnCall = [this](const std::string& call) {
      if (call != "Field.PerformTeleport") return;
      const TFakeFieldScene::Transfer& r = f.G.Field.Requested;
      f.Party().SetPosition(r.map, r.x, r.y);
    };
  }

  TWukgScripter& Main() { return *f.State.Scripter; }
  int32_t Var(int32_t id) { return f.State.System->Variable(id); }
  // Field frames (characters, then the main interpreter) while the script
  // runs, at most maxFrames; the number run.
  int Run(const TWukEventScriptList& script, int32_t eventId = 3, int maxFrames = 200) {
    Main().StartScript(eventId, script);
    int n = 0;
    while (Main().IsRunning() && n < maxFrames) {
      f.Frame();
      Main().Update();
      ++n;
    }
    return n;
  }

  TLiveMapFixture f;
};

}  // namespace

TEST_F(MapScript, TheMainInterpreterTeleportsAtOnceAndForgetsTheEventOnAnotherMap) {
  f.G.Log.Calls.clear();
  Main().StartScript(3, Script({L(10810, 0, {1, 7, 7, 0}), L(10810, 0, {2, 4, 6, 3}), L(0)}));
  ASSERT_TRUE(Main().ExecuteCommand());
  EXPECT_EQ(f.Party().X, 7);
  EXPECT_EQ(Main().CurrentFrame().EventId, 3);  // the same map keeps it
  ASSERT_TRUE(Main().ExecuteCommand());
  EXPECT_EQ(f.Party().MapId, 2);
  EXPECT_EQ(Main().CurrentFrame().EventId, 0);
  EXPECT_EQ(f.G.Log.Text(),
            "Field.RequestTeleport(1, 7, 7, 0)\nField.PerformTeleport\n"
            "Field.RequestTeleport(2, 4, 6, 3)\nField.PerformTeleport\n");
  // Map 2 has no event 3: the end of the script unlocks nobody.
  EXPECT_NO_THROW(Main().ExecuteCommand());
  EXPECT_FALSE(Main().IsRunning());
}

TEST_F(MapScript, AParallelScriptOnlyAsksForTheTeleportAndGoesOn) {
  f.State.System->SetVariable(11, 2);
  f.State.System->SetVariable(12, 9);
  f.State.System->SetVariable(13, 4);
  TWukgRegularScripter parallel(f.State);
  parallel.StartScript(3, Script({L(10830, 0, {11, 12, 13, 2}), SetVar(1, 5), L(0)}));
  f.G.Log.Calls.clear();
  parallel.UpdateParallel();
  EXPECT_EQ(f.G.Log.Text(), "Field.RequestTeleport(2, 9, 4, 2)\n");
  EXPECT_TRUE(f.G.Field.Pending);
  EXPECT_EQ(Var(1), 5);
  EXPECT_EQ(f.Party().MapId, 1);
}

TEST_F(MapScript, ATeleportBetweenAnEraseAndAShow) {
  f.G.Log.Calls.clear();
  Run(Script({L(11010, 0, {5}), L(10810, 0, {2, 3, 3, 0}), L(11020, 0, {5}), L(0)}));
  EXPECT_EQ(f.G.Log.Text(),
            "MessageWindow.Hide\nScene[0].EraseTransition(5)\nField.RequestTeleport(2, 3, 3, 0)\n"
            "Field.PerformTeleport\nMessageWindow.Hide\nScene[0].ShowTransition(5)\n");
  EXPECT_EQ(f.Party().MapId, 2);
}

TEST_F(MapScript, AMoveRouteAndItsWait) {
  // Two steps right, then the wait for every route, then a mark.
  const int frames = Run(Script({L(11330, 0, {3, 8, 0, 0, 1, 1}), L(11340), SetVar(1, 1), L(0)}));
  TWukgEventItem& e = f.Event(3);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(e.X, 7);
  EXPECT_EQ(e.SubStep, 0);
  EXPECT_GE(frames, 2 * 256 / WalkSubSteps(e.Speed));

  // A route of no bytes ends at once: the wait does not hold.
  EXPECT_EQ(Run(Script({L(11330, 0, {3, 8, 0, 0}), L(11340), SetVar(2, 1), L(0)})), 1);
  EXPECT_EQ(Var(2), 1);
  // A repeating route ends only by the cancel command.
  EXPECT_EQ(Run(Script({L(11330, 0, {3, 8, 1, 0, 1, 3}), L(11350), L(11340), SetVar(3, 1), L(0)})), 1);
  EXPECT_FALSE(e.ForcedRouteRunning);
  EXPECT_EQ(Var(3), 1);

  // The route of the boat the party sails goes to the party.
  f.Party().Riding = 1;
  f.Party().VehicleKind = 1;
  Main().StartScript(0, Script({L(11330, 0, {10002, 8, 1, 0, 12}), L(0)}));
  Main().ExecuteCommand();
  EXPECT_TRUE(f.Party().ForcedRouteRunning);
  EXPECT_FALSE(f.State.Boat->ForcedRouteRunning);
}

// A route's repeat and skip flags are bytes: the argument's low byte stands,
// also through a save (a 2 stays 2), and acts for any byte but 0 (a 256 is
// off).
TEST_F(MapScript, AMoveRoutesRepeatAndSkipKeepTheirByte) {
  for (const int32_t arg : {0, 1, 2, 256}) {
    SCOPED_TRACE(arg);
    const auto low = static_cast<uint8_t>(arg);
    const bool on = low != 0;
    TWukgParty& party = f.Party();
    // One step right, again and again while it repeats.
    party.SetPosition(1, 2, 10);
    Run(Script({L(11330, 0, {10001, 8, arg, 0, 1}), L(0)}));
    EXPECT_EQ(party.MoveRoute.Repeat, low);
    EXPECT_EQ(party.MoveRoute.Skippable, 0);
    const std::vector<uint8_t> save = f.Root->SaveToBytes();
    f.Root->LoadFromBytes(save.data(), save.size());
    EXPECT_EQ(f.Party().MoveRoute.Repeat, low);
    f.Frames(40);
    EXPECT_EQ(f.Party().ForcedRouteRunning, on ? 1 : 0);
    if (on) EXPECT_GT(f.Party().X, 3);
    else EXPECT_EQ(f.Party().X, 3);
    f.Party().EndForcedRoute();

    // One step left to the map's edge, two that cannot be taken, then one
    // down: the blocked steps are skipped when they may be, else waited for.
    f.Party().SetPosition(1, 1, 10);
    Run(Script({L(11330, 0, {10001, 8, 0, arg, 3, 3, 3, 2}), L(0)}));
    EXPECT_EQ(f.Party().MoveRoute.Skippable, low);
    EXPECT_EQ(f.Party().MoveRoute.Repeat, 0);
    const std::vector<uint8_t> again = f.Root->SaveToBytes();
    f.Root->LoadFromBytes(again.data(), again.size());
    EXPECT_EQ(f.Party().MoveRoute.Skippable, low);
    f.Frames(60);
    EXPECT_EQ(f.Party().X, 0);
    EXPECT_EQ(f.Party().Y, on ? 11 : 10);
    EXPECT_EQ(f.Party().ForcedRouteRunning, on ? 0 : 1);
    f.Party().EndForcedRoute();
  }
}

TEST_F(MapScript, VehicleAndEventPositions) {
  TWukgShip& boat = *f.State.Boat;
  TWukgEventItem& e = f.Event(3);
  f.State.System->SetVariable(5, 2);
  f.State.System->SetVariable(6, 3);
  Run(Script({
      L(10850, 0, {0, 0, 1, 4, 4, 3}),    // down
      L(10850, 0, {7, 0, 1, 9, 9, 3}),    // no such vehicle
      L(10860, 0, {10005, 0, 10, 7, 2}),  // right
      L(0),
  }));
  EXPECT_EQ(boat.MapId, 1);
  EXPECT_EQ(boat.X, 4);
  EXPECT_EQ(boat.Facing, kDirDown);
  EXPECT_EQ(e.X, 10);
  EXPECT_EQ(e.Facing, kDirRight);
  EXPECT_EQ(e.MapId, 1);  // the event stays on its map
  // Without a direction, or direction 0, the event keeps its facing; from
  // variables likewise.
  Run(Script({L(10860, 0, {3, 0, 11, 7}), L(10860, 0, {3, 0, 12, 7, 0}), L(0)}));
  EXPECT_EQ(e.X, 12);
  EXPECT_EQ(e.Facing, kDirRight);
  Run(Script({L(10860, 0, {3, 1, 5, 6, 4}), L(0)}));
  EXPECT_EQ(e.X, 2);
  EXPECT_EQ(e.Y, 3);
  EXPECT_EQ(e.Facing, kDirRight);

  // The vehicle the party is aboard moves the party.
  f.Party().Riding = 1;
  f.Party().VehicleKind = 1;
  Run(Script({L(10850, 0, {0, 0, 1, 6, 6, 4}), L(0)}));
  EXPECT_EQ(f.Party().X, 6);
  EXPECT_EQ(f.Party().Facing, kDirLeft);

  // Swapped: both places read first.
  Run(Script({L(10870, 0, {3, 4}), L(0)}));
  EXPECT_EQ(e.X, 8);
  EXPECT_EQ(e.Y, 5);
  EXPECT_EQ(f.Event(4).X, 2);
  EXPECT_EQ(f.Event(4).Y, 3);

  Main().StartScript(3, Script({L(10860, 0, {99, 0, 1, 1}), L(0)}));
  EXPECT_THROW(Main().Update(), EGameError);
}

TEST_F(MapScript, PositionsTerrainAndEventsIntoVariables) {
  f.State.System->SetVariable(20, 8);
  f.State.System->SetVariable(21, 5);
  Run(Script({
      L(10820, 0, {1, 2, 3}),
      L(10910, 0, {0, 1, 1, 4}),
      L(10910, 0, {0, 3, 3, 5}),
      L(10920, 0, {1, 20, 21, 6}),  // two events there: the last in list order
      L(10920, 0, {0, 0, 0, 7}),
      L(0),
  }));
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 2);
  EXPECT_EQ(Var(3), 2);
  EXPECT_EQ(Var(4), kWaterTerrain);
  EXPECT_EQ(Var(5), 1);
  EXPECT_EQ(Var(6), 6);
  EXPECT_EQ(Var(7), 0);
}

// An erased event takes no part in the map: its route never moves on, so
// the wait for every route passes over it instead of waiting for ever.
TEST_F(MapScript, TheWaitForRoutesPassesOverAnErasedEvent) {
  const int frames =
      Run(Script({L(11330, 0, {10005, 8, 0, 0, 1, 1}), L(12320), L(11340), SetVar(1, 1), L(0)}));
  EXPECT_EQ(Var(1), 1);
  EXPECT_LE(frames, 1);
  EXPECT_TRUE(f.Event(3).ForcedRouteRunning);
  EXPECT_EQ(f.Event(3).X, 5);
}

// A route that changes the graphic to an empty sheet name makes the
// character a tile of the tile set (its index the tile's), as a page without
// a sheet is; no sheet of no name is read.
TEST_F(MapScript, ARouteThatSetsAnEmptySheetNameMakesTheCharacterATile) {
  f.WriteSheet("Hero");
  TWukgEventItem& e = f.Event(3);
  e.SetGraphic("Hero", 2);
  e.Layer = 0;
  ASSERT_EQ(f.Map().TileEventAt(5, 5, 0), 0);
  Run(Script({L(11330, 0, {10005, 8, 0, 0, 34, 0, 5}), L(11340), L(0)}));
  EXPECT_EQ(e.SpriteFile, "");
  EXPECT_EQ(e.SpriteIndex, 5);
  EXPECT_EQ(f.Map().TileEventAt(5, 5, 0), 10005);
}

TEST_F(MapScript, TransparencyFlashAndVehicleGraphic) {
  Run(Script({L(11310, 0, {0}), L(0)}));
  EXPECT_TRUE(f.Party().Hidden);
  Run(Script({L(11310, 0, {1}), L(0)}));
  EXPECT_FALSE(f.Party().Hidden);

  Main().StartScript(3, Script({L(11320, 0, {10005, 31, 10, 0, 20, 5, 1}), L(0)}));
  Main().ExecuteCommand();
  TWukgEventItem& e = f.Event(3);
  EXPECT_EQ(e.FlashRed, 31);
  EXPECT_DOUBLE_EQ(e.FlashLevel, 20);
  EXPECT_EQ(e.FlashFrames, 30);
  EXPECT_EQ(Main().WaitCounter, 30);

  f.WriteSheet("Galleon");
  Run(Script({L(10650, 0, {1, 5}, "Galleon"), L(10650, 0, {3, 1}, "Nothing"), L(0)}));
  EXPECT_EQ(f.State.Ship->GraphicOverrideName, "Galleon");
  EXPECT_EQ(f.State.Ship->GraphicOverrideIndex, 5);
}
