// The shop's rules on a small state: how many can be bought (by the gold, by
// 99 less what is owned, anything at a price of 0) and the quantity keys
// within that; what refuses a purchase or a sale; selling at the integer
// half price; the branch byte over a visit; the preview marks, with the
// member's equipment as it was afterwards.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/BranchRef.h"
#include "game/WGD_Player.h"
#include "platform/codepage/code_page.h"
#include "scenes/WS_Shop.h"
#include "tests/support/MenuTestData.h"
#include "tests/support/SceneLinkFakes.h"
#include "tests/support/TextProbe.h"
#include "tests/support/WindowTestState.h"

namespace {

using namespace menu_data;

constexpr int32_t kWare = 20;
constexpr int32_t kKnife = 21;

class ShopRulesTest : public ::testing::Test, public TWindowTestState {
 protected:
  ShopRulesTest() {
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<text_probe::ByteGlyphs>());
    System().Skin.SetScreen(&draw.ScreenBoard());
    Fill();
    TWukItemItem& ware = *DbItem->GetOrCreate(kWare);
    ware.Name = "Ware";
    ware.Kind = kItemCommon;
    TWukItemItem& knife = *DbItem->GetOrCreate(kKnife);
    knife.Name = "Knife";
    knife.Kind = kItemWeapon;
    knife.Attack = 2;
    g.State.Actors = std::make_unique<TWukgPlayer>(g.State);
    g.State.Actors->Reset();
    g.State.PartyActors = g.State.Actors.get();
    branches.Frames.push_back({1, {9}});
    g.State.SetSceneIndex(sceneShop);
    shop = std::make_unique<TWukShopScene>(g.State);
    shop->ResultTarget = TBranchRef(branches, 1, 0);
  }
  // Enters a shop of this type with these goods (one frame).
  void Open(int32_t type, std::vector<int32_t> goods) {
    shop->ShopType = type;
    shop->Goods = std::move(goods);
    shop->Update();
    audio.Clear();
  }
  // One frame with the button newly pressed (and repeated).
  void Key(int button) {
    input.Triggered = input.Repeated = TMultiInput::Bit(button);
    shop->Update();
    input.Triggered = input.Repeated = 0;
  }
  void Keys(int button, int n) {
    for (int i = 0; i < n; ++i) Key(button);
  }
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) shop->Update();
  }
  void Stock(int32_t gold, int32_t owned) {
    Party().AddGold(gold);
    if (owned > 0) Party().AddItem(kWare, owned);
  }
  void Members(std::initializer_list<int32_t> ids) {
    while (Party().MemberCount() > 0) Party().RemoveMember(Party().MemberId(0));
    for (int32_t id : ids) Party().AddMember(id);
  }
  int Branch() const { return branches.Frames[0].branches[0]; }

  TFakeBranchOwner branches;
  std::unique_ptr<TWukShopScene> shop;
};

