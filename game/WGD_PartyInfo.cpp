/*
 * Keeps the party's members, inventory, gold, timers and tallies, and answers which items can be
 * used and how worn down the party is. Members and items live in working lists; the save record
 * holds them as byte blocks, which are filled just before a save, unpacked after a load and empty
 * in between. Changes go through the add and remove methods, which keep members unique, items in
 * ascending id order and amounts in range. Actor data comes through an interface in the game state
 * that may be null, so each reader has a fallback. Item checks branch on the current scene.
 */
#include "game/WGD_PartyInfo.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_System.h"
#include "game/WGD_Teleport.h"
#include "media/DelphiMath.h"
#include "media/NimbalDraw.h"

namespace {

// Ids are saved as two bytes, so AddMember and AddItem refuse anything larger; a bigger id would
// come back from a save as a different one.
constexpr int32_t kMaxStoredId = 65535;

// One more, but never past the largest count a 32-bit tally holds.
void CountUp(int32_t& tally) {
  if (tally < INT32_MAX) ++tally;
}

// The index counts 16-bit entries, not bytes, and isn't checked: callers first limit it to half
// the block's size. The low byte comes first, so the bytes 44, 1 read as 300.
uint16_t ReadU16(const std::vector<uint8_t>& block, size_t index) {
  return static_cast<uint16_t>(block[index * 2] | block[index * 2 + 1] << 8);
}

void AppendU16(std::vector<uint8_t>& block, int32_t value) {
  block.push_back(static_cast<uint8_t>(value));
  block.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

// The face sheets get their size before Clear runs, because Clear adds the starting members and
// each one added loads a face into its sheet.
TWukgPartyInfo::TWukgPartyInfo(TGameState& State) : state_(State) {
  for (TNimbalSheet& face : faces_) {
    face.SetSize(48, 48);
    face.Transparent = true;
  }
  noFace_.SetSize(48, 48);
  noFace_.Transparent = true;
  TWukgPartyInfo::Clear();
}

// Looked up anew on each call, so actors attached to the state later are picked up. The result may
// be null.
const TWukgPartyActors* TWukgPartyInfo::Actors() const { return state_.PartyActors; }

// Without the actors' interface the database's own list gives the count, and without a database it
// is 0, so that no id passes as an existing actor.
int32_t TWukgPartyInfo::ActorCount() const {
  if (const TWukgPartyActors* actors = Actors()) return actors->ActorCount();
  return DbPlayer ? DbPlayer->Count() : 0;
}

// ---------------------------------------------------------------------------
// Record

void TWukgPartyInfo::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  // Ties record ids to storage for both reading and writing. Gold, timers and tallies point at the
  // live fields, while members and items go through the scratch counts and blocks that
  // LoadFromStream and SaveToStream translate. Changing an id here breaks existing saves.
  switch (ID) {
    case 1:
      DefineField(Desc, fkInteger, &memberCount_, 0);  // default 2147483647: always written
      break;
    case 2:
      DefineBlock(Desc, memberBlock_);
      break;
    case 11:
      DefineField(Desc, fkInteger, &itemKinds_, 0);
      break;
    case 12:
      DefineBlock(Desc, idBlock_);
      break;
    case 13:
      DefineBlock(Desc, countBlock_);
      break;
    case 14:
      DefineBlock(Desc, useBlock_);
      break;
    case 21:
      DefineInteger(Desc, gold_, 0);
      break;
    // The timers use parallel runs of ids, 23 to 26 for the first and 27 to 30 for the second, so
    // each pair shares a case and the id picks the timer.
    case 23:
    case 27:
      DefineInteger(Desc, timers_[ID == 23 ? 0 : 1].Frames, 0);
      break;
    case 24:
    case 28:
      DefineBoolean(Desc, timers_[ID == 24 ? 0 : 1].Running, 0);
      break;
    case 25:
    case 29:
      DefineBoolean(Desc, timers_[ID == 25 ? 0 : 1].Visible, 0);
      break;
    case 26:
    case 30:
      DefineBoolean(Desc, timers_[ID == 26 ? 0 : 1].InBattle, 0);
      break;
    case 32:
      DefineInteger(Desc, battles_, 0);
      break;
    case 33:
      DefineInteger(Desc, defeats_, 0);
      break;
    case 34:
      DefineInteger(Desc, escapes_, 0);
      break;
    case 35:
      DefineInteger(Desc, victories_, 0);
      break;
    case 41:
      DefineInteger(Desc, battleTurns_, 0);
      break;
    case 42:
      DefineInteger(Desc, steps_, 0);
      break;
  }
}

void TWukgPartyInfo::Clear() {
  members_.clear();
  // All faces are emptied first, since AddMember below loads only the slots it fills.
  for (TNimbalSheet& face : faces_) face.Clear();
  if (DbSystem) {
    const int32_t actors = ActorCount();
    for (int32_t i = 0; i < DbSystem->PartyCount; ++i) {
      const int32_t id = DbSystem->StartPartyMember(i);
      // Starting members beyond the known actors are skipped here; AddMember itself drops ids
      // below 1, duplicates and members past the limit.
      if (id <= actors) AddMember(id);
    }
  }
  items_.clear();
  gold_ = 0;
  timers_ = {};
  battles_ = victories_ = defeats_ = escapes_ = 0;
  battleTurns_ = steps_ = 0;
  memberCount_ = itemKinds_ = 0;
  memberBlock_.clear();
  idBlock_.clear();
  countBlock_.clear();
  useBlock_.clear();
}

// The base class reads the raw counts and blocks, then this rebuilds the lists from them. Stored
// counts are not taken at face value: each is cut to what its block really holds, so a short or
// damaged record can't cause a read past the end.
void TWukgPartyInfo::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);

  // Members: the count as far as its block goes, at most four, each an
  // actor of the game once.
  members_.clear();
  // A negative count becomes 0 before the unsigned comparison; otherwise it would turn into a huge
  // size and the block's length alone would decide.
  const size_t memberCount = std::min<size_t>(std::max(memberCount_, 0), memberBlock_.size() / 2);
  const int32_t actors = ActorCount();
  for (size_t i = 0; i < memberCount && members_.size() < kMaxMembers; ++i) {
    const int32_t id = ReadU16(memberBlock_, i);
    if (id >= 1 && id <= actors && !HasMember(id)) members_.push_back(id);
  }

  // Inventory: entries as far as the id and count blocks go (missing uses
  // count as none spent); merged into ascending order like AddItem.
  items_.clear();
  size_t kinds = std::min<size_t>(std::max(itemKinds_, 0), idBlock_.size() / 2);
  kinds = std::min(kinds, countBlock_.size());
  for (size_t i = 0; i < kinds; ++i) {
    const int32_t id = ReadU16(idBlock_, i);
    const int32_t count = countBlock_[i];
    if (id == 0 || count == 0) continue;
    // Looked up before adding, so that when an id appears twice the counts add up but the spent
    // uses come from its first entry. The later lookup can't fail: the id and count are both above
    // zero and in range, so AddItem accepts them.
    const int32_t before = FindEntry(id);
    AddItem(id, count);
    if (before < 0 && i < useBlock_.size()) items_[static_cast<size_t>(FindEntry(id))].Uses = useBlock_[i];
  }

  // These fields were read straight into place, bypassing AddGold and SetTimer, so their limits
  // are applied here.
  gold_ = std::clamp(gold_, 0, kMaxGold);
  for (TWukgTimer& timer : timers_) timer.Frames = std::clamp(timer.Frames, 0, kMaxTimerFrames);

  memberCount_ = itemKinds_ = 0;
  memberBlock_.clear();
  idBlock_.clear();
  countBlock_.clear();
  useBlock_.clear();
  for (int32_t slot = 0; slot < kMaxMembers; ++slot) LoadFace(slot);
  // Must follow the rebuilding of the member list, as the walking graphic is that of the first
  // member.
  RefreshPartySprite();
}

