// What the interpreter reads and drives of the live map: its events, the
// party and the vehicles, and the map file's page scripts.
//
// Every reach of the interpreter into the live map goes through here, so the
// step, the drivers and the handlers need not know how the map keeps its
// characters. A state without a live map (a test of the bookkeeping
// commands, a tool) has no events, no characters and no routes: the
// functions below then report nothing running and change nothing.
#pragma once

#include <cstdint>

#include "data/EventCommandCodes.h"

struct TGameState;
class TWukEventScriptList;
class TWukgCharacter;
class TWukgEventItem;

namespace scripter_world {

// Every live map event chooses its page again.
void RefreshAllPages(TGameState& State);
// A character of the map has a forced move route running and not finished.
bool ForcedRouteRunning(TGameState& State);
// Ends the party's forced move route.
void EndPartyForcedRoute(TGameState& State);
// The party is boarding or leaving a vehicle, or the airship is rising or
// landing.
bool VehicleInTransition(TGameState& State);
// The live event takes its facing from its move direction again and is no
// longer locked by its script ("指定了无效的命令。" when there is none).
void ReleaseEvent(TGameState& State, int32_t EventId);
// The live event with this id exists and takes part in the map.
bool EventPresent(TGameState& State, int32_t EventId);
// The live event leaves the map (nothing when there is none).
void EraseEvent(TGameState& State, int32_t EventId);
// Changes whenever the live events are made anew (the party entered a map,
// a save was read); 0 without a live map.
uint32_t EventsGeneration(TGameState& State);

// A started map event, taken for the main interpreter.
struct TStartedEvent {
  int32_t EventId = 0;
  int32_t PageId = 0;
  bool ActionKey = false;
};
// Scans the live events in list order: the first whose started flag is set
// has it cleared; one that is not present is passed over and the scan goes
// on. False when none is started.
bool TakeStartedEvent(TGameState& State, TStartedEvent& Started);

// Character ids in commands (data/EventCommandCodes.h): any value other than
// the party's, a vehicle's or this event's is the live event with that id
// ("指定了无效的命令。" when there is none).
// The character an id in a command names; null for the party or a vehicle
// the state does not have.
TWukgCharacter* CharacterById(TGameState& State, int32_t FrameEventId, int32_t CharacterId);
// The live event an event id in a command names: 10005 the event whose
// script runs, any other value the live event with that id
// ("指定了无效的命令。" when there is none).
TWukgEventItem& EventById(TGameState& State, int32_t FrameEventId, int32_t EventId);
// Field of the character: 0 map id, 1 x, 2 y, 3 facing as a keypad digit
// (8 up, 6 right, 2 down, 4 left), 4 screen x, 5 screen y; 0 for another.
int32_t CharacterField(TGameState& State, int32_t FrameEventId, int32_t CharacterId, int32_t Field);
// The character's facing: 0 up, 1 right, 2 down, 3 left.
int32_t CharacterFacing(TGameState& State, int32_t FrameEventId, int32_t CharacterId);
// The party is aboard vehicle Kind (0 boat, 1 ship, 2 airship).
bool PartyAboard(TGameState& State, int32_t Kind);
// The party's walking graphic follows its first member.
void RefreshPartyGraphic(TGameState& State);

// Where the party stands; direction as a keypad digit (2 down, 4 left,
// 6 right, 8 up). A state without a party: map 0 at (0, 0) facing down.
struct TPartyPlace {
  int32_t MapId = 0, X = 0, Y = 0, Direction = 2;
};
TPartyPlace PartyPlace(TGameState& State);

// The party leaves any vehicle at once.
void LeaveVehicle(TGameState& State);
// The party stands on (x, y) of the map, moving and facing down.
void PlaceParty(TGameState& State, int32_t MapId, int32_t X, int32_t Y);

// The script of a page of an event as stored in the loaded map file; the
// lookups raise "指定了无效的命令。" for an event and "指定了无效的事件页。"
// for a page.
const TWukEventScriptList& MapEventPageScript(TGameState& State, int32_t EventId, int32_t PageId);

// The party's stored map save counter equals the loaded map file's: saved
// interpreter frames may be used.
bool MapSaveCountMatches(TGameState& State);
// The party's stored database save counter equals the database's: saved
// common-event states may be used.
bool DataBaseSaveCountMatches(TGameState& State);

}  // namespace scripter_world
