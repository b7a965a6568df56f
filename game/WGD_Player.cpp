// Actors: the list, names and graphics, level and experience, skills, class
// change, battle commands, step states and the new-game actor.
#include "game/WGD_Player.h"

#include <algorithm>
#include <cstring>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/ScreenLink.h"
#include "media/DelphiMath.h"
#include "platform/codepage/code_page.h"

const char* const kInvalidActorText = "指定了无效的主角。";

namespace {

// The stored name that stands for the database's.
const std::string kDatabaseName = "\001";

// Holds a 64-bit result to a 32-bit range. Callers widen one operand first, so that the sum or
// difference itself cannot overflow.
int32_t ClampWide(int64_t V, int32_t Lo, int32_t Hi) {
  if (V < Lo) return Lo;
  if (V > Hi) return Hi;
  return static_cast<int32_t>(V);
}

}  // namespace

// The list.

TWukgPlayer::TWukgPlayer(TGameState& State)
    : TCatalog([](int32_t) -> std::unique_ptr<TCatalogItem> { throw EGameError(kInvalidActorText); }),
      state_(State) {
  Reset();
}

TWukgPlayer::~TWukgPlayer() = default;

// An actor needs the game state, which a factory taking the id alone cannot supply, so the one
// given to the base class just raises an error.
std::unique_ptr<TCatalogItem> TWukgPlayer::NewItem(int32_t ID) {
  return std::make_unique<TWukgPlayerItem>(state_, ID);
}

void TWukgPlayer::Reset() {
  TWukPlayer* const db = DbPlayer;
  // Without a database the count is 0 and the list ends up empty.
  const int32_t n = db ? db->Count() : 0;
  // Only database actors: ids the database lacks go.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!db || !db->Find(Items[static_cast<size_t>(i)]->ID)) Items.erase(Items.begin() + i);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = db->ItemAt(i)->ID;
    TCatalogItem* actor = Find(id);
    // An actor already in the list is reset in place, so references to it stay good across a
    // reset. A new one clears itself in its constructor, so both ways lead to the same starting
    // state.
    if (actor) actor->Clear();
    else GetOrCreate(id);
  }
}

TWukgPlayerItem* TWukgPlayer::FindActor(int32_t Id) const { return static_cast<TWukgPlayerItem*>(Find(Id)); }

// For callers to whom a missing actor is an error; FindActor is the variant that answers null
// instead.
TWukgPlayerItem& TWukgPlayer::Actor(int32_t Id) const {
  TWukgPlayerItem* actor = FindActor(Id);
  if (!actor) throw EGameError(kInvalidActorText);
  return *actor;
}

TWukgPlayerItem& TWukgPlayer::ActorAt(int32_t Index) const {
  // A negative index is caught here and ends in the same error as one for which ItemAt has no
  // item.
  TCatalogItem* actor = Index < 0 ? nullptr : ItemAt(Index);
  if (!actor) throw EGameError(kInvalidActorText);
  return *static_cast<TWukgPlayerItem*>(actor);
}

// Counts the database's actors rather than the list's. The queries below answer 0, false or an
// empty string for an id without an actor, so the party code can ask without testing first.
int32_t TWukgPlayer::ActorCount() const { return DbPlayer ? DbPlayer->Count() : 0; }
std::string TWukgPlayer::ActorName(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->GetName() : std::string();
}
int32_t TWukgPlayer::Level(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->Level() : 0;
}
int32_t TWukgPlayer::Hp(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->Hp : 0;
}
int32_t TWukgPlayer::MaxHp(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->MaxHp() : 0;
}
int32_t TWukgPlayer::Sp(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->Sp : 0;
}
int32_t TWukgPlayer::MaxSp(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->MaxSp() : 0;
}
int32_t TWukgPlayer::Agility(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->Agility() : 0;
}
std::string TWukgPlayer::FaceName(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->FaceName() : std::string();
}
int32_t TWukgPlayer::FaceIndex(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->FaceIndex() : 0;
}
int32_t TWukgPlayer::Equipment(int32_t Id, int32_t Slot) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->Equipment(Slot) : 0;
}
int32_t TWukgPlayer::ClassId(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->ClassId() : 0;
}
bool TWukgPlayer::CanAct(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  // Hit points are tested apart from the states, so an actor at 0 HP cannot act whatever the state
  // test says.
  return a && a->Hp > 0 && a->CanAct();
}

