// The start of an action and the normal attack: hits, misses and critical
// hits against the draws of the seeded generator replayed in the same
// order, the miss bonus of each battle condition and row, a target that
// cannot act, defending, negative damage, the party's first strike, state
// turns counted over every battler's actions, self-destruction, escaping,
// the row change, and which actions run the after-action battle events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "game/interpreter/BattleScripter.h"
#include "media/GameRandom.h"
#include "scenes/battle/WS_Battle.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

// One actor against one enemy, the gauges standing still (a wait steps no
// gauge and so draws nothing), first strike over.
struct ActionsFixture : TBattleSceneFixture {
  explicit ActionsFixture(int32_t foes = 1) {
    Members({50, 50});
    if (foes == 1) Foes({{50, 500}});
    else Foes({{50, 500}, {50, 500}});
    Enemy(1).Attack = 300;
    for (int32_t id = 1; id <= 3; ++id) State(id);
    Begin();
    scene->BattlePhase = TWukBattleScene::phasePartyCommand;
    scene->FirstStrike = false;
    for (int32_t id = 1; id <= 2; ++id) {
      Actor(id).MaxHpBonus = 3000;
      Actor(id).AttackBonus = 200;
      Actor(id).Hp = Actor(id).MaxHp();
      Actor(id).ActionPhase = 0;
    }
  }
  TWukgMonsterItem& Attacker() { return Foe(0); }
  // Battle frames until no battle animation plays (an action waits for
  // them).
  void Settle() {
    for (int32_t i = 0; i < 2000 && scene->AnyAnimationPlaying(); ++i) scene->StepFrame();
    ASSERT_FALSE(scene->AnyAnimationPlaying());
  }
  // The enemy's basic action of this kind on party member 0.
  void EnemyDoes(uint8_t basicKind, uint8_t targetKind = targetActor) {
    Settle();
    TWukgUnitActItem& a = Attacker().Action;
    a.Reset();
    a.Kind = actBasic;
    a.BasicKind = basicKind;
    a.TargetKind = targetKind;
    a.TargetIndex = 0;
  }
};

// What one normal attack of unit on target gives under this seed, drawn in
// the order the hit takes: the miss, the critical hit, the variance, the
// damage's chance, the release of states.
struct Replay {
  bool missed = false;
  bool critical = false;
  int32_t damage = 0;
};
Replay DrawHit(double missChance, double criticalRate, int32_t base) {
  Replay r;
  if (Random(10000) < missChance * 100) {
    r.missed = true;
    return r;
  }
  r.critical = Random(10000) < criticalRate * 100;
  int64_t d = r.critical ? int64_t{base} * 3 : base;
  if (d >= 1) {
    const int64_t l = std::max<int64_t>(1, d * 4 / 10);
    d += Random(static_cast<int32_t>(l + 1)) - l / 2;
  }
  r.damage = static_cast<int32_t>(std::min<int64_t>(d, 9999));
  return r;
}
Replay ReplayHit(uint32_t seed, double missChance, double criticalRate, int32_t base) {
  gamerandom::SetSeed(seed);
  return DrawHit(missChance, criticalRate, base);
}

}  // namespace

// An enemy's normal attack over many seeds: every outcome is the one the
// replayed draws give; some miss, some hit, some are critical.
TEST(NormalAttack, HitsMissesAndCriticalHitsFollowTheDraws) {
  ActionsFixture f;
  f.Enemy(1).CriticalHits = 1;
  f.Enemy(1).CriticalChance = 4;  // 25 %
  TWukgMonsterItem& enemy = f.Attacker();
  TWukgPlayerItem& actor = f.Actor(1);
  int misses = 0, criticals = 0, hits = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    actor.Hp = actor.MaxHp();
    f.EnemyDoes(basicAttack);
    const int32_t base = enemy.AttackDamage(actor);
    ASSERT_GT(base, 0);
    const double miss = 100.0 - enemy.HitRate() * enemy.StateHitRate() / 100;
    const Replay r = ReplayHit(seed, miss, enemy.CriticalRate(), base);
    gamerandom::SetSeed(seed);
    ASSERT_TRUE(f.scene->StartAction(enemy));
    EXPECT_EQ(actor.Hp, std::max(0, actor.MaxHp() - r.damage)) << "seed " << seed;
    misses += r.missed;
    criticals += r.critical;
    hits += !r.missed;
  }
  EXPECT_GT(misses, 0);
  EXPECT_GT(criticals, 0);
  EXPECT_GT(hits, criticals);
}

