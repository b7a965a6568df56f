// Actor commands on a small game: who they reach, what each changes, the
// damage formula, the second hand of two-weapon actors, the party's defeat
// on the field, and the lookups that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/WD_Item.h"
#include "game/WGD_Party.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"
#include "platform/codepage/code_page.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/ScriptFixture.h"

namespace {

// GoogleTest builds this fixture anew for each test, so party, variables and log start fresh every
// time; inside one test, loops over cases or seeds must reset what they change.
class ActorCommandTest : public ::testing::Test {
 protected:
  ActorCommandTest() {
    // Code page 936 covers simplified Chinese, the language of the error text compared below.
    platform::SetCodePage(936);
    for (int32_t id = 1; id <= 3; ++id) {
      TWukPlayerItem& a = f.DbActor(id);
      a.Name = "Actor" + std::to_string(id);
      // The curves are flat from level 1 to 99, so gaining experience or levels cannot shift the
      // numbers the tests expect: 100 HP, 50 SP, defence 120 and spirit 80.
      for (int32_t level = 1; level <= 99; ++level) {
        a.SetParameter(0, level, 100);
        a.SetParameter(1, level, 50);
        a.SetParameter(2, level, 10);
        a.SetParameter(3, level, 120);
        a.SetParameter(4, level, 80);
        a.SetParameter(5, level, 10);
      }
    }
    f.State(1).Name = "Poison";
    f.Skill(2).Name = "Fire";
    TWukItemItem& sword = f.Item(1);
    sword.Kind = kItemWeapon;
    sword.Attack = 5;
    TWukItemItem& dagger = f.Item(2);
    dagger.Kind = kItemWeapon;
    dagger.Attack = 3;
    TWukItemItem& greatsword = f.Item(3);
    greatsword.Kind = kItemWeapon;
    greatsword.TwoHanded = 1;
    f.Item(4).Kind = kItemHelmet;
    f.Item(5).Kind = kItemMedicine;
    f.Start();
    // Actor 3 exists in the database but stays outside the party, which the targeting test relies
    // on.
    f.Party().AddMember(1);
    f.Party().AddMember(2);
    f.Game().SetSceneIndex(sceneField);
  }

  TWukgPlayerItem& A(int32_t id) { return f.Actor(id); }
  TWukgScripter& Main() { return *f.Game().Scripter; }
  // Appends the closing L(0) line, so callers pass only the commands, then runs at most ten
  // updates. The limit keeps a waiting script from hanging the test, but nothing here reports one
  // that is still running afterwards.
  void Run(std::initializer_list<TWukEventScriptLine> lines) {
    std::vector<TWukEventScriptLine> all(lines);
    all.push_back(L(0));
    TWukEventScriptList script;
    for (const TWukEventScriptLine& l : all) script.Add(l);
    Main().StartScript(0, script);
    for (int i = 0; i < 10 && Main().IsRunning(); ++i) Main().Update();
  }
  // Counts log entries equal to the whole text; an entry that merely contains it does not count.
  // The comparison adds 1 or 0.
  int32_t Calls(const std::string& call) const {
    int32_t n = 0;
    for (const std::string& c : f.g.Log.Calls) n += c == call;
    return n;
  }

