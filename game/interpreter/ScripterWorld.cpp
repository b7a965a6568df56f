#include "game/interpreter/ScripterWorld.h"

#include "data/WD_Event.h"
#include "data/WD_Map.h"
#include "game/GameState.h"
#include "media/GameErrors.h"

namespace scripter_world {

// The live map's characters and events join the state with their units;
// until they are there, a state has none of them.

void RefreshAllPages(TGameState&) {}

bool ForcedRouteRunning(TGameState&) { return false; }

void EndPartyForcedRoute(TGameState&) {}

bool VehicleInTransition(TGameState&) { return false; }

void ReleaseEvent(TGameState&, int32_t) {}

bool EventPresent(TGameState&, int32_t) { return false; }

void EraseEvent(TGameState&, int32_t) {}

int32_t CharacterField(TGameState&, int32_t, int32_t, int32_t) { return 0; }

int32_t CharacterFacing(TGameState&, int32_t, int32_t) { return 2; }

bool PartyAboard(TGameState&, int32_t) { return false; }

void RefreshPartyGraphic(TGameState&) {}

void LeaveVehicle(TGameState&) {}

void PlaceParty(TGameState&, int32_t, int32_t, int32_t) {}

bool TakeStartedEvent(TGameState&, TStartedEvent&) { return false; }

const TWukEventScriptList& MapEventPageScript(TGameState& State, int32_t EventId, int32_t PageId) {
  if (!State.MapFile) throw EGameError("指定了无效的命令。");
  return State.MapFile->Events.ItemById(EventId).Pages.ItemById(PageId).Script;
}

bool MapSaveCountMatches(TGameState&) { return true; }

bool DataBaseSaveCountMatches(TGameState&) { return true; }

}  // namespace scripter_world
