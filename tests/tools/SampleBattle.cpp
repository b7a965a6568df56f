// Battles of the sample game played through the whole program on the virtual
// clock: the test battle of the command line won by Fight commands, escaped
// through the party command, and the boss troop with its battle events; on
// the field, a random encounter won (back on the map) and one lost (game
// over), and an event battle whose defeat continues the script. The battle
// is kept as golden frames in each of the three layouts. In every troop's
// battle the battlers stand apart, the turn marker stands out from what lies
// beneath it, and the target cursor points at its own enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/BattleScripter.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Title.h"
#include "scenes/battle/WS_Battle.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/GoldenFrame.h"
#include "tests/support/GoldenScreen.h"
#include "tests/support/PlayHarness.h"
#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

TGameState& Game() { return FormWukGameMain->State(); }
TWukBattleScene& Battle() { return *FormWukGameMain->BattleScene(); }
TWukMessageWindow& Window() { return *FormWukGameMain->MessageWindow(); }
bool InBattle() { return Game().SceneIndex() == sceneBattle && Battle().Started; }

// Each frame the current step looks at the game and may press a key; when it
// reports done the next step begins. Every step can press decision on its
// own to move a battle along.
class BattlePlay {
 public:
  using Step = std::function<bool()>;

  BattlePlay() {
    platform::UseGlyphSource(platform::CreatePatternGlyphSource());
    sample::WriteSampleGame(h.Folder());
  }
  ~BattlePlay() { platform::UseGlyphSource(platform::CreatePatternGlyphSource()); }

  void Then(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step)}); }
  // Runs until every step is done (then the window is closed), the program
  // ends, or maxFrames.
  int Play(std::vector<std::string> args, int64_t maxFrames) {
    for (int64_t f = 1; f < maxFrames; ++f)
      h.At(f, [this] {
        for (int vk : tapped_) h.Input().Release(vk);
        tapped_.clear();
        if (next_ >= steps_.size()) return;
        if (steps_[next_].step()) {
          ++next_;
          if (next_ == steps_.size()) h.Host().headlessApp.PostClose();
        }
      });
    return h.Run(args, maxFrames);
  }
  std::string Unfinished() const { return next_ < steps_.size() ? steps_[next_].name : ""; }

  // A key down for one frame.
  void Tap(int vk) {
    h.Input().Press(vk);
    tapped_.push_back(vk);
  }
  // Decision every fourth frame: Fight, the first ready actor, its first
  // command (Attack), the first enemy, and every message page.
  void Push() {
    if (h.Frame() % 4 == 0) Tap(platform::VK_RETURN);
  }
  // The title's New Game and the town's opening pages.
  void NewGame() {
    Then("the title", [this] {
      if (!FormWukGameMain->TitleScene()->CommandWindow.IsOpen()) return false;
      Tap(platform::VK_RETURN);
      return true;
    });
    Then("the town's opening", [this] {
      if (Game().SceneIndex() == sceneField && Game().Party->MapId == sample::ids::kMapTown &&
          !Game().Scripter->IsRunning() && !Window().IsVisible())
        return true;
      Push();
      return false;
    });
  }
  // The party carried to (x, y) on a map, as a transfer event does.
  void GoTo(int32_t map, int32_t x, int32_t y) {
    Then("to the map", [=] {
      Game().Links.Field->RequestTeleport(map, x, y, 0);
      return true;
    });
    Then("on the map", [=] {
      const TWukgParty& p = *Game().Party;
      return Game().SceneIndex() == sceneField && p.MapId == map && p.X == x && p.Y == y &&
             FormWukGameMain->Draw().ScreenBoard().Brightness == 100;
    });
    // What the map says on arrival.
    Then("the map's messages", [this] {
      if (!Game().Scripter->IsRunning() && !Window().IsVisible()) return true;
      Push();
      return false;
    });
  }

  PlayHarness h;

 private:
  struct Named {
    std::string name;
    Step step;
  };
  std::vector<Named> steps_;
  size_t next_ = 0;
  std::vector<int> tapped_;
};

int32_t PartyHp() {
  int32_t hp = 0;
  for (int32_t i = 0; i < PartySize(Game()); ++i) hp += PartyMember(Game(), i)->Hp;
  return hp;
}

// Every enemy hits hard enough to fell a member at 1 HP.
void HardFoes() {
  for (TWukMonsterItem* m : *DbMonster) m->Attack = 999;
}

const std::vector<std::string> kTestBattle = {"BattleTest", "", "Window"};

std::vector<std::string> TestBattle(int troop, int placement, int condition, int terrain) {
  std::vector<std::string> args = kTestBattle;
  for (int v : {troop, placement, condition, terrain}) args.push_back(std::to_string(v));
  return args;
}

}  // namespace

