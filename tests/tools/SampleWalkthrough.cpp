// The sample game won through the whole program on the virtual clock, by
// keys alone: the logo, New Game, the villagers (the woman's number, the
// elder's errand and gold, Sela joining), the shop and a night at the inn,
// battles on the field until every hero has gained levels and skills, the
// ship to the shrine's isle, the spring, the wraith beaten in battle and the
// ending's pages, back to the title. The game state at the ending is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/GameState.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Shop.h"
#include "scenes/WS_Title.h"
#include "scenes/battle/WS_Battle.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/KeyPlay.h"
#include "tests/support/PlayHarness.h"
#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

using namespace sample;

TGameState& Game() { return KeyPlay::State(); }
TWukMessageWindow& Window() { return KeyPlay::Window(); }
TWukBattleScene& Battle() { return *FormWukGameMain->BattleScene(); }
TWukgParty& Party() { return *Game().Party; }
bool Lit() { return FormWukGameMain->Draw().ScreenBoard().Brightness == 100; }
bool Idle() { return !Window().IsVisible() && !Game().Scripter->IsRunning(); }

class Walkthrough : public KeyPlay {
 public:
  Walkthrough() { WriteSampleGame(h.Folder()); }

  // While a battle is on: Auto from the party command, and decision now and
  // then for the battle's messages. False when no battle is on.
  bool Fight() {
    if (Game().SceneIndex() != sceneBattle) return false;
    TWukBattleScene& b = Battle();
    if (b.Started && b.BattleMessageWindow.IsVisible() &&
        b.BattleMessageWindow.Lines[0] == "Monsters draw near!")
      sawBattleStart = true;
    if (b.EndStage == 2) victoryShown = true;
    if (b.PartyCommandWindow.IsOpen() && b.PartyCommandWindow.Active && !Window().IsVisible())
      Tap(b.PartyCommandWindow.Cursor == 1 ? platform::VK_RETURN : platform::VK_DOWN);
    else if (h.Frame() % 4 == 0) Tap(platform::VK_RETURN);
    return true;
  }
  // Walks to (x, y) on the current map, fighting what it meets on the way.
  Step Walk(int32_t x, int32_t y) {
    Step walk = WalkTo(x, y);
    return [this, walk] {
      if (Fight()) {
        Hold(0);
        return false;
      }
      if (!Idle() || Game().SceneIndex() != sceneField) {
        Hold(0);
        if (TextWaiting()) Tap(platform::VK_RETURN);  // the victory's lines
        return false;
      }
      return walk();
    };
  }
  // Turns the party to face d (0 up, 1 right, 2 down, 3 left) and presses
  // decision once.
  Step Press(uint8_t d) {
    static const int keys[4] = {platform::VK_UP, platform::VK_RIGHT, platform::VK_DOWN, platform::VK_LEFT};
    return [this, d] {
      if (Party().Facing != d) {
        Tap(keys[d]);
        return false;
      }
      Tap(platform::VK_RETURN);
      return true;
    };
  }
  // Decision on every page until the message window is gone.
  Step ReadAll() {
    return [this] {
      if (Idle()) return true;
      if (TextWaiting()) Tap(platform::VK_RETURN);
      return false;
    };
  }
  // A page with this first line, typed out: decision.
  Step Page(std::string first) {
    return [this, first] {
      if (!TextWaiting() || Window().Lines[0] != first) return false;
      Tap(platform::VK_RETURN);
      return true;
    };
  }

  bool sawBattleStart = false;
  bool victoryShown = false;
};

int32_t LowestLevel() {
  int32_t level = 99;
  for (int32_t i = 0; i < PartySize(Game()); ++i) level = std::min(level, PartyMember(Game(), i)->Level());
  return level;
}

}  // namespace

