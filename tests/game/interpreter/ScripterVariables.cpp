#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "media/GameRandom.h"
#include "tests/support/ScriptFixture.h"

namespace {

// Variable 1 := V, then variable 1 op= operand (a constant).
int32_t Apply(int32_t v, int32_t op, int32_t operand) {
  TScriptFixture f;
  f.Run(Script({SetVar(1, v), L(10220, 0, {0, 1, 0, op, 0, operand}), L(0)}));
  return f.Var(1);
}

TEST(ScripterVariables, ArithmeticIsSixtyFourBitTruncatingAndClamped) {
  struct Case {
    int32_t v, op, operand, expected;
  };
  const Case cases[] = {
      {5, 0, -12, -12},                  // set
      {9999999, 1, 1, 9999999},          // add, clamped
      {-9999999, 2, 5, -9999999},        // subtract, clamped
      {4000000, 3, 3, 9999999},          // the product does not overflow
      {-4000000, 3, 4000000, -9999999},  //
      {-7, 4, 2, -3},                    // div truncates toward zero
      {-7, 5, 2, -1},                    // mod takes the sign of V
      {7, 5, -2, 1},                     //
      {42, 4, 0, 42},                    // div by 0 divides by 1
      {42, 5, 0, 0},                     // mod by 0 likewise
      {42, 6, 5, 42},                    // an unknown operation leaves V
      {0, 0, INT_MAX, 9999999},          // a constant beyond the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " op" << c.op << " " << c.operand);
    EXPECT_EQ(Apply(c.v, c.op, c.operand), c.expected);
  }
}

TEST(ScripterVariables, ARangeRecomputesItsOperandForEachTarget) {
  TScriptFixture f;
  // Variables 1..3 += variable 2.
  f.Run(Script({SetVar(1, 10), SetVar(2, 5), SetVar(3, 1), L(10220, 0, {1, 1, 3, 1, 1, 2}), L(0)}));
  EXPECT_EQ(f.Var(1), 15);
  EXPECT_EQ(f.Var(2), 10);
  EXPECT_EQ(f.Var(3), 11);  // reads the new V2
}

TEST(ScripterVariables, OperandKinds) {
  TScriptFixture f;
  f.System().SetVariable(7, 3);
  f.System().SetVariable(3, 44);
  f.Party().AddItem(5, 6);
  f.Party().AddGold(250);
  f.Party().AddMember(1);
  f.Party().AddMember(2);
  struct Case {
    int32_t kind, a, b, expected;
  };
  const Case cases[] = {
      {0, -17, 0, -17},  // constant
      {1, 7, 0, 3},      // variable
      {2, 7, 0, 44},     // variable of a variable
      {4, 5, 0, 6},      // items held
      {4, 5, 2, 0},      // an unknown item count
      {7, 0, 0, 250},    // gold
      {7, 2, 0, 2},      // party size
      {7, 99, 0, 0},     // an unknown other value
      {9, 1, 1, 0},      // an unknown kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.a << " " << c.b);
    f.Run(Script({L(10220, 0, {0, 1, 0, 0, c.kind, c.a, c.b}), L(0)}));
    EXPECT_EQ(f.Var(1), c.expected);
  }
}

TEST(ScripterVariables, ARandomOperandCoversItsRangeEitherWayRound) {
  TScriptFixture f;
  gamerandom::SetSeed(1234);
  bool seen[11] = {};
  for (int i = 0; i < 400; ++i) {
    f.Run(Script({L(10220, 0, {0, 1, 0, 0, 3, 10, 3}), L(0)}));
    ASSERT_GE(f.Var(1), 3);
    ASSERT_LE(f.Var(1), 10);
    seen[f.Var(1)] = true;
  }
  for (int v = 3; v <= 10; ++v) EXPECT_TRUE(seen[v]) << v;
  // The widest span the arguments allow stays inside it.
  f.Run(Script({L(10220, 0, {0, 1, 0, 0, 3, INT_MIN, INT_MAX}), L(0)}));
  EXPECT_LE(std::abs(f.Var(1)), 9999999);
}

TEST(ScripterVariables, ARandomOperandDrawsForEveryTargetTheTableHoldsOrNot) {
  // Variables first..last := Random(6) + 1. Ids below 1 and above the table
  // store nothing but draw all the same; the stored ones take the draws that
  // fall on them.
  const int32_t max = TWukgSystem::MaxVariableId();
  struct Case {
    int32_t kind, first, last;
    uint64_t before, stored;  // draws before the first stored id; stored ids
    uint64_t after;           // draws past the table
  };
  const Case cases[] = {
      {1, -3, 2, 4, 2, 0},
      {0, 0, 0, 1, 0, 0},
      {2, 0, 0, 1, 0, 0},  // the id in variable 9, 0
      {1, 2, 1, 0, 0, 0},  // a reversed range draws nothing
      {1, max - 1, max + 2, 0, 2, 2},
      {1, INT_MIN, 0, 2147483649ull, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.first << ".." << c.last);
    TScriptFixture f;
    gamerandom::SetSeed(99);
    f.Run(Script({L(10220, 0, {c.kind, c.first, c.last, 0, 3, 1, 6}), L(0)}));
    const uint32_t seed = gamerandom::Seed();
    gamerandom::SetSeed(99);
    gamerandom::Skip(c.before);
    for (uint64_t i = 0; i < c.stored; ++i) {
      const int32_t id = std::max(c.first, 1) + static_cast<int32_t>(i);
      EXPECT_EQ(f.Var(id), Random(6) + 1) << id;
    }
    gamerandom::Skip(c.after);
    EXPECT_EQ(seed, gamerandom::Seed());
  }
}

TEST(ScripterVariables, SwitchTargetsAndOperations) {
  struct Case {
    std::vector<int32_t> args;
    std::vector<uint8_t> expected;  // switches 1..4
  };
  const Case cases[] = {
      {{0, 2, 0, 0}, {0, 1, 0, 0}},  // one on
      {{1, 1, 3, 0}, {1, 1, 1, 0}},  // a range on
      {{1, 3, 1, 0}, {0, 0, 0, 0}},  // a reversed range changes nothing
      {{0, 4, 0, 2}, {0, 0, 0, 1}},  // toggle of a switch never set
      {{2, 9, 0, 0}, {0, 0, 1, 0}},  // the id in variable 9
      {{0, 1, 0, 7}, {0, 0, 0, 0}},  // an unknown operation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args[0] << " " << c.args[1] << " " << c.args[2] << " " << c.args[3]);
    TScriptFixture f;
    f.Run(Script({SetVar(9, 3), L(10210, 0, c.args), L(0)}));
    for (int32_t id = 1; id <= 4; ++id)
      EXPECT_EQ(f.Switch(id), c.expected[static_cast<size_t>(id - 1)]) << id;
  }
}

TEST(ScripterVariables, RangesAsWideAsTheIntegersStayWithinTheTables) {
  TScriptFixture f;
  f.Run(Script({L(10210, 0, {1, INT_MIN, INT_MAX, 0}), L(10220, 0, {1, -5, INT_MAX, 0, 0, 1}), L(0)}));
  EXPECT_EQ(f.System().SwitchCount, TWukgSystem::MaxSwitchId());
  EXPECT_EQ(f.Switch(TWukgSystem::MaxSwitchId()), 1);
  EXPECT_EQ(f.System().VariableCount, TWukgSystem::MaxVariableId());
  EXPECT_EQ(f.Var(1), 1);
}

TEST(ScripterVariables, GoldItemsTimersAndMembers) {
  TScriptFixture f;
  f.Run(Script({
      SetVar(1, 40),
      L(10310, 0, {0, 1, 1}),            // gold + variable 1
      L(10310, 0, {1, 0, 15}),           // gold - 15
      L(10320, 0, {0, 0, 3, 0, 120}),    // item 3, 120 of them: at most 99
      L(10320, 0, {1, 0, 3, 1, 1}),      // minus variable 1
      L(10320, 0, {0, 0, 0, 0, 5}),      // item 0: nothing
      L(10230, 0, {0, 0, 0}),            // timer 1 set to 0 seconds
      L(10230, 0, {0, 0, -4, 0, 0, 1}),  // timer 2 set to -4 seconds
      L(10330, 0, {0, 0, 1}),
      L(10330, 0, {0, 0, 2}),
      L(10330, 0, {0, 0, 1}),  // a member twice
      L(10330, 0, {0, 0, 3}),
      L(10330, 0, {0, 0, 4}),
      L(10330, 0, {0, 0, 5}),  // a fifth member
      L(10330, 0, {1, 0, 9}),  // removing a non-member
      L(10330, 0, {1, 0, 2}),
      L(0),
  }));
  EXPECT_EQ(f.Party().Gold(), 25);
  EXPECT_EQ(f.Party().ItemCount(3), 59);
  EXPECT_EQ(f.Party().ItemKinds(), 1);
  EXPECT_EQ(f.Party().Timer(0).Frames, 59);
  EXPECT_EQ(f.Party().Timer(1).Frames, 0);
  ASSERT_EQ(f.Party().MemberCount(), 3);
  EXPECT_EQ(f.Party().MemberId(0), 1);
  EXPECT_EQ(f.Party().MemberId(1), 3);
  EXPECT_EQ(f.Party().MemberId(2), 4);
  // On the field a removal asks the field scene whether the party is defeated.
  EXPECT_NE(f.g.Log.Text().find("Field.CheckPartyDefeated"), std::string::npos);
}

// A timer's visible and in-battle flags are bytes: the argument's low byte
// stands, also through a save (a 2 stays 2; a 256 is off).
TEST(ScripterVariables, ATimersFlagsKeepTheirByte) {
  for (const int32_t arg : {0, 1, 2, 256}) {
    SCOPED_TRACE(arg);
    const auto low = static_cast<uint8_t>(arg);
    TScriptFixture f;
    f.Run(Script({L(10230, 0, {0, 0, 30}), L(10230, 0, {1, 0, 0, arg, 0}), L(10230, 0, {0, 0, 30, 0, 0, 1}),
                  L(10230, 0, {1, 0, 0, 0, arg, 1}), L(0)}));
    auto check = [&] {
      const TWukgTimer& one = f.Party().Timer(0);
      const TWukgTimer& two = f.Party().Timer(1);
      EXPECT_EQ(one.Running, 1);
      EXPECT_EQ(one.Visible, low);
      EXPECT_EQ(one.InBattle, 0);
      EXPECT_EQ(two.Running, 1);
      EXPECT_EQ(two.Visible, 0);
      EXPECT_EQ(two.InBattle, low);
    };
    check();
    const std::vector<uint8_t> save = f.root->SaveToBytes();
    f.root->Clear();
    f.root->LoadFromBytes(save.data(), save.size());
    check();
  }
}

TEST(ScripterVariables, ARemovalInBattleRebuildsTheReadyQueue) {
  TScriptFixture f;
  for (int32_t id : {11, 12, 13, 14}) f.Party().AddMember(id);
  f.g.State.SetSceneIndex(sceneBattle);
  // Members 0, 2 and 3 wait for a command, then 1.
  f.g.Battle.ReadyQueue = {0, 2, 3, 1, -1};
  f.Main().StartScript(0, Script({L(10330, 0, {1, 0, 13}), L(0)}));
  f.Main().ExecuteCommand();
  // Actor 13 (index 2) left: 11 -> 0, 14 -> 2, 12 -> 1; the last entry keeps
  // its value.
  EXPECT_EQ(f.g.Battle.ReadyQueue, (std::array<int32_t, 5>{0, 2, 1, -1, -1}));
  EXPECT_EQ(
      f.g.Log.Text(),
      "Battle.RefreshStatusWindow\nBattle.SetPhase(1)\nBattle.HideStatusCursor\nBattle.HideCommandWindow\n");
}

}  // namespace
