// Command input: the actor command window's steps, the windows' slides
// between the party command and the gauges, and the blocking choices of
// commands, skills, items and targets. Every choice steps the battle each
// frame and leaves with the input flushed; true means decided, false
// cancelled.
#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalDraw.h"
#include "scenes/battle/WS_Battle.h"

namespace {

constexpr uint32_t kDecision = TMultiInput::Bit(TMultiInput::btnDecision);
constexpr uint32_t kCancel = TMultiInput::Bit(TMultiInput::btnCancel);

// Battle command kinds.
enum : int32_t {
  // The numbers matter beyond the switch: CommandWindowUpdate takes anything above commandEscape
  // as a kind it does not know, and uses -1 for the row command and -2 for an entry without data.
  commandAttack = 0,
  commandSkills = 1,
  commandSkillKind = 2,
  commandDefend = 3,
  commandItem = 4,
  commandEscape = 5,
};

// Without an input object no button is ever pressed, so the choice loops simply go on stepping the
// battle.
uint32_t Pressed(const TGameState& state) { return state.Input ? state.Input->Triggered : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// The command window

void TWukBattleScene::SetupCommandWindow(int32_t ActorId, int32_t X, int32_t Y) {
  CommandWindow.Hide();
  CommandWindow.ActorId = ActorId;
  // The small window starts 12 pixels lower and is 12 shorter, so the bottom edge does not move:
  // with Y 160, both 172 + 68 and 160 + 80 end at 240.
  if (SmallWindows()) CommandWindow.Setup(X, Y + 12, 76, 68);
  else CommandWindow.Setup(X, Y, 76, 80);
  int32_t commands = 0;
  // Counting stops at the first empty slot, so a command placed after a gap is not listed.
  if (const TWukgPlayerItem* actor = State().Actors ? State().Actors->FindActor(ActorId) : nullptr)
    while (commands < 6 && actor->BattleCommand(commands) > 0) ++commands;
  // The extra entry is the row command, which CommandWindowUpdate recognises by its being last.
  // Without an actor it is the only entry.
  CommandWindow.ItemCount = commands + 1;
  CommandWindow.Refresh();
}

// Previews the commands of the member under the status cursor while a target is chosen. It does
// not activate the window, so input stays with the target list. A negative cursor counts as the
// first member.
void TWukBattleScene::OpenCommandForCursor() {
  const int32_t layout = BattleLayout();
  const TWukgPlayerItem* actor = PartyMember(State(), std::max(StatusWindow.Cursor, 0));
  SetupCommandWindow(actor ? actor->ID : 0, layout == 2 ? 0 : layout == 1 ? 244 : 16, layout == 2 ? 80 : 160);
}

void TWukBattleScene::OpenActorCommand(int32_t PartyIndex) {
  // If the window is already active, only the phase is set: PartyIndex is ignored and the window
  // is not set up again.
  if (!CommandWindow.Active) {
    const int32_t layout = BattleLayout();
    PartyCommandWindow.SetActive(false);
    StatusWindow.SetActive(false);
    int32_t x = 244;
    // Only layout 0 marks the member in the status window and puts the commands at x 28. Layout 1
    // uses 244, and layout 2 replaces both coordinates with 0 and 80.
    if (layout == 0) {
      StatusWindow.SetCursor(PartyIndex);
      StatusWindow.ShowCursor(true);
      x = 28;
    }
    const TWukgPlayerItem* actor = PartyMember(State(), PartyIndex);
    SetupCommandWindow(actor ? actor->ID : 0, layout == 2 ? 0 : x, layout == 2 ? 80 : 160);
    CommandWindow.SetActive(true);
  }
  SetPhase(phaseActorCommand);
}

void TWukBattleScene::CloseActorCommand() {
  EnemyWindow.SetActive(false);
  StatusWindow.ShowCursor(false);
  // The cursor goes to the member at the head of the ready queue, or to the first member when the
  // queue is empty.
  const int32_t head = ReadyEntry(0) >= 0 ? ReadyEntry(0) : 0;
  StatusWindow.SetCursor(head);
  // Layout 1 keeps the command window in view between turns, showing the next actor's commands
  // without a cursor.
  if (BattleLayout() == 1) {
    const TWukgPlayerItem* actor = PartyMember(State(), head);
    SetupCommandWindow(actor ? actor->ID : 0, 244, 160);
    CommandWindow.ShowCursor(false);
  }
  SetPhase(phaseGauges);
}

bool TWukBattleScene::CommandWindowUpdate() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  TWukgPlayerItem* actor = CurrentActor();
  TWukCommandWindow2& w = CommandWindow;
  // The actor may have left the party or lost the ability to act since the window opened, so this
  // is checked before any button is read.
  if (!actor || !actor->CanAct()) {
    w.ShowCursor(false);
    SetPhase(phaseGauges);
    return false;
  }
  if (!w.Active) return false;
  const int32_t layout = BattleLayout();
  const uint32_t pressed = Pressed(state);
  bool queued = false;
  int32_t commandNumber = -1;
  // This refers into the actor found above, and the choices below run battle frames in which the
  // party may change. That is why each case fills in the action before it calls a choice, and the
  // actor is looked up again afterwards.
  TWukgUnitActItem& action = actor->Action;

  // An actor that acts by itself waits for no button: the action is queued at once and
  // commandNumber stays -1.
  if (actor->BattleAutomatic || actor->AttacksFoesAtRandom() || actor->AttacksAlliesAtRandom()) {
    if (layout == 0 || layout == 2) w.Hide();
    action.Kind = actAuto;
    queued = true;
  } else if (pressed & kDecision) {
    const bool row = w.Cursor == w.ItemCount - 1;
    const int32_t id = row ? 0 : actor->BattleCommand(w.Cursor);
    const TWukBattleCMDItem* command = !row && DbBattle && id > 0 ? DbBattle->Commands.Find(id) : nullptr;
    // With -2 none of the branches below applies, so an entry without command data makes no sound
    // and the window simply stays open.
    const int32_t kind = row ? -1 : command ? command->Kind : -2;
    commandNumber = id;
    bool refused = false;
    if (kind == commandEscape && !CanActorEscape()) refused = true;
    if (row) {
      // A member stands in the exposed row when its row equals its facing
      // (both 0, the front, in a normal battle).
      int32_t exposed = 0;
      bool actorExposed = false;
      for (int32_t i = 0; i < PartyCount(); ++i)
        if (const TWukgPlayerItem* m = PartyMember(state, i); m && m->Row == m->Facing) {
          ++exposed;
          if (m == actor) actorExposed = true;
        }
      // The last member in the exposed row may not leave it. If only the actor stands there,
      // exposed is 1 and the command is refused; with a second member it is 2 and allowed. A
      // member outside that row may always move into it.
      refused = exposed < 2 && actorExposed;
    }
    if (refused) {
      system.PlaySound(system.BuzzerSound());
    } else if (kind > commandEscape) {
      // Kinds the battle does not know are queued as they are.
      queued = true;
    } else if (kind >= -1) {
      system.PlaySound(system.DecisionSound());
      if (layout == 0 || layout == 2) w.Hide();
      // Only the row command and escape leave the window active here. The others switch it off, so
      // that it does not take part in the frames a nested choice runs.
      const bool choosing = kind == commandAttack || kind == commandDefend || kind == commandItem ||
                            kind == commandSkills || kind == commandSkillKind;
      if (choosing) w.SetActive(false);
      if (kind == commandItem || kind == commandSkills || kind == commandSkillKind) w.Hide();
      switch (kind) {
        case commandAttack:
          action.Kind = actBasic;
          action.BasicKind = basicAttack;
          // The choice fills in the target itself. If it is cancelled, the kind set above stays in
          // the action, but nothing is queued and the next command overwrites it.
          queued = ChooseEnemyTarget();
          break;
        case commandDefend:
          action.Kind = actBasic;
          action.BasicKind = basicDefend;
          w.ShowCursor(false);
          queued = true;
          break;
        case commandItem:
          action.Kind = actItem;
          queued = ChooseItem();
          break;
        case commandEscape:
          action.Kind = actBasic;
          action.BasicKind = basicEscape;
          actor->Pose = 15;
          w.ShowCursor(false);
          queued = true;
          break;
        case commandSkills:
        case commandSkillKind:
          action.Kind = actSkill;
          action.BasicKind = basicNothing;
          // The command's ID goes along, so that the list opens for the command that was picked.
          queued = ChooseSkill(id);
          break;
        default:  // the row command
          action.Kind = actBasic;
          action.BasicKind = basicChangeRow;
          w.ShowCursor(false);
          queued = true;
          break;
      }
      // The choices hide the status window, and layout 0 loses its enemy list as well, so both are
      // set up again here whether the choice was decided or cancelled.
      if (layout == 1) StatusWindow.Hide();
      StatusWindow.Setup();
      if (layout == 1 || layout == 2) StatusWindow.X = 0;
      if (layout == 0) {
        EnemyWindow.Setup();
        EnemyWindow.ShowCursor(false);
      }
    }
  } else if ((pressed & kCancel) && layout != 0) {
    system.PlaySound(system.CancelSound());
    // Layout 2 takes the window away, while layout 1 leaves it in view without its cursor. In
    // layout 0 cancel does nothing here.
    if (layout == 2) w.Hide();
    else w.ShowCursor(false);
    SetPhase(phaseGauges);
    return false;
  }

  // The actor's place in the ready queue: the party may have changed during
  // the choice.
  actor = CurrentActor();
  int32_t slot = -1;
  for (int32_t k = 0; k < 4 && ReadyEntry(k) >= 0 && actor; ++k) {
    const TWukgPlayerItem* m = PartyMember(state, ReadyEntry(k));
    if (m == actor) {
      slot = ReadyEntry(k);
      break;
    }
  }
  // The actor is no longer in the queue, so no action can be queued for it. The queue is packed
  // instead: entries that still name a party member move forward in order. With a party of two, 3,
  // 1, -1, -1 becomes 1, -1, -1, -1.
  if (slot < 0) {
    int32_t kept = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t index = ReadyEntry(k);
      if (index >= 0 && index < PartyCount()) ReadyQueue[static_cast<size_t>(kept++)] = index;
    }
    // Runs to the fifth entry although four are read above, so the queue always ends in -1.
    for (int32_t k = kept; k < 5; ++k) ReadyQueue[static_cast<size_t>(k)] = -1;
    // The new head of the queue becomes the current actor, so that the next input does not go to
    // the one that left.
    if (ReadyEntry(0) >= 0)
      if (const TWukgPlayerItem* m = PartyMember(state, ReadyEntry(0))) CurrentActorId = m->ID;
  } else if (!queued) {
    // Cancelled, refused or no button pressed: the same actor keeps its turn and its place in the
    // queue.
    OpenActorCommand(slot);
    if (!w.Active) w.SetActive(true);
    return false;
  } else {
    LastTargetKind = actor->Action.TargetKind;
    LastTargetIndex = actor->Action.TargetIndex;
    LastActorId = actor->ID;
    // Keeps the command's ID, or 0 for the row command and -1 for an automatic action.
    actor->LastBattleCommand = commandNumber;
    QueueActorAction(slot);
  }
  // Reached when an action was queued or when the actor lost its place; a turn that goes on has
  // already returned.
  CloseActorCommand();
  return queued;
}

