/*
 * Plays boat, ship and airship on a small live map, half land and half water, and checks where
 * they may go and how the party boards, rides and leaves them. A test opens the map, parks
 * vehicles by SetPosition, sets the party's direction, and then presses the action key and runs
 * frames until a step or a counter has finished. Boat and ship are entered from the tile beside
 * them by a step, the airship from its own tile through a rise, so the tests wait on SubStep for
 * the former and on the rise and descent counters for the latter.
 */
#include "game/WGD_Ship.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/WGD_Player.h"
#include "game/WGD_Teleport.h"
#include "media/NimbalBoard.h"
#include "tests/support/LiveMapFixture.h"

using namespace livemap;

namespace {

// Terrain 2 is water: the boat and the ship sail it, the airship passes
// over it and may not land on it.
class VehicleTest : public ::testing::Test {
 protected:
  VehicleTest() {
    TWukGroundItem& water = DbGround->ItemById(kWaterTerrain);
    water.BoatPassable = 1;
    water.ShipPassable = 1;
    water.AirshipLandable = 0;
    f.ChipSet().LowerPassability[0] = 0;  // nobody walks on water
    f.ChipSet().UpperPassability[0] = 0x1F;
    DbSystem->BoatMusic.Name = "Sail";
    DbSystem->AirshipMusic.Name = "Fly";
  }
  // A 20 x 15 map, water from column 10 on.
  void Open(int32_t x, int32_t y, const std::function<void(TWukMap&)>& fill = {}) {
    f.WriteMap(1, 20, 15, [&](TWukMap& m) {
      for (int32_t yy = 0; yy < 15; ++yy)
        for (int32_t xx = 10; xx < 20; ++xx) m.LowerLayer().SetTile(xx, yy, kWater);
      // Runs after the water is laid, so a test can put its own tiles and events on top of it.
      if (fill) fill(m);
    });
    // Takes the party off map 1 first, so that Enter is a change of map even when a test opens the
    // map repeatedly.
    f.Party().MapId = 0;
    f.Enter(1, x, y);
  }
  // Moves the party one tile: the key is held for a single frame and released before the step is
  // played out, otherwise the next step could follow at once. 4 is left and 6 is right. If the way
  // is blocked, SubStep stays 0 and the call ends after one frame.
  void Walk(int32_t direction) {
    f.Input.Direction = direction;
    f.Frame();
    f.Input.Direction = 0;
    while (f.Party().SubStep > 0) f.Frame();
  }
  TWukgShip& Boat() { return *f.State.Boat; }
  TWukgShip& Airship() { return *f.State.Airship; }
  TLiveMapFixture f;
};

}  // namespace

TEST_F(VehicleTest, WhereEachVehicleMayGo) {
  Open(2, 2, [](TWukMap& m) {
    m.UpperLayer().SetTile(12, 3, kBlock);  // water under a rock
    TWukEventPageItem& buoy = TLiveMapFixture::AddEvent(m, 1, 13, 3);
    buoy.Priority = 1;
    TWukEventPageItem& reef = TLiveMapFixture::AddEvent(m, 2, 14, 3);
    reef.CharSetIndex = 1;  // a tile event below characters that blocks
    reef.Priority = 0;
  });
  TWukgShip& boat = Boat();
  TWukgShip& air = Airship();
  boat.SetPosition(1, 11, 3);
  air.SetPosition(1, 11, 3);
  struct Case {
    int32_t x, y;
    bool boat, airship;
  };
  // Open water suits both, and land, the rock and the two events stop the boat alone. Column 20
  // lies outside a map 20 tiles wide, so it is closed to the airship as well.
  for (Case c : {Case{11, 4, true, true}, Case{5, 5, false, true}, Case{12, 3, false, true},
                 Case{13, 3, false, true}, Case{14, 3, false, true}, Case{20, 3, false, false}}) {
    EXPECT_EQ(boat.CanMove(0, 0, c.x, c.y), c.boat) << c.x << "," << c.y;
    EXPECT_EQ(air.CanMove(0, 0, c.x, c.y), c.airship) << c.x << "," << c.y;
  }
  // Never blocked by the party.
  f.Party().SetPosition(1, 11, 5);
  EXPECT_TRUE(boat.CanMove(11, 4, 11, 5));
}

