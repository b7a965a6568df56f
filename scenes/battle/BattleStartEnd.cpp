// How a battle begins from the settings its caller left, how the troop's
// battle events run, how the scene sees that one side is down, and how every
// battle ends: victory with its rewards, defeat, escape and abort, each
// through EndBattle, which always leaves by raising EWukBattleEnd.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_System.h"
#include "game/interpreter/BattleScripter.h"
#include "game/interpreter/ScripterWorld.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/DelphiMath.h"
#include "media/GameRandom.h"
#include "scenes/WS_Field.h"
#include "scenes/battle/WS_Battle.h"
#include "scenes/windows/GameWindows.h"

namespace {

// Gives back a reference in both cases: to the database's own field, or without a database to one
// static empty string. Callers may therefore keep its address, as DrawPartyCommandRows does.
const std::string& Term(std::string TWukVocabulary::*field) {
  static const std::string none;
  return DbVocabulary ? DbVocabulary->*field : none;
}

// The printf formats of the result lines, with Exp, gold and drops.
std::string ExpLine(int32_t exp) {
  // snprintf cuts the line at 511 bytes, so a long term shortens the text and cannot run past the
  // buffer.
  char b[512];
  std::snprintf(b, sizeof b, "%d\x01%s\\.", exp, Term(&TWukVocabulary::ExpGained).c_str());
  return b;
}

// Unlike the Exp line, the amount stands between a prefix and the currency with its suffix, so up
// to three terms share the 1024 bytes; what does not fit is cut.
std::string GoldLine(int32_t gold) {
  char b[1024];
  std::snprintf(b, sizeof b, "%s\x01%d%s%s\\.", Term(&TWukVocabulary::GoldGainedPrefix).c_str(), gold,
                Term(&TWukVocabulary::Currency).c_str(), Term(&TWukVocabulary::GoldGainedSuffix).c_str());
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start

void TWukBattleScene::StartBattle() {
  // Runs inside the first Update of a battle and takes many frames, as the transition, the waits
  // and the opening events step the scene themselves. Troop and party must be set up before the
  // agilities are read, and the windows come last through OpenPartyCommand. An opening event may
  // end the battle, in which case EWukBattleEnd leaves from here.
  TGameState& state = State();
  // The caller's branch byte outlives the reset that starts the battle.
  const TBranchRef target = ResultTarget;
  Reset();
  ResultTarget = target;
  // Set after Reset, which clears it; otherwise the next Update would start the battle again.
  Started = true;
  // The battle knows five conditions; any other would read past the
  // placement tables. It is fought as a normal battle.
  if (BattleCondition < 0 || BattleCondition > 4) BattleCondition = 0;
  LoadBackdrop();
  // Conditions 2 and 4 take away a first strike that the caller granted, and with it the certain
  // escape in TryEscape.
  if (BattleCondition == 2 || BattleCondition == 4) FirstStrike = false;
  state.Troop->SetupTroop(TroopId);
  SetupPartySide();
  if (state.PartyInfo) state.PartyInfo->ResetBattleTurns();
  if (state.Actors)
    for (int32_t i = 0; i < state.Actors->Count(); ++i) state.Actors->ActorAt(i).TurnCount = 0;
  state.Troop->ResetTurnCounts();
  if (state.Screen) state.Screen->StopFlash();

  const int32_t enemyAgility = state.Troop->AverageAgility();
  const int32_t partyAgility = state.PartyInfo ? state.PartyInfo->AverageAgility() : 1;
  // The slower the enemies are against the party, the better the chance. Enemy agility 80 against
  // 100 gives a ratio of 80 and a rate of 70; 40 against 100 gives 110, held at 100; from 150
  // against 100 upwards it is 0. A party average of 0 counts as 1, so there is no division by
  // zero.
  const long double ratio = 100.0L * enemyAgility / std::max(partyAgility, 1);
  EscapeRate = static_cast<int32_t>(std::clamp<int64_t>(150 - delphi::Round(ratio), 0, 100));

  ShowTransition(state.System->BattleStartShowTransition());

  bool firstStrikeShown = false;
  const std::string& opening = Term(&TWukVocabulary::BattleStartMessage);
  if (!opening.empty()) {
    BattleMessageWindow.Open();
    BattleMessageWindow.SetLine(0, opening);
    // Stays for at most 80 frames; holding decision or shift can end it once the first 10 have
    // passed.
    WaitFrames(10, 80);
    BattleMessageWindow.Hide();
  }
  // Conditions 1 and 3 bring the message by themselves, while condition 0 needs the flag.
  // Conditions 2 and 4 never show it.
  if (BattleCondition == 1 || BattleCondition == 3 || (FirstStrike && BattleCondition == 0)) {
    BattleMessageWindow.Open();
    BattleMessageWindow.SetLine(0, Term(&TWukVocabulary::FirstStrikeMessage));
    WaitFrames(30, 70);
    firstStrikeShown = true;
  }
  BattleMessageWindow.Hide();
  // Reached only by conditions 2 and 4, which get the same pause without a message.
  if (!firstStrikeShown && BattleCondition > 0) WaitFrames(30, 70);

  UpdatePartyFacing();
  state.Troop->UpdateFacing();
  OpenPartyCommand();
}

void TWukBattleScene::LoadBackdrop() {
  // Terrain of kind 1 builds the backdrop from one or two scrolling panoramas. In every other
  // case, including a terrain id of 0 or a missing terrain table, the single picture named by
  // BackdropName is used.
  const TWukGroundItem* terrain = TerrainId > 0 && DbGround ? &DbGround->ItemById(TerrainId) : nullptr;
  if (terrain && terrain->BackgroundKind == 1) {
    Panorama1.Setup(terrain->Frame1Name, true, terrain->Frame1ScrollH != 0, terrain->Frame1ScrollV != 0,
                    terrain->Frame1SpeedH != 0, terrain->Frame1SpeedV != 0, false, false, true, false,
                    terrain->Frame1SpeedH, terrain->Frame1SpeedV, 20, 15);
    Panorama1.LoadFramePicture(terrain->Frame1Name);
    if (terrain->Frame2Enabled != 0) {
      Panorama2.Setup(terrain->Frame2Name, true, terrain->Frame2ScrollH != 0, terrain->Frame2ScrollV != 0,
                      terrain->Frame2SpeedH != 0, terrain->Frame2SpeedV != 0, false, false, true, false,
                      terrain->Frame2SpeedH, terrain->Frame2SpeedV, 20, 15);
      Panorama2.LoadFramePicture(terrain->Frame2Name);
    }
    // BackdropSheet stays without pixels here, as Reset freed them.
    return;
  }
  // A backdrop that cannot be found or read leaves the battle on black.
  BackdropSheet.LoadFromFile(FindAssetFile(BackdropName, "Backdrop", PictureExtensions), false);
  BackdropSheet.Transparent = true;
}

// Draws the three rows again from scratch, because whether escape is possible can change between
// two showings. UpdateGaugePhase calls it for that reason on the way back from the gauges.
void TWukBattleScene::DrawPartyCommandRows() {
  TWukWindow& w = PartyCommandWindow;
  w.Refresh();
  // Colour 3 marks an escape that cannot be chosen now. The row can still be selected;
  // UpdatePartyCommandPhase then answers with the buzzer.
  const int32_t colours[3] = {0, 0, CanPartyEscape() ? 0 : 3};
  const std::string* terms[3] = {&Term(&TWukVocabulary::CommandFight), &Term(&TWukVocabulary::CommandAuto),
                                 &Term(&TWukVocabulary::CommandEscape)};
  // With TextTop 8 and LineHeight 16 the rows start at 8, 24 and 40; with the small windows' 2 and
  // 15, at 2, 17 and 32.
  for (int32_t i = 0; i < 3; ++i) w.DrawText(8, w.TextTop + i * w.LineHeight, *terms[i], colours[i], true);
  if (w.CursorShown) w.RedrawItem(w.Cursor, true);
}

void TWukBattleScene::OpenPartyCommand() {
  // The battle-start events run to their end before the windows are set up, so their messages do
  // not share the screen with the command windows.
  CheckEvents = true;
  RunBattleEvents(nullptr, timingBattleStart);
  BattleMessageWindow.Hide();
  CommandWindow.ShowCursor(false);
  StatusWindow.Setup();
  const int32_t layout = BattleLayout();
  if (layout == 0) {
    EnemyWindow.Setup();
    EnemyWindow.ShowCursor(false);
  } else if (layout == 1) {
    // Puts the status window directly to the right of the party command window, which is 76 wide
    // and starts at 0.
    StatusWindow.X = 76;
  }
  if (layout != 0) {
    if (SmallWindows()) {
      PartyCommandWindow.Setup(0, 172, 76, 68);
      PartyCommandWindow.TextTop = 2;
      PartyCommandWindow.LineHeight = 15;
    } else {
      PartyCommandWindow.Setup(0, 160, 76, 80);
      PartyCommandWindow.TextTop = 8;
      PartyCommandWindow.LineHeight = 16;
    }
    DrawPartyCommandRows();
  }
  // Done in layout 0 too, although the window is neither placed nor drawn there:
  // UpdatePartyCommandPhase passes straight on to the gauges in that layout.
  PartyCommandWindow.ItemCount = 3;
  PartyCommandWindow.SetActive(true);
  SetPhase(phasePartyCommand);
}

// The party as a whole can leave only before the first turn is counted. QueueActorAction and
// QueueEnemyAction both count one, so the first queued action of either side closes this way out.
bool TWukBattleScene::CanPartyEscape() const {
  const int32_t turns = State().PartyInfo ? State().PartyInfo->BattleTurns() : 0;
  return EscapeAllowed && turns == 0 && (FirstStrike || BattleCondition == 1 || BattleCondition == 3);
}

// A single actor's attempt has no turn limit; of the conditions StartBattle lets through, only 4
// forbids it.
bool TWukBattleScene::CanActorEscape() const {
  return EscapeAllowed && BattleCondition >= 0 && BattleCondition <= 3;
}

// ---------------------------------------------------------------------------
// Battle events

void TWukBattleScene::CheckBattleEnd() {
  // Only marks the end as pending and arms the countdown; StepFrame counts it down and calls
  // Defeat or Victory. Each call judges defeat afresh, so a member raised by an event withdraws a
  // pending defeat. Defeat is tested first and wins when both sides are down.
  TGameState& state = State();
  bool anyShown = false, allDown = true;
  for (int32_t i = 0; i < PartyCount(); ++i) {
    const TWukgPlayerItem* actor = PartyMember(state, i);
    if (!actor) continue;
    if (actor->Visible) anyShown = true;
    if (!actor->IsIncapacitated()) allDown = false;
  }
  // A party with no member shown, an empty one included, has left the battle. EndBattle throws, so
  // nothing below runs in that case.
  if (!anyShown) EndBattle(resultEscape);
  DefeatPending = allDown;
  if (DefeatPending) {
    EndCountdown = kEndCountdown;
    return;
  }
  VictoryPending = state.Troop->AliveCount() == 0;
  if (VictoryPending) {
    EndCountdown = kEndCountdown;
    // The list, now empty, stands without its cursor through the closing
    // lines: there is nothing left to aim at.
    EnemyWindow.Setup();
    EnemyWindow.ShowCursor(false);
  }
}

// Finishes the page that is running, then starts due pages one after another until none is left,
// and returns only then. Frames pass meanwhile, so callers must look up their battler again
// afterwards. The unit narrows the pages to one battler; null asks without one.
void TWukBattleScene::RunBattleEvents(TWukgUnitItem* unit, int32_t timing) {
  TGameState& state = State();
  TWukgBattleScripter& events = *state.BattleScripter;
  // After an action nothing is forced: if a message is showing or an event already waits, the call
  // returns at once and StepFrame carries the event on.
  if (timing == timingAfterAction &&
      (BattleMessageWindow.IsVisible() || events.WaitCounter > 0 || events.WaitKeyPress != 0 ||
       events.KeyWait != 0 || messageWindow_.IsVisible()))
    return;
  CheckBattleEnd();
  // Kept as a reference value, not a pointer, because the battler may be gone by the time a page
  // has finished.
  const TBattlerRef ref = unit ? RefOf(*unit) : TBattlerRef{};
  for (;;) {
    while (events.IsRunning()) {
      // A line that waits (for a key, or for a window to close) clears
      // CheckEvents; it is examined again every frame, so that it cannot
      // stall the battle.
      CheckEvents = true;
      InputAndStep();
      // A page that ended during this step costs no further frame.
      if (events.IsRunning()) WaitFrame();
    }
    if (state.SceneIndex() == sceneGameOver) throw EWukBattleEnd();
    CheckBattleEnd();
    TWukgUnitItem* who = unit ? Resolve(ref) : nullptr;
    // Without its battler there is nothing left to test the pages against.
    if (unit && !who) return;
    if (!events.StartDuePage(TroopId, timing, who)) return;
  }
}

void TWukBattleScene::ShowMessagePool() {
  TGameState& state = State();
  TMessagePoolLink* pool = state.Links.MessagePool;
  MessageLine = 0;
  while (pool && pool->Count() > 0) {
    if (state.System) state.System->EventMessage = 0;
    messageWindow_.OpenSingleLine();
    std::string line;
    // Takes lines until the window holds one, so each line gets a window of its own and empty
    // lines are skipped. If only empty ones were left, the outer loop ends without a wait.
    while (pool->Count() > 0 && messageWindow_.LineCount() == 0) {
      if (!pool->Pop(line)) break;
      if (!line.empty()) messageWindow_.AddLine(line);
    }
    if (messageWindow_.LineCount() == 0) continue;
    // The window closes itself on decision.
    while (messageWindow_.IsVisible() && messageWindow_.TWukWindow::ClosePhase == 0) {
      InputAndStep();
      if (messageWindow_.IsVisible() && messageWindow_.TWukWindow::ClosePhase == 0) WaitFrame();
    }
  }
  messageWindow_.Hide();
}

void TWukBattleScene::ClearMessageLines() {
  for (int32_t i = std::max(MessageLine, 0); i < 4; ++i)
    BattleMessageWindow.Lines[static_cast<size_t>(i)].clear();
  if (BattleMessageWindow.IsVisible()) BattleMessageWindow.Refresh();
}

// ---------------------------------------------------------------------------
// Victory and defeat

void TWukBattleScene::Victory() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  // VictoryPending is still set while the waits below step frames. Leaving stage 0 keeps those
  // nested steps from entering Victory again; at stage 2 StepFrame still updates the status
  // window.
  EndStage = 2;
  // What the player was entering ends with the battle: no commands, lists
  // or target cursors stay on screen during the closing lines.
  EndCommandInput();
  system.PlayMusic(system.VictoryMusic(), false);
  // With both limits equal the pause cannot be cut short by a key.
  WaitFrames(30, 30);
  BattleMessageWindow.Hide();

  int64_t exp = 0, gold = 0;
  std::vector<int32_t> drops;
  TWukgMonster& troop = *state.Troop;
  for (int32_t i = 0; i < troop.Count(); ++i) {
    const TWukgMonsterItem* enemy = troop.MonsterAt(i);
    // Fallen enemies are still shown and give their rewards; those that fled
    // or exploded are no longer shown and give nothing.
    if (!enemy || !enemy->Visible) continue;
    exp += enemy->Exp();
    gold += enemy->Gold();
    // A drop chance of 100 always drops; 0 still drops one time in a
    // hundred, as stored games expect.
    if (enemy->DropItem() > 0 && enemy->DropChance() >= Random(100)) drops.push_back(enemy->DropItem());
  }
  // Summed in 64 bits and then capped: two enemies worth 2000000000 each give 2147483647 instead
  // of a negative number.
  const auto expGained = static_cast<int32_t>(std::min<int64_t>(exp, INT32_MAX));
  const auto goldGained = static_cast<int32_t>(std::min<int64_t>(gold, INT32_MAX));

  if (TMessagePoolLink* pool = state.Links.MessagePool) {
    pool->Clear();
    pool->Push(Term(&TWukVocabulary::VictoryMessage) + "\\|");
    if (expGained > 0) pool->Push(ExpLine(expGained));
    if (goldGained > 0) pool->Push(GoldLine(goldGained));
    // Two enemies dropping the same item give two lines and, below, two items. An id unknown to
    // the database gives a line without a name.
    for (const int32_t id : drops) {
      const TWukItemItem* item = DbItem ? DbItem->Find(id) : nullptr;
      pool->Push((item ? item->Name : std::string()) + Term(&TWukVocabulary::ItemFound) + "\\.");
    }
  }
  ShowMessagePool();

  // The reward lines have been read before the actors receive anything. Each member with Hp left
  // gets the full amount; it is not divided by the size of the party.
  for (int32_t i = 0; i < PartyCount(); ++i)
    if (TWukgPlayerItem* actor = PartyMember(state, i); actor && actor->Hp > 0)
      actor->AddExp(expGained, true);
  if (state.PartyInfo) {
    state.PartyInfo->AddGold(goldGained);
    for (const int32_t id : drops) state.PartyInfo->AddItem(id, 1);
  }
  // Shows the lines that handing out the rewards has put into the pool; with an empty pool it
  // returns at once.
  ShowMessagePool();
  EndBattle(resultVictory);
}

void TWukBattleScene::Defeat() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  // Stage 1 matches neither branch of StepFrame, so neither the countdown nor the command and
  // status windows move during the closing lines; the message windows still do.
  EndStage = 1;
  EndCommandInput();
  system.PlayMusic(system.GameOverMusic(), false);
  WaitFrames(60, 60);
  BattleMessageWindow.Hide();
  messageWindow_.OpenSingleLine();
  messageWindow_.AddLine(Term(&TWukVocabulary::DefeatMessage));
  // The loop steps frames itself, as Update does not return until the defeat line is closed.
  while (messageWindow_.IsVisible() && messageWindow_.TWukWindow::ClosePhase == 0) {
    InputAndStep();
    WaitFrame();
  }
  messageWindow_.Hide();
  EndBattle(resultDefeat);
}

