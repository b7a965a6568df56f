/*
 * Runs the main menu as a set of screens, of which Mode names the current one. Update and Draw
 * pass each frame to the handler and windows of that mode, and the Enter and BackTo methods switch
 * between modes with a fade on either side. What the player picks travels in ItemInUse and
 * SkillInUse, while the saved top rows and cursors let a list reopen where it was left. The main
 * screen shares its keys between the command list and the member list, according to which of the
 * two is active.
 */
#include "scenes/WS_Menu.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/WGD_Teleport.h"
#include "game/interpreter/ScripterWorld.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"

namespace {

constexpr int32_t kNormalColor = 0;
constexpr int32_t kDisabledColor = 3;

}  // namespace

// EquipWindow and StatusViewWindow receive this scene while it is still being built. Their
// constructors may bind the reference but must not use the scene through it, since members
// declared later do not exist yet.
TWukMenuScene::TWukMenuScene(TGameState& state)
    : TWukScene(state),
      CommandWindow(state),
      GoldWindow(state),
      StatusWindow(state),
      TargetWindow(state),
      ItemWindow(state),
      SkillWindow(state),
      TeleportWindow(state),
      EquipWindow(state, *this),
      EndWindow(state),
      StatusViewWindow(state, *this),
      SortWindow(state) {
  TWukMenuScene::Reset();
}

// Mode is left as it is. With Opened false, Draw paints nothing and the next Update goes through
// Open, which sets the mode.
void TWukMenuScene::Reset() {
  TWukScene::Reset();
  Opened = false;
  CommandWindow.Hide();
  GoldWindow.Hide();
  StatusWindow.Hide();
  TargetWindow.Hide();
  ItemWindow.Hide();
  SkillWindow.Hide();
  TeleportWindow.Hide();
  EquipWindow.Hide();
  EndWindow.Hide();
  StatusViewWindow.Hide();
  SortWindow.Hide();
}

// ---- sounds and keys ---------------------------------------------------------

void TWukMenuScene::PlayDecision() { State().System->PlaySound(State().System->DecisionSound()); }
void TWukMenuScene::PlayCancel() { State().System->PlaySound(State().System->CancelSound()); }
void TWukMenuScene::PlayBuzzer() { State().System->PlaySound(State().System->BuzzerSound()); }

bool TWukMenuScene::Pressed(int button) const { return ButtonTriggered(State().Input, button); }

// ---- opening, closing, drawing -------------------------------------------------

int32_t TWukMenuScene::CommandCount() const {
  if (!DbSystem) return 0;
  // Rows only for the codes the block holds.
  const auto stored = static_cast<int32_t>(DbSystem->MenuCommands.size() / 2);
  return std::clamp(DbSystem->MenuCommandCount, 0, stored);
}

int32_t TWukMenuScene::CommandCode(int32_t row) const { return DbSystem ? DbSystem->MenuCommand(row) : 0; }

// Decides only the colour of a row. ChooseCommand makes the same tests itself before acting, so a
// changed condition has to be changed in both.
bool TWukMenuScene::CommandDisabled(int32_t code) const {
  const int32_t members = PartySize(State());
  switch (code) {
    case menuCommandItems:
    case menuCommandSkills:
    case menuCommandEquip:
    case menuCommandStatus:
    case menuCommandRow:
      return members == 0;
    case menuCommandSave:
      return State().System->SaveAllowed == 0;
    case menuCommandOrder:
      return members < 2;
    default:
      return false;
  }
}

void TWukMenuScene::Open() {
  Reset();
  Screen().Clear();
  DrawComponent().Present();
  Mode = menuMain;
  Opened = true;
  // One row more than the commands, for quitting: 4 commands give (4 + 1) * 16 + 16 = 96 pixels,
  // the last 16 being the border.
  CommandWindow.Setup(0, 0, 88, (CommandCount() + 1) * 16 + 16);
  GoldWindow.SetupAndRefresh(0, 208, 88, 32);
  StatusWindow.Open();
  DrawCommands();
  // ChooseCommand sets the flag when it leaves for the save screen. It is used up here, so a later
  // opening does not take itself for a return from saving.
  if (TSaveSceneLink* save = State().Links.Save; save && save->FromMenu) {
    CommandWindow.SetCursor(0);
    save->FromMenu = false;
  }
  FadeIn(20);
}

