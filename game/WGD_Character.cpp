/*
 * Moves, animates and draws one character of the map. Once a frame Update lets UpdateMovement
 * start a step while SubStep is 0, has AdvanceStep count SubStep down to the landing, then updates
 * the rest counter and the walk pattern. X and Y take the target cell as soon as a step starts;
 * SubStep holds the way still to go, and the screen position is worked out from both. Testing a
 * cell can update other characters and even set up another map, so callers compare the map's
 * generation afterwards. ExecuteMoveRoute runs route commands until one starts a step or a rest.
 */
#include "game/WGD_Character.h"

#include <cstdlib>

#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/WD_ChipSet.h"
#include "game/GameState.h"
#include "game/ScreenLink.h"
#include "game/ScriptLink.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "media/NimbalSheet.h"
#include "platform/log/log.h"

namespace {

// Indexed by frequency - 1, the count RestCounter must reach before the next route command:
// frequency 3 rests for 64, frequency 8 not at all.
constexpr int32_t kRestLimits[8] = {256, 128, 64, 32, 16, 8, 4, 0};
constexpr int32_t kWalkPeriods[6] = {12, 10, 8, 6, 5, 4};
constexpr int32_t kStepPeriods[6] = {16, 12, 10, 8, 7, 6};
constexpr int32_t kSpinPeriods[6] = {24, 16, 12, 8, 6, 4};
// SubStep units taken off per update. With 256 to a cell, speed 4 walks it in 256 / 32 = 8
// updates; a jump at speed 2 needs 22, the last one overshooting zero.
constexpr int32_t kWalkSubSteps[6] = {4, 8, 16, 32, 64, 128};
constexpr int32_t kJumpSubSteps[6] = {8, 12, 16, 24, 32, 64};

// Offsets by direction number, y growing downwards: 0 to 3 are up, right, down, left; 4 to 7 are
// up-right, down-right, down-left, up-left. Route codes 0 to 7 are used directly as these numbers,
// so the order must stay.
constexpr int32_t kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int32_t kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

// Clamping before the lookup keeps the index inside the table: speed 0 reads the entry of 1, speed
// 9 that of 6.
int32_t SpeedEntry(const int32_t (&table)[6], int32_t speed) { return table[delphi::Clamp(speed, 1, 6) - 1]; }

// The 32-bit sum, wrapped as stored coordinates wrap.
int32_t Add(int32_t a, int32_t b) { return delphi::AddW(a, b); }

}  // namespace

int32_t RestLimitOfFrequency(int32_t frequency) { return kRestLimits[delphi::Clamp(frequency, 1, 8) - 1]; }
int32_t WalkPatternPeriod(int32_t speed) { return SpeedEntry(kWalkPeriods, speed); }
int32_t StepPatternPeriod(int32_t speed) { return SpeedEntry(kStepPeriods, speed); }
int32_t SpinPeriod(int32_t speed) { return SpeedEntry(kSpinPeriods, speed); }
int32_t WalkSubSteps(int32_t speed) { return SpeedEntry(kWalkSubSteps, speed); }
int32_t JumpSubSteps(int32_t speed) { return SpeedEntry(kJumpSubSteps, speed); }
int32_t DirectionDx(int32_t direction) { return (direction >= 0 && direction < 8) ? kDx[direction] : 0; }
int32_t DirectionDy(int32_t direction) { return (direction >= 0 && direction < 8) ? kDy[direction] : 0; }

// ---- record ----

TWukgCharacter::TWukgCharacter(TGameState& state, int32_t id) : TCatalogItem(id), state_(state) {
  // Qualified because a virtual call from a constructor does not reach a subclass: a subclass has
  // to clear its own fields itself.
  TWukgCharacter::Clear();
}

void TWukgCharacter::Clear() {
  TCatalogItem::Clear();
  Present = 1;
  MapId = 0;
  X = 0;
  Y = 0;
  MoveDirection = kDirDown;
  Facing = kDirDown;
  Pattern = 1;
  Transparency = 0;
  SubStep = 0;
  Frequency = 2;
  SavedFrequency = Frequency;
  Layer = 1;
  OverlapForbidden = 0;
  AnimationType = kAnimStandard;
  FacingLocked = 0;
  Speed = 3;
  MoveRoute.Clear();
  ForcedRouteRunning = 0;
  ForcedRouteIndex = 0;
  ForcedRouteDone = 0;
  Hidden = 0;
  WalkThrough = 0;
  AnimationStopped = 0;
  EffectiveWalkThrough = 0;
  RestCounter = 0;
  AnimationCounter = 0;
  RestLimit = 0;
  Jumping = 0;
  JumpOriginX = 0;
  JumpOriginY = 0;
  LockedByEvent = 0;
  Aboard = 0;
  SpriteFile.clear();
  SpriteIndex = 0;
  UpdatedThisFrame = 0;
  FlashRed = 100;
  FlashGreen = 100;
  FlashBlue = 100;
  FlashLevel = 0.0;
  FlashFrames = 0;
}

