// What variable operands and conditions read of the actors and the enemies.
#include <gtest/gtest.h>

#include "game/interpreter/WGD_Scripter.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/ScriptFixture.h"

namespace {

// Each test gets a fresh fixture object, so changes to a battler in one test never reach another.
// Scripts run on the main interpreter and report only through variables: 1 holds an operand, 2 the
// outcome of a condition.
class ScripterBattlers : public ::testing::Test {
 protected:
  ScripterBattlers() {
    TWukPlayerItem& aldo = f.DbActor(1);
    aldo.Name = "Aldo";
    const int32_t params[6] = {300, 40, 21, 22, 23, 24};
    for (int32_t k = 0; k < 6; ++k) aldo.SetParameter(k, 1, params[k]);
    f.DbActor(2);
    f.Skill(2);
    f.State(2);
    f.Item(3);
    TWukMonsterItem& slime = f.Enemy(1);
    slime.MaxHp = 50;
    slime.MaxSp = 12;
    slime.Attack = 31;
    slime.Defence = 32;
    slime.Spirit = 33;
    slime.Agility = 34;
    f.Start();
    TWukgPlayerItem& a = f.Actor(1);
    a.ExpValue = 77;
    // Current HP and SP differ from the maxima of 300 and 40, so an operand that reads the wrong
    // one of the pair shows up.
    a.Hp = 250;
    a.Sp = 30;
    a.AttackModifier = 4;  // effective attack 25
    a.SetEquipment(2, 3);
    a.LearnSkill(2);
    a.AddState(2);
    TWukMonGroupMonsterItem* m = f.Troop(1).Members.Append();
    m->MonsterId = 1;
    f.Fight(1);
    // The monster's battle values are set after Fight, on the running troop rather than on the
    // database troop 1.
    f.Troop().Monster(0).Hp = 45;
    f.Troop().Monster(0).DefenseModifier = -2;  // effective defence 30
  }
  // Variable 1 := the operand (kind, a, b), read by one line.
  int32_t Operand(int32_t kind, int32_t a, int32_t b) {
    // One ExecuteCommand runs only the operand line. The end line stays unrun, and the next call
    // simply starts its own script.
    Main().StartScript(0, Script({L(10220, 0, {0, 1, 0, 0, kind, a, b}), L(0)}));
    Main().ExecuteCommand();
    return f.g.State.System->Variable(1);
  }
  // The condition on actor 1 of sub-kind `what` with value and text.
  bool ActorCondition(int32_t what, int32_t value, const std::string& text = {}) {
    // Cleared first, because a condition that fails writes nothing and an earlier 1 would remain.
    f.g.State.System->SetVariable(2, 0);
    Main().StartScript(0, Script({L(12010, 0, {5, 1, what, value}, text), SetVar(2, 1, 1), L(22011), L(0)}));
    // A condition that holds takes three steps: the test, the assignment and the end marker.
    for (int i = 0; i < 3 && Main().IsRunning(); ++i) Main().ExecuteCommand();
    return f.g.State.System->Variable(2) == 1;
  }
  TWukgScripter& Main() { return *f.g.State.Scripter; }
  TBattleFixture f;
};

TEST_F(ScripterBattlers, ActorAndEnemyFieldsAreTheBattlersEffectiveValues) {
  // The index is the field number: field 6 is attack, 21 + 4 = 25, and field 12 is equipment slot
  // 2, 10 + 2, holding item 3.
  const int32_t actor[15] = {1, 77, 250, 30, 300, 40, 25, 22, 23, 24, 0, 0, 3, 0, 0};
  for (int32_t field = 0; field < 15; ++field) {
    SCOPED_TRACE(field);
    EXPECT_EQ(Operand(5, 1, field), actor[field]);
  }
  EXPECT_EQ(Operand(5, 1, 15), 0);
  const int32_t enemy[8] = {45, 12, 50, 12, 31, 30, 33, 34};
  for (int32_t field = 0; field < 8; ++field) {
    SCOPED_TRACE(field);
    EXPECT_EQ(Operand(8, 0, field), enemy[field]);
  }
  // Field 7 left 34 in variable 1, so this 0 was really stored by the unknown field.
  EXPECT_EQ(Operand(8, 0, 8), 0);
}

TEST_F(ScripterBattlers, ActorConditionsAskTheActor) {
  struct Case {
    int32_t what, value;
    const char* text;
    bool holds;
  };
  const Case cases[] = {
      {1, 0, "Aldo", true}, {1, 0, "Ald", false},  // name
      {2, 1, "", true},     {2, 2, "", false},     // level
      {3, 250, "", true},   {3, 251, "", false},   // HP
      {4, 2, "", true},     {4, 1, "", false},     // skill learnt
      {5, 3, "", true},     {5, 4, "", false},     // item worn in a slot
      {6, 2, "", true},     {6, 1, "", false},     // state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << c.value);
    EXPECT_EQ(ActorCondition(c.what, c.value, c.text), c.holds);
  }
}

TEST_F(ScripterBattlers, AnActorOrEnemyThatIsNotThereRaisesItsListsMessage) {
  struct Case {
    TWukEventScriptLine line;
    const char* message;
  };
  // The troop has a single monster at index 0, so enemy 1 is just past the end and -1 just before
  // the start.
  const Case cases[] = {
      {L(10220, 0, {0, 1, 0, 0, 5, 9, 0}), "指定了无效的主角。"},
      {L(10220, 0, {0, 0, 0, 0, 5, 9, 0}), "指定了无效的主角。"},  // target 0 stores nothing, but asks
      {L(10220, 0, {1, -4, -2, 0, 8, 1, 0}), "指定了无效的敌方角色。"},
      {L(12010, 0, {5, 9, 0}), "指定了无效的主角。"},
      {L(10220, 0, {0, 1, 0, 0, 8, 1, 0}), "指定了无效的敌方角色。"},
      {L(10220, 0, {0, 1, 0, 0, 8, -1, 0}), "指定了无效的敌方角色。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.Args[c.line.Code == 12010 ? 1 : 5]);
    Main().StartScript(0, Script({c.line, L(0)}));
    try {
      Main().ExecuteCommand();
      // ADD_FAILURE records the miss without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