TEST_F(VehicleTest, BoardTheBoatSailAndLeaveOntoLand) {
  // Column 9 is the last land column and 10 the first of water, so the boat lies directly ahead of
  // a party that faces right.
  Open(9, 5);
  Boat().SetPosition(1, 10, 5);
  TWukgParty& party = f.Party();
  party.MoveDirection = kDirRight;
  party.Facing = kDirRight;
  f.Audio.Clear();
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_TRUE(party.Boarding);
  EXPECT_NE(f.Audio.Text().find("PlayMusic(Sail)"), std::string::npos) << f.Audio.Text();
  while (party.SubStep > 0) f.Frame();
  // The step onto the boat ends first; the frame after it turns Boarding into Riding.
  f.Frame();
  EXPECT_TRUE(party.Riding);
  EXPECT_EQ(party.VehicleKind, kVehicleBoat);
  EXPECT_EQ(party.X, 10);
  // Riding takes over the boat's speed; stepping off puts the walking speed of 4 back.
  EXPECT_EQ(party.Speed, Boat().Speed);
  Walk(6);
  Walk(6);
  EXPECT_EQ(party.X, 12);
  EXPECT_EQ(Boat().X, 12);  // the boat follows
  Walk(4);
  Walk(4);
  EXPECT_EQ(party.X, 10);
  // Land ahead: the action key steps off and parks the boat.
  party.MoveDirection = kDirLeft;
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  // Riding ends as soon as the key is handled, while Leaving lasts until the step ashore is done.
  // Code that asks whether the party is free to act has to consider both.
  EXPECT_FALSE(party.Riding);
  EXPECT_TRUE(party.Leaving);
  while (party.SubStep > 0) f.Frame();
  f.Frame();
  EXPECT_EQ(party.X, 9);
  EXPECT_FALSE(party.Leaving);
  // The boat stays on its water tile while the party walks on to column 9.
  EXPECT_EQ(Boat().X, 10);
  EXPECT_EQ(Boat().Facing, kDirLeft);
  EXPECT_EQ(party.Speed, 4);
}

TEST_F(VehicleTest, ABoatAtTheMapsEdgeIsNotLeftTowardTheOutside) {
  Open(19, 5);
  Boat().SetPosition(1, 19, 5);
  TWukgParty& party = f.Party();
  // The riding state is set by hand, with no boarding step. Column 19 is the last one, so the tile
  // ahead is outside the map.
  party.Riding = 1;
  party.VehicleKind = kVehicleBoat;
  party.MoveDirection = kDirRight;
  EXPECT_FALSE(party.BoardOrLeaveVehicle());
  EXPECT_TRUE(party.Riding);
}

