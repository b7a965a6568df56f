// The menu scene (scene 1): the main menu the party opens from the field.
//
// It lists the database's menu commands (and quit), the gold and the party,
// and runs ten screens, the modes: the main screen, the item list and its
// target choice, the skill list and its target choice, the teleport
// destinations, the equipment screen, the quit question, the status screen
// and the party order. Items and skills used here heal, revive, teach
// skills, raise parameters, turn switches on, teleport the party or take it
// to the escape point.
//
// Leaving returns to the field (scene 0), to the save-file scene (scene 5),
// or to the title by the reset exception. Every change of screen fades out
// and in (20 a frame); one handler step runs per frame otherwise.
//
// Sources: WS_Menu.cpp (opening, drawing, the screens), MenuItemUse.cpp (what
// items and skills do).
#pragma once

#include <cstdint>

#include "scenes/WS_Base.h"
#include "scenes/windows/GameWindows.h"
#include "scenes/windows/MenuWindows.h"

class TWukgPlayerItem;
class TWukItemItem;
class TWukSkillItem;

// The screens.
enum : uint8_t {
  menuMain = 0,
  menuItems = 1,
  menuItemTarget = 2,
  menuSkills = 3,
  menuSkillTarget = 4,
  menuTeleport = 5,
  menuEquip = 6,
  menuQuit = 7,
  menuStatus = 8,
  menuOrder = 9,
};

// The menu command codes of the database's system record.
enum : int32_t {
  menuCommandItems = 1,
  menuCommandSkills = 2,
  menuCommandEquip = 3,
  menuCommandSave = 4,
  menuCommandStatus = 5,
  menuCommandRow = 6,
  menuCommandOrder = 7,
  menuCommandWaitMode = 8,
};

class TWukMenuScene : public TWukScene {
 public:
  explicit TWukMenuScene(TGameState& state);

  // Not opened, every window hidden.
  void Reset() override;
  // Opens the menu on the first call after a Reset, then one step of the
  // current screen.
  void Update();
  // Nothing before the menu is opened; else the background and the
  // windows of the screen.
  void Draw() override;

  // Fades out (20 a frame, or 4 for CloseSlow), presents a black screen,
  // resets and returns to the field.
  void Close();
  void CloseSlow();

  uint8_t Mode = menuMain;
  bool Opened = false;
  TWukWindow CommandWindow;
  TWukGoldWindow GoldWindow;
  TWukMenuStatusWindow1 StatusWindow;
  TWukMenuStatusWindow2 TargetWindow;
  TWukItemWindow ItemWindow;
  TWukSkillWindow SkillWindow;
  TWukTeleportWindow TeleportWindow;
  TWukEquipWindow EquipWindow;
  TWukEndWindow EndWindow;
  // The item and skill list positions, kept while a target is chosen.
  int32_t ItemTopRow = 0, ItemCursor = 0;
  int32_t SkillTopRow = 0, SkillCursor = 0;
  // The item being used; 0 when a skill is used from the skill list.
  int32_t ItemInUse = 0;
  // The skill being used (from the list, or the one an item performs).
  int32_t SkillInUse = 0;
  TWukStatusViewWindow StatusViewWindow;
  TWukSortWindow SortWindow;

 private:
  void Open();
  // The command rows: each command's term, disabled ones in colour 3.
  void DrawCommands();
  int32_t CommandCount() const;
  int32_t CommandCode(int32_t row) const;
  bool CommandDisabled(int32_t code) const;

  // The screens' steps.
  void UpdateMain();
  void ChooseCommand(int32_t code);
  void ChooseActor();
  void UpdateItems();
  void UpdateItemTarget();
  void UpdateSkills();
  void UpdateSkillTarget();
  void UpdateTeleport();
  void UpdateEquip();
  void UpdateQuit();
  void UpdateStatus();
  void UpdateOrder();

  // Screen changes: fade out, the background (ClearScreen), the new mode and
  // its windows, fade in.
  void ClearScreen();
  void EnterItems();
  void EnterItemTarget();
  void EnterSkills();
  void EnterSkillTarget();
  void EnterTeleport();
  void EnterEquip();
  void EnterQuit();
  void EnterStatus();
  void EnterOrder();
  void BackToMain();
  void BackToItems();
  void BackToSkills();
  void OpenSkillList();
  // The target list's cursor over every member, or fixed on one.
  void CoverAllMembers();
  void FixCursorOn(int32_t member);

  // What items and skills do (MenuItemUse.cpp).
  void UseItem();
  bool ApplyItem(TWukgPlayerItem& member);
  void StartSkill();
  void Pay();
  void UseSkill();
  bool ApplySkill(TWukgPlayerItem& user, TWukgPlayerItem& target);
  // The member may use the item (by class or by actor, as the database
  // says).
  bool ItemAllowed(const TWukItemItem& item, const TWukgPlayerItem& member) const;
  // The member under the party list's cursor (the user of a skill), and
  // the one under the target list's.
  TWukgPlayerItem* ChosenActor();
  TWukgPlayerItem* TargetActor();
  // The skill's first animation timing with a sound plays it.
  void PlaySkillAnimationSound(const TWukSkillItem& skill);
  void DrawItemTargetBoxes();
  void DrawSkillTargetBoxes();
  // The field after a teleport: its events updated once, faded in.
  void ShowFieldAfterTeleport();

  void PlayDecision();
  void PlayCancel();
  void PlayBuzzer();
  bool Pressed(int button) const;
};
