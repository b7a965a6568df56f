#include "game/WGD_Event.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "data/WD_Event.h"
#include "data/WD_Map.h"
#include "game/GameFlags.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/SceneLink.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"
#include "media/ScopedFlag.h"

const char* const kInvalidCommandText = "指定了无效的命令。";

namespace {

std::unique_ptr<TWukgEventScripter> NewScripter(TGameState& state) {
  std::unique_ptr<TWukgEventScripter> s;
  if (state.Scripts) s = state.Scripts->NewEventScripter();
  if (!s) s = std::make_unique<TWukgKeptScripter>();
  return s;
}

// The shape of a saved live event: the character's and the event's chunks,
// read without binding to any map, so that a saved list can be checked
// before anything live is touched. Its state is one that holds nothing.
TGameState& ShapeState() {
  static TGameFlags flags;
  static TSceneLinks links;
  static TGameState state(flags, links);
  return state;
}

class TWukgEventShape : public TWukgCharacter {
 public:
  explicit TWukgEventShape(int32_t id) : TWukgCharacter(ShapeState(), id) {}
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override {
    switch (ID) {
      case 101:
        DefineBoolean(Desc, started_, 0);
        break;
      case 102:
        DefineInteger(Desc, routeIndex_, 0);
        break;
      case 103:
        DefineBoolean(Desc, startedByKey_, 0);
        break;
      case 108:
        DefineRecord(Desc, scripter_);
        break;
      default:
        TWukgCharacter::DescribeField(ID, Desc, Reading);
        break;
    }
  }
  void UpdateMovement() override {}

 private:
  uint8_t started_ = 0;
  int32_t routeIndex_ = 0;
  uint8_t startedByKey_ = 0;
  TWukgKeptScripter scripter_;
};

std::unique_ptr<TCatalogItem> NewEventShape(int32_t id) { return std::make_unique<TWukgEventShape>(id); }

// The stamps of the lists' tables, unique in the process: a table and the
// events it was made for carry the same one.
std::atomic<uint32_t> lastIndexStamp{0};
// Counts every event leaving its table (binding anew, or choosing its page
// outside a refresh of its list): while it stands still, a list whose events
// all carried its stamp at its last look still has them all.
std::atomic<uint64_t> indexLeaves{0};

}  // namespace

// ---- TWukgEventItem ----

TWukgEventItem::TWukgEventItem(TGameState& state, int32_t id) : TWukgCharacter(state, id) {
  Scripter = NewScripter(state);
  TWukgEventItem::Clear();
}

void TWukgEventItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 101:
      DefineBoolean(Desc, Started, 0);
      break;
    case 102:
      DefineInteger(Desc, RouteIndex, 0);
      break;
    case 103:
      DefineBoolean(Desc, StartedByKey, 0);
      break;
    case 108:
      DefineRecord(Desc, *Scripter);
      break;
    default:
      TWukgCharacter::DescribeField(ID, Desc, Reading);
      break;
  }
}

void TWukgEventItem::BindMapEvent() {
  TWukMap* file = state_.MapFile;
  mapEvent_ = file ? file->Events.Find(ID) : nullptr;
  if (mapEvent_ == nullptr) throw EGameError(kInvalidCommandText);
  CompilePages();
}

void TWukgEventItem::CompilePages() {
  pages_.clear();
  fails_.clear();
  LeaveIndex();
  const int32_t n = mapEvent_->Pages.Count();
  pages_.reserve(static_cast<size_t>(n));
  for (int32_t id = n; id >= 1; --id) {
    TCompiledPage p{};
    p.Id = id;
    p.Page = mapEvent_->Pages.Find(id);
    if (p.Page) {
      const TWukEventCondition& c = p.Page->Condition;
      p.Flags = c.Flags;
      p.CompareOp = c.CompareOp;
      p.VariableValue = c.VariableValue;
      p.Timer1Seconds = c.Timer1Seconds;
      p.Timer2Seconds = c.Timer2Seconds;
      const int32_t ids[kPageInputs] = {c.SwitchAId, c.SwitchBId, c.VariableId, c.ItemId, c.ActorId, 0, 0};
      const uint8_t bits[kPageInputs] = {kCondSwitchA, kCondSwitchB, kCondVariable, kCondItem,
                                         kCondActor,   kCondTimer1,  kCondTimer2};
      for (int32_t k = 0; k < kPageInputs; ++k) {
        p.InputId[k] = ids[k];
        if (!(c.Flags & bits[k])) p.InputId[k] = 0;
      }
    }
    pages_.push_back(p);
  }
}

