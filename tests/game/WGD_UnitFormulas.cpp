// The battle formulas: effective parameters, attribute rates, attack damage
// with the row and condition factors, skill effects and their variance,
// whether a skill affects a target, whether a battler may use a skill.
#include <gtest/gtest.h>

#include <vector>

#include "game/WGD_Party.h"
#include "game/WGD_Ship.h"
#include "game/WGD_Teleport.h"
#include "game/WGD_Unit.h"
#include "tests/support/BattleFixture.h"

namespace {

// Two equal actors and an enemy that shares their attack, defence, spirit and agility, so that the
// same numbers hold in either direction and differences come from what a test changes.
class FormulaTest : public ::testing::Test {
 protected:
  FormulaTest() {
    TWukPlayerItem& a = f.DbActor(1);
    // Maximum HP, maximum SP, attack, defence, spirit and agility, in the order SetParameter
    // numbers them; the enemy below has the same values except for its HP.
    const int32_t params[6] = {500, 30, 200, 3, 50, 20};
    for (int32_t k = 0; k < 6; ++k) a.SetParameter(k, 1, params[k]);
    for (int32_t k = 0; k < 6; ++k) f.DbActor(2).SetParameter(k, 1, params[k]);
    TWukMonsterItem& e = f.Enemy(1);
    e.MaxHp = 1000;
    e.MaxSp = 30;
    e.Attack = 200;
    e.Defence = 3;
    e.Spirit = 50;
    e.Agility = 20;
    // The database entries are filled before the start, and the enemy is created and set up after
    // it.
    f.Start();
    enemy = std::make_unique<TWukgMonsterItem>(f.Game(), 1);
    enemy->Setup(1);
  }
  TWukgMonsterItem& E() { return *enemy; }
  TWukgPlayerItem& A() { return f.Actor(1); }
  // A skill of fixed power, no influences, no variance.
  TWukSkillItem& PowerSkill(int32_t Id, int32_t Power) {
    TWukSkillItem& s = f.Skill(Id);
    // With a power of 100 the effect reads directly as the attribute rate in percent.
    s.BasePower = Power;
    s.AttackInfluence = 0;
    s.SpiritInfluence = 0;
    s.Variance = 0;
    s.Scope = 0;
    s.IgnoreDefence = 1;
    return s;
  }

