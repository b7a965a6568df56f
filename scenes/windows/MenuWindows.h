// The windows of the main menu: the party list of the main screen, the
// target list of items and skills, the teleport destinations, the equipment
// screen, the quit question, the status screen and the party-order screen.
// The menu scene owns one of each and drives them.
//
// Member rows are 58 pixels apart: member i's row starts at y = 58 x i + 8.
// Texts are written at once (DrawText with immediately set) in the skin's
// colours 0 (normal), 1 (labels), 2 and 3 (better and worse), or in the
// colours the battler gives (HP, SP, top state).
//
// Sources: MenuStatusWindows.cpp (party list, target list, teleport list,
// quit question), EquipWindow.cpp, StatusViewWindow.cpp, SortWindow.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scenes/windows/GameWindows.h"

class TSceneBaseLink;
class TWukgPlayerItem;

// The party list of the main screen: each member's face (placed by its row),
// name, title, level, state, experience, HP and SP. Its cursor, a 168 x 48
// box over a member's text, chooses the actor of the actor commands.
class TWukMenuStatusWindow1 : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;
  // Hidden, set up at (88, 0, 232, 240) and written anew for the party.
  void Open();
  // The window, then the faces: 4 pixels in for the front row, 12 for the
  // back row.
  void Draw() override;
};

// The target list of items and skills, with a box for the name of what is
// used and one for how many are owned (or what it costs).
class TWukMenuStatusWindow2 : public TWukWindow {
 public:
  explicit TWukMenuStatusWindow2(TGameState& state);

  void Open();
  // The frame, then every member's name, level, state, HP and SP.
  void Refresh() override;
  void Hide() override;
  void Draw() override;

  TWukWindow NameBox;
  TWukWindow CountBox;
};

// The teleport destinations in two columns: every entry of the teleport list
// but the escape point, by the map tree's name of its map.
class TWukTeleportWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;
  void Open();
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
};

class TWukEquipWindow;

// The equipment screen's parameter box: the actor's attack, defence, spirit
// and agility, and while a candidate is chosen its values in a preview
// column, better in colour 2 and worse in colour 3.
class TWukEquipSubWindow1 : public TWukWindow {
 public:
  TWukEquipSubWindow1(TGameState& state, TWukEquipWindow& owner);
  // The values taken as the base of the preview, and the preview column.
  void Refresh() override;
  // The preview column alone: cleared, and while the owner's list is active
  // the current values against the base.
  void DrawPreview();

  TWukEquipWindow& Owner;
  int32_t BaseAttack = 0, BaseDefense = 0, BaseSpirit = 0, BaseAgility = 0;
};

// The equipment screen's five slots with what they hold; its cursor is the
// slot being changed.
class TWukEquipSubWindow2 : public TWukWindow {
 public:
  TWukEquipSubWindow2(TGameState& state, TWukEquipWindow& owner);
  void Refresh() override;

  TWukEquipWindow& Owner;
};

// The equipment screen: the slot box chooses a slot, the list below (two
// columns) the item to put in it. Moving over a candidate puts it on for the
// preview; cancel puts back what was worn. Right and left take the next or
// previous member, with a fade of the menu. Cancel in the slot box hides the
// whole screen.
class TWukEquipWindow : public TWukWindow {
 public:
  // scene: the menu, whose fades the change of member runs.
  TWukEquipWindow(TGameState& state, TSceneBaseLink& scene);

  void Open(int32_t actorId);
  // The candidates of the current slot (none for fixed equipment), the last
  // one the empty entry.
  void Refresh() override;
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Hide() override;
  void Update() override;
  void Draw() override;

  // The help line: the item in the slot while the slot box is active, else
  // the candidate under the cursor.
  void UpdateHelp();
  TWukgPlayerItem& Actor() const;
  // Puts the equipment saved when the list was entered back on.
  void RestoreEquipment();