void TWukgEventItem::Clear() {
  TWukgCharacter::Clear();
  page_ = nullptr;
  Scripter->Clear();
  BindMapEvent();
  MapId = state_.MapFile->ID;
  X = mapEvent_->X;
  Y = mapEvent_->Y;
  Started = 0;
  RouteIndex = 0;
  StartedByKey = 0;
  RefreshPage();
  // A saved event's look and movement are its own: the chunks its record
  // left out are at their defaults, whatever the page gives (pattern,
  // transparency, frequency, overlap, facing lock, effective walk-through,
  // rest limit, sprite file and index).
  if (loading_) SetChunkDefaults(*this, {23, 24, 32, 34, 36, 51, 54, 73, 74});
}

void TWukgEventItem::LoadFromStream(TStream& Stream) {
  {
    // The reader clears first; that Clear chooses the page but leaves what
    // the page would set to the record.
    const ScopedFlag loading(loading_);
    TWukgCharacter::LoadFromStream(Stream);
  }
  if (RouteIndex < 0) RouteIndex = 0;
  BindMapEvent();
  RefreshPage();
}

void TWukgEventItem::LeaveIndex() {
  indexStamp_ = 0;
  indexLeaves.fetch_add(1, std::memory_order_relaxed);
}

int32_t TWukgEventItem::PageId() const { return page_ ? page_->ID : 0; }

int32_t TWukgEventItem::Trigger() const { return page_ ? page_->Trigger : int32_t{kTriggerNone}; }

TWukMoveRoute* TWukgEventItem::RouteOf(bool forced) {
  if (forced) return TWukgCharacter::RouteOf(true);
  return page_ ? &page_->MoveRoute : nullptr;
}

int32_t* TWukgEventItem::RouteIndexOf(bool forced) {
  return forced ? TWukgCharacter::RouteIndexOf(true) : &RouteIndex;
}

// ---- pages ----

namespace {

enum : int32_t {
  kInSwitchA = 0,
  kInSwitchB = 1,
  kInVariable = 2,
  kInItem = 3,
  kInActor = 4,
  kInTimer1 = 5,
  kInTimer2 = 6,
};

// What a page condition reads of the game, by input position: a switch's
// value, a variable's, 1 when the item is held (in the inventory or worn by
// a member), 1 when the actor is in the party, a timer's seconds.
int32_t ReadInput(const TGameState& state, int32_t kind, int32_t id) {
  const TWukgSystem* system = state.System.get();
  const TWukgPartyInfo* party = state.PartyInfo.get();
  switch (kind) {
    case kInSwitchA:
    case kInSwitchB:
      return system ? system->Switch(id) : 0;
    case kInVariable:
      return system ? system->Variable(id) : 0;
    case kInItem:
      return party && party->HasItem(id) ? 1 : 0;
    case kInActor:
      return party && party->HasMember(id) ? 1 : 0;
    case kInTimer1:
      return party ? party->Timer1Seconds() : 0;
    default:
      return party ? party->Timer2Seconds() : 0;
  }
}

}  // namespace

template <class Read>
TWukEventPageItem* TWukgEventItem::Candidate(Read read) const {
  for (const TCompiledPage& p : pages_) {
    // A page id the list lacks raises its message when the walk gets there.
    if (p.Page == nullptr) mapEvent_->Pages.ItemById(p.Id);
    const uint8_t f = p.Flags;
    if ((f & kCondSwitchA) && read(kInSwitchA, p) == 0) continue;
    if ((f & kCondSwitchB) && read(kInSwitchB, p) == 0) continue;
    if ((f & kCondVariable) && ConditionFails(p.CompareOp, read(kInVariable, p), p.VariableValue)) continue;
    if ((f & kCondItem) && read(kInItem, p) == 0) continue;
    if ((f & kCondActor) && read(kInActor, p) == 0) continue;
    if ((f & kCondTimer1) && !(read(kInTimer1, p) <= p.Timer1Seconds)) continue;
    if ((f & kCondTimer2) && !(read(kInTimer2, p) <= p.Timer2Seconds)) continue;
    return p.Page;
  }
  return nullptr;
}