TEST(SampleWalkthrough, TheGameIsWonFromTheLogoToTheEnding) {
  constexpr int64_t kMaxFrames = 200000;
  Walkthrough play;
  play.Then("the title", [&] {
    TWukTitleScene* title = FormWukGameMain->TitleScene();
    if (Game().SceneIndex() != sceneTitle || !title->CommandWindow.IsOpen() || !Lit()) return false;
    play.Tap(platform::VK_RETURN);  // New Game
    return true;
  });
  play.Then("the village",
            [] { return Game().SceneIndex() == sceneField && Party().MapId == ids::kMapTown; });
  play.Then("the opening", play.Dismiss());
  play.Then("its second page", play.Dismiss());
  play.Then("the opening read", play.ReadAll());

  // The woman's number: seven, for 50 G.
  play.Then("to the woman", play.WalkTo(14, 12));
  play.Then("along the square", play.WalkTo(9, 12));
  play.Then("before the woman", play.WalkTo(9, 10));
  play.Then("talk to the woman", play.TalkUp());
  play.Then("seven", [&] {
    if (!Window().Active || Window().NumberDigits == 0) {
      if (KeyPlay::TextWaiting()) play.Tap(platform::VK_RETURN);
      return false;
    }
    play.Tap(Window().NumberValue == 7 ? platform::VK_RETURN : platform::VK_UP);
    return Window().NumberValue == 7;
  });
  play.Then("her prize", play.ReadAll());
  play.Then("50 G", [] { return Game().PartyInfo->Gold() == 50; });

  // The elder's errand: the key and 150 G; the night falls.
  play.Then("to the elder", play.WalkTo(22, 12));
  play.Then("before the elder", play.WalkTo(22, 9));
  play.Then("talk to the elder", play.TalkUp());
  play.Then("his first page", play.Dismiss());
  play.Then("I will", [&] {
    if (!Window().Active || Window().TypeWait != 0) return false;
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the key and the gold", play.Dismiss());
  play.Then("nightfall", play.Page("Night falls over Dawnfield."));
  play.Then("night has fallen", play.ReadAll());
  play.Then("the errand taken", [] {
    EXPECT_TRUE(Game().PartyInfo->HasItem(ids::kOldKey));
    EXPECT_EQ(Game().PartyInfo->Gold(), 200);
    return true;
  });

  // Sela at (10, 16) joins.
  play.Then("back to the square", play.WalkTo(22, 12));
  play.Then("to Sela", play.WalkTo(10, 12));
  play.Then("above Sela", play.WalkTo(10, 15));
  play.Then("talk to Sela", play.Press(2));
  play.Then("Sela joins", play.ReadAll());
  play.Then("four heroes", [] {
    EXPECT_EQ(PartySize(Game()), 4);
    return true;
  });

  // The shop: five potions.
  play.Then("back up", play.WalkTo(10, 12));
  play.Then("along the square", play.WalkTo(6, 12));
  play.Then("before the inn", play.WalkTo(6, 7));
  play.Then("through the door", play.HoldUntilOnMap(platform::VK_UP, ids::kMapHouse));
  play.Then("inside", [] { return Party().Y == 10 && Lit(); });
  play.Then("to the counter", play.WalkTo(7, 5));
  play.Then("before the merchant", play.WalkTo(10, 5));
  play.Then("talk to the merchant", play.TalkUp());
  play.Then("his greeting", play.Dismiss());
  play.Then("the shop", [] { return Game().SceneIndex() == sceneShop && Lit(); });
  play.Then("buy", [&] {
    TWukShopScene& s = *FormWukGameMain->ShopScene();
    if (s.ShopState != TWukShopScene::stMenu) return false;
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("five potions", [&] {
    TWukShopScene& s = *FormWukGameMain->ShopScene();
    if (s.ShopState == TWukShopScene::stBuyList) play.Tap(platform::VK_RETURN);  // the potion heads the list
    if (s.ShopState != TWukShopScene::stBuyQuantity) return false;
    play.Tap(s.NumberWindow.Quantity < 5 ? platform::VK_RIGHT : platform::VK_RETURN);
    return s.NumberWindow.Quantity == 5;
  });
  play.Then("bought", [] { return FormWukGameMain->ShopScene()->ShopState == TWukShopScene::stBought; });
  play.Then("leave the shop", [&] {
    if (Game().SceneIndex() != sceneShop) return true;
    const uint8_t state = FormWukGameMain->ShopScene()->ShopState;
    if (state == TWukShopScene::stBuyList || state == TWukShopScene::stMenu) play.Tap(platform::VK_ESCAPE);
    return false;
  });
  play.Then("his thanks", play.ReadAll());
  play.Then("paid", [] {
    EXPECT_EQ(Game().PartyInfo->Gold(), 100);
    EXPECT_EQ(Game().PartyInfo->ItemCount(ids::kPotion), 5);
    return true;
  });

  // A night at the inn: the lullaby plays once through, a few seconds.
  play.Then("to the innkeeper", play.WalkTo(3, 5));
  play.Then("talk to the innkeeper", play.TalkUp());
  play.Then("stay", [&] {
    if (!Window().Active || Window().TypeWait != 0) return false;
    play.Tap(platform::VK_RETURN);
    return true;
  });
  // The night ends when the tune has played through; the tune plays on the
  // sound card's clock, so the sound card plays a frame's worth each frame.
  int64_t nightStart = 0, nightEnd = 0;
  bool listening = false;
  for (int64_t f = 1; f < kMaxFrames; ++f)
    play.h.At(f, [&] {
      if (listening) play.h.Host().headlessAudio.Render(44100 / 60);
    });
  play.Then("the night", [&] {
    listening = true;
    if (Game().System->CurrentMusic.Name != asset::kMusInn) return false;
    nightStart = play.h.Frame();
    return true;
  });
  play.Then("the morning", [&] {
    if (Game().System->CurrentMusic.Name == asset::kMusInn) return false;
    nightEnd = play.h.Frame();
    listening = false;
    return true;
  });
  play.Then("good morning", play.ReadAll());

  // Out to Greenvale: battles until every hero stands at level 6.
  play.Then("to the door", play.WalkTo(6, 10));
  play.Then("out", play.HoldUntilOnMap(platform::VK_DOWN, ids::kMapTown));
  play.Then("the village again", [] { return Party().X == 6 && Party().Y == 7 && Lit(); });
  play.Then("to the gate", play.WalkTo(6, 12));
  play.Then("along the square", play.WalkTo(14, 12));
  play.Then("through the gate", play.HoldUntilOnMap(platform::VK_DOWN, ids::kMapField));
  play.Then("Greenvale", [] { return Party().X == 15 && Party().Y == 27 && Lit(); });
  play.Then("off the road", play.Walk(18, 27));
  play.Then("north", play.Walk(18, 22));
  bool east = true;
  int32_t battles = 0;
  bool inBattle = false;
  play.Then("battles", [&] {
    const bool fighting = Game().SceneIndex() == sceneBattle;
    if (fighting && !inBattle) ++battles;
    inBattle = fighting;
    if (!fighting && LowestLevel() >= 6 && Idle()) return true;
    const int32_t x = east ? 28 : 18;
    if (play.Walk(x, 22)()) east = !east;
    return false;
  });
  play.Then("grown", [&] {
    EXPECT_TRUE(play.sawBattleStart) << "the battle's first line";
    for (int32_t id = 1; id <= 4; ++id) {
      const TWukgPlayerItem& a = Game().Actors->Actor(id);
      EXPECT_GE(a.Level(), 6) << id;
      EXPECT_TRUE(a.HasSkill(id == 2 ? ids::kHeal : id == 4 ? ids::kPowerShot : ids::kCleave)) << id;
    }
    EXPECT_TRUE(Game().Actors->Actor(4).HasSkill(ids::kHeal));
    return true;
  });

  // The ship by the east shore, up the coast to the shrine's isle.
  play.Then("east", play.Walk(36, 21));
  play.Then("up the coast", play.Walk(36, 15));
  play.Then("the shore", play.Walk(38, 15));
  play.Then("board", play.Press(1));
  play.Then("aboard", [] { return Party().Riding && Party().VehicleKind == 2 && Party().SubStep == 0; });
  play.Then("sail north", play.WalkTo(39, 11));
  play.Then("sail east", play.WalkTo(41, 11));
  play.Then("land", play.Press(0));
  play.Then("ashore",
            [] { return !Party().Riding && Party().X == 41 && Party().Y == 10 && Party().SubStep == 0; });
  play.Then("the shrine's gate", play.HoldUntilOnMap(platform::VK_UP, ids::kMapShrine));
  play.Then("inside the shrine", [] { return Party().X == 10 && Party().Y == 13 && Lit(); });

  // The spring, then the wraith.
  play.Then("up the hall", play.WalkTo(10, 8));
  play.Then("to the spring", play.WalkTo(4, 8));
  play.Then("before the spring", play.WalkTo(4, 7));
  play.Then("drink", play.TalkUp());
  play.Then("restored", play.ReadAll());
  play.Then("to the wraith", play.WalkTo(10, 7));
  play.Then("before the wraith", play.WalkTo(10, 6));
  play.Then("face it", play.TalkUp());
  play.Then("a cold wind", play.Dismiss());
  play.Then("the battle", [&] {
    play.victoryShown = false;
    return Game().SceneIndex() == sceneBattle;
  });
  play.Then("the wraith beaten", [&] {
    if (Game().SceneIndex() == sceneBattle) {
      play.Fight();
      return false;
    }
    return Game().SceneIndex() == sceneField;
  });
  play.Then("the wraith fades", [&] {
    EXPECT_TRUE(play.victoryShown);
    return play.Page("The wraith fades into the dawn light.")();
  });
  play.Then("the end", [&] {
    if (!KeyPlay::TextWaiting() || Window().Lines[0] != "- The End -") return false;
    EXPECT_EQ(Game().System->Switch(ids::kSwBossDone), 1);
    std::fputs(PlayHarness::StateText(Game()).c_str(), stdout);
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the title again", [] {
    return Game().SceneIndex() == sceneTitle && FormWukGameMain->TitleScene()->CommandWindow.IsOpen();
  });
  EXPECT_EQ(play.Run(kMaxFrames), 0);
  EXPECT_EQ(play.Unfinished(), "");
  // The night lasted the lullaby: a few seconds of black screen, not ten.
  EXPECT_GT(nightEnd - nightStart, 60);
  EXPECT_LT(nightEnd - nightStart, 6 * 60);
  EXPECT_GE(battles, 3);
  std::printf("a night of %lld frames, %d battles on the field\n",
              static_cast<long long>(nightEnd - nightStart), battles);
}
