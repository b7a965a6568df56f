// The battler base: HP and SP changes, battle modifiers, states with their
// priorities and restrictions, the battle's end, turns, flash and shake.
#include "game/WGD_Unit.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/BattleFixture.h"

namespace {

// One enemy built from database entry 1, with round maxima that make the expected numbers easy to
// follow. The database values are read when needed, so a test may still change f.Enemy(1) after
// the enemy was set up.
class UnitTest : public ::testing::Test {
 protected:
  UnitTest() {
    f.Enemy(1).MaxHp = 100;
    f.Enemy(1).MaxSp = 40;
    f.Enemy(1).Attack = 100;
    f.Enemy(1).Defence = 7;
    f.Start();
    enemy = std::make_unique<TWukgMonsterItem>(f.Game(), 1);
    enemy->Setup(1);
  }
  TWukgMonsterItem& E() { return *enemy; }

  TBattleFixture f;
  // Declared after f and therefore destroyed before it, since the enemy was built on the game that
  // f provides.
  std::unique_ptr<TWukgMonsterItem> enemy;
};

TEST_F(UnitTest, HitPointChangesStopAtTheirBoundsAndShowTheirPopups) {
  f.State(1);  // the state that fells
  enum Op { Heal, Damage, EventDamage, NonLethal };
  struct Case {
    const char* what;
    int32_t hp;
    Op op;
    int32_t n;
    bool lethal;
    // The result is the change that really took place, not the amount asked for. A timer of 0
    // means that no popup was started.
    int32_t hpAfter, result, timer;
    bool fallen;
  };
  // Damage of 80 on 50 HP returns 50 when it may kill, and 49 when it has to stop at 1. Healing 30
  // from 90 returns 10.
  const Case cases[] = {
      {"heal", 50, Heal, 30, false, 80, 30, 131, false},
      {"heal stops at the maximum", 90, Heal, 30, false, 100, 10, 131, false},
      {"the fallen are not healed", 0, Heal, 30, false, 0, 0, 0, false},
      {"damage", 50, Damage, 20, true, 30, 20, 131, false},
      {"lethal damage fells", 50, Damage, 80, true, 0, 50, 127, true},
      {"damage without lethal stops at 1", 50, Damage, 80, false, 1, 49, 127, false},
      {"damage on the fallen does nothing", 0, Damage, 5, true, 0, 0, 0, false},
      {"event damage", 50, EventDamage, 20, false, 30, 0, 127, false},
      {"event damage at 1 that cannot kill shows nothing", 1, EventDamage, 20, false, 1, 0, 0, false},
      {"lethal event damage", 10, EventDamage, 20, true, 0, 0, 127, true},
      {"non-lethal damage", 10, NonLethal, 25, false, 1, 9, 127, false},
      {"non-lethal damage at 1 shows nothing", 1, NonLethal, 25, false, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setup clears the states and the popup timer of the case before, so HP has to be set after
    // it.
    E().Setup(1);
    // Setting HP to 0 adds no state 1. The cases on the fallen expect none, which shows that being
    // fallen is judged here by HP.
    E().Hp = c.hp;
    int32_t result = 0;
    switch (c.op) {
      case Heal:
        result = E().Heal(c.n);
        break;
      case Damage:
        result = E().Damage(c.n, c.lethal);
        break;
      case EventDamage:
        // Returns nothing, so the expected result of these cases is 0.
        E().EventDamage(c.n, c.lethal);
        break;
      case NonLethal:
        result = E().DamageNonLethal(c.n);
        break;
    }
    EXPECT_EQ(E().Hp, c.hpAfter);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(E().PopupTimer, c.timer);
    EXPECT_EQ(E().HasState(1), c.fallen);
  }
  // SP changes work on the fallen too and stay within 0..MaxSp.
  E().Hp = 0;
  E().Sp = 35;
  // From 35 only 5 fit below the maximum of 40; the loss of 100 then takes the 40 that are there.
  EXPECT_EQ(E().GainSp(20), 5);
  EXPECT_EQ(E().LoseSp(100), 40);
  EXPECT_EQ(E().Sp, 0);
  // Amounts that would leave 32 bits still stop at the bounds.
  E().Hp = 50;
  EXPECT_EQ(E().Heal(INT32_MAX), 50);
  // Negative damage heals.
  E().Hp = 50;
  // INT32_MIN has no positive counterpart in 32 bits, so simply negating it would overflow. The 50
  // HP healed come back as -50.
  EXPECT_EQ(E().Damage(INT32_MIN, false), -50);
  EXPECT_EQ(E().Hp, 100);
}

TEST_F(UnitTest, ColoursOfHpAndSp) {
  struct Case {
    int32_t hp, sp, hpColor, spColor;
  };
  // A quarter of the maximum or less gives colour 4: 25 of 100 HP still does, 26 does not. HP has
  // a colour of its own at 0, while SP 0 counts as low.
  for (const Case& c : {Case{0, 0, 5, 4}, Case{25, 10, 4, 4}, Case{26, 11, 0, 0}, Case{100, 40, 0, 0}}) {
    E().Hp = c.hp;
    E().Sp = c.sp;
    EXPECT_EQ(E().HpColor(), c.hpColor) << c.hp;
    EXPECT_EQ(E().SpColor(), c.spColor) << c.sp;
  }
  // With no SP at all the quarter test would hold (0 of 0), yet the colour stays 0.
  f.Enemy(1).MaxSp = 0;
  E().Sp = 0;
  EXPECT_EQ(E().SpColor(), 0);
}

TEST_F(UnitTest, ModifiersAtMostDoubleAndAtLeastHalveTheBase) {
  struct Case {
    // Kind 2 changes attack and kind 3 defence; 1 and 6 change neither. Integer division cuts
    // towards zero, so defence 7 loses at most 3 and keeps 4.
    int32_t kind, n, change, modifier;
  };
  // Attack base 100, defence base 7 ((-7) div 2 = -3).
  const Case cases[] = {
      {2, 500, 100, 100}, {2, -500, -50, -50}, {3, -500, -3, -3},
      {3, 500, 7, 7},     {1, 50, 0, 0},       {6, 50, 0, 0},
  };
  for (const Case& c : cases) {
    // The limits apply to the modifier as a whole, so each case has to start from 0.
    E().AttackModifier = E().DefenseModifier = 0;
    EXPECT_EQ(E().ChangeBattleParam(c.kind, c.n), c.change) << c.kind << " " << c.n;
    EXPECT_EQ(c.kind == 3 ? E().DefenseModifier : E().AttackModifier, c.modifier);
  }
  E().AttackModifier = 0;
  // Returns the amount lowered as a positive number, while the modifier itself becomes -50.
  EXPECT_EQ(E().LowerBattleParam(2, 500), 50);
  EXPECT_EQ(E().AttackModifier, -50);
}

TEST_F(UnitTest, AStateOutrankedByTenOrMoreGoesAtOnce) {
  f.State(1).Priority = 100;
  f.State(2).Priority = 60;
  f.State(3).Priority = 50;
  f.State(4).Priority = 51;
  f.State(5).Priority = 75;
  E().AddState(2);
  E().AddState(3);
  EXPECT_FALSE(E().HasState(3));  // 60 - 10 = 50
  // Priority 51 is only 9 below the 60 of state 2, so both stay.
  E().AddState(4);
  EXPECT_TRUE(E().HasState(4));
  // A state of higher priority prunes those it outranks (75 - 10 = 65).
  E().AddState(5);
  EXPECT_FALSE(E().HasState(2));
  EXPECT_FALSE(E().HasState(4));
  EXPECT_EQ(E().TopState(), 5);
  // Being felled prunes everything of 90 and below, and sets HP 0.
  E().AddState(1);
  EXPECT_EQ(E().Hp, 0);
  EXPECT_FALSE(E().HasState(5));
  // Removing it brings HP back to 1.
  E().RemoveState(1);
  EXPECT_EQ(E().Hp, 1);
  // Ids outside the table are no states.
  E().AddState(99);
  E().AddState(0);
  EXPECT_EQ(E().StateTurns(99), 0);
  EXPECT_FALSE(E().HasAnyState());
}

TEST_F(UnitTest, TopStateAndTheDisplayedStates) {
  f.State(1).Priority = 50;
  f.State(2).Priority = 50;
  f.State(3).Priority = 55;
  // A negative priority keeps a state from being the top one, but it is still displayed.
  f.State(4).Priority = -5;
  f.State(3).Name = "Poison";
  f.State(3).Color = 8;
  DbVocabulary->NormalState = "Normal";
  EXPECT_EQ(E().TopState(), 0);
  EXPECT_EQ(E().TopStateName(), "Normal");
  EXPECT_EQ(E().TopStateColor(), 0);
  // SetStateTurns puts the state in place without the pruning of AddState, which would drop state
  // 4 as soon as one of priority 50 came in.
  E().SetStateTurns(4, 1);
  EXPECT_EQ(E().TopState(), 0);  // below priority 0
  E().SetStateTurns(1, 1);
  E().SetStateTurns(2, 1);
  EXPECT_EQ(E().TopState(), 2);  // ties to the higher id
  E().SetStateTurns(3, 1);
  EXPECT_EQ(E().TopState(), 3);
  EXPECT_EQ(E().TopStateName(), "Poison");
  EXPECT_EQ(E().TopStateColor(), 8);
  E().CollectDisplayStates();
  // By priority 55, 50, 50, -5, with the higher id first among equals; the slot left over is 0.
  EXPECT_EQ(E().DisplayStates, (std::array<int32_t, 5>{3, 2, 1, 4, 0}));
}

TEST_F(UnitTest, RestrictionsAndStateFlags) {
  f.State(1);
  // States 2 and 3 both stop the battler from acting. Only state 2, which has no chance to wear
  // off, makes it count as incapacitated.
  f.State(2).Restriction = restrictCannotAct;
  f.State(2).RecoveryChance = 0;
  f.State(3).Restriction = restrictCannotAct;
  f.State(3).RecoveryChance = 20;
  // Under these two the battler still acts, but on its own, so it takes no commands.
  f.State(4).Restriction = restrictAttackFoes;
  f.State(5).Restriction = restrictAttackAllies;
  f.State(6).HitRate = 60;
  f.State(6).EvadesAttacks = 1;
  f.State(7).HitRate = 150;
  f.State(7).ReflectsSkills = 1;
  f.State(7).LocksEquipment = 1;
  struct Case {
    std::vector<int32_t> states;
    bool canAct, foes, allies, commandable, incapacitated;
  };
  const Case cases[] = {
      {{}, true, false, false, true, false},    {{2}, false, false, false, false, true},
      {{3}, false, false, false, false, false}, {{4}, true, true, false, false, false},
      {{5}, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    E().Setup(1);
    for (int32_t s : c.states) E().SetStateTurns(s, 1);
    EXPECT_EQ(E().CanAct(), c.canAct);
    EXPECT_EQ(E().AttacksFoesAtRandom(), c.foes);
    EXPECT_EQ(E().AttacksAlliesAtRandom(), c.allies);
    EXPECT_EQ(E().IsCommandable(), c.commandable);
    EXPECT_EQ(E().IsIncapacitated(), c.incapacitated);
  }
  E().Setup(1);
  EXPECT_EQ(E().StateHitRate(), 100);
  E().SetStateTurns(7, 1);
  // The 150 of state 7 does not raise the rate above 100. With state 6 added, the lower rate of 60
  // counts.
  EXPECT_EQ(E().StateHitRate(), 100);
  EXPECT_FALSE(E().EvadesPhysical());
  EXPECT_TRUE(E().ReflectsSkills());
  EXPECT_TRUE(E().EquipmentLocked());
  E().SetStateTurns(6, 1);
  EXPECT_EQ(E().StateHitRate(), 60);
  EXPECT_TRUE(E().EvadesPhysical());
}

TEST_F(UnitTest, InBattleAStateChangesPoseActionAndTheFallen) {
  f.State(1).Priority = 100;
  f.State(2).Restriction = restrictCannotAct;
  f.Skill(1).Cost = 30;
  // Outside a battle nothing but the state changes.
  E().Action.Kind = actSkill;
  E().Action.SkillId = 1;
  E().AttackModifier = 20;
  E().Gauge = 1000;
  E().AddState(2);
  EXPECT_EQ(E().Action.Kind, actSkill);
  EXPECT_EQ(E().Pose, 0);

  f.InBattle();
  E().Setup(1);
  E().Action.Kind = actSkill;
  E().Action.SkillId = 1;
  // Enough for the cost of 30, so the action is dropped because of the restriction and not for
  // lack of SP.
  E().Sp = 40;
  E().Charged = true;
  E().AddState(2);
  EXPECT_EQ(E().Pose, 9);
  EXPECT_EQ(E().Action.Kind, actNone);
  EXPECT_FALSE(E().Charged);

  // A skill that can no longer be paid for is dropped.
  E().Setup(1);
  E().RemoveState(2);
  E().Action.Kind = actSkill;
  E().Action.SkillId = 1;
  // State 3 is given no restriction, so what drops the skill is that 10 SP do not cover its cost
  // of 30.
  E().Sp = 10;
  f.State(3);
  E().AddState(3);
  EXPECT_EQ(E().Action.Kind, actNone);

  // The fallen lose modifiers, shifts, charge and gauge.
  f.Attribute(1);
  E().Setup(1);
  E().AttackModifier = 20;
  E().SetAttributeShift(1, -1);
  E().Gauge = 1000;
  E().Charged = true;
  // More than the 100 HP of the enemy: the lethal hit adds state 1, and the losses checked below
  // follow from that.
  E().Damage(500, true);
  EXPECT_EQ(E().Pose, 7);
  EXPECT_EQ(E().AttackModifier, 0);
  EXPECT_EQ(E().AttributeShiftCount(), 0);
  EXPECT_EQ(E().Gauge, 0);
  EXPECT_FALSE(E().Charged);
}

TEST_F(UnitTest, TheBattleEndsOnlyStatesThatEndWithItOrWearOff) {
  f.State(1).Persistence = 1;  // lasts, never wears off
  f.State(2).Persistence = 0;  // ends with the battle
  f.State(3).Persistence = 1;
  f.State(3).RecoveryChance = 10;  // wears off by turns
  for (int32_t s = 1; s <= 3; ++s) E().SetStateTurns(s, 1);
  E().AttackModifier = 5;
  E().Charged = true;
  E().ActionPhase = 2;
  E().Action.Kind = actBasic;
  // Only a state that both outlasts the battle and has no chance to wear off survives. State 3
  // meets the first condition but not the second.
  E().EndBattle();
  EXPECT_TRUE(E().HasState(1));
  EXPECT_FALSE(E().HasState(2));
  EXPECT_FALSE(E().HasState(3));
  EXPECT_EQ(E().AttackModifier, 0);
  EXPECT_FALSE(E().Charged);
  EXPECT_EQ(E().ActionPhase, 0);
  EXPECT_EQ(E().Action.Kind, actNone);
}

TEST_F(UnitTest, AttributeShiftsMoveOneRankEachWayFromTheBase) {
  f.Attribute(3);
  TWukMonsterItem& db = f.Enemy(1);
  db.SetAttributeRankCount(3);
  // Entry 0 belongs to attribute 1. The ranks 0 and 4 are the two ends, where a shift outwards is
  // refused.
  db.AttributeRanks = {0, 2, 4};
  EXPECT_FALSE(E().LowerAttributeRank(1));  // already rank 0
  EXPECT_TRUE(E().LowerAttributeRank(2));
  EXPECT_FALSE(E().LowerAttributeRank(2));  // shifted already
  // From -1 the shift takes two steps, over 0 to 1, and the third is refused. Rank 2 with shift 1
  // is then rank 3.
  EXPECT_TRUE(E().RaiseAttributeRank(2));
  EXPECT_TRUE(E().RaiseAttributeRank(2));
  EXPECT_FALSE(E().RaiseAttributeRank(2));
  EXPECT_FALSE(E().RaiseAttributeRank(3));  // already rank 4
  EXPECT_EQ(E().AttributeShift(2), 1);
  EXPECT_EQ(E().EffectiveAttributeRank(2), 3);
  EXPECT_EQ(E().AttributeShift(9), 0);
}

TEST_F(UnitTest, TurnMatchesOnItsTurnAndEveryIntervalAfter) {
  struct Case {
    // Turn b matches first, then every a turns after it: 2 and 3 give 3, 5, 7, 9. Turns before b
    // do not match, and an interval of 0 leaves b alone, so it must not be used as a divisor.
    int32_t a, b;
    std::vector<int32_t> turns;
  };
  const Case cases[] = {{0, 3, {3}}, {2, 3, {3, 5, 7, 9}}, {3, 0, {0, 3, 6, 9}}, {1, 4, {4, 5, 6, 7, 8, 9}}};
  for (const Case& c : cases) {
    std::vector<int32_t> matched;
    for (int32_t t = 0; t < 10; ++t) {
      E().TurnCount = t;
      if (E().TurnMatches(c.a, c.b)) matched.push_back(t);
    }
    EXPECT_EQ(matched, c.turns) << c.a << " " << c.b;
  }
}

TEST_F(UnitTest, FlashFadesLinearlyAndShakeFollowsTheWaveOfTheFramesLeft) {
  E().StartFlash(31, 10, 0, 30, 3);
  std::vector<double> levels;
  for (int i = 0; i < 4; ++i) {
    E().UpdateFlashAndShake();
    levels.push_back(E().FlashLevel);
  }
  // Strength 30 over 3 frames loses 10 with each update, and the first update already shows 20. A
  // further update stays at 0.
  EXPECT_EQ(levels, (std::vector<double>{20, 10, 0, 0}));
  // A flash of no frames lasts one frame.
  E().StartFlash(31, 31, 31, 31, 0);
  E().UpdateFlashAndShake();
  EXPECT_EQ(E().FlashLevel, 0);

  // Power 3, speed 4: the wave at 72, 48, 24 of 256 times 7, steps of 4.
  E().StartShake(3, 4, 3);
  std::vector<int32_t> offsets;
  for (int i = 0; i < 4; ++i) {
    E().UpdateFlashAndShake();
    offsets.push_back(E().ShakeOffset);
  }
  // The wave starts near 6.9, but from 0 the offset moves at most 4 in a frame. Then 6.5 and 3.9
  // are cut to 6 and 3, and the end puts it back to 0.
  EXPECT_EQ(offsets, (std::vector<int32_t>{4, 6, 3, 0}));
}

}  // namespace
