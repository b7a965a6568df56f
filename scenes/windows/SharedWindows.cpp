// The small windows several scenes share: gold, help, items and skills.
#include <cstdio>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "platform/codepage/code_page.h"
#include "scenes/windows/GameWindows.h"

// Aligns both texts to the right edge at 6 pixels a byte. With a Width of 88 and a one-byte
// currency, the figure starts at 38, its six characters end at 74, and the currency starts there
// and ends at 80, leaving an 8-pixel border.
void TWukGoldWindow::Refresh() {
  TWukWindow::Refresh();
  if (!IsOpen()) return;
  const std::string& currency = DbVocabulary ? DbVocabulary->Currency : std::string();
  const int32_t l = static_cast<int32_t>(currency.size());
  char figure[16];
  std::snprintf(figure, sizeof figure, "%6d", State().PartyInfo ? State().PartyInfo->Gold() : 0);
  DrawText(Width - 6 * l - 44, 8, figure, 0, true);
  DrawText(Width - 6 * l - 8, 8, currency, 1, true);
}

// Refresh writes no figure while the window is not open, so the change of the open state made by
// the base Update has to trigger another one; without it the window would open without its text.
void TWukGoldWindow::Update() {
  const bool wasOpen = IsOpen();
  TWukWindow::Update();
  if (IsOpen() != wasOpen) Refresh();
}

// Stores the line with its spaces replaced by \x01 and redraws only on a change, so windows can
// call it every frame. The comparison has to use the converted line: raw text with a space would
// never equal the stored Text.
void TWukHelpWindow::SetText(const std::string& text) {
  std::string line = text;
  for (size_t i = 0; i < line.size(); ++i) {
    // Steps over the second byte of a double-byte character, so that byte is not taken for a space
    // or for another lead byte.
    if (platform::IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) ++i;
    else if (line[i] == ' ') line[i] = '\x01';
  }
  if (line == Text) return;
  Text = line;
  Refresh();
}

void TWukHelpWindow::Refresh() {
  TWukWindow::Refresh();
  DrawText(8, 8, Text, 0, true);
}

// Text is emptied so that the same line set after reopening counts as a change and is drawn again.
void TWukHelpWindow::Hide() {
  Text.clear();
  TWukWindow::Hide();
}

// ---- item window ------------------------------------------------------------

namespace {

// "×%2d" and its kin: the program's own texts, in the game's code page.
std::string CodePageText(const char* utf8) { return platform::Utf8ToCodePage(utf8); }

std::string Format(const char* format, int32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The battle's window rows: y by the layout, and the small windows' shape.
TRect BattleListBounds(const TGameState& state, bool small) {
  // Small windows start 12 pixels lower and are 12 shorter, so the bottom edge stays put: 160 + 80
  // and 172 + 68 both give 240, and for layout 2 both shapes end at 144.
  const int32_t y = DbBattle && DbBattle->Layout == 2 ? 64 : 160;
  return small ? Bounds(0, y + 12, 320, 68) : Bounds(0, y, 320, 80);
}

}  // namespace

TWukItemWindow::TWukItemWindow(TGameState& state) : TWukWindow(state), HelpWindow(state) {}

// The scene chooses the bounds and the count, while ItemIdAt and CountAt choose the list by
// ActorId. The two must agree: in the menu the id has to be 0 or less, or the party's count would
// be combined with an actor's battle items. The counts are set before Refresh because DrawItem
// leaves out rows from ListedCount on.
void TWukItemWindow::Open(int32_t actorId) {
  ActorId = actorId;
  Columns = 2;
  HelpWindow.Setup(0, 0, 320, 32);
  int32_t count = 0;
  if (State().SceneIndex() == sceneMenu) {
    Setup(0, 32, 320, 208);
    count = State().PartyInfo->ItemKinds();
  } else {
    const TRect r = BattleListBounds(State(), SmallBattleWindows());
    Setup(r.Left, r.Top, r.Width(), r.Height());
    count = State().Actors->Actor(ActorId).BattleItemKinds();
  }
  ItemCount = count;
  ListedCount = count;
  SetActive(true);
  Refresh();
  UpdateHelp();
}

int32_t TWukItemWindow::ItemIdAt(int32_t index) const {
  if (ActorId <= 0) return State().PartyInfo->ItemIdAt(index);
  return State().Actors->Actor(ActorId).BattleItemId(index);
}

int32_t TWukItemWindow::CountAt(int32_t index) const {
  if (ActorId <= 0) return State().PartyInfo->ItemCountAt(index);
  return State().Actors->Actor(ActorId).BattleItemCount(index);
}

void TWukItemWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index >= ListedCount) return;
  const int32_t id = ItemIdAt(index);
  const bool usable =
      ActorId <= 0 ? State().PartyInfo->CanUseItem(id) : State().Actors->Actor(ActorId).CanUseItem(id);
  const int32_t color = usable ? 0 : 3;
  DrawText(x, y, DbItem->ItemById(id).Name, color, false);
  DrawText(x + 120, y, CodePageText("×") + Format("%2d", CountAt(index)), color, false);
}

