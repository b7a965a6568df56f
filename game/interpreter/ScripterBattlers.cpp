/*
 * Answers the interpreter's questions about battlers by number: an actor id or troop index picks
 * the battler and a field number picks the value. The actor readers go through Actor(), which
 * takes the actor from the roster when the state has one and otherwise gives null. Null turns into
 * 0, an empty name or false, so callers need no test of their own. Nothing is cached, so each call
 * reads the present value.
 */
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
  // The item found is dropped: the call matters only for the lookup failing on a bad id. Callers
  // get null even for a good id.
  if (DbPlayer) DbPlayer->ItemById(ActorId);
  return nullptr;
}

}  // namespace

void CheckActor(TGameState& State, int32_t ActorId) { Actor(State, ActorId); }

int32_t ActorField(TGameState& State, int32_t ActorId, int32_t Field) {
  const TWukgPlayerItem* a = Actor(State, ActorId);
  if (!a) return 0;
  switch (Field) {
    case kActorLevel:
      return a->Level();
    case kActorExp:
      return a->Exp();
    case kActorHp:
      return a->Hp;
    case kActorSp:
      return a->Sp;
    case kActorMaxHp:
      return a->MaxHp();
    case kActorMaxSp:
      return a->MaxSp();
    case kActorAttack:
      return a->Attack();
    case kActorDefense:
      return a->Defense();
    case kActorSpirit:
      return a->Spirit();
    case kActorAgility:
      return a->Agility();
    default:
      // Field 12 reads slot 12 - 10 = 2; field 15 lies past the last slot and gives 0.
      return Field >= kActorEquipment && Field <= kActorEquipmentLast ? a->Equipment(Field - kActorEquipment)
                                                                      : 0;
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
  // Without a troop the answer is 0 before Index is looked at. Enemy field numbers differ from the
  // actors': HP is 0 here but 2 there.
  if (!State.Troop) return 0;
  const TWukgMonsterItem& e = State.Troop->Monster(Index);
  switch (Field) {
    case kEnemyHp:
      return e.Hp;
    case kEnemySp:
      return e.Sp;
    case kEnemyMaxHp:
      return e.MaxHp();
    case kEnemyMaxSp:
      return e.MaxSp();
    case kEnemyAttack:
      return e.Attack();
    case kEnemyDefense:
      return e.Defense();
    case kEnemySpirit:
      return e.Spirit();
    case kEnemyAgility:
      return e.Agility();
    default:
      return 0;
  }
}

void ArrangeBattlePositions(TGameState& State) {
  if (State.Actors) State.Actors->ArrangeBattlePositions();
}

}  // namespace scripter_battlers