// Packs the lists into the blocks in the layout LoadFromStream expects: two bytes per id, one per
// count and one per use, with the same index meaning the same item in all three. The blocks must
// be full before the base class writes them.
void TWukgPartyInfo::SaveToStream(TStream& Stream) {
  memberCount_ = MemberCount();
  memberBlock_.clear();
  for (int32_t id : members_) AppendU16(memberBlock_, id);
  itemKinds_ = ItemKinds();
  idBlock_.clear();
  countBlock_.clear();
  useBlock_.clear();
  for (const TWukgInventoryEntry& e : items_) {
    AppendU16(idBlock_, e.Id);
    countBlock_.push_back(e.Count);
    useBlock_.push_back(e.Uses);
  }
  TCatalogBaseItem::SaveToStream(Stream);
  memberBlock_.clear();
  idBlock_.clear();
  countBlock_.clear();
  useBlock_.clear();
}

// ---------------------------------------------------------------------------
// Members and faces

int32_t TWukgPartyInfo::MemberId(int32_t Index) const {
  if (Index < 0 || Index >= MemberCount()) return 0;
  return members_[static_cast<size_t>(Index)];
}

// Does nothing, without a sign to the caller, when the party is full, the actor is already in it
// or the id is out of range. A new member goes last, so only that slot's face needs loading.
void TWukgPartyInfo::AddMember(int32_t ActorId) {
  if (MemberCount() >= kMaxMembers || HasMember(ActorId)) return;
  if (ActorId < 1 || ActorId > kMaxStoredId) return;
  members_.push_back(ActorId);
  LoadFace(MemberCount() - 1);
}