const TWukEventPageItem* TWukgEventItem::DuePage() const {
  const TGameState& state = state_;
  return Candidate(
      [&state](int32_t kind, const TCompiledPage& p) { return ReadInput(state, kind, p.InputId[kind]); });
}

void TWukgEventItem::RefreshPage() {
  LeaveIndex();
  const TGameState& state = state_;
  ApplyCandidate(Candidate(
      [&state](int32_t kind, const TCompiledPage& p) { return ReadInput(state, kind, p.InputId[kind]); }));
}

void TWukgEventItem::RangeOf(const TCompiledPage& p, int32_t kind, int64_t& low, int64_t& high,
                             bool& outside) {
  low = std::numeric_limits<int32_t>::min();
  high = std::numeric_limits<int32_t>::max();
  outside = false;
  switch (kind) {
    case kInVariable: {
      const int64_t c = p.VariableValue;
      switch (p.CompareOp) {
        case 0:
          low = high = c;
          break;
        case 1:
          low = c;
          break;
        case 2:
          high = c;
          break;
        case 3:
          low = c + 1;
          break;
        case 4:
          high = c - 1;
          break;
        case 5:
          low = high = c;
          outside = true;
          break;
        default:  // unknown comparisons hold
          break;
      }
      break;
    }
    case kInTimer1:
      high = p.Timer1Seconds;
      break;
    case kInTimer2:
      high = p.Timer2Seconds;
      break;
    default:  // switches, items and actors hold when not 0
      low = high = 0;
      outside = true;
      break;
  }
}

void TWukgEventItem::RefreshPageFromFails() {
  // The walk of Candidate: the first page without a failing condition, where
  // a page the map's list lacks raises its message.
  TWukEventPageItem* candidate = nullptr;
  for (size_t k = 0; k < pages_.size(); ++k) {
    if (fails_[k] != 0) continue;
    if (pages_[k].Page == nullptr) mapEvent_->Pages.ItemById(pages_[k].Id);
    candidate = pages_[k].Page;
    break;
  }
  ApplyCandidate(candidate);
}

void TWukgEventItem::ApplyCandidate(TWukEventPageItem* candidate) {
  if (candidate == nullptr) {
    // No page applies: invisible, walk-through, never triggers.
    Started = 0;
    LockedByEvent = 0;
    page_ = nullptr;
    EffectiveWalkThrough = 1;
    return;
  }
  if (candidate == page_) return;

  const TWukEventPageItem* old = page_;
  page_ = candidate;
  const TWukEventPageItem& p = *candidate;
  Started = 0;
  LockedByEvent = 0;
  SpriteFile = p.CharSetName;
  SpriteIndex = p.CharSetIndex;
  const uint8_t direction = p.Direction <= kDirLeft ? p.Direction : uint8_t{kDirDown};
  if (SubStep == 0 && (old == nullptr || old->Direction != p.Direction || old->Pattern != p.Pattern)) {
    MoveDirection = direction;
    Facing = direction;
  }
  if (p.AnimationType == kAnimNone || p.AnimationType == kAnimSpinning) Pattern = p.Pattern;
  Transparency = p.Translucent ? 3 : 0;
  // The page's settings index the speed and frequency tables: kept in their
  // ranges.
  Frequency = delphi::Clamp(p.MoveFrequency, 1, 8);
  Layer = p.Priority;
  OverlapForbidden = p.ForbidOverlap;
  AnimationType = p.AnimationType <= kAnimSpinning ? p.AnimationType : uint8_t{kAnimStandard};
  Speed = delphi::Clamp(p.MoveSpeed, 1, 6);
  FacingLocked =
      (AnimationType == kAnimFixed || AnimationType == kAnimFixedStepping || AnimationType == kAnimNone) ? 1
                                                                                                         : 0;
  if (FacingLocked) Facing = direction;
  const int32_t r = RestLimitOfFrequency(Frequency);
  if (p.MoveType == kMoveRandom) RestLimit = (Random(4) + 3) * r / 5;
  else if (p.MoveType == kMoveCustom) RestLimit = r / 2;
  else RestLimit = r;
  if (old == nullptr || !p.MoveRoute.SameCommandCodes(old->MoveRoute)) RouteIndex = 0;
  EffectiveWalkThrough = WalkThrough;
  Scripter->Clear();
}