void TWukMenuScene::DrawCommands() {
  const TWukVocabulary& t = Terms();
  const int32_t n = CommandCount();
  for (int32_t row = 0; row < n; ++row) {
    const int32_t code = CommandCode(row);
    const std::string* term = nullptr;
    switch (code) {
      case menuCommandItems:
        term = &t.MenuItem;
        break;
      case menuCommandSkills:
        term = &t.MenuSkill;
        break;
      case menuCommandEquip:
        term = &t.MenuEquipment;
        break;
      case menuCommandSave:
        term = &t.MenuSave;
        break;
      case menuCommandStatus:
        term = &t.MenuStatus;
        break;
      case menuCommandRow:
        term = &t.MenuRow;
        break;
      case menuCommandOrder:
        term = &t.MenuOrder;
        break;
      case menuCommandWaitMode:
        term = State().System->BattleWaitMode ? &t.MenuWaitOn : &t.MenuWaitOff;
        break;
      default:
        break;
    }
    // A code without a term leaves its row blank but keeps its place, because the cursor's row is
    // turned back into a code by the same index.
    if (term)
      CommandWindow.DrawText(8, 16 * row + 8, *term, CommandDisabled(code) ? kDisabledColor : kNormalColor,
                             true);
  }
  // Stands at index n, the row that UpdateMain compares with CommandCount() to recognise quitting.
  CommandWindow.DrawText(8, 16 * n + 8, t.MenuQuit, kNormalColor, true);
  CommandWindow.SetActive(true);
}

void TWukMenuScene::Close() { ReturnToField(20); }

void TWukMenuScene::CloseSlow() { ReturnToField(4); }

void TWukMenuScene::Draw() {
  if (!Opened) return;
  TNimbalBoard& screen = Screen();
  // The whole screen is filled first, since the windows of a mode need not cover what the previous
  // frame left.
  const TPaletteEntry back = State().System->Skin.BackgroundColor();
  screen.FillRect(Rect(0, 0, screen.Width(), screen.Height()), back.Red, back.Green, back.Blue);
  switch (Mode) {
    case menuMain:
      CommandWindow.Draw();
      GoldWindow.Draw();
      StatusWindow.Draw();
      break;
    case menuItems:
      ItemWindow.Draw();
      break;
    case menuItemTarget:
    // Items and skills share one target window, so its cursor is set up anew on entering either
    // mode.
    case menuSkillTarget:
      TargetWindow.Draw();
      break;
    case menuSkills:
      SkillWindow.Draw();
      break;
    case menuTeleport:
      TeleportWindow.Draw();
      break;
    case menuEquip:
      EquipWindow.Draw();
      break;
    case menuQuit:
      EndWindow.Draw();
      break;
    case menuStatus:
      StatusViewWindow.Draw();
      GoldWindow.Draw();
      break;
    case menuOrder:
      SortWindow.Draw();
      break;
    default:
      break;
  }
}

// One handler runs per call. A mode it switches to gets its first update on the next call, so the
// key that opened a screen is not read again by that screen at once.
void TWukMenuScene::Update() {
  if (!Opened) Open();
  switch (Mode) {
    case menuMain:
      UpdateMain();
      break;
    case menuItems:
      UpdateItems();
      break;
    case menuItemTarget:
      UpdateItemTarget();
      break;
    case menuSkills:
      UpdateSkills();
      break;
    case menuSkillTarget:
      UpdateSkillTarget();
      break;
    case menuTeleport:
      UpdateTeleport();
      break;
    case menuEquip:
      UpdateEquip();
      break;
    case menuQuit:
      UpdateQuit();
      break;
    case menuStatus:
      UpdateStatus();
      break;
    case menuOrder:
      UpdateOrder();
      break;
    default:
      break;
  }
}

