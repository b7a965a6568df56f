#include "game/WGD_Character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "data/GR_CharSet.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "media/NimbalSheet.h"
#include "tests/support/LiveMapFixture.h"

using namespace livemap;

namespace {

// A character that follows only its forced route, off the map's list.
class TWalker : public TWukgCharacter {
 public:
  TWalker(TGameState& state, int32_t id = 0) : TWukgCharacter(state, id) {}
  void UpdateMovement() override { ExecuteMoveRoute(true); }
  // Updates it as one field frame does.
  void Frame() {
    UpdatedThisFrame = 0;
    Update();
  }
};

std::vector<uint8_t> RouteBytes(std::initializer_list<int32_t> codes) {
  TWukMoveRoute route;
  for (int32_t code : codes) {
    TWukMoveRouteItem item;
    item.Code = code;
    route.Commands.push_back(item);
  }
  route.EncodeCommands();
  return route.Data;
}

void Force(TWukgCharacter& c, std::initializer_list<int32_t> codes, int32_t frequency, bool repeat,
           bool skip) {
  const std::vector<uint8_t> bytes = RouteBytes(codes);
  c.ForceMoveRoute(bytes.data(), static_cast<int32_t>(bytes.size()), frequency, repeat, skip);
}

class CharacterTest : public ::testing::Test {
 protected:
  // A 10 x 10 map, walls where `walls` says; the party parked in a corner.
  void Open(const std::function<void(TWukMap&)>& fill = {}, uint8_t scrollType = 0, int32_t w = 10,
            int32_t h = 10) {
    f.WriteMap(1, w, h, fill, scrollType);
    f.Party().MapId = 0;  // set up afresh
    f.Enter(1, w - 1, h - 1);
  }
  TLiveMapFixture f;
};

}  // namespace

TEST(CharacterTables, SpeedAndFrequencyTablesHoldTheirRanges) {
  const int32_t rest[] = {256, 128, 64, 32, 16, 8, 4, 0};
  for (int32_t f = 1; f <= 8; ++f) EXPECT_EQ(RestLimitOfFrequency(f), rest[f - 1]) << f;
  const int32_t walk[] = {12, 10, 8, 6, 5, 4}, step[] = {16, 12, 10, 8, 7, 6}, spin[] = {24, 16, 12, 8, 6, 4};
  const int32_t walkSub[] = {4, 8, 16, 32, 64, 128}, jumpSub[] = {8, 12, 16, 24, 32, 64};
  for (int32_t s = 1; s <= 6; ++s) {
    EXPECT_EQ(WalkPatternPeriod(s), walk[s - 1]);
    EXPECT_EQ(StepPatternPeriod(s), step[s - 1]);
    EXPECT_EQ(SpinPeriod(s), spin[s - 1]);
    EXPECT_EQ(WalkSubSteps(s), walkSub[s - 1]);
    EXPECT_EQ(JumpSubSteps(s), jumpSub[s - 1]);
  }
  // Values from game data outside the tables read the nearest entry.
  EXPECT_EQ(RestLimitOfFrequency(0), 256);
  EXPECT_EQ(RestLimitOfFrequency(99), 0);
  EXPECT_EQ(WalkSubSteps(-3), 4);
  EXPECT_EQ(JumpSubSteps(7), 64);
}

TEST_F(CharacterTest, StraightAndDiagonalStepsFollowPassability) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> walls;
    int32_t direction;
    int32_t x, y;  // expected cell
  };
  const Case cases[] = {
      {"free right", {}, kDirRight, 6, 5},
      {"wall right", {{6, 5}}, kDirRight, 5, 5},
      {"up-right, walls above and right", {{5, 4}, {6, 5}}, kDirUpRight, 5, 5},
      {"up-right, wall above: through the right neighbour", {{5, 4}}, kDirUpRight, 6, 4},
      {"up-right, wall right: through the cell above", {{6, 5}}, kDirUpRight, 6, 4},
      {"down-left, target walled", {{4, 6}}, kDirDownLeft, 5, 5},
  };
  for (const Case& c : cases) {
    Open([&](TWukMap& m) {
      for (auto [x, y] : c.walls) m.LowerLayer().SetTile(x, y, kWall);
    });
    TWalker w(f.State);
    w.SetPosition(1, 5, 5);
    w.MoveStep(c.direction);
    EXPECT_EQ(w.X, c.x) << c.name;
    EXPECT_EQ(w.Y, c.y) << c.name;
    EXPECT_EQ(w.SubStep, (w.X != 5 || w.Y != 5) ? 256 : 0) << c.name;
    EXPECT_EQ(w.MoveDirection, c.direction) << c.name;
  }
}