void TWukgPartyInfo::RemoveMember(int32_t ActorId) {
  auto it = std::find(members_.begin(), members_.end(), ActorId);
  if (it == members_.end()) return;
  const auto from = static_cast<int32_t>(it - members_.begin());
  members_.erase(it);
  // Members behind the removed one move up a slot, so their faces are reloaded. Removing the
  // second of four reloads slots 1 and 2 and empties slot 3.
  for (int32_t slot = from; slot < kMaxMembers; ++slot) {
    if (slot < MemberCount()) LoadFace(slot);
    else faces_[static_cast<size_t>(slot)].Clear();
  }
}

bool TWukgPartyInfo::HasMember(int32_t ActorId) const {
  return std::find(members_.begin(), members_.end(), ActorId) != members_.end();
}

void TWukgPartyInfo::LoadFace(int32_t Slot) {
  if (Slot < 0 || Slot >= MemberCount() || Slot >= kMaxMembers) return;
  TNimbalSheet& face = faces_[static_cast<size_t>(Slot)];
  const TWukgPartyActors* actors = Actors();
  if (!actors) {
    face.Clear();
    return;
  }
  const int32_t id = members_[static_cast<size_t>(Slot)];
  const int32_t index = actors->FaceIndex(id);
  // Faces are 48 pixels square, four to a row. Index 6 gives column 2, row 1, so the source corner
  // is (96, 48).
  const TPoint source{delphi::ModT(index, 4) * 48, delphi::DivT(index, 4) * 48};
  face.LoadFromFileAt(FindAssetFile(actors->FaceName(id), "FaceSet", PictureExtensions), source, false);
}

TNimbalSheet& TWukgPartyInfo::FaceSheet(int32_t Slot) {
  // Callers get a reference in every case; a slot out of range yields the spare blank sheet.
  if (Slot < 0 || Slot >= kMaxMembers) return noFace_;
  return faces_[static_cast<size_t>(Slot)];
}

void TWukgPartyInfo::DrawFace(int32_t Slot, int32_t X, int32_t Y) {
  if (!state_.Draw) return;
  TNimbalSheet& face = FaceSheet(Slot);
  state_.Draw->ScreenBoard().Draw(X, Y, face, face.BoundsRect());
}

// ---------------------------------------------------------------------------
// Inventory

int32_t TWukgPartyInfo::ItemIdAt(int32_t Index) const {
  if (Index < 0 || Index >= ItemKinds()) return 0;
  return items_[static_cast<size_t>(Index)].Id;
}

int32_t TWukgPartyInfo::ItemCountAt(int32_t Index) const {
  if (Index < 0 || Index >= ItemKinds()) return 0;
  return items_[static_cast<size_t>(Index)].Count;
}

int32_t TWukgPartyInfo::FindEntry(int32_t ItemId) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Id == ItemId) return static_cast<int32_t>(i);
  return -1;
}

