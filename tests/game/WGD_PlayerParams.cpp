// Actors: parameters with bonuses and equipment, the answers of the current
// hand, the equipment rules with the two hands and the armour's states, item
// permission and the battle item list.
#include <gtest/gtest.h>

#include <vector>

#include "game/WGD_Player.h"
#include "tests/support/BattleFixture.h"

namespace {

// The ids double as sort keys: the candidate and battle item lists expected below come in
// ascending id order, so renumbering an item changes those expectations.
enum : int32_t {
  kSword = 1,
  kGreatsword = 2,
  kCursedBlade = 3,
  kShield = 4,
  kMail = 5,
  kHelm = 6,
  kRing = 7,
  kDagger = 8,
  kPotion = 9,
  kWand = 10,
};

// Every test starts from actor 1 with nothing in its five slots and a small database whose numbers
// are chosen so that each item's share shows in a sum.
class ParamsTest : public ::testing::Test {
 protected:
  ParamsTest() {
    TWukPlayerItem& a = f.DbActor(1);
    // Kind 0 is the maximum HP and kind 1 the maximum SP. The other four are all 10, which is the
    // bare actor's share in the sums expected below.
    const int32_t params[6] = {100, 20, 10, 10, 10, 10};
    for (int32_t k = 0; k < 6; ++k) a.SetParameter(k, 1, params[k]);
    f.DbActor(2);
    f.Attribute(1).Kind = 0;
    f.State(2);
    f.State(3).Persistence = 1;  // lasts after battle
    f.State(4).Persistence = 0;
    auto item = [this](int32_t id, uint8_t kind) -> TWukItemItem& {
      TWukItemItem& i = f.Item(id);
      i.Kind = kind;
      return i;
    };
    TWukItemItem& sword = item(kSword, kItemWeapon);
    sword.Attack = 20;
    sword.Agility = 2;
    sword.HitRate = 95;
    sword.CriticalBonus = 5;
    sword.SpCost = 3;
    sword.SetAttributeFlagCount(1);
    sword.Attributes = {1};
    // Flag k stands for state k + 1, so {0, 1} over two flags names state 2 alone; a state past
    // the last flag counts as not set.
    sword.SetStateFlagCount(2);
    sword.States = {0, 1};
    sword.StateChance = 30;
    TWukItemItem& great = item(kGreatsword, kItemWeapon);
    great.TwoHanded = 1;
    great.Attack = 50;
    TWukItemItem& cursed = item(kCursedBlade, kItemWeapon);
    cursed.TwoHanded = 1;
    cursed.Cursed = 1;
    cursed.Attack = 60;
    TWukItemItem& shield = item(kShield, kItemShield);
    shield.Defence = 5;
    shield.Attack = 1;
    TWukItemItem& mail = item(kMail, kItemArmour);
    mail.Defence = 10;
    // Mode 1 makes the armour inflict its flagged states on the wearer, here 3 and 4. The ring's
    // mode 0 resists its states instead.
    mail.StateMode = 1;
    mail.SetStateFlagCount(4);
    mail.States = {0, 0, 1, 1};
    TWukItemItem& helm = item(kHelm, kItemHelmet);
    helm.Defence = 3;
    helm.SetAttributeFlagCount(1);
    helm.Attributes = {1};
    TWukItemItem& ring = item(kRing, kItemAccessory);
    ring.HalfSpCost = 1;
    ring.PreventCritical = 1;
    ring.StateMode = 0;
    ring.SetStateFlagCount(2);
    ring.States = {0, 1};
    ring.StateChance = 40;
    item(kDagger, kItemWeapon).Attack = 8;
    TWukItemItem& potion = item(kPotion, kItemMedicine);
    // Entry k of the set stands for actor k + 1, and 0 denies.
    potion.ActorSetCount = 1;
    potion.ActorSet = {0};  // actor 1 may not
    TWukItemItem& wand = item(kWand, kItemAccessory);
    wand.UsableWhenEquipped = 1;
    f.Start();
  }
  TWukgPlayerItem& A() { return f.Actor(1); }
  // Returns all five slots at once, 0 for an empty one, so that a comparison also catches a change
  // in the hand that was not addressed.
  std::vector<int32_t> Slots() {
    std::vector<int32_t> v;
    for (int32_t s = 0; s < 5; ++s) v.push_back(A().Equipment(s));
    return v;
  }

