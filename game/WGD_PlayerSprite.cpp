// The actor's battle sprite: the party's set-up and places, the pictures of
// the battle graphic set, the poses and their update, the drawing with
// weapons, afterimages and projectiles, and the party-side battle animation.
#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/ScreenLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/interpreter/BattleScripter.h"
#include "media/DelphiMath.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"

namespace {

constexpr int32_t kPoseCell = 48;
constexpr int32_t kWeaponCell = 64;
// Also the distance between a pose sheet and its mirror: the mirror of entry 3 is sheet 35.
constexpr int32_t kPoseEntries = 32;

// Loads the strip at y of the named picture into the sheet (its size kept);
// an empty name leaves the sheet blank.
void LoadStrip(TNimbalSheet& Sheet, TWukgPictureStore& Store, const std::string& Name, const char* Folder,
               int64_t Y) {
  // Cleared before the early returns, so a missing name or file cannot leave the previous picture
  // in the sheet.
  Sheet.Clear();
  Sheet.Transparent = true;
  if (Name.empty()) return;
  const std::string path = FindAssetFile(Name, Folder, PictureExtensions);
  if (path.empty()) return;
  // The offset is a database index times the cell size, worked out in 64 bits; it is brought into
  // range before it is narrowed.
  const int32_t y = static_cast<int32_t>(std::clamp<int64_t>(Y, 0, INT32_MAX));
  Sheet.LoadFromBitmap(Store.Picture(path), TPoint{0, y});
}

// The mirror of a sheet of three cells: the same pictures and palette, each
// cell mirrored in its place.
void BuildMirror(TNimbalSheet& Mirror, const TNimbalSheet& Source, int32_t CellWidth) {
  Mirror.SetSize(Source.Width(), Source.Height());
  Mirror.Transparent = true;
  const auto& palette = Source.Palette();
  for (int32_t i = 0; i < 256; ++i)
    Mirror.SetPaletteEntry(i, palette[static_cast<size_t>(i)].Red, palette[static_cast<size_t>(i)].Green,
                           palette[static_cast<size_t>(i)].Blue);
  Mirror.UpdateColorTable();
  // Each cell is reversed within its own columns, so the animation order stays as it was. With
  // cells of 48, column 48 takes column 95; reversing the whole row would put the last cell first.
  const int32_t cells = Source.Width() / CellWidth;
  for (int32_t y = 0; y < Source.Height(); ++y) {
    const uint8_t* from = Source.ScanLine(y);
    uint8_t* to = Mirror.ScanLine(y);
    for (int32_t c = 0; c < cells; ++c)
      for (int32_t x = 0; x < CellWidth; ++x) to[c * CellWidth + x] = from[c * CellWidth + CellWidth - 1 - x];
  }
}

// While this holds, UpdateBattleSprite goes on with flashes and shakes but stops before its timers
// and poses.
bool EventsHoldBattlers(const TGameState& State) {
  const TWukgBattleScripter* events = State.BattleScripter.get();
  return events && (events->IsRunning() || events->WaitKeyPress != 0);
}

// Opacity and colours are stored on the sheet and not passed to Draw, so this has to be called
// again before a draw that needs other values.
void Tint(TNimbalSheet& Sheet, const TWukgUnitItem& Unit, const TScreenLink* Screen, int32_t Opacity) {
  Sheet.SetOpacity(Opacity);
  Sheet.ColorControl.SetFlash(Unit.FlashRed, Unit.FlashGreen, Unit.FlashBlue,
                              static_cast<int32_t>(delphi::Round(Unit.FlashLevel)), true);
  if (Screen) Screen->ApplyScreenColors(Sheet.ScreenColorControl);
}

}  // namespace

// Gives each sheet room for three cells side by side, 144 by 48 for poses and 192 by 64 for
// weapons, before a picture is loaded into it.
TWukgBattlePictures::TWukgBattlePictures() {
  for (TNimbalSheet& s : Poses) {
    s.SetSize(3 * kPoseCell, kPoseCell);
    s.Transparent = true;
  }
  for (TNimbalSheet& s : Weapons) {
    s.SetSize(3 * kWeaponCell, kWeaponCell);
    s.Transparent = true;
  }
}

// Loads a picture the first time its path is asked for and returns the stored one afterwards. The
// bitmaps are held by pointer, so a reference handed out earlier stays valid when others are
// added. An entry is added only once LoadImageFile has returned.
const TBitmap& TWukgPictureStore::Picture(const std::string& Path) {
  auto found = pictures_.find(Path);
  if (found != pictures_.end()) return *found->second;
  auto bitmap = std::make_unique<TBitmap>();
  LoadImageFile(*bitmap, Path);
  return *pictures_.emplace(Path, std::move(bitmap)).first->second;
}