// Finds the first entry whose id isn't smaller, then raises its count or inserts before it, which
// keeps the list sorted with one entry per id. Uses already spent on a carried item stay as they
// are.
void TWukgPartyInfo::AddItem(int32_t ItemId, int32_t N) {
  if (ItemId < 1 || ItemId > kMaxStoredId || N <= 0) return;
  size_t i = 0;
  while (i < items_.size() && items_[i].Id < ItemId) ++i;
  if (i < items_.size() && items_[i].Id == ItemId) {
    // The limit is applied before narrowing to 8 bits, where 300 would otherwise become 44, and
    // the 64-bit sum keeps a large N from overflowing.
    items_[i].Count = static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, int64_t{items_[i].Count} + N));
  } else {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i),
                  TWukgInventoryEntry{ItemId, static_cast<uint8_t>(std::min(kMaxItemCount, N)), 0});
  }
}

// The index must be valid. Spent uses belong to the piece just removed, so the next one starts at
// zero. The entry reference is dead once the erase has run.
void TWukgPartyInfo::RemoveEntryCount(size_t Index, int32_t N) {
  TWukgInventoryEntry& e = items_[Index];
  e.Count = static_cast<uint8_t>(std::max<int64_t>(0, int64_t{e.Count} - N));
  e.Uses = 0;
  if (e.Count == 0) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Index));
}

void TWukgPartyInfo::RemoveItem(int32_t ItemId, int32_t N) {
  if (N <= 0) return;
  const int32_t i = FindEntry(ItemId);
  if (i < 0) return;
  RemoveEntryCount(static_cast<size_t>(i), N);
}

// Counts one use and takes a piece away when its uses are spent. With three uses per piece, the
// first two only raise the counter; the third removes one piece, which also resets the counter.
// Items with 0 uses, or usable while equipped, are not consumed.
void TWukgPartyInfo::UseItemOnce(int32_t ItemId) {
  const TWukItemItem& item = DbItem->ItemById(ItemId);
  if (item.Uses == 0 || item.UsableWhenEquipped) return;
  const int32_t i = FindEntry(ItemId);
  if (i < 0) return;
  TWukgInventoryEntry& e = items_[static_cast<size_t>(i)];
  e.Uses = static_cast<uint8_t>(e.Uses + 1);
  if (e.Uses == item.Uses) RemoveItem(ItemId, 1);
}

int32_t TWukgPartyInfo::ItemCount(int32_t ItemId) const {
  const int32_t i = FindEntry(ItemId);
  return i < 0 ? 0 : items_[static_cast<size_t>(i)].Count;
}

int32_t TWukgPartyInfo::EquippedCount(int32_t ItemId) const {
  const TWukgPartyActors* actors = Actors();
  if (!actors) return 0;
  int32_t n = 0;
  for (int32_t id : members_)
    for (int32_t slot = 0; slot < 5; ++slot)
      if (actors->Equipment(id, slot) == ItemId) ++n;
  return n;
}

bool TWukgPartyInfo::HasItem(int32_t ItemId) const {
  return ItemCount(ItemId) > 0 || EquippedCount(ItemId) > 0;
}

// Scene 1 applies the menu rules and scene 2 the battle rules; in any other scene nothing is
// usable. Whether the party has the item is not checked here.
bool TWukgPartyInfo::CanUseItem(int32_t ItemId) const {
  if (ItemId == 0) return false;
  const uint8_t scene = state_.SceneIndex();
  if (scene == 1) return CanUseInMenu(ItemId);
  if (scene == 2) return CanUseInBattle(ItemId);
  return false;
}

