// The shop's list windows: the goods with their prices, the inventory with
// its counts, and the quantity of one item with the total it costs or pays.
#pragma once

#include <cstdint>
#include <vector>

#include "scenes/windows/GameWindows.h"

// The goods on sale, one a row, each with its price; a good the party cannot
// afford, or holds 99 of, is drawn in the disabled colour.
class TWukShopBuyItemWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;

  // At (0, 32), 184x128.
  void Open();
  // Active; one row at least, so a shop without goods shows one empty row.
  void Refresh() override;
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  // The goods entry at the cursor; 0 past the end.
  int32_t SelectedItem() const;

  // The shop's goods (the scene's list).
  const std::vector<int32_t>* Goods = nullptr;
};

// The party's inventory in two columns with the counts; an item of price 0
// cannot be sold and is drawn in the disabled colour.
class TWukShopSellItemWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;

  // At (0, 32), 320x128, two columns.
  void Open();
  // Active; a cursor beyond the last entry moves to the last.
  void Refresh() override;
  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  // The item id of the entry at the cursor; 0 with an empty inventory.
  int32_t SelectedItem() const;
};

// How many pieces to buy or sell: the quantity moves by 1 with right and
// left and by 10 with up and down, from 1 to Maximum, with the total below.
class TWukShopItemNumberWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;

  // At (0, 32), 184x128, active, its one cursor cell on the quantity.
  void Open();
  void Refresh() override;
  void Update() override;

  // 0: none (the window shows its frame only).
  int32_t ItemId = 0;
  int32_t Quantity = 1;
  int32_t Maximum = 1;
  // Selling pays half the price a piece.
  bool Selling = false;
};
