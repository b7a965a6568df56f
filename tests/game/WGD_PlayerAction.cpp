// The actor's action sequence frame by frame: stepping and jumping out, the
// strikes of one hand and both, the skill's repetitions with the combo, the
// projectiles, walking back, and the calls into the battle scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ActorBattleFixture.h"

namespace {

// Plays one action of the hero frame by frame against a troop of three enemies and checks where he
// stands, which pose he shows and when the battle scene is called. A test first sets up the
// database rows it needs, then calls Begin, starts the action with Attack and runs frames until
// the action phase ends. Calls into the scene reach the log's OnCall hook, where they are stored
// with the current frame number, so the call lists and the sampled positions share one clock.
// Tests that need to act during a call install a hook of their own instead.
class ActorActionTest : public ::testing::Test {
 protected:
  ActorActionTest() { f.Enemies({{100, 120}, {60, 140}, {80, 80}}); }

  // A weapon for actor 1: attack animation, weapon picture 0.
  TWukItemItem& Weapon(int32_t Id, int32_t Animation) {
    TWukItemItem& w = f.f.Item(Id);
    w.Kind = kItemWeapon;
    w.AnimationId = Animation;
    return w;
  }
  static TWukCBADataItem& Data(TWukItemItem& Item) { return Item.BattleAnimationData.ItemById(1); }

  // The battle link's calls (their names) with the frame they came in.
  void RecordFrames() {
    f.f.g.Log.OnCall = [this](const std::string& call) { Record(call); };
  }
  void Record(const std::string& call) {
    // Cutting at the bracket drops the arguments, so a call logged in frame 43 becomes "43
    // Battle.HandAttackTarget" and the lists compare only order and timing.
    calls.push_back(std::to_string(f.frame) + " " + call.substr(0, call.find('(')));
  }

  TActorBattleFixture f;
  std::vector<std::string> calls;
};

TEST_F(ActorActionTest, AStepForwardAttackFrameByFrame) {
  Weapon(1, 2);
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  a.SetEquipment(0, 1);
  // The x values below are worked from this home: the approach point is 192, so 24 pixels are
  // covered at t = 2 per frame. Frame 1 gives 216 - 24 * 2 div 25 = 215.
  ASSERT_EQ(a.HomeX, 216);
  ASSERT_EQ(a.Facing, 0);
  f.Attack(a, 0, 1);
  RecordFrames();
  struct Seen {
    int32_t frame, x, y, pose, cell;
  };
  std::vector<Seen> seen;
  const std::vector<int32_t> watched{1, 12, 13, 14, 23, 33, 42, 43, 44, 55, 56, 57};
  // The action leaves phase 2 when it is over; the limit of 200 frames keeps a stuck action from
  // hanging the test.
  while (a.ActionPhase == 2 && f.frame < 200) {
    f.Frame();
    for (int32_t w : watched)
      if (w == f.frame) seen.push_back({f.frame, a.X, a.Y, a.Pose, a.Cell});
  }
  const std::vector<Seen> expected{
      {1, 215, 90, 12, 0},   // home + (approach - home) * 2 div 25
      {12, 193, 90, 12, 1},  // t = 24
      {13, 192, 90, 1, 0},   // arrived: the strike starts
      {14, 192, 90, 1, 0},  {23, 192, 90, 1, 1},  {33, 192, 90, 1, 2},
      {42, 192, 90, 1, 2},  {43, 192, 90, 13, 1},  // the hit at 30 frames into the pose, then back
      {44, 194, 90, 13, 1},                        // t = 27: (50 - 27) of 25 of the way out
      {55, 216, 90, 13, 2}, {56, 216, 90, 15, 2}, {57, 216, 90, 0, 2},  // done: standing, the action over
  };
  // Stops here on a mismatch, because the loop below indexes both lists; an action that ended
  // early would leave seen shorter than expected.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(expected[i].frame));
    EXPECT_EQ(seen[i].x, expected[i].x);
    EXPECT_EQ(seen[i].y, expected[i].y);
    EXPECT_EQ(seen[i].pose, expected[i].pose);
    EXPECT_EQ(seen[i].cell, expected[i].cell);
  }
  EXPECT_EQ(a.ActionPhase, 0);
  const std::vector<std::string> expectedCalls{
      "43 Battle.HandAttackTarget",
      "43 Battle.RetargetIfDead",
      "43 Battle.RunBattleEvents",
  };
  EXPECT_EQ(calls, expectedCalls);
  // The sword's animation played on the target when the strike began.
  EXPECT_EQ(f.f.Troop().AnimationId, 2);
  EXPECT_EQ(f.f.Troop().AnimationTarget, 0);
}

