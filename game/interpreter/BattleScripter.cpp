/*
 * Picks the battle-event page of a troop that should run and then steps its script. StartDuePage
 * walks the pages, asks PageDue about each trigger, pushes the first due script as a frame and
 * records the page's id, so that page is passed over until the flags are cleared. PageDue combines
 * small checks that read switches, variables, party, troop and actors from the shared game state.
 * UpdateBattle has to be called repeatedly to advance the pushed script, and it yields to wait
 * counts, pooled lines and an open message before it executes a command.
 */
#include "game/interpreter/BattleScripter.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"

namespace {

// HP as a whole percentage of the maximum; 0 for a maximum of 0.
int64_t HpPercent(const TWukgUnitItem& unit) {
  // The quotient truncates, so 1 HP of 300 reads as 0 percent and a living battler can match a
  // range of 0 to 0. The product is 64-bit so large HP values do not overflow.
  const int32_t max = unit.MaxHp();
  if (max == 0) return 0;
  return static_cast<int64_t>(unit.Hp) * 100 / max;
}

bool Between(int64_t value, int32_t low, int32_t high) { return low <= value && value <= high; }

}  // namespace

void TWukgBattleScripter::Clear() {
  TWukgBaseScripter::Clear();
  ClearPageFlags();
}

void TWukgBattleScripter::EndFrame() {
  TWukgBaseScripter::EndFrame();
  if (State().Input) State().Input->Flush();
}

bool TWukgBattleScripter::PageStarted(int32_t PageId) const {
  // The binary search relies on the ascending order that StartDuePage keeps when it inserts.
  return std::binary_search(pageStarted_.begin(), pageStarted_.end(), PageId);
}

// ---------------------------------------------------------------------------
// Conditions

bool TWukgBattleScripter::SwitchAHolds(const TWukBattleEventTrigger& t) const {
  return State().System && State().System->Switch(t.SwitchAId) != 0;
}

bool TWukgBattleScripter::SwitchBHolds(const TWukBattleEventTrigger& t) const {
  return State().System && State().System->Switch(t.SwitchBId) != 0;
}

bool TWukgBattleScripter::VariableHolds(const TWukBattleEventTrigger& t) const {
  // Without a system the variable reads as 0, so a condition asking for 0 or less still holds.
  const int32_t value = State().System ? State().System->Variable(t.VariableId) : 0;
  return value >= t.VariableValue;
}

bool TWukgBattleScripter::TurnHolds(const TWukBattleEventTrigger& t) const {
  return State().PartyInfo && State().PartyInfo->TurnMatches(t.TurnInterval, t.Turn);
}

bool TWukgBattleScripter::FatigueHolds(const TWukBattleEventTrigger& t) const {
  // Without party info the percentage is 0, which holds if the range starts at 0 or below.
  const int32_t percent = State().PartyInfo ? State().PartyInfo->ExhaustionPercent() : 0;
  return Between(percent, t.FatigueMin, t.FatigueMax);
}

bool TWukgBattleScripter::EnemyHpHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const {
  // The unit only has to be present; it is not compared with the enemy. The HP tested is that of
  // the monster the trigger names, whoever is acting.
  if (!Unit) return false;
  const TWukgMonsterItem& enemy = State().Troop->Monster(t.EnemyIndex);
  return Between(HpPercent(enemy), t.EnemyHpMin, t.EnemyHpMax);
}

bool TWukgBattleScripter::ActorHpHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const {
  if (!Unit) return false;
  const TWukgPlayerItem& actor = State().Actors->Actor(t.ActorId);
  // An actor outside the party fails the condition whatever its HP.
  if (!State().PartyInfo->HasMember(actor.ID)) return false;
  return Between(HpPercent(actor), t.ActorHpMin, t.ActorHpMax);
}

bool TWukgBattleScripter::EnemyTurnHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const {
  const TWukgMonsterItem& enemy = State().Troop->Monster(t.TurnEnemyIndex);
  // A null unit passes here, unlike in the HP conditions. A given unit must be this very monster,
  // compared by address.
  if (Unit && Unit != &enemy) return false;
  return enemy.TurnMatches(t.EnemyTurnInterval, t.EnemyTurn);
}

bool TWukgBattleScripter::ActorTurnHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const {
  const TWukgPlayerItem& actor = State().Actors->Actor(t.TurnActorId);
  if (Unit && Unit != &actor) return false;
  return actor.TurnMatches(t.ActorTurnInterval, t.ActorTurn);
}

bool TWukgBattleScripter::CommandHolds(const TWukBattleEventTrigger& t, const TWukgUnitItem* Unit) const {
  // Needs a unit, which must be the named actor itself, with the named command as its last one.
  if (!Unit) return false;
  const TWukgPlayerItem& actor = State().Actors->Actor(t.CommandActorId);
  return Unit == &actor && actor.LastBattleCommand == t.CommandId;
}