  TBattleFixture f;
  std::unique_ptr<TWukgMonsterItem> enemy;
};

TEST_F(FormulaTest, HalvingAndDoublingStates) {
  // Defence now equals attack and agility equals spirit, so each case needs only one number for
  // each pair.
  f.Enemy(1).Defence = 200;
  f.Enemy(1).Agility = 50;
  // State 2 has a mode that does neither, 3..5 halve, 6 and 7 double.
  for (int32_t s = 2; s <= 7; ++s) {
    TWukStatusItem& st = f.State(s);
    // Mode 0 halves and mode 1 doubles the parameters whose flags are set.
    st.ParameterMode = s == 2 ? 2 : s <= 5 ? 0 : 1;
    st.ChangesAttack = st.ChangesDefence = st.ChangesSpirit = st.ChangesAgility = 1;
  }
  struct Case {
    std::vector<int32_t> states;
    int32_t attack;  // and defence, from 200
    int32_t spirit;  // and agility, from 50
  };
  // States of the same direction do not add up: 3 and 4 together still halve once. Attack and
  // defence weigh all states, while spirit and agility follow the lowest id alone.
  const Case cases[] = {
      {{}, 200, 50},
      {{3}, 100, 25},
      {{3, 4}, 100, 25},
      {{6}, 400, 100},
      {{6, 7}, 400, 100},
      // Attack: a halving and a doubling cancel; spirit: the lowest id decides.
      {{3, 6}, 200, 25},
      // State 2 votes for nothing, and for spirit it is the lowest.
      {{2, 3}, 100, 50},
      {{2}, 200, 50},
  };
  for (const Case& c : cases) {
    E().Setup(1);
    for (int32_t s : c.states) E().SetStateTurns(s, 1);
    EXPECT_EQ(E().Attack(), c.attack) << testing::PrintToString(c.states);
    EXPECT_EQ(E().Defense(), c.attack);
    EXPECT_EQ(E().Spirit(), c.spirit);
    EXPECT_EQ(E().Agility(), c.spirit);
  }
  // The modifier comes before the states; halving never goes below 1;
  // doubling may pass 9999.
  E().Setup(1);
  E().AttackModifier = 100;
  E().SetStateTurns(3, 1);
  // (200 + 100) / 2 = 150; halving before the modifier would give 200.
  EXPECT_EQ(E().Attack(), 150);
  f.Enemy(1).Attack = 1;
  E().AttackModifier = 0;
  // State 3 is still set, and 1 / 2 = 0 is raised to 1.
  EXPECT_EQ(E().Attack(), 1);
  f.Enemy(1).Agility = 12000;
  // Zero turns remove state 3, which as the lowest id would otherwise decide and halve the
  // agility. The base of 12000 is first capped at 9999 and then doubled to 19998.
  E().SetStateTurns(3, 0);
  E().SetStateTurns(6, 1);
  EXPECT_EQ(E().Agility(), 19998);
}

TEST_F(FormulaTest, AttributeRatesByRankAndShift) {
  TWukAttribItem& fire = f.Attribute(1);
  fire.Kind = 0;
  PowerSkill(1, 100).SetAttributeFlagCount(1);
  f.Skill(1).Attributes = {1};
  TWukMonsterItem& db = f.Enemy(1);
  db.SetAttributeRankCount(1);
  struct Case {
    int32_t rank, shift, effect;
  };
  // Rates 300, 200, 100, 50, 0; a rank pushed outside 0..4 has no rate.
  const Case cases[] = {{0, 0, 300}, {1, 0, 200}, {2, 0, 100}, {3, 0, 50},
                        {4, 0, 0},   {0, -1, 0},  {4, 1, 0},   {1, -1, 300}};
  for (const Case& c : cases) {
    db.AttributeRanks = {static_cast<uint8_t>(c.rank)};
    // Sets the shift without the bounds that LowerAttributeRank and RaiseAttributeRank keep, so
    // rank 0 can be pushed to -1 and rank 4 to 5.
    E().SetAttributeShift(1, c.shift);
    EXPECT_EQ(A().SkillEffect(1, E()), c.effect) << c.rank << " " << c.shift;
  }

  // An actor's rank -1: the shift was taken while armour raised the rank.
  TWukItemItem& mail = f.Item(1);
  mail.Kind = kItemArmour;
  mail.SetAttributeFlagCount(1);
  mail.Attributes = {1};
  TWukgPlayerItem& target = f.Actor(2);
  f.DbActor(2).SetAttributeRankCount(1);
  f.DbActor(2).AttributeRanks = {0};
  // The armour raises the base rank from 0 to 1, which is what makes the lowering below possible.
  target.SetEquipment(2, 1);
  EXPECT_EQ(target.AttributeRank(1), 1);
  EXPECT_TRUE(target.LowerAttributeRank(1));
  // Item 0 takes the armour off. The shift of -1 stays and now applies to the base rank 0.
  target.SetEquipment(2, 0);
  EXPECT_EQ(target.EffectiveAttributeRank(1), -1);
  EXPECT_EQ(A().SkillEffect(1, target), 0);
}

TEST_F(FormulaTest, SeveralAttributesTakeTheLargestRateOfEachKind) {
  // Ranks 0 and 3 on the target: rates 300/50 (physical 1, 2), 200 (magical
  // 3 at rank 1), -100 (magical 4 at rank 0, an absorbing rate).
  f.Attribute(1).Kind = 0;
  f.Attribute(2).Kind = 0;
  f.Attribute(3).Kind = 1;
  TWukAttribItem& drain = f.Attribute(4);
  drain.Kind = 1;
  // RateA belongs to rank 0 and RateD, set below, to rank 3.
  drain.RateA = -100;
  f.Attribute(2).RateD = 50;
  TWukMonsterItem& db = f.Enemy(1);
  db.SetAttributeRankCount(4);
  // Gives attributes 1 to 4 the rates 200, 50, 200 and -100.
  db.AttributeRanks = {1, 3, 1, 0};
  struct Case {
    std::vector<uint8_t> set;
    // Within a kind the largest rate counts. Two positive kinds multiply, 200 * 200 / 100 = 400;
    // with a negative one among them the lesser is taken instead, so 50 and -100 give -100.
    int32_t effect;
  };
  const Case cases[] = {
      {{1, 1}, 200},         // physical 200 and 50: the largest
      {{1, 1, 1}, 400},      // physical 200 and magical 200 multiply
      {{0, 1, 0, 1}, -100},  // physical 50, magical -100: the lesser
      {{0, 0, 0, 0}, 100},   // none
  };
  for (const Case& c : cases) {
    TWukSkillItem& s = PowerSkill(1, 100);
    // A shorter list leaves the later attributes out of the skill altogether.
    s.SetAttributeFlagCount(static_cast<int32_t>(c.set.size()));
    s.Attributes = c.set;
    EXPECT_EQ(A().SkillEffect(1, E()), c.effect) << testing::PrintToString(c.set);
  }
}

TEST_F(FormulaTest, RowAndConditionFactorsOfANormalAttack) {
  // Attack 200 against defence 3: 100 before the factors.
  TWukgPlayerItem& other = f.Actor(2);
  struct Case {
    // In condition 0 an attacker in row 0 deals 125 percent and a target in row 1 takes 75.
    // Condition 2 swaps the rows, condition 3 gives both factors in either row, and condition 4
    // gives neither.
    int32_t condition, attackerRow, targetRow;
    // An enemy has no row, so the first two columns show one factor each, and the third applies
    // both: 125 percent and 75 percent of 100 are 93.75, cut to 93. The hand attack takes a
    // further 75 percent in conditions 2 and 3.
    int32_t actorOnEnemy, enemyOnActor, actorOnActor, handOnEnemy;
  };
  const Case cases[] = {
      {0, 0, 0, 125, 100, 125, 125}, {0, 1, 1, 100, 75, 75, 100}, {1, 0, 1, 125, 75, 93, 125},
      {1, 1, 0, 100, 100, 100, 100}, {2, 0, 0, 100, 75, 75, 75},  {2, 1, 1, 125, 100, 125, 93},
      {3, 0, 0, 125, 75, 93, 93},    {3, 1, 1, 125, 75, 93, 93},  {4, 0, 0, 100, 100, 100, 100},
      {4, 1, 1, 100, 100, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.condition << " " << c.attackerRow << " " << c.targetRow);
    f.g.Battle.BattleCondition = c.condition;
    A().Row = c.attackerRow;
    other.Row = c.targetRow;
    EXPECT_EQ(A().AttackDamage(E()), c.actorOnEnemy);
    EXPECT_EQ(E().AttackDamage(other), c.enemyOnActor);
    EXPECT_EQ(A().AttackDamage(other), c.actorOnActor);
    EXPECT_EQ(A().HandAttackDamage(E()), c.handOnEnemy);
  }
  // Defence a quarter of which passes the half attack gives no damage.
  f.Enemy(1).Defence = 999;
  f.g.Battle.BattleCondition = 0;
  EXPECT_EQ(A().AttackDamage(E()), 0);
}

TEST_F(FormulaTest, SkillEffectAndItsVariance) {
  TWukSkillItem& s = f.Skill(1);
  s.BasePower = 10;
  s.AttackInfluence = 20;  // attack 200: +200
  s.SpiritInfluence = 40;  // spirit 50: +50
  s.Variance = 0;
  s.Scope = 2;
  s.IgnoreDefence = 0;
  f.Enemy(1).Defence = 40;                  // -20
  f.Enemy(1).Spirit = 80;                   // -40
  // 10 + 200 + 50 = 260. Against an enemy, 20 and 40 come off again, which leaves 200.
  EXPECT_EQ(A().SkillEffect(1, E()), 260);  // on an ally no defence counts
  s.Scope = 0;
  EXPECT_EQ(A().SkillEffect(1, E()), 200);
  s.IgnoreDefence = 1;
  EXPECT_EQ(A().SkillEffect(1, E()), 260);
  s.IgnoreDefence = 0;
  f.Enemy(1).Defence = 999;  // below 0: none
  // The seed moves with each draw, so an unchanged seed proves that no random number was taken.
  // That matters for an effect of 0 even with a variance of 5, and for a variance of 0.
  const uint32_t before = gamerandom::Seed();
  s.Variance = 5;
  EXPECT_EQ(A().SkillEffect(1, E()), 0);
  EXPECT_EQ(gamerandom::Seed(), before);  // no random part
  f.Enemy(1).Defence = 40;
  s.Variance = 0;
  A().SkillEffect(1, E());
  EXPECT_EQ(gamerandom::Seed(), before);

  // Variance 3 on 200: h = 60; one draw of Random(61), less 30.
  s.Variance = 3;
  for (uint32_t seed : {1u, 77u, 123456u, 4000000000u}) {
    // The seed is set twice: first to learn the draw, then so that SkillEffect makes the same one.
    // Draws of 0..60 less 30 put the effect between 170 and 230.
    gamerandom::SetSeed(seed);
    const int32_t draw = Random(61);
    gamerandom::SetSeed(seed);
    EXPECT_EQ(A().SkillEffect(1, E()), 200 + draw - 30) << seed;
  }
  // A tiny effect still varies by 1 at least: h = Max(1, 1 * 4 div 10).
  s.Variance = 1;
  s.BasePower = 4;
  s.AttackInfluence = s.SpiritInfluence = 0;
  gamerandom::SetSeed(9);
  const int32_t draw = Random(2);
  gamerandom::SetSeed(9);
  // The draw is 0 or 1, and half of h, 1 div 2, takes nothing off, so the effect is 4 or 5.
  EXPECT_EQ(A().SkillEffect(1, E()), 4 + draw);
}

TEST_F(FormulaTest, WhetherASkillAffectsATarget) {
  f.State(2);
  f.Attribute(1);
  struct Case {
    const char* what;
    uint8_t kind, scope;
    bool alive;
    // The first two are 0 or 1 flags for HP and for state 1, the fallen state; the others stand
    // for state 2, which the target has, and for attribute 1.
    uint8_t affectsHp, revives, carriesHeldState, shiftsResistance;
    bool affects;
  };
  const Case cases[] = {
      {"switch skills affect anyone", 3, 0, false, 0, 0, 0, 0, true},
      {"teleport", 1, 2, true, 1, 0, 0, 0, false},
      {"escape", 2, 2, true, 1, 0, 0, 0, false},
      {"an enemy skill on the living", 0, 0, true, 0, 0, 0, 0, true},
      {"an enemy skill on the fallen", 0, 1, false, 1, 1, 0, 0, false},
      {"revival on the fallen", 0, 3, false, 0, 1, 0, 0, true},
      {"healing on the fallen", 0, 3, false, 1, 0, 0, 0, false},
      {"healing on the living", 0, 4, true, 1, 0, 0, 0, true},
      {"nothing it changes", 0, 2, true, 0, 0, 0, 0, false},
      {"a state the target has", 0, 3, true, 0, 0, 1, 0, true},
      {"resistance to an attribute", 0, 3, true, 0, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWukSkillItem& s = f.Skill(1);
    s.Kind = c.kind;
    s.Scope = c.scope;
    s.AffectsHp = c.affectsHp;
    s.SetStateFlagCount(2);
    // Entry 0 is state 1, so a skill that carries it to an ally is a revival.
    s.States = {c.revives, c.carriesHeldState};
    s.ShiftsAttributeResistance = c.shiftsResistance;
    s.SetAttributeFlagCount(1);
    s.Attributes = {c.shiftsResistance};
    E().Setup(1);
    E().SetStateTurns(2, 1);
    // Set after Setup, which would restore the HP.
    if (!c.alive) E().Hp = 0;
    // The kind is looked at before the rest: a switch skill passes even on the fallen, and
    // teleport and escape fail although they affect HP.
    EXPECT_EQ(E().SkillAffects(1), c.affects);
  }
}

TEST_F(FormulaTest, WhoMayUseASkillWhere) {
  // In the menu a state only makes a skill usable if it outlasts the battle, as state 2 does and
  // state 3 does not.
  f.State(2).Persistence = 1;
  f.State(3).Persistence = 0;
  struct Case {
    const char* what;
    uint8_t scene, kind, scope, affectsHp, onField, inBattle, lastingState, passingState;
    bool usable;
  };
  const Case cases[] = {
      {"field: never", sceneField, 0, 2, 1, 1, 1, 0, 0, false},
      {"shop: never", sceneShop, 0, 2, 1, 1, 1, 0, 0, false},
      {"battle: a normal skill", sceneBattle, 0, 0, 0, 0, 0, 0, 0, true},
      {"battle: a switch skill for battles", sceneBattle, 3, 0, 0, 0, 1, 0, 0, true},
      {"battle: a switch skill for the field", sceneBattle, 3, 0, 0, 1, 0, 0, 0, false},
      {"battle: teleport", sceneBattle, 1, 0, 0, 1, 1, 0, 0, false},
      {"menu: healing an ally", sceneMenu, 0, 3, 1, 0, 0, 0, 0, true},
      {"menu: hurting an enemy", sceneMenu, 0, 0, 1, 0, 0, 0, 0, false},
      {"menu: a state that lasts", sceneMenu, 0, 2, 0, 0, 0, 1, 0, true},
      {"menu: a state that ends with battle", sceneMenu, 0, 4, 0, 0, 0, 0, 1, false},
      {"menu: a switch skill for the field", sceneMenu, 3, 0, 0, 1, 0, 0, 0, true},
      {"menu: a switch skill for battles", sceneMenu, 3, 0, 0, 0, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWukSkillItem& s = f.Skill(1);
    s.Kind = c.kind;
    s.Scope = c.scope;
    s.AffectsHp = c.affectsHp;
    s.UsableOnField = c.onField;
    s.UsableInBattle = c.inBattle;
    s.SetStateFlagCount(3);
    s.States = {0, c.lastingState, c.passingState};
    f.Game().SetSceneIndex(c.scene);
    EXPECT_EQ(A().CanUseSkill(1), c.usable);
    // Actor and enemy must give the same answer, as neither cost nor weapons are in play here.
    EXPECT_EQ(E().CanUseSkill(1), c.usable);
  }
  f.InBattle();
  // Asked in battle, where normal skills are allowed, so the refusal is due to the id 0.
  EXPECT_FALSE(A().CanUseSkill(0));

  // Teleport and escape in the menu: a target beside the escape point, an
  // escape point set, on foot, and the system allowing it.
  f.Game().SetSceneIndex(sceneMenu);
  TWukSkillItem& s = f.Skill(1);
  s.Kind = 1;
  // No target has been set yet.
  EXPECT_FALSE(A().CanUseSkill(1));
  f.Game().Teleport->SetTarget(4, 1, 1, false, 0);
  EXPECT_TRUE(A().CanUseSkill(1));
  f.Game().System->TeleportAllowed = 0;
  EXPECT_FALSE(A().CanUseSkill(1));
  s.Kind = 2;
  // Escape asks for an escape point, which is missing, and the teleport target does not stand in
  // for it. Once the point is set, escape works although teleporting is still forbidden.
  EXPECT_FALSE(A().CanUseSkill(1));
  f.Game().Teleport->EscapePoint().MapId = 3;
  EXPECT_TRUE(A().CanUseSkill(1));
  // On a boat the party may still escape; in the airship it may not.
  f.Game().Party->Riding = 1;
  f.Game().Party->VehicleKind = kVehicleBoat;
  EXPECT_TRUE(A().CanUseSkill(1));
  f.Game().Party->VehicleKind = kVehicleAirship;
  f.Game().Party->Aboard = 1;
  EXPECT_FALSE(A().CanUseSkill(1));
}

TEST_F(FormulaTest, CostSealsAndWeaponAttributesOfASkill) {
  f.InBattle();
  TWukSkillItem& s = f.Skill(1);
  A().Sp = 10;
  struct Cost {
    int32_t isPercent, percent, cost;
    bool half, usable;
  };
  // Maximum SP 30.
  const Cost costs[] = {{0, 0, 10, false, true}, {0, 0, 11, false, false}, {0, 0, 19, true, true},
                        {0, 0, 21, true, false}, {1, 33, 0, false, true},  {1, 37, 0, false, false},
                        {1, 70, 0, true, true},  {1, 74, 0, true, false}};
  TWukItemItem& charm = f.Item(1);
  charm.Kind = kItemAccessory;
  charm.HalfSpCost = 1;
  for (const Cost& c : costs) {
    // A flat cost is halved upwards, so 21 becomes 11 and is too much for 10 SP. A percentage is
    // cut instead: 70 percent is 21, halved to 10, which can still be paid.
    s.CostIsPercent = c.isPercent;
    s.CostPercent = c.percent;
    s.Cost = c.cost;
    A().SetEquipment(4, c.half ? 1 : 0);
    EXPECT_EQ(A().CanUseSkill(1), c.usable) << c.cost << " " << c.percent << " " << c.half;
  }
  // A free skill without the charm keeps the cost out of the checks that follow.
  s.CostIsPercent = 0;
  s.Cost = 0;
  A().SetEquipment(4, 0);

  // Sealing: the lowest threshold of the states, 11 without any.
  TWukStatusItem& silence = f.State(2);
  silence.LimitsSpiritSkills = 1;
  // An influence that reaches the limit is sealed: spirit 4 passes and 5 does not. Without such a
  // state, 10 still passes.
  silence.SpiritSkillLimit = 5;
  TWukStatusItem& weak = f.State(3);
  weak.LimitsAttackSkills = 1;
  weak.AttackSkillLimit = 8;
  struct Seal {
    std::vector<int32_t> states;
    int32_t physical, magical;
    bool usable;
  };
  const Seal seals[] = {
      {{}, 10, 10, true}, {{2}, 10, 4, true}, {{2}, 0, 5, false}, {{3}, 7, 10, true}, {{3}, 8, 0, false},
  };
  for (const Seal& c : seals) {
    // Both states are cleared first, because the actor is not set up anew for each case.
    A().SetStateTurns(2, 0);
    A().SetStateTurns(3, 0);
    for (int32_t st : c.states) A().SetStateTurns(st, 1);
    s.AttackInfluence = c.physical;
    s.SpiritInfluence = c.magical;
    EXPECT_EQ(A().CanUseSkill(1), c.usable) << c.physical << " " << c.magical;
  }
  A().SetStateTurns(2, 0);
  A().SetStateTurns(3, 0);
  // With no influence left, sealing cannot affect the weapon checks.
  s.AttackInfluence = s.SpiritInfluence = 0;

  // An actor's weapons must carry the skill's physical attributes.
  f.Attribute(1).Kind = 0;
  f.Attribute(2).Kind = 1;
  s.SetAttributeFlagCount(2);
  s.Attributes = {1, 1};
  TWukItemItem& sword = f.Item(2);
  sword.Kind = kItemWeapon;
  // The sword exists but is not equipped, so nothing carries attribute 1. The enemy below is not
  // bound by this rule.
  EXPECT_FALSE(A().CanUseSkill(1));
  EXPECT_TRUE(E().CanUseSkill(1));
  // A skill that shifts resistance needs no fitting weapon.
  s.ShiftsAttributeResistance = 1;
  EXPECT_TRUE(A().CanUseSkill(1));
  s.ShiftsAttributeResistance = 0;
  sword.SetAttributeFlagCount(1);
  // The sword carries attribute 1 only. That is enough, since attribute 2 is magical and not asked
  // of the weapon.
  sword.Attributes = {1};
  A().SetEquipment(0, 2);
  EXPECT_TRUE(A().CanUseSkill(1));
}

}  // namespace