TEST_F(CharacterTest, OneWayBitsWalkThroughSeamsAndTheOutside) {
  // A cell that may be entered only from the left: its upper chip passes
  // only "left" (2) and "right" (4) but lets no one leave downward.
  Open(
      [](TWukMap& m) {
        m.UpperLayer().SetTile(3, 3, 10003);
        m.LowerLayer().SetTile(7, 1, kWall);
      },
      kScrollLoopsHorizontally);
  f.ChipSet().UpperPassability[3] = 0x02 | 0x04;
  TWalker w(f.State);
  w.SetPosition(1, 2, 3);
  w.MoveStep(kDirRight);  // enters (3, 3) through its left side
  EXPECT_EQ(w.X, 3);
  w.SubStep = 0;
  w.MoveStep(kDirDown);  // may not leave downward
  EXPECT_EQ(w.Y, 3);
  w.SetPosition(1, 3, 2);
  w.MoveStep(kDirDown);  // nor enter from above
  EXPECT_EQ(w.Y, 2);

  // Across the seam of a horizontally looping map, not off its top.
  w.SetPosition(1, 9, 5);
  w.MoveStep(kDirRight);
  EXPECT_EQ(w.X, 0);
  w.SetPosition(1, 4, 0);
  w.MoveStep(kDirUp);
  EXPECT_EQ(w.Y, 0);

  // Walk-through passes walls, never the map's edge.
  w.SetPosition(1, 6, 1);
  w.EffectiveWalkThrough = 1;
  w.MoveStep(kDirRight);
  EXPECT_EQ(w.X, 7);
  w.SetPosition(1, 4, 0);
  w.MoveStep(kDirUp);
  EXPECT_EQ(w.Y, 0);

  // A direction above 7 spends a step without moving.
  w.SetPosition(1, 4, 4);
  w.MoveStep(9);
  EXPECT_EQ(w.SubStep, 256);
  EXPECT_EQ(w.X, 4);
}

TEST_F(CharacterTest, DirectionBitsAndFacingFollowTheTables) {
  Open({}, kScrollLoopsBoth, 20, 15);
  TWalker w(f.State);
  struct Bit {
    int fx, fy, tx, ty, bit;
  };
  for (Bit b : {Bit{5, 5, 5, 6, kBitDown}, Bit{5, 5, 4, 5, kBitLeft}, Bit{5, 5, 6, 5, kBitRight},
                Bit{5, 5, 5, 4, kBitUp}, Bit{5, 5, 6, 6, kBitNone}, Bit{5, 5, 5, 5, kBitNone},
                Bit{19, 5, 0, 5, kBitRight}, Bit{0, 5, 19, 5, kBitLeft}, Bit{3, 14, 3, 0, kBitDown}})
    EXPECT_EQ(w.DirectionBit(b.fx, b.fy, b.tx, b.ty), b.bit)
        << b.fx << "," << b.fy << " to " << b.tx << "," << b.ty;

  // Diagonals keep a facing along one of their two components and reverse
  // the other; straight moves set it; a locked facing stays.
  const uint8_t expect[4][4] = {
      // facing up, right, down, left
      {kDirUp, kDirRight, kDirUp, kDirRight},      // up-right
      {kDirDown, kDirRight, kDirDown, kDirRight},  // down-right
      {kDirDown, kDirLeft, kDirDown, kDirLeft},    // down-left
      {kDirUp, kDirLeft, kDirUp, kDirLeft},        // up-left
  };
  for (uint8_t d = kDirUpRight; d <= kDirUpLeft; ++d)
    for (uint8_t facing = 0; facing < 4; ++facing) {
      w.Facing = facing;
      w.MoveDirection = d;
      w.UpdateFacing();
      EXPECT_EQ(w.Facing, expect[d - 4][facing]) << int(d) << " " << int(facing);
    }
  w.MoveDirection = kDirLeft;
  w.UpdateFacing();
  EXPECT_EQ(w.Facing, kDirLeft);
  w.FacingLocked = 1;
  w.MoveDirection = kDirUp;
  w.UpdateFacing();
  EXPECT_EQ(w.Facing, kDirLeft);

  // FaceToward takes the short way round on a looping map; ties go
  // vertical.
  w.SetPosition(1, 1, 7);
  w.FaceToward(18, 7);  // 3 cells left across the seam
  EXPECT_EQ(w.MoveDirection, kDirLeft);
  w.FaceToward(4, 10);  // |dx| = |dy|: vertical
  EXPECT_EQ(w.MoveDirection, kDirDown);
  w.FaceToward(1, 0);
  EXPECT_EQ(w.MoveDirection, kDirUp);
  w.MoveDirection = kDirUpRight;
  w.TurnLeft();
  EXPECT_EQ(w.MoveDirection, kDirDown);
  w.MoveDirection = kDirUp;
  w.TurnRight();
  EXPECT_EQ(w.MoveDirection, kDirRight);
  w.TurnAround();
  EXPECT_EQ(w.MoveDirection, kDirLeft);
}

