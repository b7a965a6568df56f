/*
 * Moves the party over the map and carries what hangs on its steps: the camera, terrain effects,
 * event triggers, vehicles, map changes and random battles. Update and a step only leave requests
 * behind (MenuRequested, EncounterPending, Boarding, Leaving); UpdateMovement answers the first
 * two before it reads the direction keys, and Update settles the other two once the step has
 * ended. Riding with VehicleKind decides whose movement rules, speed and picture count. The view
 * is held as the party's place on the screen, CameraOffsetX and CameraOffsetY, which pans shift
 * toward PanTargetX and PanTargetY. Code that may set up another map compares the map's Generation
 * before going on.
 */
#include "game/WGD_Party.h"

#include <algorithm>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/WD_ChipSet.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/ScreenLink.h"
#include "game/ScriptLink.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/GameRandom.h"
#include "media/MultiInput.h"

namespace {

// Distance per pan step in 1/256 of a cell: number 1 takes 64 steps for a cell, number 6 takes 2.
constexpr int32_t kPanSpeeds[6] = {4, 8, 16, 32, 64, 128};
constexpr int32_t kCentreX = 2304;  // 9 cells: the party in the middle of the screen
constexpr int32_t kCentreY = 1792;  // 7 cells

// Sums are made in 64 bits and held at the ends of int32_t here, so extreme script or save values
// cannot overflow.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t PanSpeedOfNumber(int32_t number) { return kPanSpeeds[delphi::Clamp(number, 1, 6) - 1]; }

TWukgParty::TWukgParty(TGameState& state) : TWukgCharacter(state, 0) { TWukgParty::Clear(); }

// The values given with the fields are the ones Clear sets; the two lists have to be changed
// together. IDs not named here belong to the character's own record.
void TWukgParty::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 101:
      DefineBoolean(Desc, Boarding, 0);
      break;
    case 102:
      DefineBoolean(Desc, Riding, 0);
      break;
    case 103:
      DefineInteger(Desc, VehicleKind, 0);
      break;
    case 104:
      DefineBoolean(Desc, Leaving, 0);
      break;
    case 105:
      DefineInteger(Desc, SpeedBeforeBoarding, 4);
      break;
    case 108:
      DefineBoolean(Desc, MenuRequested, 0);
      break;
    case 111:
      DefineBoolean(Desc, CameraFollows, 1);
      break;
    case 112:
      DefineInteger(Desc, CameraOffsetX, kCentreX);
      break;
    case 113:
      DefineInteger(Desc, CameraOffsetY, kCentreY);
      break;
    case 114:
      DefineInteger(Desc, PanTargetX, kCentreX);
      break;
    case 115:
      DefineInteger(Desc, PanTargetY, kCentreY);
      break;
    case 121:
      DefineInteger(Desc, PanSpeed, 16);
      break;
    case 124:
      DefineInteger(Desc, EncounterTotal, 0);
      break;
    case 125:
      DefineBoolean(Desc, EncounterPending, 0);
      break;
    case 131:
      DefineInteger(Desc, MapSaveCounter, 0);
      break;
    case 132:
      DefineInteger(Desc, DataBaseSaveCounter, 0);
      break;
    default:
      TWukgCharacter::DescribeField(ID, Desc, Reading);
      break;
  }
}

void TWukgParty::Clear() {
  TWukgCharacter::Clear();
  Speed = 4;
  Boarding = 0;
  Riding = 0;
  VehicleKind = 0;
  Leaving = 0;
  SpeedBeforeBoarding = 4;
  MenuRequested = 0;
  CameraFollows = 1;
  CameraOffsetX = kCentreX;
  CameraOffsetY = kCentreY;
  PanTargetX = kCentreX;
  PanTargetY = kCentreY;
  PanSpeed = 16;
  EncounterTotal = 0;
  EncounterPending = 0;
  MapSaveCounter = 0;
  DataBaseSaveCounter = 0;
}

void TWukgParty::LoadFromStream(TStream& Stream) {
  TWukgCharacter::LoadFromStream(Stream);
  // A saved vehicle kind, speed or pan speed outside its range would index
  // the tables or name no vehicle.
  if (VehicleKind < 0 || VehicleKind > 3) VehicleKind = 0;
  // Draw and UpdateEncounterSteps test Riding alone, so riding without a vehicle would leave the
  // party undrawn and free of encounters. A kind without Riding is valid: it stands during the
  // step aboard.
  if (VehicleKind == 0) Riding = 0;
  SpeedBeforeBoarding = delphi::Clamp(SpeedBeforeBoarding, 1, 6);
  if (PanSpeed < 1) PanSpeed = 16;
  // A party that has not entered any map yet (a state saved before the
  // first transfer), or a state without a map object (a tool reading a
  // save), has no map to set up.
  if (MapId == 0 || !state_.MapFile) {
    Map().Clear();
    return;
  }
  // The map's set-up centres the camera; the saved view stood where the pan
  // had brought it. The offsets as saved come back beside the saved target,
  // so a pan under way goes on from where it stood, a finished one stays,
  // and a reset pan brings the view back to the party. The view stands by
  // the offsets until the live map's record gives the scroll as saved.
  const int32_t offsetX = CameraOffsetX;
  const int32_t offsetY = CameraOffsetY;
  Map().SetupMap(true);
  CameraOffsetX = offsetX;
  CameraOffsetY = offsetY;
  PlaceView();
}

