// The menu's party list, target list, teleport list and quit question, and
// the texts the menu windows share.
#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/WD_MapTree.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_Teleport.h"
#include "platform/codepage/code_page.h"
#include "scenes/windows/MenuWindows.h"

namespace {

// Counts bytes, so a double-byte character counts 2.
int32_t Length(const std::string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace

namespace menu_text {

std::string CodePage(const char* utf8) { return platform::Utf8ToCodePage(utf8); }

std::string Format(const char* format, int32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Both forms are 15 characters, so the field keeps its width as long as each figure fits in 7
// places.
std::string Experience(const TWukgPlayerItem& actor) {
  if (actor.Level() >= actor.MaxLevel()) return "-------/-------";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%7d/%7d", actor.Exp(), actor.NextLevelExp());
  return buffer;
}

void WriteEquipment(TWukWindow& window, const TWukgPlayerItem& actor) {
  const TWukVocabulary& t = Terms();
  window.DrawText(8, 8, t.Weapon, 1, true);
  window.DrawText(8, 24, actor.TwoWeapons ? t.Weapon : t.Shield, 1, true);
  window.DrawText(8, 40, t.Armour, 1, true);
  window.DrawText(8, 56, t.Helmet, 1, true);
  window.DrawText(8, 72, t.Accessory, 1, true);
  // Slots stand beside the labels above, 16 pixels apart: slot 1 at 16 + 8 = 24, next to the
  // shield or second weapon label. An id with no item record leaves its line blank.
  for (int32_t slot = 0; slot < 5; ++slot) {
    const TWukItemItem* item = DbItem ? DbItem->Find(actor.Equipment(slot)) : nullptr;
    if (item) window.DrawText(68, 16 * slot + 8, item->Name, 0, true);
  }
}

}  // namespace menu_text

using menu_text::Format;

// ---- party list --------------------------------------------------------------

void TWukMenuStatusWindow1::Open() {
  // Ends any closing still under way; Setup alone would cancel it only in phase 1.
  Hide();
  Setup(88, 0, 232, 240);
  const TWukVocabulary& t = Terms();
  const int32_t n = PartySize(State());
  for (int32_t i = 0; i < n; ++i) {
    const TWukgPlayerItem* actor = PartyMember(State(), i);
    if (!actor) continue;
    // Each member takes 58 pixels, three lines of 16 and a gap of 10. A fourth starts at 182 and
    // its last line at 214, inside the height of 240.
    const int32_t y0 = 58 * i + 8;
    DrawText(64, y0, actor->GetName(), 0, true);
    DrawText(152, y0, actor->GetTitle(), 0, true);
    DrawText(64, y0 + 16, t.LevelShort, 1, true);
    DrawText(158, y0 + 16, t.HpShort, 1, true);
    DrawText(158, y0 + 32, t.SpShort, 1, true);
    DrawText(76, y0 + 16, Format("%2d", actor->Level()), 0, true);
    DrawText(106, y0 + 16, actor->TopStateName(), actor->TopStateColor(), true);
    DrawText(64, y0 + 32, menu_text::Experience(*actor), 0, true);
    // Four digits at 6 pixels end at 170 + 24 = 194, just where the maximum begins with its slash.
    DrawText(170, y0 + 16, Format("%4d", actor->Hp), actor->HpColor(), true);
    DrawText(170, y0 + 32, Format("%4d", actor->Sp), actor->SpColor(), true);
    DrawText(194, y0 + 16, Format("/%4d", actor->MaxHp()), 0, true);
    DrawText(194, y0 + 32, Format("/%4d", actor->MaxSp()), 0, true);
  }
  // Set after Setup, which would overwrite these. The cursor for entry 1 then starts at 58 + 8 =
  // 66, that member's y0, and covers the three lines. VisibleRows equal to the party size means
  // nothing scrolls.
  LeftMargin = 64;
  ItemWidth = 160;
  CursorHeight = 48;
  RowHeight = 58;
  VisibleRows = n;
  ItemCount = n;
}

void TWukMenuStatusWindow1::Draw() {
  TWukWindow::Draw();
  if (!IsVisible() || !State().PartyInfo) return;
  const int32_t n = PartySize(State());
  for (int32_t i = 0; i < n; ++i) {
    const TWukgPlayerItem* actor = PartyMember(State(), i);
    const int32_t x = X + (actor && actor->Row == 1 ? 12 : 4);
    State().PartyInfo->DrawFace(i, x, Y + 58 * i + 8);
  }
}

// ---- target list -------------------------------------------------------------

TWukMenuStatusWindow2::TWukMenuStatusWindow2(TGameState& state)
    : TWukWindow(state), NameBox(state), CountBox(state) {}

void TWukMenuStatusWindow2::Open() {
  // The two boxes fill the left 136 pixels and the list the other 184 of 320. Names and figures
  // wait for Refresh.
  NameBox.Setup(0, 0, 136, 32);
  CountBox.Setup(0, 32, 136, 32);
  Setup(136, 0, 184, 240);
  LeftMargin = 64;
  ItemWidth = 112;
  CursorHeight = 48;
  RowHeight = 58;
  VisibleRows = PartySize(State());
  ItemCount = VisibleRows;
}

void TWukMenuStatusWindow2::Refresh() {
  // Must run first: it clears the contents and the composed picture, and would wipe text drawn
  // before it.
  TWukWindow::Refresh();
  const TWukVocabulary& t = Terms();
  const int32_t n = PartySize(State());
  for (int32_t i = 0; i < n; ++i) {
    const TWukgPlayerItem* actor = PartyMember(State(), i);
    if (!actor) continue;
    const int32_t y0 = 58 * i + 8;
    DrawText(64, y0, actor->GetName(), 0, true);
    DrawText(64, y0 + 16, t.LevelShort, 1, true);
    DrawText(110, y0 + 16, t.HpShort, 1, true);
    DrawText(110, y0 + 32, t.SpShort, 1, true);
    DrawText(76, y0 + 16, Format("%2d", actor->Level()), 0, true);
    DrawText(64, y0 + 32, actor->TopStateName(), actor->TopStateColor(), true);
    DrawText(122, y0 + 16, Format("%4d", actor->Hp), actor->HpColor(), true);
    // Three digits start at 128 instead of 122, so both figures end at 146, where the slash
    // follows.
    DrawText(128, y0 + 32, Format("%3d", actor->Sp), actor->SpColor(), true);
    DrawText(146, y0 + 16, Format("/%4d", actor->MaxHp()), 0, true);
    DrawText(146, y0 + 32, Format("/%4d", actor->MaxSp()), 0, true);
  }
}

void TWukMenuStatusWindow2::Hide() {
  NameBox.Hide();
  CountBox.Hide();
  TWukWindow::Hide();
}

void TWukMenuStatusWindow2::Draw() {
  NameBox.Draw();
  CountBox.Draw();
  TWukWindow::Draw();
  // The base Draw checks visibility for itself, but the faces are drawn from here, so a hidden
  // list has to stop first.
  if (!IsVisible() || !State().PartyInfo) return;
  const int32_t n = PartySize(State());
  for (int32_t i = 0; i < n; ++i) State().PartyInfo->DrawFace(i, X + 8, Y + 58 * i + 8);
}

// ---- teleport list -----------------------------------------------------------

void TWukTeleportWindow::Open() {
  // Set before Setup, which divides the width by it: 320 / 2 = 160 a column.
  Columns = 2;
  Setup(0, 160, 320, 80);
  // Entry 0, the escape point, is not a destination.
  ItemCount = State().Teleport ? std::max(State().Teleport->Count() - 1, 0) : 0;
  SetActive(true);
  Refresh();
}

void TWukTeleportWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  const TWukgTeleport* list = State().Teleport.get();
  // Item 0 shows entry 1. With 3 entries, items 0 and 1 are drawn and item 2 is not.
  if (!list || index + 1 >= list->Count()) return;
  const TWukMapTree* tree = State().MapTree;
  const TCatalogItem* node = tree ? tree->Find(list->TargetAt(index + 1).MapId) : nullptr;
  if (node) DrawText(x, y, node->Name, 0, false);
}

// ---- quit question -----------------------------------------------------------

TWukEndWindow::TWukEndWindow(TGameState& state) : TWukWindow(state), Question(state) {}

void TWukEndWindow::Open() {
  const TWukVocabulary& t = Terms();
  const int32_t l = Length(t.QuitQuestion);
  // The text plus 8 pixels at each side, centred on 160: 20 bytes give a width of 136 starting at
  // 92.
  Question.Setup(160 - (6 * l + 16) / 2, 72, 6 * l + 16, 32);
  Question.DrawText(8, 8, t.QuitQuestion, 0, true);
  const int32_t m = std::max(Length(t.Yes), Length(t.No));
  // The longer answer sets the width. Height 48 makes Setup count (48 - 16) / 16 = 2 items, one
  // for each answer, so ItemCount needs no setting here.
  Setup(160 - (6 * m + 16) / 2, 120, 6 * m + 16, 48);
  DrawText(8, 8, t.Yes, 0, true);
  DrawText(8, 24, t.No, 0, true);
  SetActive(true);
}

void TWukEndWindow::Hide() {
  // Question is a window of its own and has to be hidden, updated and drawn along with this one.
  Question.Hide();
  TWukWindow::Hide();
}

void TWukEndWindow::Update() {
  Question.Update();
  TWukWindow::Update();
}

void TWukEndWindow::Draw() {
  Question.Draw();
  TWukWindow::Draw();
}
