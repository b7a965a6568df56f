// Skills and items in battle: where a reflected skill lands, a killing hit
// ending the effect, parameter effects that wait for the HP part, revival,
// states already present or never inflicted, the SP an enemy pays, and
// medicine and switch items.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/WGD_System.h"
#include "media/GameRandom.h"
#include "scenes/battle/WS_Battle.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

constexpr int32_t kReflect = 3;
constexpr int32_t kPoison = 2;

// Two actors against two enemies, states 1..3 (3 reflects skills), skill 1
// a plain offensive HP skill of power 40 without variance or animation.
struct SkillsFixture : TBattleSceneFixture {
  SkillsFixture() {
    Members({50, 50});
    Foes({{50, 500}, {50, 500}});
    for (int32_t id = 1; id <= 3; ++id) State(id);
    State(kReflect).ReflectsSkills = 1;
    Offensive(1, 40);
    Begin();
    scene->BattlePhase = TWukBattleScene::phasePartyCommand;
    scene->FirstStrike = false;
    for (int32_t id = 1; id <= 2; ++id) {
      Actor(id).MaxHpBonus = 3000;
      Actor(id).Hp = Actor(id).MaxHp();
      Actor(id).ActionPhase = 0;
    }
  }
  TWukSkillItem& Offensive(int32_t id, int32_t power) {
    TWukSkillItem& s = Skill(id);
    s.Scope = 0;
    s.AffectsHp = 1;
    s.BasePower = power;
    s.SpiritInfluence = 0;
    s.Variance = 0;
    s.AnimationId = 0;
    s.HitRate = 100;
    return s;
  }
  void Aim(TWukgUnitItem& unit, int32_t skillId, uint8_t targetKind, int32_t index = 0) {
    unit.Action.Reset();
    unit.Action.Kind = actSkill;
    unit.Action.SkillId = skillId;
    unit.Action.TargetKind = targetKind;
    unit.Action.TargetIndex = index;
  }
  // An actor's skill through the three steps of its action sequence.
  void ActorCasts(TWukgPlayerItem& actor) {
    scene->StartSkillAnimation(actor);
    if (scene->StartSkillReflection(actor)) scene->StartSkillReflection(actor);
    scene->FinishSkill(actor);
  }
  bool Hurt(const TWukgUnitItem& u) const { return u.Hp < u.MaxHp(); }
};

}  // namespace

// Where a skill lands when a target reflects it.
TEST(SkillReflection, LandsOnTheCasterOrItsSide) {
  {
    // An enemy's skill on one reflecting member comes back to the caster.
    SkillsFixture f;
    f.Actor(1).AddState(kReflect);
    f.Aim(f.Foe(0), 1, targetActor, 0);
    ASSERT_TRUE(f.scene->StartAction(f.Foe(0)));
    EXPECT_FALSE(f.Hurt(f.Actor(1)));
    EXPECT_TRUE(f.Hurt(f.Foe(0)));
    EXPECT_FALSE(f.Hurt(f.Foe(1)));
  }
  {
    // On the whole party with one reflector: every enemy, no member.
    SkillsFixture f;
    f.Actor(2).AddState(kReflect);
    f.Aim(f.Foe(0), 1, targetParty, -1);
    f.Skill(1).Scope = 1;
    ASSERT_TRUE(f.scene->StartAction(f.Foe(0)));
    EXPECT_FALSE(f.Hurt(f.Actor(1)));
    EXPECT_FALSE(f.Hurt(f.Actor(2)));
    EXPECT_TRUE(f.Hurt(f.Foe(0)));
    EXPECT_TRUE(f.Hurt(f.Foe(1)));
  }
  {
    // Not reflected: the chosen target only.
    SkillsFixture f;
    f.Aim(f.Foe(0), 1, targetActor, 1);
    ASSERT_TRUE(f.scene->StartAction(f.Foe(0)));
    EXPECT_FALSE(f.Hurt(f.Actor(1)));
    EXPECT_TRUE(f.Hurt(f.Actor(2)));
    EXPECT_FALSE(f.Hurt(f.Foe(0)));
  }
  {
    // An actor's skill reflected by its single enemy hits the actor itself,
    // whatever its party slot; the enemies are untouched.
    SkillsFixture f;
    f.Foe(1).AddState(kReflect);
    f.Aim(f.Actor(2), 1, targetEnemy, 1);
    f.ActorCasts(f.Actor(2));
    EXPECT_TRUE(f.Hurt(f.Actor(2)));
    EXPECT_FALSE(f.Hurt(f.Actor(1)));
    EXPECT_FALSE(f.Hurt(f.Foe(1)));
  }
  {
    // An actor's skill on all enemies, one of them reflecting: the party.
    SkillsFixture f;
    f.Foe(0).AddState(kReflect);
    f.Skill(1).Scope = 1;
    f.Aim(f.Actor(1), 1, targetTroop, -1);
    f.ActorCasts(f.Actor(1));
    EXPECT_TRUE(f.Hurt(f.Actor(1)));
    EXPECT_TRUE(f.Hurt(f.Actor(2)));
    EXPECT_FALSE(f.Hurt(f.Foe(0)));
    EXPECT_FALSE(f.Hurt(f.Foe(1)));
  }
}