void TWukgParty::SaveToStream(TStream& Stream) {
  // Both counters are taken at the moment of writing, whatever the fields held before; without a
  // map file the first is 0.
  MapSaveCounter = state_.MapFile ? state_.MapFile->SaveCounter : 0;
  DataBaseSaveCounter = DbSystemOrDefaults().SaveCount;
  TWukgCharacter::SaveToStream(Stream);
}

// ---- helpers ----

TWukgShip* TWukgParty::Vehicle() const {
  switch (VehicleKind) {
    case 1:
      return state_.Boat.get();
    case 2:
      return state_.Ship.get();
    case 3:
      return state_.Airship.get();
    default:
      return nullptr;
  }
}

bool TWukgParty::MessageWindowVisible() const {
  return state_.Links.MessageWindow && state_.Links.MessageWindow->IsVisible();
}

// While the control key is held in test play, UpdateMovement lets the party walk through
// everything and UpdateEncounterSteps counts nothing.
bool TWukgParty::TestPlayWalk() const {
  return state_.Flags.TestPlayMode && state_.Input &&
         (state_.Input->Held & TMultiInput::Bit(TMultiInput::btnControl)) != 0;
}

void TWukgParty::PlayVehicleReturnMusic() {
  if (!state_.System) return;
  TWukMusic music;
  music.Assign(state_.System->VehicleReturnMusic);
  // The fade-in is dropped in the copy that is played and in the stored record alike.
  music.FadeIn = 0;
  state_.System->VehicleReturnMusic.FadeIn = 0;
  state_.System->PlayMusic(music, false);
}

// ---- graphic ----

void TWukgParty::RefreshGraphic() {
  const TWukgPartyInfo* info = state_.PartyInfo.get();
  const TWukgPartyWalkers* walkers = state_.PartyWalkers;
  if (info == nullptr || info->MemberCount() == 0 || walkers == nullptr) {
    SpriteFile.clear();
    SpriteIndex = 0;
    Transparency = 0;
    return;
  }
  const int32_t leader = info->MemberId(0);
  SpriteFile = walkers->CharSetName(leader);
  SpriteIndex = walkers->CharSetIndex(leader);
  Transparency = walkers->CharSetTransparent(leader) ? 3 : 0;
  if (!SpriteFile.empty() && state_.MapFile) Map().CharSetGraphic().Acquire(SpriteFile);
}

void TWukgParty::SetGraphic(const std::string& file, int32_t index) {
  // Aboard, the vehicle changes its look.
  if (TWukgShip* vehicle = Riding ? Vehicle() : nullptr) vehicle->SetGraphic(file, index);
  else TWukgCharacter::SetGraphic(file, index);
}

void TWukgParty::ResetWalkAnimation() {
  Pattern = 1;
  AnimationCounter = 0;
}

// ---- movement ----

bool TWukgParty::CollidesWith(TWukgCharacter& other, bool tileBlocksSameLevel) {
  // The airship never blocks the party: it is boarded by standing on its cell, not by stepping
  // toward it.
  if (&other == state_.Airship.get()) return false;
  return TWukgCharacter::CollidesWith(other, tileBlocksSameLevel);
}

bool TWukgParty::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  // Aboard, the vehicle's rules hold. During the steps on and off Riding is still or already 0, so
  // the party's own rules apply, with EffectiveWalkThrough set for that step.
  if (TWukgShip* vehicle = Riding ? Vehicle() : nullptr) return vehicle->CanMove(fromX, fromY, toX, toY);
  return TWukgCharacter::CanMove(fromX, fromY, toX, toY);
}

void TWukgParty::MoveStep(int32_t direction) {
  // Terrain acts once per step, at the moment SubStep leaves 0; a blocked step leaves it at 0 and
  // has no effect.
  const bool standing = SubStep == 0;
  TWukgMap& map = Map();
  const uint32_t generation = map.Generation();
  TWukgCharacter::MoveStep(direction);
  // The map was set up anew during the step, so the terrain belongs to another place now.
  if (map.Generation() != generation) return;
  if (standing && SubStep > 0 && direction >= 0 && direction <= 7 && !InAirship()) ApplyTerrainOfStep();
}