// ---- starting ----

void TWukgEventItem::Start() {
  if (!Present || Started || page_ == nullptr) return;
  // A script of only its end line has nothing to run.
  if (page_->Script.Count() <= 1) return;
  Started = 1;
  LockedByEvent = 1;
  const int32_t trigger = Trigger();
  if (trigger <= kTriggerEventTouch && !FacingLocked && AnimationType != kAnimSpinning && state_.Party) {
    const uint8_t keep = MoveDirection;
    FaceToward(state_.Party->X, state_.Party->Y);
    Facing = MoveDirection;
    MoveDirection = keep;
  }
}

bool TWukgEventItem::TouchedBy(int32_t cellX, int32_t cellY) {
  const TWukgParty* party = state_.Party.get();
  return party && party->X == cellX && party->Y == cellY && Trigger() == kTriggerEventTouch;
}

bool TWukgEventItem::CheckTouchHere() {
  if (MainScriptRunning() || Layer == 1 || !TouchedBy(X, Y) || state_.Party->ForcedRouteRunning) return false;
  RestCounter = 0;
  Start();
  StartedByKey = 0;
  return true;
}

bool TWukgEventItem::CheckTouchAhead() {
  if (MainScriptRunning() || Layer != 1) return false;
  const TWukgMap& map = Map();
  const int32_t ax = map.RoundX(delphi::AddW(X, DirectionDx(MoveDirection)));
  const int32_t ay = map.RoundY(delphi::AddW(Y, DirectionDy(MoveDirection)));
  if (!TouchedBy(ax, ay)) return false;
  RestCounter = 0;
  Start();
  StartedByKey = 0;
  return true;
}

// ---- movement ----

void TWukgEventItem::MoveStep(int32_t direction) {
  TWukgMap& map = Map();
  const uint32_t generation = map.Generation();
  TWukgCharacter::MoveStep(direction);
  if (map.Generation() != generation) return;
  if (SubStep == 0) CheckTouchAhead();
}

void TWukgEventItem::UpdateFacing() {
  if (page_ && page_->AnimationType != kAnimSpinning) TWukgCharacter::UpdateFacing();
}

void TWukgEventItem::Update() {
  if (!Present || page_ == nullptr || UpdatedThisFrame) return;
  if (Trigger() == kTriggerParallel) {
    TWukgMap& map = Map();
    TWukgMap::TBusy busy(map);
    const uint32_t generation = map.Generation();
    // Marked first: a character the script moves may ask this event to step
    // aside, which must not run the script a second time.
    UpdatedThisFrame = 1;
    if (!Scripter->IsRunning()) Scripter->StartScript(ID, page_->Script);
    Scripter->UpdateParallel();
    if (map.Generation() != generation) return;
    UpdatedThisFrame = 0;
  }
  TWukgCharacter::Update();
}

