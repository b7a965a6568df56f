// Battles of the sample game played through the whole program on the virtual
// clock: the test battle of the command line won by Fight commands, escaped
// through the party command, and the boss troop with its battle events; on
// the field, a random encounter won (back on the map) and one lost (game
// over), and an event battle whose defeat continues the script. The battle
// is kept as golden frames in each of the three layouts. In every troop's
// battle, normal or back attack, with the heroes in either row, the battlers
// stand apart and clear of the windows, the turn marker stands out from what
// lies beneath it, and the target cursor points at its own enemy; the same
// worked out from the data for every battle condition, row and resting pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/BattleScripter.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "media/NimbalSheet.h"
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
// members that come in later shown from the start, in a normal battle and in
// a back attack, with each hero in the front row or the back row as the
// battle sets them up: every battler's picture keeps clear of every other's
// and of the windows a command is given in (the party command and status
// windows as they stand, and a hero's command window where the layout puts
// it); the turn marker over each hero, in each of its blink cells, touches no
// other battler and a good part of it stands out from the picture beneath
// (the pale sky as much as the dark cave); the target cursor at each enemy
// touches nobody and lies at most half as far from that enemy as from any
// other battler. The markers are drawn where the status window and the
// battle put them: the turn marker's corner 40 pixels above the hero's
// middle, the cursor's at the enemy's right edge.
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
  for (const Case& c : cases)
    for (int condition : {0, 2}) {
      SCOPED_TRACE("troop " + std::to_string(c.troop) + (condition == 2 ? ", back attack" : ""));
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
        TWukBattleScene& scene = Battle();
        // The first hero's commands, where the layout shows them.
        scene.OpenCommandForCursor();
        std::vector<std::pair<std::string, TWukWindow*>> windows = {
            {"party command window", &scene.PartyCommandWindow},
            {"status window", &scene.StatusWindow},
            {"command window", &scene.CommandWindow}};
        std::vector<std::pair<std::string, TRect>> covered;
        for (const auto& [name, w] : windows) {
          EXPECT_TRUE(w->IsVisible()) << name;
          covered.emplace_back(name, TRect{w->X, w->Y, w->X + w->Width, w->Y + w->Height});
        }
        for (const auto& w : windows) w.second->Hide();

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
        for (Battler& b : battlers) b.name = b.unit->GetName();
        // Flying enemies at the middle of their bob, where the cursor points.
        for (int32_t k = 0; k < Game().Troop->Count(); ++k) Game().Troop->Monster(k).PoseTimer = 0;
        // A bit set puts a hero in the back row (all four there would stand
        // in the front row).
        for (int rows = 0; rows < 15; ++rows) {
          SCOPED_TRACE("rows " + std::to_string(rows));
          for (int32_t i = 0; i < PartySize(Game()); ++i) PartyMember(Game(), i)->Row = (rows >> i) & 1;
          Game().Actors->SetupBattle();
          Game().Actors->UpdateFacing();
          for (Battler& b : battlers) b.unit->Visible = false;
          const Picture empty = Screenshot();
          for (Battler& b : battlers) {
            b.unit->Visible = true;
            b.at = Changed(Screenshot(), empty);
            b.unit->Visible = false;
            EXPECT_GT(b.at.size(), 200u) << b.name << " is drawn";
            for (const auto& [name, r] : covered) {
              int under = 0;
              for (int p : b.at)
                under += p % 320 >= r.Left && p % 320 < r.Right && p / 320 >= r.Top && p / 320 < r.Bottom;
              EXPECT_EQ(under, 0) << b.name << " under the " << name;
            }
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
        }
        return true;
      });
      EXPECT_EQ(play.Play(TestBattle(c.troop, 0, condition, 0), 3000), 0);
      EXPECT_EQ(play.Unfinished(), "");
    }
}