// ---------------------------------------------------------------------------
// Escape

void TWukBattleScene::StartEscape() {
  TGameState& state = State();
  state.System->PlaySound(state.System->EscapeSound());
  // Only the phase is set here; the battle ends in EscapeStep, which Update calls for this phase.
  // SetPhase refuses to leave it again, so a later phase change cannot cancel the escape.
  SetPhase(phaseEscaping);
  for (int32_t i = 0; i < PartyCount(); ++i)
    if (TWukgPlayerItem* actor = PartyMember(state, i); actor && !actor->IsIncapacitated()) actor->Pose = 16;
}

void TWukBattleScene::EscapeStep() {
  TGameState& state = State();
  for (int32_t i = 0; i < PartyCount(); ++i)
    if (TWukgPlayerItem* actor = PartyMember(state, i)) actor->Action.Kind = actNone;
  state.System->PlaySound(state.System->EscapeSound());
  WaitFrames(10, 30);
  EndBattle(resultEscape);
}

bool TWukBattleScene::TryEscape() {
  TGameState& state = State();
  // The roll is made even when a first strike already decides. At a rate of 70 the rolls 0 to 69
  // succeed; after a failure the next attempt has 80.
  const bool roll = Random(100) < EscapeRate;
  if (roll || FirstStrike) {
    for (int32_t i = 0; i < PartyCount(); ++i)
      if (TWukgPlayerItem* actor = PartyMember(state, i)) actor->Action.Kind = actNone;
    StartEscape();
    return true;
  }
  BattleMessageWindow.Open();
  BattleMessageWindow.SetLine(0, Term(&TWukVocabulary::EscapeFailedMessage));
  WaitFrames(10, 30);
  BattleMessageWindow.Hide();
  // It may pass 100: from then on every roll succeeds.
  EscapeRate += 10;
  return false;
}