TEST_F(CharacterTest, SkippingRoutePassesBlockedStepsInOneFrame) {
  Open([](TWukMap& m) { m.LowerLayer().SetTile(5, 4, kWall); });
  TWalker w(f.State);
  w.SetPosition(1, 5, 5);
  w.MoveDirection = kDirLeft;
  w.Facing = kDirLeft;
  Force(w, {kDirUp, kDirUp}, 3, false, true);
  w.Frame();
  EXPECT_FALSE(w.ForcedRouteRunning);  // both commands passed, the route ended
  EXPECT_EQ(w.Y, 5);
  EXPECT_EQ(w.MoveDirection, kDirLeft);
  EXPECT_EQ(w.Facing, kDirLeft);
}

TEST_F(CharacterTest, BlockedRouteRetriesOnceItHasRested) {
  Open([](TWukMap& m) { m.LowerLayer().SetTile(6, 4, kWall); });
  TWalker w(f.State);
  w.SetPosition(1, 5, 5);
  Force(w, {kDirRight, kDirUp, kDirUp}, 3, false, false);
  w.Frame();
  while (w.SubStep > 0) w.Frame();
  EXPECT_EQ(w.X, 6);
  // The step up is tried once 64 frames are rested after the frame the step
  // ended in, and then every frame while it is blocked; the index stays.
  int frames = 0;
  while (w.MoveDirection == kDirRight && frames < 200) {
    w.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 65);
  EXPECT_EQ(w.ForcedRouteIndex, 1);
  w.Frame();
  EXPECT_EQ(w.ForcedRouteIndex, 1);
  f.MapFile.LowerLayer().SetTile(6, 4, kFloor);
  w.Frame();
  EXPECT_EQ(w.Y, 4);
  EXPECT_EQ(w.ForcedRouteIndex, 2);
}

TEST_F(CharacterTest, RouteTerminationRules) {
  Open();
  TWalker w(f.State);
  w.SetPosition(1, 5, 5);
  // At frequency 8 (no rest) a repeating route of turns runs one pass per
  // call and stops where the call began.
  Force(w, {16, 16, 16}, 8, true, false);
  w.Facing = kDirUp;
  w.ExecuteMoveRoute(true);
  EXPECT_EQ(w.Facing, kDirLeft);  // three turns right
  EXPECT_EQ(w.ForcedRouteIndex, 0);
  EXPECT_TRUE(w.ForcedRouteDone);
  w.ForcedRouteIndex = 1;  // a call that begins in the middle
  w.ExecuteMoveRoute(true);
  EXPECT_EQ(w.ForcedRouteIndex, 1);
  EXPECT_EQ(w.Facing, kDirDown);  // commands 1, 2 and 0: three more turns

  // Without repeat the route ends after its last command, restoring the
  // frequency it replaced.
  w.Frequency = 5;
  w.EndForcedRoute();
  w.Frequency = 5;
  Force(w, {12}, 8, false, false);
  w.ExecuteMoveRoute(true);
  EXPECT_FALSE(w.ForcedRouteRunning);
  EXPECT_EQ(w.Frequency, 5);
  EXPECT_EQ(w.RestLimit, 16);

  // An empty route ends at once.
  const std::vector<uint8_t> none;
  w.ForceMoveRoute(none.data(), 0, 3, true, false);
  EXPECT_FALSE(w.ForcedRouteRunning);
}

