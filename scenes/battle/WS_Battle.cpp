// The battle scene's object, its update with the phases, the frame step, the
// waits and the queues.
#include "scenes/battle/WS_Battle.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_System.h"
#include "game/interpreter/BattleScripter.h"
#include "media/MultiInput.h"
#include "media/NimbalDraw.h"
#include "platform/input/virtual_keys.h"

namespace {

// Bit masks for the input words: UpdatePartyCommandPhase tests Triggered with them, WaitFrames
// tests Held.
constexpr uint32_t kDecision = TMultiInput::Bit(TMultiInput::btnDecision);
constexpr uint32_t kShift = TMultiInput::Bit(TMultiInput::btnShift);
constexpr uint32_t kCancel = TMultiInput::Bit(TMultiInput::btnCancel);

}  // namespace

// Smaller keys come first, and among equal keys the higher index does: (5,1), (5,3), (2,0) sort to
// (2,0), (5,3), (5,1). Two equal entries are not before each other, as std::sort requires.
bool OrderBefore(const TOrder& a, const TOrder& b) {
  if (a.Key != b.Key) return a.Key < b.Key;
  return a.Index > b.Index;
}

// Owns its battle windows but only refers to the message window, which must outlive the scene.
// Reset comes last because it touches all of these members.
TWukBattleScene::TWukBattleScene(TGameState& state, TWukMessageWindow& messageWindow)
    : TWukScene(state),
      StatusWindow(state, *this, true),
      PartyCommandWindow(state),
      CommandWindow(state, *this),
      SkillWindow(state),
      ItemWindow(state),
      AllyTargetWindow(state, *this, false),
      EnemyWindow(state, *this),
      BattleMessageWindow(state),
      Panorama1(state),
      Panorama2(state),
      messageWindow_(messageWindow) {
  BackdropSheet.Transparent = true;
  BackdropSheet.AutoSize = true;
  for (TNimbalSheet& sprite : partySprites_) sprite.AutoSize = true;
  StatusWindow.CustomCursor = true;
  Reset();
}

TWukBattleScene::~TWukBattleScene() = default;

// Brings the scene to the state between battles; the constructor, StartBattle and EndBattle all
// use it. It clears ResultTarget and Started, so StartBattle saves the first and sets the second
// afterwards. The caller's settings, such as BattleCondition and FirstStrike, are not touched
// here, since StartBattle reads them after this call.
void TWukBattleScene::Reset() {
  TWukScene::Reset();
  TGameState& state = State();
  // An entry of -1 is an empty place, as 0 is a valid party index.
  ReadyQueue.fill(-1);
  // The enemy-list layout never uses translucent windows, in battle or on
  // the field.
  if (DbBattle && DbBattle->Layout == 0) DbBattle->TranslucentWindows = 0;
  Started = false;
  // Written directly, because SetPhase would not leave the escaping phase.
  BattlePhase = phasePartyCommand;
  BackdropSheet.FreePixels();
  StatusWindow.Hide();
  StatusWindow.CancelRequest = false;
  PartyCommandWindow.Hide();
  CommandWindow.Hide();
  SkillWindow.Hide();
  ItemWindow.Hide();
  AllyTargetWindow.Hide();
  EnemyWindow.Hide();
  BattleMessageWindow.Hide();
  ActingMember = 0;
  CurrentActorId = 0;
  ItemTopRow = 0;
  ItemCursor = 0;
  EscapeRate = 0;
  ActionQueue.clear();
  EndStage = 0;
  EndCountdown = 0;
  DefeatPending = false;
  VictoryPending = false;
  ChoosingEnemy = false;
  AutoBattle = false;
  LastTargetKind = 0;
  LastTargetIndex = -1;
  LastActorId = 0;
  MonstersMayAct = true;
  CancelHeld = false;
  ReflectedCaster = TBattlerRef{};
  ReflectionPending = false;
  // The branch byte of a battle that is over is not written again.
  ResultTarget = TBranchRef();
  ClearPartyAnimation();
  // The constructor may run before these objects exist, hence the tests.
  if (state.Troop) state.Troop->Reset();
  if (state.BattleScripter) state.BattleScripter->Clear();
  Panorama1.Clear();
  Panorama1.Used = false;
  Panorama2.Clear();
  Panorama2.Used = false;
}

