// The actors' automatic battle: scores of attacks and skills with their
// random fractions, and the choice of the action and its target.
#include <gtest/gtest.h>

#include "game/WGD_Player.h"
#include "tests/support/BattleFixture.h"

namespace {

class AutoBattleTest : public ::testing::Test {
 protected:
  AutoBattleTest() {
    for (int32_t id = 1; id <= 2; ++id) {
      TWukPlayerItem& a = f.DbActor(id);
      const int32_t params[6] = {200, 50, 200, 40, 40, 10};
      for (int32_t k = 0; k < 6; ++k) a.SetParameter(k, 1, params[k]);
    }
    // Attack 200 against defence 3: 100 a strike (the front row adds 25 %
    // in a normal battle: the actors stand in the back row).
    for (int32_t id = 1; id <= 3; ++id) {
      TWukMonsterItem& e = f.Enemy(id);
      e.MaxHp = 400;
      e.Defence = 3;
    }
    f.Enemy(1).MaxHp = 50;
    f.Start();
    f.Party().AddMember(1);
    f.Party().AddMember(2);
    f.Actor(1).Row = f.Actor(2).Row = 1;
    TWukMonGroupItem& troop = f.Troop(1);
    for (int32_t id = 1; id <= 3; ++id) troop.Members.Append()->MonsterId = id;
    f.Fight(1);
  }
  TWukgPlayerItem& A() { return f.Actor(1); }
  TWukgMonsterItem& E(int32_t Index) { return f.Troop().Monster(Index); }
  // The fraction Random(100) / 100 the next draw gives.
  static double NextFraction() {
    const uint32_t seed = gamerandom::Seed();
    const double fraction = Random(100) / 100.0;
    gamerandom::SetSeed(seed);
    return fraction;
  }