// The party's set-up.

void TWukgPlayer::SetupBattle() {
  const TBattleSceneLink* battle = state_.Links.Battle;
  const int32_t condition = battle ? battle->BattleCondition : 0;
  const int32_t size = PartySize(state_);
  // The whole party is looked through before anyone is placed, because one able member in the
  // front row decides the row of all. If there is none, everybody is moved to row 0, and
  // PlaceMember then uses the new row.
  bool frontCanFight = false;
  for (int32_t k = 0; k < size; ++k)
    if (const TWukgPlayerItem* a = PartyMember(state_, k); a && a->Row == 0 && !a->IsIncapacitated())
      frontCanFight = true;
  for (int32_t k = 0; k < size; ++k) {
    TWukgPlayerItem* a = PartyMember(state_, k);
    if (!a) continue;
    if (!frontCanFight) a->Row = 0;
    a->Pose = 0;
    a->PoseTimer = 0;
    a->LastBattleCommand = 0;
    // Has to be cleared before the call below, which otherwise returns early and keeps the
    // pictures and automatic setting of the last battle.
    a->Prepared = false;
    a->PrepareBattle();
    PlaceMember(*a, k, true);
    a->Facing = TWukgPlayerItem::InitialFacing(condition, k);
    // An incapacitated member keeps the gauge it had.
    if (a->IsIncapacitated()) continue;
    // Conditions 1 and 3 start with a full gauge, 2 and 4 with an empty one. Otherwise it is half
    // full, or full if the battle or the actor has the first strike.
    if (condition == 1 || condition == 3) a->Gauge = kAtbGaugeMax;
    else if (condition == 2 || condition == 4) a->Gauge = 0;
    else a->Gauge = (battle && battle->FirstStrike) || a->FirstStrike() ? kAtbGaugeMax : kAtbGaugeMax / 2;
  }
}

// Works out the home position from row, slot and battle condition, then puts the actor there at
// once. Positions come from the automatic formula when the database asks for it and a battle scene
// exists, otherwise from the actor's own database entry.
void TWukgPlayer::PlaceMember(TWukgPlayerItem& Actor, int32_t Slot, bool AtLeast24) {
  const TBattleSceneLink* battle = state_.Links.Battle;
  const int32_t condition = battle ? battle->BattleCondition : 0;
  const int32_t o = Actor.Row == 0 ? 24 : 0;
  if (DbBattle && DbBattle->AutoPlacement != 0 && battle) {
    const int32_t size = PartySize(state_);
    Actor.HomeX =
        TWukBattle::ActorBattleX(condition, battle->PlacementMode, battle->TerrainId, size, Slot, o);
    Actor.HomeY =
        TWukBattle::ActorBattleY(condition, battle->PlacementMode, battle->TerrainId, size, Slot) - 24;
  } else {
    const TWukPlayerItem& db = Actor.Db();
    // Condition 2 mirrors the place across a width of 320. With BattleX 220 and the front row's
    // 24, the result is 320 - 24 - 220 = 76; in other conditions it is 220 - 24 = 196.
    Actor.HomeX = condition == 2 ? 320 - o - db.BattleX : db.BattleX - o;
    Actor.HomeY = db.BattleY;
  }
  // Asked for by SetupBattle but not by ArrangeBattlePositions: a front-row BattleX of 30 would
  // give 6 and is raised to 24.
  if (AtLeast24) Actor.HomeX = std::max(Actor.HomeX, 24);
  Actor.X = Actor.HomeX;
  Actor.Y = Actor.HomeY;
}

void TWukgPlayer::UpdateFacing() {
  const TBattleSceneLink* battle = state_.Links.Battle;
  const int32_t condition = battle ? battle->BattleCondition : 0;
  for (int32_t k = 0; k < PartySize(state_); ++k)
    if (TWukgPlayerItem* a = PartyMember(state_, k)) a->Facing = a->BattleFacing(condition, k);
}

void TWukgPlayer::ArrangeBattlePositions() {
  const TBattleSceneLink* battle = state_.Links.Battle;
  const int32_t condition = battle ? battle->BattleCondition : 0;
  const int32_t size = PartySize(state_);
  for (int32_t k = 0; k < size; ++k) {
    TWukgPlayerItem* a = PartyMember(state_, k);
    if (!a) continue;
    // Only the member in the last slot is prepared here. If it already was, this resets its phase,
    // combo and pose animation but loads no pictures.
    if (k == size - 1) a->PrepareBattle();
    PlaceMember(*a, k, false);
    // After PlaceMember, since the facing compares the actor's X with the monsters'.
    a->Facing = a->BattleFacing(condition, k);
  }
}