  TBattleFixture f;
};

TEST_F(ParamsTest, ParametersAddCurvesBonusesAndEquipmentWithinTheirRanges) {
  A().SetEquipment(0, kSword);
  A().SetEquipment(1, kShield);
  A().SetEquipment(2, kMail);
  // Actor 10, sword 20 and shield 1 give 31; the defence below is 10 + 5 + 10 from actor, shield
  // and mail.
  EXPECT_EQ(A().BaseAttack(), 31);
  EXPECT_EQ(A().BaseDefense(), 25);
  EXPECT_EQ(A().BaseAgility(), 12);
  A().AttackModifier = 5;  // battle modifiers are not part of the base
  EXPECT_EQ(A().BaseAttack(), 31);
  EXPECT_EQ(A().Attack(), 36);
  // The total takes the attack with its battle modifier, 36 and not 31, and leaves HP and SP out.
  EXPECT_EQ(A().ParamTotal(), 36 + 25 + 10 + 12);
  struct Case {
    int32_t kind, n, bonus;
  };
  // The HP bonus is held to 9999 either way, the others tried here to 999 either way.
  const Case cases[] = {{0, 20000, 9999}, {0, -30000, -9999}, {1, 5000, 999}, {3, -5000, -999}};
  for (const Case& c : cases) {
    // Bonuses add up, so each case starts from 0. The last case leaves the defence bonus at -999,
    // which the check of the lower limit further down relies on; keep it last.
    A().MaxHpBonus = A().MaxSpBonus = A().DefenseBonus = 0;
    A().AddParamBonus(c.kind, c.n);
    const int32_t bonus = c.kind == 0 ? A().MaxHpBonus : c.kind == 1 ? A().MaxSpBonus : A().DefenseBonus;
    EXPECT_EQ(bonus, c.bonus) << c.kind << " " << c.n;
  }
  // Each parameter holds to its range; HP and SP follow their maxima down.
  A().MaxHpBonus = -9999;
  // Written straight to the field, a bonus skips the limits of AddParamBonus. The sums then leave
  // the range: SP 20 + 999 is held to 999, attack 31 + 999 also to 999, and HP 100 - 9999 is
  // raised to 1.
  A().MaxSpBonus = 999;
  A().AttackBonus = 999;
  A().Hp = 100;
  A().Sp = 0;
  // Changing the bonus field alone leaves the current HP at 100 above a maximum of 1; it is this
  // call that brings it down.
  A().AddParamBonus(6, 1);  // no such kind, but HP and SP are held
  EXPECT_EQ(A().MaxHp(), 1);
  EXPECT_EQ(A().Hp, 1);
  EXPECT_EQ(A().MaxSp(), 999);
  EXPECT_EQ(A().BaseAttack(), 999);
  EXPECT_EQ(A().BaseDefense(), 1);  // bonus -999
  A().AttackModifier = 9000;
  // 999 + 9000: the limit of 999 holds the base only, not the value with the battle modifier.
  EXPECT_EQ(A().Attack(), 9999);
}

// Equip trades with the party's bag, so each step checks the item counts along with the slots: an
// item pushed off must come back to the bag.
TEST_F(ParamsTest, ATwoHandedWeaponTakesBothHands) {
  f.Party().AddItem(kShield, 1);
  f.Party().AddItem(kGreatsword, 1);
  f.Party().AddItem(kCursedBlade, 1);
  A().Equip(1, kShield);
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, kShield, 0, 0, 0}));
  EXPECT_EQ(f.Party().ItemCount(kShield), 0);
  A().Equip(0, kGreatsword);
  EXPECT_EQ(Slots(), (std::vector<int32_t>{kGreatsword, 0, 0, 0, 0}));
  // The shield was not replaced in its own slot, yet it returns to the bag because the other hand
  // needed the room.
  EXPECT_EQ(f.Party().ItemCount(kShield), 1);
  EXPECT_EQ(f.Party().ItemCount(kGreatsword), 0);
  // A shield next to a two-handed weapon pushes the weapon off.
  A().Equip(1, kShield);
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, kShield, 0, 0, 0}));
  EXPECT_EQ(f.Party().ItemCount(kGreatsword), 1);
  // A fixed two-handed weapon refuses the shield.
  A().Unequip(1);
  // The blade's Cursed flag is what fixes it in the hand; the greatsword, without it, gave way to
  // the shield above.
  A().Equip(0, kCursedBlade);
  A().Equip(1, kShield);
  EXPECT_EQ(Slots(), (std::vector<int32_t>{kCursedBlade, 0, 0, 0, 0}));
  // A refused item stays in the bag: the count is still 1.
  EXPECT_EQ(f.Party().ItemCount(kShield), 1);
  // Not what the slot takes, or not an item of the game.
  A().Equip(2, kHelm);
  A().Equip(3, 99);
  EXPECT_EQ(A().Equipment(2), 0);
  EXPECT_EQ(A().Equipment(3), 0);
  EXPECT_FALSE(A().CanEquip(0, kShield));
  // Id 0 means an empty slot, which may always be asked for here.
  EXPECT_TRUE(A().CanEquip(4, 0));
  // SetEquipment stores without asking, keeping only one of the hands.
  A().SetEquipment(1, kShield);
  // Even the fixed blade goes, since the refusal belongs to Equip and not to SetEquipment.
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, kShield, 0, 0, 0}));
}

