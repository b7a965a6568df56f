/*
 * Shows a name as six fixed cells and lets a cursor move over a two-page table of characters. Both
 * windows have a single item and move it by changing the margins, so the base class's cursor
 * drawing serves for any cell. The table window only tracks the page and the cell; taking a
 * character, switching pages and confirming are left to its user, who reads the position and calls
 * SetPage or SetName. Table texts are converted to the game's code page before they are drawn or
 * tested.
 */
#include "scenes/windows/NameWindows.h"

#include <array>

#include "game/GameState.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "platform/codepage/code_page.h"

namespace {

constexpr int32_t kRows = TWukNameInputWindow::kRows;
constexpr int32_t kColumns = TWukNameInputWindow::kColumns;
// Two bytes a cell, so six cells hold the kMaxNameBytes of 12.
constexpr int32_t kCells = 6;

// The two pages, row by row. The dash, the wave and the equals sign are the
// full-width forms, so that every character of a name is two bytes.
const char* const kTable[2][kRows][kColumns] = {
    {
        {"あ", "い", "う", "え", "お", "が", "ぎ", "ぐ", "げ", "ご"},
        {"か", "き", "く", "け", "こ", "ざ", "じ", "ず", "ぜ", "ぞ"},
        {"さ", "し", "す", "せ", "そ", "だ", "ぢ", "づ", "で", "ど"},
        {"た", "ち", "つ", "て", "と", "ば", "び", "ぶ", "べ", "ぼ"},
        {"な", "に", "ぬ", "ね", "の", "ぱ", "ぴ", "ぷ", "ぺ", "ぽ"},
        {"は", "ひ", "ふ", "へ", "ほ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ"},
        {"ま", "み", "む", "め", "も", "っ", "ゃ", "ゅ", "ょ", "ゎ"},
        {"や", "ゆ", "よ", "わ", "ん", "－", "～", "■", "＝", "☆"},
        {"ら", "り", "る", "れ", "ろ", "ヴ", "<片假>", "", "<确认>", ""},
    },
    {
        {"ア", "イ", "ウ", "エ", "オ", "ガ", "ギ", "グ", "ゲ", "ゴ"},
        {"カ", "キ", "ク", "ケ", "コ", "ザ", "ジ", "ズ", "ゼ", "ゾ"},
        {"サ", "シ", "ス", "セ", "ソ", "ダ", "ヂ", "ヅ", "デ", "ド"},
        {"タ", "チ", "ツ", "テ", "ト", "バ", "ビ", "ブ", "ベ", "ボ"},
        {"ナ", "ニ", "ヌ", "ネ", "ノ", "パ", "ピ", "プ", "ペ", "ポ"},
        {"ハ", "ヒ", "フ", "ヘ", "ホ", "ァ", "ィ", "ゥ", "ェ", "ォ"},
        {"マ", "ミ", "ム", "メ", "モ", "ッ", "ャ", "ュ", "ョ", "ヮ"},
        {"ヤ", "ユ", "ヨ", "ワ", "ン", "－", "～", "■", "＝", "☆"},
        {"ラ", "リ", "ル", "レ", "ロ", "ヴ", "<平假>", "", "<确认>", ""},
    },
};

// Leaves 6 extra pixels between the two halves of the table: column 4 starts at 104 and column 5
// at 134, not 128.
int32_t CellLeft(int32_t column) { return 24 * column + (column <= 4 ? 8 : 14); }

}  // namespace

// ---- the name ---------------------------------------------------------------

void TWukNameViewWindow::Open() {
  Setup(96, 40, 192, 32);
  LeftMargin = 48;
  TopMargin = 8;
  ItemWidth = 12;
  CursorHeight = 16;
  ItemCount = 1;
  Name.clear();
  ShowCursor(true);
}

void TWukNameViewWindow::SetName(const std::string& text) {
  Name = text;
  for (size_t i = 0; i < kCells; ++i)
    if (Name.size() >= 2 * i + 2 && !platform::IsLeadByte(static_cast<unsigned char>(Name[2 * i]))) {
      // Checked cell by cell, so valid characters before the first single-byte letter are kept: a
      // double-byte character followed by "AB" is cut to its first two bytes.
      Name.resize(2 * i);
      break;
    }
  // Matches the cell positions in Refresh: three characters put the cursor at 96, the fourth cell.
  // A full name puts it at 144, just past the last cell.
  LeftMargin = static_cast<int32_t>(Name.size() / 2) * 16 + 48;
  Refresh();
}

