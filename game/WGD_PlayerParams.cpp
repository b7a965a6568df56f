// Actors: parameters from the curves, bonuses and equipment; the answers to
// the battler interface; the current hand; equipment rules; the battle item
// list.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Player.h"
#include "media/GameErrors.h"

namespace {

// Sums are built in 64 bits and must pass through here before they are narrowed, so that large
// bonuses stop at the limit instead of wrapping round.
int32_t ClampWide(int64_t V, int32_t Lo, int32_t Hi) {
  if (V < Lo) return Lo;
  if (V > Hi) return Hi;
  return static_cast<int32_t>(V);
}

// An empty slot has id 0 and yields null, so callers test the result before using it.
const TWukItemItem* FindItem(int32_t ItemId) { return ItemId > 0 && DbItem ? DbItem->Find(ItemId) : nullptr; }

// State ids start at 1. Loops over all states also use this as their end condition, which makes
// them do nothing when no states are loaded.
bool StateKnown(int32_t StateId) { return DbStatus && StateId >= 1 && StateId <= DbStatus->Count(); }

}  // namespace

// Equipment slots.

int32_t TWukgPlayerItem::Equipment(int32_t Slot) const {
  // A slot out of range reads as empty.
  if (Slot < 0 || Slot >= kEquipSlots) return 0;
  const size_t i = static_cast<size_t>(Slot) * 2;
  // Two bytes hold an id, the low one first: 44 and 1 give 44 + 256 = 300.
  return EquipmentData[i] | (EquipmentData[i + 1] << 8);
}

const TWukItemItem* TWukgPlayerItem::SlotItem(int32_t Slot) const { return FindItem(Equipment(Slot)); }

// A shield in the current hand gives null, just like an empty hand, and callers treat both as
// unarmed.
const TWukItemItem* TWukgPlayerItem::HandWeapon() const {
  const TWukItemItem* item = SlotItem(CurrentHand == 1 ? 1 : 0);
  return item && item->IsWeapon() ? item : nullptr;
}

// An id of 0 matches an empty slot.
bool TWukgPlayerItem::IsEquipped(int32_t ItemId) const {
  for (int32_t slot = 0; slot < kEquipSlots; ++slot)
    if (Equipment(slot) == ItemId) return true;
  return false;
}

// The caller picks the parameter by a member pointer. Both hands count here whichever one is
// striking, unlike in HandSum.
int32_t TWukgPlayerItem::EquipmentSum(int32_t TWukItemItem::*Field) const {
  int64_t sum = 0;
  for (int32_t slot = 0; slot < kEquipSlots; ++slot)
    if (const TWukItemItem* item = SlotItem(slot)) sum += item->*Field;
  return ClampWide(sum, INT32_MIN, INT32_MAX);
}

// Parameters.

int32_t TWukgPlayerItem::MaxHp() const {
  // The lower limit of 1 lets other code divide by the maximum HP.
  return ClampWide(int64_t{Curve(0, LevelValue)} + MaxHpBonus, 1, 9999);
}

int32_t TWukgPlayerItem::MaxSp() const {
  // The maximum SP may be 0, so it has to be tested before it is used as a divisor.
  return ClampWide(int64_t{Curve(1, LevelValue)} + MaxSpBonus, 0, 999);
}

int32_t TWukgPlayerItem::BaseAttack() const {
  return ClampWide(int64_t{Curve(2, LevelValue)} + AttackBonus + EquipmentSum(&TWukItemItem::Attack), 1, 999);
}

int32_t TWukgPlayerItem::BaseDefense() const {
  return ClampWide(int64_t{Curve(3, LevelValue)} + DefenseBonus + EquipmentSum(&TWukItemItem::Defence), 1,
                   999);
}

int32_t TWukgPlayerItem::BaseSpirit() const {
  return ClampWide(int64_t{Curve(4, LevelValue)} + SpiritBonus + EquipmentSum(&TWukItemItem::Spirit), 1, 999);
}

