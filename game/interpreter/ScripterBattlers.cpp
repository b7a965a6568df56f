#include "game/interpreter/ScripterBattlers.h"

#include "data/DataBaseObj.h"
#include "data/WD_Player.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Player.h"

namespace scripter_battlers {

namespace {

// The actor; "指定了无效的主角。" when there is none. A state without the
// roster has only the database to ask.
TWukgPlayerItem* Actor(TGameState& State, int32_t ActorId) {
  if (State.Actors) return &State.Actors->Actor(ActorId);
  if (DbPlayer) DbPlayer->ItemById(ActorId);
  return nullptr;
}

}  // namespace

void CheckActor(TGameState& State, int32_t ActorId) { Actor(State, ActorId); }

int32_t ActorField(TGameState& State, int32_t ActorId, int32_t Field) {
  const TWukgPlayerItem* a = Actor(State, ActorId);
  if (!a) return 0;
  switch (Field) {
    case 0:
      return a->Level();
    case 1:
      return a->Exp();
    case 2:
      return a->Hp;
    case 3:
      return a->Sp;
    case 4:
      return a->MaxHp();
    case 5:
      return a->MaxSp();
    case 6:
      return a->Attack();
    case 7:
      return a->Defense();
    case 8:
      return a->Spirit();
    case 9:
      return a->Agility();
    default:
      return Field >= 10 && Field <= 14 ? a->Equipment(Field - 10) : 0;
  }
}

std::string ActorName(TGameState& State, int32_t ActorId) {
  const TWukgPlayerItem* a = Actor(State, ActorId);
  return a ? a->GetName() : std::string();
}

bool ActorKnowsSkill(TGameState& State, int32_t ActorId, int32_t SkillId) {
  const TWukgPlayerItem* a = Actor(State, ActorId);
  return a && a->HasSkill(SkillId);
}

bool ActorHasState(TGameState& State, int32_t ActorId, int32_t StateId) {
  const TWukgPlayerItem* a = Actor(State, ActorId);
  return a && a->HasState(StateId);
}

int32_t EnemyField(TGameState& State, int32_t Index, int32_t Field) {
  if (!State.Troop) return 0;
  const TWukgMonsterItem& e = State.Troop->Monster(Index);
  switch (Field) {
    case 0:
      return e.Hp;
    case 1:
      return e.Sp;
    case 2:
      return e.MaxHp();
    case 3:
      return e.MaxSp();
    case 4:
      return e.Attack();
    case 5:
      return e.Defense();
    case 6:
      return e.Spirit();
    case 7:
      return e.Agility();
    default:
      return 0;
  }
}

void ArrangeBattlePositions(TGameState& State) {
  if (State.Actors) State.Actors->ArrangeBattlePositions();
}

}  // namespace scripter_battlers