void TWukgCharacter::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  // The default given to the other integer, boolean and double fields equals what Clear sets, so a
  // changed start value must change in both places. The fields given this value are the exception:
  // Clear sets MapId, X and Y to 0 and Speed to 3.
  constexpr int32_t kAlways = 2147483647;
  switch (ID) {
    case 1:
      DefineBoolean(Desc, Present, 1);
      break;
    case 11:
      DefineInteger(Desc, MapId, kAlways);
      break;
    case 12:
      DefineInteger(Desc, X, kAlways);
      break;
    case 13:
      DefineInteger(Desc, Y, kAlways);
      break;
    case 21:
      DefineFixed(Desc, MoveDirection);
      break;
    case 22:
      DefineFixed(Desc, Facing);
      break;
    case 23:
      DefineInteger(Desc, Pattern, 1);
      break;
    case 24:
      DefineInteger(Desc, Transparency, 0);
      break;
    case 31:
      DefineInteger(Desc, SubStep, 0);
      break;
    case 32:
      DefineInteger(Desc, Frequency, 2);
      break;
    case 33:
      DefineFixed(Desc, Layer);
      break;
    case 34:
      DefineBoolean(Desc, OverlapForbidden, 0);
      break;
    case 35:
      DefineFixed(Desc, AnimationType);
      break;
    case 36:
      DefineBoolean(Desc, FacingLocked, 0);
      break;
    case 37:
      DefineInteger(Desc, Speed, kAlways);
      break;
    case 41:
      DefineRecord(Desc, MoveRoute);
      break;
    case 42:
      DefineBoolean(Desc, ForcedRouteRunning, 0);
      break;
    case 43:
      DefineInteger(Desc, ForcedRouteIndex, 0);
      break;
    case 44:
      DefineBoolean(Desc, ForcedRouteDone, 0);
      break;
    case 46:
      DefineBoolean(Desc, Hidden, 0);
      break;
    case 47:
      DefineBoolean(Desc, WalkThrough, 0);
      break;
    case 48:
      DefineBoolean(Desc, AnimationStopped, 0);
      break;
    case 51:
      DefineBoolean(Desc, EffectiveWalkThrough, 0);
      break;
    case 52:
      DefineInteger(Desc, RestCounter, 0);
      break;
    case 53:
      DefineInteger(Desc, AnimationCounter, 0);
      break;
    case 54:
      DefineInteger(Desc, RestLimit, 0);
      break;
    case 61:
      DefineBoolean(Desc, Jumping, 0);
      break;
    case 62:
      DefineInteger(Desc, JumpOriginX, 0);
      break;
    case 63:
      DefineInteger(Desc, JumpOriginY, 0);
      break;
    case 71:
      DefineBoolean(Desc, LockedByEvent, 0);
      break;
    case 72:
      DefineBoolean(Desc, Aboard, 0);
      break;
    case 73:
      DefineString(Desc, SpriteFile, true);
      break;
    case 74:
      DefineInteger(Desc, SpriteIndex, 0);
      break;
    case 75:
      DefineBoolean(Desc, UpdatedThisFrame, 0);
      break;
    case 81:
      DefineInteger(Desc, FlashRed, 100);
      break;
    case 82:
      DefineInteger(Desc, FlashGreen, 100);
      break;
    case 83:
      DefineInteger(Desc, FlashBlue, 100);
      break;
    case 84:
      DefineDouble(Desc, FlashLevel, 0.0);
      break;
    case 85:
      DefineInteger(Desc, FlashFrames, 0);
      break;
  }
}

void TWukgCharacter::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  // Comes before the copy to SavedFrequency, so the frequency given back after a route is within 1
  // to 8 too.
  KeepInRange();
  // The frequency before a forced route is not stored: a route that runs on
  // after a load gives back the frequency it runs at.
  SavedFrequency = Frequency;
}

void TWukgCharacter::KeepInRange() {
  // A record can hold any number, while later code uses these values as table indexes, directions
  // and distances. MoveDirection and Facing have different limits: movement knows eight
  // directions, facing only the four straight ones. A route index past the end is left alone,
  // since the route code handles that itself.
  Frequency = delphi::Clamp(Frequency, 1, 8);
  Speed = delphi::Clamp(Speed, 1, 6);
  Transparency = delphi::Clamp(Transparency, 0, 7);
  if (MoveDirection > kDirUpLeft) MoveDirection = kDirDown;
  if (Facing > kDirLeft) Facing = kDirDown;
  if (AnimationType > kAnimSpinning) AnimationType = kAnimStandard;
  if (SubStep < 0 || SubStep > kSubStepsPerCell) SubStep = 0;
  if (ForcedRouteIndex < 0) ForcedRouteIndex = 0;
}

// ---- helpers ----

TWukgMap& TWukgCharacter::Map() const { return *state_.Map; }

bool TWukgCharacter::MainScriptRunning() const {
  // Without a linked interpreter this is false, so characters rest and move as if no script ran.
  return state_.Scripts && state_.Scripts->MainScriptRunning();
}

// Here only the forced route exists. For the character's own route the answer is null, on which
// ExecuteMoveRoute returns without doing anything.
TWukMoveRoute* TWukgCharacter::RouteOf(bool forced) { return forced ? &MoveRoute : nullptr; }

int32_t* TWukgCharacter::RouteIndexOf(bool forced) { return forced ? &ForcedRouteIndex : nullptr; }

// ---- tests ----

bool TWukgCharacter::IsOnScreen() {
  // Accepts a 320 by 240 area widened by 32 pixels on every side, so a character just outside the
  // view still counts.
  const int32_t sx = ScreenX();
  const int32_t sy = ScreenY();
  return sx >= -32 && sx <= 352 && sy >= -32 && sy <= 272;
}