int32_t TWukgPlayerItem::BaseAgility() const {
  return ClampWide(int64_t{Curve(5, LevelValue)} + AgilityBonus + EquipmentSum(&TWukItemItem::Agility), 1,
                   999);
}

// Armour in any slot, the weapon only in the current hand.
int64_t TWukgPlayerItem::HandSum(int32_t TWukItemItem::*Field) const {
  int64_t sum = 0;
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    // In the two hand slots only armour counts here, so a shield is added but a weapon is not.
    // With weapons in both hands, the one that is not striking adds nothing.
    if (item && (slot >= 2 || item->IsArmor())) sum += item->*Field;
  }
  if (const TWukItemItem* hand = HandWeapon()) sum += hand->*Field;
  return sum;
}

int32_t TWukgPlayerItem::HandAttack() const {
  const int64_t sum =
      int64_t{Curve(2, LevelValue)} + AttackModifier + AttackBonus + HandSum(&TWukItemItem::Attack);
  // The sum is held to a quarter of the integer range, which leaves the states room to scale it
  // before the final limit of 1 to 9999.
  const int32_t voted =
      VoteByStates(ClampWide(sum, INT32_MIN / 4, INT32_MAX / 4), &TWukStatusItem::ChangesAttack);
  return std::clamp(voted, 1, 9999);
}

int32_t TWukgPlayerItem::HandAgility() const {
  const int64_t sum =
      int64_t{Curve(5, LevelValue)} + AgilityModifier + AgilityBonus + HandSum(&TWukItemItem::Agility);
  // Unlike the attack, the agility is not put through the states' vote, and it stops at 999.
  return ClampWide(sum, 1, 999);
}

void TWukgPlayerItem::AddParamBonus(int32_t Kind, int32_t N) {
  int32_t* bonus[6] = {&MaxHpBonus, &MaxSpBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus};
  // HP bonuses stop at 9999 either way and the others at 999. An unknown kind changes no bonus.
  if (Kind == 0) MaxHpBonus = ClampWide(int64_t{MaxHpBonus} + N, -9999, 9999);
  else if (Kind >= 1 && Kind <= 5) *bonus[Kind] = ClampWide(int64_t{*bonus[Kind]} + N, -999, 999);
  // A lowered maximum cuts the current values, while a raised one does not refill them.
  Hp = std::min(Hp, MaxHp());
  Sp = std::min(Sp, MaxSp());
}

int32_t TWukgPlayerItem::ParamTotal() const { return Attack() + Defense() + Spirit() + Agility(); }

int32_t TWukgPlayerItem::StateRankCount() const {
  // The class supplies ranks when there is one, otherwise the actor's own data does. AttributeRank
  // and StateRank choose the same way, so the count matches the table it limits.
  const TWukJobItem* job = CurveClass();
  return job ? job->StateRankCount : Db().StateRankCount;
}

// The battler answers.

int32_t TWukgPlayerItem::AttributeRank(int32_t AttributeId) const {
  const TWukJobItem* job = CurveClass();
  int32_t rank = job ? job->AttributeRank(AttributeId) : Db().AttributeRank(AttributeId);
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    if (item && !item->IsWeapon() && item->AttributeFlag(AttributeId) != 0) {
      ++rank;
      // Several pieces with the attribute still raise the rank by a single step: a rank of 2
      // becomes 3 with one piece or with three.
      break;
    }
  }
  return std::clamp(rank, 0, 4);
}

int32_t TWukgPlayerItem::StateRank(int32_t StateId) const {
  // A state outside the table gets the middle rank, 2.
  if (StateId < 1 || StateId > StateRankCount()) return 2;
  const TWukJobItem* job = CurveClass();
  return job ? job->StateRank(StateId) : Db().StateRank(StateId);
}

// Looks at the weapons in both hands; HandWeaponHasAttribute answers for the striking hand alone.
bool TWukgPlayerItem::WeaponHasAttribute(int32_t AttributeId) const {
  for (int32_t slot = 0; slot <= 1; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    if (item && item->IsWeapon() && item->AttributeFlag(AttributeId) != 0) return true;
  }
  return false;
}