// ---- screen changes ----------------------------------------------------------

void TWukMenuScene::ClearScreen() {
  TNimbalBoard& screen = Screen();
  const TPaletteEntry back = State().System->Skin.BackgroundColor();
  screen.FillRect(Rect(0, 0, screen.Width(), screen.Height()), back.Red, back.Green, back.Blue);
  DrawComponent().Present();
}

// The other Enter methods follow the same order: the mode and the windows change while the screen
// is dark, so the player does not see the exchange.
void TWukMenuScene::EnterItems() {
  FadeOut(20);
  ClearScreen();
  Mode = menuItems;
  ItemWindow.Open(0);
  FadeIn(20);
}

// Makes one tall cursor around the party. Members stand 58 pixels apart and a frame is 10 shorter,
// so 3 members give 3 * 58 - 10 = 164. A single entry leaves the cursor nowhere to move.
void TWukMenuScene::CoverAllMembers() {
  TargetWindow.CursorHeight = PartySize(State()) * 58 - 10;
  TargetWindow.ItemCount = 1;
}

// Starts the only cursor entry at the given member, so the choice is fixed: member 2 gives 2 * 58
// + 8 = 124.
void TWukMenuScene::FixCursorOn(int32_t member) {
  TargetWindow.TopMargin = member * 58 + 8;
  TargetWindow.ItemCount = 1;
}

void TWukMenuScene::EnterItemTarget() {
  FadeOut(20);
  ClearScreen();
  Mode = menuItemTarget;
  // Kept before the window is hidden, for BackToItems to restore.
  ItemTopRow = ItemWindow.TopRow;
  ItemCursor = ItemWindow.Cursor;
  ItemWindow.Hide();
  TargetWindow.Open();
  const TWukItemItem& item = DbItem->ItemById(ItemInUse);
  const TWukSkillItem* skill = item.Kind == kItemSpecial ? DbSkill->Find(item.SkillId) : nullptr;
  // The cursor is changed after Open has set the window up. Party-wide medicine or a skill of
  // scope 4 frames everyone, and scope 2 holds the cursor on the member under the status cursor.
  // Other scopes, or a skill that is not found, leave the choice free.
  if ((item.Kind == kItemMedicine && item.MedicineScope == 1) || (skill && skill->Scope == 4))
    CoverAllMembers();
  else if (skill && skill->Scope == 2) FixCursorOn(StatusWindow.Cursor);
  DrawItemTargetBoxes();
  FadeIn(20);
}

void TWukMenuScene::OpenSkillList() {
  const TWukgPlayerItem* actor = ChosenActor();
  SkillWindow.Open(actor ? actor->ID : 0, -1);
}

void TWukMenuScene::EnterSkills() {
  FadeOut(20);
  ClearScreen();
  Mode = menuSkills;
  OpenSkillList();
  FadeIn(20);
}

void TWukMenuScene::EnterSkillTarget() {
  FadeOut(20);
  ClearScreen();
  Mode = menuSkillTarget;
  SkillTopRow = SkillWindow.TopRow;
  SkillCursor = SkillWindow.Cursor;
  SkillWindow.Hide();
  TargetWindow.Open();
  const TWukSkillItem& skill = DbSkill->ItemById(SkillInUse);
  if (skill.Scope == 4) CoverAllMembers();
  else if (skill.Scope == 2) FixCursorOn(StatusWindow.Cursor);
  DrawSkillTargetBoxes();
  FadeIn(20);
}

void TWukMenuScene::EnterTeleport() {
  FadeOut(20);
  ClearScreen();
  Mode = menuTeleport;
  // This screen can be reached from the item list or the skill list, so the places in both are
  // kept; UpdateTeleport decides later which one to return to.
  ItemTopRow = ItemWindow.TopRow;
  ItemCursor = ItemWindow.Cursor;
  SkillTopRow = SkillWindow.TopRow;
  SkillCursor = SkillWindow.Cursor;
  ItemWindow.Hide();
  SkillWindow.Hide();
  TeleportWindow.Open();
  FadeIn(20);
}