bool TWukgCharacter::CollidesWith(TWukgCharacter& other, bool tileBlocksSameLevel) {
  // The exemptions come first: a missing, boarded or walk-through character on either side never
  // collides. Then two characters with positive IDs collide on any layers if either forbids
  // overlap; otherwise the layers must match, or the mover is a blocking tile and the other stands
  // on layer 1.
  if (!Present || !other.Present) return false;
  if (Aboard || other.Aboard) return false;
  if (EffectiveWalkThrough || other.EffectiveWalkThrough) return false;
  if (ID > 0 && other.ID > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
  return Layer == other.Layer || (tileBlocksSameLevel && other.Layer == 1);
}

bool TWukgCharacter::CellTaken(int32_t x, int32_t y, bool tileBlocksSameLevel) {
  // Updating the occupant first lets characters walk in file: if it steps off, its X and Y change
  // at once and the cell is free in the same frame. Two characters waiting for each other do not
  // recurse forever, because Update marks a character before moving it.
  TWukgMap& map = Map();
  const uint32_t generation = map.Generation();
  for (int32_t i = 0; i < map.CharacterCount(); ++i) {
    TWukgCharacter* other = map.CharacterAt(i);
    if (other == nullptr || other->X != x || other->Y != y) continue;
    // It may step away first.
    other->Update();
    // The list now belongs to another map. Reporting the cell as taken makes CanMove fail, and
    // with it the step that asked.
    if (map.Generation() != generation) return true;
    // Fetched again by index, since the update may have changed what stands at this place in the
    // list.
    other = map.CharacterAt(i);
    if (other != nullptr && other->X == x && other->Y == y && CollidesWith(*other, tileBlocksSameLevel))
      return true;
  }
  return false;
}

bool TWukgCharacter::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  TWukgMap& map = Map();
  // Tested ahead of walk-through, so even a character that passes everything stays within the
  // valid cells.
  if (!map.IsValidCell(toX, toY)) return false;
  if (EffectiveWalkThrough) return true;
  // A jump passes kNoSourceCell: nothing is checked about leaving a cell, and the landing cell is
  // entered from no particular side.
  const bool hasSource = fromX != kNoSourceCell;
  bool blocks = false;
  if (hasSource) {
    fromX = map.RoundX(fromX);
    fromY = map.RoundY(fromY);
    const int32_t bit = DirectionBit(fromX, fromY, toX, toY);
    if (Layer == 0 && SpriteFile.empty()) {
      // Drawn below characters as a tile: where the tile does not pass, a
      // character of the same level is in the way too.
      blocks = bit > 7 || (map.UpperPassability(SpriteIndex + 10000) & (1 << bit)) == 0;
    }
    // Leaving the source is tested before CellTaken, so characters in the target cell are not
    // updated early for a step that the source tile already forbids.
    if (!map.IsPassable(fromX, fromY, bit, ID)) return false;
  }
  toX = map.RoundX(toX);
  toY = map.RoundY(toY);
  if (CellTaken(toX, toY, blocks)) return false;
  // The side entered is seen from the target: a step to the right asks for the right bit of the
  // source cell and the left bit of the target cell.
  const int32_t enterBit = hasSource ? DirectionBit(toX, toY, fromX, fromY) : kBitNone;
  return map.IsPassable(toX, toY, enterBit, ID);
}

int32_t TWukgCharacter::DirectionBit(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  const TWukgMap& map = Map();
  // A difference beyond one cell is taken as a crossing of the map's edge: on a map 20 wide, from
  // 19 to 0 gives -19, plus 20 is 1, so right. A true diagonal has no single side and gives
  // kBitNone.
  int64_t dx = static_cast<int64_t>(toX) - fromX;
  if (dx < -1) dx += map.Width();
  if (dx > 1) dx -= map.Width();
  int64_t dy = static_cast<int64_t>(toY) - fromY;
  if (dy < -1) dy += map.Height();
  if (dy > 1) dy -= map.Height();
  if (dx != 0 && dy != 0) return kBitNone;
  if (dy > 0) return kBitDown;
  if (dy < 0) return kBitUp;
  if (dx > 0) return kBitRight;
  if (dx < 0) return kBitLeft;
  return kBitNone;
}

bool TWukgCharacter::IsStandingWith(const TWukgCharacter& other) const {
  return X == other.X && Y == other.Y && SubStep == 0 && other.SubStep == 0;
}

// ---- movement ----

void TWukgCharacter::MoveStep(int32_t direction) {
  // A step under way is not interrupted; the call is ignored until the character has landed.
  if (SubStep > 0) return;
  MoveDirection = static_cast<uint8_t>(direction);
  // Done before the way is examined, so a blocked character still turns towards the obstacle.
  // RouteStep puts the old direction back when the blocked step is skipped.
  UpdateFacing();
  // Any other direction spends the time of one step on the spot: SubStep runs down while X and Y
  // stay.
  if (direction < 0 || direction > 7) {
    SubStep = kSubStepsPerCell;
    return;
  }
  TWukgMap& map = Map();
  const uint32_t generation = map.Generation();
  const int32_t dx = kDx[direction];
  const int32_t dy = kDy[direction];
  const int32_t x = X;
  const int32_t y = Y;
  auto sameMap = [&] { return map.Generation() == generation; };
  bool free;
  if (dx == 0 || dy == 0) {
    // A straight step needs one test. A diagonal passes through a corner cell, and both halves of
    // one L must be free, including that corner.
    free = CanMove(x, y, Add(x, dx), Add(y, dy));
  } else {
    // Either L-shaped way: vertical first, then horizontal first.
    free = CanMove(x, y, x, Add(y, dy)) && sameMap() && CanMove(x, Add(y, dy), Add(x, dx), Add(y, dy));
    if (!free && sameMap())
      free = CanMove(x, y, Add(x, dx), y) && sameMap() && CanMove(Add(x, dx), y, Add(x, dx), Add(y, dy));
  }
  // A set-up of another map while the way was examined ends the step.
  if (!free || !sameMap()) return;
  // The cell changes at the start of the step: others find the new cell occupied and the old one
  // free at once, while the drawing catches up as SubStep falls.
  X = map.RoundX(Add(X, dx));
  Y = map.RoundY(Add(Y, dy));
  SubStep = kSubStepsPerCell;
}

void TWukgCharacter::AdvanceStep(int32_t amount) {
  SubStep -= amount;
  // The last amount may be larger than what is left, as with 4 left and 12 taken off, so the
  // result is held at 0 and the landing happens exactly once.
  if (SubStep <= 0) {
    SubStep = 0;
    Jumping = 0;
    // When the last command of a forced route was a step, the route ends on landing. A repeating
    // route keeps ForcedRouteDone at 1 and goes on from index 0; for one that does not repeat,
    // EndForcedRoute clears the mark again.
    if (ForcedRouteRunning && ForcedRouteIndex >= MoveRoute.CommandCount()) {
      ForcedRouteDone = 1;
      ForcedRouteIndex = 0;
      if (!MoveRoute.Repeat) EndForcedRoute();
    }
  }
  // Cleared on every moving update, so the rest is counted from the landing. UpdateAnimation also
  // reads 0 as walking.
  RestCounter = 0;
}