std::string TWukgPlayer::CharSetName(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->CharSetName() : std::string();
}

int32_t TWukgPlayer::CharSetIndex(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a ? a->CharSetIndex() : 0;
}

bool TWukgPlayer::CharSetTransparent(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a && a->CharSetFlags() != 0;
}

bool TWukgPlayer::ProtectedFromTerrain(int32_t Id) const {
  const TWukgPlayerItem* a = FindActor(Id);
  return a && a->NoTerrainDamage();
}

void TWukgPlayer::TerrainDamage(int32_t Id, int32_t Amount) {
  if (TWukgPlayerItem* a = FindActor(Id)) a->Damage(Amount, false);
}

void TWukgPlayer::TerrainHeal(int32_t Id, int64_t Amount) {
  // The amount is capped before it is narrowed; one above the 32-bit range could otherwise turn
  // negative and no longer heal.
  if (TWukgPlayerItem* a = FindActor(Id)) a->Heal(static_cast<int32_t>(std::min<int64_t>(Amount, INT32_MAX)));
}

void TWukgPlayer::UpdateStepStates() {
  for (int32_t i = 0; i < PartySize(state_); ++i)
    if (TWukgPlayerItem* a = PartyMember(state_, i)) a->UpdateStepStates();
}

// Null when the state has no party or no actors, and when the slot's id has no actor, so callers
// have to test the result.
TWukgPlayerItem* PartyMember(TGameState& State, int32_t Slot) {
  if (!State.PartyInfo || !State.Actors) return nullptr;
  return State.Actors->FindActor(State.PartyInfo->MemberId(Slot));
}

int32_t PartySize(const TGameState& State) { return State.PartyInfo ? State.PartyInfo->MemberCount() : 0; }

// The actor.

TWukgPlayerItem::TWukgPlayerItem(TGameState& State, int32_t ID) : TWukgUnitItem(State, ID) {
  TWukgPlayerItem::Clear();
}

TWukgPlayerItem::~TWukgPlayerItem() = default;

// Expects a loaded database with this actor in it, as DbPlayer is not tested here. Clear, which
// also runs without a database, makes its own tests instead of calling this first.
const TWukPlayerItem& TWukgPlayerItem::Db() const { return DbPlayer->ItemById(ID); }

// Null means that the actor's own curves, experience values and learnings apply. Curve,
// ExpForLevel, MaxLevel and AddExp all follow this one choice.
const TWukJobItem* TWukgPlayerItem::CurveClass() const {
  if (ClassOverride <= 0) return nullptr;
  return &DbJob->ItemById(ClassOverride);
}

// Kinds 0 to 5 are maximum HP, maximum SP, attack, defence, spirit and agility, the order that the
// arrays in ChangeClass rely on.
int32_t TWukgPlayerItem::Curve(int32_t Kind, int32_t Level) const {
  const TWukJobItem* job = CurveClass();
  return job ? job->Parameter(Kind, Level) : Db().Parameter(Kind, Level);
}

void TWukgPlayerItem::PushMessage(const std::string& Line) const {
  if (state_.Links.MessagePool) state_.Links.MessagePool->Push(Line);
}