// The quantity starts at 1 and goes up to Min(gold div price, 99 - owned);
// a price of 0 lets 99 less the owned be taken. Up past the maximum stops
// there, down never goes below 1, and the purchase takes that many.
TEST_F(ShopRulesTest, BuyMaximumByGoldAndByWhatIsOwned) {
  struct Case {
    int32_t gold, price, owned, maximum;
  };
  const Case cases[] = {
      {100, 10, 0, 10},  {100, 30, 0, 3},  {10, 10, 0, 1},         {5000, 10, 0, 99},
      {5000, 10, 95, 4}, {100, 10, 98, 1}, {999999, 1, 0, 99},     {0, 0, 0, 99},
      {0, 0, 40, 59},    {35, 7, 93, 5},   {999999, 999999, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gold " << c.gold << " price " << c.price << " owned " << c.owned);
    Party().Clear();
    DbItem->ItemById(kWare).Price = c.price;
    Stock(c.gold, c.owned);
    shop->Reset();
    Open(1, {kWare});
    Key(TMultiInput::btnDecision);
    ASSERT_EQ(shop->ShopState, TWukShopScene::stBuyQuantity);
    EXPECT_EQ(shop->NumberWindow.Quantity, 1);
    EXPECT_EQ(shop->NumberWindow.Maximum, c.maximum);
    Keys(TMultiInput::btnUp, 11);
    EXPECT_EQ(shop->NumberWindow.Quantity, c.maximum);
    Key(TMultiInput::btnRight);
    EXPECT_EQ(shop->NumberWindow.Quantity, c.maximum);
    Keys(TMultiInput::btnDown, 11);
    EXPECT_EQ(shop->NumberWindow.Quantity, 1);
    Key(TMultiInput::btnLeft);
    EXPECT_EQ(shop->NumberWindow.Quantity, 1);
    Keys(TMultiInput::btnUp, 11);
    Key(TMultiInput::btnDecision);
    EXPECT_EQ(shop->ShopState, TWukShopScene::stBought);
    EXPECT_EQ(Party().Gold(), c.gold - c.maximum * c.price);
    EXPECT_EQ(Party().ItemCount(kWare), c.owned + c.maximum);
  }
}

// The quantity keys: right and left step by one, up and down by ten, held
// to 1..Maximum; the cursor sound only when the figure changes.
TEST_F(ShopRulesTest, QuantityKeysStayWithinOneAndTheMaximum) {
  DbItem->ItemById(kWare).Price = 4;
  Stock(100, 0);
  Open(1, {kWare});
  Key(TMultiInput::btnDecision);
  ASSERT_EQ(shop->NumberWindow.Maximum, 25);
  audio.Clear();
  struct Step {
    int button;
    int32_t quantity;
    bool sound;
  };
  const Step steps[] = {
      {TMultiInput::btnLeft, 1, false}, {TMultiInput::btnDown, 1, false}, {TMultiInput::btnRight, 2, true},
      {TMultiInput::btnUp, 12, true},   {TMultiInput::btnUp, 22, true},   {TMultiInput::btnUp, 25, true},
      {TMultiInput::btnUp, 25, false},  {TMultiInput::btnDown, 15, true}, {TMultiInput::btnLeft, 14, true},
      {TMultiInput::btnDown, 4, true},  {TMultiInput::btnDown, 1, true},
  };
  for (const Step& s : steps) {
    audio.Clear();
    Key(s.button);
    EXPECT_EQ(shop->NumberWindow.Quantity, s.quantity) << "button " << s.button;
    EXPECT_EQ(audio.PlayedSounds(),
              s.sound ? std::vector<std::string>{"Cursor"} : std::vector<std::string>{});
  }
  // The total beside the quantity: 1 x 4.
  EXPECT_EQ(text_probe::ReadText(shop->NumberWindow.ContentsSheet, 128 - 6, 72, 8), "       4");
}

// The cursor boxes stand 4 pixels around what they pick: the menu's command
// rows span the message window's own choice rows (292 wide, 220 beside a
// face), and the quantity box holds its two digits at x 158.
TEST_F(ShopRulesTest, TheCursorBoxesHoldWhatTheyPick) {
  struct Case {
    const char* face;
    int32_t right;
    TRect commands;
  };
  const Case cases[] = {
      {"", 0, Bounds(10, 24, 300, 16)},
      {"Face", 0, Bounds(82, 24, 228, 16)},
      {"Face", 1, Bounds(10, 24, 228, 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "face '" << c.face << "' right " << c.right);
    System().FaceName = c.face;
    System().FaceRight = c.right;
    System().EventMessage = 1;
    shop = std::make_unique<TWukShopScene>(g.State);
    shop->ResultTarget = TBranchRef(branches, 1, 0);
    Open(0, {kWare});
    EXPECT_EQ(shop->ShopMessageWindow.ItemRect(0), c.commands);
  }
  Stock(100, 0);
  Key(TMultiInput::btnDecision);  // Buy
  Key(TMultiInput::btnDecision);  // the ware
  ASSERT_EQ(shop->NumberWindow.Quantity, 1);
  EXPECT_EQ(shop->NumberWindow.ItemRect(0), Bounds(154, 40, 20, 16));
}

// Too little gold, 99 already owned, a shop without goods: the buzzer, and
// the list stays with nothing spent. No goods still show one empty row.
TEST_F(ShopRulesTest, PurchasesTheListRefuses) {
  struct Case {
    const char* what;
    int32_t gold, price, owned;
    std::vector<int32_t> goods;
  };
  const Case cases[] = {
      {"gold below the price", 9, 10, 0, {kWare}},     {"99 owned", 1000, 10, 99, {kWare}},
      {"99 owned at price 0", 0, 0, 99, {kWare}},      {"no goods", 1000, 10, 0, {}},
      {"goods the database lacks", 1000, 10, 0, {77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Party().Clear();
    DbItem->ItemById(kWare).Price = c.price;
    Stock(c.gold, c.owned);
    shop->Reset();
    Open(1, c.goods);
    EXPECT_EQ(shop->BuyWindow.ItemCount, 1);
    Key(TMultiInput::btnDecision);
    EXPECT_EQ(shop->ShopState, TWukShopScene::stBuyList);
    EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Buzzer"});
    EXPECT_EQ(Party().Gold(), c.gold);
    EXPECT_EQ(Branch(), 1);
  }
}

// Selling pays the integer half of the price a piece, up to what is owned;
// an item of price 0 and an empty inventory are refused. Selling the last of
// the last entry moves the cursor onto the entry before it.
TEST_F(ShopRulesTest, SellingPaysHalfThePriceUpToWhatIsOwned) {
  DbItem->ItemById(kWare).Price = 7;
  DbItem->ItemById(kPotion).Price = 0;
  Party().AddItem(kPotion, 2);
  Party().AddItem(kWare, 3);
  Open(2, {});
  EXPECT_EQ(Branch(), 1);

  Key(TMultiInput::btnDecision);
  EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Buzzer"}) << "price 0 cannot be sold";
  EXPECT_EQ(shop->ShopState, TWukShopScene::stSellList);

  Key(TMultiInput::btnRight);
  ASSERT_EQ(shop->SellWindow.SelectedItem(), kWare);
  Key(TMultiInput::btnDecision);
  ASSERT_EQ(shop->ShopState, TWukShopScene::stSellQuantity);
  EXPECT_EQ(shop->NumberWindow.Maximum, 3);
  Keys(TMultiInput::btnUp, 2);
  EXPECT_EQ(shop->NumberWindow.Quantity, 3);
  Key(TMultiInput::btnDecision);
  EXPECT_EQ(shop->ShopState, TWukShopScene::stSold);
  EXPECT_EQ(Party().Gold(), 9) << "3 x (7 div 2)";
  EXPECT_EQ(Party().ItemCount(kWare), 0);
  EXPECT_EQ(Branch(), 0);

  // The line after the sale stays 30 frames, then the list is back.
  Wait(TWukShopScene::kDealFrames - 1);
  EXPECT_EQ(shop->ShopState, TWukShopScene::stSold);
  Wait(1);
  EXPECT_EQ(shop->ShopState, TWukShopScene::stSellList);
  EXPECT_EQ(shop->SellWindow.Cursor, 0);
  EXPECT_EQ(shop->SellWindow.SelectedItem(), kPotion);

  // With the inventory empty there is nothing to sell.
  Party().RemoveItem(kPotion, 2);
  shop->Reset();
  Open(2, {});
  EXPECT_EQ(shop->SellWindow.SelectedItem(), 0);
  Key(TMultiInput::btnDecision);
  EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Buzzer"});
  EXPECT_EQ(shop->ShopState, TWukShopScene::stSellList);
}

// The branch byte is 1 from the shop's opening and 0 after the first deal,
// for the rest of the visit; a visit without a deal leaves 1. Cancel goes
// back to the menu in a shop that buys and sells, and leaves for the field
// from the single list of the others; any other type buys and sells.
TEST_F(ShopRulesTest, TheBranchByteOverAVisitAndTheWaysOut) {
  DbItem->ItemById(kWare).Price = 5;
  Stock(50, 0);
  Open(0, {kWare});
  EXPECT_EQ(Branch(), 1);
  Key(TMultiInput::btnDecision);  // buy
  Key(TMultiInput::btnDecision);  // the ware
  Key(TMultiInput::btnDecision);  // one
  EXPECT_EQ(Branch(), 0);
  Wait(TWukShopScene::kDealFrames);
  EXPECT_EQ(shop->ShopState, TWukShopScene::stBuyList);
  Key(TMultiInput::btnDecision);
  Key(TMultiInput::btnCancel);
  EXPECT_EQ(shop->ShopState, TWukShopScene::stBuyList) << "cancel on the quantity";
  Key(TMultiInput::btnCancel);
  EXPECT_EQ(shop->ShopState, TWukShopScene::stMenu);
  EXPECT_EQ(g.State.SceneIndex(), sceneShop);
  Key(TMultiInput::btnCancel);
  EXPECT_EQ(g.State.SceneIndex(), sceneField);
  EXPECT_EQ(Branch(), 0) << "still 0 after leaving";
  EXPECT_EQ(Party().Gold(), 45);

  for (int32_t type : {1, 2}) {
    SCOPED_TRACE(type);
    branches.Frames[0].branches[0] = 9;
    g.State.SetSceneIndex(sceneShop);
    Open(type, {kWare});
    EXPECT_EQ(Branch(), 1);
    Key(TMultiInput::btnCancel);
    EXPECT_EQ(g.State.SceneIndex(), sceneField);
    EXPECT_EQ(Branch(), 1) << "no deal";
  }
  // A type the shop does not have buys and sells.
  g.State.SetSceneIndex(sceneShop);
  Open(7, {kWare});
  EXPECT_EQ(shop->ShopState, TWukShopScene::stMenu);
  Key(TMultiInput::btnDown);
  Key(TMultiInput::btnDecision);
  EXPECT_EQ(shop->ShopState, TWukShopScene::stSellList);
}

// The preview's mark for a member that can use the item: 0 a higher total
// of attack, defence, spirit and agility, 1 the same, 2 lower, 3 the same
// and already worn; a wielder of two weapons tries a weapon in the second
// hand too. -1 for a member that cannot use it and for what is not
// equipment. The member's equipment is as it was afterwards.
TEST_F(ShopRulesTest, PreviewMarksLeaveTheEquipmentAsItWas) {
  struct Case {
    const char* what;
    std::array<int32_t, 5> worn;
    bool twoWeapons;
    int32_t item;
    int32_t mark;
  };
  const Case cases[] = {
      {"a sword on bare hands", {0, 0, 0, 0, 0}, false, kSword, 0},
      {"the sword worn", {kSword, 0, 0, 0, 0}, false, kSword, 3},
      {"the axe over the sword", {kSword, 0, 0, 0, 0}, false, kAxe, 0},
      {"the sword over the axe", {kAxe, 0, 0, 0, 0}, false, kSword, 2},
      {"the axe over sword and shield, which it takes off", {kSword, kShield, 0, 0, 0}, false, kAxe, 2},
      {"the shield over the axe, which it takes off", {kAxe, 0, 0, 0, 0}, false, kShield, 2},
      {"a cap that adds nothing", {0, 0, 0, 0, 0}, false, kCursedCap, 1},
      {"the worn sword in the free second hand", {kSword, 0, 0, 0, 0}, true, kSword, 0},
      {"a knife: worse in the first hand, better in the second", {kSword, 0, 0, 0, 0}, true, kKnife, 0},
      {"a knife for one hand only", {kSword, 0, 0, 0, 0}, false, kKnife, 2},
      {"a shield for two weapons", {kSword, kKnife, 0, 0, 0}, true, kShield, -1},
      {"medicine", {0, 0, 0, 0, 0}, false, kPotion, -1},
  };
  Members({1});
  TWukgPlayerItem& actor = g.State.Actors->Actor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    actor.TwoWeapons = c.twoWeapons ? 1 : 0;
    for (int32_t s = 0; s < 5; ++s) actor.SetEquipment(s, 0);
    for (int32_t s = 0; s < 5; ++s) actor.SetEquipment(s, c.worn[static_cast<size_t>(s)]);
    const int32_t total = actor.ParamTotal();
    EXPECT_EQ(shop->PreviewMark(0, c.item), c.mark);
    for (int32_t s = 0; s < 5; ++s)
      EXPECT_EQ(actor.Equipment(s), c.worn[static_cast<size_t>(s)]) << "slot " << s;
    EXPECT_EQ(actor.ParamTotal(), total);
  }
}

// Who can use an item: by the actor set, or by the class set when the
// database equips by class.
TEST_F(ShopRulesTest, UsableByActorOrByClass) {
  Members({1, 2});
  TWukItemItem& sword = DbItem->ItemById(kSword);
  sword.ActorSetCount = 2;
  sword.ActorSet = {0, 1};
  EXPECT_FALSE(shop->MemberCanUse(0, kSword));
  EXPECT_TRUE(shop->MemberCanUse(1, kSword));
  EXPECT_EQ(shop->PreviewMark(0, kSword), -1);

  DbSystem->ClassBasedEquipment = 1;
  sword.ClassSetCount = 1;
  sword.ClassSet = {0};
  EXPECT_FALSE(shop->MemberCanUse(0, kSword)) << "no class is the set's first entry";
  EXPECT_FALSE(shop->MemberCanUse(1, kSword));
  sword.ClassSet = {1};
  EXPECT_TRUE(shop->MemberCanUse(0, kSword));
  DbSystem->ClassBasedEquipment = 0;
}

// The message line is cut to 50 bytes at x 8, or to 38 beside a message
// face (at x 80 with the face on the left); a double-byte character that
// would straddle the cut is left out whole.
TEST_F(ShopRulesTest, MessagesAreCutToWholeCharacters) {
  struct Case {
    const char* what;
    bool face;
    int32_t faceRight;
    std::string text;
    int32_t x;
    // What the line shows from x on, one place for each byte's width.
    int places;
    std::string shown;
  };
  const std::string wide = platform::Utf8ToCodePage("中");
  const Case cases[] = {
      {"fits", false, 0, std::string(48, 'a') + wide, 8, 51, std::string(48, 'a') + "# "},
      {"straddles 50", false, 0, std::string(49, 'a') + wide, 8, 51, std::string(49, 'a') + "  "},
      {"beside a face on the left", true, 0, std::string(37, 'a') + wide, 80, 39,
       std::string(37, 'a') + "  "},
      {"beside a face on the right", true, 1, std::string(36, 'a') + wide + "b", 8, 39,
       std::string(36, 'a') + "# "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    System().FaceName = c.face ? "Hero" : "";
    System().EventMessage = 1;
    System().FaceRight = c.faceRight;
    DbVocabulary->ShopTerms(0).Shop6 = c.text;
    shop->Reset();
    Open(1, {kSword});
    EXPECT_EQ(shop->TextX, c.x);
    EXPECT_EQ(text_probe::ReadText(shop->ShopMessageWindow.ContentsSheet, c.x, 8, c.places), c.shown);
  }
}

}  // namespace