// ---------------------------------------------------------------------------
// The end

void TWukBattleScene::AbortBattle() { EndBattle(resultAbort); }

void TWukBattleScene::EndBattle(uint8_t Result) {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  // Must come before Reset, which empties ResultTarget; afterwards the caller's branch byte could
  // no longer be reached.
  ResultTarget.Write(Result);
  if (state.Actors)
    for (int32_t i = 0; i < state.Actors->Count(); ++i) state.Actors->ActorAt(i).EndBattle();
  // The battle picture is still whole at this point; Reset then frees the backdrop and hides the
  // windows.
  EraseTransition(system.BattleEndEraseTransition());
  Reset();
  // Reset has put the stage back to 0. With 3, the frames waited below do not look for a winner
  // again, which could enter EndBattle a second time.
  EndStage = 3;
  if (state.Screen) state.Screen->StopFlash();

  if (state.Flags.BattleTestMode) {
    WaitFrames(30, 30);
    state.SetSceneIndex(sceneGameOver);
    throw EWukBattleEnd();
  }
  const bool noGameOver = DbBattle && DbBattle->NoGameOver != 0;
  // An event battle ends the game on defeat unless DefeatContinues is set, whatever the database
  // says. In other battles the database's NoGameOver can prevent it as well.
  if (Result == resultDefeat && !DefeatContinues && (EventBattle || !noGameOver)) {
    state.SetSceneIndex(sceneGameOver);
    throw EWukBattleEnd();
  }

  // An aborted battle adds to the number of battles only, not to victories, escapes or defeats.
  if (TWukgPartyInfo* party = state.PartyInfo.get()) {
    party->CountBattle();
    if (Result == resultVictory) party->CountVictory();
    else if (Result == resultEscape) party->CountEscape();
    else if (Result == resultDefeat) party->CountDefeat();
  }
  scripter_world::RefreshAllPages(state);
  state.SetSceneIndex(sceneField);
  // Armour that inflicts its states on the wearer takes away those that end
  // with the battle.
  for (int32_t i = 0; i < PartyCount(); ++i) {
    TWukgPlayerItem* actor = PartyMember(state, i);
    if (!actor || !DbItem) continue;
    for (int32_t slot = 1; slot <= 4; ++slot) {
      const TWukItemItem* armour = DbItem->Find(actor->Equipment(slot));
      // An item outside the range from shield to accessory is passed over even when it sits in one
      // of these four slots.
      if (!armour || armour->Kind < kItemShield || armour->Kind > kItemAccessory || armour->StateMode != 1)
        continue;
      for (int32_t s = 1; DbStatus && s <= DbStatus->Count(); ++s)
        if (armour->StateFlag(s) != 0 && DbStatus->ItemById(s).Persistence == 0) actor->RemoveState(s);
    }
  }
  // Only a defeat that did not end the game gets here. The teleport is carried out before the
  // common event is called.
  if (Result == resultDefeat && !EventBattle) {
    if (DbBattle && DbBattle->DefeatTeleport != 0 && state.Links.Field) {
      state.Links.Field->RequestTeleport(DbBattle->DefeatMapId, DbBattle->DefeatX, DbBattle->DefeatY,
                                         DbBattle->DefeatDirection);
      state.Links.Field->PerformTeleport();
    }
    // A defeat common event of 0 is none.
    if (DbBattle && DbBattle->DefeatCommonEvent > 0 && state.Scripter)
      state.Scripter->CallCommonEvent(DbBattle->DefeatCommonEvent);
  }
  TWukMusic music;
  // Works on a copy, so the stored return music keeps its own fade-in.
  music.Assign(system.BattleReturnMusic);
  music.FadeIn = 0;
  system.PlayMusic(music, false);
  if (!ScreenWasBlack)
    if (TSceneBaseLink* field = state.Links.Scene(sceneField))
      field->ShowTransition(system.BattleEndShowTransition());
  // The cast gives null when there is no field scene or it is of another type, and the mark is
  // then left out.
  if (auto* field = dynamic_cast<TWukFieldScene*>(state.Links.Field)) field->Entered = true;
  // Leaves all waits and event loops between here and Update in one step, which is why no caller
  // needs to handle a return.
  throw EWukBattleEnd();
}