// The 25 extra points of miss chance: an enemy's attack on an actor by
// condition and row; an actor's weapon strike on an enemy (always in the
// front row) by condition.
TEST(NormalAttack, MissBonusByConditionAndRow) {
  struct Case {
    int32_t condition;
    int32_t row;
    bool bonusOnActor;
  };
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}, {1, 1, true},  {2, 0, true},
                        {2, 1, false}, {3, 0, true}, {3, 1, true},  {4, 0, false}, {4, 1, false}};
  for (const Case& c : cases) {
    ActionsFixture f;
    f.scene->BattleCondition = c.condition;
    TWukgMonsterItem& enemy = f.Attacker();
    TWukgPlayerItem& actor = f.Actor(1);
    actor.Row = c.row;
    // A seed whose miss draw lands inside the 25 bonus points.
    const double base = 100.0 - enemy.HitRate() * enemy.StateHitRate() / 100;
    uint32_t seed = 1;
    for (;; ++seed) {
      gamerandom::SetSeed(seed);
      const int32_t r = Random(10000);
      if (r >= base * 100 && r < (base + 25) * 100) break;
    }
    f.EnemyDoes(basicAttack);
    gamerandom::SetSeed(seed);
    f.scene->StartAction(enemy);
    EXPECT_EQ(actor.Hp == actor.MaxHp(), c.bonusOnActor) << "condition " << c.condition << " row " << c.row;

    // The weapon strike: the bonus goes by the enemy's front row.
    const double actorBase = 100.0 - actor.HitRate() * actor.StateHitRate() / 100;
    for (seed = 1;; ++seed) {
      gamerandom::SetSeed(seed);
      const int32_t r = Random(10000);
      if (r >= actorBase * 100 && r < (actorBase + 25) * 100) break;
    }
    actor.Action.Reset();
    actor.Action.TargetKind = targetEnemy;
    actor.Action.TargetIndex = 0;
    const int32_t before = enemy.Hp;
    gamerandom::SetSeed(seed);
    f.scene->HandAttackTarget(actor, enemy);
    const bool bonusOnEnemy = c.condition == 2 || c.condition == 3;
    EXPECT_EQ(enemy.Hp == before, bonusOnEnemy) << "strike, condition " << c.condition;
  }
}

// A target that cannot act is never missed, however quick it is.
TEST(NormalAttack, ATargetThatCannotActIsNeverMissed) {
  ActionsFixture f;
  f.State(2).Restriction = restrictCannotAct;
  f.Enemy(1).Agility = 1;
  TWukgMonsterItem& enemy = f.Attacker();
  TWukgPlayerItem& actor = f.Actor(1);
  actor.AgilityModifier = 900;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    actor.Hp = actor.MaxHp();
    actor.RemoveState(2);
    f.EnemyDoes(basicAttack);
    gamerandom::SetSeed(seed);
    f.scene->StartAction(enemy);
    EXPECT_EQ(actor.Hp, actor.MaxHp()) << "a quick actor dodges, seed " << seed;
    actor.AddState(2);
    f.EnemyDoes(basicAttack);
    gamerandom::SetSeed(seed);
    f.scene->StartAction(enemy);
    EXPECT_LT(actor.Hp, actor.MaxHp()) << "one that cannot act does not, seed " << seed;
  }
}