// Clears the picture of a choice only: the phase, the ready queue and the actor's action are left
// as they are. ChoosingEnemy must be cleared too, or DrawWindows would go on drawing the enemy
// cursor.
void TWukBattleScene::EndCommandInput() {
  CommandWindow.Hide();
  SkillWindow.Hide();
  ItemWindow.Hide();
  AllyTargetWindow.Hide();
  ChoosingEnemy = false;
  EnemyWindow.ShowCursor(false);
  StatusWindow.ShowCursor(false);
  PartyCommandWindow.ShowCursor(false);
}

// ---------------------------------------------------------------------------
// Slides

void TWukBattleScene::SlideToGauges() {
  if (State().Draw) DrawComponent().ResetTiming();
  if (BattleLayout() != 0) {
    for (int32_t i = 1; i <= 9; ++i) {
      // Over nine frames the three windows move left together by 8 pixels a frame: the party
      // command from -12 to -76, the status from 64 to 0 and the actor commands from 308 to 244.
      PartyCommandWindow.X = -8 * i - 4;
      StatusWindow.X = -8 * i + 72;
      CommandWindow.X = -8 * i + 316;
      StepFrame();
      WaitFrame();
    }
  }
  // Drops what was pressed during the slide, so that it does not act on the next window.
  FlushInput();
}