namespace {

// The sample's battle places worked out from its data by the rules a battle
// sets its battlers up with, and drawn as the pictures' opaque pixels.

// Places on a plane wider than the screen, so that a battler standing partly
// off the screen is still seen whole.
constexpr int kPlaneLeft = -160, kPlaneTop = -160, kPlaneWidth = 640, kPlaneHeight = 560;

struct Area {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// A picture's opaque pixels (palette index 0 is the transparent key).
struct Opaque {
  int width = 0, height = 0;
  std::vector<uint8_t> opaque;
  bool At(int x, int y) const { return opaque[static_cast<size_t>(y * width + x)] != 0; }
};

Opaque ReadPicture(const std::string& folder, const std::string& name) {
  TBitmap bitmap;
  LoadImageFile(bitmap, FindAssetFile(name, folder, PictureExtensions));
  EXPECT_TRUE(IsIndexedFormat(bitmap.PixelFormat())) << folder << "/" << name;
  Opaque p;
  p.width = bitmap.Width();
  p.height = bitmap.Height();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.opaque.push_back(bitmap.ScanLine(y)[x] != 0 ? 1 : 0);
  return p;
}

// Opaque pixels on the plane, by their offsets on it, sorted.
class Shape {
 public:
  // The w x h part of a picture at (sx, sy), drawn with its top left at
  // (left, top), mirrored left to right when asked.
  void Add(const Opaque& p, int sx, int sy, int w, int h, int left, int top, bool mirror) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (p.At(sx + x, sy + y)) Put(left + (mirror ? w - 1 - x : x), top + y);
  }
  void Add(const Shape& s, int dx, int dy) {
    for (int i : s.at_) Put(i % kPlaneWidth + kPlaneLeft + dx, i / kPlaneWidth + kPlaneTop + dy);
  }
  Shape Moved(int dx, int dy) const {
    Shape s;
    s.Add(*this, dx, dy);
    return s;
  }
  bool Touches(const Shape& o) const {
    if (!BoxesMeet(o, 0)) return false;
    std::vector<int> both;
    std::set_intersection(at_.begin(), at_.end(), o.at_.begin(), o.at_.end(), std::back_inserter(both));
    return !both.empty();
  }
  bool Within(const Area& r) const {
    return r.Holds(box_.left, box_.top) && r.Holds(box_.right - 1, box_.bottom - 1);
  }
  bool Meets(const Area& r) const {
    for (int i : at_)
      if (r.Holds(i % kPlaneWidth + kPlaneLeft, i / kPlaneWidth + kPlaneTop)) return true;
    return false;
  }
  // The least distance between a pixel of each, when it is below `limit`;
  // else `limit`.
  double Distance(const Shape& o, double limit) const {
    const int margin = static_cast<int>(std::ceil(limit));
    if (!BoxesMeet(o, margin)) return limit;
    std::vector<std::pair<int, int>> near;  // the other's pixels near this one's box
    for (int q : o.at_) {
      const int x = q % kPlaneWidth + kPlaneLeft, y = q / kPlaneWidth + kPlaneTop;
      if (x > box_.left - margin && x < box_.right + margin && y > box_.top - margin &&
          y < box_.bottom + margin)
        near.emplace_back(x, y);
    }
    int best = margin * margin;
    for (int p : at_) {
      const int px = p % kPlaneWidth + kPlaneLeft, py = p / kPlaneWidth + kPlaneTop;
      for (const auto& [x, y] : near) best = std::min(best, (px - x) * (px - x) + (py - y) * (py - y));
    }
    return std::min(limit, std::sqrt(static_cast<double>(best)));
  }

