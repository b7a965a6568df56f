// The windows of the debug scene: the groups of ten ids on the left, the
// ten switches or variables of the chosen group on the right, and the small
// window that edits a variable digit by digit.
#pragma once

#include <cstdint>
#include <string>

#include "scenes/windows/GameWindows.h"

// What the editor shows, kept for the whole run: leaving the scene and
// resetting the game keep it.
struct TWukDebugEditor {
  // 0 switches, 1 variables.
  uint8_t Mode = 0;
  // Group g holds ids 10 g + 1 to 10 g + 10; its page is g div 10 (100
  // ids), its row g mod 10.
  int32_t SwitchGroup = 0;
  int32_t VariableGroup = 0;
  // The right window's cursor when the scene was last left.
  int32_t ItemRow = 0;

  int32_t& Group() { return Mode == 0 ? SwitchGroup : VariableGroup; }
  int32_t Group() const { return Mode == 0 ? SwitchGroup : VariableGroup; }
  int32_t Page() const { return Group() / 10; }
  int32_t Row() const { return Group() % 10; }
  // The database's number of switches (mode 0) or variables (mode 1).
  static int32_t Count(uint8_t mode);
  int32_t Count() const { return Count(Mode); }
  // The last page of the mode's list ((count - 1) div 100, 0 for none).
  static int32_t LastPage(uint8_t mode);
};

// Ten rows "S [ 0001-0010 ]" (or "V ...") of the current page.
class TWukDebugLeftWindow : public TWukWindow {
 public:
  TWukDebugLeftWindow(TGameState& state, const TWukDebugEditor& editor)
      : TWukWindow(state), editor_(editor) {}
  void Refresh() override;

 private:
  const TWukDebugEditor& editor_;
};

// The ten ids of the current group: number and name, then "[ ON ]" or
// "[ OFF ]" for a switch, the value for a variable. Rows past the count stay
// empty.
class TWukDebugRightWindow : public TWukWindow {
 public:
  TWukDebugRightWindow(TGameState& state, const TWukDebugEditor& editor)
      : TWukWindow(state), editor_(editor) {}
  void Refresh() override;

 private:
  const TWukDebugEditor& editor_;
};

// A sign and seven digits, eight cells 12 pixels apart. Up and down flip
// the sign on the first cell and turn a digit round on the others (9 up
// gives 0 and 0 down gives 9, with no carry); left and right move between
// the cells.
class TWukDebugValueWindow : public TWukWindow {
 public:
  static constexpr int32_t kLimit = 9999999;

  using TWukWindow::TWukWindow;
  // Placed at (120, 104), 110 x 32, on the last digit, active, showing the
  // value held to -9999999..9999999 (seven digits).
  void Open(int32_t value);
  void Update() override;
  // The cursor's cell anew, then the eight characters; then the window.
  void Draw() override;
  // "+0000042", "-0001234".
  std::string Text() const;

  int32_t Value = 0;
};
