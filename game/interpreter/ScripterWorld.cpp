/*
 * Answers the interpreter's questions about the live map and applies its changes to it, working on
 * the game state passed in and keeping nothing between calls. Events are reached through one
 * helper that gives null without a live map; callers then return a neutral result, or raise
 * EGameError where they need a definite event. Character ids are resolved as party or vehicle
 * first and as an event id otherwise. Page scripts come from the loaded map file, not from the
 * live events.
 */
#include "game/interpreter/ScripterWorld.h"

#include "data/DataBaseObj.h"
#include "data/WD_Event.h"
#include "data/WD_Map.h"
#include "data/WD_System.h"
#include "game/GameState.h"
#include "game/WGD_Character.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_Ship.h"
#include "media/GameErrors.h"

namespace scripter_world {

namespace {

TWukgEvent* Events(TGameState& state) { return state.Map ? &state.Map->Events : nullptr; }

// Facing 0 up, 1 right, 2 down, 3 left as a keypad digit.
int32_t KeypadDirection(int32_t facing) {
  // Down shares the default, so a facing outside 0 to 3 also gives 2.
  switch (facing) {
    case 0:
      return 8;
    case 1:
      return 6;
    case 3:
      return 4;
    default:
      return 2;
  }
}

}  // namespace

TWukgCharacter* CharacterById(TGameState& state, int32_t frameEventId, int32_t id) {
  switch (id) {
    case kCharacterParty:
      return state.Party.get();
    case kCharacterBoat:
      return state.Boat.get();
    case kCharacterShip:
      return state.Ship.get();
    case kCharacterAirship:
      return state.Airship.get();
    default:
      break;
  }
  // This path never yields null: an id that names no event raises instead, so callers' null checks
  // matter only for the party and the vehicles.
  return &EventById(state, frameEventId, id);
}

TWukgEventItem& EventById(TGameState& State, int32_t FrameEventId, int32_t Id) {
  // With frame event 7, the this-event id becomes 7, while id 12 stays 12.
  const int32_t eventId = Id == kCharacterThisEvent ? FrameEventId : Id;
  TWukgEvent* events = Events(State);
  if (!events) throw EGameError(kInvalidCommandText);
  return events->EventById(eventId);
}

void RefreshAllPages(TGameState& State) {
  if (TWukgEvent* events = Events(State)) events->RefreshAllPages();
}

bool ForcedRouteRunning(TGameState& State) {
  if (!State.Map) return false;
  // A character that has left the map is no longer moved: its route would
  // never end.
  for (int32_t i = 0; i < State.Map->CharacterCount(); ++i) {
    const TWukgCharacter* c = State.Map->CharacterAt(i);
    // Running and done are separate flags, so a finished route stops counting even while its
    // running flag is still set.
    if (c && c->Present && c->ForcedRouteRunning && !c->ForcedRouteDone) return true;
  }
  return false;
}

void EndPartyForcedRoute(TGameState& State) {
  if (State.Party) State.Party->EndForcedRoute();
}

bool VehicleInTransition(TGameState& State) {
  if (State.Party && (State.Party->Boarding || State.Party->Leaving)) return true;
  // The airship's counters count on their own, whether or not the party is boarding or leaving.
  return State.Airship && (State.Airship->RiseCounter > 0 || State.Airship->DescentCounter > 0);
}

void ReleaseEvent(TGameState& State, int32_t EventId) {
  TWukgEvent* events = Events(State);
  if (!events) throw EGameError(kInvalidCommandText);
  TWukgEventItem& event = events->EventById(EventId);
  event.UpdateFacing();
  event.LockedByEvent = 0;
}

bool EventPresent(TGameState& State, int32_t EventId) {
  TWukgEvent* events = Events(State);
  const TWukgEventItem* event = events ? events->FindEvent(EventId) : nullptr;
  return event && event->Present;
}

void EraseEvent(TGameState& State, int32_t EventId) {
  TWukgEvent* events = Events(State);
  // Only the flag is cleared and the item stays in the list, so the scans here have to test
  // Present themselves.
  if (TWukgEventItem* event = events ? events->FindEvent(EventId) : nullptr) event->Present = 0;
}

uint32_t EventsGeneration(TGameState& State) { return State.Map ? State.Map->Generation() : 0; }

bool TakeStartedEvent(TGameState& State, TStartedEvent& Started) {
  TWukgEvent* events = Events(State);
  if (!events) return false;
  for (int32_t i = 0; i < events->Count(); ++i) {
    TWukgEventItem* event = events->Item(i);
    if (!event || !event->Started) continue;
    // Cleared before the presence test, so an absent event loses its pending start. If absent
    // event 3 and present event 5 are both started, one call clears both and takes 5; started
    // events further on keep their flags for the next call.
    event->Started = 0;
    if (!event->Present) continue;
    Started.EventId = event->ID;
    Started.PageId = event->PageId();
    Started.ActionKey = event->StartedByKey != 0;
    return true;
  }
  return false;
}

const TWukEventScriptList& MapEventPageScript(TGameState& State, int32_t EventId, int32_t PageId) {
  if (!State.MapFile) throw EGameError(kInvalidCommandText);
  return State.MapFile->Events.ItemById(EventId).Pages.ItemById(PageId).Script;
}

int32_t CharacterField(TGameState& State, int32_t FrameEventId, int32_t CharacterId, int32_t Field) {
  TWukgCharacter* c = CharacterById(State, FrameEventId, CharacterId);
  // Null here means a missing party or vehicle, which reads as 0 in every field.
  if (!c) return 0;
  switch (Field) {
    case 0:
      return c->MapId;
    case 1:
      return c->X;
    case 2:
      return c->Y;
    case 3:
      return KeypadDirection(c->Facing);
    case 4:
      return c->ScreenX();
    case 5:
      return c->ScreenY();
    default:
      return 0;
  }
}

int32_t CharacterFacing(TGameState& State, int32_t FrameEventId, int32_t CharacterId) {
  const TWukgCharacter* c = CharacterById(State, FrameEventId, CharacterId);
  return c ? c->Facing : 2;
}

bool PartyAboard(TGameState& State, int32_t Kind) {
  // VehicleKind is one higher than Kind: the airship, Kind 2, matches VehicleKind 3.
  return State.Party && State.Party->Riding && State.Party->VehicleKind == Kind + 1;
}

void RefreshPartyGraphic(TGameState& State) {
  if (State.Party) State.Party->RefreshGraphic();
}

TPartyPlace PartyPlace(TGameState& State) {
  TPartyPlace place;
  if (const TWukgParty* party = State.Party.get()) {
    place.MapId = party->MapId;
    place.X = party->X;
    place.Y = party->Y;
    place.Direction = KeypadDirection(party->Facing);
  }
  return place;
}

void LeaveVehicle(TGameState& State) {
  if (State.Party) State.Party->ForceLeaveVehicle();
}

void PlaceParty(TGameState& State, int32_t MapId, int32_t X, int32_t Y) {
  TWukgParty* party = State.Party.get();
  if (!party) return;
  party->SetPosition(MapId, X, Y);
  // On the 0 to 3 scale 2 is down; both directions are set so that they agree.
  party->MoveDirection = 2;
  party->Facing = 2;
}

bool MapSaveCountMatches(TGameState& State) {
  // With nothing to compare the counts pass as matching, so true does not prove that a party or a
  // map file exists.
  if (!State.Party || !State.MapFile) return true;
  return State.Party->MapSaveCounter == State.MapFile->SaveCounter;
}

bool DataBaseSaveCountMatches(TGameState& State) {
  if (!State.Party || !DbSystem) return true;
  return State.Party->DataBaseSaveCounter == DbSystem->SaveCount;
}

}  // namespace scripter_world
