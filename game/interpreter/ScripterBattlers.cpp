#include "game/interpreter/ScripterBattlers.h"

#include "data/DataBaseObj.h"
#include "data/WD_Player.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"

namespace scripter_battlers {

// The actors answer through the state's party view until the battlers'
// units join; what that view does not hold reads as 0 (or false), and the
// troop holds no enemy.

void CheckActor(TGameState&, int32_t ActorId) {
  if (DbPlayer) DbPlayer->ItemById(ActorId);
}

int32_t ActorField(TGameState& State, int32_t ActorId, int32_t Field) {
  CheckActor(State, ActorId);
  const TWukgPartyActors* actors = State.PartyActors;
  if (!actors) return 0;
  switch (Field) {
    case 0:
      return actors->Level(ActorId);
    case 2:
      return actors->Hp(ActorId);
    case 3:
      return actors->Sp(ActorId);
    case 4:
      return actors->MaxHp(ActorId);
    case 5:
      return actors->MaxSp(ActorId);
    case 9:
      return actors->Agility(ActorId);
    default:
      if (Field >= 10 && Field <= 14) return actors->Equipment(ActorId, Field - 10);
      return 0;
  }
}

std::string ActorName(TGameState& State, int32_t ActorId) {
  CheckActor(State, ActorId);
  return State.PartyActors ? State.PartyActors->ActorName(ActorId) : std::string();
}

bool ActorKnowsSkill(TGameState& State, int32_t ActorId, int32_t) {
  CheckActor(State, ActorId);
  return false;
}

bool ActorHasState(TGameState& State, int32_t ActorId, int32_t) {
  CheckActor(State, ActorId);
  return false;
}

int32_t EnemyField(TGameState&, int32_t, int32_t) { return 0; }

void ArrangeBattlePositions(TGameState&) {}

}  // namespace scripter_battlers