TEST_F(CharacterTest, WalkingSpeedWaitAndFrequency) {
  Open();
  TWalker w(f.State);
  w.SetPosition(1, 1, 5);
  w.Speed = 4;
  Force(w, {kDirRight, kDirRight}, 8, false, false);
  // 256 sub-steps at 32 a frame: 8 frames a cell, and the next step at once.
  for (int i = 0; i < 8; ++i) w.Frame();
  EXPECT_EQ(w.SubStep, 0);
  w.Frame();
  EXPECT_EQ(w.X, 3);
  EXPECT_EQ(w.SubStep, 256 - 32);

  // Wait at frequency 3: 64 div 2 + 20 frames.
  TWalker v(f.State);
  v.SetPosition(1, 1, 1);
  Force(v, {23, kDirRight}, 3, false, false);
  v.Frame();
  EXPECT_EQ(v.ForcedRouteIndex, 1);
  int frames = 0;
  while (v.X == 1 && frames < 100) {
    v.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 52);
}

TEST_F(CharacterTest, RouteCommandsChangeTheirFields) {
  Open();
  TWalker w(f.State);
  w.SetPosition(1, 5, 5);
  w.Speed = 3;
  // None of these waits: one call runs them all, then the route ends.
  Force(w, {26, 28, 28, 28, 28, 29, 40, 40, 41, 36, 38, 27}, 8, false, false);
  w.ExecuteMoveRoute(true);
  EXPECT_FALSE(w.ForcedRouteRunning);
  EXPECT_EQ(w.Speed, 5);  // up to 6 and no further, then down one
  EXPECT_EQ(w.Transparency, 1);
  EXPECT_TRUE(w.WalkThrough && w.EffectiveWalkThrough);
  EXPECT_TRUE(w.AnimationStopped);
  EXPECT_FALSE(w.FacingLocked);  // unlocked again: the animation type allows it

  // Frequency changes hold while the route runs; a wait then rests for the
  // new frequency.
  Force(w, {30, 30, 31, 23}, 3, true, false);
  w.ExecuteMoveRoute(true);
  EXPECT_EQ(w.Frequency, 4);
  EXPECT_EQ(w.RestLimit, 32 / 2 + 20);
  w.EndForcedRoute();
  EXPECT_EQ(w.Frequency, 2);  // the frequency before the routes

  // A fixed facing: steps turn the move direction only; the face commands
  // set the facing even so. Move forward keeps the facing it had.
  w.AnimationType = kAnimFixed;
  w.FacingLocked = 1;
  w.Facing = kDirUp;
  w.EffectiveWalkThrough = 0;
  Force(w, {kDirRight}, 8, false, false);
  w.ExecuteMoveRoute(true);
  EXPECT_EQ(w.MoveDirection, kDirRight);
  EXPECT_EQ(w.Facing, kDirUp);
  w.SubStep = 0;
  Force(w, {27, 13}, 8, false, false);  // unlock refused for type 2; face right
  w.ExecuteMoveRoute(true);
  EXPECT_TRUE(w.FacingLocked);
  EXPECT_EQ(w.Facing, kDirRight);
  w.FacingLocked = 0;
  w.Facing = kDirDown;
  w.MoveDirection = kDirLeft;
  Force(w, {11}, 8, false, false);
  w.ExecuteMoveRoute(true);
  EXPECT_EQ(w.X, 5);  // stepped left from 6
  EXPECT_EQ(w.Facing, kDirDown);
}

TEST_F(CharacterTest, RouteSwitchesRefreshPagesAndSoundsPlay) {
  Open();
  TWalker w(f.State);
  w.SetPosition(1, 5, 5);
  TWukMoveRoute route;
  TWukMoveRouteItem on, sound;
  on.Code = kMoveSwitchOn;
  on.SwitchId = 7;
  sound.Code = kMovePlaySound;
  sound.SoundName = "Step";
  sound.SoundVolume = 80;
  sound.SoundTempo = 100;
  sound.SoundBalance = 50;
  route.Commands = {on, sound};
  route.EncodeCommands();
  w.ForceMoveRoute(route.Data.data(), static_cast<int32_t>(route.Data.size()), 8, false, false);
  w.ExecuteMoveRoute(true);
  EXPECT_EQ(f.State.System->Switch(7), 1);
  EXPECT_NE(f.Audio.Text().find("PlaySound(Step, 80, 100, 50)"), std::string::npos) << f.Audio.Text();
}