 private:
  void Put(int x, int y) {
    if (x < kPlaneLeft || y < kPlaneTop || x >= kPlaneLeft + kPlaneWidth || y >= kPlaneTop + kPlaneHeight) {
      ADD_FAILURE() << "a picture beyond the plane at (" << x << ", " << y << ")";
      return;
    }
    const int i = (y - kPlaneTop) * kPlaneWidth + (x - kPlaneLeft);
    const auto it = std::lower_bound(at_.begin(), at_.end(), i);
    if (it != at_.end() && *it == i) return;
    at_.insert(it, i);
    if (at_.size() == 1) box_ = {x, y, x + 1, y + 1};
    box_ = {std::min(box_.left, x), std::min(box_.top, y), std::max(box_.right, x + 1),
            std::max(box_.bottom, y + 1)};
  }
  bool BoxesMeet(const Shape& o, int margin) const {
    return box_.left < o.box_.right + margin && o.box_.left < box_.right + margin &&
           box_.top < o.box_.bottom + margin && o.box_.top < box_.bottom + margin;
  }
  std::vector<int> at_;
  Area box_{0, 0, 0, 0};
};

// The windows open while a hero's command is given, in the battle layout:
// the party command window (at each round's start), the status window (at x
// 76, then at x 0 once the party fights) and the hero's command window.
std::vector<std::pair<std::string, Area>> WindowsWhileChoosing(int layout, bool small) {
  const int top = small ? 172 : 160;
  std::vector<std::pair<std::string, Area>> windows;
  if (layout == 0) {
    windows.push_back({"enemy list", {0, top, 104, 240}});
    windows.push_back({"status window", {104, top, 320, 240}});
    windows.push_back({"command window", {28, top, 104, 240}});
    return windows;
  }
  windows.push_back({"party command window", {0, top, 76, 240}});
  windows.push_back({"status window", {0, top, 320, 240}});
  const int x = layout == 2 ? 0 : 244, y = (layout == 2 ? 80 : 160) + (small ? 12 : 0);
  windows.push_back({"command window", {x, y, x + 76, y + (small ? 68 : 80)}});
  return windows;
}

// One line at the top of the screen: the battle's messages, the help line of
// a skill or an item list.
constexpr Area kTopLine{0, 0, 320, 32};
constexpr Area kScreen{0, 0, 320, 240};

// A battler as the battle draws it, at its place.
struct Battler {
  std::string name;
  bool hero = false, flying = false;
  int x = 0, y = 0;
  Shape resting;               // a hero standing, defending, under a state or cheering; an enemy
  Shape fallen;                // a hero lying fallen
  Shape cursor;                // the turn marker over a hero, the target cursor at an enemy, every cell
  std::vector<Shape> cells;    // the target cursor's cells, one at a time
  std::vector<Shape> bobbing;  // an enemy at each height of its bob, from the top
};

// Every battle the sample's data can give against a troop, and what keeps
// its battlers apart in each.
class BattlePlaces {
 public:
  // From the loaded database and the pictures it names.
  BattlePlaces() : windows_(WindowsWhileChoosing(DbBattle->Layout, DbBattle->SmallWindows != 0)) {
    const Opaque system2 = ReadPicture("System2", DbSystem->System2Graphic);
    for (int k = 0; k < 3; ++k) {
      cursorCells_.emplace_back();
      cursorCells_.back().Add(system2, 16 * k, 0, 16, 16, 0, 0, false);
      markerCells_.Add(system2, 16 * k, 16, 16, 16, 0, 0, false);
    }
    std::vector<int> restingEntries = {0, 7, 10};  // standing, defending, cheering
    for (TWukStatusItem* s : *DbStatus)
      if (s->ID != 1) restingEntries.push_back(s->BattlerPose);  // under a state
    for (TWukPlayerItem* a : *DbPlayer) {
      HeroLooks h{a->Name, a->BattleX, a->BattleY, {}, {}};
      const TWukAnimation2Item& set = DbAnimation2->ItemById(a->BattleGraphicSet);
      auto add = [&](Shape* looks, int entry) {
        const TWukBattleMyCharacterItem& pose = *set.Poses.ItemAt(entry);
        EXPECT_EQ(pose.Kind, 0) << h.name << " pose " << entry << " is drawn from its sheet";
        const Opaque sheet = ReadPicture("BattleCharSet", pose.SheetName);
        for (int facing = 0; facing < 2; ++facing)
          for (int cell = 0; cell < 3; ++cell)
            looks[facing].Add(sheet, 48 * cell, 48 * pose.SheetIndex, 48, 48, -24, -24, facing == 1);
      };
      for (int entry : restingEntries) add(h.resting, entry);
      add(h.fallen, 4);
      heroes_.push_back(std::move(h));
    }
  }

