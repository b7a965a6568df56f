// Enemies and the troop: the weighted action choice under its conditions,
// the random targets, transformation, the troop's set-up for battle with its
// placement, appearance and gauges, and the troop's counts.
#include "game/WGD_Monster.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/support/BattleFixture.h"

namespace {

// Every test starts inside a running battle: actors 1 to 4 in the party, the slime at troop index
// 0 and the mage at index 1. Tests then change database records or live enemies and call the
// enemy's own methods, with the random seed fixed where a draw matters.
class MonsterTest : public ::testing::Test {
 protected:
  // Fills the database records before the battle begins, since the live enemies are set up from
  // the troop record by Fight. A test that needs another troop fills its record and calls Fight
  // again.
  MonsterTest() {
    for (int32_t id = 1; id <= 4; ++id) {
      TWukPlayerItem& a = f.DbActor(id);
      for (int32_t k = 0; k < 6; ++k) a.SetParameter(k, 1, k == 1 ? 10 : 100);
    }
    TWukMonsterItem& slime = f.Enemy(1);
    slime.Name = "Slime";
    slime.MaxHp = 50;
    slime.MaxSp = 0;
    slime.Agility = 9;
    slime.Exp = 12;
    slime.Gold = 7;
    slime.DropItemId = 3;
    slime.DropChance = 25;
    TWukMonsterItem& mage = f.Enemy(2);
    mage.MaxHp = 30;
    mage.MaxSp = 30;
    mage.Agility = 21;
    for (int32_t s = 1; s <= 3; ++s) f.Skill(s);
    f.Start();
    for (int32_t id = 1; id <= 4; ++id) f.Party().AddMember(id);
    TWukMonGroupItem& troop = f.Troop(1);
    AddMember(troop, 1, 100, 100);
    AddMember(troop, 2, 200, 120);
    f.Fight(1);
  }
  // The order of the calls gives the live index, and a hidden member takes up an index like the
  // others.
  static void AddMember(TWukMonGroupItem& Troop, int32_t Enemy, int32_t X, int32_t Y, bool Hidden = false) {
    TWukMonGroupMonsterItem* m = Troop.Members.Append();
    m->MonsterId = Enemy;
    m->X = X;
    m->Y = Y;
    m->Hidden = Hidden ? 1 : 0;
  }
  // The enemy's action list, emptied first.
  static TWukMonsterActItem& Act(int32_t Enemy, uint8_t Kind, int32_t Rating, bool First = false) {
    // Writes to the database record, not to the live enemy, so a new list counts from the next
    // ChooseAction without another Fight. Callers fill in each entry before they append the next.
    TWukMonsterAct& list = DbMonster->ItemById(Enemy).Actions;
    if (First) list.Clear();
    TWukMonsterActItem* e = list.Append();
    e->Kind = Kind;
    e->Rating = Rating;
    return *e;
  }
  // The index counts from 0, and one past the end throws. Troop() without a number is the live
  // troop, while Troop(n) is a database record.
  TWukgMonsterItem& E(int32_t Index) { return f.Troop().Monster(Index); }