bool TWukgPartyInfo::CanUseInMenu(int32_t ItemId) const {
  const TWukItemItem& item = DbItem->ItemById(ItemId);
  const TWukgSystem* system = state_.System.get();
  if (item.UsableWhenEquipped) {
    // Such an item depends on its skill's scope, and one outside 2 to 4 doesn't refuse it yet: the
    // item's kind below may still allow it.
    const uint8_t scope = DbSkill->ItemById(item.SkillId).Scope;
    if (scope >= 2 && scope <= 4) return true;
  }
  if (item.Kind == kItemMedicine || item.Kind == kItemSkillBook || item.Kind == kItemSeed) return true;
  if (item.Kind == kItemSwitch && item.SwitchOnField) return true;
  if (item.Kind != kItemSpecial) return false;
  const TWukSkillItem& skill = DbSkill->ItemById(item.SkillId);
  switch (skill.Kind) {
    case 1:
      return system && system->TeleportAllowed && TeleportPointCount() > 1 && !PartyAboard();
    case 2:
      return system && system->EscapeAllowed && EscapePointMapId() > 0 && !PartyAboard();
    case 3:
      return skill.UsableOnField != 0;
    default:
      break;
  }
  if (skill.Scope < 2) return false;
  const TWukgPartyActors* actors = Actors();
  const bool byClass = DbSystem && DbSystem->ClassBasedEquipment != 0;
  bool someoneMay = false;
  for (int32_t id : members_) {
    // The class permission is read one past the actor's class id, so class id 0 uses entry 1.
    // Without the actors' interface the class counts as 0 and members count as able to act.
    const bool allowed = byClass ? item.UsableByClass((actors ? actors->ClassId(id) : 0) + 1) != 0
                                 : item.UsableByActor(id) != 0;
    if (allowed && (!actors || actors->CanAct(id))) {
      someoneMay = true;
      break;
    }
  }
  if (!someoneMay) return false;
  // Having someone able to use it isn't enough: the skill must touch at least one state, HP or SP.
  // State numbers start at 1.
  for (int32_t state = 1; state <= skill.StateCount; ++state)
    if (skill.StateFlag(state)) return true;
  return skill.AffectsHp != 0 || skill.AffectsSp != 0;
}

bool TWukgPartyInfo::CanUseInBattle(int32_t ItemId) const {
  const TWukItemItem& item = DbItem->ItemById(ItemId);
  if (item.UsableWhenEquipped) return true;
  if (item.Kind == kItemMedicine && !item.FieldOnly) return true;
  if (item.Kind == kItemSwitch && item.SwitchInBattle) return true;
  if (item.Kind != kItemSpecial) return false;
  const TWukSkillItem& skill = DbSkill->ItemById(item.SkillId);
  return skill.IsNormalKind() || (skill.Kind == 3 && skill.UsableInBattle);
}

// ---------------------------------------------------------------------------
// Gold, timers and tallies

// Sums in 64 bits, so a huge amount saturates instead of wrapping.
void TWukgPartyInfo::AddGold(int32_t N) {
  gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold_} + N, 0, kMaxGold));
}

// A negative amount adds gold. Widening first also covers the lowest 32-bit value, which can't be
// negated in 32 bits.
void TWukgPartyInfo::SubtractGold(int32_t N) {
  gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold_} - N, 0, kMaxGold));
}

void TWukgPartyInfo::SetTimer(int32_t Which, int32_t Seconds) {
  // The extra 59 frames make the timer show the full number of seconds from its first frame: 2
  // seconds are stored as 179, and 179 / 60 is 2. Setting doesn't start the timer.
  const int64_t frames = int64_t{Seconds} * 60 + 59;
  Timer(Which).Frames = static_cast<int32_t>(std::clamp<int64_t>(frames, 0, kMaxTimerFrames));
}

void TWukgPartyInfo::StartTimer(int32_t Which, uint8_t Visible, uint8_t InBattle) {
  TWukgTimer& t = Timer(Which);
  t.Running = 1;
  t.Visible = Visible;
  t.InBattle = InBattle;
}

// The remaining frames are kept, so StartTimer continues from where the timer stood.
void TWukgPartyInfo::StopTimer(int32_t Which) {
  TWukgTimer& t = Timer(Which);
  t.Running = t.Visible = t.InBattle = 0;
}

void TWukgPartyInfo::UpdateTimers() {
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (!timers_[i].Running || timers_[i].Frames <= 0) continue;
    timers_[i].Frames -= 1;
    const int32_t frames = timers_[i].Frames;
    // A remainder of 59 means the whole seconds have just dropped, the moment event conditions on
    // the timer can change. From 179, the 60th update reaches 119 and refreshes; the 120th reaches
    // 59, refreshes and then ends the timer, since no whole second is left.
    if (frames % 60 == 59) RefreshMapEvents();
    // The refresh may have run scripts that set the timer anew: look again.
    if (timers_[i].Frames == frames && frames / 60 == 0)
      timers_[i].Running = timers_[i].Visible = timers_[i].InBattle = 0;
  }
}

