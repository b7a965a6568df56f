// The commands that move things on the map: transfers of the party, the
// places of the vehicles and the map events, positions, terrain and events
// read into variables, the party's transparency, a character's flash, forced
// move routes and the wait for them, and the vehicles' graphics.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/WD_ChipSet.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Character.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/ScripterWorld.h"
#include "game/interpreter/WGD_Scripter.h"

namespace {

using namespace scripter_world;

TWukgSystem& System(TWukgBaseScripter& s) { return *s.State().System; }
int32_t Variable(TWukgBaseScripter& s, int32_t id) { return System(s).Variable(id); }
int32_t FrameEventId(TWukgBaseScripter& s) { return s.CurrentFrame().EventId; }

// A position given by constants, or (fromVariables) by the variables whose
// ids the arguments hold.
void ReadCell(TWukgBaseScripter& s, const TWukEventScriptLine& line, int32_t source, int32_t& x, int32_t& y) {
  x = line.Arg(source + 1);
  y = line.Arg(source + 2);
  if (line.Arg(source) != 0) {
    x = Variable(s, x);
    y = Variable(s, y);
  }
}

// Vehicle 0 boat, 1 ship, 2 airship; null for another number.
TWukgShip* Vehicle(TGameState& state, int32_t kind) {
  switch (kind) {
    case 0:
      return state.Boat.get();
    case 1:
      return state.Ship.get();
    case 2:
      return state.Airship.get();
    default:
      return nullptr;
  }
}

// The vehicle number of a character, -1 when it is none.
int32_t VehicleKindOf(TGameState& state, const TWukgCharacter* c) {
  for (int32_t kind = 0; kind <= 2; ++kind)
    if (c && c == Vehicle(state, kind)) return kind;
  return -1;
}

// 10650
void VehicleGraphic(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgShip* ship = Vehicle(s.State(), line.Arg(0));
  if (!ship) return;
  ship->SetGraphicOverride(line.Text, line.Arg(1));
  ship->RefreshGraphic();
}

// 10810 and 10830. A parallel interpreter only asks for the transfer, which
// the field scene carries out at its next update; the main interpreter
// carries it out at once.
void TeleportTo(TWukgBaseScripter& s, int32_t map, int32_t x, int32_t y, int32_t direction) {
  TGameState& state = s.State();
  TFieldSceneLink* field = state.Links.Field;
  if (!field) return;
  field->RequestTeleport(map, x, y, direction);
  if (dynamic_cast<TWukgRegularScripter*>(&s)) return;
  const int32_t before = PartyPlace(state).MapId;
  field->PerformTeleport();
  // No event of the new map is taken for the one that ran the script.
  if (map != before)
    for (int32_t i = 0; i < s.Frames.Count(); ++i) s.Frames.Frame(i).EventId = 0;
}

void Teleport(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TeleportTo(s, line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3));
}

void TeleportByVariables(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TeleportTo(s, Variable(s, line.Arg(0)), Variable(s, line.Arg(1)), Variable(s, line.Arg(2)), line.Arg(3));
}

// 10820
void StorePartyPosition(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const TPartyPlace place = PartyPlace(s.State());
  TWukgSystem& system = System(s);
  system.SetVariable(line.Arg(0), place.MapId);
  system.SetVariable(line.Arg(1), place.X);
  system.SetVariable(line.Arg(2), place.Y);
  RefreshAllPages(s.State());
}

// 10840
void BoardOrLeaveVehicle(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  if (TWukgParty* party = s.State().Party.get()) party->BoardOrLeaveVehicle();
}

// 10850: the vehicle the party is aboard moves with the party.
void VehiclePosition(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  const int32_t kind = line.Arg(0);
  TWukgCharacter* target = Vehicle(state, kind);
  if (!target) return;
  if (PartyAboard(state, kind) && state.Party) target = state.Party.get();
  if (line.Arg(1) != 0) {
    target->SetPosition(Variable(s, line.Arg(2)), Variable(s, line.Arg(3)), Variable(s, line.Arg(4)));
    return;
  }
  const int32_t direction = line.Arg(5);
  target->SetPosition(line.Arg(2), line.Arg(3), line.Arg(4));
  if (line.ArgCount() >= 6 && direction >= 1 && direction <= 4)
    target->MoveDirection = static_cast<uint8_t>(direction - 1);
  target->UpdateFacing();
}