TEST_F(CharacterTest, ARouteCutShortKeepsTheWholeCommandsBeforeTheCut) {
  Open();
  TWalker w(f.State);
  w.SetPosition(1, 5, 5);
  std::vector<uint8_t> bytes = RouteBytes({kDirRight, kDirRight});
  bytes.push_back(kMoveChangeGraphic);
  bytes.push_back(10);  // a sheet name of ten bytes that are not there
  bytes.push_back('H');
  w.ForceMoveRoute(bytes.data(), static_cast<int32_t>(bytes.size()), 8, false, false);
  EXPECT_TRUE(w.ForcedRouteRunning);
  EXPECT_EQ(w.MoveRoute.CommandCount(), 2);
  EXPECT_EQ(w.MoveRoute.DataSize, 2);
  w.Frame();
  EXPECT_EQ(w.X, 6);
}

TEST_F(CharacterTest, JumpsAcrossTheSeamAndRetryWhenBlocked) {
  Open({}, kScrollLoopsHorizontally, 20, 15);
  EXPECT_EQ(f.Map().ScrollX, (19 - 9) * 256);
  f.Map().SetScrollX(0);
  TWalker w(f.State);
  w.SetPosition(1, 19, 5);
  w.Speed = 4;  // 24 sub-steps a frame while jumping
  Force(w, {24, kDirRight, kDirRight, 25}, 8, false, false);
  const int32_t startX = w.ScreenX();
  w.Frame();
  EXPECT_EQ(w.X, 1);
  EXPECT_TRUE(w.Jumping);
  EXPECT_EQ(w.JumpOriginX, -1);  // the start expressed next to the target
  // The screen x moves on smoothly across the seam, 32 pixels in all.
  int32_t last = startX;
  int32_t travelled = 0;
  while (w.Jumping) {
    const int32_t x = w.ScreenX();
    int32_t d = x - last;
    if (d < -160) d += 320;
    EXPECT_GE(d, 0);
    EXPECT_LE(d, 3);
    travelled += d;
    last = x;
    w.Frame();
  }
  travelled += (w.ScreenX() - last + 320) % 320;
  EXPECT_EQ(travelled, 32);

  // Heights: 0 at the ends, 16 in the middle.
  w.Jumping = 1;
  for (auto [sub, height] : {std::pair{256, 0}, {192, 12}, {128, 16}, {64, 12}, {0, 0}}) {
    w.SubStep = sub;
    EXPECT_EQ(w.JumpHeight(), height) << sub;
  }
  w.Jumping = 0;
  w.SubStep = 0;

  // A jump onto a wall waits at its begin command without skip...
  f.MapFile.LowerLayer().SetTile(3, 5, kWall);
  Force(w, {24, kDirRight, kDirRight, 25, kDirDown}, 8, false, false);
  w.Frame();
  EXPECT_EQ(w.X, 1);
  EXPECT_EQ(w.ForcedRouteIndex, 0);
  // ...and with skip goes on behind it, facing as before.
  w.Facing = kDirUp;
  Force(w, {24, kDirRight, kDirRight, 25, kDirDown}, 8, false, true);
  w.Frame();
  EXPECT_EQ(w.Y, 6);
  // A jump in place always happens.
  w.SubStep = 0;
  Force(w, {24, 25}, 8, false, false);
  w.Frame();
  EXPECT_TRUE(w.Jumping);
  EXPECT_EQ(w.X, 1);
}

TEST_F(CharacterTest, PatternsByAnimationType) {
  Open();
  // Frames at speed 3 (walking period 8, stepping 10, spin 12) over which
  // the pattern or facing changes.
  struct Case {
    uint8_t type;
    bool moving;
    const char* expect;  // pattern (or facing for type 5) after each of 24 frames
  };
  const Case cases[] = {
      // A resting standard character holds an odd pattern.
      {kAnimStandard, false, "111111111111111111111111"},
      {kAnimStepping, false, "111111111222222222233333"},
      {kAnimNone, false, "111111111111111111111111"},
      {kAnimSpinning, false, "222222222223333333333330"},
  };
  for (const Case& c : cases) {
    TWalker w(f.State);
    w.SetPosition(1, 5, 5);
    w.AnimationType = c.type;
    w.FacingLocked = 1;
    w.Frequency = 1;  // 256 frames of rest
    w.RestCounter = 1;
    std::string seen;
    for (int i = 0; i < 24; ++i) {
      w.Frame();
      seen += static_cast<char>('0' + (c.type == kAnimSpinning ? w.Facing : w.Pattern));
    }
    EXPECT_EQ(seen, c.expect) << int(c.type);
  }
  // Walking at speed 3: a new pattern every 8 frames; a jump or a stopped
  // animation holds pattern 1.
  TWalker w(f.State);
  w.SetPosition(1, 1, 5);
  Force(w, {kDirRight, kDirRight, kDirRight}, 8, false, false);
  std::string seen;
  for (int i = 0; i < 24; ++i) {
    w.Frame();
    seen += static_cast<char>('0' + w.Pattern);
  }
  EXPECT_EQ(seen, "111111122222222333333330");
  w.AnimationStopped = 1;
  w.Frame();
  EXPECT_EQ(w.Pattern, 1);
}