void TWukgPlayer::ResetTurnCounts() {
  for (int32_t k = 0; k < PartySize(state_); ++k)
    if (TWukgPlayerItem* a = PartyMember(state_, k)) a->TurnCount = 0;
}

// Made on first use and shared by the actors, so a picture that several of them need is loaded
// once.
TWukgPictureStore& TWukgPlayer::PictureStore() {
  if (!pictureStore_) pictureStore_ = std::make_unique<TWukgPictureStore>();
  return *pictureStore_;
}

// The party-side battle animation.

void TWukgPlayer::StartAnimation(int32_t Id, int32_t Mirror, int32_t Target) {
  // Returns before anything is changed, so an animation already running goes on.
  if (Id < 1) return;
  TWukAnimationItem* animation = DbAnimation ? &DbAnimation->ItemById(Id) : nullptr;
  AnimationId = Id;
  // 0 and above is a party slot, -1 the whole party. With -2 no member flashes or shakes, and
  // Update may end the run at the last timing frame.
  AnimationTarget = Target;
  AnimationCounter = 0;
  Animation.Setup(animation, Mirror, Target == -2);
  AnimationRunning = true;
}

// Forgets the animation altogether, whereas Update at the end of a run only drops AnimationRunning
// and leaves the id and counter readable.
void TWukgPlayer::ClearAnimation() {
  AnimationRunning = false;
  AnimationId = 0;
  AnimationCounter = 0;
  Animation.Clear();
}

void TWukgPlayer::Update() {
  // Held by index: a battle event run from a member's sequence may change
  // the party.
  for (int32_t k = 0; k < PartySize(state_); ++k)
    if (TWukgPlayerItem* a = PartyMember(state_, k)) a->UpdateBattleSprite();
  if (!AnimationRunning) return;
  // Two updates make one frame, and the counter is raised before it is used. An animation of 10
  // frames runs through counts 1 to 19 and stops at 20; frame 0 gets only count 1, later frames
  // two counts each.
  const int32_t c = ++AnimationCounter;
  const TWukAnimationItem* animation = Animation.Animation();
  // Without an animation this is 0, so the first count already meets the end test below and the
  // run stops.
  const int32_t frames = animation ? animation->FrameCount() : 0;
  if (c >= 2 * frames || (AnimationTarget == -2 && c >= 2 * Animation.LastTimingFrame())) {
    AnimationRunning = false;
    return;
  }
  const int32_t f = c / 2;
  TWukAnimationFlash flash;
  // A sounds-only animation has no flashes: it sets the screen's flash to
  // nothing, as every other animation sets it to its frame's.
  if (TScreenLink* screen = state_.ScreenLink) {
    Animation.ScreenFlashAt(f, flash);
    screen->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0, 0);
    // A shake value of 2 is for the screen; 1 is for the targeted members and is handled in
    // flashMember.
    if (Animation.ShakeAt(f) == 2) screen->StartShake(3, 4, 30, 0);
  }
  Animation.TargetFlashAt(f, flash);
  auto flashMember = [&](TWukgPlayerItem& a) {
    a.StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
    if (Animation.ShakeAt(f) == 1) a.StartShake(3, 4, 30);
  };
  if (AnimationTarget >= 0) {
    if (TWukgPlayerItem* a = PartyMember(state_, AnimationTarget)) flashMember(*a);
  } else if (AnimationTarget == -1) {
    for (int32_t k = 0; k < PartySize(state_); ++k)
      if (TWukgPlayerItem* a = PartyMember(state_, k)) flashMember(*a);
  }
  // Odd counts come once in each frame (1 is frame 0, 3 is frame 1), so a frame's sounds are not
  // started twice.
  if (c % 2 == 1) Animation.PlayTimingSounds(f, *state_.Audio);
}

// The actor's preparation and pictures.

TWukgBattlePictures& TWukgPlayerItem::Pictures() {
  if (!pictures_) pictures_ = std::make_unique<TWukgBattlePictures>();
  return *pictures_;
}