void TWukMenuScene::EnterEquip() {
  FadeOut(20);
  ClearScreen();
  Mode = menuEquip;
  const TWukgPlayerItem* actor = ChosenActor();
  EquipWindow.Open(actor ? actor->ID : 0);
  FadeIn(20);
}

void TWukMenuScene::EnterQuit() {
  FadeOut(20);
  ClearScreen();
  Mode = menuQuit;
  EndWindow.Open();
  FadeIn(20);
}

void TWukMenuScene::EnterStatus() {
  FadeOut(20);
  ClearScreen();
  Mode = menuStatus;
  const TWukgPlayerItem* actor = ChosenActor();
  StatusViewWindow.Open(actor ? actor->ID : 0);
  // The gold window is shared with the main screen and made wider here, from 88 to 124;
  // UpdateStatus has to set it back.
  GoldWindow.SetupAndRefresh(0, 208, 124, 32);
  FadeIn(20);
}

void TWukMenuScene::EnterOrder() {
  FadeOut(20);
  ClearScreen();
  Mode = menuOrder;
  SortWindow.Open();
  FadeIn(20);
}

void TWukMenuScene::BackToMain() {
  FadeOut(20);
  ClearScreen();
  Mode = menuMain;
  TargetWindow.Hide();
  // Opened again so that it shows what the screen just left may have changed. The command window
  // was not hidden on entering that screen and keeps its cursor.
  StatusWindow.Open();
  FadeIn(20);
}

void TWukMenuScene::BackToItems() {
  FadeOut(20);
  Mode = menuItems;
  TargetWindow.Hide();
  ItemWindow.Open(0);
  // Using up the last item can leave the list empty, and then there is no row to put the cursor
  // back on.
  if (ItemWindow.ItemCount > 0) {
    ItemWindow.SetTopRow(ItemTopRow);
    ItemWindow.SetCursor(ItemCursor);
    ItemWindow.UpdateHelp();
  }
  FadeIn(20);
}

void TWukMenuScene::BackToSkills() {
  FadeOut(20);
  ClearScreen();
  Mode = menuSkills;
  OpenSkillList();
  TargetWindow.Hide();
  // OpenSkillList has just built the list afresh, so the saved place is restored after it, and the
  // help text is then updated for the restored row.
  SkillWindow.SetTopRow(SkillTopRow);
  SkillWindow.SetCursor(SkillCursor);
  SkillWindow.UpdateHelp();
  FadeIn(20);
}

// ---- main screen -------------------------------------------------------------

void TWukMenuScene::UpdateMain() {
  CommandWindow.Update();
  StatusWindow.Update();
  // Both windows are updated, but only the active one acts on the keys. The branches exclude each
  // other, so the press that hands over to the member list does not also choose a member.
  if (CommandWindow.Active) {
    if (Pressed(TMultiInput::btnDecision)) {
      if (CommandWindow.Cursor == CommandCount()) {
        PlayDecision();
        EnterQuit();
      } else {
        ChooseCommand(CommandCode(CommandWindow.Cursor));
      }
    } else if (Pressed(TMultiInput::btnCancel)) {
      PlayCancel();
      Close();
    }
  } else if (StatusWindow.Active) {
    ChooseActor();
  }
}