// The HP part of a skill decides the rest: a killing hit ends the effect
// (no state, no parameter change afterwards); a failed HP part keeps the
// parameters and shows the miss; with no HP or SP flag they apply alone.
TEST(SkillEffect, TheHpPartGatesTheRest) {
  SkillsFixture f;
  TWukSkillItem& s = f.Skill(1);
  s.AffectsDefence = 1;
  s.SetStateFlagCount(3);
  s.States[kPoison - 1] = 1;
  s.StateCount = 3;
  TWukgMonsterItem& enemy = f.Foe(0);
  TWukgPlayerItem& actor = f.Actor(1);
  f.Aim(actor, 1, targetEnemy, 0);

  enemy.Hp = 5;
  f.scene->ApplySkillEffect(actor, enemy);
  EXPECT_EQ(enemy.Hp, 0);
  EXPECT_FALSE(enemy.HasState(kPoison));
  EXPECT_EQ(enemy.DefenseModifier, 0);

  TWukgMonsterItem& other = f.Foe(1);
  s.HitRate = 0;
  f.scene->ApplySkillEffect(actor, other);
  EXPECT_EQ(other.Hp, other.MaxHp());
  EXPECT_EQ(other.DefenseModifier, 0);
  EXPECT_GT(other.PopupTimer, 0) << "the miss popup";

  s.HitRate = 100;
  s.AffectsHp = 0;
  f.scene->ApplySkillEffect(actor, other);
  EXPECT_LT(other.DefenseModifier, 0);
  EXPECT_TRUE(other.HasState(kPoison));
}

// A supporting skill that cures death revives a fallen member and heals it
// to Effect (with the HP flag) or to Effect percent of its maximum HP.
TEST(SkillEffect, Revival) {
  for (const bool hpFlag : {true, false}) {
    SkillsFixture f;
    TWukSkillItem& s = f.Skill(2);
    s.Scope = 3;
    s.AffectsHp = hpFlag ? 1 : 0;
    s.BasePower = 30;
    s.SpiritInfluence = 0;
    s.Variance = 0;
    s.AnimationId = 0;
    s.SetStateFlagCount(1);
    s.States[0] = 1;
    s.StateCount = 1;
    TWukgPlayerItem& caster = f.Actor(1);
    TWukgPlayerItem& fallen = f.Actor(2);
    fallen.Damage(fallen.Hp, true);
    ASSERT_TRUE(fallen.HasState(1));
    f.Aim(caster, 2, targetActor, 1);
    const int32_t effect = caster.SkillEffect(2, fallen);
    f.ActorCasts(caster);
    EXPECT_FALSE(fallen.HasState(1));
    EXPECT_EQ(fallen.Hp, hpFlag ? effect : fallen.MaxHp() * effect / 100) << (hpFlag ? "HP flag" : "percent");
  }
}

// A state already present counts as an effect without a draw; a state the
// target's rank rates at 0 is never inflicted.
TEST(SkillEffect, StatesPresentAndImmune) {
  SkillsFixture f;
  TWukgPlayerItem& actor = f.Actor(1);
  actor.AddState(kPoison);
  gamerandom::SetSeed(7);
  const int32_t next = Random(1000);
  gamerandom::SetSeed(7);
  EXPECT_TRUE(f.scene->AddState(actor, kPoison, 0));
  EXPECT_EQ(Random(1000), next);

  TWukgMonsterItem& enemy = f.Foe(0);
  f.State(kPoison).ChanceA = f.State(kPoison).ChanceB = f.State(kPoison).ChanceC = 0;
  f.State(kPoison).ChanceD = f.State(kPoison).ChanceE = 0;
  for (int32_t i = 0; i < 50; ++i) EXPECT_FALSE(f.scene->AddState(enemy, kPoison, 100));
  EXPECT_FALSE(enemy.HasState(kPoison));
}