void TWukgPartyInfo::CountBattle() { CountUp(battles_); }
void TWukgPartyInfo::CountVictory() { CountUp(victories_); }
void TWukgPartyInfo::CountDefeat() { CountUp(defeats_); }
void TWukgPartyInfo::CountEscape() { CountUp(escapes_); }
void TWukgPartyInfo::AddBattleTurn() { CountUp(battleTurns_); }
void TWukgPartyInfo::AddStep() { CountUp(steps_); }

// With A as the interval and B as the first turn, 3 and 2 match turns 2, 5, 8 and so on. An A of 0
// matches turn B alone and must be handled first, as the remainder would divide by zero.
bool TWukgPartyInfo::TurnMatches(int32_t A, int32_t B) const {
  const int64_t t = battleTurns_;
  if (A == 0) return t == B;
  return t >= B && t % A == int64_t{B} % A;
}

// ---------------------------------------------------------------------------
// Party measures

int32_t TWukgPartyInfo::AverageAgility() const {
  const TWukgPartyActors* actors = Actors();
  if (!actors || members_.empty()) return 1;
  int64_t sum = 0;
  for (int32_t id : members_) sum += actors->Agility(id);
  const int64_t average = sum / static_cast<int64_t>(members_.size());
  return average == 0 ? 1 : static_cast<int32_t>(average);
}

int32_t TWukgPartyInfo::AverageLevel() const {
  const TWukgPartyActors* actors = Actors();
  if (!actors || members_.empty()) return 1;
  int64_t sum = 0;
  for (int32_t id : members_) sum += actors->Level(id);
  const int64_t average = sum / static_cast<int64_t>(members_.size());
  return average == 0 ? 1 : static_cast<int32_t>(average);
}

// Weighs HP twice as much as SP, using party totals rather than an average of each member's share.
// Maximum SP is raised to at least 1 to avoid dividing by zero, so a party at full HP with no SP
// at all gets 200 / 3, cut to 66, and reads 34.
int32_t TWukgPartyInfo::ExhaustionPercent() const {
  const TWukgPartyActors* actors = Actors();
  if (!actors) return 0;
  int64_t hp = 0, maxHp = 0, sp = 0, maxSp = 0;
  for (int32_t id : members_) {
    hp += actors->Hp(id);
    maxHp += actors->MaxHp(id);
    sp += actors->Sp(id);
    maxSp += actors->MaxSp(id);
  }
  if (maxHp <= 0) return 0;
  // In extended precision, like the game's other real expressions: at exact
  // boundaries double gives another percentage (HP 1/1 and SP 1/10 read 30
  // instead of 31).
  const long double ratio =
      (static_cast<long double>(hp) / static_cast<long double>(maxHp) * 2 +
       static_cast<long double>(sp) / static_cast<long double>(std::max<int64_t>(maxSp, 1))) *
      100 / 3;
  const int64_t x = delphi::Trunc(ratio);
  return static_cast<int32_t>(std::clamp<int64_t>(100 - x, 0, 100));
}

// ---------------------------------------------------------------------------
// The live map, the teleport list and the party character

void TWukgPartyInfo::RefreshMapEvents() {
  if (state_.Map) state_.Map->Events.RefreshAllPages();
}
int32_t TWukgPartyInfo::TeleportPointCount() const { return state_.Teleport ? state_.Teleport->Count() : 0; }
// Map id 0 stands for no escape point, which is what CanUseInMenu tests for; the list is asked for
// the point only when it has entries.
int32_t TWukgPartyInfo::EscapePointMapId() const {
  return state_.Teleport && state_.Teleport->Count() > 0 ? state_.Teleport->EscapePoint().MapId : 0;
}
bool TWukgPartyInfo::PartyAboard() const { return state_.Party && state_.Party->Aboard != 0; }
void TWukgPartyInfo::RefreshPartySprite() {
  if (state_.Party) state_.Party->RefreshGraphic();
}