// An actor whose every hit is critical: against an enemy the damage is
// tripled; against its own side it never is.
TEST(NormalAttack, NoCriticalHitOnTheOwnSide) {
  ActionsFixture f;
  f.DbActor(1).CriticalHits = 1;
  f.DbActor(1).CriticalChance = 1;
  TWukgPlayerItem& actor = f.Actor(1);
  TWukgPlayerItem& ally = f.Actor(2);
  ASSERT_DOUBLE_EQ(actor.CriticalRate(), 100.0);
  actor.AttackModifier = 200;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    ally.Hp = ally.MaxHp();
    actor.Action.Reset();
    actor.Action.TargetKind = targetActor;
    actor.Action.TargetIndex = 1;
    const int32_t base = actor.HandAttackDamage(ally);
    const Replay r = ReplayHit(seed, 100.0 - actor.HitRate() * actor.StateHitRate() / 100, 0, base);
    gamerandom::SetSeed(seed);
    f.scene->HandAttackTarget(actor, ally);
    EXPECT_EQ(ally.Hp, std::max(0, ally.MaxHp() - r.damage)) << "seed " << seed;
  }
}

// Defending halves the damage, strong defense halves it again (each towards
// zero), and the cap of 9999 comes after.
TEST(HpDamage, DefendingAndTheCap) {
  struct Case {
    int32_t damage;
    bool defending;
    bool strong;
    int32_t taken;
  };
  const Case cases[] = {{103, false, false, 103},
                        {103, true, false, 51},
                        {103, true, true, 25},
                        {40000, true, false, 9999},
                        {40000, false, false, 9999}};
  for (const Case& c : cases) {
    ActionsFixture f;
    TWukgPlayerItem& actor = f.Actor(1);
    actor.StrongDefenseFlag = c.strong ? 1 : 0;
    actor.MaxHpBonus = 9999;
    actor.Hp = actor.MaxHp();
    actor.Action.Reset();
    if (c.defending) {
      actor.Action.Kind = actBasic;
      actor.Action.BasicKind = basicDefend;
    }
    const int32_t before = actor.Hp;
    ASSERT_TRUE(f.scene->ApplyHpDamage(actor, c.damage, 100, 0, 128));
    EXPECT_EQ(before - actor.Hp, c.taken)
        << c.damage << (c.defending ? " defending" : "") << (c.strong ? " strong" : "");
  }
}

// Negative damage (an absorbing attribute) raises HP through the damage and
// again through the healing, as stored games expect.
TEST(HpDamage, NegativeDamageHealsTwice) {
  ActionsFixture f;
  TWukgPlayerItem& actor = f.Actor(1);
  actor.Hp = actor.MaxHp() - 50;
  f.scene->ApplyHpDamage(actor, -10, 100, 0, 128);
  EXPECT_EQ(actor.Hp, actor.MaxHp() - 30);
}

// During the party's first strike an enemy at the queue's head is dropped,
// not delayed; the first action that starts ends the first strike.
TEST(StartAction, FirstStrikeDropsEnemyActions) {
  ActionsFixture f;
  f.scene->FirstStrike = true;
  f.EnemyDoes(basicAttack);
  EXPECT_TRUE(f.scene->StartAction(f.Attacker()));
  EXPECT_EQ(f.Actor(1).Hp, f.Actor(1).MaxHp());
  EXPECT_TRUE(f.scene->FirstStrike);
  TWukgPlayerItem& actor = f.Actor(1);
  actor.Action.Reset();
  actor.Action.Kind = actBasic;
  actor.Action.BasicKind = basicNothing;
  EXPECT_TRUE(f.scene->StartAction(actor));
  EXPECT_FALSE(f.scene->FirstStrike);
  f.scene->StepFrame();
  EXPECT_EQ(actor.ActionPhase, 0);
}