void TWukgCharacter::UpdateAnimation() {
  int32_t& c = AnimationCounter;
  const int32_t s = Speed;
  switch (AnimationType) {
    case kAnimStandard:
    case kAnimFixed: {
      // A resting character stops on an odd pattern with the counter one short of the walk period.
      // At speed 3 that is 7 of 8, so the first update of the next step changes the pattern. On an
      // even pattern it counts on to the step period, 10, and moves to an odd one.
      const bool holding = RestCounter > 0 && (Pattern & 1) != 0 && c >= WalkPatternPeriod(s) - 1;
      if (!Jumping && !holding) ++c;
      break;
    }
    case kAnimSpinning:
      ++c;
      break;
    case kAnimStepping:
    case kAnimFixedStepping:
      if (!Jumping) ++c;
      break;
    default:
      break;
  }
  // The range test relies on the order of the animation types: the standard, fixed and both
  // stepping types must not lie above kAnimFixedStepping.
  if (AnimationType <= kAnimFixedStepping) {
    if ((RestCounter == 0 && c >= WalkPatternPeriod(s)) || (RestCounter > 0 && c >= StepPatternPeriod(s))) {
      Pattern = delphi::ModT(Add(Pattern, 1), 4);
      c = 0;
    }
    // Comes after the advance and overrides it, so a jumping or stopped character shows pattern 1
    // throughout and starts counting afresh afterwards.
    if (Jumping || AnimationStopped) {
      Pattern = 1;
      c = 0;
    }
  } else if (AnimationType == kAnimSpinning) {
    if (c >= SpinPeriod(s)) {
      // Turns clockwise through the four facings and writes Facing directly, so FacingLocked does
      // not stop the spinning.
      Facing = static_cast<uint8_t>((Facing + 1) % 4);
      c = 0;
    }
  }
}

void TWukgCharacter::UpdateFacing() {
  if (FacingLocked) return;
  const uint8_t d = MoveDirection;
  if (d <= kDirLeft) {
    Facing = d;
    return;
  }
  // A sprite has no diagonal view, so the facing only changes when it points away from the move.
  // Going up-right, down becomes up and left becomes right, while up and right stay.
  switch (d) {
    case kDirUpRight:
      if (Facing == kDirDown) Facing = kDirUp;
      else if (Facing == kDirLeft) Facing = kDirRight;
      break;
    case kDirDownRight:
      if (Facing == kDirUp) Facing = kDirDown;
      else if (Facing == kDirLeft) Facing = kDirRight;
      break;
    case kDirDownLeft:
      if (Facing == kDirUp) Facing = kDirDown;
      else if (Facing == kDirRight) Facing = kDirLeft;
      break;
    case kDirUpLeft:
      if (Facing == kDirRight) Facing = kDirLeft;
      else if (Facing == kDirDown) Facing = kDirUp;
      break;
    default:
      break;
  }
}

void TWukgCharacter::SetGraphic(const std::string& file, int32_t index) {
  // The sheet is acquired as soon as the graphic is set. An empty name needs none: Draw then shows
  // SpriteIndex as a map tile.
  if (!file.empty()) Map().CharSetGraphic().Acquire(file);
  SpriteFile = file;
  SpriteIndex = index;
}

void TWukgCharacter::SetPosition(int32_t mapId, int32_t newX, int32_t newY) {
  MapId = mapId;
  X = newX;
  Y = newY;
  // Drops the rest of a step under way, so the character stands on the new cell at once. The cell
  // is stored as given, without rounding to the map.
  SubStep = 0;
}

void TWukgCharacter::Update() {
  if (!Present || UpdatedThisFrame) return;
  // Set before anything moves: CellTaken of another character may call back into this one, and the
  // mark ends that chain and prevents a second move in the frame.
  UpdatedThisFrame = 1;
  TWukgMap& map = Map();
  TWukgMap::TBusy busy(map);
  const uint32_t generation = map.Generation();
  if (SubStep == 0) {
    UpdateMovement();
    // Another map was set up meanwhile: this character's frame is over.
    if (map.Generation() != generation) return;
  }
  // Dividing by the frames left before this one makes the fading linear and ends it at zero: level
  // 30 over 3 frames goes 30 - 30 / 3 = 20, 20 - 20 / 2 = 10, 10 - 10 / 1 = 0.
  if (FlashFrames > 0) {
    FlashFrames -= 1;
    FlashLevel = FlashLevel - FlashLevel / (FlashFrames + 1);
  }
  if (SubStep > 0) {
    // Also runs in the update that started the step, so that update already covers the first part
    // of the way.
    AdvanceStep(Jumping ? JumpSubSteps(Speed) : WalkSubSteps(Speed));
  } else {
    // While a script runs, only a forced route or the setting to keep events moving lets the rest
    // go on. The count may still go from 0 to 1, because UpdateAnimation takes anything above 0 as
    // standing.
    const bool keepMoving = state_.System && state_.System->KeepEventsMoving;
    if (ForcedRouteRunning || (!LockedByEvent && (!MainScriptRunning() || keepMoving)) || RestCounter == 0)
      RestCounter = Add(RestCounter, 1);
  }
  UpdateAnimation();
}

// ---- forced routes ----

