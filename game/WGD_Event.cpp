#include "game/WGD_Event.h"

#include <algorithm>

#include "data/WD_Event.h"
#include "data/WD_Map.h"
#include "game/GameFlags.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"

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
}

void TWukgEventItem::LoadFromStream(TStream& Stream) {
  TWukgCharacter::LoadFromStream(Stream);
  if (RouteIndex < 0) RouteIndex = 0;
  BindMapEvent();
  RefreshPage();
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

bool TWukgEventItem::ConditionFails(int32_t comparison, int32_t a, int32_t b) {
  switch (comparison) {
    case 0:
      return !(a == b);
    case 1:
      return !(a >= b);
    case 2:
      return !(a <= b);
    case 3:
      return !(a > b);
    case 4:
      return !(a < b);
    case 5:
      return !(a != b);
    default:
      return false;
  }
}

bool TWukgEventItem::PageConditionsHold(const TWukEventPageItem& page) const {
  const TWukEventCondition& c = page.Condition;
  const TWukgSystem* system = state_.System.get();
  const TWukgPartyInfo* party = state_.PartyInfo.get();
  if (c.Has(kCondSwitchA) && !(system && system->Switch(c.SwitchAId) != 0)) return false;
  if (c.Has(kCondSwitchB) && !(system && system->Switch(c.SwitchBId) != 0)) return false;
  if (c.Has(kCondVariable) &&
      ConditionFails(c.CompareOp, system ? system->Variable(c.VariableId) : 0, c.VariableValue))
    return false;
  if (c.Has(kCondItem) && !(party && party->HasItem(c.ItemId))) return false;
  if (c.Has(kCondActor) && !(party && party->HasMember(c.ActorId))) return false;
  if (c.Has(kCondTimer1) && !((party ? party->Timer1Seconds() : 0) <= c.Timer1Seconds)) return false;
  if (c.Has(kCondTimer2) && !((party ? party->Timer2Seconds() : 0) <= c.Timer2Seconds)) return false;
  return true;
}

void TWukgEventItem::RefreshPage() {
  TWukEventPageItem* candidate = nullptr;
  for (int32_t id = mapEvent_->Pages.Count(); id >= 1; --id) {
    TWukEventPageItem& page = mapEvent_->Pages.ItemById(id);
    if (PageConditionsHold(page)) {
      candidate = &page;
      break;
    }
  }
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

void TWukgEvent::RefreshAllPages() {
  // By index: the list is the same before and after (a refresh makes and
  // drops no event).
  for (int32_t i = 0; i < Count(); ++i) Item(i)->RefreshPage();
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