// 10860. The event stays on its map (the command's map id 0 is not taken
// for it).
void EventPosition(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgEventItem& e = EventById(s.State(), FrameEventId(s), line.Arg(0));
  int32_t x = 0, y = 0;
  ReadCell(s, line, 1, x, y);
  const bool fromVariables = line.Arg(1) != 0;
  const int32_t direction = line.Arg(4);
  e.SetPosition(e.MapId, x, y);
  if (fromVariables) return;
  if (line.ArgCount() >= 5 && direction >= 1 && direction <= 4) {
    e.MoveDirection = static_cast<uint8_t>(direction - 1);
    e.UpdateFacing();
  }
}

// 10870: both places are read before either event moves.
void SwapEventPositions(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  const int32_t frameEvent = FrameEventId(s);
  TWukgEventItem& a = EventById(state, frameEvent, line.Arg(0));
  TWukgEventItem& b = EventById(state, frameEvent, line.Arg(1));
  const int32_t ax = a.X, ay = a.Y, bx = b.X, by = b.Y;
  a.SetPosition(a.MapId, bx, by);
  b.SetPosition(b.MapId, ax, ay);
}

// 10910
void TerrainId(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  int32_t x = 0, y = 0;
  ReadCell(s, line, 0, x, y);
  TGameState& state = s.State();
  int32_t terrain = 0;
  if (state.Map)
    if (const TWukChipSetItem* chips = state.Map->ChipSet())
      terrain = chips->TerrainOfTile(state.Map->LowerTile(x, y));
  System(s).SetVariable(line.Arg(3), terrain);
  RefreshAllPages(state);
}

// 10920
void EventIdAt(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  int32_t x = 0, y = 0;
  ReadCell(s, line, 0, x, y);
  TGameState& state = s.State();
  System(s).SetVariable(line.Arg(3), state.Map ? state.Map->EventIdAt(x, y) : 0);
  RefreshAllPages(state);
}

// 11310
void PartyTransparency(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  if (TWukgParty* party = s.State().Party.get()) party->SetHidden(line.Arg(0) == 0);
}

// 11320
void FlashCharacter(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgCharacter* c = CharacterById(s.State(), FrameEventId(s), line.Arg(0));
  const int32_t frames = ScriptFrames(line.Arg(5));
  const bool wait = line.Arg(6) != 0;
  if (c) c->StartFlash(line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4), frames);
  if (wait) s.WaitCounter = std::max(1, frames);
}

// 11330: a route for the vehicle the party is aboard is given to the party.
void MoveRoute(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  TWukgCharacter* c = CharacterById(state, FrameEventId(s), line.Arg(0));
  const int32_t kind = VehicleKindOf(state, c);
  if (kind >= 0 && PartyAboard(state, kind) && state.Party) c = state.Party.get();
  if (!c) return;
  std::vector<uint8_t> route;
  for (int32_t i = 4; i < line.ArgCount(); ++i) route.push_back(static_cast<uint8_t>(line.Arg(i) & 0xFF));
  // Repeat and skip are bytes, taken as given.
  c->ForceMoveRoute(route.data(), static_cast<int32_t>(route.size()), line.Arg(1),
                    static_cast<uint8_t>(line.Arg(2)), static_cast<uint8_t>(line.Arg(3)));
}

// 11340: the step waits until no forced route runs.
void WaitForAllRoutes(TWukgBaseScripter& s, const TWukEventScriptLine&) { s.WaitRoutes = 1; }

// 11350
void CancelAllRoutes(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TWukgMap* map = s.State().Map.get();
  if (!map) return;
  for (int32_t i = 0; i < map->CharacterCount(); ++i)
    if (TWukgCharacter* c = map->CharacterAt(i)) c->EndForcedRoute();
}

}  // namespace

void RegisterMapCommands(TScriptCommandTable& Table) {
  Table.Register(ecVehicleGraphic, &VehicleGraphic);
  Table.Register(ecTeleport, &Teleport);
  Table.Register(ecStorePartyPosition, &StorePartyPosition);
  Table.Register(ecTeleportByVariables, &TeleportByVariables);
  Table.Register(ecBoardOrLeaveVehicle, &BoardOrLeaveVehicle);
  Table.Register(ecVehiclePosition, &VehiclePosition);
  Table.Register(ecEventPosition, &EventPosition);
  Table.Register(ecSwapEventPositions, &SwapEventPositions);
  Table.Register(ecTerrainId, &TerrainId);
  Table.Register(ecEventIdAt, &EventIdAt);
  Table.Register(ecPartyTransparency, &PartyTransparency);
  Table.Register(ecFlashCharacter, &FlashCharacter);
  Table.Register(ecMoveRoute, &MoveRoute);
  Table.Register(ecWaitForAllRoutes, &WaitForAllRoutes);
  Table.Register(ecCancelAllRoutes, &CancelAllRoutes);
}