void TWukgEventItem::UpdateMovement() {
  if (page_ == nullptr) return;
  TWukgMap& map = Map();
  const uint32_t generation = map.Generation();
  auto gone = [&] { return map.Generation() != generation; };
  ExecuteMoveRoute(true);
  if (gone() || page_ == nullptr) return;
  if (Trigger() == kTriggerAutoStart) {
    Start();
    StartedByKey = 0;
  }
  if (SubStep > 0) return;
  CheckTouchHere();
  if (page_ == nullptr || LockedByEvent || ForcedRouteRunning || page_->MoveType == kMoveFixed ||
      RestCounter < RestLimit)
    return;
  const bool keepMoving = state_.System && state_.System->KeepEventsMoving;
  if (MainScriptRunning() && !keepMoving) return;

  const uint8_t oldDirection = MoveDirection;
  const uint8_t moveType = page_->MoveType;
  const int32_t r = RestLimitOfFrequency(Frequency);
  switch (moveType) {
    case kMoveRandom: {
      const int32_t draw = Random(10);
      if (draw <= 1) TurnLeft();
      else if (draw <= 3) TurnRight();
      else if (draw == 4) TurnAround();
      else if (draw >= 8) {
        RestCounter = Random(RestLimit);
        return;
      }
      MoveStep(MoveDirection);
      break;
    }
    case kMoveUpDown:
    case kMoveLeftRight: {
      if (moveType == kMoveUpDown && MoveDirection != kDirUp && MoveDirection != kDirDown)
        MoveDirection = kDirDown;
      if (moveType == kMoveLeftRight && MoveDirection != kDirLeft && MoveDirection != kDirRight)
        MoveDirection = kDirRight;
      MoveStep(MoveDirection);
      if (gone()) return;
      if (SubStep == 0 && RestCounter >= r + 20) {
        TurnAround();
        MoveStep(MoveDirection);
      }
      break;
    }
    case kMoveTowardParty:
    case kMoveAwayFromParty: {
      if (!IsOnScreen()) {
        FaceRandom();
      } else {
        const int32_t draw = Random(10);
        if (draw == 0) FaceRandom();
        else if (draw >= 2) {
          if (moveType == kMoveTowardParty) FaceParty();
          else FaceAwayFromParty();
        }
      }
      MoveStep(MoveDirection);
      break;
    }
    case kMoveCustom:
      ExecuteMoveRoute(false);
      return;
    default:
      return;
  }
  if (gone()) return;
  if (SubStep == 0) {
    if (Started || RestCounter >= r + 60) {
      RestCounter = 0;
    } else {
      MoveDirection = oldDirection;
      if (!FacingLocked) Facing = oldDirection;
    }
  } else {
    RestLimit = moveType == kMoveRandom ? (Random(4) + 3) * r / 5 : r;
  }
}

void TWukgEventItem::Draw(TNimbalBoard& board) {
  if (page_) TWukgCharacter::Draw(board);
}

// ---- TWukgEvent ----

TWukgEvent::TWukgEvent(TGameState& state) : TCatalog(&NewEventShape), state_(state) {}

TWukgEventItem& TWukgEvent::EventAt(int32_t index) const {
  TWukgEventItem* e = index < 0 ? nullptr : Item(index);
  if (e == nullptr) throw EGameError(kInvalidCommandText);
  return *e;
}

TWukgEventItem& TWukgEvent::EventById(int32_t id) const {
  TWukgEventItem* e = FindEvent(id);
  if (e == nullptr) throw EGameError(kInvalidCommandText);
  return *e;
}

bool TWukgEvent::IndexHolds() {
  if (stamp_ == 0 || Items.size() != marks_.size()) return false;
  // Every event made, bound or choosing by itself leaves first.
  const uint64_t leaves = indexLeaves.load(std::memory_order_relaxed);
  if (leaves == leavesSeen_) return true;
  for (const std::unique_ptr<TCatalogItem>& item : Items)
    if (static_cast<const TWukgEventItem*>(item.get())->indexStamp_ != stamp_) return false;
  leavesSeen_ = leaves;
  return true;
}