// The first part is reset on every call. What follows the Prepared test is done once, until
// SetupBattle clears the flag.
void TWukgPlayerItem::PrepareBattle() {
  ActionPhase = 0;
  PopupTimer = 0;
  RememberedPose = 0;
  ComboCommand = 0;
  ComboCount = 1;
  PoseAnimationId = 0;
  PoseAnimationCounter = 0;
  // Matches no pose, so the next comparison with Pose finds a difference and starts the animation
  // afresh.
  PoseAnimationPose = -1;
  if (Prepared) return;
  const TBattleSceneLink* battle = state_.Links.Battle;
  BattleAutomatic = (battle && battle->AutoBattle) || AutoBattle != 0;
  // Equal rows mean no move is waiting; a difference makes UpdateBattleSprite shift the actor by
  // 24 pixels.
  PendingRow = Row;
  FlashLevel = 0;
  LoadBattleGraphics();
  Prepared = true;
}

// Fills the sheets that DrawBattler picks by index. Poses 0 to 31 are as loaded and 32 to 63
// mirrored; each hand has four weapon sheets: weapon, its mirror, projectile, its mirror. A change
// to this layout has to be made in both methods.
void TWukgPlayerItem::LoadBattleGraphics() {
  AddEquipmentStates();
  TWukgBattlePictures& p = Pictures();
  // All sheets are emptied first, so entries or weapons that are now absent do not keep old
  // pictures, even when there is no graphic set.
  for (TNimbalSheet& s : p.Poses) s.Clear();
  for (TNimbalSheet& s : p.Weapons) s.Clear();
  const int32_t setId = BattleGraphicSet();
  const TWukAnimation2Item* set = setId > 0 && DbAnimation2 ? &DbAnimation2->ItemById(setId) : nullptr;
  if (!set) return;
  TWukgPictureStore& store = state_.Actors->PictureStore();
  for (int32_t i = 0; i < kPoseEntries && i < set->Poses.Count(); ++i) {
    const TWukBattleMyCharacterItem* entry = set->Poses.ItemAt(i);
    if (!entry) continue;
    TNimbalSheet& sheet = p.Poses[static_cast<size_t>(i)];
    // Strips lie below one another in the file: SheetIndex 2 starts at y = 96.
    LoadStrip(sheet, store, entry->SheetName, "BattleCharSet", int64_t{entry->SheetIndex} * kPoseCell);
    BuildMirror(p.Poses[static_cast<size_t>(i + kPoseEntries)], sheet, kPoseCell);
  }
  auto loadWeapon = [&](int32_t Picture, size_t Sheet) {
    const TWukCBAWeaponItem* w = Picture >= 0 ? set->Weapons.ItemAt(Picture) : nullptr;
    if (!w) return;
    LoadStrip(p.Weapons[Sheet], store, w->SheetName, "BattleWeapon", int64_t{w->SheetIndex} * kWeaponCell);
    BuildMirror(p.Weapons[Sheet + 1], p.Weapons[Sheet], kWeaponCell);
  };
  for (int32_t hand = 0; hand <= 1; ++hand) {
    const TWukItemItem* weapon = SlotItem(hand);
    // The second slot counts only if it holds a weapon; hand 1 then uses sheets 4 to 7.
    if (!weapon || (hand == 1 && !weapon->IsWeapon())) continue;
    const TWukCBADataItem* data = BattleDataOf(weapon);
    if (!data) continue;
    // A ranged weapon fires its projectile whether or not it is drawn.
    const size_t base = static_cast<size_t>(hand) * 4;
    loadWeapon(data->WeaponPicture, base);
    if (data->Ranged != 0) loadWeapon(data->ProjectilePicture, base + 2);
  }
}

// Looked up by the actor's id, so one item can look different in the hands of different actors. A
// null item gives null, which lets callers pass an empty slot straight in.
const TWukCBADataItem* TWukgPlayerItem::BattleDataOf(const TWukItemItem* Item) const {
  return Item ? Item->BattleAnimationData.Find(ID) : nullptr;
}

const TWukCBADataItem* TWukgPlayerItem::BattleDataOfSkill(int32_t SkillId) const {
  const TWukSkillItem* skill = DbSkill && SkillId > 0 ? DbSkill->Find(SkillId) : nullptr;
  return skill ? skill->BattleAnimationData.Find(ID) : nullptr;
}

// Facing.

int32_t TWukgPlayerItem::InitialFacing(int32_t Condition, int32_t Slot) {
  // Condition 3 alternates by slot (0, 1, 0, 1); the others start facing 0, without looking at the
  // monsters.
  return Condition == 3 ? Slot % 2 : 0;
}