// Another battler acting holds the action back; an incapacitated one lets
// it go and loses its own.
TEST(StartAction, OneBattlerActsAtATime) {
  ActionsFixture f;
  TWukgPlayerItem& other = f.Actor(2);
  other.ActionPhase = 2;
  f.EnemyDoes(basicAttack);
  EXPECT_FALSE(f.scene->StartAction(f.Attacker()));
  TWukgPlayerItem& actor = f.Actor(1);
  actor.Action.Reset();
  actor.Action.Kind = actBasic;
  actor.Action.BasicKind = basicNothing;
  EXPECT_FALSE(f.scene->StartAction(actor));
  other.Damage(other.Hp, true);
  EXPECT_FALSE(f.scene->StartAction(actor));
  EXPECT_EQ(other.ActionPhase, 0);
  EXPECT_TRUE(f.scene->StartAction(actor));
}

// A state of three turns that always recovers is gone at the fourth action
// start, whoever acts; meanwhile it takes its HP each turn without killing.
TEST(StartAction, StateTurnsCountEveryBattlersActions) {
  ActionsFixture f;
  TWukStatusItem& poison = f.State(2);
  poison.MinTurns = 3;
  poison.RecoveryChance = 100;
  poison.HpEffectMode = 0;
  poison.HpTurnPoints = 7;
  TWukgPlayerItem& actor = f.Actor(1);
  actor.AddState(2);
  const int32_t hp = actor.Hp;
  for (int32_t turn = 1; turn <= 3; ++turn) {
    f.EnemyDoes(basicNothing);
    f.scene->StartAction(f.Attacker());
    EXPECT_TRUE(actor.HasState(2)) << "turn " << turn;
    EXPECT_EQ(actor.Hp, hp - 7 * turn);
  }
  f.EnemyDoes(basicNothing);
  f.scene->StartAction(f.Attacker());
  EXPECT_FALSE(actor.HasState(2));
  EXPECT_EQ(actor.Hp, hp - 21);
}

// Self-destruction: the enemy vanishes and every living member takes its
// attack less half the member's defense, within the variance.
TEST(BasicActions, SelfDestruction) {
  ActionsFixture f;
  TWukgMonsterItem& enemy = f.Attacker();
  f.Actor(2).Damage(f.Actor(2).Hp, true);
  const int32_t d = std::max(0, enemy.Attack() - f.Actor(1).Defense() / 2);
  const int32_t l = std::max(1, d * 4 / 10);
  f.EnemyDoes(basicSelfDestruct);
  f.scene->StartAction(enemy);
  EXPECT_FALSE(enemy.Visible);
  EXPECT_GT(enemy.VanishCounter, 0);
  const int32_t taken = f.Actor(1).MaxHp() - f.Actor(1).Hp;
  if (f.Actor(1).Hp > 0) {
    EXPECT_GE(taken, d - l / 2);
    EXPECT_LE(taken, d + l - l / 2);
  }
  EXPECT_EQ(f.Actor(2).Hp, 0);
}

// An enemy escapes and fades out, except in a surround attack, where its
// action turns into nothing.
TEST(BasicActions, EnemyEscapeButNotFromASurroundAttack) {
  for (const int32_t condition : {0, 3}) {
    ActionsFixture f;
    f.scene->BattleCondition = condition;
    f.EnemyDoes(basicEscape);
    f.scene->StartAction(f.Attacker());
    EXPECT_EQ(f.Attacker().Visible, condition == 3);
    EXPECT_EQ(f.Attacker().FadeOutCounter > 0, condition == 0);
    EXPECT_EQ(f.Attacker().Action.BasicKind, condition == 3 ? basicNothing : basicEscape);
  }
}