  TBattleFixture f;
};

TEST_F(AutoBattleTest, AttackScoresByTheShareOfHpTaken) {
  gamerandom::SetSeed(42);
  // Finishing the first living enemy: (1.5 * 1.5 + 0.5) * 1.5 = 4.125.
  double fraction = NextFraction();
  EXPECT_DOUBLE_EQ(A().AttackTargetScore(E(0)), fraction + 4.125);
  // A quarter of a later enemy's HP: 0.25 * 1.5.
  fraction = NextFraction();
  EXPECT_DOUBLE_EQ(A().AttackTargetScore(E(1)), fraction + 0.375);
  // The first living enemy once the first has fallen: (0.25 * 1.5 + 0.5) * 1.5.
  E(0).Hp = 0;
  const uint32_t before = gamerandom::Seed();
  EXPECT_EQ(A().AttackTargetScore(E(0)), 0.0);
  EXPECT_EQ(gamerandom::Seed(), before);  // no draw for the fallen
  fraction = NextFraction();
  EXPECT_DOUBLE_EQ(A().AttackTargetScore(E(1)), fraction + 1.3125);
}

TEST_F(AutoBattleTest, AnActorWithoutSkillsAttacksTheBestTarget) {
  for (uint32_t seed : {1u, 9u, 300u}) {
    gamerandom::SetSeed(seed);
    A().ChooseAction();
    EXPECT_EQ(A().Action.Kind, actBasic);
    EXPECT_EQ(A().Action.BasicKind, basicAttack);
    EXPECT_EQ(A().Action.TargetKind, targetEnemy);
    EXPECT_EQ(A().Action.TargetIndex, 0);  // 4.125 and more beats 0.375 and less than 1.375
  }
  // A weapon that strikes every enemy aims at the troop.
  TWukItemItem& whip = f.Item(1);
  whip.Kind = kItemWeapon;
  whip.AttackAll = 1;
  A().SetEquipment(0, 1);
  A().ChooseAction();
  EXPECT_EQ(A().Action.TargetKind, targetTroop);
  // With every enemy fallen nothing scores: the target index is 0.
  for (int32_t i = 0; i < 3; ++i) E(i).Hp = 0;
  A().SetEquipment(0, 0);
  A().ChooseAction();
  EXPECT_EQ(A().Action.TargetKind, targetEnemy);
  EXPECT_EQ(A().Action.TargetIndex, 0);
}

TEST_F(AutoBattleTest, HealingAndRevivalScores) {
  TWukSkillItem& heal = f.Skill(1);
  heal.Scope = 3;
  heal.AffectsHp = 1;
  heal.BasePower = 100;
  heal.AttackInfluence = heal.SpiritInfluence = 0;
  heal.Variance = 0;
  TWukSkillItem& revive = f.Skill(2);
  revive.Scope = 3;
  revive.BasePower = 2000;
  revive.SetStateFlagCount(1);
  revive.States = {1};
  TWukgPlayerItem& friendly = f.Actor(2);
  // At full HP a heal restores nothing.
  EXPECT_EQ(A().SkillTargetScore(1, friendly), 0.0);
  // 100 of 200 missing: half the maximum.
  friendly.Hp = 50;
  EXPECT_DOUBLE_EQ(A().SkillTargetScore(1, friendly), 0.5);
  // Its cost takes an eighth of its share of the maximum SP: 10 of 50.
  heal.Cost = 10;
  EXPECT_DOUBLE_EQ(A().SkillTargetScore(1, friendly), 0.5 - 0.2 * 0.125);
  // The fallen are revived by power / 1000 + 1, and only by a revival.
  friendly.Hp = 0;
  EXPECT_DOUBLE_EQ(A().SkillTargetScore(2, friendly), 3.0);
  EXPECT_EQ(A().SkillTargetScore(1, friendly), 0.0);
}

TEST_F(AutoBattleTest, ASkillIsChosenOnlyWhenItScoresAboveTheAttack) {
  f.InBattle();
  TWukSkillItem& heal = f.Skill(1);
  heal.Scope = 3;
  heal.AffectsHp = 1;
  TWukSkillItem& revive = f.Skill(2);
  revive.Scope = 3;
  revive.BasePower = 2000;
  revive.SetStateFlagCount(1);
  revive.States = {1};
  A().LearnSkill(1);
  A().LearnSkill(2);
  // Tough enemies: an attack scores below 2.
  for (int32_t i = 0; i < 3; ++i) f.Enemy(i + 1).MaxHp = 5000;
  f.Fight(1);
  // Nobody hurt: the skills score 0, a tie with nothing goes to the attack.
  A().ChooseAction();
  EXPECT_EQ(A().Action.Kind, actBasic);
  // A fallen friend: the revival (3 and a fraction) wins, aimed at it.
  f.Actor(2).Hp = 0;
  for (uint32_t seed : {2u, 8u, 64u}) {
    gamerandom::SetSeed(seed);
    A().ChooseAction();
    EXPECT_EQ(A().Action.Kind, actSkill);
    EXPECT_EQ(A().Action.SkillId, 2);
    EXPECT_EQ(A().Action.TargetKind, targetActor);
    EXPECT_EQ(A().Action.TargetIndex, 1);
  }
  // A skill it cannot use scores nothing.
  f.Game().SetSceneIndex(sceneField);
  EXPECT_EQ(A().SkillScore(2), 0.0);
}

TEST_F(AutoBattleTest, StatesThatTakeTheChoiceAway) {
  f.State(2).Restriction = restrictAttackFoes;
  f.State(3).Restriction = restrictAttackAllies;
  f.State(4).Restriction = restrictCannotAct;
  A().SetStateTurns(2, 1);
  A().ChooseAction();
  EXPECT_EQ(A().Action.Kind, actBasic);
  EXPECT_EQ(A().Action.TargetKind, targetEnemy);
  EXPECT_LT(A().Action.TargetIndex, 3);
  A().SetStateTurns(2, 0);
  A().SetStateTurns(3, 1);
  A().ChooseAction();
  EXPECT_EQ(A().Action.TargetKind, targetActor);
  EXPECT_LT(A().Action.TargetIndex, 2);
  A().SetStateTurns(4, 1);
  A().ChooseAction();
  EXPECT_EQ(A().Action.Kind, actNone);
}

}  // namespace