void TWukgPlayerItem::Clear() {
  TWukgUnitItem::Clear();
  Name = kDatabaseName;
  Title = kDatabaseName;
  CharSetNameOverride.clear();
  CharSetIndexOverride = 0;
  CharSetFlagsOverride = 0;
  FaceNameOverride.clear();
  FaceIndexOverride = 0;
  MaxHpBonus = MaxSpBonus = 0;
  AttackBonus = DefenseBonus = SpiritBonus = AgilityBonus = 0;
  std::memset(EquipmentData, 0, sizeof EquipmentData);
  // Seven entries although commands live in slots 0 to 5: ChangeBattleCommands writes a 0 behind
  // the command it adds, which for slot 5 is entry 6.
  for (int32_t i = 0; i < 7; ++i) battlecommands::Set(BattleCommandData, i, -1);
  OwnCommands = 0;
  ComboCommand = 0;
  ComboCount = 1;
  BattleGraphicSetOverride = 0;
  skills_.clear();
  skillCount_ = 0;
  skillBlock_.clear();
  stateCount_ = 0;
  stateBlock_.clear();
  classChanging_ = false;
  LastBattleCommand = 0;
  ClearBattleSprite();
  battleItems_.clear();
  LevelValue = 1;
  ExpValue = 0;
  TwoWeapons = EquipmentFixed = AutoBattle = StrongDefenseFlag = 0;
  // Everything above stands without a database, leaving a level 1 actor with no experience; the
  // rest needs the actor's database entry.
  if (!DbPlayer) return;
  TWukPlayerItem* db = DbPlayer->Find(ID);
  if (!db) return;

  // The level has to be set first, since the experience, HP, SP and the learnings below are all
  // taken at that level.
  LevelValue = db->InitialLevel;
  ExpValue = ExpForLevel(LevelValue);
  Hp = db->Parameter(0, LevelValue);
  Sp = db->Parameter(1, LevelValue);
  // A saved actor's flags are its own: its record leaves out those that are
  // off, whatever the database says.
  if (!loading_) {
    TwoWeapons = db->TwoWeapons;
    EquipmentFixed = db->EquipmentLocked;
    AutoBattle = db->AutoBattle;
    StrongDefenseFlag = db->StrongDefense;
  }
  for (int32_t i = 0; i < db->Learnings.Count(); ++i) {
    const TWukPlayerLearningItem* l = db->Learnings.ItemAt(i);
    if (l->Level <= LevelValue) LearnSkill(l->SkillId);
  }

  // Initial equipment: a two-handed weapon leaves no second hand item (the
  // database's own initial set loses it too).
  auto isTwoHanded = [](int32_t itemId) {
    const TWukItemItem* item = DbItem ? DbItem->Find(itemId) : nullptr;
    return item && item->IsTwoHanded();
  };
  if (db->InitialEquipment(0) != 0 && db->InitialEquipment(1) != 0 &&
      (isTwoHanded(db->InitialEquipment(0)) || isTwoHanded(db->InitialEquipment(1))))
    db->SetInitialEquipment(1, 0);
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const int32_t itemId = db->InitialEquipment(slot);
    // An initial item that the actor may not equip leaves the slot empty.
    SetEquipment(slot, CanEquip(slot, itemId) ? itemId : 0);
  }
  // A second pass, so that all slots are filled before armour with state mode 1 puts its states on
  // the actor. Outside battle just the states with persistence 1 are added; in battle every
  // flagged one is.
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const TWukItemItem* item = SlotItem(slot);
    if (!item || !item->IsArmor() || item->StateMode != 1) continue;
    for (int32_t s = 1; s <= DbStatus->Count(); ++s)
      if (item->StateFlag(s) != 0 && (DbStatus->ItemById(s).Persistence == 1 || InBattle())) AddState(s);
  }
}

// The battle sprite of an actor that has not been in a battle: the next
// battle prepares it afresh.
void TWukgPlayerItem::ClearBattleSprite() {
  Cell = 0;
  StrikesApplied = StrikesDone = PlannedStrikes = 0;
  ProjectileFrames = 20;
  ProjectilePositions.clear();
  Trail.fill(TPoint{0, 0});
  MovementKind = 0;
  AfterImage = false;
  ExtraStrikes = 0;
  Ranged = Arc = false;
  ProjectileTargetMode = ProjectileSpeed = 0;
  CurrentHand = 0;
  PoseAnimationId = PoseAnimationCounter = 0;
  PoseAnimationPose = -1;
  BattleAutomatic = false;
  Prepared = false;
  pictures_.reset();
}

// Names and graphics.

std::string TWukgPlayerItem::GetName() const { return Name == kDatabaseName ? Db().Name : Name; }

std::string TWukgPlayerItem::GetTitle() const { return Title == kDatabaseName ? Db().Title : Title; }

// A text equal to the database name is stored as the marker, so the actor keeps following the
// database. GetName turns the marker back into the text.
void TWukgPlayerItem::SetName(const std::string& Text) { Name = Text == Db().Name ? kDatabaseName : Text; }

void TWukgPlayerItem::SetTitle(const std::string& Text) { Title = Text == Db().Title ? kDatabaseName : Text; }