// A row change flips the row the actor wants (its sprite moves next
// frame); the charge doubles the next attack.
TEST(BasicActions, RowChangeAndCharge) {
  ActionsFixture f;
  TWukgPlayerItem& actor = f.Actor(1);
  actor.Action.Reset();
  actor.Action.Kind = actBasic;
  actor.Action.BasicKind = basicChangeRow;
  EXPECT_TRUE(f.scene->StartAction(actor));
  EXPECT_EQ(actor.Pose, 11);
  EXPECT_EQ(actor.PendingRow, 1);
  const int32_t x = actor.X;
  f.scene->StepFrame();
  EXPECT_EQ(actor.Row, 1);
  EXPECT_EQ(std::abs(actor.X - x), 24);
  // 11 turns into done (15), which ends the action the frame after.
  f.scene->StepFrame();
  EXPECT_EQ(actor.ActionPhase, 0);

  TWukgMonsterItem& enemy = f.Attacker();
  f.EnemyDoes(basicCharge);
  f.scene->StartAction(enemy);
  EXPECT_TRUE(enemy.Charged);
  TWukgPlayerItem& target = f.Actor(2);
  const int32_t base = enemy.AttackDamage(target);
  for (uint32_t seed = 1;; ++seed) {
    const Replay r = ReplayHit(seed, 100.0 - enemy.HitRate() * enemy.StateHitRate() / 100, 0, base * 2);
    if (r.missed) continue;
    f.EnemyDoes(basicAttack);
    enemy.Action.TargetIndex = 1;
    gamerandom::SetSeed(seed);
    f.scene->StartAction(enemy);
    EXPECT_EQ(target.Hp, std::max(0, target.MaxHp() - r.damage));
    EXPECT_FALSE(enemy.Charged);
    break;
  }
}

// A double attack strikes twice, the second strike after the first one's
// animation; the draws of both follow one another (the hit's chance and the
// release of states come between them).
TEST(NormalAttack, DoubleAttackStrikesTwice) {
  ActionsFixture f;
  TWukgMonsterItem& enemy = f.Attacker();
  TWukgPlayerItem& actor = f.Actor(1);
  const int32_t base = enemy.AttackDamage(actor);
  const double miss = 100.0 - enemy.HitRate() * enemy.StateHitRate() / 100;
  int twice = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    actor.Hp = actor.MaxHp();
    f.EnemyDoes(basicDoubleAttack);
    gamerandom::SetSeed(seed);
    const Replay first = DrawHit(miss, 0, base);
    if (!first.missed) {
      Random(100);
      Random(10);
    }
    const Replay second = DrawHit(miss, 0, base);
    gamerandom::SetSeed(seed);
    f.scene->StartAction(enemy);
    EXPECT_EQ(actor.Hp, actor.MaxHp() - first.damage - second.damage) << "seed " << seed;
    twice += !first.missed && !second.missed;
  }
  EXPECT_GT(twice, 0);
}

// An actor's attack carried out by its action sequence frame by frame: it
// steps out (pose 12), strikes, the strike's hit lands through the scene,
// and the sequence ends the action.
TEST(NormalAttack, AnActorsAttackThroughItsSequence) {
  ActionsFixture f;
  TWukgPlayerItem& actor = f.Actor(1);
  actor.AttackBonus = 900;
  actor.Action.Reset();
  actor.Action.Kind = actBasic;
  actor.Action.BasicKind = basicAttack;
  actor.Action.TargetKind = targetEnemy;
  actor.Action.TargetIndex = 0;
  bool struck = false;
  for (uint32_t seed = 1; seed <= 5 && !struck; ++seed) {
    gamerandom::SetSeed(seed);
    ASSERT_TRUE(f.scene->StartAction(actor));
    EXPECT_EQ(actor.Pose, 12);
    EXPECT_EQ(actor.ActionPhase, 2);
    bool posed = false;
    for (int32_t i = 0; i < 600 && actor.ActionPhase != 0; ++i) {
      f.scene->StepFrame();
      posed |= actor.Pose == 1;
    }
    EXPECT_TRUE(posed);
    EXPECT_EQ(actor.ActionPhase, 0);
    struck = f.Foe(0).Hp < f.Foe(0).MaxHp();
  }
  EXPECT_TRUE(struck);
}