void TWukNameViewWindow::Refresh() {
  TWukWindow::Refresh();
  for (size_t i = 0; i < kCells; ++i) {
    const std::string cell = Name.size() >= 2 * i + 2 ? Name.substr(2 * i, 2) : std::string("__");
    DrawText(16 * static_cast<int32_t>(i) + 48, 8, cell, 0, true);
  }
  RedrawItem(0, true);
}

// ---- the table --------------------------------------------------------------

std::string TWukNameInputWindow::CellText(int32_t page, int32_t row, int32_t column) {
  // Positions outside the table read as empty cells.
  if (page < 0 || page > 1 || row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  // Converted once for each code page in use.
  static int convertedFor = -1;
  static std::array<std::string, size_t{2} * kRows * kColumns> cells;
  // The whole table is converted again only when the code page has changed since the last call.
  if (convertedFor != platform::CodePage()) {
    for (int32_t p = 0; p < 2; ++p)
      for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c)
          cells[(static_cast<size_t>(p) * kRows + r) * kColumns + c] =
              platform::Utf8ToCodePage(kTable[p][r][c]);
    convertedFor = platform::CodePage();
  }
  return cells[(static_cast<size_t>(page) * kRows + row) * kColumns + column];
}

void TWukNameInputWindow::Open() {
  Setup(32, 72, 256, 160);
  ItemCount = 1;
  CursorHeight = 16;
  Page = 0;
  SetActive(true);
  SetCell(0, 0);
}

// The cursor needs no adjusting, because the wide and the empty cells lie at the same places on
// both pages.
void TWukNameInputWindow::SetPage(int32_t page) {
  Page = page;
  Refresh();
}

void TWukNameInputWindow::SetCell(int32_t x, int32_t y) {
  CursorX = x;
  CursorY = y;
  // The cursor has to be taken off while the margins and width still describe the old cell; after
  // they change, its old place is no longer known.
  RedrawItem(0, false);
  LeftMargin = CellLeft(x);
  TopMargin = 16 * y + 8;
  // The test is for text beginning with "<". Such labels are six bytes long, hence 36 pixels.
  ItemWidth = CellText(Page, y, x).rfind('<', 0) == 0 ? 36 : 12;
  BlinkCounter = 0;
  RedrawItem(0, true);
}

void TWukNameInputWindow::Refresh() {
  TWukWindow::Refresh();
  // The cells are drawn where the cursor's one item does not reach, so the
  // contents are put into the picture whole once the text is rendered.
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  for (int32_t r = 0; r < kRows; ++r)
    for (int32_t c = 0; c < kColumns; ++c) {
      const std::string text = CellText(Page, r, c);
      if (!text.empty()) DrawText(CellLeft(c), 16 * r + 8, text, 0, true);
    }
  RedrawItem(0, true);
}

void TWukNameInputWindow::Update() {
  TWukWindow::Update();
  const uint32_t keys = RepeatedKeys();
  auto held = [keys](int button) { return (keys & TMultiInput::Bit(button)) != 0; };
  int32_t x = CursorX, y = CursorY;
  if (held(TMultiInput::btnDown)) y = (y + 1) % kRows;
  // Adding kRows - 1 steps back one row without going negative, so row 0 wraps to row 8.
  if (held(TMultiInput::btnUp)) y = (y + kRows - 1) % kRows;
  if (held(TMultiInput::btnRight)) x = (x + 1) % kColumns;
  if (held(TMultiInput::btnLeft)) x = (x + kColumns - 1) % kColumns;
  // Only columns 7 and 9 of the last row are empty. Moving right from 6 skips to 8, and moving
  // left from 0 lands on 9 and goes on to 8.
  if (CellText(Page, y, x).empty()) {
    if (held(TMultiInput::btnRight)) x = (x + 1) % kColumns;
    if (held(TMultiInput::btnLeft)) x = (x + kColumns - 1) % kColumns;
    // Coming in from above or below there is no sideways key to follow, so the cursor falls back
    // onto the label to the left: 7 becomes 6 and 9 becomes 8.
    if (CellText(Page, y, x).empty()) x = (x + kColumns - 1) % kColumns;
  }
  if (x == CursorX && y == CursorY) return;
  State().System->PlaySound(State().System->CursorSound());
  SetCell(x, y);
}