// The test battle against two slimes, won by pressing decision: Fight, then
// each ready actor's Attack on the first enemy. The victory's pages are
// shown, the party gains the slimes' gold, and the program ends.
TEST(SampleBattle, TheTestBattleIsWonByFightCommands) {
  BattlePlay play;
  int32_t goldBefore = -1;
  bool won = false;
  play.Then("the party command", [&] {
    if (!InBattle() || !Battle().PartyCommandWindow.IsOpen()) return false;
    EXPECT_EQ(PartySize(Game()), 4);
    EXPECT_EQ(PartyMember(Game(), 0)->Level(), 5);
    goldBefore = Game().PartyInfo->Gold();
    return true;
  });
  play.Then("the victory", [&] {
    if (Battle().EndStage == 2) won = true;
    if (won && Game().PartyInfo->Gold() > goldBefore) return true;
    play.Push();
    return false;
  });
  play.Then("the end", [&] {
    play.Push();
    return false;
  });
  EXPECT_EQ(play.Play(TestBattle(sample::ids::kTroopSlimes, 0, 0, 0), 6000), 0);
  EXPECT_EQ(play.Unfinished(), "the end");
  EXPECT_LT(play.h.Frame(), 6000);
}

// Initiative: the party command's Escape is open; the party flees and the
// test battle ends.
TEST(SampleBattle, TheTestBattleIsEscapedThroughThePartyCommand) {
  BattlePlay play;
  play.Then("the party command", [&] {
    if (!InBattle() || !Battle().PartyCommandWindow.IsOpen()) return false;
    EXPECT_TRUE(Battle().CanPartyEscape());
    return true;
  });
  play.Then("escape", [&] {
    if (Battle().PartyCommandWindow.Cursor == 2) {
      play.Tap(platform::VK_RETURN);
      return true;
    }
    if (play.h.Frame() % 3 == 0) play.Tap(platform::VK_DOWN);
    return false;
  });
  play.Then("fleeing", [&] { return Battle().BattlePhase == TWukBattleScene::phaseEscaping; });
  play.Then("the end", [] { return false; });
  EXPECT_EQ(play.Play(TestBattle(sample::ids::kTroopSlimes, 0, 1, 0), 3000), 0);
  EXPECT_EQ(play.Unfinished(), "the end");
  EXPECT_LT(play.h.Frame(), 3000);
}

// The wraith's troop: its first page speaks before the first action; below
// half its HP (with the shrine's switch on) the second page calls the two
// hidden bats, and the troop is beaten.
TEST(SampleBattle, TheBossTroopRunsItsBattleEvents) {
  BattlePlay play;
  bool spoke = false, called = false;
  play.Then("the party command", [&] {
    if (!InBattle()) return false;
    Game().System->SetSwitch(sample::ids::kSwBossCalm, 1);
    EXPECT_FALSE(Game().Troop->Monster(1).Visible);
    // The party holds out until the wraith is beaten.
    for (int32_t i = 0; i < PartySize(Game()); ++i) {
      TWukgPlayerItem& actor = *PartyMember(Game(), i);
      actor.MaxHpBonus = 9000;
      actor.RecoverAll();
    }
    return true;
  });
  play.Then("the victory", [&] {
    if (Window().IsVisible() && !Window().Lines.empty() && Window().Lines[0].rfind("Wraith:", 0) == 0)
      spoke = true;
    if (Game().Troop->Count() == 3 && Game().Troop->Monster(1).Visible && Game().Troop->Monster(2).Visible)
      called = true;
    if (Battle().EndStage == 2) return true;
    play.Push();
    return false;
  });
  play.Then("the end", [&] {
    play.Push();
    return false;
  });
  EXPECT_EQ(play.Play(TestBattle(sample::ids::kTroopBoss, 0, 0, 0), 20000), 0);
  EXPECT_EQ(play.Unfinished(), "the end");
  EXPECT_TRUE(spoke);
  EXPECT_TRUE(called);
}