TEST_F(CharacterTest, RecordRoundTripsAndKeepsTablesInRange) {
  Open();
  TWalker a(f.State, 3);
  a.SetPosition(0, 0, 0);  // chunks 11 to 13 are written even at 0
  a.Speed = 5;
  a.StartFlash(31, 0, 10, 20, 6);
  Force(a, {kDirUp, 16}, 4, true, true);
  a.ForcedRouteIndex = 1;
  a.SpriteFile = "Hero";
  const std::vector<uint8_t> bytes = a.SaveToBytes();
  TWalker b(f.State, 3);
  b.LoadFromBytes(bytes);
  EXPECT_EQ(b.SaveToBytes(), bytes);
  EXPECT_EQ(b.MoveRoute.CommandCount(), 2);
  EXPECT_EQ(b.FlashLevel, 20.0);
  // Chunks 11, 12, 13 (at 0) and 37 are there.
  for (uint8_t id : {11, 12, 13, 37})
    EXPECT_NE(std::find(bytes.begin(), bytes.end(), id), bytes.end()) << int(id);

  // Speeds and frequencies from a save outside the tables come back in.
  a.Speed = 40;
  a.Frequency = -2;
  a.MoveDirection = 9;
  b.LoadFromBytes(a.SaveToBytes());
  EXPECT_EQ(b.Speed, 6);
  EXPECT_EQ(b.Frequency, 1);
  EXPECT_EQ(b.MoveDirection, kDirDown);
}

TEST_F(CharacterTest, DrawingTransparencyAndCopiesOnSmallLoopingMaps) {
  f.WriteSheet("Hero");
  for (uint8_t scroll : {uint8_t{0}, uint8_t{kScrollLoopsHorizontally}}) {
    Open({}, scroll, 20, 15);
    f.Map().SetScrollX(0);
    f.Map().SetScrollY(0);
    TWalker w(f.State);
    w.SetPosition(1, 0, 3);
    w.SetGraphic("Hero", 0);
    TNimbalBoard board;
    board.SetSize(320, 240);
    w.Draw(board);
    // Its left half is cut at x 0; on the looping map the copy shows it at
    // the right edge.
    const uint16_t right = board.ScanLine(3 * 16 + 4)[318];
    if (scroll == 0) EXPECT_EQ(right, 0);
    else EXPECT_NE(right, 0);
    EXPECT_NE(board.ScanLine(3 * 16 + 4)[2], 0);
  }
  // Transparency 7 draws at opacity 45, as the sheet itself would.
  TWalker w(f.State);
  w.SetPosition(1, 5, 3);
  w.SetGraphic("Hero", 0);
  w.Transparency = 7;
  TNimbalBoard drawn, expected;
  drawn.SetSize(320, 240);
  expected.SetSize(320, 240);
  w.Draw(drawn);
  TWukCharSetGraphic& sheets = f.MapFile.CharSetGraphic();
  sheets.DepthLevel = 0;
  TNimbalSheet& sheet = sheets.Sheet(sheets.IndexOfName("Hero"));
  sheet.SetOpacity(45);
  expected.Draw(5 * 16 + 8 - 12, 4 * 16 - 32, sheet, Bounds(w.Pattern * 24, w.Facing * 32, 24, 32));
  EXPECT_EQ(drawn.ScanLine(4 * 16 - 10)[5 * 16 + 8], expected.ScanLine(4 * 16 - 10)[5 * 16 + 8]);
  EXPECT_NE(drawn.ScanLine(4 * 16 - 10)[5 * 16 + 8], 0);
}