std::string TWukgPlayerItem::CharSetName() const {
  // The override name decides for index and flags too: while it is empty all three come from the
  // database, whatever the other two overrides hold.
  return CharSetNameOverride.empty() ? Db().CharSetName : CharSetNameOverride;
}

int32_t TWukgPlayerItem::CharSetIndex() const {
  return CharSetNameOverride.empty() ? Db().CharSetIndex : CharSetIndexOverride;
}

int32_t TWukgPlayerItem::CharSetFlags() const {
  if (!CharSetNameOverride.empty()) return CharSetFlagsOverride;
  return Db().CharSetTranslucent ? 3 : 0;
}

void TWukgPlayerItem::SetCharSet(const std::string& Name, int32_t Index, bool Flag) {
  const TWukPlayerItem& db = Db();
  CharSetNameOverride = Name;
  CharSetIndexOverride = Index;
  CharSetFlagsOverride = Flag ? 3 : 0;
  // A graphic identical to the database's is not kept as an override. Name, index and flags must
  // all match, for a difference in the flags alone still needs the override.
  if (Name == db.CharSetName && Index == db.CharSetIndex &&
      CharSetFlagsOverride == (db.CharSetTranslucent ? 3 : 0)) {
    CharSetNameOverride.clear();
    CharSetIndexOverride = 0;
    CharSetFlagsOverride = 0;
  }
}

std::string TWukgPlayerItem::FaceName() const {
  return FaceNameOverride.empty() ? Db().FaceName : FaceNameOverride;
}

int32_t TWukgPlayerItem::FaceIndex() const {
  return FaceNameOverride.empty() ? Db().FaceIndex : FaceIndexOverride;
}

void TWukgPlayerItem::SetFace(const std::string& Name, int32_t Index) {
  const TWukPlayerItem& db = Db();
  FaceNameOverride = Name;
  FaceIndexOverride = Index;
  // Same rule as for the walking graphic: the database's own face is stored as no override.
  if (Name == db.FaceName && Index == db.FaceIndex) {
    FaceNameOverride.clear();
    FaceIndexOverride = 0;
  }
}

int32_t TWukgPlayerItem::BattleGraphicSet() const {
  return BattleGraphicSetOverride != 0 ? BattleGraphicSetOverride : Db().BattleGraphicSet;
}

// Level and experience.

namespace {

struct TExpParameters {
  int32_t Base, Inflation, Correction;
};

// The partial value of the experience sum after k of its L - 1 terms.
__int128 ExpPartial(const TExpParameters& P, int32_t L, __int128 K) {
  // The products need more than 64 bits: with levels and inflation near the 32-bit limit the last
  // term alone comes to about 2 to the power of 92. Base and correction are counted in full from
  // the start; K says how many inflation terms have been added.
  const __int128 n = L - 1;
  return n * P.Correction + n * P.Base + static_cast<__int128>(P.Inflation) * (K * (K + 1) / 2);
}

// (L - 1) * c + (L - 1) * b + f * (1 + 2 + ... + (L - 1)), built term by
// term: once a partial value passes the cap the level is out of reach.
// The terms grow one way, so the largest partial value is the first or the
// last.
int32_t ExpFor(const TExpParameters& P, int32_t L) {
  // Level 1 and anything below costs nothing, which LoseLevels relies on. With base 30, inflation
  // 30 and correction 0, level 3 costs 2 x 30 + 30 x (1 + 2) = 150.
  if (L < 2) return 0;
  const __int128 last = ExpPartial(P, L, L - 1);
  const __int128 largest = P.Inflation >= 0 ? last : ExpPartial(P, L, 1);
  // One above the cap is the mark for a level out of reach; MaxLevel tests for it, and AddExp can
  // never hold that much experience.
  if (largest > kMaxExp) return kMaxExp + 1;
  return last < INT32_MIN ? INT32_MIN : static_cast<int32_t>(last);
}

TExpParameters ExpParametersOf(const TWukJobItem* Job, const TWukPlayerItem& Actor) {
  if (Job) return {Job->ExpBase, Job->ExpIncrease, Job->ExpCorrection};
  return {Actor.ExpBase, Actor.ExpIncrease, Actor.ExpCorrection};
}

}  // namespace

int32_t TWukgPlayerItem::ExpForLevel(int32_t L) const {
  return ExpFor(ExpParametersOf(CurveClass(), Db()), L);
}

