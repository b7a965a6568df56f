// The commands that hand control to another scene and take its outcome back
// as a branch: the event battle (victory, escape and defeat cases), the shop
// (traded or not), the inn (stay or leave, the payment and the rest carried
// out once the question has gone) and name entry; and the commands of
// battle-event pages: forced flight, an enemy's HP, SP, states and
// appearance, the backdrop, battle animations, the battle condition with its
// else case, and the abort of the battle.
//
// A scene writes its outcome into the branch byte of the command's indent in
// the running frame, through the checked handle the command gives it; the
// frame stays on the stack while the scene runs, since the main interpreter
// does not run then.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/DataBaseObj.h"
#include "data/WD_Animation.h"
#include "data/WD_Ground.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameErrors.h"

namespace {

TWukgSystem* System(TWukgBaseScripter& s) { return s.State().System.get(); }

int32_t Operand(TWukgBaseScripter& s, const TWukEventScriptLine& line, int32_t source, int32_t value) {
  const int32_t kind = line.Arg(source);
  if (kind == 0) return line.Arg(value);
  if (kind == 1 && System(s)) return System(s)->Variable(line.Arg(value));
  return 0;
}

int32_t ArgCount(const TWukEventScriptLine& line) { return static_cast<int32_t>(line.Args.size()); }

// The battle-only commands act while a battle runs; a map or common event
// that runs them elsewhere changes nothing (forced flight would leave the
// idle battle scene stopping the main interpreter, an abort would raise the
// battle's end where nothing catches it).
TBattleSceneLink* RunningBattle(TWukgBaseScripter& s) {
  if (s.State().SceneIndex() != sceneBattle) return nullptr;
  return s.State().Links.Battle;
}

const std::string& TerrainBackdrop(int32_t terrainId) { return DbGround->ItemById(terrainId).BackdropName; }

// ---------------------------------------------------------------------------
// Battle

// 10710
void Battle(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  TBattleSceneLink* battle = state.Links.Battle;
  if (!battle) return;
  const int32_t count = ArgCount(line);
  const int32_t condition = count >= 7 ? line.Arg(6) : 0;
  const int32_t escape = line.Arg(3);
  battle->BattleCondition = condition;
  battle->TroopId = Operand(s, line, 0, 1);
  // The placement mode belongs to every event battle, so none keeps the
  // previous battle's.
  battle->PlacementMode = count >= 8 ? line.Arg(7) : 1;
  switch (line.Arg(2)) {
    case 0: {
      const TWukgSystem* system = System(s);
      if (system && !system->MapBattleBackground.empty()) {
        battle->BackdropName = system->MapBattleBackground;
        battle->TerrainId = system->MapBattleTerrain;
      } else {
        const int32_t terrain = state.Party ? state.Party->TerrainId() : 0;
        battle->BackdropName = TerrainBackdrop(terrain);
        battle->TerrainId = terrain;
      }
      break;
    }
    case 1:
      battle->BackdropName = line.Text;
      battle->TerrainId = 0;
      break;
    case 2: {
      // The terrain is the ninth argument: a shorter line means terrain 1.
      const int32_t terrain = count >= 9 ? line.Arg(8) : 1;
      battle->BackdropName = TerrainBackdrop(terrain);
      battle->TerrainId = terrain;
      break;
    }
    default:
      break;
  }
  battle->EscapeAllowed = escape > 0;
  battle->DefeatContinues = line.Arg(4) > 0;
  battle->FirstStrike = line.Arg(5) != 0;
  battle->EventBattle = true;
  battle->ResultTarget = s.BranchOf(line);
  if (state.Links.Field) state.Links.Field->StartBattle();
  battle->BattleCondition = condition;
  s.EndIfEscaped = escape == 1 ? 1 : 0;
}

// 20710, 20711, 20712
void VictoryCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  s.CaseLine(line, TBattleSceneLink::resultVictory);
}
void EscapeCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  s.CaseLine(line, TBattleSceneLink::resultEscape);
}
void DefeatCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  s.CaseLine(line, TBattleSceneLink::resultDefeat);
}

// ---------------------------------------------------------------------------
// Shop, inn and name entry

// 10720: Args 2 and 3 are not read; the goods are Args 4 on.
void Shop(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  TShopSceneLink* shop = state.Links.Shop;
  if (!shop) return;
  if (System(s)) System(s)->EventMessage = 1;
  shop->ShopType = line.Arg(0);
  shop->MessageType = line.Arg(1);
  shop->ResultTarget = s.BranchOf(line);
  shop->Goods.assign(line.Args.begin() + std::min<ptrdiff_t>(4, ArgCount(line)), line.Args.end());
  if (state.Links.MessageWindow) state.Links.MessageWindow->Hide();
  state.SetSceneIndex(sceneShop);
}

// 20720, 20721
void TradedCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) { s.CaseLine(line, 0); }
void NotTradedCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) { s.CaseLine(line, 1); }