TEST_F(ParamsTest, ATwoWeaponActorStrikesWithEachHandsOwnWeapon) {
  A().TwoWeapons = 1;
  // The flag turns the second slot from shields to weapons. The bag holds no dagger here: CanEquip
  // asks about permission, not stock.
  EXPECT_TRUE(A().CanEquip(1, kDagger));
  EXPECT_FALSE(A().CanEquip(1, kShield));
  A().SetEquipment(0, kSword);
  A().SetEquipment(1, kDagger);
  A().SetEquipment(2, kMail);
  A().CurrentHand = 0;
  // Only the current hand's weapon counts in the Hand answers, so the dagger's 8 is absent here
  // and the sword's 20 is absent after the switch.
  EXPECT_EQ(A().HandAttack(), 10 + 20);
  EXPECT_EQ(A().HandAgility(), 10 + 2);
  EXPECT_EQ(A().HitRate(), 95);
  EXPECT_TRUE(A().HandWeaponHasAttribute(1));
  EXPECT_EQ(A().WeaponSpCost(), 3);
  A().CurrentHand = 1;
  EXPECT_EQ(A().HandAttack(), 10 + 8);
  EXPECT_EQ(A().HitRate(), 90);
  EXPECT_FALSE(A().HandWeaponHasAttribute(1));
  EXPECT_TRUE(A().WeaponHasAttribute(1));  // either hand
  // Outside a strike both weapons add up, whichever hand is current.
  EXPECT_EQ(A().BaseAttack(), 10 + 20 + 8);
  // A shield in the second hand counts for both strikes.
  A().TwoWeapons = 0;
  A().SetEquipment(1, kShield);
  A().CurrentHand = 0;
  EXPECT_EQ(A().HandAttack(), 10 + 20 + 1);
  // The attack states halve or double the strike too.
  TWukStatusItem& weak = f.State(2);
  weak.ChangesAttack = 1;
  weak.ParameterMode = 0;
  A().SetStateTurns(2, 1);
  // The state halves the whole sum, shield included: 31 / 2 rounds down to 15.
  EXPECT_EQ(A().HandAttack(), 15);
}