void TWukBattleScene::SlideToPartyCommand() {
  if (State().Draw) DrawComponent().ResetTiming();
  if (BattleLayout() != 0) {
    // The way back, counted down so that the last frame lands on the resting places: 0 for the
    // party command, 76 for the status and 320 for the actor commands, just past the right edge of
    // a 320-pixel picture.
    for (int32_t n = 8; n >= 0; --n) {
      PartyCommandWindow.X = -8 * n;
      StatusWindow.X = -8 * n + 76;
      CommandWindow.X = -8 * n + 320;
      StepFrame();
      WaitFrame();
    }
  }
  FlushInput();
}

// ---------------------------------------------------------------------------
// Targets

bool TWukBattleScene::ChooseEnemyTarget() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  EnemyWindow.Setup();
  // Layout 1 shows the status and the commands next to the enemy list, so both are put back in
  // place first.
  if (BattleLayout() == 1) {
    StatusWindow.Setup();
    StatusWindow.X = 0;
    OpenCommandForCursor();
  }
  if (state.Draw) DrawComponent().ResetTiming();
  // While this is set, DrawWindows shows the state strip and the blinking cursor, so both ways out
  // of the loop must clear it.
  ChoosingEnemy = true;
  EnemyWindow.SetActive(true);
  // Each pass runs a battle frame before the buttons are read, so the selection is taken from the
  // enemies as they stand after that frame.
  for (;;) {
    InputAndStep();
    const uint32_t pressed = Pressed(state);
    if (pressed & kDecision) {
      // Nothing listed (every enemy hidden): nothing to aim at.
      if (EnemyWindow.SelectedEnemy() >= 0) break;
      system.PlaySound(system.BuzzerSound());
    } else if (pressed & kCancel) {
      system.PlaySound(system.CancelSound());
      StatusWindow.Hide();
      EnemyWindow.ShowCursor(false);
      ChoosingEnemy = false;
      FlushInput();
      EnemyWindow.Hide();
      return false;
    }
    WaitFrame();
  }
  ChoosingEnemy = false;
  system.PlaySound(system.DecisionSound());
  // The actor is looked up only now, because it may have left during the loop. Then no target is
  // stored, yet the answer is still true, and CommandWindowUpdate finds out from the ready queue.
  if (TWukgPlayerItem* actor = CurrentActor()) {
    actor->Action.TargetKind = targetEnemy;
    actor->Action.TargetIndex = EnemyWindow.SelectedEnemy();
  }
  FlushInput();
  EnemyWindow.Hide();
  return true;
}