  TBattleFixture f;
};

TEST_F(ActorCommandTest, TargetsThePartyAnActorOrTheActorInAVariable) {
  // HP damage of 30 (may kill): Arg 0 and Arg 1 choose who is hit.
  struct Case {
    const char* name;
    int32_t who, which;
    std::vector<int32_t> hit;
  };
  const Case cases[] = {
      {"the whole party", 0, 0, {1, 2}},
      {"one actor outside the party", 1, 3, {3}},
      {"the actor in variable 7 (2)", 2, 7, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Damage from the previous case would otherwise carry over: the first case leaves actors 1 and
    // 2 at 70 HP.
    for (int32_t id = 1; id <= 3; ++id) A(id).RecoverAll();
    f.Game().System->SetVariable(7, 2);
    Run({L(10460, 0, {c.who, c.which, 1, 0, 30, 1})});
    for (int32_t id = 1; id <= 3; ++id) {
      const bool hit = std::find(c.hit.begin(), c.hit.end(), id) != c.hit.end();
      EXPECT_EQ(A(id).Hp, hit ? 70 : 100) << "actor " << id;
    }
  }
}

TEST_F(ActorCommandTest, AnEmptyPartyIsNoTargetAndAMissingActorRaisesBeforeAnyChange) {
  f.Party().RemoveMember(1);
  f.Party().RemoveMember(2);
  // Drops what the setup and the removals may have logged, so that the count covers the command
  // alone.
  f.g.Log.Clear();
  Run({L(10460, 0, {0, 0, 1, 0, 30, 1})});
  EXPECT_EQ(Calls("Field.CheckPartyDefeated"), 0) << "nothing at all happens for an empty party";
  // The script is started by hand because the error has to be caught around the very update that
  // raises it. The setup makes actors 1 to 3, so 9 is missing.
  Main().StartScript(0, Script({L(10460, 0, {1, 9, 1, 0, 30, 1}), L(0)}));
  try {
    Main().Update();
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_EQ(std::string(e.what()), "指定了无效的主角。");
  }
}

TEST_F(ActorCommandTest, ThePartysDefeatIsCheckedOnTheFieldOnly) {
  // 500 points against 100 HP stop at 0. Two actors fall in the same command, yet the defeat check
  // is expected once.
  Run({L(10460, 0, {0, 0, 1, 0, 500, 1})});
  EXPECT_EQ(A(1).Hp, 0);
  EXPECT_EQ(A(2).Hp, 0);
  EXPECT_EQ(Calls("Field.CheckPartyDefeated"), 1);
  f.g.Log.Clear();
  f.InBattle();
  Run({L(10460, 0, {0, 0, 1, 0, 500, 1})});
  EXPECT_EQ(Calls("Field.CheckPartyDefeated"), 0) << "in battle the battle decides";
}

TEST_F(ActorCommandTest, EachCommandChangesWhatItNames) {
  // The reference stays in use over both scripts: the first makes the changes, the second takes
  // several of them back.
  TWukgPlayerItem& a = A(1);
  f.Game().System->SetVariable(3, 4);
  Run({
      L(10410, 0, {1, 1, 0, 0, 500, 0}),  // experience +500
      L(10410, 0, {1, 1, 1, 0, 200, 0}),  // experience -200
      L(10430, 0, {1, 1, 0, 2, 1, 3}),    // attack + variable 3 (4)
      L(10430, 0, {1, 1, 1, 5, 0, 2}),    // agility -2
      L(10440, 0, {1, 1, 0, 0, 2}),       // learn skill 2
      L(10470, 0, {1, 1, 1, 0, 20}),      // SP -20
      L(10480, 0, {1, 1, 0, 1}),          // state 1 added
      L(10620, 0, {1}, "Squire"),         // title
      L(10630, 0, {1, 3, 1}, "Hero2"),    // walking graphic
      L(10640, 0, {1, 5}, "Faces"),       // face
      L(1009, 0, {1, 1, 2, 1}),           // battle command 2 added
      L(1007, 0, {1, 2, 3}),              // combo: command 2, three times
  });
  EXPECT_EQ(a.Exp(), 300);
  // The fifth argument, 1, makes the command read variable 3, so the bonus is 4 and not 3; the
  // agility line has 0 there and takes its 2 as a plain number.
  EXPECT_EQ(a.AttackBonus, 4);
  EXPECT_EQ(a.AgilityBonus, -2);
  EXPECT_TRUE(a.HasSkill(2));
  EXPECT_EQ(a.Sp, 30);
  EXPECT_TRUE(a.HasState(1));
  EXPECT_EQ(a.GetTitle(), "Squire");
  EXPECT_EQ(a.CharSetName(), "Hero2");
  EXPECT_EQ(a.CharSetIndex(), 3);
  EXPECT_EQ(a.FaceName(), "Faces");
  EXPECT_EQ(a.FaceIndex(), 5);
  EXPECT_EQ(a.ComboCommand, 2);
  EXPECT_EQ(a.ComboCount, 3);

  Run({
      L(10490, 0, {1, 1}),              // full recovery
      L(10440, 0, {1, 1, 1, 0, 2}),     // forget skill 2
      L(10420, 0, {1, 1, 0, 0, 2, 0}),  // two levels up
      L(10610, 0, {1}, "Actor1"),       // the database's name again
  });
  EXPECT_EQ(a.Sp, a.MaxSp());
  EXPECT_FALSE(a.HasState(1));
  EXPECT_FALSE(a.HasSkill(2));
  // Two levels up end at 3, so the 300 experience points left the actor at level 1.
  EXPECT_EQ(a.Level(), 3);
  EXPECT_EQ(a.Name, "\001") << "a name equal to the database's follows the database";
  // Other operations of the add/remove commands do nothing; combo beyond the
  // actors is ignored.
  Run({L(10460, 0, {1, 1, 2, 0, 40, 1}), L(1007, 0, {4, 9, 9})});
  // Had operation 2 been taken for a decrease, 40 points would have left 60 of 100 HP.
  EXPECT_EQ(a.Hp, a.MaxHp());
}

TEST_F(ActorCommandTest, ClassZeroIsTheActorsOwnClass) {
  f.Class(1).Name = "Mage";
  // The actor goes to class 1 first, so that class 0 is a real change back. Class 1 is given only
  // a name here, no parameters of its own.
  Run({L(1008, 0, {1, 1, 1, 1, 1, 2, 0}), L(1008, 0, {1, 1, 0, 1, 1, 2, 0})});
  EXPECT_EQ(A(1).ClassId(), 0);
  EXPECT_EQ(A(1).Defense(), 120) << "class 0's parameters are the actor's own curves";
}

TEST_F(ActorCommandTest, DamageFollowsDefenceAndSpiritWithItsVariance) {
  // Defence 120, spirit 80; effects in percent; the stored value is the
  // damage before the HP change.
  struct Case {
    int32_t base, defenseEffect, spiritEffect, variance;
    int32_t low, high;
  };
  const Case cases[] = {
      {100, 200, 0, 0, 40, 40},     // 100 - 120 x 200 div 400
      {100, 200, 100, 0, 30, 30},   // and 80 x 100 div 800 for spirit
      {10, 200, 0, 0, 0, 0},        // below 0 is 0
      {10, 200, 0, 5, 0, 1},        // variance on 0: 0 or 1
      {200, 0, 0, 10, 100, 300},    // L = 200: 200 + Random(201) - 100
      {5000, 0, 0, 0, 5000, 5000},  // more than the HP is still stored whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    // Twenty fixed seeds make the runs repeatable. Cases without variance have equal bounds, which
    // turns the range check into an exact one.
    for (int seed = 1; seed <= 20; ++seed) {
      gamerandom::SetSeed(seed);
      // Each run must start from 100 HP, as the last check subtracts the damage from that figure.
      A(1).RecoverAll();
      Run({L(10500, 0, {1, 1, c.base, c.defenseEffect, c.spiritEffect, c.variance, 1, 9})});
      const int32_t d = f.Game().System->Variable(9);
      EXPECT_GE(d, c.low);
      EXPECT_LE(d, c.high);
      // HP stops at 0 while the variable keeps the full damage: 5000 is stored and HP reads 0.
      EXPECT_EQ(A(1).Hp, std::max(0, 100 - d));
    }
  }
}

TEST_F(ActorCommandTest, ASecondOneHandedWeaponGoesToTheFreeHandOfATwoWeaponActor) {
  struct Case {
    const char* name;
    bool twoWeapons;
    int32_t held, equip;
    int32_t slot0, slot1;
  };
  const Case cases[] = {
      {"one-handed beside one-handed", true, 1, 2, 1, 2},
      {"beside a two-handed weapon it replaces it", true, 3, 2, 2, 0},
      {"a two-handed weapon takes the first hand", true, 1, 3, 3, 0},
      {"one hand only", false, 1, 2, 2, 0},
      {"an empty first hand", true, 0, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWukgPlayerItem& a = A(1);
    // All five slots are emptied because the same actor serves every case, and a leftover second
    // weapon would spoil the slot 1 check.
    for (int32_t slot = 0; slot < 5; ++slot) a.SetEquipment(slot, 0);
    a.TwoWeapons = c.twoWeapons ? 1 : 0;
    if (c.held) a.SetEquipment(0, c.held);
    f.Party().AddItem(c.equip, 1);
    Run({L(10450, 0, {1, 1, 0, 0, c.equip})});
    EXPECT_EQ(a.Equipment(0), c.slot0);
    EXPECT_EQ(a.Equipment(1), c.slot1);
  }
}

TEST_F(ActorCommandTest, TakingOffOneSlotOrAllAndAnUnknownItemRaises) {
  TWukgPlayerItem& a = A(1);
  a.SetEquipment(0, 1);
  a.SetEquipment(3, 4);
  Run({L(10450, 0, {1, 1, 1, 3})});
  EXPECT_EQ(a.Equipment(3), 0);
  EXPECT_EQ(a.Equipment(0), 1);
  // Slots run from 0 to 4; 5 in the slot argument takes off everything.
  Run({L(10450, 0, {1, 1, 1, 5})});
  EXPECT_EQ(a.Equipment(0), 0);
  // What is taken off lands in the party's items: the sword from slot 0 and the helmet from slot
  // 3, one of each.
  EXPECT_EQ(f.Party().ItemCount(1), 1);
  EXPECT_EQ(f.Party().ItemCount(4), 1);
  // A medicine fits no slot: nothing changes.
  Run({L(10450, 0, {1, 1, 0, 0, 5})});
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(a.Equipment(slot), 0);
  // Neither id is among items 1 to 5 made by the setup.
  for (const int32_t item : {0, 99}) {
    Main().StartScript(0, Script({L(10450, 0, {0, 0, 0, 0, item}), L(0)}));
    EXPECT_THROW(Main().Update(), EGameError) << item;
  }
}

}  // namespace
