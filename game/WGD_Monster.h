// Enemies and the troop.
//
// The enemies of a battle are TWukgMonsterItem battlers in the troop list
// TWukgMonster, built afresh from a database troop at the start of every
// battle and never saved. An enemy's ID is its 1-based place in the troop;
// its troop index (the target index of actions) is that place minus 1.
//
// An enemy answers the battler interface from its database enemy: maximum HP
// and SP and the four parameters as stored, its rank tables (a state missing
// from its table has rank 1, an attribute rank 2), critical hits one in its
// critical chance (none for a chance of 0), hit rate 70 when it misses often
// and 90 otherwise. It chooses its action by the conditions and ratings of
// its action list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Catalog.h"
#include "game/GR_Animation.h"
#include "game/WGD_Unit.h"
#include "media/NimbalSheet.h"

class TNimbalBoard;
class TWukMonsterItem;
class TWukMonsterActItem;

extern const char* const kInvalidEnemyText;  // "指定了无效的敌方角色。"

class TWukgMonsterItem : public TWukgUnitItem {
 public:
  TWukgMonsterItem(TGameState& State, int32_t ID);
  ~TWukgMonsterItem() override;

  // The database enemy this battler is; 0 after Clear.
  int32_t MonsterId;
  // The enemy picture and its mirror image: facing 0 draws the first.
  TNimbalSheet Sprite;
  TNimbalSheet MirroredSprite;
  int32_t BlinkCounter;
  int32_t FadeOutCounter;
  int32_t VanishCounter;

  // Battler defaults, no enemy, no picture; the pose timer starts at
  // Random(64) so that flying enemies bob out of step.
  void Clear() override;
  void Setup(int32_t MonsterId);
  // HP falls to the new maximum, SP rises to it; states, modifiers and the
  // gauge stay; a white flash.
  void Transform(int32_t MonsterId);

  const TWukMonsterItem& Db() const;

  std::string GetName() const override;
  int32_t MaxHp() const override;
  int32_t MaxSp() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefense() const override;
  int32_t BaseSpirit() const override;
  int32_t BaseAgility() const override;
  int32_t AttributeRank(int32_t AttributeId) const override;
  int32_t StateRank(int32_t StateId) const override;
  double CriticalRate() const override;
  int32_t HitRate() const override;
  bool IsSameSide(const TWukgUnitItem& Other) const override { return Other.IsEnemy(); }
  bool IsActor() const override { return false; }
  bool IsEnemy() const override { return true; }
  int32_t ClassId() const override { return 0; }
  void ChooseAction() override;
  // Whether the entry's condition holds now.
  bool ConditionHolds(const TWukMonsterActItem& Entry) const;

  // Rewards of the current enemy.
  int32_t Exp() const;
  int32_t Gold() const;
  int32_t DropItem() const;
  int32_t DropChance() const;

  // Once a battle frame.
  void Update();
  void DrawBattler(TNimbalBoard& Board);
  void DrawBattleAnimation(TNimbalBoard& Board, TWukAnimationGraphic& Graphic, int32_t AnimationId,
                           int32_t Frame);
  int32_t DrawOrderKey() const;
  bool IsShown() const { return IsAlive() || FadeOutCounter > 0 || VanishCounter > 0; }
  void StartBlink(int32_t Frames) { BlinkCounter = Frames; }
  void StartFadeOut() { FadeOutCounter = 36; }
  void StartVanish() { VanishCounter = 20; }
  // Which way the enemy faces in the battle condition, Order counting the
  // shown enemies before it.
  int32_t BattleFacing(int32_t Condition, int32_t Order) const;
  // The troop index (0-based).
  int32_t TroopIndex() const { return ID - 1; }
  // The draw picks a living party slot; -1 when nobody lives.
  int32_t RandomLivingActor() const;

 private:
  void LoadSprites();
};

class TWukgMonster : public TCatalog {
 public:
  explicit TWukgMonster(TGameState& State);
  ~TWukgMonster() override;

  // The troop it was built from (0: none).
  int32_t TroopId = 0;
  TWukAnimationGraphic Animation;
  // The troop-side battle animation: id, target (troop index, -1 the whole
  // troop, -2 sounds only), frame counter, running.
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  bool AnimationRunning = false;

  // Empty, no troop, no animation.
  void Reset();
  // Builds the enemies for a battle's start (placement, facing, gauges by
  // the battle scene's condition, which it corrects).
  void SetupTroop(int32_t TroopId);

  int32_t Size() const { return Count(); }
  // Raises "指定了无效的敌方角色。" when the index holds none.
  TWukgMonsterItem& Monster(int32_t Index) const;
  TWukgMonsterItem* MonsterAt(int32_t Index) const { return static_cast<TWukgMonsterItem*>(ItemAt(Index)); }

  void UpdateFacing();
  void StartAnimation(int32_t AnimationId, int32_t Mirror, int32_t Target);
  // Once a battle frame: every enemy and the animation.
  void Update();
  // The troop's average effective agility (1 at least).
  int32_t AverageAgility() const;
  int32_t AliveCount() const;
  // The troop index of the first living enemy, -1 when none lives.
  int32_t FirstAlive() const;
  void ResetTurnCounts();

 protected:
  std::unique_ptr<TCatalogItem> NewItem(int32_t ID) override;

 private:
  TGameState& state_;
};