TEST_F(ParamsTest, CriticalAndHitRatesOfTheHand) {
  TWukPlayerItem& db = f.DbActor(1);
  db.CriticalHits = 1;
  db.CriticalChance = 20;
  EXPECT_EQ(A().HitRate(), 90);
  // The chance reads as one in so many: one in 20 is 5 percent. The sword's bonus of 5 is then
  // added to make 10.
  EXPECT_DOUBLE_EQ(A().CriticalRate(), 5.0);
  A().SetEquipment(0, kSword);
  EXPECT_DOUBLE_EQ(A().CriticalRate(), 10.0);
  // A negative hit rate on the weapon falls back to the 90 of the bare hand.
  f.Item(kSword).HitRate = -1;
  EXPECT_EQ(A().HitRate(), 90);
  db.CriticalChance = 0;  // one in none: no critical hits
  // The actor's part drops out instead of dividing by 0, and the sword's 5 remains.
  EXPECT_DOUBLE_EQ(A().CriticalRate(), 5.0);
  db.CriticalHits = 0;
  A().SetEquipment(0, 0);
  EXPECT_DOUBLE_EQ(A().CriticalRate(), 0.0);
  // The flags of the equipment.
  EXPECT_FALSE(A().HalfSpCost());
  A().SetEquipment(4, kRing);
  EXPECT_TRUE(A().HalfSpCost());
  EXPECT_TRUE(A().PreventCritical());
  EXPECT_EQ(A().ArmorStateResistance(2), 40);
  // The ring has two flags, so state 3 lies past them and gets 0.
  EXPECT_EQ(A().ArmorStateResistance(3), 0);
  A().SetEquipment(0, kSword);
  EXPECT_EQ(A().WeaponStateChance(2), 30);
  EXPECT_EQ(A().HandWeaponStateChance(2), 30);
  EXPECT_EQ(A().WeaponStateChance(3), 0);
}

TEST_F(ParamsTest, ArmourThatInflictsStatesWhileWorn) {
  f.Party().AddItem(kMail, 2);
  // Outside a battle only the lasting state comes with it.
  A().Equip(2, kMail);
  // State 3 has Persistence 1 and state 4 has 0; outside battle Equip gives only the former.
  EXPECT_TRUE(A().HasState(3));
  EXPECT_FALSE(A().HasState(4));
  // The worn armour keeps its lasting state.
  A().RemoveState(3);
  EXPECT_TRUE(A().HasState(3));
  A().RecoverAll();
  EXPECT_TRUE(A().HasState(3));
  A().Unequip(2);
  // Taking the mail off removes the state it had kept in place through RemoveState and RecoverAll.
  EXPECT_FALSE(A().HasState(3));
  // In battle every state of it comes, and stays while worn.
  f.InBattle();
  A().Equip(2, kMail);
  EXPECT_TRUE(A().HasState(3));
  EXPECT_TRUE(A().HasState(4));
  A().RemoveState(4);
  EXPECT_TRUE(A().HasState(4));
  A().EndBattle();
  f.Game().SetSceneIndex(sceneField);
  // Back in the field the worn mail no longer protects state 4, so the removal works.
  A().RemoveState(4);
  EXPECT_FALSE(A().HasState(4));
  A().AddEquipmentStates();
  // Unlike Equip, this call gives the battle-only state outside a battle too.
  EXPECT_TRUE(A().HasState(4));
}

TEST_F(ParamsTest, PermissionByActorOrByClass) {
  f.Game().SetSceneIndex(sceneMenu);
  f.Party().AddItem(kPotion, 1);
  TWukItemItem& helm = f.Item(kHelm);
  helm.ActorSetCount = 2;
  // Actor 1 is denied and actor 2 allowed.
  helm.ActorSet = {0, 1};
  // Medicine is for everyone, whatever its actor set says.
  EXPECT_TRUE(A().CanUseItem(kPotion));
  EXPECT_FALSE(A().CanEquip(3, kHelm));
  EXPECT_TRUE(f.Actor(2).CanEquip(3, kHelm));
  EXPECT_FALSE(A().CanUseItem(0));
  // By class: entry k stands for class k - 1.
  DbSystem->ClassBasedEquipment = 1;
  f.Class(2);
  helm.ClassSetCount = 3;
  // Entry 0 is for having no class, so only class 2 is allowed, and the override below moves actor
  // 1 into it.
  helm.ClassSet = {0, 0, 1};
  EXPECT_FALSE(A().CanEquip(3, kHelm));
  A().ClassOverride = 2;
  EXPECT_TRUE(A().CanEquip(3, kHelm));
  // DbSystem is not a member of the fixture, so the switch is put back. The EXPECT checks above
  // carry on after a failure, so this line is still reached.
  DbSystem->ClassBasedEquipment = 0;
}