int32_t TWukgPlayerItem::MaxLevel() const {
  const TExpParameters p = ExpParametersOf(CurveClass(), Db());
  const int32_t top = Db().MaxLevel;
  if (top < 1) return 1;
  // Going from level L to L + 1 adds base + correction + inflation x L, which cannot be negative
  // under this condition. Halving is valid only because of that.
  if (p.Inflation >= 0 && int64_t{p.Base} + p.Correction >= 0) {
    // The experience never falls from one level to the next: the last
    // reachable level is found by halving.
    if (ExpFor(p, top) <= kMaxExp) return top;
    int32_t lo = 1, hi = top;  // lo reachable, hi not
    // lo stays reachable and hi out of reach throughout, so when they are neighbours lo is the
    // answer. Level 1 costs 0 and is a valid start for lo; the test above has shown that the top
    // level is a valid hi.
    while (hi - lo > 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      (ExpFor(p, mid) <= kMaxExp ? lo : hi) = mid;
    }
    return lo;
  }
  // Beyond this level every level is out of reach once the top one is, so a
  // database maximum far above it is not walked down one level at a time.
  int32_t start = top;
  const int64_t bound =
      10000001 + std::abs(int64_t{p.Inflation}) + 2 * (std::abs(int64_t{p.Base} + p.Correction) + 1);
  if (start > bound && ExpFor(p, start) > kMaxExp) start = static_cast<int32_t>(bound);
  for (int32_t level = start; level >= 1; --level)
    if (ExpFor(p, level) <= kMaxExp) return level;
  return 1;
}

void TWukgPlayerItem::AddExp(int32_t N, bool Show) {
  // N may be negative, but the level never falls here; LoseExp is the counterpart that lowers it.
  ExpValue = ClampWide(int64_t{ExpValue} + N, 0, kMaxExp);
  const int32_t old = LevelValue;
  const int32_t top = MaxLevel();
  while (LevelValue < top && ExpForLevel(LevelValue + 1) <= ExpValue) ++LevelValue;

  // A class change must come through here even when no level is gained, as for an actor of level
  // 1, or the new class's first skills would not be learnt.
  if (LevelValue > old || classChanging_) {
    if (Show) {
      const TWukVocabulary& terms = *DbVocabulary;
      PushMessage(GetName() + platform::Utf8ToCodePage("为") + terms.Level + "\001" +
                  std::to_string(LevelValue) + "\001" + terms.LevelUp);
    }
    const TWukJobItem* job = CurveClass();
    // Learns what lies above the old level up to the new one: from level 3 to 5 that is levels 4
    // and 5. When changing to a class, level 1 is let in as well, since a climb starting at level
    // 1 would skip it.
    auto learn = [&](int32_t level, int32_t skill) {
      if ((old < level && level <= LevelValue) || (classChanging_ && job && level == 1))
        LearnAnnounced(skill, Show);
    };
    if (job) {
      for (int32_t i = 0; i < job->Learnings.Count(); ++i)
        learn(job->Learnings.ItemAt(i)->Level, job->Learnings.ItemAt(i)->SkillId);
    } else {
      const TWukPlayerItem& db = Db();
      for (int32_t i = 0; i < db.Learnings.Count(); ++i)
        learn(db.Learnings.ItemAt(i)->Level, db.Learnings.ItemAt(i)->SkillId);
    }
    if (Show) PushMessage("");
  }
  // A gained level does not heal; HP and SP are merely held to the maximum of the level now
  // reached.
  Hp = std::min(Hp, MaxHp());
  Sp = std::min(Sp, MaxSp());
}

void TWukgPlayerItem::LoseExp(int32_t N) {
  // Experience stops at 0. The level then falls until its own cost is covered, and never below 1.
  ExpValue = ClampWide(int64_t{ExpValue} - N, 0, kMaxExp);
  while (LevelValue > 1 && ExpValue < ExpForLevel(LevelValue)) --LevelValue;
  Hp = std::min(Hp, MaxHp());
  Sp = std::min(Sp, MaxSp());
}

void TWukgPlayerItem::GainLevels(int32_t N, bool Show) {
  // Levels are gained by way of experience, so cap, learnings and messages are handled in AddExp
  // alone. With level 3 costing 150, an actor of level 1 with 20 points gaining two levels gets
  // 130.
  const int32_t target = ClampWide(int64_t{LevelValue} + N, INT32_MIN, INT32_MAX);
  AddExp(ClampWide(int64_t{ExpForLevel(target)} - ExpValue, INT32_MIN, INT32_MAX), Show);
}