  // Each hero in the front row or the back row, in each battle condition
  // (surround and pincer are met as initiative and back attack, the battlers
  // being placed by hand), with all the troop's members shown.
  std::set<std::string> Faults(const TWukMonGroupItem& troop) const {
    std::set<std::string> faults;
    std::vector<EnemyLooks> members;
    for (TWukMonGroupMonsterItem* m : troop.Members) {
      const TWukMonsterItem& monster = DbMonster->ItemById(m->MonsterId);
      const Opaque p = ReadPicture("Monster", monster.GraphicName);
      EnemyLooks e{monster.Name + " " + std::to_string(members.size() + 1),
                   m->X,
                   m->Y,
                   p.width,
                   p.height,
                   monster.Flying != 0,
                   {},
                   {}};
      // Flying enemies bob four pixels up and down.
      const int bob = e.flying ? 4 : 0;
      for (int facing = 0; facing < 2; ++facing)
        for (int dy = -bob; dy <= bob; ++dy) {
          Shape at;
          at.Add(p, 0, 0, p.width, p.height, -p.width / 2, -p.height / 2 + dy, facing == 1);
          e.looks[facing].Add(at, 0, 0);
          e.bobbing[facing].push_back(std::move(at));
        }
      members.push_back(std::move(e));
    }
    for (const bool back : {false, true})
      for (int rows = 0; rows < 1 << heroes_.size(); ++rows) {
        const std::string where =
            std::string(back ? "back attack or pincer, " : "normal, initiative or surround, ") + troop.Name +
            ": ";
        Check(Place(members, back, rows), where, faults);
      }
    return faults;
  }

 private:
  struct HeroLooks {
    std::string name;
    int x, y;
    Shape resting[2], fallen[2];  // centred at (0, 0), for each facing
  };
  struct EnemyLooks {
    std::string name;
    int x, y, width, height;
    bool flying;
    Shape looks[2];                 // centred at (0, 0), at every height of its bob
    std::vector<Shape> bobbing[2];  // at each height
  };

  // The battlers where the battle sets them up. A bit of rows set puts a
  // hero in the back row; when nobody stands in the front row, everybody
  // does.
  std::vector<Battler> Place(const std::vector<EnemyLooks>& members, bool back, int rows) const {
    const int row = rows == (1 << heroes_.size()) - 1 ? 0 : rows;
    std::vector<Battler> battlers;
    for (size_t i = 0; i < heroes_.size(); ++i) {
      const int o = (row >> i & 1) != 0 ? 0 : 24;
      Battler b;
      b.name = heroes_[i].name + ((row >> i & 1) != 0 ? " (back row)" : "");
      b.hero = true;
      b.x = std::max(24, back ? 320 - o - heroes_[i].x : heroes_[i].x - o);
      b.y = heroes_[i].y;
      battlers.push_back(std::move(b));
    }
    for (const EnemyLooks& m : members) {
      Battler e;
      e.name = m.name;
      e.flying = m.flying;
      e.x = back ? 320 - m.x : m.x;
      e.y = std::clamp(m.y, m.height / 2, 230 - m.height / 2);
      for (const Shape& cell : cursorCells_) {
        e.cells.push_back(cell.Moved(e.x + m.width / 2, e.y));
        e.cursor.Add(e.cells.back(), 0, 0);
      }
      battlers.push_back(std::move(e));
    }
    // Facing 1 draws the mirrored pictures: a hero faces the enemies, an
    // enemy the heroes.
    for (size_t i = 0; i < battlers.size(); ++i) {
      Battler& b = battlers[i];
      bool seen = false;
      for (const Battler& o : battlers)
        if (o.hero != b.hero) seen = seen || (back == b.hero ? o.x >= b.x : o.x <= b.x);
      const int facing = back ? (seen ? 1 : 0) : (seen ? 0 : 1);
      if (b.hero) {
        b.resting = heroes_[i].resting[facing].Moved(b.x, b.y);
        b.fallen = heroes_[i].fallen[facing].Moved(b.x, b.y);
        b.cursor = markerCells_.Moved(b.x, b.y - 40);
      } else {
        const EnemyLooks& m = members[i - heroes_.size()];
        b.resting = m.looks[facing].Moved(b.x, b.y);
        for (const Shape& at : m.bobbing[facing]) b.bobbing.push_back(at.Moved(b.x, b.y));
      }
    }
    return battlers;
  }