bool TWukgPlayerItem::HandWeaponHasAttribute(int32_t AttributeId) const {
  const TWukItemItem* weapon = HandWeapon();
  return weapon && weapon->AttributeFlag(AttributeId) != 0;
}

// The better of the two weapons counts, not their sum: chances of 30 and 50 give 50.
int32_t TWukgPlayerItem::WeaponStateChance(int32_t StateId) const {
  int32_t chance = 0;
  for (int32_t slot = 0; slot <= 1; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    if (item && item->IsWeapon() && item->StateFlag(StateId) != 0)
      chance = std::max(chance, item->StateChance);
  }
  return chance;
}

int32_t TWukgPlayerItem::HandWeaponStateChance(int32_t StateId) const {
  const TWukItemItem* weapon = HandWeapon();
  // A negative chance is raised to 0, as it also is in WeaponStateChance by starting from 0.
  return weapon && weapon->StateFlag(StateId) != 0 ? std::max(0, weapon->StateChance) : 0;
}

int32_t TWukgPlayerItem::ArmorStateResistance(int32_t StateId) const {
  int32_t resistance = 0;
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    // StateMode 0 marks armour that resists its states; with mode 1 it puts them on the wearer.
    // The highest resistance counts, so 20 and 60 give 60.
    if (item && item->IsArmor() && item->StateMode == 0 && item->StateFlag(StateId) != 0)
      resistance = std::max(resistance, item->StateChance);
  }
  return resistance;
}

double TWukgPlayerItem::CriticalRate() const {
  const TWukPlayerItem& db = Db();
  // A critical chance of 0 (one in none) means no critical hits.
  double rate = db.CriticalHits != 0 && db.CriticalChance != 0 ? 100.0 / db.CriticalChance : 0.0;
  // The chance is one in N, turned into percent: N of 30 gives about 3.3, and a weapon bonus of 5
  // makes it 8.3. The bonus counts even for an actor without critical hits of its own.
  if (const TWukItemItem* weapon = HandWeapon()) rate += weapon->CriticalBonus;
  return rate;
}

int32_t TWukgPlayerItem::HitRate() const {
  const TWukItemItem* weapon = HandWeapon();
  // Bare hands and a weapon whose rate is -1 both hit at 90.
  return !weapon || weapon->HitRate == -1 ? 90 : weapon->HitRate;
}

namespace {

// Weapons chooses which kind of item is tested, weapons or armour. One match in any slot is
// enough.
template <class Test>
bool AnyEquipped(const TWukgPlayerItem& Actor, bool Weapons, Test&& Holds) {
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = FindItem(Actor.Equipment(slot));
    if (item && (Weapons ? item->IsWeapon() : item->IsArmor()) && Holds(*item)) return true;
  }
  return false;
}

}  // namespace

bool TWukgPlayerItem::FirstStrike() const {
  return AnyEquipped(*this, true, [](const TWukItemItem& i) { return i.FirstStrike != 0; });
}
// This follows the current hand, so StrikeLoop may plan a different number of strikes for each
// hand.
bool TWukgPlayerItem::AttackTwice() const {
  const TWukItemItem* weapon = HandWeapon();
  return weapon && weapon->AttackTwice != 0;
}
bool TWukgPlayerItem::AttackAll() const {
  return AnyEquipped(*this, true, [](const TWukItemItem& i) { return i.AttackAll != 0; });
}
bool TWukgPlayerItem::IgnoreEvasion() const {
  const TWukItemItem* weapon = HandWeapon();
  return weapon && weapon->IgnoreEvasion != 0;
}
bool TWukgPlayerItem::PreventCritical() const {
  return AnyEquipped(*this, false, [](const TWukItemItem& i) { return i.PreventCritical != 0; });
}
bool TWukgPlayerItem::RaiseEvasion() const {
  return AnyEquipped(*this, false, [](const TWukItemItem& i) { return i.RaiseEvasion != 0; });
}
// Used for the weapon's SP cost in StrikeLoop; one such piece of armour is enough, and more do not
// halve it again.
bool TWukgPlayerItem::HalfSpCost() const {
  return AnyEquipped(*this, false, [](const TWukItemItem& i) { return i.HalfSpCost != 0; });
}
bool TWukgPlayerItem::NoTerrainDamage() const {
  return AnyEquipped(*this, false, [](const TWukItemItem& i) { return i.NoTerrainDamage != 0; });
}
int32_t TWukgPlayerItem::WeaponSpCost() const {
  const TWukItemItem* weapon = HandWeapon();
  return weapon ? weapon->SpCost : 0;
}

