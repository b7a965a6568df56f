/*
 * Implements the three list windows of a shop: the goods, the party's inventory and the quantity
 * with its total. The two lists recompute their row count in Refresh and read gold, counts and
 * prices from the party and the item table as they draw, so the scene has to refresh them after a
 * trade. SelectedItem gives the id under the cursor, or 0 for none. The quantity window works on
 * ItemId, Maximum and Selling, which are set from outside, and redraws itself when a key changes
 * the quantity.
 */
#include "scenes/windows/ShopWindows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/DataBaseObj.h"
#include "data/WD_Item.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "platform/codepage/code_page.h"

namespace {

constexpr int32_t kNormalColor = 0;
constexpr int32_t kLabelColor = 1;
constexpr int32_t kDisabledColor = 3;

// The value is passed as long long, so the format must use an lld conversion.
std::string Format(const char* format, int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(value));
  return buffer;
}

}  // namespace

// ---- goods ------------------------------------------------------------------

void TWukShopBuyItemWindow::Open() { Setup(0, 32, 184, 128); }

void TWukShopBuyItemWindow::Refresh() {
  SetActive(true);
  // With no goods the single row is left blank by DrawItem, and SelectedItem returns 0 for it.
  ItemCount = std::max<int32_t>(1, Goods ? static_cast<int32_t>(Goods->size()) : 0);
  TWukWindow::Refresh();
}

void TWukShopBuyItemWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (!Goods || index < 0 || index >= static_cast<int32_t>(Goods->size())) return;
  const int32_t id = (*Goods)[static_cast<size_t>(index)];
  const TWukItemItem& item = DbItem->ItemById(id);
  const TWukgPartyInfo& party = *State().PartyInfo;
  // A price equal to the party's gold can still be paid: 100 gold against a price of 100 keeps the
  // normal colour.
  const bool refused = party.Gold() < item.Price || party.ItemCount(id) >= TWukgPartyInfo::kMaxItemCount;
  const int32_t color = refused ? kDisabledColor : kNormalColor;
  DrawText(x, y, item.Name, color, false);
  DrawText(x + 132, y, Format("%6lld", item.Price), color, false);
}

int32_t TWukShopBuyItemWindow::SelectedItem() const {
  if (!Goods || Cursor < 0 || Cursor >= static_cast<int32_t>(Goods->size())) return 0;
  return (*Goods)[static_cast<size_t>(Cursor)];
}

// ---- inventory --------------------------------------------------------------

void TWukShopSellItemWindow::Open() {
  Columns = 2;
  Setup(0, 32, 320, 128);
}

void TWukShopSellItemWindow::Refresh() {
  SetActive(true);
  ItemCount = State().PartyInfo->ItemKinds();
  // Selling the last piece of the last kind shortens the list under the cursor: with 4 kinds left
  // a cursor at 4 moves to 3, and with none left it moves to 0.
  if (Cursor > ItemCount - 1) SetCursor(std::max(0, ItemCount - 1));
  TWukWindow::Refresh();
}

void TWukShopSellItemWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  const TWukgPartyInfo& party = *State().PartyInfo;
  if (index < 0 || index >= party.ItemKinds()) return;
  const TWukItemItem& item = DbItem->ItemById(party.ItemIdAt(index));
  const int32_t color = item.Price == 0 ? kDisabledColor : kNormalColor;
  DrawText(x, y, item.Name, color, false);
  DrawText(x + 120, y, platform::Utf8ToCodePage("×") + Format("%2lld", party.ItemCountAt(index)), color,
           false);
}

int32_t TWukShopSellItemWindow::SelectedItem() const {
  const TWukgPartyInfo& party = *State().PartyInfo;
  if (Cursor < 0 || Cursor >= party.ItemKinds()) return 0;
  return party.ItemIdAt(Cursor);
}

// ---- quantity ---------------------------------------------------------------

void TWukShopItemNumberWindow::Open() {
  Setup(0, 32, 184, 128);
  ItemCount = 1;
  // The cell lies where Refresh writes the quantity, at (158, 40), and is two 6-pixel digits wide;
  // change both places together.
  LeftMargin = 158;
  TopMargin = 40;
  ItemWidth = 12;
  SetActive(true);
}

void TWukShopItemNumberWindow::Refresh() {
  TWukWindow::Refresh();
  if (ItemId == 0) return;
  RedrawItem(0, true);
  const TWukItemItem& item = DbItem->ItemById(ItemId);
  const std::string& currency = DbVocabulary->Currency;
  const int32_t l = static_cast<int32_t>(currency.size());
  // Halving comes before multiplying, so an odd price loses its half on each piece: 3 pieces at
  // price 15 pay 21, not 22.
  const int64_t each = Selling ? item.Price / 2 : item.Price;
  DrawText(8, 40, item.Name, kNormalColor, true);
  DrawText(140, 40, platform::Utf8ToCodePage("→"), kNormalColor, true);
  DrawText(158, 40, Format("%2lld", Quantity), kNormalColor, true);
  // With a one-byte currency the eight characters run from 122 to 170, where the currency begins.
  DrawText(128 - 6 * l, 72, Format("%8lld", Quantity * each), kNormalColor, true);
  DrawText(176 - 6 * l, 72, currency, kLabelColor, true);
}

void TWukShopItemNumberWindow::Update() {
  TWukWindow::Update();
  const uint32_t keys = RepeatedKeys();
  auto held = [keys](int button) { return (keys & TMultiInput::Bit(button)) != 0 ? 1 : 0; };
  // Keys held together add up, so opposite directions cancel out.
  int64_t q = int64_t{Quantity} + held(TMultiInput::btnRight) - held(TMultiInput::btnLeft) +
              int64_t{10} * held(TMultiInput::btnUp) - int64_t{10} * held(TMultiInput::btnDown);
  q = std::min<int64_t>(q, Maximum);
  // The lower bound is applied last, so the quantity is 1 even if Maximum is 0. From 95 with a
  // Maximum of 99, up gives 105 and then 99; from 3, down gives -7 and then 1.
  q = std::max<int64_t>(q, 1);
  // At a limit nothing has changed, so there is neither a sound nor a redraw.
  if (q == Quantity) return;
  Quantity = static_cast<int32_t>(q);
  State().System->PlaySound(State().System->CursorSound());
  Refresh();
}