void TWukMenuScene::ChooseCommand(int32_t code) {
  TGameState& state = State();
  const int32_t members = PartySize(state);
  switch (code) {
    case menuCommandItems:
      if (members == 0) return PlayBuzzer();
      PlayDecision();
      EnterItems();
      break;
    case menuCommandSkills:
    case menuCommandEquip:
    case menuCommandStatus:
    case menuCommandRow:
      if (members == 0) return PlayBuzzer();
      PlayDecision();
      // These commands need a member first. The keys pass to the status window while the command
      // cursor stays put, because ChooseActor reads the command from it.
      CommandWindow.SetActive(false);
      StatusWindow.SetActive(true);
      StatusWindow.SetCursor(0);
      break;
    case menuCommandSave:
      if (state.System->SaveAllowed == 0) return PlayBuzzer();
      PlayDecision();
      // Close heads back to the field, so the save scene has to be set after it in order to hold.
      Close();
      state.SetSceneIndex(sceneSaveFile);
      if (TSaveSceneLink* save = state.Links.Save) {
        save->SaveMode = true;
        save->FromMenu = true;
      }
      break;
    case menuCommandOrder:
      if (members < 2) return PlayBuzzer();
      PlayDecision();
      EnterOrder();
      break;
    case menuCommandWaitMode:
      PlayDecision();
      // A nonzero value becomes 0 and 0 becomes 1. The row's text depends on this value, so the
      // rows are drawn again afterwards.
      state.System->BattleWaitMode = state.System->BattleWaitMode ? 0 : 1;
      CommandWindow.Refresh();
      DrawCommands();
      break;
    default:
      break;
  }
}

void TWukMenuScene::ChooseActor() {
  if (Pressed(TMultiInput::btnDecision)) {
    const int32_t code = CommandCode(CommandWindow.Cursor);
    TWukgPlayerItem* actor = ChosenActor();
    // Only the skill command asks whether the member can act. A refusal returns with the member
    // list still active, so another can be picked.
    if (!actor || (code == menuCommandSkills && !actor->CanAct())) return PlayBuzzer();
    PlayDecision();
    switch (code) {
      case menuCommandSkills:
        EnterSkills();
        break;
      case menuCommandEquip:
        EnterEquip();
        break;
      case menuCommandStatus:
        EnterStatus();
        break;
      case menuCommandRow: {
        int32_t front = 0;
        for (int32_t i = 0; i < PartySize(State()); ++i)
          if (const TWukgPlayerItem* m = PartyMember(State(), i); m && m->Row == 0) ++front;
        // Keeps somebody in the front row, which is row 0. With two or more there, the chosen
        // member changes sides, 1 - 0 = 1 or 1 - 1 = 0. With one or none, the result is 0: the
        // last one in front stays, and a member from the back comes forward.
        const int32_t row = front >= 2 ? 1 - actor->Row : 0;
        actor->Row = row;
        actor->PendingRow = row;
        break;
      }
      default:
        break;
    }
    // Also reached after a screen has been entered, so the command list holds the keys when the
    // player comes back to the main screen.
    CommandWindow.SetActive(true);
    StatusWindow.ShowCursor(false);
  } else if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    CommandWindow.SetActive(true);
    StatusWindow.ShowCursor(false);
  }
}

// ---- item and skill lists ----------------------------------------------------

void TWukMenuScene::UpdateItems() {
  ItemWindow.Update();
  if (Pressed(TMultiInput::btnDecision)) {
    const int32_t id = ItemWindow.CurrentItemId();
    // A refused item leaves ItemInUse and the list untouched.
    if (!State().PartyInfo->CanUseItem(id)) return PlayBuzzer();
    ItemInUse = id;
    PlayDecision();
    const TWukItemItem& item = DbItem->ItemById(id);
    // A skill that is not of the normal kind starts at once. A normal one, or an id without a
    // skill, goes on to the choice of a member.
    const auto performSkill = [this, &item] {
      SkillInUse = item.SkillId;
      const TWukSkillItem* skill = DbSkill->Find(SkillInUse);
      if (skill && !skill->IsNormalKind()) StartSkill();
      else EnterItemTarget();
    };
    // Tested before the kind, so such an item performs its skill whatever its kind is.
    if (item.UsableWhenEquipped) {
      performSkill();
      return;
    }
    switch (item.Kind) {
      case kItemMedicine:
      case kItemSkillBook:
      case kItemSeed:
        EnterItemTarget();
        break;
      case kItemSpecial:
        performSkill();
        break;
      case kItemSwitch:
        // The item is used before the switch is set, and the pages are refreshed after it, so the
        // map's events already match the new switch when the field returns.
        State().PartyInfo->UseItemOnce(id);
        State().System->SetSwitch(item.SwitchId, 1);
        scripter_world::RefreshAllPages(State());
        Close();
        break;
      default:
        break;
    }
  } else if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    ItemWindow.Hide();
    BackToMain();
  }
}