// Returns 0 for a cursor outside the list, which UpdateHelp turns into an empty help line.
int32_t TWukItemWindow::CurrentItemId() const {
  if (Cursor < 0 || Cursor >= ListedCount) return 0;
  return ItemIdAt(Cursor);
}

// Tests that the id is positive and the cursor is on a listed entry; it does not compare the id
// with the entry under the cursor.
bool TWukItemWindow::HasSelection(int32_t itemId) const {
  return itemId > 0 && Cursor >= 0 && Cursor < ListedCount;
}

void TWukItemWindow::UpdateHelp() {
  const int32_t id = CurrentItemId();
  HelpWindow.SetText(id > 0 ? DbItem->ItemById(id).Description : std::string());
}

// The base Update runs first so that the help line follows a cursor moved in the same frame.
void TWukItemWindow::Update() {
  TWukWindow::Update();
  if (IsOpen()) UpdateHelp();
}

void TWukItemWindow::Draw() {
  TWukWindow::Draw();
  HelpWindow.Draw();
}

void TWukItemWindow::Hide() {
  HelpWindow.Hide();
  TWukWindow::Hide();
}

// ---- skill window -----------------------------------------------------------

TWukSkillWindow::TWukSkillWindow(TGameState& state)
    : TWukWindow(state), HelpWindow(state), HeaderWindow(state), SpBox(state) {}

// Builds the whole screen for one actor: the SP box for battle layout 0, then either the menu's
// header and full skill list or the battle list, which a command may narrow. The figures in the
// boxes are written here and not by Update, so a change of HP or SP shows after the next Open.
void TWukSkillWindow::Open(int32_t actorId, int32_t commandId) {
  ActorId = actorId;
  // Both are reset so that a list narrowed by an earlier command does not carry over into this
  // opening.
  ShownSkills.clear();
  Filtered = false;
  Columns = 2;
  HelpWindow.Setup(0, 0, 320, 32);
  const TWukgPlayerItem& actor = State().Actors->Actor(ActorId);
  const bool small = SmallBattleWindows();
  if (DbBattle && DbBattle->Layout == 0) {
    if (small) SpBox.Setup(260, 154, 60, 20);
    else SpBox.Setup(260, 136, 60, 32);
    char figures[32];
    std::snprintf(figures, sizeof figures, "%3d/%3d", actor.Sp, actor.MaxSp());
    SpBox.DrawText(8, small ? 2 : 8, figures, 0, true);
  }
  if (State().SceneIndex() == sceneMenu) {
    HeaderWindow.Setup(0, 32, 320, 32);
    Setup(0, 64, 320, 176);
    const TWukVocabulary* terms = DbVocabulary;
    // Without a vocabulary each label becomes an empty string and the figures are still drawn.
    const auto term = [terms](std::string TWukVocabulary::*field) {
      return terms ? terms->*field : std::string();
    };
    HeaderWindow.DrawText(8, 8, actor.GetName(), 0, true);
    HeaderWindow.DrawText(88, 8, term(&TWukVocabulary::LevelShort), 1, true);
    HeaderWindow.DrawText(100, 8, Format("%2d", actor.Level()), 0, true);
    HeaderWindow.DrawText(132, 8, actor.TopStateName(), actor.TopStateColor(), true);
    HeaderWindow.DrawText(186, 8, term(&TWukVocabulary::HpShort), 1, true);
    HeaderWindow.DrawText(258, 8, term(&TWukVocabulary::SpShort), 1, true);
    HeaderWindow.DrawText(198, 8, Format("%4d", actor.Hp), actor.HpColor(), true);
    HeaderWindow.DrawText(270, 8, Format("%3d", actor.Sp), actor.SpColor(), true);
    HeaderWindow.DrawText(222, 8, Format("/%4d", actor.MaxHp()), 0, true);
    HeaderWindow.DrawText(288, 8, Format("/%3d", actor.MaxSp()), 0, true);
    ItemCount = actor.SkillCount();
  } else {
    const TRect r = BattleListBounds(State(), small);
    Setup(r.Left, r.Top, r.Width(), r.Height());
    ItemCount = actor.SkillCount();
    const TWukBattleCMDItem* command = DbBattle ? DbBattle->Commands.Find(commandId) : nullptr;
    // A command of Kind 2 shows one group of skills, chosen by its place among the commands of
    // that kind. k counts those before it: for the second such command k is 1, so the skills of
    // Kind 5 are listed.
    if (command && command->Kind == 2) {
      Filtered = true;
      int32_t k = 0;
      for (const TWukBattleCMDItem* c : DbBattle->Commands) {
        // Stops before counting the chosen command itself, so the first one of its kind gets k = 0
        // and skill Kind 4.
        if (c == command) break;
        if (c->Kind == 2) ++k;
      }
      for (int32_t id : actor.Skills())
        if (DbSkill->ItemById(id).Kind == 4 + k) ShownSkills.push_back(id);
      // Replaces the full count set above; the cursor checks in UpdateHelp and the search in
      // SelectSkill depend on it matching ShownSkills.
      ItemCount = static_cast<int32_t>(ShownSkills.size());
    }
  }
  SetActive(true);
  Refresh();
  UpdateHelp();
}

