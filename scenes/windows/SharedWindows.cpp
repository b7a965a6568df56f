// The small windows several scenes share: gold and help.
#include <cstdio>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "platform/codepage/code_page.h"
#include "scenes/windows/GameWindows.h"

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

void TWukGoldWindow::Update() {
  const bool wasOpen = IsOpen();
  TWukWindow::Update();
  if (IsOpen() != wasOpen) Refresh();
}

void TWukHelpWindow::SetText(const std::string& text) {
  std::string line = text;
  for (size_t i = 0; i < line.size(); ++i) {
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

void TWukHelpWindow::Hide() {
  Text.clear();
  TWukWindow::Hide();
}
