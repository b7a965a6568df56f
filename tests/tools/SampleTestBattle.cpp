// The sample game's test battle from the command line, played with the keys
// in each of the three layouts: won by decision presses, lost with the party
// worn down to 1 HP and no command given, and escaped (the party command's
// Escape where there is one, else an actor's Run). The test battle ends the
// program once the battle is over; F12 in the middle of it starts it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Player.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/battle/WS_Battle.h"
#include "tests/support/PlayHarness.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

enum Outcome { won, lost, escaped };

TGameState& Game() { return FormWukGameMain->State(); }
TWukBattleScene& Battle() { return *FormWukGameMain->BattleScene(); }

int32_t PartyHp() {
  int32_t hp = 0;
  for (int32_t i = 0; i < PartySize(Game()); ++i) hp += PartyMember(Game(), i)->Hp;
  return hp;
}

struct Seen {
  bool victory = false, defeat = false, escaping = false;
  int32_t hpAtDefeat = -1;
  int starts = 0;  // times the battle was seen to begin
  int64_t lastFrame = 0;
};

constexpr int64_t kMaxFrames = 20000;

// The key for this frame (0: none) on the way to the outcome.
int KeyFor(Outcome outcome, int32_t layout) {
  TWukBattleScene& b = Battle();
  if (outcome == escaped && b.EndStage == 0) {
    if (layout != 0 && b.PartyCommandWindow.Active)
      return b.PartyCommandWindow.Cursor == 2 ? platform::VK_RETURN : platform::VK_DOWN;
    // Run is the actor's fifth command.
    if (layout == 0 && b.CommandWindow.Active)
      return b.CommandWindow.Cursor == 4 ? platform::VK_RETURN : platform::VK_DOWN;
  }
  // Losing, only Fight and the defeat's message are answered.
  if (outcome == lost && b.EndStage == 0 && !b.PartyCommandWindow.Active) return 0;
  return platform::VK_RETURN;
}

// resetAt: F12 is pressed at that frame (0: never).
Seen Play(int32_t layout, Outcome outcome, int& status, int64_t resetAt = 0) {
  platform::UseGlyphSource(platform::CreatePatternGlyphSource());
  PlayHarness h;
  sample::WriteSampleGame(h.Folder());
  h.onShown = [=](TFormWukGameMain&) {
    DbBattle->Layout = layout;
    if (outcome == lost)
      for (TWukMonsterItem* m : *DbMonster) m->Attack = 999;
  };
  if (resetAt > 0) h.KeyAt(resetAt, platform::VK_F12);
  Seen seen;
  bool worn = false, begun = false;
  int tapped = 0;
  for (int64_t f = 1; f < kMaxFrames; ++f)
    h.At(f, [&, f] {
      seen.lastFrame = f;
      if (tapped != 0) h.Input().Release(tapped);
      tapped = 0;
      if (Game().SceneIndex() != sceneBattle || !Battle().Started) {
        begun = false;
        return;
      }
      TWukBattleScene& b = Battle();
      if (!begun) ++seen.starts;
      begun = true;
      if (outcome == lost && !worn) {
        for (int32_t i = 0; i < PartySize(Game()); ++i) PartyMember(Game(), i)->Hp = 1;
        worn = true;
      }
      if (b.EndStage == 2) seen.victory = true;
      if (b.EndStage == 1 && !seen.defeat) {
        seen.defeat = true;
        seen.hpAtDefeat = PartyHp();
      }
      if (b.BattlePhase == TWukBattleScene::phaseEscaping) seen.escaping = true;
      if (f % 4 != 0) return;
      tapped = KeyFor(outcome, layout);
      if (tapped != 0) h.Input().Press(tapped);
    });
  // Initiative opens the party command's Escape.
  const int condition = outcome == escaped ? 1 : 0;
  status = h.Run({"BattleTest", "", "Window", std::to_string(sample::ids::kTroopSlimes), "0",
                  std::to_string(condition), "0"},
                 kMaxFrames);
  platform::UseGlyphSource(platform::CreatePatternGlyphSource());
  return seen;
}

}  // namespace

TEST(SampleTestBattle, WonLostAndEscapedWithTheKeysInEachLayout) {
  for (const int32_t layout : {0, 1, 2})
    for (const Outcome outcome : {won, lost, escaped}) {
      SCOPED_TRACE(testing::Message() << "layout " << layout << " outcome " << outcome);
      int status = -1;
      const Seen seen = Play(layout, outcome, status);
      EXPECT_EQ(status, 0);
      // The program ended by itself, well before the window was closed.
      EXPECT_LT(seen.lastFrame, kMaxFrames - 1);
      EXPECT_EQ(seen.victory, outcome == won);
      EXPECT_EQ(seen.defeat, outcome == lost);
      EXPECT_EQ(seen.escaping, outcome == escaped);
      if (outcome == lost) EXPECT_EQ(seen.hpAtDefeat, 0);
      EXPECT_EQ(seen.starts, 1);
    }
}

// F12 while the battle runs (its gauges filling, an actor's command open)
// resets the game, and the test battle begins again and can be won.
TEST(SampleTestBattle, F12StartsTheTestBattleAgain) {
  for (const int32_t layout : {0, 2}) {
    SCOPED_TRACE(layout);
    int status = -1;
    const Seen seen = Play(layout, won, status, 330);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.starts, 2);
    EXPECT_TRUE(seen.victory);
    EXPECT_LT(seen.lastFrame, kMaxFrames - 1);
  }
}