  void Check(const std::vector<Battler>& battlers, const std::string& where,
             std::set<std::string>& faults) const {
    auto looks = [](const Battler& b) {
      std::vector<std::pair<std::string, const Shape*>> l = {{b.name, &b.resting}};
      if (b.hero) l.emplace_back(b.name + " fallen", &b.fallen);
      return l;
    };
    for (size_t i = 0; i < battlers.size(); ++i) {
      const Battler& own = battlers[i];
      for (const auto& [name, shape] : looks(own)) {
        for (size_t j = i + 1; j < battlers.size(); ++j)
          for (const auto& [other, otherShape] : looks(battlers[j]))
            if (shape->Touches(*otherShape)) faults.insert(where + name + " touches " + other);
        if (!shape->Within(kScreen)) faults.insert(where + name + " leaves the screen");
        for (const auto& [window, area] : windows_)
          if (shape->Meets(area)) faults.insert(where + name + " stands under the " + window);
        if (!own.flying && shape->Meets(kTopLine)) faults.insert(where + name + " stands under the top line");
      }
      // The target cursor is drawn over every window, the turn marker under
      // the line at the top.
      const std::string what = own.hero ? "the turn marker over " : "the target cursor at ";
      if (!own.cursor.Within(kScreen) || (own.hero && own.cursor.Meets(kTopLine)))
        faults.insert(where + what + own.name + " is off the field");
      for (const auto& [window, area] : windows_)
        if (own.cursor.Meets(area)) faults.insert(where + what + own.name + " is under the " + window);
      for (const Battler& other : battlers) {
        if (&other == &own) continue;
        for (const auto& [name, shape] : looks(other)) {
          if (own.cursor.Touches(*shape)) faults.insert(where + what + own.name + " touches " + name);
          // In each of its cells the cursor stands at the enemy's middle as
          // it rests: a flying enemy's distance is taken at the middle of its
          // bob, every other battler's at any height.
          for (const Shape& cell : own.cells) {
            const double near = cell.Distance(own.bobbing[own.bobbing.size() / 2], 64);
            if (cell.Distance(*shape, 2 * near) < 2 * near)
              faults.insert(where + what + own.name + " lies less than twice as far from " + name);
          }
        }
      }
    }
  }

  std::vector<std::pair<std::string, Area>> windows_;
  std::vector<Shape> cursorCells_;
  Shape markerCells_;
  std::vector<HeroLooks> heroes_;
};

// The sample game written into a folder of its own, its database loaded.
class SampleGameFolder {
 public:
  SampleGameFolder() {
    char folder[] = "/tmp/samplebattle-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
    const std::string game = root_ + "/game/";
    sample::WriteSampleGame(game);
    GameFolder = game;
    OpenRuntimeRegistry(root_ + "/registry.ini");
    SetRuntimePackageFolder(game + "Vumbo");
    db_ = std::make_unique<TWukDataBase>();
    db_->LoadDataBase();
  }
  ~SampleGameFolder() {
    db_.reset();
    CloseRuntimeRegistry();
    GameFolder.clear();
    std::filesystem::remove_all(root_);
  }
  SampleGameFolder(const SampleGameFolder&) = delete;
  SampleGameFolder& operator=(const SampleGameFolder&) = delete;

 private:
  std::string root_;
  std::unique_ptr<TWukDataBase> db_;
};

}  // namespace

// Every battle the sample can give, worked out from its data: each hero in
// the front row or the back row, in each battle condition, against every
// troop with all its members shown. Each battler's pictures keep clear of
// every other's (a hero standing in any of its resting poses or lying
// fallen), of the windows open while a command is given and of the line at
// the top (but for flying enemies), within the screen; the turn marker over
// a hero touches no other battler; the target cursor at an enemy stays on the
// screen, touches nobody and lies at most half as far from that enemy as from
// any other battler.
TEST(SampleBattle, EveryBattleKeepsEachBattlerClear) {
  SampleGameFolder sample;
  ASSERT_EQ(DbBattle->AutoPlacement, 0) << "the heroes stand at their own places";
  const BattlePlaces places;
  std::set<std::string> faults;
  for (TWukMonGroupItem* troop : *DbMonGroup) {
    ASSERT_EQ(troop->AutoArrange, 0) << troop->Name;
    faults.merge(places.Faults(*troop));
  }
  std::string list;
  int shown = 0;
  for (const std::string& f : faults)
    if (shown++ < 40) list += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, among them:\n" << list;
}