int32_t TWukgPlayerItem::BattleFacing(int32_t Condition, int32_t Slot) const {
  const TWukgMonster* troop = state_.Troop.get();
  // True if at least one visible monster stands where the test asks. Without a troop it is false,
  // which gives facing 0 in condition 2 and 1 in the default case.
  auto some = [&](auto&& holds) {
    if (!troop) return false;
    for (int32_t i = 0; i < troop->Count(); ++i)
      if (const TWukgMonsterItem* e = troop->MonsterAt(i); e && e->Visible && holds(e->X)) return true;
    return false;
  };
  switch (Condition) {
    case 2:
      return some([this](int32_t x) { return x >= X; }) ? 1 : 0;
    case 3:
    case 4:
      return Slot % 2;
    default:
      // An actor at X 200 with a visible monster at 120 gets 0; with all visible monsters to its
      // right it gets 1.
      return some([this](int32_t x) { return X >= x; }) ? 0 : 1;
  }
}

// The poses.

const TWukItemItem* TWukgPlayerItem::WeaponInSlot(int32_t Slot) const {
  const TWukItemItem* item = SlotItem(Slot);
  return item && item->IsWeapon() ? item : nullptr;
}

bool TWukgPlayerItem::WeaponDrawnAsAnimation(const TWukItemItem* Weapon) const {
  const TWukCBADataItem* data = BattleDataOf(Weapon);
  // A value of 1 is enough by itself; any other value except 0 also needs a weapon picture.
  return data && (data->DrawAsAnimation == 1 || (data->DrawAsAnimation != 0 && data->WeaponPicture >= 0));
}

// Turns the current pose into an entry of the battle graphic set, always between 0 and 31 so that
// it can index the sheets. Poses without a case, such as 0 and 15, use the standing entry 0.
int32_t TWukgPlayerItem::PoseEntry() const {
  int32_t entry = 0;
  switch (Pose) {
    case 1:
      // Facing 1 draws the mirrored sheet, so the two strike poses trade entries 1 and 2 with the
      // facing.
      entry = Facing == 0 ? 1 : 2;
      break;
    case 2:
      entry = Facing == 0 ? 2 : 1;
      break;
    case 3:
      entry = 1;
      break;
    case 4:
    case 12:
      entry = 8;
      break;
    case 5:
      if (!ItemSkill) {
        const TWukCBADataItem* data = BattleDataOfSkill(Action.SkillId);
        // The skill may name its own pose for this actor; without such data entry 3 is used.
        entry = data ? data->Pose : 3;
      }
      break;
    case 6:
      entry = 11;
      break;
    case 7:
      entry = 4;
      break;
    case 8:
      entry = 5;
      break;
    case 9: {
      const TWukStatusItem* s = DbStatus ? DbStatus->Find(TopState()) : nullptr;
      // The top state chooses the pose; entry 6 stands in when that state is not found.
      entry = s ? s->BattlerPose : 6;
      break;
    }
    case 10:
      entry = 7;
      break;
    case 13:
    case 16:
      entry = 9;
      break;
    case 14:
      entry = 10;
      break;
    default:
      break;
  }
  // Entries come from the database; one outside the set draws the standing
  // pose.
  return entry >= 0 && entry < kPoseEntries ? entry : 0;
}

namespace {

const TWukBattleMyCharacterItem* EntryOf(int32_t SetId, int32_t Entry) {
  const TWukAnimation2Item* set = SetId > 0 && DbAnimation2 ? DbAnimation2->Find(SetId) : nullptr;
  return set ? set->Poses.ItemAt(Entry) : nullptr;
}

}  // namespace

// The weapon's own animation goes before the graphic set's entry. Pose 1 strikes with slot 0 and
// pose 2 with slot 1, hence Pose - 1. BattleDataOf cannot be null there, because
// WeaponDrawnAsAnimation has already required it.
int32_t TWukgPlayerItem::StrikePoseAnimationId() const {
  if (Pose == 1 || Pose == 2) {
    const TWukItemItem* weapon = WeaponInSlot(Pose - 1);
    if (weapon && WeaponDrawnAsAnimation(weapon)) return BattleDataOf(weapon)->WeaponAnimation;
  }
  const TWukBattleMyCharacterItem* entry = EntryOf(BattleGraphicSet(), PoseEntry());
  return entry && entry->Kind == 1 ? entry->AnimationId : 0;
}

