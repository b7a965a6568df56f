// The name-entry windows: the name being typed in six two-byte cells, and
// the table of characters to pick from, two pages (hiragana and katakana) of
// 9 rows by 10 columns.
#pragma once

#include <cstdint>
#include <string>

#include "scenes/windows/GameWindows.h"

// The name, six cells of two bytes; a cell not yet typed shows "__" and the
// cursor stands on the next free one.
class TWukNameViewWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;

  // At (96, 40), 192x32, with its cursor shown; the name empty.
  void Open();
  // Takes the text and cuts it before the first cell that does not begin
  // with a lead byte (a name of single-byte letters comes up empty); a lone
  // byte at the very end stays but is not shown.
  void SetName(const std::string& text);
  void Refresh() override;

  std::string Name;
};

class TWukNameInputWindow : public TWukWindow {
 public:
  static constexpr int32_t kRows = 9;
  static constexpr int32_t kColumns = 10;
  // The cells that switch the page and that confirm the name.
  static constexpr int32_t kSwitchColumn = 6;
  static constexpr int32_t kConfirmColumn = 8;
  static constexpr int32_t kCommandRow = 8;
  // A name holds at most this many bytes.
  static constexpr int32_t kMaxNameBytes = 12;

  using TWukWindow::TWukWindow;

  // At (32, 72), 256x160, active, on the first cell of page 0.
  void Open();
  void SetPage(int32_t page);
  // Moves the cursor onto column x of row y.
  void SetCell(int32_t x, int32_t y);
  void Refresh() override;
  // The cursor keys of the repeat set; the cursor wraps and never rests on
  // an empty cell.
  void Update() override;

  // The text of a cell in the game's code page; empty for a cell without
  // one. Three cells wide when it begins with "<" (the page and confirm
  // cells).
  static std::string CellText(int32_t page, int32_t row, int32_t column);

  int32_t CursorX = 0;
  int32_t CursorY = 0;
  int32_t Page = 0;
};
