// What the interpreter reads of the actors and the enemies: the fields a
// variable operand or a condition names.
#pragma once

#include <cstdint>
#include <string>

struct TGameState;

namespace scripter_battlers {

// The actor with this database id exists ("指定了无效的主角。" otherwise).
void CheckActor(TGameState& State, int32_t ActorId);
// The fields of an actor a command names.
enum : int32_t {
  kActorLevel = 0,
  kActorExp = 1,
  kActorHp = 2,
  kActorSp = 3,
  kActorMaxHp = 4,
  kActorMaxSp = 5,
  kActorAttack = 6,
  kActorDefense = 7,
  kActorSpirit = 8,
  kActorAgility = 9,
  kActorEquipment = 10,  // to 14: the item in equipment slot 0 to 4
  kActorEquipmentLast = 14,
};
// Field of the actor: 0 level, 1 experience, 2 HP, 3 SP, 4 maximum HP,
// 5 maximum SP, 6 attack, 7 defence, 8 spirit, 9 agility, 10 to 14 the item
// in equipment slot 0 to 4; 0 for another field.
int32_t ActorField(TGameState& State, int32_t ActorId, int32_t Field);
std::string ActorName(TGameState& State, int32_t ActorId);
bool ActorKnowsSkill(TGameState& State, int32_t ActorId, int32_t SkillId);
bool ActorHasState(TGameState& State, int32_t ActorId, int32_t StateId);
// The parameters are the effective ones (modifiers and states applied).
// The fields of an enemy a command names.
enum : int32_t {
  kEnemyHp = 0,
  kEnemySp = 1,
  kEnemyMaxHp = 2,
  kEnemyMaxSp = 3,
  kEnemyAttack = 4,
  kEnemyDefense = 5,
  kEnemySpirit = 6,
  kEnemyAgility = 7,
};
// Field of the enemy at troop index Index ("指定了无效的敌方角色。" when
// there is none): 0 HP, 1 SP, 2 maximum HP, 3 maximum SP, 4 attack,
// 5 defence, 6 spirit, 7 agility; 0 for another.
int32_t EnemyField(TGameState& State, int32_t Index, int32_t Field);
// In a battle, the actors take their places after the party changed.
void ArrangeBattlePositions(TGameState& State);

}  // namespace scripter_battlers