// 10730: the question "stay or leave" at a price; the step pays and rests
// once the window has gone.
void Inn(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TMessageWindowLink* window = s.State().Links.MessageWindow;
  if (!window) return;
  const int32_t terms = line.Arg(0), price = line.Arg(1);
  if (price == 0) {
    // Free: nothing is asked; the next step rests at once.
    window->InnPending = true;
    window->InnPrice = 0;
    window->ChoiceResult = s.BranchOf(line);
    window->ChoiceResult.Write(0);
    return;
  }
  if (System(s)) System(s)->EventMessage = 1;
  window->Open();
  const TWukVocabularyInn& t = DbVocabulary->InnTerms(terms);
  // "\$" opens the gold window; the byte 1 is the thin space.
  window->AddLine("\\$" + t.Inn1 + "\001" + std::to_string(price) + DbVocabulary->Currency + t.Inn2);
  if (!t.Inn3.empty()) window->AddLine(t.Inn3);
  const TWukgPartyInfo* party = s.State().PartyInfo.get();
  const bool short_ = party && party->Gold() < price;
  window->AddChoice((short_ ? "\\C[3]" : "\\C[0]") + t.Inn4);
  window->AddChoice("\\C[0]" + t.Inn5);
  window->ChoiceCancelCase = 2;
  window->InnPending = true;
  window->InnPrice = price;
  s.WaitMessage = 1;
  window->ChoiceResult = s.BranchOf(line);
}

// 20730, 20731
void StayCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) { s.CaseLine(line, 0); }
void LeaveCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) { s.CaseLine(line, 1); }

// 10740
void NameEntry(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  TNameSceneLink* name = state.Links.Name;
  if (!name) return;
  name->ActorId = line.Arg(0);
  name->Page = line.Arg(1);
  name->KeepName = line.Arg(2) != 0;
  if (state.Links.MessageWindow) state.Links.MessageWindow->Hide();
  state.SetSceneIndex(sceneName);
}

// ---------------------------------------------------------------------------
// Battle-event commands

TWukgMonster* Troop(TWukgBaseScripter& s) { return s.State().Troop.get(); }

TWukgMonsterItem& Enemy(TWukgBaseScripter& s, int32_t index) {
  if (!Troop(s)) throw EGameError(kInvalidEnemyText);
  return Troop(s)->Monster(index);
}

// 1006: the party, every enemy or one enemy flees, unless the battle's
// condition holds them (pincer for the party, surround for the enemies).
void ForceFlight(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TBattleSceneLink* battle = RunningBattle(s);
  if (!battle || !battle->EscapeAllowed) return;
  TGameState& state = s.State();
  const bool respectCondition = ArgCount(line) >= 3 && line.Arg(2) != 0;
  switch (line.Arg(0)) {
    case 0:
      if (battle->BattleCondition == 4 && respectCondition) return;
      battle->EscapeRate = 100;
      battle->MonstersMayAct = false;
      for (int32_t slot = 0; slot < PartySize(state); ++slot) {
        TWukgPlayerItem* actor = PartyMember(state, slot);
        if (actor && !actor->IsIncapacitated()) battle->UnitEscape(*actor);
      }
      break;
    case 1:
      if (battle->BattleCondition == 3 && respectCondition) return;
      battle->EscapeRate = 100;
      for (int32_t i = 0; Troop(s) && i < Troop(s)->Size(); ++i) {
        TWukgMonsterItem* enemy = Troop(s)->MonsterAt(i);
        if (enemy && enemy->IsAlive()) battle->UnitEscape(*enemy);
      }
      break;
    case 2: {
      if (battle->BattleCondition == 3) return;
      battle->EscapeRate = 100;
      TWukgMonsterItem& enemy = Enemy(s, line.Arg(1));
      if (enemy.IsAlive()) battle->UnitEscape(enemy);
      break;
    }
    default:
      break;
  }
}

// 13110: an enemy that falls to 0 dies with its sound and fades out.
void EnemyHp(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgMonsterItem& enemy = Enemy(s, line.Arg(0));
  const int32_t before = enemy.Hp;
  int32_t amount = 0;
  switch (line.Arg(2)) {
    case 0:
      amount = line.Arg(3);
      break;
    case 1:
      amount = System(s) ? System(s)->Variable(line.Arg(3)) : 0;
      break;
    case 2:
      amount = static_cast<int32_t>(std::max<int64_t>(1, int64_t{line.Arg(3)} * before / 100));
      break;
    default:
      break;
  }
  if (line.Arg(1) == 0) enemy.Heal(amount);
  else if (line.Arg(1) == 1) enemy.EventDamage(amount, line.Arg(4) != 0);
  if (before >= 1 && enemy.Hp == 0) {
    if (TWukgSystem* system = System(s)) system->PlaySound(system->EnemyDeathSound());
    enemy.StartFadeOut();
  }
}

// 13120
void EnemySp(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgMonsterItem& enemy = Enemy(s, line.Arg(0));
  const int32_t amount = Operand(s, line, 2, 3);
  if (line.Arg(1) == 0) enemy.GainSp(amount);
  else if (line.Arg(1) == 1) enemy.LoseSp(amount);
}

