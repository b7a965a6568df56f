// The sample game's shop and name entry played through the whole program on
// the virtual clock: the priest's book renames the leader on both pages of
// the table, the guest book shows the new name, and the merchant sells a
// potion and a sword (with the preview's marks for equipment) and buys a
// potion back, and the room after the shop is drawn as it was before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/WD_Item.h"
#include "game/GameState.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Name.h"
#include "scenes/WS_Shop.h"
#include "scenes/WS_Title.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/GoldenScreen.h"
#include "tests/support/PlayHarness.h"
#include "tests/tools/SampleKeyPlay.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

// The tests queue steps by name with Then. A step that returns false is asked again later, and one
// that returns true hands over to the next. The steps reach the scenes through these helpers,
// which go through FormWukGameMain on each call, so no scene reference is kept from one step to
// another.
TGameState& GameState() { return FormWukGameMain->State(); }
TWukMessageWindow& Window() { return *FormWukGameMain->MessageWindow(); }
TWukShopScene& Shop() { return *FormWukGameMain->ShopScene(); }
TWukNameScene& Name() { return *FormWukGameMain->NameScene(); }
bool Lit() { return SampleKeyPlay::Lit(); }
// A frame at the same point of every tile animation's cycle (24, 72 and 96
// frames), so that two frames of a still room can be compared.
bool FieldInStep() {
  // 288 is the least common multiple of 24, 72 and 96 (12, 4 and 3 cycles), so frames 288 and 576
  // show the same tiles. A step that waits for this may have to be asked for up to 287 more
  // frames.
  return GameState().SceneIndex() == sceneField && Lit() && GameState().FrameCounter() % 288 == 0;
}

using Play = SampleKeyPlay;

// The names and message lines are compared as code page bytes, so a kana literal from this source
// has to be converted first.
std::string Cp(const char* utf8) { return platform::Utf8ToCodePage(utf8); }

}  // namespace