bool TWukgPlayerItem::Permitted(const TWukItemItem& Item) const {
  // The class table is asked with the class number plus one, so class 0 asks for entry 1, while
  // the actor's ID is passed as it is.
  if (DbSystem && DbSystem->ClassBasedEquipment != 0) return Item.UsableByClass(ClassId() + 1) != 0;
  return Item.UsableByActor(ID) != 0;
}

bool TWukgPlayerItem::CanUseItem(int32_t ItemId) const {
  if (ItemId == 0) return false;
  const TWukItemItem& item = DbItem->ItemById(ItemId);
  // Medicine is open to every actor; other kinds need the actor's or class's permission. The party
  // has the last word, and without one nothing can be used.
  if (item.Kind != kItemMedicine && !Permitted(item)) return false;
  return state_.PartyInfo && state_.PartyInfo->CanUseItem(ItemId);
}

void TWukgPlayerItem::RecoverAll() {
  TWukgUnitItem::RecoverAll();
  // Comes after the general recovery, so that states worn through armour are there when it ends.
  AddEquipmentStates();
  if (InBattle()) RestorePose();
}

int32_t TWukgPlayerItem::HandAttackDamage(const TWukgUnitItem& Target) const {
  const int32_t condition = BattleCondition();
  // Attack 200 against defence 80 gives 100 - 20 = 80; a favourable row makes it 100, and with
  // neutral attributes a protected target row brings it to 75.
  int32_t d = std::max(0, HandAttack() / 2 - Target.Defense() / 4);
  if (RowRaisesDamage(condition, Row)) d = d * 125 / 100;
  d = ScaleByAttributes(d, Target, [this](int32_t id) { return HandWeaponHasAttribute(id); });
  // The target's row counts whatever its side: an enemy is always in front.
  if (RowLowersDamage(condition, Target.Row)) d = ClampWide(int64_t{d} * 75 / 100, INT32_MIN, INT32_MAX);
  return d;
}

// Equipment rules.

bool TWukgPlayerItem::FitsSlot(const TWukItemItem& Item, int32_t SlotType) const {
  switch (SlotType) {
    case 0:
      return Item.Kind == kItemWeapon;
    case 1:
      // A two-weapon actor's second hand takes a weapon instead of a shield.
      return TwoWeapons != 0 ? Item.Kind == kItemWeapon : Item.Kind == kItemShield;
    case 2:
      return Item.Kind == kItemArmour;
    case 3:
      return Item.Kind == kItemHelmet;
    case 4:
      return Item.Kind == kItemAccessory;
    default:
      return false;
  }
}

bool TWukgPlayerItem::CanEquip(int32_t Slot, int32_t ItemId) const {
  // A slot out of range throws, so callers with an unchecked slot must test it first, as Equip
  // does.
  if (Slot < 0 || Slot >= kEquipSlots) throw EAssertionFailed("WGD_Player", 1880);
  // Id 0 means taking the item off, which is allowed for any slot, even when no items are loaded.
  if (ItemId == 0) return true;
  if (!DbItem || ItemId > DbItem->Count()) return false;
  const TWukItemItem* item = FindItem(ItemId);
  return item && Permitted(*item) && FitsSlot(*item, Slot);
}