// ---------------------------------------------------------------------------
// Lookups

TWukgUnitItem* TWukBattleScene::Resolve(const TBattlerRef& ref) const {
  const TGameState& state = State();
  if (ref.IsActor) return state.Actors ? state.Actors->FindActor(ref.Id) : nullptr;
  if (ref.Id < 0 || !state.Troop) return nullptr;
  return state.Troop->MonsterAt(ref.Id);
}

// The inverse of Resolve. Enemy IDs count from 1 and troop places from 0, so the enemy with ID 3
// becomes reference 2.
TBattlerRef TWukBattleScene::RefOf(const TWukgUnitItem& unit) {
  if (unit.IsActor()) return {true, unit.ID};
  return {false, unit.ID - 1};
}

// An id of 0, as Reset leaves it, means that no actor is being commanded.
TWukgPlayerItem* TWukBattleScene::CurrentActor() const {
  if (CurrentActorId <= 0 || !State().Actors) return nullptr;
  return State().Actors->FindActor(CurrentActorId);
}

// Without battle data, layout 0 applies, which skips the party command.
int32_t TWukBattleScene::BattleLayout() const { return DbBattle ? DbBattle->Layout : 0; }

bool TWukBattleScene::SmallWindows() const { return DbBattle && DbBattle->SmallWindows == 1; }

int32_t TWukBattleScene::PartyCount() const { return PartySize(State()); }

bool TWukBattleScene::TroopAnimationPlaying() const {
  const TWukgMonster* troop = State().Troop.get();
  return troop && troop->AnimationRunning;
}

// ---------------------------------------------------------------------------
// Update

void TWukBattleScene::Update() {
  try {
    if (!Started) StartBattle();
    StepFrame();
    switch (BattlePhase) {
      case phasePartyCommand:
        UpdatePartyCommandPhase();
        break;
      case phaseGauges:
        UpdateGaugePhase();
        break;
      case phaseActorCommand:
        ExecuteNextAction();
        break;
      case phaseEscaping:
        EscapeStep();
        break;
      default:
        break;
    }
  } catch (const EWukBattleEnd&) {
    // The battle is over; the scene index names the next scene.
  }
}

void TWukBattleScene::UpdatePartyCommandPhase() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  // Without an input object no key counts as pressed.
  const uint32_t pressed = state.Input ? state.Input->Triggered : 0;
  // The party command stays active while the gauges run: its cursor follows
  // the keys, and a cancel back finds it where they left it.
  auto toGauges = [this] {
    ActingMember = -1;
    SlideToGauges();
    CloseActorCommand();
  };
  if (pressed & kDecision) {
    // In layout 0 the cursor has no meaning, so decision leads to the gauges whichever row it is
    // on.
    if (BattleLayout() == 0) {
      toGauges();
      return;
    }
    // The cursor values follow the order of the rows in DrawPartyCommandRows.
    switch (PartyCommandWindow.Cursor) {
      case 0:
        system.PlaySound(system.DecisionSound());
        CommandFight();
        toGauges();
        break;
      case 1:
        system.PlaySound(system.DecisionSound());
        CommandAuto();
        toGauges();
        break;
      case 2:
        if (CanPartyEscape()) {
          system.PlaySound(system.DecisionSound());
          StartEscape();
        } else {
          // A refused escape changes nothing else; the player stays at the party command.
          system.PlaySound(system.BuzzerSound());
        }
        break;
      default:
        break;
    }
    return;
  }
  // Without a party command the battle goes straight to the gauges.
  if (BattleLayout() == 0) toGauges();
}