// Works like ChooseEnemyTarget, except that a decision is accepted whatever the state of the
// member under the cursor; a dead one can be picked, as a reviving item needs.
bool TWukBattleScene::ChooseAllyTarget() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  AllyTargetWindow.Setup();
  if (BattleLayout() == 1) {
    AllyTargetWindow.X = 0;
    OpenCommandForCursor();
  } else if (BattleLayout() == 2) {
    AllyTargetWindow.X = 0;
  }
  AllyTargetWindow.SetActive(true);
  if (state.Draw) DrawComponent().ResetTiming();
  for (;;) {
    InputAndStep();
    const uint32_t pressed = Pressed(state);
    if (pressed & kDecision) break;
    if (pressed & kCancel) {
      system.PlaySound(system.CancelSound());
      FlushInput();
      AllyTargetWindow.Hide();
      return false;
    }
    WaitFrame();
  }
  system.PlaySound(system.DecisionSound());
  if (TWukgPlayerItem* actor = CurrentActor()) {
    actor->Action.TargetKind = targetActor;
    // The index is a place in the party, not an actor ID.
    actor->Action.TargetIndex = AllyTargetWindow.Cursor;
  }
  FlushInput();
  AllyTargetWindow.Hide();
  return true;
}

// Turns the skill's scope into a target for the action and asks the player only for one enemy (0)
// or one ally (3). Scopes 1, 2 and 4 mean the troop, the user and the party, and are decided at
// once.
bool TWukBattleScene::ChooseSkillTarget(int32_t SkillId) {
  TWukgPlayerItem* actor = CurrentActor();
  if (!actor) return false;
  const TWukSkillItem& skill = DbSkill->ItemById(SkillId);
  // These kinds act on no battler, so their scope is not looked at.
  if (skill.Kind == kSkillTeleport || skill.Kind == kSkillEscape || skill.Kind == kSkillSwitch) {
    actor->Action.TargetKind = targetNone;
    return true;
  }
  const int32_t layout = BattleLayout();
  // Layout 0 leaves the list on the screen behind the target choice and hides it only at the end;
  // the other layouts hide it first.
  if (layout != 0) SkillWindow.Hide();
  bool decided = false;
  switch (skill.Scope) {
    case 0:
      decided = ChooseEnemyTarget();
      break;
    case 1:
      actor->Action.TargetKind = targetTroop;
      decided = true;
      break;
    case 2:
      actor->Action.TargetKind = targetActor;
      actor->Action.TargetIndex = ActingMember;
      decided = true;
      break;
    case 3:
      decided = ChooseAllyTarget();
      break;
    case 4:
      actor->Action.TargetKind = targetParty;
      decided = true;
      break;
    // An unknown scope stays undecided, and the caller treats it like a cancel.
    default:
      break;
  }
  if (layout == 0) SkillWindow.Hide();
  return decided;
}