// Swaps an item with the party's stock and moves the armour's states along with it. An item that
// does not fit or is already worn changes nothing in the slot.
void TWukgPlayerItem::Equip(int32_t Slot, int32_t ItemId) {
  auto isFixedTwoHanded = [this](int32_t slot) {
    const TWukItemItem* item = SlotItem(slot);
    return item && item->IsTwoHanded() && item->Cursed != 0;
  };
  auto isTwoHanded = [this](int32_t slot) {
    const TWukItemItem* item = SlotItem(slot);
    return item && item->IsTwoHanded();
  };
  if (Slot >= 0 && Slot < kEquipSlots && CanEquip(Slot, ItemId) && ItemId != Equipment(Slot)) {
    // A cursed two-handed weapon in the other hand cannot be pushed out, so the change is refused
    // before any item has moved.
    const bool refused = (Slot == 0 && isFixedTwoHanded(1)) || (Slot == 1 && isFixedTwoHanded(0));
    if (!refused) {
      const TWukItemItem* old = SlotItem(Slot);
      // The old item goes back while the slot still holds its id, so this must come before the
      // bytes are overwritten.
      if (state_.PartyInfo) state_.PartyInfo->AddItem(Equipment(Slot), 1);
      EquipmentData[2 * static_cast<size_t>(Slot)] = static_cast<uint8_t>(ItemId & 0xFF);
      EquipmentData[2 * static_cast<size_t>(Slot) + 1] = static_cast<uint8_t>((ItemId >> 8) & 0xFF);
      if (state_.PartyInfo) state_.PartyInfo->RemoveItem(ItemId, 1);
      // The slot already holds the new item here, so EquipmentKeepsState no longer finds the old
      // piece while its states are removed.
      if (old && old->IsArmor() && old->StateMode == 1)
        for (int32_t s = 1; StateKnown(s); ++s)
          if (old->StateFlag(s) != 0) RemoveState(s);
      const TWukItemItem* now = SlotItem(Slot);
      // Outside battle, a state is added only if its Persistence is 1; in battle all the armour's
      // states are.
      if (now && now->IsArmor() && now->StateMode == 1)
        for (int32_t s = 1; StateKnown(s); ++s)
          if (now->StateFlag(s) != 0 && (DbStatus->ItemById(s).Persistence == 1 || InBattle())) AddState(s);
    }
  }
  // A two-handed weapon leaves the other hand empty. Both hands holding
  // fixed two-handed weapons would refuse each other for ever: the cleanup
  // does not nest.
  if ((Slot == 0 || Slot == 1) && !handCleanup_ && Equipment(0) != 0 && Equipment(1) != 0 &&
      (isTwoHanded(0) || isTwoHanded(1))) {
    handCleanup_ = true;
    // The hand named by Slot takes precedence, and the other one is the hand to be emptied.
    Unequip(Slot == 0 ? 1 : 0);
    handCleanup_ = false;
  }
}

// Writes the slot directly: no permission or fit is checked, the party's stock is not touched and
// no states change. Only the rule about two-handed weapons is kept.
void TWukgPlayerItem::SetEquipment(int32_t Slot, int32_t ItemId) {
  if (Slot < 0 || Slot >= kEquipSlots) throw EAssertionFailed("WGD_Player", 1927);
  EquipmentData[2 * static_cast<size_t>(Slot)] = static_cast<uint8_t>(ItemId & 0xFF);
  EquipmentData[2 * static_cast<size_t>(Slot) + 1] = static_cast<uint8_t>((ItemId >> 8) & 0xFF);
  auto isTwoHanded = [this](int32_t slot) {
    const TWukItemItem* item = SlotItem(slot);
    return item && item->IsTwoHanded();
  };
  if ((Slot == 0 || Slot == 1) && Equipment(0) != 0 && Equipment(1) != 0 &&
      (isTwoHanded(0) || isTwoHanded(1))) {
    const int32_t other = Slot == 0 ? 1 : 0;
    // The item in the other hand is dropped from the slot without going back to the stock.
    EquipmentData[2 * static_cast<size_t>(other)] = EquipmentData[2 * static_cast<size_t>(other) + 1] = 0;
  }
}