// Works off one queued action per frame until the status window asks to go back. The frame that
// goes back runs no action. Layout 0 has no party command to return to and ignores the request.
void TWukBattleScene::UpdateGaugePhase() {
  if (!StatusWindow.CancelRequest || BattleLayout() == 0) {
    ExecuteNextAction();
    return;
  }
  TWukgSystem& system = *State().System;
  system.PlaySound(system.CancelSound());
  // The escape term again, in the colour that says whether it can be used.
  DrawPartyCommandRows();
  StatusWindow.ShowCursor(false);
  if (BattleLayout() == 2) CommandWindow.Hide();
  SlideToPartyCommand();
  PartyCommandWindow.SetActive(true);
  BattlePhase = phasePartyCommand;
  // Cleared once handled, or the next gauge phase would turn back at once.
  StatusWindow.CancelRequest = false;
}

// Gives each actor back its own automatic setting, undoing what an earlier CommandAuto forced on
// the whole party.
void TWukBattleScene::CommandFight() {
  AutoBattle = false;
  for (int32_t i = 0; i < PartyCount(); ++i)
    if (TWukgPlayerItem* actor = PartyMember(State(), i)) actor->BattleAutomatic = actor->AutoBattle != 0;
}

void TWukBattleScene::CommandAuto() {
  AutoBattle = true;
  for (int32_t i = 0; i < PartyCount(); ++i)
    if (TWukgPlayerItem* actor = PartyMember(State(), i)) actor->BattleAutomatic = true;
}

void TWukBattleScene::SetPhase(uint8_t Phase) {
  // Escaping is final: once StartEscape has set it, changes asked for by running events or windows
  // are ignored until Reset.
  if (BattlePhase != phaseEscaping) BattlePhase = Phase;
}

// ---------------------------------------------------------------------------
// The frame step

void TWukBattleScene::StepFrame() {
  // One frame of battle logic, called by Update and by every waiting loop, so it can be entered
  // while Victory, Defeat or an event page is still at work further up. EndStage tells it what is
  // still allowed to move. It may leave by exception when the battle ends.
  TGameState& state = State();
  if (state.Screen) state.Screen->Update();
  UpdatePartySide();
  if (state.Troop) state.Troop->Update();

  const TWukgBattleScripter* events = state.BattleScripter.get();
  const bool eventWaits = events && events->WaitCounter > 0;
  const bool eventWaitsForKey = events && (events->WaitKeyPress != 0 || events->KeyWait != 0);
  if (EndStage == 0) {
    if (DefeatPending) {
      // While a defeat is pending the windows, messages and events stand still and only the
      // screen, the battlers and the status counter go on. A countdown of n calls Defeat on the
      // nth step, and that call does not return.
      --EndCountdown;
      if (EndCountdown < 1) Defeat();
      StatusWindow.FrameCounter += 1;
      return;
    }
    if (VictoryPending) {
      // Same countdown as for defeat, but the status counter is left alone. Victory ends by
      // throwing, so the check below is reached only with no end pending.
      --EndCountdown;
      if (EndCountdown > 0) return;
      Victory();
    }
    CheckBattleEnd();
    // The player's windows rest while an event waits, a message is showing or cancel is still held
    // after a pause, so that one key press does not serve both.
    if (!eventWaits && !eventWaitsForKey && !messageWindow_.IsVisible() && !CancelHeld) {
      EnemyWindow.RefreshList();
      EnemyWindow.Update();
      CommandWindow.Update();
      StatusWindow.Update();
      PartyCommandWindow.Update();
      SkillWindow.Update();
      ItemWindow.Update();
      AllyTargetWindow.Update();
    }
  } else if (EndStage == 2) {
    StatusWindow.Update();
  }
  // The counter is read again instead of using eventWaits, so a change made by the steps above
  // already counts.
  if (!(events && events->WaitCounter > 0)) {
    BattleMessageWindow.Update();
    messageWindow_.Update();
  }
  // Events go on only when a check was asked for and no animation is playing.
  if (CheckEvents && !AnyAnimationPlaying() && state.BattleScripter) state.BattleScripter->UpdateBattle();
  Panorama1.UpdateAutoScroll();
  Panorama2.UpdateAutoScroll();
  UpdateTimers();
  if (state.Flags.TestPlayMode && state.Input && state.Input->AsyncKeyDown(platform::VK_F9)) RunDebugLoop();
}