// The variance of a hit: damage 1 comes out as 1 or 2, damage 10 as every
// value from 8 to 12, and nothing else.
TEST(NormalAttack, Variance) {
  struct Case {
    int32_t damage;
    std::set<int32_t> values;
  };
  const Case cases[] = {{1, {1, 2}}, {10, {8, 9, 10, 11, 12}}};
  for (const Case& c : cases) {
    ActionsFixture f;
    f.Enemy(1).Defence = 0;
    TWukgMonsterItem& enemy = f.Foe(0);
    TWukgPlayerItem& actor = f.Actor(1);
    f.DbActor(1).CriticalHits = 0;
    for (actor.AttackBonus = 0; actor.HandAttackDamage(enemy) < c.damage;) ++actor.AttackBonus;
    ASSERT_EQ(actor.HandAttackDamage(enemy), c.damage);
    actor.Action.Reset();
    actor.Action.TargetKind = targetEnemy;
    actor.Action.TargetIndex = 0;
    std::set<int32_t> seen;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
      enemy.Hp = enemy.MaxHp();
      gamerandom::SetSeed(seed);
      f.scene->HandAttackTarget(actor, enemy);
      if (enemy.Hp < enemy.MaxHp()) seen.insert(enemy.MaxHp() - enemy.Hp);
    }
    EXPECT_EQ(seen, c.values) << "damage " << c.damage;
  }
}