TEST_F(ActorActionTest, ASkillWithAStepOutFrameByFrame) {
  f.f.Skill(1);
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  f.Attack(a, 0, 1, 1);
  // The id has to be in place before the first frame runs, since the skill's animation starts in
  // frame 14.
  a.Action.SkillId = 1;
  RecordFrames();
  struct Seen {
    int32_t frame, x, pose, entry;
  };
  std::vector<Seen> seen;
  const std::vector<int32_t> watched{12, 13, 20, 43, 44, 56, 57};
  while (a.ActionPhase == 2 && f.frame < 200) {
    f.Frame();
    for (int32_t w : watched)
      if (w == f.frame) seen.push_back({f.frame, a.X, a.Pose, a.PoseEntry()});
  }
  const std::vector<Seen> expected{
      {12, 193, 12, 8},                   // stepping out
      {13, 192, 5, 3},                    // casting: the skill's pose entry (3 unless its data says)
      {20, 192, 5, 3},  {43, 192, 4, 8},  // the skill takes effect, then back
      {44, 194, 4, 8},  {56, 216, 15, 0}, {57, 216, 0, 0},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(expected[i].frame));
    EXPECT_EQ(seen[i].x, expected[i].x);
    EXPECT_EQ(seen[i].pose, expected[i].pose);
    EXPECT_EQ(seen[i].entry, expected[i].entry);
  }
  // The actor arrives in frame 13 and the effect falls 30 frames later, in 43, just like a
  // weapon's hit. The reflection call comes before FinishSkill.
  const std::vector<std::string> expectedCalls{"14 Battle.StartSkillAnimation",
                                               "43 Battle.StartSkillReflection", "43 Battle.FinishSkill",
                                               "43 Battle.RunBattleEvents"};
  EXPECT_EQ(calls, expectedCalls);
}

TEST_F(ActorActionTest, TheJumpLiftsTheActorOnTheWayOutAndBack) {
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  f.Attack(a, 0, 2);
  std::vector<int32_t> ys;
  for (int32_t n = 0; n < 13; ++n) {
    f.Frame();
    // Entry n is the height after frame n + 1, at t = 2 * (n + 1).
    ys.push_back(a.Y);
  }
  // t = 2, 12 and 24: 16 * sin of t * 128 div 25 steps of 256, truncated;
  // arrived at t = 26.
  EXPECT_EQ(ys[0], 90 - 3);
  // 12 * 128 div 25 is 61, about 86 degrees of a circle of 256 steps; 16 times its sine is 15.96,
  // truncated to 15.
  EXPECT_EQ(ys[5], 90 - 15);
  EXPECT_EQ(ys[11], 90 - 2);
  EXPECT_EQ(ys[12], 90);
  f.RunUntilIdle(a);
  EXPECT_EQ(a.X, a.HomeX);
  EXPECT_EQ(a.Y, a.HomeY);
}