bool TWukgBattleScripter::PageDue(const TWukBattleEventTrigger& t, int32_t Timing,
                                  TWukgUnitItem* Unit) const {
  // A trigger with no condition set is never due, though an empty list of conditions would
  // otherwise hold.
  if (t.Flags == 0) return false;
  const uint16_t turnFlags = kTriggerTurn | kTriggerEnemyTurn | kTriggerActorTurn | kTriggerCommand;
  const uint16_t stateFlags = kTriggerSwitchA | kTriggerSwitchB | kTriggerVariable | kTriggerFatigue |
                              kTriggerEnemyHp | kTriggerActorHp;
  // Before an action a trigger needs at least one turn or command condition, after an action at
  // least one of the state group. A page with only switch A is thus skipped at timingTurn and read
  // at timingAfterAction; timingBattleStart takes either group.
  if (Timing == timingTurn && (t.Flags & turnFlags) == 0) return false;
  if (Timing == timingAfterAction && (t.Flags & stateFlags) == 0) return false;
  // The conditions short-circuit in this order; it decides which lookup
  // error a bad enemy index or actor id raises, if any.
  auto turns = [&] {
    // A condition whose flag is not set counts as met, so all the set ones must hold together.
    return (!t.Has(kTriggerTurn) || TurnHolds(t)) && (!t.Has(kTriggerEnemyTurn) || EnemyTurnHolds(t, Unit)) &&
           (!t.Has(kTriggerActorTurn) || ActorTurnHolds(t, Unit)) &&
           (!t.Has(kTriggerCommand) || CommandHolds(t, Unit));
  };
  auto states = [&] {
    return (!t.Has(kTriggerSwitchA) || SwitchAHolds(t)) && (!t.Has(kTriggerSwitchB) || SwitchBHolds(t)) &&
           (!t.Has(kTriggerVariable) || VariableHolds(t)) && (!t.Has(kTriggerFatigue) || FatigueHolds(t)) &&
           (!t.Has(kTriggerEnemyHp) || EnemyHpHolds(t, Unit)) &&
           (!t.Has(kTriggerActorHp) || ActorHpHolds(t, Unit));
  };
  if (Timing == timingAfterAction) return states() && turns();
  return turns() && states();
}

bool TWukgBattleScripter::StartDuePage(int32_t TroopId, int32_t Timing, TWukgUnitItem* Unit) {
  const TWukBattleEventPage& pages = DbMonGroup->ItemById(TroopId).BattleEvents;
  // Pages are held by ascending id; a running page can change nothing of
  // the database, so the list stays as it is while the conditions are read.
  for (int32_t i = 0; i < pages.Count(); ++i) {
    const TWukBattleEventPageItem* page = pages.ItemAt(i);
    // A started page is passed over before its trigger is read, so its conditions make no lookups.
    if (!page || PageStarted(page->ID) || !PageDue(page->Trigger, Timing, Unit)) continue;
    const int32_t id = page->ID;
    PushFrame(page->Script, 0);
    // Inserting at the upper bound keeps the ids ascending for PageStarted. One page starts per
    // call; other due pages wait for a later call.
    pageStarted_.insert(std::upper_bound(pageStarted_.begin(), pageStarted_.end(), id), id);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Driver

bool TWukgBattleScripter::AnyEnemyAlive() const {
  const TWukgMonster* troop = State().Troop.get();
  return troop && troop->AliveCount() > 0;
}

void TWukgBattleScripter::ShowPooledLine() {
  // Both links are dereferenced unchecked; UpdateBattle tests them before calling.
  TMessageWindowLink& window = *State().Links.MessageWindow;
  TMessagePoolLink& pool = *State().Links.MessagePool;
  if (State().System) State().System->EventMessage = 0;
  window.OpenSingleLine();
  std::string line;
  // Empty lines are dropped until one line is in the window. If the pool held nothing else, the
  // window is closed again and no message wait is set.
  while (pool.Count() > 0 && window.LineCount() == 0) {
    if (!pool.Pop(line)) break;
    if (!line.empty()) window.AddLine(line);
  }
  if (window.LineCount() > 0) WaitMessage = 1;
  else window.Close();
}

void TWukgBattleScripter::UpdateBattle() {
  TSceneLinks& links = State().Links;
  // The limit on passes keeps a script that loops without waiting from holding up the frame for
  // good.
  for (int32_t lines = 0; lines < kLinesPerUpdate; ++lines) {
    if (!IsRunning()) return;
    // One count goes per call and nothing else runs in it: a wait of 3 takes three calls, and the
    // fourth goes on with the script.
    if (WaitCounter > 0) {
      --WaitCounter;
      return;
    }
    TMessageWindowLink* window = links.MessageWindow;
    if (window && links.MessagePool && links.MessagePool->Count() > 0) {
      // Pooled lines go ahead of the script. A visible window holds them back unless its close
      // phase is 1, and each call shows at most one.
      if (window->IsVisible() && window->ClosePhase() != 1) return;
      ShowPooledLine();
      return;
    }
    // The message wait lasts as long as the window is visible and is dropped on the first pass
    // after that.
    if (WaitMessage && window && window->IsVisible()) return;
    WaitMessage = 0;
    if (MeasureTime) ++TimeCounter;
    // While every enemy is down the page holds still until the battle ends.
    if (!AnyEnemyAlive()) continue;
    // A false result ends this call's work, and the frame goes on from there at the next call if
    // the scripter is still running.
    if (!ExecuteCommand()) {
      if (links.Battle) links.Battle->CheckEvents = false;
      return;
    }
  }
}