// An enemy pays its skill's SP; a percent cost is a share of its maximum.
TEST(SkillStart, AnEnemyPaysItsSp) {
  SkillsFixture f;
  f.Enemy(1).MaxSp = 55;
  TWukgMonsterItem& enemy = f.Foe(0);
  enemy.Sp = 55;
  f.Skill(1).Cost = 5;
  f.Aim(enemy, 1, targetActor, 0);
  f.scene->StartAction(enemy);
  EXPECT_EQ(enemy.Sp, 50);
  f.Skill(1).CostIsPercent = 1;
  f.Skill(1).CostPercent = 10;
  f.Aim(enemy, 1, targetActor, 0);
  f.scene->StartAction(enemy);
  EXPECT_EQ(enemy.Sp, 45);
}

// Medicine on the whole party, counted once before it works; a member the
// item does not allow gets nothing; a switch item turns its switch on.
TEST(BattleItems, MedicineAndSwitchItems) {
  SkillsFixture f;
  TWukItemItem& potion = f.Item(1);
  potion.Kind = kItemMedicine;
  potion.HpRecovery = 100;
  potion.ActorSetCount = 2;
  potion.ActorSet = {1, 0};
  TWukItemItem& lever = f.Item(2);
  lever.Kind = kItemSwitch;
  lever.SwitchId = 4;
  f.Party().AddItem(1, 2);
  f.Party().AddItem(2, 1);
  TWukgPlayerItem& user = f.Actor(1);
  f.Actor(1).Hp = 1000;
  f.Actor(2).Hp = 1000;
  user.Action.Reset();
  user.Action.Kind = actItem;
  user.Action.ItemId = 1;
  user.Action.TargetKind = targetParty;
  ASSERT_TRUE(f.scene->StartAction(user));
  EXPECT_EQ(f.Party().ItemCount(1), 1);
  EXPECT_EQ(f.Actor(1).Hp, 1100);
  EXPECT_EQ(f.Actor(2).Hp, 1000);

  user.Action.Reset();
  user.Action.Kind = actItem;
  user.Action.ItemId = 2;
  ASSERT_TRUE(f.scene->StartAction(user));
  EXPECT_EQ(f.Party().ItemCount(2), 0);
  EXPECT_NE(f.Game().System->Switch(4), 0);
}

// An actor's skill carried out by its action sequence frame by frame: the
// actor pays the SP and the enemy is hurt; the same skill from an item, its
// name shown, costs nothing.
TEST(SkillStart, AnActorsSkillThroughItsSequence) {
  for (const bool fromItem : {false, true}) {
    SkillsFixture f;
    f.Skill(1).Cost = 6;
    f.Skill(1).UsableInBattle = 1;
    TWukItemItem& scroll = f.Item(1);
    scroll.Kind = kItemSpecial;
    scroll.SkillId = 1;
    scroll.UseSkillMessage = 1;
    f.Party().AddItem(1, 1);
    TWukgPlayerItem& actor = f.Actor(1);
    actor.LearnSkill(1);
    actor.MaxSpBonus = 50;
    actor.Sp = 50;
    f.Aim(actor, 1, targetEnemy, 0);
    if (fromItem) {
      actor.Action.Kind = actItem;
      actor.Action.ItemId = 1;
    }
    ASSERT_TRUE(f.scene->StartAction(actor));
    EXPECT_EQ(actor.ActionPhase, 2);
    for (int32_t i = 0; i < 600 && actor.ActionPhase != 0; ++i) f.scene->StepFrame();
    EXPECT_EQ(actor.ActionPhase, 0) << "the sequence ends the action";
    EXPECT_TRUE(f.Hurt(f.Foe(0)));
    EXPECT_EQ(actor.Sp, fromItem ? 50 : 44);
  }
}

// A skill of failure kind 3 is dodged like an attack by a much quicker
// target, but never by one that cannot act.
TEST(SkillEffect, FailureKindThreeIsDodgedLikeAnAttack) {
  SkillsFixture f;
  f.Skill(1).FailureKind = 3;
  f.Skill(1).HitRate = 90;
  f.State(kPoison).Restriction = restrictCannotAct;
  TWukgPlayerItem& caster = f.Actor(1);
  caster.AgilityBonus = -1000;
  TWukgMonsterItem& enemy = f.Foe(0);
  enemy.AgilityModifier = 900;
  f.Aim(caster, 1, targetEnemy, 0);
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    enemy.Hp = enemy.MaxHp();
    enemy.RemoveState(kPoison);
    gamerandom::SetSeed(seed);
    f.scene->ApplySkillEffect(caster, enemy);
    EXPECT_EQ(enemy.Hp, enemy.MaxHp()) << "dodged, seed " << seed;
    enemy.AddState(kPoison);
    gamerandom::SetSeed(seed);
    f.scene->ApplySkillEffect(caster, enemy);
    EXPECT_LT(enemy.Hp, enemy.MaxHp()) << "cannot act, seed " << seed;
  }
}