TEST_F(VehicleTest, TheAirshipRisesFliesAndLandsWhereItMay) {
  Open(5, 5);
  TWukgShip& air = Airship();
  // On the party's own tile: the airship is boarded from below, not from the tile ahead, and so
  // without a step.
  air.SetPosition(1, 5, 5);
  TWukgParty& party = f.Party();
  f.Audio.Clear();
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_TRUE(party.InAirship());
  EXPECT_TRUE(air.Aboard && party.Aboard);
  EXPECT_NE(f.Audio.Text().find("PlayMusic(Fly)"), std::string::npos);
  // 8 a frame: the rise takes 32 frames, and the party waits meanwhile.
  int frames = 1;
  // The counter falls from 256 by 8, which makes 32 frames; the frame that handled the key is
  // already counted, hence 33. A direction is held all the while, and X must stay 5.
  while (air.RiseCounter > 0) {
    f.Input.Direction = 6;
    f.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 33);
  EXPECT_EQ(party.X, 5);
  // Flies over water and lands only on land.
  for (int i = 0; i < 6; ++i) Walk(6);
  EXPECT_EQ(party.X, 11);
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  // The key starts the descent in any case. Whether landing is allowed is decided when the counter
  // reaches 0, and a refusal starts a full rise again.
  EXPECT_EQ(air.DescentCounter, 256);
  while (air.DescentCounter > 0) f.Frame();
  EXPECT_TRUE(party.InAirship());  // water forbids landing: it lifts again
  EXPECT_EQ(air.RiseCounter, 256);
  while (air.RiseCounter > 0) f.Frame();
  // Over land, but the boat is there: it lifts again too.
  Boat().SetPosition(1, 9, 5);
  // Two steps left, from column 11 to 9. That is land, so the parked boat is the one thing that
  // forbids landing.
  Walk(4);
  Walk(4);
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  while (air.DescentCounter > 0) f.Frame();
  EXPECT_TRUE(party.InAirship());
  while (air.RiseCounter > 0) f.Frame();
  // Column 8 is land with nothing on it, so this descent ends the ride.
  Walk(4);
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  while (air.DescentCounter > 0) f.Frame();
  EXPECT_FALSE(party.Riding);
  EXPECT_FALSE(air.Aboard);
  EXPECT_EQ(party.Facing, kDirDown);
  EXPECT_EQ(air.X, 8);
}

TEST_F(VehicleTest, AnimationOfParkedVehicles) {
  Open(2, 2);
  TWukgShip& boat = Boat();
  TWukgShip& air = Airship();
  boat.SetPosition(1, 12, 5);
  air.SetPosition(1, 4, 5);
  // Starts from a value other than the expected one, to show that a parked airship is set to
  // pattern 1 in its first frame and then held there.
  air.Pattern = 0;
  std::string boatPatterns, airPatterns;
  for (int i = 0; i < 48; ++i) {
    f.Frame();
    boatPatterns += static_cast<char>('0' + boat.Pattern);
    airPatterns += static_cast<char>('0' + air.Pattern);
  }
  // The 16th frame, index 15, takes the boat from 1 to 2, and the 32nd, index 31, from 2 to 3.
  EXPECT_EQ(boatPatterns.substr(0, 17), "11111111111111122");  // every 16 frames
  EXPECT_EQ(boatPatterns[30], '2');
  EXPECT_EQ(boatPatterns[31], '3');
  EXPECT_EQ(airPatterns, std::string(48, '1'));
}

TEST_F(VehicleTest, GraphicOverrideAndLoad) {
  f.WriteSheet("Boats");
  f.WriteSheet("Other");
  DbSystem->ShipSheet = "Boats";
  DbSystem->ShipIndex = 2;
  Open(2, 2);
  TWukgShip& ship = *f.State.Ship;
  ship.RefreshGraphic();
  EXPECT_EQ(ship.SpriteFile, "Boats");
  EXPECT_EQ(ship.SpriteIndex, 2);
  // An override equal to the database graphic is stored as none. A different index on the same
  // sheet is enough to keep it.
  ship.SetGraphicOverride("Boats", 2);
  EXPECT_EQ(ship.GraphicOverrideName, "");
  EXPECT_EQ(ship.GraphicOverrideIndex, 0);
  ship.SetGraphicOverride("Boats", 3);
  EXPECT_EQ(ship.GraphicOverrideName, "Boats");
  ship.SetGraphicOverride("Other", 1);
  // Goes into the save on purpose: loading has to work the sprite out from the override again
  // instead of keeping the saved file name.
  ship.SpriteFile = "stale";
  const std::vector<uint8_t> bytes = ship.SaveToBytes();
  TWukgShip copy(f.State, kVehicleShip);
  copy.LoadFromBytes(bytes);
  EXPECT_EQ(copy.SpriteFile, "Other");
  EXPECT_EQ(copy.SpriteIndex, 1);
  EXPECT_EQ(copy.Kind, kVehicleShip);
}