void TWukgParty::ApplyTerrainOfStep() {
  if (DbGround == nullptr) return;
  const TWukGroundItem& terrain = DbGround->ItemById(TerrainId());
  // Set only when an unprotected member takes damage. It gives one flash for the whole party and
  // lets a damage-only sound play; healing leaves it false.
  bool hurt = false;
  TWukgPartyWalkers* walkers = state_.PartyWalkers;
  const TWukgPartyInfo* info = state_.PartyInfo.get();
  if (terrain.StepDamage != 0 && walkers && info) {
    for (int32_t i = 0; i < info->MemberCount(); ++i) {
      const int32_t member = info->MemberId(i);
      if (terrain.StepDamage > 0) {
        if (walkers->ProtectedFromTerrain(member)) continue;
        walkers->TerrainDamage(member, terrain.StepDamage);
        hurt = true;
      } else {
        // Negated in 64 bits, as the lowest int32_t has no positive counterpart.
        walkers->TerrainHeal(member, -static_cast<int64_t>(terrain.StepDamage));
      }
    }
    if (hurt && state_.ScreenLink) state_.ScreenLink->StartFlash(31, 10, 10, 20, 6, 0);
  }
  if (!terrain.StepSound.IsOff() && (!terrain.SoundOnlyOnDamage || hurt) && state_.System) {
    TWukSound sound;
    sound.Assign(const_cast<TWukSound&>(terrain.StepSound));
    state_.System->PlaySound(sound);
  }
}

void TWukgParty::AdvanceStep(int32_t amount) {
  // Read before the base call, which may end the jump: its last stretch still has to scroll as a
  // jump.
  const bool wasJumping = Jumping != 0;
  TWukgCharacter::AdvanceStep(amount);
  TWukgMap& map = Map();
  if (CameraFollows) {
    // Distance of the party from its place on the screen, 0 when the view is right. With X = 21,
    // ScrollX = 2816 and the centred offset, dx = 5376 - 2816 - 2304 = 256, one cell still to
    // scroll right.
    int64_t dx = static_cast<int64_t>(X) * 256 - map.ScrollX - CameraOffsetX;
    int64_t dy = static_cast<int64_t>(Y) * 256 - map.ScrollY - CameraOffsetY;
    // The party's way from its screen place, the short way round.
    if (map.LoopsHorizontally()) {
      const int64_t span = static_cast<int64_t>(map.Width()) * 256;
      // Brings dx into -span/2 to span/2 - 1. On a map 50 wide, going from cell 49 to cell 0 with
      // ScrollX 10240 gives dx = -12544, which becomes 256: one cell right instead of 49 left.
      dx = ((dx + span / 2) % span + span) % span - span / 2;
    }
    if (map.LoopsVertically()) {
      const int64_t span = static_cast<int64_t>(map.Height()) * 256;
      dy = ((dy + span / 2) % span + span) % span - span / 2;
    }
    if (wasJumping) {
      const int64_t a = amount;
      // A jump covers all its cells in one go, so the view moves by amount times the cells: 3
      // cells at amount 16 scroll 48. The test on dy or dx keeps the view still while the party
      // has not yet reached its screen place, as after a start near a map edge.
      if (dy > 0 && JumpOriginY < Y) map.ScrollDown(Saturate(a * (static_cast<int64_t>(Y) - JumpOriginY)));
      if (dx < 0 && X < JumpOriginX) map.ScrollLeft(Saturate(a * (static_cast<int64_t>(JumpOriginX) - X)));
      if (dx > 0 && JumpOriginX < X) map.ScrollRight(Saturate(a * (static_cast<int64_t>(X) - JumpOriginX)));
      if (dy < 0 && Y < JumpOriginY) map.ScrollUp(Saturate(a * (static_cast<int64_t>(JumpOriginY) - Y)));
      if (!Jumping) {
        // Landed: the view on whole cells, halves to even.
        map.SetScrollX(static_cast<int32_t>(delphi::Round(map.ScrollX / 256.0L) * 256));
        map.SetScrollY(static_cast<int32_t>(delphi::Round(map.ScrollY / 256.0L) * 256));
      }
    } else {
      const int32_t ddx = DirectionDx(MoveDirection);
      const int32_t ddy = DirectionDy(MoveDirection);
      // The view follows only when the party is off its place in the direction it walks; walking
      // back toward the place from a map edge scrolls nothing.
      if (ddx > 0 && dx > 0) map.ScrollRight(amount);
      if (ddx < 0 && dx < 0) map.ScrollLeft(amount);
      if (ddy < 0 && dy < 0) map.ScrollUp(amount);
      if (ddy > 0 && dy > 0) map.ScrollDown(amount);
    }
  }
  // The step is complete, so events on the cell itself are touched now. On a forced route the
  // party passes over them.
  if (!ForcedRouteRunning && SubStep == 0) {
    TriggerEventsHere(kTriggerPartyTouch, false);
    TriggerEventsHere(kTriggerEventTouch, false);
  }
}