// Makes the same choice as StrikePoseAnimationId, and the two have to stay in step. It can be true
// even where that method gives 0.
bool TWukgPlayerItem::PoseIsAnimation() const {
  if (Pose == 1 || Pose == 2) {
    const TWukItemItem* weapon = WeaponInSlot(Pose - 1);
    if (weapon && WeaponDrawnAsAnimation(weapon)) return true;
  }
  const TWukBattleMyCharacterItem* entry = EntryOf(BattleGraphicSet(), PoseEntry());
  return entry && entry->Kind == 1;
}

int32_t TWukgPlayerItem::PoseAnimationFrames() const {
  if (PoseAnimationId <= 0 || !pictures_) return 0;
  const TWukAnimationItem* animation = pictures_->PoseGraphic.Animation();
  return animation ? animation->FrameCount() : 0;
}

bool TWukgPlayerItem::PoseAnimationAtLastFrame() const {
  // The counter moves twice per frame, so with 10 frames the last one begins at 18. With no frames
  // the limit is -2 and the answer is always true.
  return PoseAnimationCounter >= 2 * PoseAnimationFrames() - 2;
}

// Not a plain question: a true answer also sets PoseTimer back to 0, so asking twice in one step
// can give two answers. The timer grows by 2 an update, so 60 takes 30 updates.
bool TWukgPlayerItem::PoseDone() {
  // A pose drawn as an animation without frames counts as done at once.
  const bool done = PoseIsAnimation() ? PoseAnimationAtLastFrame() : PoseTimer >= 60;
  if (done) PoseTimer = 0;
  return done;
}

void TWukgPlayerItem::PoseAnimation(int32_t AnimationId) {
  TWukAnimationGraphic& graphic = Pictures().PoseGraphic;
  PoseAnimationId = AnimationId;
  PoseAnimationCounter = 0;
  // Kept beside the id, so that two poses sharing one animation still restart it when the pose
  // changes.
  PoseAnimationPose = Pose;
  if (AnimationId > 0 && DbAnimation) graphic.Setup(&DbAnimation->ItemById(AnimationId), Facing, false);
  else graphic.Clear();
}

bool TWukgPlayerItem::AnyBattleAnimationPlaying() const {
  return (state_.Troop && state_.Troop->AnimationRunning) ||
         (state_.Actors && state_.Actors->AnimationRunning);
}

// The battle frame.

void TWukgPlayerItem::UpdateBattleSprite() {
  if (!Visible) return;
  UpdateFlashAndShake();
  if (EventsHoldBattlers(state_)) return;
  if (PopupTimer > 0) PopupTimer = std::max(0, PopupTimer - 4);
  PoseTimer += 2;
  const TBattleSceneLink* battle = state_.Links.Battle;
  if (battle && battle->EndStage == 2) {
    // Sets the pose again on each update of this end stage and passes over the pose steps below;
    // an actor whose top state is death keeps its pose.
    if (TopState() != kDeathState) Pose = 14;
  } else {
    if (PendingRow != Row) {
      // Towards the front is towards the enemies.
      const int32_t condition = battle ? battle->BattleCondition : 0;
      const bool leftward = condition == 4 || condition == 2 || Facing == 0;
      // Facing 0, a move to the front is -24 and a move to the back +24; facing 1 in conditions
      // other than 2 and 4 turns the signs round.
      const int32_t d = (PendingRow == 0) == leftward ? -24 : 24;
      X += d;
      // The home position moves as well, or a later return to it would undo the row change.
      HomeX += d;
      Row = PendingRow;
    }
    switch (Pose) {
      case 6:
        // 15 is a passing pose: the case below turns it into a state, defending or standing pose
        // on a later update.
        if (PoseDone()) Pose = 15;
        break;
      case 11:
        Pose = 15;
        break;
      case 8:
        if (PoseDone()) {
          const uint8_t r = RememberedPose;
          // Picks up the remembered pose only if it was 1, 2, 5 or 13; anything else settles
          // through 15.
          Pose = r == 1 || r == 2 || r == 5 || r == 13 ? r : 15;
        }
        break;
      case 9:
      case 10:
        if (ActionPhase == 2) ActionPhase = 0;
        break;
      case 15:
      case 17:
        ActionPhase = 0;
        // A state goes before defending, so a defending actor with a state shows pose 9.
        if (HasAnyState()) Pose = 9;
        else if (Action.BasicKind == basicDefend) Pose = 10;
        else Pose = 0;
        break;
      case 16:
        if (battle && battle->EscapeAllowed) X += Facing == 0 ? 6 : -6;
        break;
      default:
        break;
    }
    // May run the battle's events, which run battle frames of their own.
    RunPoseMachine();
  }

  // Read after the pose steps, which may have set the timer back, so the cell fits the pose now
  // shown.
  const int32_t t = PoseTimer;
  const int32_t step = (t / 20) % 4;
  switch (Pose) {
    case 1:
    case 2: {
      const TWukAnimation2Item* set = DbAnimation2 ? DbAnimation2->Find(BattleGraphicSet()) : nullptr;
      // A cell time of 0 would never leave the first cell.
      const int32_t speed = set && set->PoseSpeed > 0 ? set->PoseSpeed : 20;
      // With a speed of 20, timer values 0 to 19 show cell 0, 20 to 39 cell 1, and later ones stay
      // on cell 2.
      Cell = std::min(2, std::max(0, t / speed));
      break;
    }
    case 8:
      // The steps show cells 0, 1, 2, 2.
      Cell = step == 3 ? 2 : std::max(0, step);
      break;
    case 10:
      Cell = std::min(2, std::max(0, t / 20));
      break;
    default:
      // Swings back and forth through cells 0, 1, 2, 1, ten updates to a cell.
      Cell = step == 3 ? 1 : std::max(0, step);
      break;
  }

  if (Pose == 1 || Pose == 2) {
    const int32_t id = StrikePoseAnimationId();
    // Started only on a change of id or pose; calling it on every update would hold the counter at
    // its beginning.
    if (id != PoseAnimationId || Pose != PoseAnimationPose) PoseAnimation(id);
  }
  if (PoseAnimationId > 0) {
    const int32_t frames = PoseAnimationFrames();
    const int32_t before = PoseAnimationCounter;
    int32_t c = before + 1;
    if (c >= 2 * frames) {
      // These poses stay on the last frame, the others start over. With 10 frames the counter
      // stops at 19 or returns to 0; max covers an animation without frames.
      const bool holds = Pose == 1 || Pose == 2 || Pose == 5 || Pose == 7 || Pose == 10;
      c = holds ? std::max(0, 2 * frames - 1) : 0;
    }
    PoseAnimationCounter = c;
    // A held last frame sounds once, not on every frame it is held.
    if (c % 2 == 1 && c != before) Pictures().PoseGraphic.PlayTimingSounds(c / 2, *state_.Audio);
  }
}