TEST_F(VehicleTest, TheRidingAirshipClimbsSixteenPixels) {
  f.WriteSheet("Air");
  DbSystem->AirshipSheet = "Air";
  Open(5, 5);
  TWukgShip& air = Airship();
  air.RefreshGraphic();
  air.SetPosition(1, 5, 5);
  air.Aboard = 1;
  // The top row the sprite reaches, with the rise counter at r.
  auto top = [&](int32_t rise) {
    // Rows are scanned from the top, so a smaller result means a higher sprite, and -1 means
    // nothing was drawn.
    air.RiseCounter = rise;
    TNimbalBoard board;
    board.SetSize(320, 240);
    air.Draw(board);
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x)
        if (board.ScanLine(y)[x] != 0) return y;
    return -1;
  };
  const int32_t ground = top(256);
  EXPECT_GE(ground, 0);
  // The height is 16 less a sixteenth of the counter: 256 gives 0 pixels, 128 gives 8 and 0 gives
  // 16.
  EXPECT_EQ(top(128), ground - 8);
  EXPECT_EQ(top(0), ground - 16);
}

TEST_F(VehicleTest, TeleportAndEscapeAreRefusedOnlyInTheAirship) {
  DbPlayer->SetCount(2);
  // The actors are reset after the database count is set, so that they match it.
  f.State.Actors->Reset();
  DbSkill->SetCount(2);
  DbSkill->ItemById(1).Kind = 1;  // teleport
  DbSkill->ItemById(2).Kind = 2;  // escape
  DbItem->SetCount(2);
  for (int32_t id : {1, 2}) {
    DbItem->ItemById(id).Kind = kItemSpecial;
    DbItem->ItemById(id).SkillId = id;
  }
  struct Case {
    const char* name;
    int32_t kind;  // boarded from (9, 5); 0 on foot
    bool usable;
  };
  for (const Case& c : {Case{"on foot", kVehicleNone, true}, Case{"boat", kVehicleBoat, true},
                        Case{"ship", kVehicleShip, true}, Case{"airship", kVehicleAirship, false}}) {
    SCOPED_TRACE(c.name);
    // Ends the ride of the case before; otherwise the party would start this one still aboard.
    f.Party().ForceLeaveVehicle();
    Open(9, 5);
    // Both destinations are set, so a refusal can't come from a missing target and must come from
    // the vehicle.
    f.State.Teleport->SetTarget(4, 1, 1, false, 0);
    f.State.Teleport->EscapePoint().MapId = 3;
    // Sends the vehicles to map 2, so that the one placed below is the only one within reach.
    for (TWukgShip* v : {f.State.Boat.get(), f.State.Ship.get(), f.State.Airship.get()})
      v->SetPosition(2, 0, 0);
    TWukgParty& party = f.Party();
    party.MoveDirection = kDirRight;
    party.Facing = kDirRight;
    if (c.kind == kVehicleAirship) Airship().SetPosition(1, 9, 5);
    else if (c.kind == kVehicleBoat) Boat().SetPosition(1, 10, 5);
    else if (c.kind == kVehicleShip) f.State.Ship->SetPosition(1, 10, 5);
    if (c.kind != kVehicleNone) {
      f.Press(TMultiInput::btnDecision);
      // Enough for the step onto a boat or ship and for the airship's 33 frames.
      for (int i = 0; i < 40; ++i) f.Frame();
      // Stops the test if boarding failed, as the checks below would then describe a party on
      // foot.
      ASSERT_TRUE(party.Riding);
      ASSERT_EQ(party.VehicleKind, c.kind);
    }
    f.State.SetSceneIndex(sceneMenu);
    // Item n uses skill n, so the rule is checked both through the party's items and through an
    // actor's own skills.
    EXPECT_EQ(f.State.PartyInfo->CanUseItem(1), c.usable);
    EXPECT_EQ(f.State.PartyInfo->CanUseItem(2), c.usable);
    EXPECT_EQ(f.State.Actors->Actor(1).CanUseSkill(1), c.usable);
    EXPECT_EQ(f.State.Actors->Actor(1).CanUseSkill(2), c.usable);
    // Back to the field, where the next case has to walk and board.
    f.State.SetSceneIndex(sceneField);
  }
}
