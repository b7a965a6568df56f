/*
 * Fills the debug scene's two lists from a shared editor record and lets a number be changed one
 * digit at a time. The left window reads only the page from the record; the right one turns the
 * group into ids and asks the database for names and the game system for the present values. The
 * value window works on its own copy, Value, and never writes a game variable itself.
 */
#include "scenes/windows/DebugWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/MultiInput.h"

namespace {

// A missing table or an unknown id gives an empty name, so the row still shows its number.
template <class Table>
std::string NameIn(const Table* table, int32_t id) {
  const auto* item = table ? table->Find(id) : nullptr;
  return item ? item->Name : std::string();
}

}  // namespace

int32_t TWukDebugEditor::Count(uint8_t mode) {
  if (mode == 0) return DbSwitch ? DbSwitch->Count() : 0;
  return DbVariable ? DbVariable->Count() : 0;
}

// Pages count from 0: 250 entries give 249 div 100 = 2. With none, -1 div 100 truncates to 0, not
// to -1.
int32_t TWukDebugEditor::LastPage(uint8_t mode) { return delphi::DivT(Count(mode) - 1, 100); }

void TWukDebugLeftWindow::Refresh() {
  TWukWindow::Refresh();
  const char* format = editor_.Mode == 0 ? "S\001[\001%.4d-%.4d\001]" : "V\001[\001%.4d-%.4d\001]";
  for (int32_t i = 0; i < 10; ++i) {
    // On page 2, row 3 gives a = 230 and the label 0231-0240. The database's count is not looked
    // at here.
    const int32_t a = 100 * editor_.Page() + 10 * i;
    char line[48];
    std::snprintf(line, sizeof line, format, a + 1, a + 10);
    DrawText(8, 16 * i + 8, line, 0, true);
  }
}

void TWukDebugRightWindow::Refresh() {
  TWukWindow::Refresh();
  const TWukgSystem& system = *State().System;
  const int32_t count = editor_.Count();
  for (int32_t i = 0; i < 10; ++i) {
    const int32_t id = 10 * editor_.Group() + i + 1;
    if (id > count) continue;
    const int32_t y = 16 * i + 8;
    char number[16];
    std::snprintf(number, sizeof number, "%.4d:", id);
    if (editor_.Mode == 0) {
      DrawText(8, y, number + NameIn(DbSwitch, id), 0, true);
      DrawText(180, y, system.Switch(id) ? "[ ON ]" : "[\001OFF\001]", 0, true);
    } else {
      DrawText(8, y, number + NameIn(DbVariable, id), 0, true);
      char value[16];
      std::snprintf(value, sizeof value, "%8d", system.Variable(id));
      DrawText(168, y, value, 0, true);
    }
  }
}

// ---- value window ------------------------------------------------------------

void TWukDebugValueWindow::Open(int32_t value) {
  // Seven digits are all the window edits; a larger value would print more
  // and the cells would no longer be its digits.
  Value = std::clamp(value, -kLimit, kLimit);
  Columns = 8;
  Setup(120, 104, 110, 32);
  ColumnWidth = 12;
  ItemWidth = 6;
  ItemCount = 8;
  Cursor = 7;
  SetActive(true);
  Refresh();
}

std::string TWukDebugValueWindow::Text() const {
  char text[16];
  // Zero takes the plus sign. The fixed width keeps cell 0 the sign and cells 1 to 7 the digits,
  // which Update relies on.
  std::snprintf(text, sizeof text, "%c%.7d", Value >= 0 ? '+' : '-', std::abs(Value));
  return text;
}

void TWukDebugValueWindow::Update() {
  TWukWindow::Update();
  if (!IsVisible()) return;
  const uint32_t keys = RepeatedKeys();
  const bool up = keys & TMultiInput::Bit(TMultiInput::btnUp);
  const bool down = keys & TMultiInput::Bit(TMultiInput::btnDown);
  if (!up && !down) return;
  TWukgSystem& system = *State().System;
  system.PlaySound(system.CursorSound());
  // Negating 0 leaves 0, so the sign cell shows a minus only once some digit is not zero.
  if (Cursor == 0) {
    Value = -Value;
    return;
  }
  std::string text = Text();
  char& digit = text[static_cast<size_t>(Cursor)];
  const int32_t d = digit - '0';
  // Adding 9 modulo 10 steps down without going negative: 0 gives 9, and 5 gives 14 mod 10 = 4.
  digit = static_cast<char>('0' + (down ? (d + 9) % 10 : (d + 1) % 10));
  // The sign is skipped and put back after: -1234 with up on the last cell becomes "-0001235",
  // read as 1235, then -1235.
  const int32_t magnitude = std::atoi(text.c_str() + 1);
  Value = text[0] == '-' ? -magnitude : magnitude;
}

void TWukDebugValueWindow::Draw() {
  if (IsVisible()) {
    ContentsSheet.FillRect(ContentRect(Cursor), 0);
    RedrawItem(Cursor, true);
    const std::string text = Text();
    for (int32_t i = 0; i < 8; ++i)
      DrawText(LeftMargin + 12 * i, 8, text.substr(static_cast<size_t>(i), 1), 0, true);
  }
  TWukWindow::Draw();
}