TEST_F(ParamsTest, AttributeRanksAndStateRanks) {
  TWukPlayerItem& db = f.DbActor(1);
  db.SetAttributeRankCount(1);
  db.AttributeRanks = {3};
  db.SetStateRankCount(2);
  db.StateRanks = {0, 4};
  EXPECT_EQ(A().AttributeRank(1), 3);
  A().SetEquipment(0, kSword);  // a weapon's attribute is no resistance
  EXPECT_EQ(A().AttributeRank(1), 3);
  A().SetEquipment(3, kHelm);
  // Armour with the attribute raises the rank by one, from 3 to 4. An actor already at 4 stays
  // there.
  EXPECT_EQ(A().AttributeRank(1), 4);
  db.AttributeRanks = {4};
  EXPECT_EQ(A().AttributeRank(1), 4);
  EXPECT_EQ(A().AttributeRank(5), 2);  // outside the table
  EXPECT_EQ(A().StateRank(2), 4);
  // State 3 is past the two entries and state 0 before the first; both get the default rank 2.
  EXPECT_EQ(A().StateRank(3), 2);
  EXPECT_EQ(A().StateRank(0), 2);
}

TEST_F(ParamsTest, CandidatesForASlotAndTheBattleItems) {
  for (int32_t id : {kSword, kShield, kDagger, kPotion}) f.Party().AddItem(id, 60);
  // Brings the daggers to 90, so the battle list has to show a sum and not the first amount.
  f.Party().AddItem(kDagger, 30);
  EXPECT_EQ(A().EquipCandidateCount(0), 3);  // the empty entry, sword, dagger
  EXPECT_EQ(A().EquipCandidate(0, 0), kSword);
  EXPECT_EQ(A().EquipCandidate(0, 1), kDagger);
  // The empty entry comes last, after the weapons in the bag.
  EXPECT_EQ(A().EquipCandidate(0, 2), 0);
  EXPECT_EQ(A().EquipCandidateCount(1), 2);
  A().TwoWeapons = 1;
  // With two weapons the second slot offers sword, dagger and the empty entry; the shield drops
  // out.
  EXPECT_EQ(A().EquipCandidateCount(1), 3);

  // The wand is worn and not in the bag; UsableWhenEquipped brings it into the battle list with a
  // count of 1.
  A().SetEquipment(4, kWand);
  A().BuildBattleItems();
  // 60 + 50 is held to 99. The mail below is a new kind and takes its place by id, while id 0 and
  // a count of 0 add no entry.
  A().AddBattleItem(kPotion, 50);
  A().AddBattleItem(kMail, 5);
  A().AddBattleItem(0, 5);
  A().AddBattleItem(kHelm, 0);
  std::vector<std::pair<int32_t, int32_t>> items;
  for (int32_t i = 0; i < A().BattleItemKinds(); ++i)
    items.push_back({A().BattleItemId(i), A().BattleItemCount(i)});
  EXPECT_EQ(items, (std::vector<std::pair<int32_t, int32_t>>{
                       {kSword, 60}, {kShield, 60}, {kMail, 5}, {kDagger, 90}, {kPotion, 99}, {kWand, 1}}));
  // Six kinds use indices 0 to 5; an index on either side of them reads as 0.
  EXPECT_EQ(A().BattleItemId(6), 0);
  EXPECT_EQ(A().BattleItemCount(-1), 0);
}

TEST_F(ParamsTest, ASlotOutsideTheFiveIsAnAssertionFailure) {
  // The nearest values on each side of the valid slots 0 to 4.
  for (int32_t slot : {-1, 5}) {
    try {
      A().CanEquip(slot, kSword);
      ADD_FAILURE() << slot;
    } catch (const EAssertionFailed& e) {
      // The whole message is compared, and its number differs between the two calls, so each check
      // is told apart from the other.
      EXPECT_STREQ(e.what(), "Assertion failure (WGD_Player, 1880 行)");
    }
    try {
      A().SetEquipment(slot, kSword);
      ADD_FAILURE() << slot;
    } catch (const EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), "Assertion failure (WGD_Player, 1927 行)");
    }
  }
  // Reading a slot out of range does not throw; it answers as an empty slot would.
  EXPECT_EQ(A().Equipment(7), 0);
}

}  // namespace
