// The battle-event interpreter: runs the battle-event pages of the troop
// being fought.
//
// At three moments of a battle (before a battler's action, after an action,
// when the party command opens) the battle scene asks for the first page
// whose trigger holds and that has not run since the flags were last
// cleared; the page's script is pushed as a frame and then driven once a
// battle frame while the battle waits for it. The battle scene clears the
// page flags whenever a battler's action is queued, so a page whose trigger
// stays true runs once a turn, not once a frame.
//
// One instance exists, held by the game state; the battle scene clears it at
// every reset and at the start and end of every battle. It is never saved.
//
// Pages are taken in ascending id order and remembered by id: a troop may
// hold any number of pages, and ids need not run 1 to n without gaps.
#pragma once

#include <cstdint>
#include <vector>

#include "game/interpreter/WGD_Scripter.h"

class TWukgUnitItem;
class TWukBattleEventTrigger;

// Battle-event timings.
enum : int32_t {
  timingTurn = 1,         // before a battler's action
  timingAfterAction = 2,  // after an action
  timingBattleStart = 3,  // when the party command opens
};

class TWukgBattleScripter : public TWukgBaseScripter {
 public:
  explicit TWukgBattleScripter(TGameState& State) : TWukgBaseScripter(State) {}

  // The base Clear, then every page flag.
  void Clear() override;
  // The base EndFrame, then the input flushed, so that a key pressed during
  // the event does not reach the battle's windows.
  void EndFrame() override;

  // Forgets which pages have started.
  void ClearPageFlags() { pageStarted_.clear(); }
  bool PageStarted(int32_t PageId) const;

  // Pushes the script of the first due page of the troop for the timing
  // (Unit: the acting battler, or null) and marks it; false when no page is
  // due. The troop lookup raises "指定了无效的敌方群体。" on a miss; an enemy
  // index or actor id a condition names raises its table's message.
  bool StartDuePage(int32_t TroopId, int32_t Timing, TWukgUnitItem* Unit);
  // Whether the trigger holds now for the timing and unit.
  bool PageDue(const TWukBattleEventTrigger& Trigger, int32_t Timing, TWukgUnitItem* Unit) const;

  // The per-frame driver, at most 10000 iterations: pooled lines one a page
  // in the one-line window at the top, no step while no enemy lives, and the
  // battle scene's CheckEvents cleared when a line waits.
  void UpdateBattle();

 private:
  // Each condition whose flag the trigger sets.
  bool SwitchAHolds(const TWukBattleEventTrigger& t) const;
  bool SwitchBHolds(const TWukBattleEventTrigger& t) const;
  bool VariableHolds(const TWukBattleEventTrigger& t) const;
  bool TurnHolds(const TWukBattleEventTrigger& t) const;
  bool FatigueHolds(const TWukBattleEventTrigger& t) const;
  bool EnemyHpHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const;
  bool ActorHpHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const;
  bool EnemyTurnHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const;
  bool ActorTurnHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const;
  bool CommandHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const;
  bool AnyEnemyAlive() const;
  void ShowPooledLine();

  // Ids of the pages started since the flags were last cleared, ascending.
  std::vector<int32_t> pageStarted_;
};