void TWukgEvent::BuildIndex() {
  do stamp_ = lastIndexStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  while (stamp_ == 0);
  leavesSeen_ = indexLeaves.load(std::memory_order_relaxed);
  inputs_.clear();
  conditions_.clear();
  cuts_.clear();
  chooseAll_ = true;
  std::vector<std::pair<TInput, int32_t>> seen;  // input -> slot, sorted
  auto slotOf = [&](int32_t kind, int32_t id) {
    // The timers have no id; the switches A and B read one table of switches.
    const int32_t key = kind == kInSwitchB ? int32_t{kInSwitchA} : kind;
    const auto less = [](const std::pair<TInput, int32_t>& a, const TInput& b) {
      return a.first.Kind != b.Kind ? a.first.Kind < b.Kind : a.first.Id < b.Id;
    };
    const TInput input{key, id};
    auto it = std::lower_bound(seen.begin(), seen.end(), input, less);
    if (it != seen.end() && it->first.Kind == key && it->first.Id == id) return it->second;
    const int32_t slot = static_cast<int32_t>(inputs_.size());
    inputs_.push_back(input);
    cuts_.emplace_back();
    seen.insert(it, {input, slot});
    return slot;
  };
  for (int32_t i = 0; i < Count(); ++i) {
    TWukgEventItem& e = *Item(i);
    e.indexStamp_ = stamp_;
    e.fails_.assign(e.pages_.size(), 0);
    for (size_t pi = 0; pi < e.pages_.size(); ++pi) {
      const TWukgEventItem::TCompiledPage& p = e.pages_[pi];
      if (p.Page == nullptr) continue;
      static const uint8_t kBits[TWukgEventItem::kPageInputs] = {
          kCondSwitchA, kCondSwitchB, kCondVariable, kCondItem, kCondActor, kCondTimer1, kCondTimer2};
      for (int32_t k = 0; k < TWukgEventItem::kPageInputs; ++k) {
        if (!(p.Flags & kBits[k])) continue;
        TCondition c{};
        c.Slot = slotOf(k, p.InputId[k]);
        c.Event = i;
        c.Page = static_cast<int32_t>(pi);
        TWukgEventItem::RangeOf(p, k, c.Low, c.High, c.Outside);
        const int32_t index = static_cast<int32_t>(conditions_.size());
        conditions_.push_back(c);
        std::vector<TCut>& cuts = cuts_[static_cast<size_t>(c.Slot)];
        cuts.push_back(TCut{c.Low, index});
        cuts.push_back(TCut{c.High + 1, index});
      }
    }
  }
  for (std::vector<TCut>& cuts : cuts_)
    std::sort(cuts.begin(), cuts.end(), [](const TCut& a, const TCut& b) { return a.At < b.At; });
  spans_.assign(inputs_.size(), TSpan{});
  marks_.assign(static_cast<size_t>(Count()), 0);
}

namespace {

// The first of the cuts (ascending) past value.
template <class Cuts>
auto CutAbove(const Cuts& cuts, int64_t value) {
  return std::upper_bound(cuts.begin(), cuts.end(), value,
                          [](int64_t v, const auto& cut) { return v < cut.At; });
}

}  // namespace

TWukgEvent::TSpan TWukgEvent::SpanOf(size_t slot, int64_t value) const {
  const std::vector<TCut>& cuts = cuts_[slot];
  const auto above = CutAbove(cuts, value);
  return TSpan{above == cuts.begin() ? std::numeric_limits<int64_t>::min() : (above - 1)->At,
               above == cuts.end() ? std::numeric_limits<int64_t>::max() : above->At};
}

void TWukgEvent::ReadInputs(std::vector<int32_t>& into) {
  into.resize(inputs_.size());
  const TWukgPartyInfo* party = state_.PartyInfo.get();
  // The items the members wear, gathered once for every item input (an
  // item is held when the inventory has it or a member wears it).
  std::vector<int32_t>& worn = worn_;
  worn.clear();
  bool wornRead = false;
  for (size_t s = 0; s < inputs_.size(); ++s) {
    const TInput& in = inputs_[s];
    if (in.Kind != kInItem || party == nullptr) {
      into[s] = ReadInput(state_, in.Kind, in.Id);
      continue;
    }
    if (party->ItemCount(in.Id) > 0) {
      into[s] = 1;
      continue;
    }
    if (!wornRead) {
      wornRead = true;
      if (const TWukgPartyActors* actors = state_.PartyActors)
        for (int32_t m = 0; m < party->MemberCount(); ++m)
          for (int32_t slot = 0; slot < 5; ++slot)
            worn.push_back(actors->Equipment(party->MemberId(m), slot));
    }
    into[s] = std::find(worn.begin(), worn.end(), in.Id) != worn.end() ? 1 : 0;
  }
}