  TBattleFixture f;
};

TEST_F(MonsterTest, RatingsWithinNineOfTheBestAreWeightedByTheirDistance) {
  Act(1, 0, 50, true).BasicAction = basicDefend;
  Act(1, 0, 45).BasicAction = basicObserve;
  Act(1, 0, 30).BasicAction = basicCharge;
  // Weights 10, 5 and 0: the draw from 15 picks the first below 10.
  std::set<int32_t> seen;
  for (uint32_t seed = 1; seed < 200; seed += 7) {
    gamerandom::SetSeed(seed);
    // Takes the draw that ChooseAction is about to make; setting the same seed again then makes it
    // repeat. The test thus fixes the range of 15 and also that the weighted choice is the first
    // draw.
    const int32_t r = Random(15);
    gamerandom::SetSeed(seed);
    E(0).ChooseAction();
    EXPECT_EQ(E(0).Action.Kind, actBasic);
    EXPECT_EQ(E(0).Action.BasicKind, r < 10 ? basicDefend : basicObserve) << seed;
    seen.insert(E(0).Action.BasicKind);
  }
  // Both outcomes must have come up among the seeds, or the loop would have checked one branch
  // alone.
  EXPECT_EQ(seen, (std::set<int32_t>{basicDefend, basicObserve}));
  // Ratings of 0 (or below) give no action at all.
  Act(1, 0, 0, true);
  Act(1, 0, -40);
  E(0).ChooseAction();
  EXPECT_EQ(E(0).Action.Kind, actNone);
}

TEST_F(MonsterTest, EachConditionKindDecidesWhetherAnEntryIsACandidate) {
  // For most kinds a and b are the ends of an inclusive range. For kind 2 they are the period and
  // the turn within it: turn 3 with a period of 2 leaves 1 and fits, turn 0 leaves 0 and does not.
  // An unknown kind sets no condition, even with a above b.
  struct Case {
    const char* what;
    uint8_t kind;
    int32_t a, b;
    std::function<void()> setup;
    bool candidate;
  };
  // A lambda cannot capture a member by name, so this local reference stands in for the fixture.
  TBattleFixture& fx = f;
  const Case cases[] = {
      {"always", 0, 0, 0, [] {}, true},
      {"a switch that is off", 1, 0, 0, [] {}, false},
      {"a switch that is on", 1, 0, 0, [&fx] { fx.Game().System->SetSwitch(3, 1); }, true},
      {"turn 1 of every 2, at turn 0", 2, 2, 1, [] {}, false},
      {"turn 1 of every 2, at turn 3", 2, 2, 1,
       [&fx] {
         for (int i = 0; i < 3; ++i) fx.Party().AddBattleTurn();
       },
       true},
      {"two enemies alive", 3, 2, 3, [] {}, true},
      {"one enemy alive", 3, 2, 3, [this] { E(1).Hp = 0; }, false},
      {"half HP within 40..60", 4, 40, 60, [this] { E(0).Hp = 25; }, true},
      {"half HP within 0..30", 4, 0, 30, [this] { E(0).Hp = 25; }, false},
      // The slime has no SP at all: 0 percent.
      {"no maximum SP within 0..10", 5, 0, 10, [] {}, true},
      {"no maximum SP within 1..100", 5, 1, 100, [] {}, false},
      {"the party's average level", 6, 1, 1, [] {}, true},
      {"the party unworn", 7, 0, 0, [] {}, true},
      {"the party worn", 7, 10, 100, [] {}, false},
      {"a kind the game does not know", 9, 5, 1, [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Begins the game, party and battle anew, so that a switch, turn count or HP set by one case
    // does not decide the next.
    f.Start();
    for (int32_t id = 1; id <= 4; ++id) f.Party().AddMember(id);
    f.Fight(1);
    // With a single entry of positive rating, the result is that entry or no action, which shows
    // directly whether the condition let it through.
    TWukMonsterActItem& e = Act(1, 0, 50, true);
    e.BasicAction = basicDefend;
    e.ConditionKind = c.kind;
    e.ConditionA = c.a;
    e.ConditionB = c.b;
    e.ConditionSwitchId = 3;
    c.setup();
    E(0).ChooseAction();
    EXPECT_EQ(E(0).Action.Kind, c.candidate ? actBasic : actNone);
  }
}

TEST_F(MonsterTest, RandomTargetsAreLivingMembersAndNobodyAliveMeansNoAction) {
  Act(1, 0, 50, true).BasicAction = basicAttack;
  // Actor ids count from 1 and target slots from 0: with actors 1 and 3 fallen, actors 2 and 4 are
  // left, in slots 1 and 3.
  f.Actor(1).Hp = 0;
  f.Actor(3).Hp = 0;
  for (uint32_t seed = 1; seed < 40; ++seed) {
    gamerandom::SetSeed(seed);
    E(0).ChooseAction();
    ASSERT_EQ(E(0).Action.TargetKind, targetActor);
    const int32_t slot = E(0).Action.TargetIndex;
    EXPECT_TRUE(slot == 1 || slot == 3) << slot;
  }
  // Under a state that makes it strike a random foe, or charged, it attacks.
  f.State(2).Restriction = restrictAttackFoes;
  Act(1, 0, 50, true).BasicAction = basicDefend;
  // One turn puts the state on and 0 takes it off again. The restriction overrides the list, whose
  // sole entry is to defend.
  E(0).SetStateTurns(2, 1);
  E(0).ChooseAction();
  EXPECT_EQ(E(0).Action.BasicKind, basicAttack);
  EXPECT_EQ(E(0).Action.TargetKind, targetActor);
  // With the whole party fallen there is nobody to draw: no action (and no
  // endless draw).
  f.Actor(2).Hp = 0;
  f.Actor(4).Hp = 0;
  E(0).ChooseAction();
  EXPECT_EQ(E(0).Action.Kind, actNone);
  // The draw with nobody alive was just checked under the restriction; without the state the same
  // must hold for an attack chosen from the list.
  E(0).SetStateTurns(2, 0);
  Act(1, 0, 50, true).BasicAction = basicAttack;
  E(0).ChooseAction();
  EXPECT_EQ(E(0).Action.Kind, actNone);
  // Striking its own side draws any troop member; unable to act, nothing.
  f.State(3).Restriction = restrictAttackAllies;
  E(0).SetStateTurns(3, 1);
  E(0).ChooseAction();
  EXPECT_EQ(E(0).Action.TargetKind, targetEnemy);
  // The troop has two members, so the index is 0 or 1. The party is still fallen, which does not
  // matter to an attack on its own side.
  EXPECT_LT(E(0).Action.TargetIndex, 2);
  f.State(4).Restriction = restrictCannotAct;
  // State 3 is still on, so this also shows that being unable to act wins over a forced attack.
  E(0).SetStateTurns(4, 1);
  E(0).ChooseAction();
  EXPECT_EQ(E(0).Action.Kind, actNone);
}

TEST_F(MonsterTest, SkillEntriesNeedTheSPAndSomeoneTheyWouldAffect) {
  f.InBattle();
  TWukSkillItem& blast = f.Skill(1);  // on the party
  blast.Scope = 1;
  TWukSkillItem& aid = f.Skill(2);  // on one ally, changes nothing
  aid.Scope = 3;
  TWukSkillItem& cure = f.Skill(3);  // on the user
  cure.Scope = 2;
  cure.AffectsHp = 1;
  cure.Cost = 5;
  // The mage may pay for the cure; the slime (no SP) may not.
  TWukMonsterActItem& first = Act(2, 1, 50, true);
  first.SkillId = 2;
  TWukMonsterActItem& second = Act(2, 1, 50);
  second.SkillId = 3;
  second.SwitchOnAfter = 1;
  second.SwitchOnId = 8;
  second.SwitchOffAfter = 1;
  second.SwitchOffId = 9;
  for (uint32_t seed = 1; seed < 30; ++seed) {
    gamerandom::SetSeed(seed);
    E(1).ChooseAction();
    ASSERT_EQ(E(1).Action.SkillId, 3) << seed;  // the ally skill affects nobody
    EXPECT_EQ(E(1).Action.TargetKind, targetEnemy);
    EXPECT_EQ(E(1).Action.TargetIndex, 1);  // itself
    EXPECT_EQ(E(1).Action.SwitchOnId, 8);
    EXPECT_EQ(E(1).Action.SwitchOffId, 9);
  }
  // The cure costs 5 and the slime has 0 SP, so its only entry drops out.
  Act(1, 1, 50, true).SkillId = 3;
  E(0).ChooseAction();
  EXPECT_EQ(E(0).Action.Kind, actNone);
  Act(1, 1, 50, true).SkillId = 1;
  TWukMonsterActItem& change = Act(1, 2, 45);
  change.TransformId = 2;
  gamerandom::SetSeed(5);
  // Ratings 50 and 45 weigh 10 and 5, so either kind may come up; each is checked for the field it
  // fills.
  for (int i = 0; i < 20; ++i) {
    E(0).ChooseAction();
    if (E(0).Action.Kind == actSkill) EXPECT_EQ(E(0).Action.TargetKind, targetParty);
    if (E(0).Action.Kind == actTransform) EXPECT_EQ(E(0).Action.TransformId, 2);
  }
}

TEST_F(MonsterTest, TransformationKeepsHpWithinTheNewMaximumAndRaisesSp) {
  struct Case {
    int32_t from, hp, sp, hpAfter, spAfter;
  };
  // Into the mage: maximum HP 30, SP 30.
  const Case cases[] = {{1, 45, 5, 30, 30}, {1, 20, 40, 20, 40}};
  for (const Case& c : cases) {
    // Makes the enemy a slime again, since the case before left it a mage.
    E(0).Setup(c.from);
    E(0).Hp = c.hp;
    E(0).Sp = c.sp;
    E(0).Gauge = 777;
    E(0).Transform(2);
    EXPECT_EQ(E(0).Hp, c.hpAfter);
    EXPECT_EQ(E(0).Sp, c.spAfter);
    EXPECT_EQ(E(0).Gauge, 777);
    EXPECT_EQ(E(0).MaxHp(), 30);
    EXPECT_EQ(E(0).FlashFrames, 20);
  }
}

TEST_F(MonsterTest, TheTroopTakesItsPlacesConditionsAndGauges) {
  TWukMonGroupItem& troop = f.Troop(2);
  AddMember(troop, 1, 100, 100);
  AddMember(troop, 1, 200, 120, true);
  AddMember(troop, 2, 250, 300);
  struct Case {
    int32_t condition;
    bool firstStrike;
    int32_t corrected;
    std::vector<int32_t> x, y, gauge;
  };
  const int32_t half = kAtbGaugeMax / 2, full = kAtbGaugeMax;
  // A back attack mirrors x about a width of 320: 100 becomes 220 and 250 becomes 70. A y of 300
  // is held at 230. The hidden member's gauge is 0 in each case, even where the others start full.
  const Case cases[] = {
      {0, false, 0, {100, 200, 250}, {100, 120, 230}, {half, 0, half}},
      {0, true, 0, {100, 200, 250}, {100, 120, 230}, {0, 0, 0}},
      {1, false, 1, {100, 200, 250}, {100, 120, 230}, {0, 0, 0}},
      {2, false, 2, {220, 120, 70}, {100, 120, 230}, {full, 0, full}},
      // Without automatic placement a surround is an initiative and a pincer a
      // back attack.
      {3, false, 1, {100, 200, 250}, {100, 120, 230}, {0, 0, 0}},
      {4, false, 2, {220, 120, 70}, {100, 120, 230}, {full, 0, full}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // Must be set before Fight, which reads it when it fills the gauges.
    f.g.Battle.FirstStrike = c.firstStrike;
    f.Fight(2, c.condition);
    EXPECT_EQ(f.g.Battle.BattleCondition, c.corrected);
    ASSERT_EQ(f.Troop().Size(), 3);
    std::vector<int32_t> x, y, gauge;
    for (int32_t i = 0; i < 3; ++i) {
      x.push_back(E(i).X);
      y.push_back(E(i).Y);
      gauge.push_back(E(i).Gauge);
    }
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(gauge, c.gauge);
    EXPECT_FALSE(E(1).Visible);
    // ID is the place in the troop counted from 1, while MonsterId names the database record.
    EXPECT_EQ(E(2).ID, 3);
    EXPECT_EQ(E(2).MonsterId, 2);
    EXPECT_EQ(E(0).Hp, 50);
  }
  f.g.Battle.FirstStrike = false;
}

TEST_F(MonsterTest, RandomAppearanceNeverDropsTheFirstShownMember) {
  TWukMonGroupItem& troop = f.Troop(2);
  troop.RandomAppearance = 1;
  // The hidden member comes first, so the one that must stay is index 1, not index 0.
  AddMember(troop, 1, 10, 10, true);
  for (int i = 0; i < 4; ++i) AddMember(troop, 1, 50 + 40 * i, 100);
  int32_t shownLater = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    gamerandom::SetSeed(seed);
    f.Fight(2);
    EXPECT_FALSE(E(0).Visible);
    EXPECT_TRUE(E(1).Visible) << seed;
    for (int32_t i = 2; i < 5; ++i) shownLater += E(i).Visible ? 1 : 0;
  }
  // Nine in fifteen of the later members appear: about 108 of 180.
  EXPECT_GT(shownLater, 80);
  // The limits lie 28 either side of 108, over four standard deviations (about 6.6 each).
  EXPECT_LT(shownLater, 136);
  // All hidden: none shown.
  TWukMonGroupItem& ghosts = f.Troop(3);
  AddMember(ghosts, 1, 10, 10, true);
  AddMember(ghosts, 1, 20, 10, true);
  f.Fight(3);
  EXPECT_EQ(f.Troop().AliveCount(), 0);
}

TEST_F(MonsterTest, CountsRewardsAndAnswersOfTheTroop) {
  EXPECT_EQ(f.Troop().AliveCount(), 2);
  EXPECT_EQ(f.Troop().AverageAgility(), (9 + 21) / 2);
  EXPECT_EQ(E(0).GetName(), "Slime");
  EXPECT_EQ(E(0).Exp(), 12);
  EXPECT_EQ(E(0).Gold(), 7);
  EXPECT_EQ(E(0).DropItem(), 3);
  EXPECT_EQ(E(0).DropChance(), 25);
  // No rank was set for number 5, so these are the defaults.
  EXPECT_EQ(E(0).StateRank(5), 1);
  EXPECT_EQ(E(0).AttributeRank(5), 2);
  EXPECT_EQ(E(0).HitRate(), 90);
  f.Enemy(1).OftenMisses = 1;
  EXPECT_EQ(E(0).HitRate(), 70);
  f.Enemy(1).CriticalHits = 1;
  f.Enemy(1).CriticalChance = 25;
  // A chance of one in 25 is 100 / 25 = 4 percent; a chance of 0 gives 0 instead of a division by
  // zero.
  EXPECT_DOUBLE_EQ(E(0).CriticalRate(), 4.0);
  f.Enemy(1).CriticalChance = 0;
  EXPECT_DOUBLE_EQ(E(0).CriticalRate(), 0.0);
  EXPECT_TRUE(E(0).IsSameSide(E(1)));
  EXPECT_FALSE(E(0).IsSameSide(f.Actor(1)));
  // A fallen enemy fading out is still drawn but no longer alive.
  E(0).Damage(100, true);
  E(0).StartFadeOut();
  EXPECT_TRUE(E(0).IsShown());
  EXPECT_EQ(f.Troop().AliveCount(), 1);
  EXPECT_EQ(f.Troop().FirstAlive(), 1);
  for (int i = 0; i < 36; ++i) E(0).Update();
  EXPECT_FALSE(E(0).IsShown());
  f.Troop().ResetTurnCounts();
  EXPECT_EQ(E(1).TurnCount, 0);
  try {
    // Index 2 is the first past the two members. ADD_FAILURE is reached only if nothing was
    // thrown.
    f.Troop().Monster(2);
    ADD_FAILURE();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的敌方角色。");
  }
  f.Troop().Reset();
  EXPECT_EQ(f.Troop().Size(), 0);
  // An empty troop answers 1, so the average never divides by a count of 0.
  EXPECT_EQ(f.Troop().AverageAgility(), 1);
}

TEST_F(MonsterTest, FacingFollowsTheConditionAndWhereTheVisibleActorsStand) {
  for (int32_t slot = 0; slot < 4; ++slot) PartyMember(f.Game(), slot)->X = slot < 2 ? 50 : 150;
  struct Case {
    int32_t condition;
    std::vector<int32_t> facing;
  };
  // Enemies at x 100 and 200 with actors at 50 and 150; in a surround or
  // pincer the order among the shown enemies decides.
  const Case cases[] = {{0, {0, 1}}, {1, {0, 1}}, {2, {1, 1}}, {3, {1, 0}}, {4, {1, 0}}};
  for (const Case& c : cases) {
    // Set directly, because Fight would turn conditions 3 and 4 into 1 and 2 and mirror the places
    // for a back attack.
    f.g.Battle.BattleCondition = c.condition;
    f.Troop().UpdateFacing();
    EXPECT_EQ((std::vector<int32_t>{E(0).Facing, E(1).Facing}), c.facing) << c.condition;
  }
  // Actors that are not visible do not count.
  for (int32_t slot = 0; slot < 4; ++slot) PartyMember(f.Game(), slot)->Visible = false;
  // The loop left condition 4, under which this enemy faces 1 anyway. Under condition 0 it faced 0
  // because of the actors at 150, so the change to 1 shows they no longer count.
  f.g.Battle.BattleCondition = 0;
  f.Troop().UpdateFacing();
  EXPECT_EQ(E(0).Facing, 1);
}

}  // namespace
