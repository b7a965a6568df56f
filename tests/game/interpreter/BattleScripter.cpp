// The battle-event interpreter: which page is due at which timing, the order
// in which the conditions are read, the page flags, pages beyond a hundred
// and gaps in their ids, and the per-frame driver (pooled lines one a page,
// no step while every enemy is down, a waiting line clears CheckEvents).
#include "game/interpreter/BattleScripter.h"

#include <gtest/gtest.h>

#include "tests/support/BattleFixture.h"
#include "tests/support/ScriptFixture.h"

namespace {

struct TEventsFixture : TBattleFixture {
  TEventsFixture() {
    Enemy(1).MaxHp = 100;
    TWukMonGroupItem& troop = Troop(1);
    troop.Members.Clear();
    troop.Members.Append()->MonsterId = 1;
    troop.BattleEvents.Clear();
    DbActor(1);
  }
  // Page id with the trigger flags; its script sets variable 1 to the id.
  TWukBattleEventTrigger& Page(int32_t id, uint16_t flags) {
    TWukBattleEventPageItem& page = *DbMonGroup->ItemById(1).BattleEvents.GetOrCreate(id);
    page.Trigger.Flags = flags;
    page.Script.Assign(Script({SetVar(1, id), L(0)}));
    return page.Trigger;
  }
  void Go() {
    Start();
    Party().AddMember(1);
    Fight(1);
  }
  TWukgBattleScripter& Events() { return *Game().BattleScripter; }
  TWukgMonsterItem& Foe() { return Troop().Monster(0); }
  // The id of the page StartDuePage pushes, 0 when none; the frame is then
  // dropped again.
  int32_t Due(int32_t timing, TWukgUnitItem* unit) {
    if (!Events().StartDuePage(1, timing, unit)) return 0;
    Events().UpdateBattle();
    while (Events().IsRunning()) Events().Frames.PopTop();
    const int32_t id = Game().System->Variable(1);
    Game().System->SetVariable(1, 0);
    return id;
  }
};

}  // namespace

// Timing 1 (before an action) needs a turn condition, timing 2 (after an
// action) a state condition, timing 3 (battle start) neither; the enemy's
// HP needs a unit; an enemy's own turn holds for no unit or for that enemy.
TEST(BattleEvents, TimingsAndUnits) {
  struct Case {
    uint16_t flags;
    int32_t timing;
    int unit;  // 0 none, 1 the enemy, 2 the actor
    bool due;
  };
  const Case cases[] = {
      {kTriggerSwitchA, 1, 1, false},   {kTriggerSwitchA, 2, 1, true},
      {kTriggerSwitchA, 3, 0, true},    {kTriggerTurn, 1, 1, true},
      {kTriggerTurn, 2, 1, false},      {kTriggerTurn, 3, 0, true},
      {kTriggerEnemyHp, 3, 0, false},   {kTriggerEnemyHp, 2, 1, true},
      {kTriggerEnemyTurn, 3, 0, true},  {kTriggerEnemyTurn, 1, 1, true},
      {kTriggerEnemyTurn, 1, 2, false}, {kTriggerCommand, 1, 2, true},
      {kTriggerCommand, 3, 0, false},   {0, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " timing " << c.timing << " unit " << c.unit);
    TEventsFixture f;
    TWukBattleEventTrigger& t = f.Page(1, c.flags);
    t.SwitchAId = 1;
    t.CommandActorId = 1;
    t.CommandId = 3;
    f.Go();
    f.Game().System->SetSwitch(1, 1);
    f.Actor(1).LastBattleCommand = 3;
    TWukgUnitItem* unit = c.unit == 1   ? static_cast<TWukgUnitItem*>(&f.Foe())
                          : c.unit == 2 ? &f.Actor(1)
                                        : nullptr;
    EXPECT_EQ(f.Due(c.timing, unit), c.due ? 1 : 0);
  }
}

// The conditions are read in an order that depends on the timing; it decides
// whether an enemy index the troop lacks raises its message.
TEST(BattleEvents, TheOrderOfTheConditionsDecidesTheLookupError) {
  TEventsFixture f;
  TWukBattleEventTrigger& t = f.Page(1, kTriggerTurn | kTriggerSwitchA | kTriggerEnemyHp);
  t.SwitchAId = 1;  // off
  t.EnemyIndex = 99;
  f.Go();
  // Timing 2 reads the switch first and stops there.
  EXPECT_EQ(f.Due(2, &f.Foe()), 0);
  // Timing 1 reads the turn (turn 0 matches), then the switch: still off.
  EXPECT_EQ(f.Due(1, &f.Foe()), 0);
  f.Game().System->SetSwitch(1, 1);
  EXPECT_THROW(f.Due(2, &f.Foe()), EGameError);
}

// One page a call, the lower id first; a started page waits for the flags
// to be cleared. Pages beyond a hundred and ids with gaps take part.
TEST(BattleEvents, PageFlagsAndPageIds) {
  TEventsFixture f;
  f.Page(1, kTriggerSwitchA).SwitchAId = 1;
  f.Page(2, kTriggerSwitchA).SwitchAId = 1;
  f.Page(150, kTriggerSwitchA).SwitchAId = 1;
  f.Go();
  f.Game().System->SetSwitch(1, 1);
  EXPECT_EQ(f.Due(3, nullptr), 1);
  EXPECT_EQ(f.Due(3, nullptr), 2);
  EXPECT_EQ(f.Due(3, nullptr), 150);
  EXPECT_EQ(f.Due(3, nullptr), 0);
  EXPECT_TRUE(f.Events().PageStarted(150));
  f.Events().ClearPageFlags();
  EXPECT_EQ(f.Due(3, nullptr), 1);
}

// HP conditions of an enemy without maximum HP read 0 percent.
TEST(BattleEvents, AnEnemyWithoutMaximumHpIsAtZeroPercent) {
  TEventsFixture f;
  f.Enemy(1).MaxHp = 0;
  TWukBattleEventTrigger& t = f.Page(1, kTriggerEnemyHp);
  t.EnemyHpMin = 0;
  t.EnemyHpMax = 0;
  f.Go();
  EXPECT_TRUE(f.Events().StartDuePage(1, 2, &f.Foe()));
}

// The driver: pooled lines one a page in the one-line window (an empty line
// gives no page); no step while every enemy is down; a line that waits
// clears CheckEvents.
TEST(BattleEvents, TheDriver) {
  TEventsFixture f;
  f.Go();
  TWukgBattleScripter& events = f.Events();
  events.PushFrame(Script({SetVar(2, 7), L(11610, 0, {3, 1, 0, 1, 0}), SetVar(2, 8), L(0)}), 0);
  f.g.MessagePool.Lines = {"a", "", "b"};
  events.UpdateBattle();
  EXPECT_EQ(f.g.MessageWindow.Lines, (std::vector<std::string>{"a"}));
  EXPECT_EQ(f.g.Log.Calls.front(), "MessageWindow.OpenSingleLine");
  EXPECT_EQ(events.WaitMessage, 1);
  f.g.MessageWindow.Dismiss();
  f.g.MessagePool.Lines.clear();

  f.Foe().Damage(999, true);
  events.UpdateBattle();
  EXPECT_EQ(f.Game().System->Variable(2), 0);
  f.Foe().Hp = 50;
  f.Foe().RemoveState(kDeathState);

  f.g.Battle.CheckEvents = true;
  events.UpdateBattle();
  EXPECT_EQ(f.Game().System->Variable(2), 7);
  EXPECT_FALSE(f.g.Battle.CheckEvents);
  EXPECT_TRUE(events.IsRunning());
}