void TWukgEvent::RefreshAllPages() {
  if (!IndexHolds()) BuildIndex();
  ReadInputs(now_);
  const bool all = chooseAll_;
  // Until every event has chosen from these values (a walk may raise).
  chooseAll_ = true;
  visit_.clear();
  auto mark = [this](int32_t event, uint8_t why) {
    uint8_t& m = marks_[static_cast<size_t>(event)];
    if (m == 0) visit_.push_back(event);
    if (m != 1) m = why;
  };
  if (all) {
    // After a walk that raised, some events are still marked.
    std::fill(marks_.begin(), marks_.end(), uint8_t{0});
    for (size_t s = 0; s < inputs_.size(); ++s) spans_[s] = SpanOf(s, now_[s]);
    for (int32_t i = 0; i < Count(); ++i) {
      TWukgEventItem& e = *static_cast<TWukgEventItem*>(Items[static_cast<size_t>(i)].get());
      std::fill(e.fails_.begin(), e.fails_.end(), 0);
      mark(i, 1);
    }
    for (TCondition& c : conditions_) {
      c.Held = c.HoldsAt(now_[static_cast<size_t>(c.Slot)]);
      if (!c.Held) ++static_cast<TWukgEventItem*>(Items[static_cast<size_t>(c.Event)].get())->fails_[c.Page];
    }
  } else {
    for (size_t s = 0; s < inputs_.size(); ++s) {
      const int64_t value = now_[s];
      if (value >= spans_[s].Low && value < spans_[s].High) continue;
      spans_[s] = SpanOf(s, value);
      // Only a condition with a cut between the last value and this one can
      // have turned.
      const int64_t last = values_[s];
      const std::vector<TCut>& cuts = cuts_[s];
      const auto end = CutAbove(cuts, std::max(last, value));
      for (auto cut = CutAbove(cuts, std::min(last, value)); cut != end; ++cut) {
        TCondition& c = conditions_[static_cast<size_t>(cut->Condition)];
        const bool held = c.HoldsAt(value);
        if (held == c.Held) continue;
        c.Held = held;
        int32_t& fails =
            static_cast<TWukgEventItem*>(Items[static_cast<size_t>(c.Event)].get())->fails_[c.Page];
        fails += held ? -1 : 1;
        // The page turned to all holding, or from it.
        if (fails == 0 || (fails == 1 && !held)) mark(c.Event, 1);
      }
    }
    for (const int32_t e : pageless_) mark(e, 2);
    if (visit_.size() > 1) std::sort(visit_.begin(), visit_.end());
  }
  values_.swap(now_);
  // In list order; the list is the same before and after (a refresh makes
  // and drops no event).
  bool pagelessChanged = all;
  for (const int32_t i : visit_) {
    TWukgEventItem& e = *static_cast<TWukgEventItem*>(Items[static_cast<size_t>(i)].get());
    uint8_t& m = marks_[static_cast<size_t>(i)];
    const bool hadPage = e.page_ != nullptr;
    if (m == 1) e.RefreshPageFromFails();
    else e.ApplyCandidate(nullptr);
    m = 0;
    if (hadPage != (e.page_ != nullptr)) pagelessChanged = true;
  }
  if (pagelessChanged) {
    pageless_.clear();
    for (int32_t i = 0; i < Count(); ++i)
      if (Item(i)->page_ == nullptr) pageless_.push_back(i);
  }
  chooseAll_ = false;
}

void TWukgEvent::Append(std::unique_ptr<TWukgEventItem> event) { Items.push_back(std::move(event)); }

void TWukgEvent::Retire(std::vector<std::unique_ptr<TCatalogItem>>& into) {
  for (auto& item : Items) into.push_back(std::move(item));
  Items.clear();
}

void TWukgEvent::LoadFromStream(TStream& Stream) {
  const TWukgParty* party = state_.Party.get();
  const TWukMap* file = state_.MapFile;
  // Saved for another version of the map file: the events stay as the
  // map's set-up made them.
  if (party == nullptr || file == nullptr || party->MapSaveCounter != file->SaveCounter) return;
  std::vector<std::unique_ptr<TWukgEventItem>> read;
  const int32_t n = ReadVarInt(Stream);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = ReadVarInt(Stream);
    auto event = std::make_unique<TWukgEventItem>(state_, id);
    event->LoadFromStream(Stream);
    read.push_back(std::move(event));
  }
  // Ascending ids; an id read twice keeps the later record.
  std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a->ID < b->ID; });
  std::vector<std::unique_ptr<TCatalogItem>> old;
  Retire(old);
  for (size_t i = 0; i < read.size(); ++i) {
    if (i + 1 < read.size() && read[i + 1]->ID == read[i]->ID) continue;
    Items.push_back(std::move(read[i]));
  }
  state_.Map->RetireEvents(std::move(old));
}