void TWukgCharacter::ForceMoveRoute(const uint8_t* commands, int32_t length, int32_t newFrequency,
                                    uint8_t repeat, uint8_t skipBlocked) {
  // Tells an ExecuteMoveRoute call further up the stack that its route has been replaced, so it
  // stops before running more commands.
  ++routeChanges_;
  // Only the frequency from before the first forced route is saved: with an own frequency of 3, a
  // route at 8 replaced by one at 5 still ends back at 3.
  if (!ForcedRouteRunning) SavedFrequency = Frequency;
  LockedByEvent = 0;
  ForcedRouteIndex = 0;
  ForcedRouteRunning = 1;
  ForcedRouteDone = 0;
  RestCounter = 65535;  // the first command runs at once
  Frequency = delphi::Clamp(newFrequency, 1, 8);
  if (Frequency != SavedFrequency) RestLimit = RestLimitOfFrequency(Frequency);
  MoveRoute.Repeat = repeat;
  MoveRoute.Skippable = skipBlocked;
  try {
    MoveRoute.SetCommandData(commands, length);
  } catch (const EReadError& e) {
    // The commands read before the cut stand; the stored bytes follow them.
    platform::Log(std::string("move route cut short, its commands before the cut stand: ") + e.what());
    MoveRoute.EncodeCommands();
  }
  // An empty route would never reach a landing that ends it, so it is closed here and the old
  // frequency comes back at once.
  if (MoveRoute.CommandCount() == 0) EndForcedRoute();
}

void TWukgCharacter::EndForcedRoute() {
  ++routeChanges_;
  // Only a running route has changed the frequency, so a call without one leaves Frequency and
  // RestLimit alone.
  if (ForcedRouteRunning) {
    Frequency = delphi::Clamp(SavedFrequency, 1, 8);
    RestLimit = RestLimitOfFrequency(Frequency);
  }
  ForcedRouteRunning = 0;
  ForcedRouteDone = 0;
}

// ---- turns ----

void TWukgCharacter::FaceToward(int32_t targetX, int32_t targetY) {
  // Only sets MoveDirection; callers decide whether Facing follows. On a looping map the target is
  // shifted when that is nearer: at x 1 on a width of 20, target 18 becomes -2 and the way is
  // left.
  const TWukgMap& map = Map();
  int64_t tx = targetX;
  int64_t ty = targetY;
  const int64_t x = X;
  const int64_t y = Y;
  if (map.LoopsHorizontally()) {
    const int64_t w = map.Width();
    if (std::llabs(tx + w - x) < std::llabs(tx - x)) tx += w;
    else if (std::llabs(tx - w - x) < std::llabs(tx - x)) tx -= w;
  }
  if (map.LoopsVertically()) {
    const int64_t h = map.Height();
    if (std::llabs(ty + h - y) < std::llabs(ty - y)) ty += h;
    else if (std::llabs(ty - h - y) < std::llabs(ty - y)) ty -= h;
  }
  // Equal distances choose the vertical direction, and a target on the character's own cell gives
  // down.
  if (std::llabs(ty - y) < std::llabs(tx - x)) MoveDirection = tx < x ? kDirLeft : kDirRight;
  else MoveDirection = ty < y ? kDirUp : kDirDown;
}

void TWukgCharacter::TurnLeft() {
  // Counts through up, right, down, left, so adding 3 of 4 turns left: up (0) becomes left (3). A
  // diagonal has no quarter turn here and becomes down.
  MoveDirection =
      MoveDirection <= kDirLeft ? static_cast<uint8_t>((MoveDirection + 3) % 4) : uint8_t{kDirDown};
}

void TWukgCharacter::TurnRight() {
  MoveDirection =
      MoveDirection <= kDirLeft ? static_cast<uint8_t>((MoveDirection + 1) % 4) : uint8_t{kDirDown};
}

void TWukgCharacter::TurnAround() {
  MoveDirection =
      MoveDirection <= kDirLeft ? static_cast<uint8_t>((MoveDirection + 2) % 4) : uint8_t{kDirDown};
}

void TWukgCharacter::TurnRandom90() {
  if (Random(2) == 0) TurnLeft();
  else TurnRight();
}

void TWukgCharacter::FaceRandom() {
  // Each draw picks its entry here, not the direction of the same number, so a changed order gives
  // other directions for the same random numbers.
  static constexpr uint8_t kByDraw[4] = {kDirUp, kDirRight, kDirLeft, kDirDown};
  MoveDirection = kByDraw[Random(4)];
}

void TWukgCharacter::FaceParty() {
  if (state_.Party) FaceToward(state_.Party->X, state_.Party->Y);
}

void TWukgCharacter::FaceAwayFromParty() {
  // On the party's own cell FaceParty gives down, so the result is up. Without a party the current
  // direction is simply reversed.
  FaceParty();
  TurnAround();
}

// ---- position on the screen ----

namespace {

// v brought into [lo, lo + span) by whole spans.
int64_t WrapInto(int64_t v, int64_t lo, int64_t span) {
  // The remainder of a negative number is negative in C++, so one span is added: -5 in a span of
  // 320 becomes 315.
  int64_t r = (v - lo) % span;
  if (r < 0) r += span;
  return lo + r;
}

}  // namespace

