// The shop scene (scene 3): the player buys from a fixed list of goods,
// sells from the inventory, or both, while a preview shows which party
// members can use the item under the cursor and whether it would improve
// their equipment. The calling event learns through its branch byte whether
// any deal was made: 1 from the moment the shop opens, 0 once anything has
// been bought or sold.
//
// The shop command writes the settings (type, term set, result, goods) and
// switches to the scene; the scene is entered on its next update and leaves
// for the field from its menu, or from its one list in a shop that only buys
// or only sells.
#pragma once

#include <cstdint>
#include <string>

#include "game/SceneLink.h"
#include "scenes/WS_Base.h"
#include "scenes/windows/GameWindows.h"
#include "scenes/windows/ShopWindows.h"

class TWukShopScene : public TWukScene, public TShopSceneLink {
 public:
  enum : uint8_t {
    stMenu = 0,
    stBuyList = 1,
    stBuyQuantity = 2,
    stBought = 3,
    stSellList = 4,
    stSellQuantity = 5,
    stSold = 6,
  };
  // Frames the line after a deal stays before the list comes back.
  static constexpr int32_t kDealFrames = 30;

  explicit TWukShopScene(TGameState& state);

  // The next update enters afresh; every window hidden.
  void Reset() override;
  // One frame (the main loop's scene 3).
  void Update();
  void Draw() override;

  uint8_t ShopState = stMenu;
  bool Entered = false;
  TWukWindow BlankWindow;
  TWukWindow ShopMessageWindow;
  TWukHelpWindow HelpWindow;
  TWukShopBuyItemWindow BuyWindow;
  TWukShopSellItemWindow SellWindow;
  TWukShopItemNumberWindow NumberWindow;
  TWukWindow PartyBox;
  TWukWindow OwnedBox;
  TWukGoldWindow GoldWindow;
  int32_t WaitCounter = 0;
  int32_t SoldItem = 0;
  int32_t TextX = 8;
  int32_t MaxChars = 50;

  // The mark of the preview for an equipment item: 0 better, 1 no change,
  // 2 worse, 3 already worn; -1 when the member cannot use the item or it is
  // no equipment.
  int32_t PreviewMark(int32_t slot, int32_t itemId);
  // The member can use the item (by class or by actor, as the database
  // says); a shield never by one wielding two weapons.
  bool MemberCanUse(int32_t slot, int32_t itemId);

 private:
  void Enter();
  void Leave();
  void ShowMenu(bool firstTime);
  void BuyList();
  void BuyQuantity();
  void Bought();
  void SellList();
  void SellQuantity();
  void Sold();
  void ShowOwned(int32_t itemId);
  // The message line of the current state at (TextX, 8).
  void Message(const std::string& text);
  void DrawPreview(int32_t itemId);
  void PlaySound(int which);

  // The item under the list's cursor when ShowOwned last ran.
  int32_t shownItem_ = 0;
};