void TWukMenuScene::UpdateItemTarget() {
  TargetWindow.Update();
  if (Pressed(TMultiInput::btnDecision)) {
    UseItem();
  } else if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    BackToItems();
  }
}

void TWukMenuScene::UpdateSkills() {
  SkillWindow.Update();
  if (Pressed(TMultiInput::btnDecision)) {
    const int32_t skill = SkillWindow.CurrentSkill();
    TWukgPlayerItem* actor = ChosenActor();
    // An id of 0 or less means that no skill stands under the cursor.
    if (!actor || skill <= 0 || !actor->CanUseSkill(skill)) return PlayBuzzer();
    // Zero marks a skill picked from the skill list. UpdateTeleport returns to that list on cancel
    // because of it, so an older item id must not remain here.
    ItemInUse = 0;
    SkillInUse = skill;
    PlayDecision();
    StartSkill();
  } else if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    SkillWindow.Hide();
    BackToMain();
  }
}

void TWukMenuScene::UpdateSkillTarget() {
  TargetWindow.Update();
  if (Pressed(TMultiInput::btnDecision)) {
    UseSkill();
  } else if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    BackToSkills();
  }
}

void TWukMenuScene::UpdateTeleport() {
  TeleportWindow.Update();
  if (Pressed(TMultiInput::btnDecision)) {
    const TWukgTeleport* list = State().Teleport.get();
    // Entry 0 of the list is not offered: cursor 0 means target 1, and a list with Count() 3 has
    // targets 1 and 2. A list holding only entry 0 gives the buzzer.
    const int32_t target = TeleportWindow.Cursor + 1;
    if (!list || target >= list->Count()) return PlayBuzzer();
    State().System->PlaySound(DbSkill->ItemById(SkillInUse).Sound);
    // Paid once a valid target is confirmed; the cancel branch below pays nothing.
    Pay();
    CloseSlow();
    // The move reads the target before anything can change the list.
    State().Teleport->TargetAt(target).Teleport(State());
    ShowFieldAfterTeleport();
  } else if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    TeleportWindow.Hide();
    if (ItemInUse != 0) BackToItems();
    else BackToSkills();
  }
}

// ---- the other screens -------------------------------------------------------

void TWukMenuScene::UpdateEquip() {
  EquipWindow.Update();
  // The equipment window handles its own keys and signals the end by hiding itself, so no key is
  // tested here.
  if (!EquipWindow.IsVisible()) BackToMain();
}

void TWukMenuScene::UpdateQuit() {
  EndWindow.Update();
  if (Pressed(TMultiInput::btnDecision)) {
    PlayDecision();
    if (EndWindow.Cursor == 0) {
      // The music and the menu are dealt with before the component's reset, which leaves by an
      // exception and lets nothing after it run. Any row but the first returns to the main screen.
      State().System->FadeOutMusic(400);
      CloseSlow();
      DrawComponent().Reset();
    } else {
      BackToMain();
    }
  } else if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    BackToMain();
  }
}

void TWukMenuScene::UpdateStatus() {
  StatusViewWindow.Update();
  if (Pressed(TMultiInput::btnCancel)) {
    PlayCancel();
    StatusViewWindow.Hide();
    // Back to the main screen's width before that screen is drawn again.
    GoldWindow.SetupAndRefresh(0, 208, 88, 32);
    BackToMain();
  }
}

void TWukMenuScene::UpdateOrder() {
  SortWindow.Update();
  if (SortWindow.Done) {
    // Hidden here and opened again by BackToMain, so the member list is built from the party as it
    // now stands.
    StatusWindow.Hide();
    SortWindow.Hide();
    BackToMain();
  }
}