// Medicine asks for an ally unless its scope is the whole party. Equipment and special items carry
// a skill and take their target from its scope. Any other kind is decided without a choice.
bool TWukBattleScene::ChooseItemTarget(int32_t ItemId) {
  TWukgPlayerItem* actor = CurrentActor();
  if (!actor) return false;
  const int32_t layout = BattleLayout();
  if (layout != 0) ItemWindow.Hide();
  const TWukItemItem& item = DbItem->ItemById(ItemId);
  bool decided = true;
  if (item.Kind == kItemMedicine) {
    if (item.MedicineScope == 1) actor->Action.TargetKind = targetParty;
    else decided = ChooseAllyTarget();
  } else if ((item.Kind >= kItemWeapon && item.Kind <= kItemAccessory) || item.Kind == kItemSpecial) {
    decided = ChooseSkillTarget(item.SkillId);
  }
  if (layout == 0) ItemWindow.Hide();
  return decided;
}

// ---------------------------------------------------------------------------
// Skills and items

bool TWukBattleScene::ChooseSkill(int32_t CommandId) {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  TWukgPlayerItem* actor = CurrentActor();
  if (!actor) return false;
  // Copied because the actor is looked up afresh after each frame, while the list is always opened
  // for the same ID.
  const int32_t actorId = actor->ID;
  BattleMessageWindow.Hide();
  StatusWindow.Hide();
  EnemyWindow.Hide();
  // The list opens on the skill the actor used last.
  auto showList = [&] {
    SkillWindow.Open(actorId, CommandId);
    if (TWukgPlayerItem* a = CurrentActor(); a && a->Action.SkillId > 0) {
      // The scroll place is restored before the skill is selected, so that the list comes back as
      // it was left.
      SkillWindow.SetTopRow(a->Action.SkillListTop);
      SkillWindow.SelectSkill(a->Action.SkillId);
    }
  };
  showList();
  if (state.Draw) DrawComponent().ResetTiming();
  for (;;) {
    InputAndStep();
    // The frame just run may have taken the actor away, and the choice then ends as a cancel.
    actor = CurrentActor();
    if (!actor) return false;
    const uint32_t pressed = Pressed(state);
    if (pressed & kDecision) {
      // Stored before the skill is checked, so the place is remembered even when the skill is
      // refused or its target is cancelled, and showList can return to it.
      actor->Action.SkillListTop = SkillWindow.TopRow;
      actor->Action.SkillId = SkillWindow.CurrentSkill();
      if (actor->Action.SkillId > 0 && actor->CanUseSkill(actor->Action.SkillId)) {
        system.PlaySound(system.DecisionSound());
        SkillWindow.SetActive(false);
        if (ChooseSkillTarget(actor->Action.SkillId)) {
          FlushInput();
          SkillWindow.Hide();
          return true;
        }
        CommandWindow.Hide();
        showList();
        SkillWindow.SetActive(true);
      } else {
        system.PlaySound(system.BuzzerSound());
      }
    } else if (pressed & kCancel) {
      system.PlaySound(system.CancelSound());
      FlushInput();
      SkillWindow.Hide();
      return false;
    } else {
      // Only a frame without a decision or cancel waits here; after a refused or reopened choice
      // the loop goes straight on to the next step.
      WaitFrame();
    }
  }
}