// Which actions run the after-action battle events, each as often as it
// should. Troop page 1 stands on switch 10 alone, so it is due after an
// action (and at the battle's start) but never before one; it turns the
// switch off and counts its runs in variable 7. Every frame turns the switch
// on again and clears the page flags, as if a battler's action were queued
// each frame, so each time the after-action events are run shows. They run
// after every enemy action; after an actor's action only when its action
// sequence (attack, skill, a skill from an item) ends, and when a switch
// skill or a switch item turns its switch on. A switch skill runs them at
// its switch and again at the end of its action (an enemy's) or of its
// sequence (an actor's, whose strike ends in the frame it takes effect): a
// page started by the first is not started again.
TEST(AfterActionEvents, RunAfterEnemyActionsAndActorSequencesOnly) {
  constexpr int32_t kWatched = 10, kRuns = 7, kLever = 4;
  struct Case {
    const char* name;
    bool enemy;
    std::function<void(ActionsFixture&, TWukgUnitActItem&)> aim;
    int32_t runs;
  };
  auto basic = [](uint8_t kind) {
    return [kind](ActionsFixture&, TWukgUnitActItem& a) {
      a.Kind = actBasic;
      a.BasicKind = kind;
      a.TargetKind = kind == basicAttack || kind == basicDoubleAttack ? targetEnemy : 0;
      a.TargetIndex = 0;
    };
  };
  auto kind = [](uint8_t actionKind, int32_t id, uint8_t targetKind, int32_t index) {
    return [=](ActionsFixture&, TWukgUnitActItem& a) {
      a.Kind = actionKind;
      if (actionKind == actSkill) a.SkillId = id;
      if (actionKind == actItem) a.ItemId = id;
      a.TargetKind = targetKind;
      a.TargetIndex = index;
    };
  };
  auto escape = [](int32_t rate) {
    return [rate](ActionsFixture& f, TWukgUnitActItem& a) {
      f.scene->EscapeRate = rate;
      a.Kind = actBasic;
      a.BasicKind = basicEscape;
    };
  };
  // Skills: 1 an offensive HP skill, 2 a switch skill, 3 a teleport (not
  // usable in battle: dropped). Items: 1 medicine, 2 a switch item, 3 an
  // item that performs skill 1.
  const Case cases[] = {
      {"enemy attack", true, basic(basicAttack), 1},
      {"enemy defend", true, basic(basicDefend), 1},
      {"enemy skill", true, kind(actSkill, 1, targetActor, 0), 1},
      {"enemy switch skill", true, kind(actSkill, 2, 0, 0), 1},
      {"attack", false, basic(basicAttack), 1},
      {"double attack", false, basic(basicDoubleAttack), 1},
      {"defend", false, basic(basicDefend), 0},
      {"observe", false, basic(basicObserve), 0},
      {"charge", false, basic(basicCharge), 0},
      {"self-destruct", false, basic(basicSelfDestruct), 0},
      {"escape that succeeds", false, escape(100), 0},
      {"escape that fails", false, escape(0), 0},
      {"nothing", false, basic(basicNothing), 0},
      {"no action", false, kind(actNone, 0, 0, 0), 0},
      {"row change", false, basic(basicChangeRow), 0},
      {"skill", false, kind(actSkill, 1, targetEnemy, 0), 1},
      {"switch skill", false, kind(actSkill, 2, 0, 0), 1},
      {"teleport skill", false, kind(actSkill, 3, 0, 0), 0},
      {"medicine", false, kind(actItem, 1, targetActor, 1), 0},
      {"switch item", false, kind(actItem, 2, 0, 0), 1},
      {"item performing a skill", false, kind(actItem, 3, targetEnemy, 0), 1},
      {"transform", false, kind(actTransform, 0, 0, 0), 0},
      {"automatic", false, kind(actAuto, 0, 0, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionsFixture f;
    TWukSkillItem& hit = f.Skill(1);
    hit.Scope = 0;
    hit.AffectsHp = 1;
    hit.BasePower = 10;
    hit.HitRate = 100;
    hit.AnimationId = 0;
    TWukSkillItem& lever = f.Skill(2);
    lever.Kind = kSkillSwitch;
    lever.SwitchId = kLever;
    lever.UsableInBattle = 1;
    f.Skill(3).Kind = kSkillTeleport;
    f.Item(1).Kind = kItemMedicine;
    f.Item(1).HpRecovery = 10;
    f.Item(2).Kind = kItemSwitch;
    f.Item(2).SwitchId = kLever;
    f.Item(3).Kind = kItemSpecial;
    f.Item(3).SkillId = 1;
    for (int32_t id = 1; id <= 3; ++id) f.Party().AddItem(id, 1);

    TWukBattleEventPageItem& page = *f.Troop(1).BattleEvents.GetOrCreate(1);
    page.Trigger.Flags = kTriggerSwitchA;
    page.Trigger.SwitchAId = kWatched;
    TWukEventScriptList script;
    for (const auto& [code, args] : std::vector<std::pair<int32_t, std::vector<int32_t>>>{
             {10210, {0, kWatched, kWatched, 1}}, {10220, {0, kRuns, kRuns, 1, 0, 1}}, {0, {}}}) {
      TWukEventScriptLine line;
      line.Code = code;
      line.Args = args;
      script.Add(line);
    }
    page.Script.Assign(script);
    auto rearm = [&f] {
      f.Game().System->SetSwitch(kWatched, 1);
      f.Game().BattleScripter->ClearPageFlags();
    };
    f.OnFrame = rearm;

    TWukgUnitItem& unit = c.enemy ? static_cast<TWukgUnitItem&>(f.Attacker()) : f.Actor(1);
    f.Settle();
    unit.Action.Reset();
    c.aim(f, unit.Action);
    unit.ActionPhase = 1;
    f.scene->ActionQueue.push_back(TWukBattleScene::RefOf(unit));
    rearm();
    f.scene->ExecuteNextAction();
    // The action carried out to its end (an actor that fled or blew itself
    // up never ends its own), and a few quiet frames after.
    for (int32_t i = 0, quiet = 0; i < 400 && quiet < 10; ++i) {
      rearm();
      f.scene->StepFrame();
      quiet = unit.ActionPhase == 0 && !f.scene->AnyAnimationPlaying() ? quiet + 1 : 0;
    }
    // (Once the party flees the gauges fill again and others may queue.)
    const auto& queue = f.scene->ActionQueue;
    EXPECT_EQ(std::count(queue.begin(), queue.end(), TWukBattleScene::RefOf(unit)), 0);
    EXPECT_EQ(f.Game().System->Variable(kRuns), c.runs);
  }
}