int32_t TWukgCharacter::ScreenX() {
  const TWukgMap& map = Map();
  // ScrollX counts sixteenths of a pixel, and the 8 added below gives the middle of the 16 pixel
  // cell.
  const int64_t scroll = delphi::DivT(map.ScrollX, 16);
  const int64_t b = SubStep;
  int64_t sx = static_cast<int64_t>(X) * 16 - scroll + 8;
  if (b > 0) {
    if (Jumping) {
      // Weighs origin against target by the part still to go: from cell 3 to 5 with 128 left, (128
      // * 5 + 128 * 3) / 16 = 64, the left edge of cell 4.
      sx = ((256 - b) * X + b * JumpOriginX) / 16 - scroll + 8;
    } else {
      switch (MoveDirection) {
        case kDirRight:
        case kDirUpRight:
        case kDirDownRight:
          // Rounded up here and down for leftward moves, so the position is always rounded to the
          // left: with 1 unit left a rightward step is one pixel short, a leftward one has
          // arrived.
          sx -= (b + 15) / 16;
          break;
        case kDirLeft:
        case kDirDownLeft:
        case kDirUpLeft:
          sx += b / 16;
          break;
        default:
          break;
      }
    }
  }
  if (map.LoopsHorizontally()) {
    // The range is one cell wider than the map: with a span of 320, a character at -8 stays there
    // rather than going to 312, while -20 becomes 300.
    const int64_t span = static_cast<int64_t>(map.Width()) * 16;
    // Into -8 .. span + 7: only what lies outside moves by whole spans.
    if (sx < -8) sx += ((-8 - sx + span - 1) / span) * span;
    else if (sx > span + 7) sx -= ((sx - span - 7 + span - 1) / span) * span;
  }
  return delphi::Wrap32(sx);
}

int32_t TWukgCharacter::ScreenY() {
  const TWukgMap& map = Map();
  const int64_t scroll = delphi::DivT(map.ScrollY, 16);
  const int64_t b = SubStep;
  // The 16 added gives the bottom edge of the cell, where the feet stand. The height of a jump is
  // not included; Draw subtracts it.
  int64_t sy = static_cast<int64_t>(Y) * 16 - scroll + 16;
  if (b > 0) {
    if (Jumping) {
      sy = ((256 - b) * Y + b * JumpOriginY) / 16 - scroll + 16;
    } else {
      switch (MoveDirection) {
        case kDirUp:
        case kDirUpRight:
        case kDirUpLeft:
          sy += b / 16;
          break;
        case kDirDown:
        case kDirDownRight:
        case kDirDownLeft:
          sy -= (b + 15) / 16;
          break;
        default:
          break;
      }
    }
  }
  if (map.LoopsVertically()) sy = WrapInto(sy, 0, static_cast<int64_t>(map.Height()) * 16);
  return delphi::Wrap32(sy);
}

int32_t TWukgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  // A parabola over the jump: 0 pixels at 256, 12 at 192, 16 at 128, and 0 again on landing.
  const int32_t a = std::abs(SubStep - 128);
  return 16 - a * a / 1024;
}

int32_t TWukgCharacter::TerrainId() {
  const TWukChipSetItem* chipSet = Map().ChipSet();
  return chipSet ? chipSet->TerrainOfTile(Map().LowerTile(X, Y)) : 0;
}

int32_t TWukgCharacter::BushDepth() {
  // The depth comes from the terrain at X and Y, so during a walk it is already that of the cell
  // being entered.
  if (Jumping || Aboard || Layer != 1) return 0;
  if (DbGround == nullptr) return 0;
  return DbGround->ItemById(TerrainId()).BushDepth;
}

// ---- jumps ----

void TWukgCharacter::Jump(int32_t toX, int32_t toY) {
  FaceToward(toX, toY);
  // A jump on the spot needs no test and keeps the facing. Otherwise only the landing cell is
  // examined, not what lies between. A refused jump leaves SubStep at 0, which RouteJump takes as
  // the failure.
  if (toX != X || toY != Y) {
    UpdateFacing();
    TWukgMap& map = Map();
    const uint32_t generation = map.Generation();
    if (!CanMove(kNoSourceCell, 0, toX, toY) || map.Generation() != generation) return;
  }
  TWukgMap& map = Map();
  // On a looping map 20 wide, a jump from 19 to 20 lands on 0 with origin 0 + (19 - 20) = -1, so
  // the drawing moves one cell and not across the whole map.
  const int32_t tx = map.RoundX(toX);
  const int32_t ty = map.RoundY(toY);
  // The current cell expressed next to the target: looping maps jump the
  // short way.
  JumpOriginX = Add(tx, delphi::SubW(X, toX));
  JumpOriginY = Add(ty, delphi::SubW(Y, toY));
  Jumping = 1;
  SubStep = kSubStepsPerCell;
  X = tx;
  Y = ty;
}

// ---- move routes ----