void TWukBattleScene::UpdateTimers() {
  TWukgPartyInfo* party = State().PartyInfo.get();
  if (!party) return;
  bool inBattle[2] = {false, false};
  for (int32_t i = 0; i < 2; ++i) {
    const TWukgTimer& t = party->Timer(i);
    // Noted before the timers advance, so that a timer which stops on running out is still
    // recognised below.
    inBattle[i] = t.Running != 0 && t.InBattle != 0;
  }
  if (!inBattle[0] && !inBattle[1]) return;
  party->UpdateTimers();
  // Time is up when less than a whole second is left: 60 frames still give 1 and the battle goes
  // on, 59 give 0 and it is aborted.
  for (int32_t i = 0; i < 2; ++i)
    if (inBattle[i] && party->Timer(i).Frames / 60 == 0) EndBattle(resultAbort);
}

void TWukBattleScene::RunDebugLoop() {
  // Without a debug scene F9 does nothing: the loop would wait for a scene
  // that never leaves.
  if (!DebugUpdate) return;
  TGameState& state = State();
  TNimbalDraw& draw = DrawComponent();
  state.SetSceneIndex(sceneDebug);
  // The battle stands still in this loop, as StepFrame is not called. It ends when DebugUpdate
  // changes the scene index. A lagging frame skips the drawing but still keeps the frame timing.
  while (state.SceneIndex() == sceneDebug) {
    if (state.Input) state.Input->Update();
    DebugUpdate();
    if (!Lagging()) {
      if (DebugDraw) DebugDraw();
      draw.Present();
    }
    draw.WaitFrame();
  }
}

void TWukBattleScene::InputAndStep() {
  // Keys are read first, so that the step reacts to this frame's input.
  if (State().Input) State().Input->Update();
  StepFrame();
}

// Lets between Min + 1 and Max frames pass when Min is below Max. With 10 and 30, a held decision
// or shift key first counts after the eleventh frame; untouched, the pause lasts 30. With Min
// equal to Max no key shortens it. The battle keeps running meanwhile and may end from in here.
void TWukBattleScene::WaitFrames(int32_t Min, int32_t Max) {
  TGameState& state = State();
  CancelHeld = false;
  if (state.Draw) DrawComponent().ResetTiming();
  for (int32_t i = 0; i < Max; ++i) {
    InputAndStep();
    WaitFrame();
    const uint32_t held = state.Input ? state.Input->Held : 0;
    if (i >= Min && (held & (kDecision | kShift))) break;
  }
  // Waits for cancel to be released, with CancelHeld keeping the windows from reacting. The flush
  // afterwards drops what was pressed during the pause.
  while (state.Input && (state.Input->Held & kCancel)) {
    CancelHeld = true;
    InputAndStep();
    WaitFrame();
  }
  CancelHeld = false;
  FlushInput();
}

// ---------------------------------------------------------------------------
// Ready queue

int32_t TWukBattleScene::ReadyEntry(int32_t Index) const {
  // An index out of range reads as -1, the same as an empty place.
  return Index >= 0 && Index < static_cast<int32_t>(ReadyQueue.size())
             ? ReadyQueue[static_cast<size_t>(Index)]
             : -1;
}

void TWukBattleScene::SetReadyEntry(int32_t Index, int32_t PartyIndex) {
  // The fifth entry stays empty, so that shifting always reads -1 there.
  if (Index >= 0 && Index < 4) ReadyQueue[static_cast<size_t>(Index)] = PartyIndex;
}