void TWukgPlayerItem::LoseLevels(int32_t N) {
  // Progress within the level is lost too, as the experience drops to the exact cost of the target
  // level. A target below 1 costs 0, so all experience goes.
  const int32_t target = ClampWide(int64_t{LevelValue} - N, INT32_MIN, INT32_MAX);
  LoseExp(ClampWide(int64_t{ExpValue} - ExpForLevel(target), INT32_MIN, INT32_MAX));
}

// Skills.

int32_t TWukgPlayerItem::SkillAt(int32_t Index) const {
  return Index >= 0 && Index < SkillCount() ? skills_[static_cast<size_t>(Index)] : 0;
}

bool TWukgPlayerItem::HasSkill(int32_t SkillId) const {
  // Works only while the ids are in ascending order, which LearnSkill keeps by inserting at the
  // right place. Code that fills the list by other means has to keep that order as well.
  return std::binary_search(skills_.begin(), skills_.end(), SkillId);
}

void TWukgPlayerItem::LearnSkill(int32_t SkillId) {
  // A skill the database lacks is not learnt: no window could name it, and
  // a save would not keep it.
  if (SkillId <= 0 || !DbSkill || !DbSkill->Find(SkillId)) return;
  auto at = std::lower_bound(skills_.begin(), skills_.end(), SkillId);
  if (at != skills_.end() && *at == SkillId) return;
  skills_.insert(at, SkillId);
}

void TWukgPlayerItem::ForgetSkill(int32_t SkillId) {
  auto at = std::lower_bound(skills_.begin(), skills_.end(), SkillId);
  if (at != skills_.end() && *at == SkillId) skills_.erase(at);
}

void TWukgPlayerItem::LearnAnnounced(int32_t SkillId, bool Show) {
  LearnSkill(SkillId);
  // The message is sent for a skill the actor had already too, because LearnSkill does not report
  // whether anything was added.
  if (Show) PushMessage(DbSkill->ItemById(SkillId).Name + DbVocabulary->SkillLearned);
}

// Class change.