void TWukgCharacter::ExecuteMoveRoute(bool forced) {
  if (forced && !ForcedRouteRunning) return;
  TWukMoveRoute* const walked = RouteOf(forced);
  if (walked == nullptr || walked->CommandCount() == 0 || RouteIndexOf(forced) == nullptr) return;
  TWukgMap& map = Map();
  const uint32_t generation = map.Generation();
  const int32_t start = *RouteIndexOf(forced);
  // One pass at most: every command of the route once.
  const int32_t passLength = walked->CommandCount();
  for (int32_t executed = 0;; ++executed) {
    // Commands without a step or a rest, such as changes of speed, run one after another in the
    // same call until this stops them.
    if (SubStep > 0 || RestCounter < RestLimit) return;
    // Asked for again in every round, because a command can change the page and with it the place
    // where the index is kept.
    int32_t* indexPtr = RouteIndexOf(forced);
    if (indexPtr == nullptr) return;
    int32_t& index = *indexPtr;
    if (index < 0) index = 0;
    if (index >= walked->CommandCount()) {
      if (forced) ForcedRouteDone = 1;
      if (!walked->Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      if (start == 0) return;  // a whole pass ran in this call
    }
    // Bounds a route made only of instant commands, which would otherwise loop here without end.
    if (executed >= passLength) return;
    const uint8_t oldDirection = MoveDirection;
    const uint8_t oldFacing = Facing;
    const int32_t thisIndex = index;
    // A copy, since running the command may replace the command list it was read from.
    const TWukMoveRouteItem command = walked->CommandAt(index);
    const TWukMoveRoute* const routeBefore = RouteOf(forced);
    const uint32_t routes = routeChanges_;
    if (!ExecuteRouteCommand(command, index, walked->Skippable != 0, oldDirection, oldFacing, *walked))
      return;
    if (map.Generation() != generation) return;
    // A step updates the character in the way first, and that update may
    // have changed this character's page or forced or ended a route on it:
    // the route this call walked is then over for this frame. The route's
    // own switch may change the page and go on: it ends the call itself
    // when the new page's route starts over (its index back at 0); a page
    // whose route has the same codes keeps the index, and this pass goes on
    // with the route it walks.
    const bool ownSwitch = command.Code == kMoveSwitchOn || command.Code == kMoveSwitchOff;
    if (routeChanges_ != routes || (!ownSwitch && RouteOf(forced) != routeBefore)) return;
    indexPtr = RouteIndexOf(forced);
    if (indexPtr == nullptr) return;
    // A blocked step that is retried, or back where this call began.
    if (*indexPtr == thisIndex || *indexPtr == start) return;
  }
}

void TWukgCharacter::RouteStep(int32_t& index, bool skip, uint8_t oldDirection, uint8_t oldFacing) {
  MoveStep(MoveDirection);
  // MoveStep reports nothing, but SubStep was 0 before it, so a value above 0 means the step
  // began. A blocked step that may not be skipped keeps its index and is tried again.
  const bool moved = SubStep > 0;
  if (moved || skip) index += 1;
  if (!moved && skip) {
    MoveDirection = oldDirection;
    Facing = oldFacing;
  }
  RestLimit = RestLimitOfFrequency(Frequency);
}

bool TWukgCharacter::ExecuteRouteCommand(const TWukMoveRouteItem& command, int32_t& index, bool skip,
                                         uint8_t oldDirection, uint8_t oldFacing,
                                         const TWukMoveRoute& route) {
  const int32_t code = command.Code;
  // The turn commands 12-22: from the facing, then the facing follows even
  // when it is locked.
  auto turn = [&](auto&& change) {
    // Starting from the facing gives a straight direction even after a diagonal step: facing right
    // while moving up-right, a left turn gives up. The rest afterwards is half that of a step, 32
    // at frequency 3.
    MoveDirection = Facing;
    change();
    Facing = MoveDirection;
    index += 1;
    RestLimit = RestLimitOfFrequency(Frequency) / 2;
    RestCounter = 0;
  };
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      MoveDirection = static_cast<uint8_t>(code);
      RouteStep(index, skip, oldDirection, oldFacing);
      break;
    case 8:
      FaceRandom();
      RouteStep(index, skip, oldDirection, oldFacing);
      break;
    case 9:
      FaceParty();
      RouteStep(index, skip, oldDirection, oldFacing);
      break;
    case 10:
      FaceAwayFromParty();
      RouteStep(index, skip, oldDirection, oldFacing);
      break;
    case 11:
      RouteStep(index, skip, oldDirection, oldFacing);
      // MoveStep may have turned the character towards its move direction; stepping forward keeps
      // the view it had.
      Facing = oldFacing;
      break;
    case 12:
    case 13:
    case 14:
    case 15:
      turn([&] { MoveDirection = static_cast<uint8_t>(code - 12); });
      break;
    case 16:
      turn([&] { TurnRight(); });
      break;
    case 17:
      turn([&] { TurnLeft(); });
      break;
    case 18:
      turn([&] { TurnAround(); });
      break;
    case 19:
      turn([&] { TurnRandom90(); });
      break;
    case 20:
      turn([&] { FaceRandom(); });
      break;
    case 21:
      turn([&] { FaceParty(); });
      break;
    case 22:
      turn([&] { FaceAwayFromParty(); });
      break;
    case 23:
      index += 1;
      // At frequency 3 this waits 64 / 2 + 20 = 52, and 20 remain even at frequency 8.
      RestLimit = RestLimitOfFrequency(Frequency) / 2 + 20;
      RestCounter = 0;
      break;
    case 24:
      return RouteJump(index, skip, oldDirection, oldFacing, route);
    // Passed over when met on its own; after a jump, RouteJump has already consumed it.
    case 25:
      index += 1;
      break;
    case 26:
      FacingLocked = 1;
      index += 1;
      break;
    case 27:
      // The fixed animation types keep their lock, so the command has no effect on the facing for
      // them.
      if (AnimationType != kAnimFixed && AnimationType != kAnimFixedStepping && AnimationType != kAnimNone)
        FacingLocked = 0;
      index += 1;
      break;
    case 28:
      if (Speed < 6) Speed += 1;
      index += 1;
      break;
    case 29:
      if (Speed > 1) Speed -= 1;
      index += 1;
      break;
    case 30:
      if (Frequency < 8) Frequency += 1;
      index += 1;
      break;
    case 31:
      if (Frequency > 1) Frequency -= 1;
      index += 1;
      break;
    case kMoveSwitchOn:
    case kMoveSwitchOff: {
      if (state_.System) state_.System->SetSwitch(command.SwitchId, code == kMoveSwitchOn ? 1 : 0);
      // Moved on before the pages are refreshed, so an index of 0 afterwards can only come from a
      // route that started over.
      index += 1;
      const uint32_t generation = Map().Generation();
      Map().Events.RefreshAllPages();
      // The event's page changed: its route starts over another time.
      if (Map().Generation() != generation || index == 0) return false;
      break;
    }
    case kMoveChangeGraphic:
      SetGraphic(command.GraphicName, command.GraphicIndex);
      index += 1;
      break;
    case kMovePlaySound: {
      TWukSound sound;
      sound.Name = command.SoundName;
      sound.Volume = command.SoundVolume;
      sound.Tempo = command.SoundTempo;
      sound.Balance = command.SoundBalance;
      if (state_.System) state_.System->PlaySound(sound);
      index += 1;
      break;
    }
    case 36:
      // Collisions and CanMove read only EffectiveWalkThrough, while WalkThrough is the value
      // SetHidden returns to, so both are set together.
      WalkThrough = 1;
      EffectiveWalkThrough = 1;
      index += 1;
      break;
    case 37:
      WalkThrough = 0;
      EffectiveWalkThrough = 0;
      index += 1;
      break;
    case 38:
      AnimationStopped = 1;
      index += 1;
      break;
    case 39:
      AnimationStopped = 0;
      index += 1;
      break;
    case 40:
      if (Transparency < 7) Transparency += 1;
      index += 1;
      break;
    case 41:
      if (Transparency > 0) Transparency -= 1;
      index += 1;
      break;
    default:
      // Unknown codes are stepped over; leaving the index in place would hold the route there for
      // good.
      index += 1;
      break;
  }
  return true;
}