  int32_t ActorId = 0;
  TWukHelpWindow HelpWindow;
  TWukEquipSubWindow1 ParamBox;
  TWukEquipSubWindow2 SlotBox;
  // 0 weapon, 1 shield (or second weapon), 2 armour, 3 helmet, 4 accessory.
  int32_t Slot = 0;
  std::array<int32_t, 5> SavedEquipment{};
  // The candidate last put on for the preview; -1 none.
  int32_t PreviewIndex = -1;

 private:
  void UpdateSlotBox();
  void UpdateList();
  void ChangeMember(int32_t step);

  TSceneBaseLink& scene_;
};

// The quit question: the question above, the two answers (quit, go on)
// below, each centred by its length in bytes.
class TWukEndWindow : public TWukWindow {
 public:
  explicit TWukEndWindow(TGameState& state);
  void Open();
  void Hide() override;
  void Update() override;
  void Draw() override;

  TWukWindow Question;
};

class TWukStatusViewWindow;

// The status screen's boxes; their owner fills and draws them.
class TWukStatusViewHpWindow : public TWukWindow {
 public:
  TWukStatusViewHpWindow(TGameState& state, TWukStatusViewWindow& owner) : TWukWindow(state), Owner(owner) {}
  TWukStatusViewWindow& Owner;
};
class TWukStatusViewAbirityWindow : public TWukWindow {
 public:
  TWukStatusViewAbirityWindow(TGameState& state, TWukStatusViewWindow& owner)
      : TWukWindow(state), Owner(owner) {}
  TWukStatusViewWindow& Owner;
};
class TWukStatusViewEquipWindow : public TWukWindow {
 public:
  TWukStatusViewEquipWindow(TGameState& state, TWukStatusViewWindow& owner)
      : TWukWindow(state), Owner(owner) {}
  TWukStatusViewWindow& Owner;
};

// The status screen of one actor: HP, SP and experience, the parameters,
// the equipment, and (written every frame) the row, name, class, title,
// state, level and face. Right and left take the next or previous member.
class TWukStatusViewWindow : public TWukWindow {
 public:
  TWukStatusViewWindow(TGameState& state, TSceneBaseLink& scene);

  void Open(int32_t actorId);
  void Hide() override;
  void Update() override;
  void Draw() override;

  int32_t ActorId = 0;
  TWukStatusViewHpWindow HpBox;
  TWukStatusViewAbirityWindow AbilityBox;
  TWukStatusViewEquipWindow EquipBox;

 private:
  TSceneBaseLink& scene_;
};

// The party-order screen: the members are picked one by one into the new
// order (cancel takes the last pick back), then confirmed ("决定") or
// started again ("重做"). Cancel with nothing picked leaves the order as it
// was. Done is set when the screen is finished either way.
class TWukSortWindow : public TWukWindow {
 public:
  explicit TWukSortWindow(TGameState& state);

  void Open();
  // Nothing picked: every member remaining, the cursor on the first.
  void Reset();
  void Hide() override;
  void Update() override;
  void Draw() override;

  TWukWindow NewOrderBox;
  TWukWindow ConfirmBox;
  bool Done = false;
  int32_t Picked = 0;
  // Actor ids by party index, 0 once picked.
  std::array<int32_t, 4> Remaining{};
  // Actor ids in the new order.
  std::array<int32_t, 4> Chosen{};
  // The party index each pick came from.
  std::array<int32_t, 4> Source{};

 private:
  void UpdateConfirmBox();
  void UpdateList();
  void WriteNames();
};

// Shared by the menu's windows and scene.
namespace menu_text {
// "%7d/%7d" of the experience and the next level's, or "-------/-------"
// at the highest level.
std::string Experience(const TWukgPlayerItem& actor);
// The program's own texts ("先锋", "决定", "×", "→"), in the game's code page.
std::string CodePage(const char* utf8);
std::string Format(const char* format, int32_t value);
// The slot labels of an actor (terms 136 to 140; term 136 twice for two
// weapons) at (8, 8 + 16 i) and the names of what it wears at (68, ...).
void WriteEquipment(TWukWindow& window, const TWukgPlayerItem& actor);
}  // namespace menu_text