void TWukgParty::UpdateMovement() {
  TWukgMap& map = Map();
  const uint32_t generation = map.Generation();
  // A move route, a step or an event may set up another map; what was learned about the old one
  // must not be used after that.
  auto gone = [&] { return map.Generation() != generation; };
  // No walking, menu or trigger while the airship rises or descends.
  if (UpdateAirshipLift()) return;
  ExecuteMoveRoute(true);
  if (gone()) return;
  if (MainScriptRunning()) {
    // A request made just before a script began is dropped, or the menu would open when the script
    // ends.
    MenuRequested = 0;
    return;
  }
  if (LockedByEvent || ForcedRouteRunning || MessageWindowVisible()) return;
  // The battle goes before the menu and cancels a request for it. When StartEncounter finds no
  // troop the scene stays as it is and the frame goes on.
  if (EncounterPending) {
    MenuRequested = 0;
    StartEncounter();
    if (state_.SceneIndex() == sceneBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = 0;
    state_.SetSceneIndex(sceneMenu);
    ResetWalkAnimation();
    if (state_.System) state_.System->PlaySound(state_.System->DecisionSound());
    return;
  }
  // Repeated while the party stands, so an event that came onto its cell by itself is noticed too.
  TriggerEventsHere(kTriggerEventTouch, false);
  // Scripts that are due go before the player's input, or the party could walk away from an event
  // that has just been started.
  if (state_.Scripts && state_.Scripts->CommonEventAutoStartDue()) return;
  for (int32_t i = 0; i < map.Events.Count(); ++i)
    if (map.Events.Item(i)->Started) return;

  const int32_t held = state_.Input ? state_.Input->Direction : 0;
  // Test play opens the way for this one step; the value is put back right after it.
  EffectiveWalkThrough = WalkThrough || TestPlayWalk();
  switch (held) {
    case 2:
      MoveStep(kDirDown);
      break;
    case 4:
      MoveStep(kDirLeft);
      break;
    case 6:
      MoveStep(kDirRight);
      break;
    case 8:
      MoveStep(kDirUp);
      break;
    default:
      break;
  }
  EffectiveWalkThrough = WalkThrough;
  if (gone()) return;
  // A step began: steps, states and encounters are counted once here, and the decision key is not
  // looked at.
  if (SubStep > 0) {
    if (state_.PartyInfo) state_.PartyInfo->AddStep();
    if (state_.PartyWalkers) state_.PartyWalkers->UpdateStepStates();
    UpdateEncounterSteps();
    return;
  }
  // The key is held but the party did not move, so it is pushing against what stands ahead.
  if (held != 0) {
    TriggerEventsInFront(kTriggerPartyTouch, false);
    TriggerEventsInFront(kTriggerEventTouch, false);
  }
  const bool decision = ButtonTriggered(state_.Input, TMultiInput::btnDecision);
  // Boarding and leaving take the decision key first; only when neither happens does it reach
  // events, those ahead before those underfoot for the touch triggers, the cell itself first for
  // the action trigger.
  if (decision && !BoardOrLeaveVehicle()) {
    if (gone()) return;
    TriggerEventsInFront(kTriggerPartyTouch, true);
    TriggerEventsInFront(kTriggerEventTouch, true);
    TriggerEventsHere(kTriggerActionKey, true);
    TriggerEventsInFront(kTriggerActionKey, true);
  }
}

void TWukgParty::Update() {
  // The character's own update runs once a frame; boarding, the vehicle, the
  // pan and the menu key are looked at on every call, so a character that
  // walks into the party also moves the pan on.
  TWukgCharacter::Update();
  TWukgMap& map = Map();
  // The step onto the boat or ship has ended; only now does the vehicle's speed apply and the
  // vehicle move along.
  if (Boarding && SubStep == 0) {
    Boarding = 0;
    Riding = 1;
    Facing = kDirLeft;
    if (TWukgShip* vehicle = Vehicle()) Speed = vehicle->Speed;
  }
  if (Leaving && SubStep == 0) Leaving = 0;
  if (TWukgShip* vehicle = Riding ? Vehicle() : nullptr) vehicle->FollowParty(*this);

  // The pan moves the camera offset toward its target; at a map edge, where
  // the view cannot follow, the offset stays. A step never passes the
  // target, so it is at most the pan speed whatever the saved offsets.
  if (PanTargetX < CameraOffsetX) {
    // A smaller offset puts the party further left, so the view goes right. From 2304 to a target
    // of 1792 at speed 16 takes 32 calls.
    const auto next = static_cast<int32_t>(std::max<int64_t>(int64_t{CameraOffsetX} - PanSpeed, PanTargetX));
    if (map.ScrollRight(CameraOffsetX - next)) CameraOffsetX = next;
  } else if (PanTargetX > CameraOffsetX) {
    const auto next = static_cast<int32_t>(std::min<int64_t>(int64_t{CameraOffsetX} + PanSpeed, PanTargetX));
    if (map.ScrollLeft(next - CameraOffsetX)) CameraOffsetX = next;
  }
  if (PanTargetY < CameraOffsetY) {
    const auto next = static_cast<int32_t>(std::max<int64_t>(int64_t{CameraOffsetY} - PanSpeed, PanTargetY));
    if (map.ScrollDown(CameraOffsetY - next)) CameraOffsetY = next;
  } else if (PanTargetY > CameraOffsetY) {
    const auto next = static_cast<int32_t>(std::min<int64_t>(int64_t{CameraOffsetY} + PanSpeed, PanTargetY));
    if (map.ScrollUp(next - CameraOffsetY)) CameraOffsetY = next;
  }

  const bool cancel = ButtonTriggered(state_.Input, TMultiInput::btnCancel);
  // Only a request: the menu is opened by UpdateMovement, after a pending encounter has had its
  // turn.
  if (cancel && state_.System && state_.System->MenuAllowed && !MessageWindowVisible() &&
      !MainScriptRunning())
    MenuRequested = 1;
}

void TWukgParty::Draw(TNimbalBoard& board) {
  if (!Riding && !Hidden) TWukgCharacter::Draw(board);
}

// ---- events ----

bool TWukgParty::StartEventsOn(int32_t cellX, int32_t cellY, int32_t trigger, bool byKey, bool sameLevel) {
  TWukgEvent& events = Map().Events;
  bool started = false;
  for (int32_t i = 0; i < events.Count(); ++i) {
    TWukgEventItem* e = events.Item(i);
    if (e == nullptr || !e->Present || e->ActivePage() == nullptr || e->X != cellX || e->Y != cellY) continue;
    if ((e->Layer == 1) != sameLevel || e->Trigger() != trigger) continue;
    // A step that meets an event does not start a random battle as well.
    EncounterPending = 0;
    e->Start();
    e->StartedByKey = byKey ? 1 : 0;
    if (e->Started) started = true;
  }
  return started;
}

// Looks at events above or below the party on its own cell; those on its level are reached by
// TriggerEventsInFront. From the airship neither finds anything.
bool TWukgParty::TriggerEventsHere(int32_t trigger, bool byKey) {
  if (InAirship()) return false;
  return StartEventsOn(X, Y, trigger, byKey, false);
}

bool TWukgParty::TriggerEventsInFront(int32_t trigger, bool byKey) {
  if (InAirship()) return false;
  const TWukgMap& map = Map();
  int32_t cx = X;
  int32_t cy = Y;
  // With the action key and a counter at X 5, a party at X 4 reaches the event at X 6. Up to three
  // counters in a row are crossed; the other triggers end at the first cell.
  for (int32_t cell = 0; cell < 4; ++cell) {
    cx = map.RoundX(delphi::AddW(cx, DirectionDx(MoveDirection)));
    cy = map.RoundY(delphi::AddW(cy, DirectionDy(MoveDirection)));
    if (StartEventsOn(cx, cy, trigger, byKey, true)) return true;
    // Across a counter the action key reaches the cell behind it.
    if (trigger != kTriggerActionKey || (map.UpperPassability(map.UpperTile(cx, cy)) & 0x40) == 0)
      return false;
  }
  return false;
}

// ---- vehicles ----

bool TWukgParty::BoardOrLeaveVehicle() {
  TWukgMap& map = Map();
  // A diagonal direction would point at a corner cell; boarding and leaving use one of the four
  // straight neighbours.
  if (MoveDirection > kDirLeft) MoveDirection = Facing;
  const int32_t ax = map.RoundX(delphi::AddW(X, DirectionDx(MoveDirection)));
  const int32_t ay = map.RoundY(delphi::AddW(Y, DirectionDy(MoveDirection)));
  TWukgShip* airship = state_.Airship.get();
  TWukgSystem* system = state_.System.get();

  if (Riding && VehicleKind == 3) {
    // The key does nothing until the last rise or descent is over, so the two counters never run
    // together.
    if (airship == nullptr || airship->RiseCounter >= 1 || airship->DescentCounter >= 1) return false;
    Facing = kDirLeft;
    // Only begins the descent. Whether the place allows landing is judged by UpdateAirshipLift
    // when the counter reaches 0.
    airship->DescentCounter = 256;
    return true;
  }
  if (Riding) {
    // Onto land ahead, inside the map: a step off toward the outside would
    // leave the party on the water without its vehicle.
    if (!map.IsValidCell(ax, ay) || !map.IsPassable(ax, ay, DirectionBit(ax, ay, X, Y), 0)) return false;
    for (int32_t i = 0; i < map.Events.Count(); ++i) {
      const TWukgEventItem* e = map.Events.Item(i);
      // An event on the party's level would share the cell with it.
      if (e->Present && e->ActivePage() && e->Layer == 1 && e->X == ax && e->Y == ay) return false;
    }
    // The order matters: Park needs VehicleKind, and Riding must be 0 before MoveStep, which would
    // otherwise ask the vehicle whether it may go onto land.
    if (TWukgShip* vehicle = Vehicle()) vehicle->Park();
    Riding = 0;
    Leaving = 1;
    Speed = SpeedBeforeBoarding;
    // The party stands on a cell only the vehicle can use, so its own rules could refuse the step;
    // the target was tested above.
    EffectiveWalkThrough = 1;
    MoveStep(MoveDirection);
    EffectiveWalkThrough = WalkThrough;
    VehicleKind = 0;
    PlayVehicleReturnMusic();
    return true;
  }
  // The airship is boarded on the spot, without a step, so Riding is set here and Boarding is not
  // used.
  if (airship && airship->MapId == MapId && IsStandingWith(*airship)) {
    VehicleKind = 3;
    Riding = 1;
    Facing = kDirLeft;
    airship->RiseCounter = 256;
    Aboard = 1;
    airship->Aboard = 1;
    SpeedBeforeBoarding = Speed;
    Speed = airship->Speed;
    if (system) {
      // The playing music is kept before the vehicle's replaces it; PlayVehicleReturnMusic brings
      // it back.
      system->VehicleReturnMusic.Assign(system->CurrentMusic);
      system->PlayMusic(system->AirshipMusic(), false);
    }
    return true;
  }
  // The party's own cell must be open toward the vehicle; the water ahead is not tested, as the
  // step is made with EffectiveWalkThrough set.
  if (!map.IsPassable(X, Y, DirectionBit(X, Y, ax, ay), 0)) return false;
  int32_t kind = 0;
  const TWukgShip* boat = state_.Boat.get();
  const TWukgShip* ship = state_.Ship.get();
  if (boat && boat->MapId == MapId && boat->X == ax && boat->Y == ay) kind = 1;
  else if (ship && ship->MapId == MapId && ship->X == ax && ship->Y == ay) kind = 2;
  if (kind == 0) return false;
  VehicleKind = kind;
  EffectiveWalkThrough = 1;
  MoveStep(MoveDirection);
  EffectiveWalkThrough = Hidden || WalkThrough;
  // Riding follows in Update when the step has ended. Speed is still the walking speed here, so it
  // can be kept for leaving.
  Boarding = 1;
  SpeedBeforeBoarding = Speed;
  if (system) {
    system->VehicleReturnMusic.Assign(system->CurrentMusic);
    system->PlayMusic(kind == 1 ? system->BoatMusic() : system->ShipMusic(), false);
  }
  return true;
}

// Ends the ride at once, with no step ashore and no test of the landing place. Vehicle is asked
// while VehicleKind still names it.
void TWukgParty::ForceLeaveVehicle() {
  if (!Riding) return;
  TWukgShip* airship = state_.Airship.get();
  if (airship) airship->DescentCounter = 0;
  Riding = 0;
  if (TWukgShip* vehicle = Vehicle()) vehicle->Park();
  VehicleKind = 0;
  Speed = SpeedBeforeBoarding;
  Aboard = 0;
  if (airship) airship->Aboard = 0;
  PlayVehicleReturnMusic();
}

// True means the lift took this frame and UpdateMovement must stop. A counter of 256 falls by 8 a
// call, so rising or descending lasts 32 calls.
bool TWukgParty::UpdateAirshipLift() {
  if (!Aboard) return false;
  TWukgShip* airship = state_.Airship.get();
  if (airship == nullptr) return false;
  bool result = false;
  if (airship->RiseCounter >= 1) {
    airship->RiseCounter = std::max(0, airship->RiseCounter - 8);
    result = true;
  }
  if (airship->DescentCounter < 1) return result;
  airship->DescentCounter = std::max(0, airship->DescentCounter - 8);
  if (airship->DescentCounter != 0) return true;
  // Judged at the very end. On a bad cell the party stays aboard and the airship rises for another
  // 32 calls.
  if (CanLandAirship()) {
    Riding = 0;
    Facing = kDirDown;
    VehicleKind = 0;
    Speed = SpeedBeforeBoarding;
    Aboard = 0;
    airship->Aboard = 0;
    airship->Park();
    PlayVehicleReturnMusic();
  } else {
    airship->RiseCounter = 256;  // it lifts again
  }
  return true;
}

// The terrain must allow it, no event with an active page may be on the cell, on whatever level,
// no boat or ship may lie there, and each tile layer must be open in at least one of the four
// directions.
bool TWukgParty::CanLandAirship() {
  TWukgMap& map = Map();
  if (DbGround && !DbGround->ItemById(TerrainId()).AirshipLandable) return false;
  for (int32_t i = 0; i < map.Events.Count(); ++i) {
    const TWukgEventItem* e = map.Events.Item(i);
    if (e->Present && e->ActivePage() && e->X == X && e->Y == Y) return false;
  }
  for (const TWukgShip* other : {state_.Boat.get(), state_.Ship.get()})
    if (other && other->MapId == MapId && other->X == X && other->Y == Y) return false;
  return (map.UpperPassability(map.UpperTile(X, Y)) & 0x0F) != 0 &&
         (map.LowerPassability(map.LowerTile(X, Y)) & 0x0F) != 0;
}

// ---- camera ----

void TWukgParty::StartPan(int32_t direction, int32_t cells, int32_t speedNumber) {
  // Added to the target, not to the present offset, so pans add up: two pans of 2 cells in
  // direction 1 go from 2304 to 1792 to 1280 even when the second starts before the first has
  // ended.
  const int64_t d = static_cast<int64_t>(cells) * 256;
  switch (direction) {
    case 0:
      PanTargetY = Saturate(PanTargetY + d);
      break;
    case 1:
      PanTargetX = Saturate(PanTargetX - d);
      break;
    case 2:
      PanTargetY = Saturate(PanTargetY - d);
      break;
    case 3:
      PanTargetX = Saturate(PanTargetX + d);
      break;
    default:
      break;
  }
  PanSpeed = PanSpeedOfNumber(speedNumber);
}

void TWukgParty::ResetPan(int32_t speedNumber) {
  PanTargetX = kCentreX;
  PanTargetY = kCentreY;
  PanSpeed = PanSpeedOfNumber(speedNumber);
}

int32_t TWukgParty::PanFramesLeft() const {
  // Both axes move at the same time, so the longer one decides, each rounded up: 512 and 100 at
  // speed 16 give 32 and 7, so 32. The least speed of 1 keeps the division defined.
  const int64_t speed = PanSpeed > 0 ? PanSpeed : 1;
  auto frames = [speed](int64_t distance) { return (std::llabs(distance) + speed - 1) / speed; };
  return Saturate(std::max(frames(static_cast<int64_t>(PanTargetX) - CameraOffsetX),
                           frames(static_cast<int64_t>(PanTargetY) - CameraOffsetY)));
}

void TWukgParty::SetCameraOffsetX(int32_t v) {
  CameraOffsetX = v;
  // The target moves along, or Update would pan back to the old one.
  PanTargetX = v;
}

void TWukgParty::SetCameraOffsetY(int32_t v) {
  CameraOffsetY = v;
  PanTargetY = v;
}

// ---- position ----

void TWukgParty::PlaceView() {
  TWukgMap& map = Map();
  // The inverse of the distance in AdvanceStep: X = 20 with the centred offset gives 5120 - 2304 =
  // 2816.
  map.SetScrollX(Saturate(static_cast<int64_t>(X) * 256 - CameraOffsetX));
  map.SetScrollY(Saturate(static_cast<int64_t>(Y) * 256 - CameraOffsetY));
  if (state_.Panorama) {
    // The panorama takes the scroll the map now holds. UpdateParallax comes last, as it replaces
    // this value on axes that do not scroll.
    state_.Panorama->SetPositionX(map.ScrollX);
    state_.Panorama->SetPositionY(map.ScrollY);
    state_.Panorama->UpdateParallax();
  }
}

void TWukgParty::SetPosition(int32_t mapId, int32_t newX, int32_t newY) {
  // The base call overwrites MapId, so the old one is read first.
  const int32_t oldMap = MapId;
  TWukgCharacter::SetPosition(mapId, newX, newY);
  EncounterTotal = 0;
  MenuRequested = 0;
  // A vehicle in use goes along, or the party would ride on without it.
  if (TWukgShip* vehicle = Riding ? Vehicle() : nullptr) vehicle->SetPosition(mapId, newX, newY);
  TWukgMap& map = Map();
  if (mapId == oldMap) {
    PlaceView();
  } else {
    ResetWalkAnimation();
    map.SetupMap(true);
    // No frame of a script may go on naming an event of the old map.
    if (state_.Scripts) state_.Scripts->PartyChangedMap();
    EnterMapSettings();
  }
  // After the set-up, so that the leader's character set is acquired for the map now in place.
  RefreshGraphic();
}

void TWukgParty::EnterMapSettings() {
  const TWukMapTree* tree = state_.MapTree;
  TWukgSystem* system = state_.System.get();
  if (tree == nullptr || system == nullptr) return;

  // Music: up from the map's node, the root node examined too; the walk
  // ends at the first node that keeps or names its music (or after as many
  // steps as the tree has nodes).
  int32_t n = MapId;
  if (n > 0) {
    // Map 7 inheriting from map 3, which names its own music, plays that of map 3. The step limit
    // ends the walk even if parents form a circle.
    for (int32_t steps = 0; steps <= tree->Count(); ++steps) {
      const TWukMapTreeItem& node = tree->ItemById(n);
      if (node.MusicMode == kTreeInherit) {
        if (n <= 0) break;
        n = node.ParentId;
        continue;
      }
      if (node.MusicMode == kMusicOwn) {
        TWukMusic music;
        music.Assign(const_cast<TWukMusic&>(node.Music));
        // Aboard, the vehicle's music plays on; the new map's music is heard after leaving.
        if (Riding) system->VehicleReturnMusic.Assign(music);
        else system->PlayMusic(music, false);
      }
      break;
    }
  }

  // Permissions and the battle background: the first node up from the map
  // (the root never) whose setting is not "inherit" decides.
  auto permission = [&](uint8_t TWukMapTreeItem::*mode, uint8_t& allowed) {
    // When no node decides, the flag keeps the value it had on the map before.
    if (const TWukMapTreeItem* node = tree->DecidingNode(MapId, mode))
      allowed = node->*mode == kPermissionAllowed;
  };
  permission(&TWukMapTreeItem::TeleportMode, system->TeleportAllowed);
  permission(&TWukMapTreeItem::EscapeMode, system->EscapeAllowed);
  permission(&TWukMapTreeItem::SaveMode, system->SaveAllowed);
  if (const TWukMapTreeItem* node = tree->DecidingNode(MapId, &TWukMapTreeItem::BattleBackMode)) {
    // A deciding node without a background of its own leaves the name empty, and StartEncounter
    // then takes the backdrop from the terrain.
    system->MapBattleBackground.clear();
    system->MapBattleTerrain = 0;
    if (node->BattleBackMode == kBattleBackOwn) system->MapBattleBackground = node->BattleBack;
  }
}

// ---- encounters ----

void TWukgParty::UpdateEncounterSteps() {
  if (TestPlayWalk() || Riding) return;
  const int32_t r = Map().EncounterSteps();
  if (r == 0 || DbGround == nullptr) return;
  const int32_t rate = DbGround->ItemById(TerrainId()).EncounterRate;
  EncounterTotal = Saturate(static_cast<int64_t>(EncounterTotal) + rate);
  const int64_t total = EncounterTotal;
  const int64_t steps = r;
  double m;
  if (total < steps * 20) m = 1.0 / 16;
  else if (total < steps * 40) m = 1.0 / 8;
  else if (total < steps * 60) m = 1.0 / 4;
  else if (total < steps * 100) m = 1.0 / 2;
  else if (total < steps * 140) m = 2;
  else if (total < steps * 160) m = 4;
  else if (total < steps * 180) m = 8;
  else m = 16;
  const double p = (1.0 / r) * m;
  if (rate * p / 100 * 65536 > Random(65536)) {
    EncounterTotal = 0;
    // The battle itself waits for UpdateMovement, so the step is finished first and an event met
    // on it can still cancel it.
    EncounterPending = 1;
  }
}

void TWukgParty::StartEncounter() {
  // Cleared first, so that a return without a battle does not bring the same request back.
  EncounterPending = 0;
  const TWukMapTree* tree = state_.MapTree;
  if (tree == nullptr || DbMonGroup == nullptr || DbGround == nullptr) return;
  const int32_t terrainId = TerrainId();
  std::vector<int32_t> candidates;
  for (const TWukMapTreeItem* node : *tree) {
    // The map's own node counts, and so does each area directly under it that contains the party's
    // cell.
    const bool here =
        node->ID == MapId || (node->IsArea() && node->ParentId == MapId && node->AreaContains(X, Y));
    if (!here) continue;
    // Only troops allowed on this terrain enter the draw. A troop listed twice, say by the map and
    // by an area, is entered twice and is twice as likely.
    for (const TWukEncountItem* encounter : node->Encounters)
      if (DbMonGroup->ItemById(encounter->TroopId).TerrainFlag(terrainId))
        candidates.push_back(encounter->TroopId);
  }
  if (candidates.empty()) return;
  TBattleSceneLink* battle = state_.Links.Battle;
  if (battle == nullptr) return;
  battle->TroopId = candidates[static_cast<size_t>(Random(static_cast<int32_t>(candidates.size())))];
  battle->PlacementMode = 0;
  battle->BattleCondition = 0;
  const TWukgSystem* system = state_.System.get();
  // The background set by EnterMapSettings goes before that of the terrain.
  if (system && !system->MapBattleBackground.empty()) {
    battle->BackdropName = system->MapBattleBackground;
    battle->TerrainId = system->MapBattleTerrain;
  } else {
    battle->BackdropName = DbGround->ItemById(terrainId).BackdropName;
    battle->TerrainId = terrainId;
  }
  battle->EscapeAllowed = true;
  battle->DefeatContinues = false;
  battle->EventBattle = false;
  // One battle in 32 begins with a first strike.
  battle->FirstStrike = Random(32) == 0;
  battle->ResultTarget = TBranchRef();
  // Comes last, when every setting the battle scene is given has been filled in.
  if (state_.Links.Field) state_.Links.Field->StartBattle();
}