// The one place that maps a row to a skill id, so drawing, help and selection agree in narrowed
// and full lists. A narrowed list gives 0 for a row outside it.
int32_t TWukSkillWindow::SkillAt(int32_t index) const {
  if (Filtered) {
    return index >= 0 && index < static_cast<int32_t>(ShownSkills.size())
               ? ShownSkills[static_cast<size_t>(index)]
               : 0;
  }
  return State().Actors->Actor(ActorId).SkillAt(index);
}

// Moves the cursor to the first row holding the skill; when the skill is not listed the cursor
// stays where it was.
void TWukSkillWindow::SelectSkill(int32_t skillId) {
  for (int32_t i = 0; i < ItemCount; ++i) {
    if (SkillAt(i) == skillId) {
      SetCursor(i);
      return;
    }
  }
}

void TWukSkillWindow::UpdateHelp() {
  const int32_t id = Cursor >= 0 && Cursor < ItemCount ? CurrentSkill() : 0;
  HelpWindow.SetText(id > 0 ? DbSkill->ItemById(id).Description : std::string());
}

void TWukSkillWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  const int32_t id = SkillAt(index);
  const TWukgPlayerItem& actor = State().Actors->Actor(ActorId);
  const TWukSkillItem& skill = DbSkill->ItemById(id);
  // The fixed cost, or the percent of the maximum SP; halved (a fixed cost
  // rounding up) for an actor that halves costs.
  const int32_t cost = actor.SkillSpCost(skill);
  const int32_t color = actor.CanUseSkill(id) ? 0 : 3;
  DrawText(x, y, skill.Name, color, false);
  // The minus sign stands apart from a short cost: 45 is drawn as "- 45", which keeps the digits
  // aligned to the right.
  DrawText(x + 120, y, Format("-%3d", cost), color, false);
}

void TWukSkillWindow::Update() {
  TWukWindow::Update();
  if (IsOpen()) UpdateHelp();
}

void TWukSkillWindow::Draw() {
  TWukWindow::Draw();
  HelpWindow.Draw();
  HeaderWindow.Draw();
  // Open fills the box for layout 0 in the menu too, so the scene has to be tested here to keep it
  // off the menu.
  if (State().SceneIndex() == sceneBattle && DbBattle && DbBattle->Layout == 0) SpBox.Draw();
}

void TWukSkillWindow::Hide() {
  HelpWindow.Hide();
  HeaderWindow.Hide();
  SpBox.Hide();
  TWukWindow::Hide();
}