// A plain TEST, as each case builds its own fixture: equipment, states and the frame count start
// afresh every time.
TEST(ActorActionStrikes, ByWeaponsExtraStrikesAndIncapacitation) {
  struct Case {
    const char* name;
    bool twoWeapons, secondWeapon, twice, stunned;
    int32_t extra, hits;
    std::vector<int32_t> poses;
  };
  const std::vector<Case> cases{
      {"no weapon: one strike with hand 0", false, false, false, false, 0, 1, {12, 1, 15, 0}},
      {"two weapons: hand 0 then hand 1", true, true, false, false, 0, 2, {12, 1, 2, 15, 0}},
      {"two extra strikes and twice: six", false, false, true, false, 2, 6, {12, 1, 15, 0}},
      {"incapacitated by the strike: it ends", false, false, true, true, 2, 1, {12, 1, 15, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TActorBattleFixture g;
    g.Enemies({{100, 120}});
    g.f.DbActor(1).TwoWeapons = c.twoWeapons ? 1 : 0;
    g.f.DbActor(1).UnarmedAnimation = 1;
    TWukItemItem& w1 = g.f.Item(1);
    w1.Kind = kItemWeapon;
    w1.AnimationId = 1;
    w1.AttackTwice = c.twice ? 1 : 0;
    // Extra strikes add to the first one and AttackTwice doubles the sum: (1 + 2) * 2 = 6.
    w1.BattleAnimationData.ItemById(1).ExtraStrikes = c.extra;
    TWukItemItem& w2 = g.f.Item(2);
    w2.Kind = kItemWeapon;
    w2.AnimationId = 2;
    g.Begin();
    TWukgPlayerItem& a = g.Hero();
    a.TwoWeapons = c.twoWeapons ? 1 : 0;
    if (c.extra > 0 || c.twoWeapons) a.SetEquipment(0, 1);
    if (c.secondWeapon) a.SetEquipment(1, 2);
    if (c.stunned)
      g.f.g.Log.OnCall = [&a](const std::string& call) {
        // The state lands inside the first strike's call, with five of the six strikes still to
        // come, so the action must check it between strikes.
        if (call.find("HandAttackTarget") != std::string::npos) a.SetStateTurns(2, 1);
      };
    g.Attack(a, 0, 0);
    // Starts with the pose Attack has set and then grows only on a change. Repeated strikes in
    // pose 1 therefore appear once, and their number is checked through the logged calls.
    std::vector<int32_t> poses{a.Pose};
    int32_t firstAnimation = -1;
    while (a.ActionPhase == 2 && g.frame < 2000) {
      g.Frame();
      // Read until it is no longer negative, then kept. Item 1 and the bare hand both play
      // animation 1 and item 2 plays 2, so with two weapons the value shows that hand 0 strikes
      // first.
      if (firstAnimation < 0) firstAnimation = g.f.Troop().AnimationId;
      if (a.Pose != poses.back()) poses.push_back(a.Pose);
    }
    if (!c.stunned) EXPECT_EQ(poses, c.poses);
    EXPECT_EQ(g.Calls("HandAttackTarget"), c.hits);
    // The events run once for the whole action, however many strikes it had.
    EXPECT_EQ(g.Calls("RunBattleEvents"), 1);
    // Without a weapon the actor's unarmed animation plays.
    EXPECT_EQ(firstAnimation, 1);
  }
}

TEST_F(ActorActionTest, ASkillComboRunsThreeTimesAndAReflectedStrikeDoesNotCount) {
  TWukSkillItem& fire = f.f.Skill(1);
  fire.Cost = 3;
  TBattleFixture::Row(DbBattle->Commands, 2).Kind = 1;
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  // Three uses at 3 SP each leave 10 - 9 = 1.
  a.Sp = 10;
  // The combo applies because the last command given is the combo's command; ComboCount is the
  // number of uses.
  a.ComboCommand = 2;
  a.ComboCount = 3;
  a.LastBattleCommand = 2;
  f.Attack(a, 0, 0, 1);
  a.Action.SkillId = 1;
  // Makes Reflected true for the first call and false again from the second on.
  int32_t reflections = 0;
  // This replaces any earlier hook, so it has to call Record itself to keep the call list.
  f.f.g.Log.OnCall = [&](const std::string& call) {
    Record(call);
    // The first is reflected.
    if (call.find("StartSkillReflection") != std::string::npos) f.Battle().Reflected = ++reflections == 1;
  };
  f.RunUntilIdle(a);
  const std::vector<std::string> expected{
      "2 Battle.StartSkillAnimation",
      "31 Battle.StartSkillReflection",  // reflected: not counted
      "32 Battle.StartSkillReflection", "32 Battle.FinishSkill", "33 Battle.StartSkillAnimation",
      "62 Battle.StartSkillReflection", "62 Battle.FinishSkill", "63 Battle.StartSkillAnimation",
      "92 Battle.StartSkillReflection", "92 Battle.FinishSkill", "92 Battle.RunBattleEvents",
  };
  // A use takes 30 frames, with effects at 32, 62 and 92. The reflected strike in 31 skips
  // FinishSkill and is tried again one frame later without a new animation.
  EXPECT_EQ(calls, expected);
  // Three uses paid.
  EXPECT_EQ(a.Sp, 1);
  EXPECT_EQ(a.Pose, 0);

  // An item performing the skill costs nothing.
  a.ComboCommand = 0;
  f.Attack(a, 0, 0, 1);
  a.ItemSkill = true;
  f.RunUntilIdle(a);
  EXPECT_EQ(a.Sp, 1);
}

TEST_F(ActorActionTest, ARangedWeaponInTurnPassesOverTheFallenAndCountsThem) {
  TWukItemItem& bow = Weapon(1, 1);
  bow.ProjectileTargetMode = 3;
  Data(bow).Ranged = 1;
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  a.SetEquipment(0, 1);
  f.f.Troop().Monster(1).Hp = 0;
  f.Attack(a, 0, 0);
  std::vector<int32_t> targets;
  f.f.g.Log.OnCall = [&](const std::string& call) {
    // The target is read during the call, because the action moves TargetIndex on between strikes.
    if (call.find("HandAttackTarget") != std::string::npos) targets.push_back(a.Action.TargetIndex);
  };
  f.RunUntilIdle(a);
  EXPECT_EQ(targets, (std::vector<int32_t>{0, 2}));
  // Two hits but three strikes done: the fallen enemy 1 uses up its turn, which lets the count
  // reach the planned three.
  EXPECT_EQ(a.StrikesDone, 3);
  EXPECT_EQ(a.PlannedStrikes, 3);
  EXPECT_EQ(a.Action.TargetIndex, 2);
}

TEST_F(ActorActionTest, ProjectilesFlyStraightOrOnAnArcAndEveryEnemyOfALargeTroopHasOne) {
  std::vector<std::pair<int32_t, int32_t>> ten;
  for (int32_t k = 0; k < 10; ++k) ten.push_back({20 + 10 * k, 100});
  f.Enemies(ten);
  f.Begin();
  TWukgPlayerItem& a = f.Hero();
  a.X = 200;
  a.Y = 100;
  // The timer is set by hand and no frame runs, so each position follows from these values alone.
  // Straight flight at 20 of 40 frames: 200 + (100 - 200) * 20 / 40 = 150.
  a.ProjectileFrames = 40;
  a.PoseTimer = 20;
  a.Arc = false;
  a.ProjectilePosition(0, 100, 100);
  EXPECT_EQ(a.ProjectilePositions[0], (TPoint{150, 100}));
  a.Arc = true;
  a.ProjectilePosition(0, 100, 100);
  // Half the flight: at the target (to the truncation of the cosine).
  EXPECT_EQ(a.ProjectilePositions[0], (TPoint{101, 100}));
  a.PoseTimer = 10;
  a.ProjectilePosition(0, 100, 100);
  EXPECT_LT(a.ProjectilePositions[0].Y, 100);  // the upper half of the way
  a.PoseTimer = 30;
  a.ProjectilePosition(0, 100, 100);
  EXPECT_GT(a.ProjectilePositions[0].Y, 100);  // and back below

  a.Arc = false;
  a.ProjectileTargetMode = 2;
  a.PoseTimer = 0;
  EXPECT_FALSE(a.ProjectileStep());
  ASSERT_GE(a.ProjectilePositions.size(), 10u);
  // At timer 0 the tenth projectile is still at the actor's place, not at its enemy's x of 20 + 10
  // * 9 = 110.
  EXPECT_EQ(a.ProjectilePositions[9], (TPoint{200, 100}));
  a.PoseTimer = 39;
  EXPECT_FALSE(a.ProjectileStep());
  // The step reports the end exactly when the timer reaches ProjectileFrames: 39 is still in
  // flight, 40 is done.
  a.PoseTimer = 40;
  EXPECT_TRUE(a.ProjectileStep());
}

}  // namespace