// 13130
void EnemyState(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgMonsterItem& enemy = Enemy(s, line.Arg(0));
  if (line.Arg(1) == 0) enemy.AddState(line.Arg(2));
  else if (line.Arg(1) == 1) enemy.RemoveState(line.Arg(2));
}

// 13150
void EnemyAppearance(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  Enemy(s, line.Arg(0)).Visible = true;
}

// 13210
void BattleBackdrop(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TBattleSceneLink* battle = RunningBattle(s);
  if (!battle) return;
  battle->BackdropName = line.Text;
  battle->TerrainId = 0;
  battle->LoadBackdrop();
}

// 13260: on the enemies (a troop index, -1 all) or, with Arg 3, on the party
// (an actor id, -1 all); Arg 2 waits for it to end.
void BattleAnimation(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  const int32_t animationId = line.Arg(0), wait = line.Arg(2);
  int32_t target = line.Arg(1);
  const bool partySide = ArgCount(line) >= 5 && line.Arg(3) != 0;
  // An actor outside the party: nothing, and no wait; the animation is not
  // even looked up.
  if (partySide && target >= 0) {
    int32_t slot = -1;
    for (int32_t i = 0; state.PartyInfo && i < state.PartyInfo->MemberCount(); ++i)
      if (state.PartyInfo->MemberId(i) == target) slot = i;
    if (slot < 0) return;
    target = slot;
  }
  // Animation 0 is the troop's sound-only animation: nothing to look up or
  // wait for.
  const TWukAnimationItem* animation = animationId > 0 ? &DbAnimation->ItemById(animationId) : nullptr;
  if (partySide) {
    if (state.Actors) state.Actors->StartAnimation(animationId, 0, target);
  } else if (TWukgMonster* troop = Troop(s)) {
    troop->StartAnimation(animationId, 0, target);
  }
  if (wait != 0 && animation) s.WaitCounter = 2 * animation->FrameCount();
}

bool BattleConditionHolds(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  TWukgSystem* system = System(s);
  const TBattleSceneLink* battle = state.Links.Battle;
  switch (line.Arg(0)) {
    case 0:
      if (!system) return false;
      return line.Arg(2) == 0 ? system->Switch(line.Arg(1)) == 1 : system->Switch(line.Arg(1)) == 0;
    case 1: {
      if (!system) return false;
      const int32_t v = system->Variable(line.Arg(1));
      const int32_t w = line.Arg(2) == 0 ? line.Arg(3) : system->Variable(line.Arg(3));
      return CompareValues(v, w, line.Arg(4));
    }
    case 2:
      return state.Actors && state.Actors->Actor(line.Arg(1)).IsCommandable();
    case 3:
      return Enemy(s, line.Arg(1)).IsCommandable();
    case 4:
      return battle && (battle->LastTargetKind == 3 || battle->LastTargetKind == 4) &&
             battle->LastTargetIndex == line.Arg(1);
    case 5: {
      if (!battle || battle->LastActorId != line.Arg(1) || !state.Actors) return false;
      return state.Actors->Actor(line.Arg(1)).LastBattleCommand == line.Arg(2);
    }
    default:
      return false;
  }
}

// 13310, closed by the battle else (23310) or its end marker.
void BattleCondition(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  OpenConditionBranch(s, line, BattleConditionHolds(s, line));
}

// 23310
void BattleElse(TWukgBaseScripter& s, const TWukEventScriptLine& line) { s.CaseLine(line, 1); }

// 13410: never returns inside a battle.
void AbortBattle(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  if (TBattleSceneLink* battle = RunningBattle(s)) battle->AbortBattle();
}

}  // namespace

void RegisterSceneCommands(TScriptCommandTable& Table) {
  Table.Register(ecBattle, &Battle);
  Table.Register(ecVictoryCase, &VictoryCase);
  Table.Register(ecEscapeCase, &EscapeCase);
  Table.Register(ecDefeatCase, &DefeatCase);
  Table.Register(ecShop, &Shop);
  Table.Register(ecTradedCase, &TradedCase);
  Table.Register(ecNotTradedCase, &NotTradedCase);
  Table.Register(ecInn, &Inn);
  Table.Register(ecStayCase, &StayCase);
  Table.Register(ecLeaveCase, &LeaveCase);
  Table.Register(ecNameEntry, &NameEntry);
  Table.Register(ecForceFlight, &ForceFlight);
  Table.Register(ecEnemyHp, &EnemyHp);
  Table.Register(ecEnemySp, &EnemySp);
  Table.Register(ecEnemyState, &EnemyState);
  Table.Register(ecEnemyAppearance, &EnemyAppearance);
  Table.Register(ecBattleBackdrop, &BattleBackdrop);
  Table.Register(ecBattleAnimation, &BattleAnimation);
  Table.Register(ecBattleCondition, &BattleCondition);
  Table.Register(ecBattleElse, &BattleElse);
  Table.Register(ecAbortBattle, &AbortBattle);
}