// Closes the gap and keeps the order: taking 0 out of 2, 0, 3, -1, -1 leaves 2, 3, -1, -1, -1. The
// result says whether the member was waiting, and QueueActorAction resets the gauge only then.
bool TWukBattleScene::RemoveFromReadyQueue(int32_t PartyIndex) {
  for (size_t i = 0; i < 4; ++i) {
    if (ReadyQueue[i] != PartyIndex) continue;
    for (size_t k = i; k < 4; ++k) ReadyQueue[k] = ReadyQueue[k + 1];
    ReadyQueue[4] = -1;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Action queue

void TWukBattleScene::QueueActorAction(int32_t PartyIndex) {
  TGameState& state = State();
  TWukgPlayerItem* actor = PartyMember(state, PartyIndex);
  if (!actor) return;
  // The turn is counted before the action is examined, so an incomplete one counts as well.
  if (state.PartyInfo) state.PartyInfo->AddBattleTurn();
  actor->AddTurn();
  const TWukgUnitActItem& a = actor->Action;
  // An action is ready when it has a target or is of a kind that needs none. Otherwise it is not
  // queued, and the actor keeps its place in the ready queue and its gauge.
  const bool complete = a.TargetKind != targetNone || a.BasicKind == basicAttack ||
                        a.BasicKind == basicDefend || a.BasicKind == basicEscape ||
                        a.BasicKind == basicNothing || a.BasicKind == basicChangeRow || a.Kind == actAuto;
  if (complete) {
    ActionQueue.push_back(RefOf(*actor));
    // The queue holds only a reference to the actor, so the automatic choice can still be made
    // after queuing.
    if (a.Kind == actAuto) actor->ChooseAction();
    CommandWindow.ShowCursor(false);
    if (RemoveFromReadyQueue(PartyIndex)) {
      actor->Gauge = 0;
      actor->ActionPhase = 1;
    }
  }
  if (state.BattleScripter) state.BattleScripter->ClearPageFlags();
}

// Enemies have no ready queue or completeness test: each call counts a turn, queues the enemy and
// lets it choose. An index without an enemy does nothing.
void TWukBattleScene::QueueEnemyAction(int32_t TroopIndex) {
  TGameState& state = State();
  TWukgMonsterItem* enemy = state.Troop ? state.Troop->MonsterAt(TroopIndex) : nullptr;
  if (!enemy) return;
  if (state.PartyInfo) state.PartyInfo->AddBattleTurn();
  enemy->AddTurn();
  ActionQueue.push_back(RefOf(*enemy));
  enemy->ChooseAction();
  if (state.BattleScripter) state.BattleScripter->ClearPageFlags();
}

// Carries out the action at the head of the queue, at most one per call. The entry stays queued
// while events and animations run and is removed at the end. Nothing starts once either side's
// defeat is pending.
void TWukBattleScene::ExecuteNextAction() {
  if (DefeatPending || VictoryPending || ActionQueue.empty()) return;
  const TBattlerRef ref = ActionQueue.front();
  // Searches for the entry instead of popping the front, as the queue may have changed while
  // frames passed.
  auto dropHead = [this, &ref] {
    const auto at = std::find(ActionQueue.begin(), ActionQueue.end(), ref);
    if (at != ActionQueue.end()) ActionQueue.erase(at);
  };
  // A battler that no longer exists loses its action; the next entry waits for the next call.
  if (!Resolve(ref)) {
    dropHead();
    return;
  }
  RunBattleEvents(Resolve(ref), timingTurn);
  // Each call out may have changed the battle: the head is looked up again.
  TWukgUnitItem* head = Resolve(ref);
  if (!head) {
    dropHead();
    return;
  }
  // When the action could not start, the entry stays at the head and is tried again on the next
  // call, turn events included.
  if (!StartAction(*head)) return;
  if (!ref.IsActor) RunBattleEvents(Resolve(ref), timingAfterAction);
  if ((head = Resolve(ref)) != nullptr) {
    // A defending battler keeps defending (damage halved) until its next
    // command.
    if (head->Action.BasicKind != basicDefend) head->Action.Kind = actNone;
    if (!ref.IsActor) {
      // Only enemies return to phase 0 here; an actor's phase and gauge were already set when its
      // action was queued.
      head->ActionPhase = 0;
      CheckEvents = true;
    }
  }
  dropHead();
  // The action may have felled the last battler of a side, so the end is looked for at once.
  CheckBattleEnd();
}