bool TWukBattleScene::ChooseItem() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  TWukgPlayerItem* actor = CurrentActor();
  if (!actor) return false;
  const int32_t actorId = actor->ID;
  BattleMessageWindow.Hide();
  // The actor's list of battle items is built before the window opens on it.
  actor->BuildBattleItems();
  const int32_t layout = BattleLayout();
  if (layout == 0 || layout == 1) StatusWindow.Hide();
  EnemyWindow.Hide();
  // The list's place is shared by every actor for the battle.
  auto showList = [&] {
    ItemWindow.Open(actorId);
    // A cursor of 0 needs no restoring, since that is also the state before the first item of the
    // battle is chosen.
    if (ItemCursor > 0) {
      ItemWindow.SetTopRow(ItemTopRow);
      ItemWindow.SetCursor(ItemCursor);
    }
  };
  showList();
  if (state.Draw) DrawComponent().ResetTiming();
  for (;;) {
    InputAndStep();
    actor = CurrentActor();
    if (!actor) return false;
    const uint32_t pressed = Pressed(state);
    if (pressed & kDecision) {
      // Kept in the scene and not in the action, so the next actor's list opens at the same place,
      // even if this item is refused.
      ItemTopRow = ItemWindow.TopRow;
      ItemCursor = ItemWindow.Cursor;
      const int32_t id = ItemWindow.CurrentItemId();
      actor->Action.ItemId = id;
      if (actor->CanUseItem(id) && ItemWindow.HasSelection(id)) {
        system.PlaySound(system.DecisionSound());
        ItemWindow.SetActive(false);
        if (ChooseItemTarget(id)) {
          FlushInput();
          ItemWindow.Hide();
          return true;
        }
        // As with skills: the commands an ally choice previewed do not stay
        // over the list.
        CommandWindow.Hide();
        showList();
      } else {
        system.PlaySound(system.BuzzerSound());
      }
    } else if (pressed & kCancel) {
      system.PlaySound(system.CancelSound());
      ItemWindow.Hide();
      FlushInput();
      return false;
    } else {
      WaitFrame();
    }
  }
}

// ---------------------------------------------------------------------------
// What the party command of the interpreter asks after the party changed

void TWukBattleScene::RefreshStatusWindow() {
  // Hidden and set up anew, so that the window is rebuilt from the party as it is now.
  StatusWindow.Hide();
  StatusWindow.Setup();
}

void TWukBattleScene::HideStatusCursor() { StatusWindow.ShowCursor(false); }

void TWukBattleScene::SetStatusWindowX(int32_t x) { StatusWindow.X = x; }

void TWukBattleScene::HideCommandWindow() { CommandWindow.Hide(); }