void TWukgPlayerItem::ChangeClass(int32_t ClassId, bool LevelReset, int32_t SkillMode, int32_t ParameterMode,
                                  bool Show) {
  // An unknown class (or a negative one) raises the class table's message
  // before anything of the actor changes; 0 is no class.
  if (ClassId != 0) DbJob->ItemById(ClassId);
  // Level and skills are noted before anything changes: the level is climbed again under the new
  // class, and the skills may be put back at the end.
  const int32_t oldLevel = LevelValue;
  const std::vector<int32_t> oldSkills = skills_;
  const bool differs = ClassId != this->ClassId();
  classChanging_ = differs;
  if (differs) {
    // The equipment comes off before the parameters are measured, so that item bonuses do not get
    // into the values carried over.
    for (int32_t slot = 0; slot < kEquipSlots; ++slot) Unequip(slot);
    skills_.clear();
  }
  // HP and SP have to be saved here, since LoseLevels below cuts them to the maximums of the lower
  // level.
  const int32_t oldHp = Hp, oldSp = Sp;
  const int32_t old[6] = {MaxHp(), MaxSp(), Attack(), Defense(), Spirit(), Agility()};

  // From here on experience and parameters follow the new class, so this must come after measuring
  // the old values and before the level is worked out again.
  ClassOverride = ClassId;
  if (ClassId > 0) {
    const TWukJobItem& job = DbJob->ItemById(ClassId);
    TwoWeapons = job.TwoWeapons;
    EquipmentFixed = job.EquipmentLocked;
    AutoBattle = job.AutoBattle;
    StrongDefenseFlag = job.StrongDefense;
    BattleGraphicSetOverride = job.BattleGraphicSet;
    std::memcpy(BattleCommandData, job.BattleCommandData, sizeof BattleCommandData);
  } else {
    const TWukPlayerItem& db = Db();
    TwoWeapons = db.TwoWeapons;
    EquipmentFixed = db.EquipmentLocked;
    AutoBattle = db.AutoBattle;
    StrongDefenseFlag = db.StrongDefense;
    BattleGraphicSetOverride = db.BattleGraphicSet;
    std::memcpy(BattleCommandData, db.BattleCommandData, sizeof BattleCommandData);
  }
  // From now on BattleCommand reads the table copied above instead of the database's.
  OwnCommands = 1;

  // For a level up to 99 the target is 1 or less and the experience goes to 0. From level 40 the
  // target is -58; without a reset, GainLevels(39) then climbs again at the new class's cost and
  // learns its skills on the way.
  LoseLevels(98);
  if (!LevelReset) {
    // With skill mode 0 the skills learnt on the climb are thrown away below, so they are not
    // announced.
    GainLevels(oldLevel - 1, Show && SkillMode > 0 && differs);
  } else if (SkillMode > 0 && differs) {
    // Without a class the actor's own level-1 learnings stand in.
    const TWukJobItem* job = CurveClass();
    // After a level reset AddExp is not called, so the level 1 learnings have to be handed out
    // here.
    if (job) {
      for (int32_t i = 0; i < job->Learnings.Count(); ++i)
        if (job->Learnings.ItemAt(i)->Level == 1) LearnAnnounced(job->Learnings.ItemAt(i)->SkillId, Show);
    } else {
      const TWukPlayerItem& db = Db();
      for (int32_t i = 0; i < db.Learnings.Count(); ++i)
        if (db.Learnings.ItemAt(i)->Level == 1) LearnAnnounced(db.Learnings.ItemAt(i)->SkillId, Show);
    }
  }

  // Mode 0 puts the old skills back in place of the new ones, mode 2 joins both, and any other
  // mode leaves the list as it stands. Joining goes through LearnSkill, which keeps the order and
  // skips duplicates.
  if (SkillMode == 0) {
    skills_ = oldSkills;
  } else if (SkillMode == 2) {
    for (int32_t s : oldSkills) LearnSkill(s);
  }

  // The old bonuses must be gone before the new values are measured, or they would count twice.
  MaxHpBonus = MaxSpBonus = AttackBonus = DefenseBonus = SpiritBonus = AgilityBonus = 0;
  int32_t* bonus[6] = {&MaxHpBonus, &MaxSpBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus};
  if (ParameterMode == 0 || ParameterMode == 1) {
    const int32_t now[6] = {MaxHp(), MaxSp(), Attack(), Defense(), Spirit(), Agility()};
    // The bonus is the gap between the wanted and the measured value. With an old attack of 80 and
    // 50 in the new class, mode 0 gives +30 and keeps 80, while mode 1 aims at 40 and gives -10.
    for (int k = 0; k < 6; ++k) *bonus[k] = (ParameterMode == 0 ? old[k] : old[k] / 2) - now[k];
  } else if (ParameterMode == 2) {
    // The parameters of the class at level 1 (the actor's own without one).
    for (int k = 0; k < 6; ++k) *bonus[k] = Curve(k, 1) - Curve(k, LevelValue);
  }

  // The inner maximum keeps the upper bound from falling below the lower one, for which std::clamp
  // is undefined.
  Hp = std::clamp(oldHp, 1, std::max(1, MaxHp()));
  Sp = ClampWide(oldSp, 0, MaxSp());
  // Left on, it would make each later AddExp behave like a class change and hand out the level 1
  // skills again.
  classChanging_ = false;
}

// Battle commands.

int32_t TWukgPlayerItem::BattleCommand(int32_t Slot) const {
  if (Slot < 0 || Slot > 5) return -1;
  // Until the actor has commands of its own the database's apply, so a change there is seen at
  // once.
  return OwnCommands ? battlecommands::Get(BattleCommandData, Slot) : Db().BattleCommand(Slot);
}

void TWukgPlayerItem::SetBattleCommand(int32_t Slot, int32_t Id) {
  if (Slot < 0 || Slot > 5) return;
  // Writes the actor's own table without switching to it; BattleCommand reads that table once
  // OwnCommands is set.
  battlecommands::Set(BattleCommandData, Slot, Id);
}