// A random encounter on the field: the battle starts from the party's step,
// is won, and the party stands where it stood on the map, its music back.
TEST(SampleBattle, ARandomEncounterIsWonAndThePartyIsBackOnTheMap) {
  BattlePlay play;
  play.NewGame();
  play.GoTo(sample::ids::kMapField, 10, 10);
  play.Then("an encounter", [&] {
    Game().Party->EncounterPending = 1;
    return true;
  });
  play.Then("the battle", [] { return InBattle(); });
  play.Then("back on the field", [&] {
    if (Game().SceneIndex() == sceneField && FormWukGameMain->Draw().ScreenBoard().Brightness == 100)
      return true;
    play.Push();
    return false;
  });
  play.Then("where it was", [&] {
    const TWukgParty& p = *Game().Party;
    EXPECT_EQ(p.MapId, sample::ids::kMapField);
    EXPECT_EQ(p.X, 10);
    EXPECT_EQ(p.Y, 10);
    EXPECT_EQ(Game().PartyInfo->Battles(), 1);
    EXPECT_EQ(Game().PartyInfo->Victories(), 1);
    EXPECT_EQ(Game().System->CurrentMusic.Name, Game().System->BattleReturnMusic.Name);
    EXPECT_FALSE(Battle().Started);
    return true;
  });
  EXPECT_EQ(play.Play({"TestPlay", "", "Window"}, 12000), 0);
  EXPECT_EQ(play.Unfinished(), "");
}

// A random encounter lost (the party at 1 HP, no command given): the defeat's
// page, then game over.
TEST(SampleBattle, ALostEncounterEndsInGameOver) {
  BattlePlay play;
  play.h.onShown = [](TFormWukGameMain&) { HardFoes(); };
  play.NewGame();
  play.GoTo(sample::ids::kMapField, 10, 10);
  play.Then("an encounter", [&] {
    Game().Party->EncounterPending = 1;
    return true;
  });
  play.Then("the battle", [&] {
    if (!InBattle() || !Battle().PartyCommandWindow.IsOpen()) return false;
    for (int32_t i = 0; i < PartySize(Game()); ++i) PartyMember(Game(), i)->Hp = 1;
    play.Tap(platform::VK_RETURN);  // Fight; then no command is given
    return true;
  });
  play.Then("the defeat", [&] {
    if (Battle().EndStage == 1 && PartyHp() == 0) return true;
    return false;
  });
  play.Then("game over", [&] {
    if (Game().SceneIndex() == sceneGameOver) return true;
    play.Push();
    return false;
  });
  EXPECT_EQ(play.Play({"TestPlay", "", "Window"}, 20000), 0);
  EXPECT_EQ(play.Unfinished(), "");
}

// An event battle through the battle command, its defeat allowed to go on:
// the defeat's case of the calling script runs and the game is back on the
// field.
TEST(SampleBattle, AnEventBattleLostContinuesTheScript) {
  BattlePlay play;
  play.h.onShown = [](TFormWukGameMain&) { HardFoes(); };
  play.NewGame();
  play.GoTo(sample::ids::kMapField, 10, 10);
  play.Then("the battle command", [&] {
    TWukEventScriptList script;
    auto add = [&script](int32_t code, int32_t indent, std::vector<int32_t> args) {
      TWukEventScriptLine line;
      line.Code = code;
      line.Indent = indent;
      line.Args = std::move(args);
      script.Add(line);
    };
    // Battle with the wolves, no escape, defeat goes on; the defeat's case
    // turns switch 20 on.
    add(10710, 0, {0, sample::ids::kTroopWolves, 0, 0, 1, 0});
    add(20710, 0, {});
    add(10, 1, {});
    add(20712, 0, {});
    add(10210, 1, {0, 20, 20, 0});
    add(10, 1, {});
    add(20713, 0, {});
    add(0, 0, {});
    Game().Scripter->StartScript(0, script);
    return true;
  });
  play.Then("the battle", [&] {
    if (!InBattle() || !Battle().PartyCommandWindow.IsOpen()) return false;
    EXPECT_TRUE(Battle().EventBattle);
    EXPECT_TRUE(Battle().DefeatContinues);
    for (int32_t i = 0; i < PartySize(Game()); ++i) PartyMember(Game(), i)->Hp = 1;
    play.Tap(platform::VK_RETURN);  // Fight; then no command is given
    return true;
  });
  play.Then("back on the field", [&] {
    if (Game().SceneIndex() == sceneField && !Game().Scripter->IsRunning()) return true;
    EXPECT_NE(Game().SceneIndex(), sceneGameOver);
    if (Battle().EndStage != 0) play.Push();
    return false;
  });
  play.Then("the defeat's case", [&] {
    EXPECT_EQ(Game().System->Switch(20), 1);
    EXPECT_EQ(Game().PartyInfo->Defeats(), 1);
    return true;
  });
  EXPECT_EQ(play.Play({"TestPlay", "", "Window"}, 20000), 0);
  EXPECT_EQ(play.Unfinished(), "");
}