bool TWukgCharacter::RouteJump(int32_t& index, bool skip, uint8_t oldDirection, uint8_t oldFacing,
                               const TWukMoveRoute& route) {
  // Adds up the moves before the end code 25 into one target: at (5, 5) the codes 24, 1, 1, 0, 25
  // aim at (7, 4). Turns change the direction that a later code 11 follows. Each command inside is
  // only used for aiming and does not run by itself.
  const int32_t begin = index;
  index += 1;
  int64_t tx = X;
  int64_t ty = Y;
  // The commands up to the end of the jump aim it; the route is not changed
  // by any of them, so it is read in place.
  for (;;) {
    if (index >= route.CommandCount()) return false;  // no end: the index stays past them
    const int32_t code = route.CommandAt(index).Code;
    if (code == 25) break;
    if (code >= 0 && code <= 11) {
      if (code <= 7) MoveDirection = static_cast<uint8_t>(code);
      else if (code == 8) FaceRandom();
      else if (code == 9) FaceParty();
      else if (code == 10) FaceAwayFromParty();
      tx += DirectionDx(MoveDirection);
      ty += DirectionDy(MoveDirection);
    } else if (code >= 12 && code <= 15) {
      MoveDirection = static_cast<uint8_t>(code - 12);
    } else if (code == 16) {
      TurnRight();
    } else if (code == 17) {
      TurnLeft();
    } else if (code == 18) {
      TurnAround();
    } else if (code == 19) {
      TurnRandom90();
    } else if (code == 20) {
      FaceRandom();
    } else if (code == 21) {
      FaceParty();
    } else if (code == 22) {
      FaceAwayFromParty();
    }
    index += 1;
  }
  index += 1;
  RestLimit = RestLimitOfFrequency(Frequency);
  Jump(delphi::Wrap32(tx), delphi::Wrap32(ty));
  // No jump began. With skipping the route goes on after the end code with the old direction and
  // facing; without it the index returns to the start of the jump and the whole aim is worked out
  // anew.
  if (SubStep == 0) {
    if (skip) {
      MoveDirection = oldDirection;
      Facing = oldFacing;
    } else {
      index = begin;  // tried again later
    }
  }
  return true;
}

// ---- flash, hiding ----

void TWukgCharacter::StartFlash(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}

void TWukgCharacter::SetHidden(bool newHidden) {
  Hidden = newHidden ? 1 : 0;
  // Hiding and showing both drop a temporary walk-through state and return to the stored one.
  EffectiveWalkThrough = WalkThrough;
}

// ---- drawing ----

void TWukgCharacter::DrawSpriteAt(TNimbalBoard& board, int32_t posX, int32_t posY, int32_t cacheIndex) {
  Map().CharSetGraphic().DrawFrame(board, posX, posY, cacheIndex, SpriteIndex, Facing, Pattern, BushDepth());
}

void TWukgCharacter::Draw(TNimbalBoard& board) {
  if (!Present) return;
  TWukgMap& map = Map();
  const TScreenLink* screen = state_.ScreenLink;
  const int32_t kx = screen ? screen->ShakeX() : 0;
  const int32_t ky = screen ? screen->ShakeY() : 0;
  if (SpriteFile.empty()) {
    TWukChipSetGraphic& tiles = map.ChipSetGraphic();
    // The tile graphic is shared with the rest of the map, so the transparency is set for this
    // tile alone and put back to 0.
    tiles.SetDepthAlpha(Transparency);
    // ScreenX and ScreenY name the bottom middle of the character; 8 to the left and 16 up is the
    // tile's top left corner.
    tiles.DrawTile(board, ScreenX() + kx - 8, ScreenY() + ky - JumpHeight() - 16, 16, SpriteIndex + 10000,
                   state_.FrameCounter());
    tiles.SetDepthAlpha(0);
    return;
  }
  TWukCharSetGraphic& sheets = map.CharSetGraphic();
  int32_t index = sheets.IndexOfName(SpriteFile);
  if (index < 0) index = sheets.Acquire(SpriteFile);
  TNimbalSheet& sheet = sheets.Sheet(index);
  // Characters with the same file share one sheet, so the flash is set before every drawing, even
  // at level 0; otherwise the flash of the last character drawn would show here.
  sheet.ColorControl.SetFlash(FlashRed, FlashGreen, FlashBlue,
                              static_cast<int32_t>(delphi::Round(FlashLevel)), false);
  if (screen) screen->ApplyScreenColors(sheet.ScreenColorControl);
  else sheet.ScreenColorControl.Reset(false);
  sheets.DepthLevel = Transparency;
  const int32_t x = ScreenX() + kx;
  const int32_t y = ScreenY() + ky - JumpHeight();
  DrawSpriteAt(board, x, y, index);
  // Small looping maps show the character again where the map repeats.
  const bool copiesH = map.LoopsHorizontally() && map.Width() <= 21;
  const bool copiesV = map.LoopsVertically() && map.Height() <= 16;
  if (copiesH) {
    DrawSpriteAt(board, x + 16 * map.Width(), y, index);
    if (copiesV) DrawSpriteAt(board, x + 16 * map.Width(), y + 16 * map.Height(), index);
  }
  if (copiesV) DrawSpriteAt(board, x, y + 16 * map.Height(), index);
}