void TWukgPlayerItem::ChangeBattleCommands(int32_t CommandId, bool Add) {
  if (DbBattle && CommandId > DbBattle->Commands.Count()) return;
  // The first change starts from a copy of the database's commands. Setting the flag without the
  // copy would leave just the empty entries from Clear.
  if (!OwnCommands) {
    std::memcpy(BattleCommandData, Db().BattleCommandData, sizeof BattleCommandData);
    OwnCommands = 1;
  }
  auto entry = [this](int32_t slot) { return battlecommands::Get(BattleCommandData, slot); };
  if (Add) {
    // The first entry below 1 ends the commands and takes the new one, with a 0 behind it: 1, 2,
    // 0, -1, -1, -1 plus command 5 becomes 1, 2, 5, 0, -1, -1. A command met on the way is not
    // added twice, and a full table stays as it is.
    for (int32_t slot = 0; slot <= 5; ++slot) {
      if (entry(slot) == CommandId) return;
      if (entry(slot) < 1) {
        battlecommands::Set(BattleCommandData, slot, CommandId);
        battlecommands::Set(BattleCommandData, slot + 1, 0);
        return;
      }
    }
  } else if (CommandId > 0) {
    for (int32_t slot = 0; slot <= 5; ++slot) {
      if (entry(slot) != CommandId) continue;
      // The entries behind move up so that no gap ends the list early: taking 3 from 1, 3, 4, 0,
      // -1, -1 leaves 1, 4, 0, -1, -1, -1.
      for (int32_t i = slot; i < 5; ++i) battlecommands::Set(BattleCommandData, i, entry(i + 1));
      battlecommands::Set(BattleCommandData, 5, -1);
      return;
    }
  } else if (CommandId == 0) {
    // Removing command 0 empties the whole table, leaving 0, -1, -1, -1, -1, -1.
    for (int32_t slot = 0; slot <= 5; ++slot) battlecommands::Set(BattleCommandData, slot, -1);
    battlecommands::Set(BattleCommandData, 0, 0);
  }
}

// Step states.

void TWukgPlayerItem::UpdateStepStates() {
  // The tally belongs to the party, so all members' states act on the same steps, not counted from
  // when a state was caught.
  const int32_t steps = state_.PartyInfo ? state_.PartyInfo->Steps() : 0;
  bool flash = false;
  for (int32_t id = 1; id <= DbStatus->Count(); ++id) {
    if (!HasState(id)) continue;
    const TWukStatusItem& s = DbStatus->ItemById(id);
    // An interval of 3 acts at steps 3, 6, 9 and so on. The test for above 0 comes first and also
    // keeps a zero out of the division. HP and SP have separate intervals and may both act on one
    // step.
    if (s.HpStepInterval > 0 && delphi::ModT(steps, s.HpStepInterval) == 0) {
      if (s.HpEffectMode == 1) {
        Heal(s.HpStepPoints);
      } else if (s.HpEffectMode == 0) {
        Damage(s.HpStepPoints, false);
        flash = true;
      }
    }
    if (s.SpStepInterval > 0 && delphi::ModT(steps, s.SpStepInterval) == 0) {
      if (s.SpEffectMode == 1) {
        GainSp(s.SpStepPoints);
      } else if (s.SpEffectMode == 0) {
        LoseSp(s.SpStepPoints);
        flash = true;
      }
    }
  }
  // One flash for the actor, however many states took HP or SP on this step; healing alone gives
  // none.
  if (flash) FlashScreenForStepDamage();
}

// Poses.

void TWukgPlayerItem::RestorePose() {
  // Death outranks other states, and any state outranks the remembered pose. A remembered pose
  // other than 1, 2 or 13 is not taken up again.
  const int32_t top = TopState();
  if (top == kDeathState) Pose = 7;
  else if (top != 0) Pose = 9;
  else if (RememberedPose == 1 || RememberedPose == 2 || RememberedPose == 13) Pose = RememberedPose;
  else Pose = 15;
}

int32_t TWukgPlayerItem::PartySlot() const {
  // The size is 0 in a state without a party, so the loop does not run and PartyInfo is not
  // touched.
  const int32_t n = PartySize(state_);
  for (int32_t i = 0; i < n; ++i)
    if (state_.PartyInfo->MemberId(i) == ID) return i;
  return -1;
}

void TWukgPlayerItem::FlashScreenForStepDamage() {
  if (state_.ScreenLink) state_.ScreenLink->StartFlash(31, 10, 10, 20, 6, 0);
}