// The battle in each layout, small windows in the enemy-list layout, as
// golden frames: the first frame the party's command (or the gauges) waits.
TEST(SampleBattle, GoldenFramesOfTheThreeLayouts) {
  struct Case {
    const char* name;
    int32_t layout;
    int32_t small;
  };
  const Case cases[] = {
      {"battle_layout0_small", 0, 1},
      {"battle_layout1", 1, 0},
      {"battle_layout2", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattlePlay play;
    play.h.onShown = [&](TFormWukGameMain&) {
      DbBattle->Layout = c.layout;
      DbBattle->SmallWindows = c.small;
    };
    play.Then("the battle waits", [&] {
      if (!InBattle() || FormWukGameMain->Draw().ScreenBoard().Brightness != 100) return false;
      if (c.layout != 0 && !Battle().PartyCommandWindow.IsOpen()) return false;
      if (c.layout == 0 && !Battle().StatusWindow.IsOpen()) return false;
      EXPECT_TRUE(ScreenMatchesGolden(c.name));
      return true;
    });
    EXPECT_EQ(play.Play(TestBattle(sample::ids::kTroopBats, 0, 0, 0), 2000), 0);
    EXPECT_EQ(play.Unfinished(), "");
  }
}

// The test battle against the slimes as golden frames of two actions: the
// first actor striking an enemy, and the sorceress's Fire on a slime, chosen
// through the Skill command, while its animation plays.
TEST(SampleBattle, GoldenFramesOfAnAttackAndASkill) {
  BattlePlay play;
  bool struck = false, cast = false;
  play.Then("an attack and a skill", [&] {
    TWukBattleScene& b = Battle();
    if (!InBattle()) return false;
    // The test party's sorceress knows no spell at her level yet.
    Game().Actors->Actor(2).LearnSkill(sample::ids::kFire);
    for (int32_t i = 0; i < PartySize(Game()) && !struck; ++i) {
      const TWukgPlayerItem& actor = *PartyMember(Game(), i);
      if (actor.Pose == 1 && actor.PoseTimer == 40) {
        EXPECT_TRUE(ScreenMatchesGolden("battle_attack"));
        struck = true;
      }
    }
    const TWukgMonster& troop = *Game().Troop;
    if (!cast && troop.AnimationRunning && troop.AnimationId == 2 && troop.AnimationCounter == 12) {
      EXPECT_TRUE(ScreenMatchesGolden("battle_skill"));
      cast = true;
    }
    if (struck && cast) return true;
    // The sorceress (actor 2) takes Skill, then Fire, then the first slime.
    if (!cast && b.CurrentActorId == 2) {
      if (b.CommandWindow.IsOpen() && b.CommandWindow.Active && b.CommandWindow.Cursor != 1) {
        if (play.h.Frame() % 4 == 0) play.Tap(platform::VK_DOWN);
        return false;
      }
    }
    play.Push();
    return false;
  });
  play.Then("the end", [&] {
    play.Push();
    return false;
  });
  EXPECT_EQ(play.Play(TestBattle(sample::ids::kTroopSlimes, 0, 0, 0), 6000), 0);
  EXPECT_TRUE(struck);
  EXPECT_TRUE(cast);
}

namespace {

using Picture = std::vector<uint16_t>;

Picture Screenshot() {
  Battle().Draw();
  return BoardPixels(FormWukGameMain->Draw().ScreenBoard());
}
// The screen offsets where two pictures differ.
std::vector<int> Changed(const Picture& a, const Picture& b) {
  std::vector<int> at;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) at.push_back(static_cast<int>(i));
  return at;
}
int Overlap(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return static_cast<int>(both.size());
}
// The least distance in pixels between two sets of screen offsets.
double Distance(const std::vector<int>& a, const std::vector<int>& b) {
  double best = std::numeric_limits<double>::max();
  for (int p : a)
    for (int q : b) {
      const int dx = p % 320 - q % 320, dy = p / 320 - q / 320;
      best = std::min(best, std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    }
  return best;
}
// A pixel stands out from what lies beneath it by a quarter of the
// brightness range.
constexpr int kStandsOut = 64;
// Brightness of an RGB565 pixel, 0 to 255.
int Luma(uint16_t c) {
  const int r = (c >> 11) * 255 / 31, g = ((c >> 5) & 63) * 255 / 63, b = (c & 31) * 255 / 31;
  return (299 * r + 587 * g + 114 * b) / 1000;
}

}  // namespace

// Each troop in the test battle, on the backdrop it is met on, with the
// members that come in later shown from the start: every battler's picture
// keeps clear of every other's; the turn marker over each hero, in each of
// its blink cells, touches no other battler and a good part of it stands out
// from the picture beneath (the pale sky as much as the dark cave); the
// target cursor at each enemy touches nobody and lies at most half as far
// from that enemy as from any other battler. The markers are drawn where the
// status window and the battle put them: the turn marker's corner 40 pixels
// above the hero's middle, the cursor's at the enemy's right edge.
TEST(SampleBattle, BattlersStandApartAndTheMarkersRead) {
  struct Case {
    int troop;
    const char* backdrop;
  };
  const Case cases[] = {{sample::ids::kTroopSlimes, sample::asset::kBackGrass},
                        {sample::ids::kTroopBats, sample::asset::kBackShore},
                        {sample::ids::kTroopWolves, sample::asset::kBackGrass},
                        {sample::ids::kTroopGolem, sample::asset::kBackCave},
                        {sample::ids::kTroopBoss, sample::asset::kBackShrine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.troop);
    BattlePlay play;
    play.h.onShown = [&](TFormWukGameMain&) {
      DbSystem->TestBackdrop = c.backdrop;
      for (TWukMonGroupMonsterItem* m : DbMonGroup->ItemById(c.troop).Members) m->Hidden = 0;
    };
    play.Then("the battle waits", [&] {
      if (Window().IsVisible()) play.Push();  // the wraith's greeting
      if (!InBattle() || !Battle().PartyCommandWindow.IsOpen() || Window().IsVisible() ||
          FormWukGameMain->Draw().ScreenBoard().Brightness != 100)
        return false;
      struct Battler {
        TWukgUnitItem* unit;
        std::string name;
        std::vector<int> at;
      };
      std::vector<Battler> battlers;
      for (int32_t i = 0; i < PartySize(Game()); ++i) battlers.push_back({PartyMember(Game(), i), "", {}});
      for (int32_t k = 0; k < Game().Troop->Count(); ++k)
        battlers.push_back({&Game().Troop->Monster(k), "", {}});
      EXPECT_EQ(battlers.size(), static_cast<size_t>(4 + DbMonGroup->ItemById(c.troop).Members.Count()));
      for (Battler& b : battlers) {
        b.name = b.unit->GetName();
        b.unit->Visible = false;
      }
      Battle().StatusWindow.CursorShown = false;
      const Picture empty = Screenshot();
      for (Battler& b : battlers) {
        b.unit->Visible = true;
        b.at = Changed(Screenshot(), empty);
        b.unit->Visible = false;
        EXPECT_GT(b.at.size(), 200u) << b.name << " is drawn";
      }
      for (size_t i = 0; i < battlers.size(); ++i)
        for (size_t j = i + 1; j < battlers.size(); ++j)
          EXPECT_EQ(Overlap(battlers[i].at, battlers[j].at), 0)
              << battlers[i].name << " and " << battlers[j].name;

      TWukSystemGraphic& skin = Game().System->Skin;
      // A marker drawn over the empty battle field, in each blink cell.
      auto marker = [&](const Battler& own, const std::string& what, auto draw) {
        for (int32_t counter : {0, 20, 40}) {
          Battle().Draw();
          draw(counter);
          const Picture drawn = BoardPixels(FormWukGameMain->Draw().ScreenBoard());
          const std::vector<int> at = Changed(drawn, empty);
          ASSERT_FALSE(at.empty());
          int standsOut = 0;
          for (int p : at)
            standsOut += std::abs(Luma(drawn[static_cast<size_t>(p)]) -
                                  Luma(empty[static_cast<size_t>(p)])) >= kStandsOut;
          EXPECT_GE(standsOut * 4, static_cast<int>(at.size()))
              << what << " over " << own.name << ", cell " << counter;
          const double near = Distance(at, own.at);
          for (const Battler& other : battlers) {
            if (&other == &own) continue;
            EXPECT_EQ(Overlap(at, other.at), 0) << what << " of " << own.name << " on " << other.name;
            if (what == "target cursor")
              EXPECT_LE(2 * near, Distance(at, other.at)) << own.name << " and " << other.name;
          }
        }
      };
      for (Battler& b : battlers) {
        if (b.unit->IsActor())
          marker(b, "turn marker",
                 [&](int32_t counter) { skin.DrawBlinkCell2(b.unit->X, b.unit->Y - 40, counter); });
        else
          marker(b, "target cursor", [&](int32_t counter) {
            const auto* e = static_cast<TWukgMonsterItem*>(b.unit);
            skin.DrawBlinkCell(e->X + e->Sprite.Width() / 2, e->Y, counter);
          });
      }
      return true;
    });
    EXPECT_EQ(play.Play(TestBattle(c.troop, 0, 0, 0), 3000), 0);
    EXPECT_EQ(play.Unfinished(), "");
  }
}