bool TWukgPlayerItem::EquipmentKeepsState(int32_t StateId) const {
  if (!StateKnown(StateId)) return false;
  // Outside battle, equipment holds on only to states with Persistence 1, the same rule Equip uses
  // when it adds them.
  if (DbStatus->ItemById(StateId).Persistence != 1 && !InBattle()) return false;
  for (int32_t slot = 1; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    if (item && item->IsArmor() && item->StateMode == 1 && item->StateFlag(StateId) != 0) return true;
  }
  return false;
}

void TWukgPlayerItem::AddEquipmentStates() {
  // Slot 0 is left out, as it is in EquipmentKeepsState; slot 1 is included because it may hold a
  // shield.
  for (int32_t slot = 1; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    if (!item || !item->IsArmor() || item->StateMode != 1) continue;
    for (int32_t s = 1; StateKnown(s); ++s)
      if (item->StateFlag(s) != 0) AddState(s);
  }
  RestorePose();
}

int32_t TWukgPlayerItem::EquipCandidateCount(int32_t SlotType) const {
  // The count starts at 1 for the choice of wearing nothing.
  int32_t n = 1;
  if (!state_.PartyInfo) return n;
  for (const TWukgInventoryEntry& e : state_.PartyInfo->Items()) {
    const TWukItemItem* item = FindItem(e.Id);
    if (item && Permitted(*item) && FitsSlot(*item, SlotType)) ++n;
  }
  return n;
}

int32_t TWukgPlayerItem::EquipCandidate(int32_t SlotType, int32_t N) const {
  if (!state_.PartyInfo || N < 0) return 0;
  for (const TWukgInventoryEntry& e : state_.PartyInfo->Items()) {
    const TWukItemItem* item = FindItem(e.Id);
    // N counts down on fitting items alone, so N 1 passes the first and returns the second. The
    // test must stay equal to the one in EquipCandidateCount: with a count of 4, indices 0 to 2
    // are items and 3 gives 0.
    if (item && Permitted(*item) && FitsSlot(*item, SlotType) && N-- == 0) return e.Id;
  }
  return 0;
}

// The battle item list.

void TWukgPlayerItem::BuildBattleItems() {
  battleItems_.clear();
  if (state_.PartyInfo)
    for (const TWukgInventoryEntry& e : state_.PartyInfo->Items()) AddBattleItem(e.Id, e.Count);
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    if (item && item->UsableWhenEquipped != 0) AddBattleItem(Equipment(slot), 1);
  }
}

void TWukgPlayerItem::AddBattleItem(int32_t ItemId, int32_t Count) {
  if (ItemId == 0 || Count < 1) return;
  // The list is kept sorted by id with one entry for each, which the binary search needs. A
  // repeated id adds to its entry up to 99, so 60 and 50 give 99.
  auto at = std::lower_bound(battleItems_.begin(), battleItems_.end(), ItemId,
                             [](const TBattleItem& e, int32_t id) { return e.Id < id; });
  if (at != battleItems_.end() && at->Id == ItemId) at->Count = ClampWide(int64_t{at->Count} + Count, 0, 99);
  else battleItems_.insert(at, TBattleItem{ItemId, std::min(99, Count)});
}

int32_t TWukgPlayerItem::BattleItemId(int32_t Index) const {
  // An index outside the list gives id 0, which the other methods read as no item.
  return Index >= 0 && Index < BattleItemKinds() ? battleItems_[static_cast<size_t>(Index)].Id : 0;
}

int32_t TWukgPlayerItem::BattleItemCount(int32_t Index) const {
  return Index >= 0 && Index < BattleItemKinds() ? battleItems_[static_cast<size_t>(Index)].Count : 0;
}