// Drawing.

void TWukgPlayerItem::DrawBattleAnimation(TNimbalBoard& Board, TWukAnimationGraphic& Graphic,
                                          int32_t AnimationId, int32_t Frame) {
  const TWukAnimationItem* animation = DbAnimation ? DbAnimation->Find(AnimationId) : nullptr;
  if (!animation) return;
  // Position 0 raises the animation by 24 pixels and 2 lowers it by 24; other values leave it
  // centred on the actor.
  const int32_t dy = animation->Position == 0 ? -24 : animation->Position == 2 ? 24 : 0;
  Graphic.DrawFrame(Board, X, Y + dy, Frame, animation->LargeCells != 0);
}

// Draws the pose either as an animation or as a body cell with afterimages and weapon, then the
// projectile on top of both.
void TWukgPlayerItem::DrawBattler(TNimbalBoard& Board) {
  if (!Visible) return;
  TWukgBattlePictures& p = Pictures();
  const TScreenLink* screen = state_.ScreenLink;
  const int32_t sx = screen ? screen->ShakeX() : 0, sy = screen ? screen->ShakeY() : 0;
  const int32_t px = sx + X + ShakeOffset, py = sy + Y;
  const int32_t entry = PoseEntry();
  const bool striking = Pose == 1 || Pose == 2;
  const int32_t hand = striking ? Pose - 1 : 0;
  const TWukItemItem* weapon = striking ? WeaponInSlot(hand) : nullptr;
  const TWukCBADataItem* data = BattleDataOf(weapon);
  const bool weaponAnimation = data && WeaponDrawnAsAnimation(weapon);
  const bool weaponPicture = data && !weaponAnimation && data->WeaponPicture >= 0;
  const TWukBattleMyCharacterItem* poseEntry = EntryOf(BattleGraphicSet(), entry);
  const bool entryAnimation = poseEntry && poseEntry->Kind == 1;

  if (weaponAnimation || entryAnimation) {
    // Strike animations are started by UpdateBattleSprite, the other poses' here, when first
    // drawn. poseEntry cannot be null at this point: without a strike there is no weapon, so only
    // entryAnimation can have led into this branch.
    if (!striking && (PoseAnimationPose != Pose || PoseAnimationId != poseEntry->AnimationId))
      PoseAnimation(poseEntry->AnimationId);
    const TWukAnimationItem* animation = DbAnimation ? DbAnimation->Find(PoseAnimationId) : nullptr;
    if (animation) {
      const int32_t dy = animation->Position == 0 ? -24 : animation->Position == 2 ? 24 : 0;
      const int32_t frame = PoseAnimationCounter / 2;
      if (striking) p.PoseGraphic.DrawFrame(Board, X, Y + dy, frame, animation->LargeCells != 0);
      else
        p.PoseGraphic.DrawFrameFlashed(Board, X, Y + dy, frame, FlashRed, FlashGreen, FlashBlue, FlashLevel,
                                       animation->LargeCells != 0);
    }
  } else {
    TNimbalSheet& body = p.Poses[static_cast<size_t>(entry + kPoseEntries * (Facing == 1 ? 1 : 0))];
    const TRect cell = Bounds(Cell * kPoseCell, 0, kPoseCell, kPoseCell);
    TNimbalSheet* weaponSheet =
        weaponPicture ? &p.Weapons[static_cast<size_t>(hand * 4 + (Facing == 1 ? 1 : 0))] : nullptr;
    // Decides which of the two drawWeapon calls takes effect. The answer turns with the facing, as
    // the mirrored body has its hands exchanged.
    const bool weaponInFront = (Pose == 2 && Facing == 0) || (Pose == 1 && Facing == 1);
    auto drawWeapon = [&] {
      if (!weaponSheet) return;
      Tint(*weaponSheet, *this, screen, 255);
      Board.Draw(px - kWeaponCell / 2, py - kWeaponCell / 2, *weaponSheet,
                 Bounds(Cell * kWeaponCell, 0, kWeaponCell, kWeaponCell));
    };
    if (!weaponInFront) drawWeapon();
    if (MovementKind > 0 && AfterImage) {
      for (size_t i = 0; i < Trail.size(); ++i) {
        const TPoint newer = i + 1 < Trail.size() ? Trail[i + 1] : TPoint{X, Y};
        if (Trail[i].X == newer.X || Trail[i].Y == newer.Y) continue;
        // Older places are drawn first and fainter: opacity 64 for Trail[0], 192 for Trail[2].
        Tint(body, *this, screen, 64 * static_cast<int32_t>(i + 1));
        Board.Draw(sx + Trail[i].X - kPoseCell / 2, sy + Trail[i].Y - kPoseCell / 2, body, cell);
      }
      // The trail moves on with each drawing and not with each update. The newest place is stored
      // after the loop, so this frame's afterimages show earlier places only.
      Trail[0] = Trail[1];
      Trail[1] = Trail[2];
      Trail[2] = TPoint{X, Y};
    }
    // The afterimages use this same sheet, so full opacity has to be set again before the body
    // itself is drawn.
    Tint(body, *this, screen, 255);
    Board.Draw(px - kPoseCell / 2, py - kPoseCell / 2, body, cell);
    if (weaponInFront) drawWeapon();
  }

  if (Ranged && striking && PoseTimer > 1 && PoseTimer < ProjectileFrames && !AttacksAlliesAtRandom()) {
    // The projectile sheets follow the two weapon sheets of a hand: hand 1 with facing 1 takes 4 +
    // 2 + 1 = 7.
    TNimbalSheet& shot = p.Weapons[static_cast<size_t>(hand * 4 + 2 + (Facing == 1 ? 1 : 0))];
    Tint(shot, *this, screen, 255);
    const TRect cell = Bounds(Cell * kWeaponCell, 0, kWeaponCell, kWeaponCell);
    auto drawAt = [&](const TPoint& at) {
      Board.Draw(sx + at.X - kWeaponCell / 2, sy + at.Y - kWeaponCell / 2, shot, cell);
    };
    if (ProjectileTargetMode == 2) {
      const TWukgMonster* troop = state_.Troop.get();
      // Positions are matched to monsters by index, and the loop ends at the shorter of the two
      // lists. Monsters no longer alive are passed over but keep their index, so the others do not
      // shift.
      for (int32_t k = 0; troop && k < troop->Count() && k < static_cast<int32_t>(ProjectilePositions.size());
           ++k)
        if (const TWukgMonsterItem* e = troop->MonsterAt(k); e && e->IsAlive())
          drawAt(ProjectilePositions[static_cast<size_t>(k)]);
    } else if (!ProjectilePositions.empty()) {
      // Every mode but 2 has a single projectile, held in the first position.
      drawAt(ProjectilePositions[0]);
    }
  }
}