TEST(SampleShops, TheLeaderIsRenamedOnBothPagesAndTheGuestBookShowsIt) {
  Play play;
  play.NewGame();
  // The priest at (19, 17) offers the village book.
  play.Then("to the square", play.WalkTo(14, 12));
  play.Then("down the square", play.WalkTo(18, 12));
  play.Then("beside the priest", play.WalkTo(18, 18));
  play.Then("before the priest", play.WalkTo(19, 18));
  play.Then("talk to the priest", play.TalkUp());
  play.Then("yes", [&] {
    // Return is held back until the window takes keys and TypeWait has run out. It then accepts
    // the choice under the cursor without moving it.
    if (!Window().IsOpen() || !Window().Active || Window().TypeWait != 0) return false;
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the book", [] { return GameState().SceneIndex() == sceneName && Name().Entered && Lit(); });
  play.Then("the book open", play.Frames(3));
  play.Then("a name of letters comes up empty", [&] {
    // The empty start matters later: the confirm step waits for exactly two characters, so a
    // leftover letter would keep it waiting.
    EXPECT_EQ(Name().NameView.Name, "");
    EXPECT_TRUE(ScreenMatchesGolden("name_entry_hiragana"));
    play.Tap(platform::VK_RETURN);  // あ
    return true;
  });
  play.Then("katakana", [&] {
    TWukNameInputWindow& t = Name().NameInput;
    // One key is tapped per call and the cursor is read again on the next, so the step need not
    // know how many presses the way takes. The row comes first, then the column, to reach cell (6,
    // 8).
    if (t.CursorY != 8) {
      play.Tap(platform::VK_UP);
      return false;
    }
    if (t.CursorX != 6) {
      play.Tap(platform::VK_RIGHT);
      return false;
    }
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("ギ", [&] {
    TWukNameInputWindow& t = Name().NameInput;
    // The page changes some time after Return was tapped. Without this wait the next Return could
    // pick a character from the old page.
    if (t.Page != 1) return false;
    // Only the row is steered here. The column is still 6 from the katakana key, and ギ stands at
    // column 6 of row 0, so moving the steps before this one would change the character picked.
    if (t.CursorY != 0) {
      play.Tap(platform::VK_DOWN);
      return false;
    }
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("confirm", [&] {
    TWukNameInputWindow& t = Name().NameInput;
    if (Name().NameView.Name != Cp("あギ")) return false;
    if (t.CursorY != 8) {
      play.Tap(platform::VK_UP);
      return false;
    }
    if (t.CursorX != 8) {
      play.Tap(platform::VK_RIGHT);  // over the empty cell at 7
      return false;
    }
    EXPECT_TRUE(ScreenMatchesGolden("name_entry_katakana"));
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("back in the town", [] { return GameState().SceneIndex() == sceneField && Lit(); });
  play.Then("the new name", [] {
    // This reads the actor itself and not the entry window, so it shows that confirming stored the
    // name.
    EXPECT_EQ(GameState().Actors->Actor(1).GetName(), Cp("あギ"));
    return true;
  });
  // The guest book of the inn at (7, 2) names the leader.
  play.Then("beside the priest again", play.WalkTo(18, 18));
  play.Then("up the square", play.WalkTo(18, 12));
  play.Then("along the square", play.WalkTo(6, 12));
  play.Then("before the inn", play.WalkTo(6, 7));
  play.Then("through the door", [&] {
    // The change of map is the sign that the door was passed. Up is held anew on each call until
    // then.
    if (GameState().Party->MapId == sample::ids::kMapHouse) return true;
    play.Hold(platform::VK_UP);
    return false;
  });
  play.Then("inside", [] { return GameState().Party->Y == 10 && Lit(); });
  play.Then("before the book", play.WalkTo(7, 3));
  play.Then("read the book", play.TalkUp());
  play.Then("the name in the book", [&] {
    if (!Play::TextWaiting()) return false;
    EXPECT_EQ(Window().Lines[0], "The guest book. You sign it: " + Cp("あギ") + ".");
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the book closed", [] { return !Window().IsVisible(); });
  // Up to here the steps were only queued. Run plays them, with 20000 as the limit on frames.
  EXPECT_EQ(play.Run(20000), 0);
  // A step that was still waiting when the run ended makes this text differ from the empty one.
  EXPECT_EQ(play.Unfinished(), "");
}

// The sums follow one purse. With 500 G and no potions at the start, two potions at 20 G leave 460
// G, a sword at 80 G leaves 380 G, and one potion sold for 10 G leaves 390 G and one potion.
TEST(SampleShops, TheMerchantSellsAPotionAndASwordAndBuysAPotionBack) {
  Play play;
  play.NewGame();
  // The steps capture these by reference and use them while Run plays, so they must live in the
  // test's own scope, as fieldBefore must.
  int32_t gold = 0, potions = 0;
  play.Then("a purse", [&] {
    GameState().PartyInfo->AddGold(500);
    // Read after the 500 G are added, so that later checks are differences from this sum and do
    // not depend on what a new game starts with.
    gold = GameState().PartyInfo->Gold();
    potions = GameState().PartyInfo->ItemCount(sample::ids::kPotion);
    return true;
  });
  play.Then("to the square", play.WalkTo(14, 12));
  play.Then("along the square", play.WalkTo(6, 12));
  play.Then("before the inn", play.WalkTo(6, 7));
  play.Then("through the door", [&] {
    if (GameState().Party->MapId == sample::ids::kMapHouse) return true;
    play.Hold(platform::VK_UP);
    return false;
  });
  play.Then("inside", [] { return GameState().Party->Y == 10 && Lit(); });
  play.Then("to the counter", play.WalkTo(7, 5));
  play.Then("before the merchant", play.WalkTo(10, 5));
  play.Then("facing him", play.FaceUp());
  std::vector<uint16_t> fieldBefore;
  play.Then("the room before the shop", [&] {
    // The picture is taken with the party already at the counter and facing up, since place and
    // facing are part of the pixels compared at the end.
    if (!FieldInStep()) return false;
    fieldBefore = BoardPixels(FormWukGameMain->Draw().ScreenBoard());
    return true;
  });
  play.Then("talk to the merchant", play.TalkUp());
  play.Then("his greeting", play.Dismiss());
  play.Then("the shop", [] { return GameState().SceneIndex() == sceneShop && Shop().Entered && Lit(); });
  play.Then("the shop open", play.Frames(3));
  play.Then("buy", [&] {
    EXPECT_EQ(Shop().ShopState, TWukShopScene::stMenu);
    EXPECT_TRUE(ScreenMatchesGolden("shop_menu"));
    play.Tap(platform::VK_RETURN);  // buy
    return true;
  });
  play.Then("two potions", [&] {
    TWukShopScene& s = Shop();
    // One step covers two states: Return on the list opens the quantity, and a later call finds
    // the new state and goes on from there.
    if (s.ShopState == TWukShopScene::stBuyList) {
      EXPECT_EQ(s.BuyWindow.SelectedItem(), sample::ids::kPotion);
      play.Tap(platform::VK_RETURN);
      return false;
    }
    if (s.ShopState != TWukShopScene::stBuyQuantity) return false;
    if (s.NumberWindow.Quantity < 2) {
      play.Tap(platform::VK_RIGHT);
      return false;
    }
    // The limit is the smaller of what the purse can pay and what the bag can still hold. With 500
    // G and no potions that is min(25, 99) = 25.
    EXPECT_EQ(s.NumberWindow.Maximum, std::min(gold / 20, 99 - potions)) << "20 G a piece";
    EXPECT_TRUE(ScreenMatchesGolden("shop_quantity"));
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("bought", [&] {
    if (Shop().ShopState != TWukShopScene::stBought) return false;
    EXPECT_EQ(GameState().PartyInfo->Gold(), gold - 40);
    EXPECT_EQ(GameState().PartyInfo->ItemCount(sample::ids::kPotion), potions + 2);
    return true;
  });
  // The cap: the two who wear one see no change (mark 3), Mira would gain.
  play.Then("the cap", [&] {
    TWukShopScene& s = Shop();
    // The bought state has to pass and the list return before the cursor can be moved.
    if (s.ShopState != TWukShopScene::stBuyList) return false;
    if (s.BuyWindow.SelectedItem() != sample::ids::kCap) {
      play.Tap(platform::VK_DOWN);
      return false;
    }
    EXPECT_EQ(s.PreviewMark(0, sample::ids::kCap), 3);
    EXPECT_EQ(s.PreviewMark(1, sample::ids::kCap), 0);
    EXPECT_EQ(s.PreviewMark(2, sample::ids::kCap), 3);
    EXPECT_TRUE(ScreenMatchesGolden("shop_preview_cap"));
    return true;
  });
  play.Then("the sword", [&] {
    TWukShopScene& s = Shop();
    if (s.BuyWindow.SelectedItem() != sample::ids::kBronzeSword) {
      play.Tap(platform::VK_UP);
      return false;
    }
    // Aldo's own sword; the others cannot hold it.
    EXPECT_EQ(s.PreviewMark(0, sample::ids::kBronzeSword), 3);
    EXPECT_FALSE(s.MemberCanUse(1, sample::ids::kBronzeSword));
    // A mark of -1 stands for a member who cannot use the item, unlike 3, which means no change.
    EXPECT_EQ(s.PreviewMark(1, sample::ids::kBronzeSword), -1);
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("one sword", [&] {
    if (Shop().ShopState != TWukShopScene::stBuyQuantity) return false;
    // The quantity is left as it opens, at one, so the purse falls by a single sword's 80 G.
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("bought the sword", [&] {
    if (Shop().ShopState != TWukShopScene::stBought) return false;
    EXPECT_EQ(GameState().PartyInfo->Gold(), gold - 120);
    // The sword Aldo wears is not in this count, or it would be 2.
    EXPECT_EQ(GameState().PartyInfo->ItemCount(sample::ids::kBronzeSword), 1);
    return true;
  });
  play.Then("back to the menu", [&] {
    if (Shop().ShopState != TWukShopScene::stBuyList) return false;
    play.Tap(platform::VK_ESCAPE);
    return true;
  });
  play.Then("sell", [&] {
    TWukShopScene& s = Shop();
    if (s.ShopState != TWukShopScene::stMenu) return false;
    // Sell is entry 1 of the menu, below buy at entry 0.
    if (s.ShopMessageWindow.Cursor != 1) {
      play.Tap(platform::VK_DOWN);
      return false;
    }
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("a potion back", [&] {
    TWukShopScene& s = Shop();
    if (s.ShopState == TWukShopScene::stSellList) {
      if (s.SellWindow.SelectedItem() != sample::ids::kPotion) {
        play.Tap(platform::VK_RIGHT);
        return false;
      }
      play.Tap(platform::VK_RETURN);
      return false;
    }
    if (s.ShopState != TWukShopScene::stSellQuantity) return false;
    // All the potions held can be sold: the ones from the start and the two just bought. The
    // quantity again stays at one.
    EXPECT_EQ(s.NumberWindow.Maximum, potions + 2);
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("sold", [&] {
    if (Shop().ShopState != TWukShopScene::stSold) return false;
    EXPECT_EQ(GameState().PartyInfo->Gold(), gold - 120 + 10) << "half the price";
    EXPECT_EQ(GameState().PartyInfo->ItemCount(sample::ids::kPotion), potions + 1);
    return true;
  });
  play.Then("leave", [&] {
    TWukShopScene& s = Shop();
    // The scene is checked before the state, so no Escape is tapped once the shop has closed. From
    // the sell list it takes one Escape to the menu and another to leave, while the sold state is
    // left to pass by itself.
    if (GameState().SceneIndex() != sceneShop) return true;
    if (s.ShopState == TWukShopScene::stSellList || s.ShopState == TWukShopScene::stMenu)
      play.Tap(platform::VK_ESCAPE);
    return false;
  });
  play.Then("his thanks", [&] {
    if (!Play::TextWaiting()) return false;
    EXPECT_EQ(Window().Lines[0], "Thank you kindly!") << "a deal runs the first case";
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the merchant done", [] { return !Window().IsVisible(); });
  // Every character of the room is drawn as before the shop.
  play.Then("the room after the shop", [&] {
    // Waiting for the same point of the cycle keeps moving tiles from counting as a difference.
    if (!FieldInStep()) return false;
    const TNimbalBoard& screen = FormWukGameMain->Draw().ScreenBoard();
    const std::vector<uint16_t> fieldAfter = BoardPixels(screen);
    const bool same = fieldAfter == fieldBefore;
    EXPECT_TRUE(same) << "the room after the shop differs from the room before it";
    // Both pictures are written only when they differ, so that the changed spot can be found by
    // eye.
    if (!same) {
      WriteFramePng("shop_room_before", fieldBefore, screen.Width(), screen.Height());
      WriteFramePng("shop_room_after", fieldAfter, screen.Width(), screen.Height());
    }
    return true;
  });
  EXPECT_EQ(play.Run(20000), 0);
  EXPECT_EQ(play.Unfinished(), "");
}