namespace {

// Ends a frame whose move route never stops: past a thousand sounds in one
// go the test is over.
class TEndlessRouteGuard : public TRecordingAudio {
 public:
  struct TEndless {};
  int32_t PlaySound(const char* file, int32_t volume, int32_t tempo, int32_t balance) override {
    if (++played > 1000) throw TEndless{};
    return TRecordingAudio::PlaySound(file, volume, tempo, balance);
  }
  int32_t played = 0;
};

TFakeEventScripter& ScripterOf(TWukgEventItem& e) { return static_cast<TFakeEventScripter&>(*e.Scripter); }

}  // namespace

TEST_F(CharacterTest, ARouteReplacedInsideAStepEndsThatCall) {
  // Event 1 waits three times and then walks into event 2, a parallel event whose
  // step (run first, by the walker's passability test) gives the walker a
  // new route: its page changes, or a route is forced on it. The new route
  // repeats a sound and a turn at frequency 8, so nothing in it moves or
  // waits, and its indices never meet the one the walker's call began at.
  TWukMoveRoute ticking;
  ticking.Commands = {TWukMoveRouteItem{.Code = kMovePlaySound, .SoundName = "Tick", .SoundVolume = 100},
                      TWukMoveRouteItem{.Code = 16}};
  ticking.Repeat = 1;
  ticking.EncodeCommands();
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "a route forced on the walker" : "the walker's page changed");
    f.State.System->SetSwitch(3, 0);
    Open([&](TWukMap& m) {
      TWukEventPageItem& walk = TLiveMapFixture::AddEvent(m, 1, 5, 5);
      walk.MoveFrequency = 8;
      walk.Priority = 1;
      if (!forced) {
        walk.MoveType = kMoveCustom;
        walk.MoveRoute.Commands = {TWukMoveRouteItem{.Code = 23}, TWukMoveRouteItem{.Code = 23},
                                   TWukMoveRouteItem{.Code = 23}, TWukMoveRouteItem{.Code = kDirRight}};
      }
      TWukEventPageItem& tick = *m.Events.ItemById(1).Pages.GetOrCreate(2);
      tick.Condition.Flags = kCondSwitchA;
      tick.Condition.SwitchAId = 3;
      tick.MoveType = kMoveCustom;
      tick.MoveFrequency = 8;
      tick.Priority = 1;
      tick.MoveRoute.Commands = ticking.Commands;
      TWukEventPageItem& wall = TLiveMapFixture::AddEvent(m, 2, 6, 5);
      wall.Trigger = kTriggerParallel;
      wall.Priority = 1;
      TLiveMapFixture::GiveScript(wall);
    });
    TEndlessRouteGuard guard;
    f.State.Audio = &guard;
    TWukgEventItem& walker = f.Event(1);
    if (forced) Force(walker, {23, 23, 23, kDirRight}, 8, false, false);
    bool replaced = false;
    ScripterOf(f.Event(2)).OnUpdate = [&] {
      if (replaced) return;
      replaced = true;
      if (forced) {
        walker.ForceMoveRoute(ticking.Data.data(), static_cast<int32_t>(ticking.Data.size()), 8, true, false);
      } else {
        f.State.System->SetSwitch(3, 1);
        f.Map().Events.RefreshAllPages();
      }
    };
    // Only the walker is updated: event 2 steps only inside the walker's
    // passability test.
    auto walkerFrame = [&] {
      for (int32_t i = 0; i < f.Map().CharacterCount(); ++i) f.Map().CharacterAt(i)->UpdatedThisFrame = 0;
      walker.Update();
    };
    walker.Facing = kDirUp;
    int32_t frames = 0;
    while (!replaced && frames < 100) {
      walkerFrame();
      ++frames;
    }
    ASSERT_TRUE(replaced);
    EXPECT_EQ(guard.played, 0);  // the call ended with the route it walked
    EXPECT_EQ(walker.PageId(), forced ? 1 : 2);
    EXPECT_EQ(walker.X, 5);
    // From the next frame on the new route runs one pass a frame.
    const uint8_t facing = walker.Facing;
    walkerFrame();
    EXPECT_EQ(guard.played, 1);
    EXPECT_EQ(walker.Facing, (facing + 1) % 4);
    walkerFrame();
    EXPECT_EQ(guard.played, 2);
  }
}
