#include <gtest/gtest.h>

#include "media/NimbalDraw.h"
#include "tests/support/ScriptFixture.h"

namespace {

constexpr int32_t kIf = 12010, kElse = 22010, kEndIf = 22011, kLoop = 12210, kLoopEnd = 22210, kBreak = 12220;

// if (condition args) var 1 := 1 else var 1 := 2 end
int32_t Branch(TScriptFixture& f, std::vector<int32_t> condition, std::string text = {}) {
  f.System().SetVariable(1, 0);
  f.Run(Script({L(kIf, 0, std::move(condition), std::move(text)), SetVar(1, 1, 1), L(kElse), SetVar(1, 2, 1),
                L(kEndIf), L(0)}));
  return f.Var(1);
}

TEST(ScripterFlow, ConditionKinds) {
  TScriptFixture f;
  DbPlayer->SetCount(5);
  f.root->Clear();  // a new game's actors for them
  f.System().SetSwitch(3, 1);
  f.System().SetVariable(5, 10);
  f.System().SetVariable(6, 10);
  f.Party().AddGold(500);
  f.Party().AddItem(2, 1);
  f.Party().AddMember(4);
  f.Party().SetTimer(0, 30);
  f.Party().SetTimer(1, 5);
  f.Audio.MusicLooped = 1;
  struct Case {
    std::vector<int32_t> args;
    bool holds;
  };
  const Case cases[] = {
      {{0, 3, 0}, true},
      {{0, 3, 1}, false},
      {{0, 9, 1}, true},  // switches
      {{1, 5, 0, 10, 0}, true},
      {{1, 5, 0, 11, 1}, false},
      {{1, 5, 0, 10, 2}, true},
      {{1, 5, 0, 9, 3}, true},
      {{1, 5, 0, 10, 4}, false},
      {{1, 5, 0, 10, 5}, false},
      {{1, 5, 1, 6, 0}, true},
      {{1, 5, 0, 10, 6}, false},  // variables
      {{2, 30, 0}, true},
      {{2, 29, 1}, false},  // timer 1
      {{3, 500, 0}, true},
      {{3, 499, 1}, false},  // gold
      {{4, 2, 0}, true},
      {{4, 2, 1}, false},
      {{4, 3, 0}, false},  // items
      {{5, 4, 0}, true},
      {{5, 5, 0}, false},
      {{5, 4, 9}, false},  // actors in the party
      {{7, 0}, false},     // vehicle
      {{8}, false},        // action key
      {{9}, true},         // music looped
      {{10, 5, 0}, true},
      {{10, 4, 1}, false},  // timer 2
      {{11}, false},        // unknown kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : 0));
    EXPECT_EQ(Branch(f, c.args), c.holds ? 1 : 2);
  }
}

TEST(ScripterFlow, NestedConditionsKeepTheirOwnBranchState) {
  TScriptFixture f;
  f.System().SetSwitch(1, 1);
  // if s1 { if s2 {v2 := 1} else {v2 := 2} end; v3 := 3 } else { v3 := 4 } end
  f.Run(Script({L(kIf, 0, {0, 1, 0}), L(kIf, 1, {0, 2, 0}), SetVar(2, 1, 2), L(kElse, 1), SetVar(2, 2, 2),
                L(kEndIf, 1), SetVar(3, 3, 1), L(kElse), SetVar(3, 4, 1), L(kEndIf), L(0)}));
  EXPECT_EQ(f.Var(2), 2);
  EXPECT_EQ(f.Var(3), 3);
  // Without an else line a false condition skips to its end marker.
  f.Run(Script({L(kIf, 0, {0, 9, 0}), SetVar(4, 1, 1), L(kEndIf), AddVar(5), L(0)}));
  EXPECT_EQ(f.Var(4), 0);
  EXPECT_EQ(f.Var(5), 1);
}

TEST(ScripterFlow, LabelsJumpToTheFirstMatchOrNowhere) {
  TScriptFixture f;
  f.Run(Script({L(12120, 0, {7}), SetVar(1, 1), L(12110, 0, {7}), AddVar(2), L(12110, 0, {7}), AddVar(3),
                L(12120, 0, {8}), AddVar(4), L(0)}));
  EXPECT_EQ(f.Var(1), 0);
  EXPECT_EQ(f.Var(2), 1);
  EXPECT_EQ(f.Var(3), 1);
  EXPECT_EQ(f.Var(4), 1);
}

TEST(ScripterFlow, LoopsAndBreaks) {
  {
    TScriptFixture f;
    // Outer loop three times; the inner loop breaks at once each time.
    f.Run(Script({L(kLoop), AddVar(1, 1, 1), L(kLoop, 1), AddVar(2, 1, 2), L(kBreak, 2), L(kLoopEnd, 1),
                  L(kIf, 1, {1, 1, 0, 3, 1}), L(kBreak, 2), L(kEndIf, 1), L(kLoopEnd), AddVar(3), L(0)}));
    EXPECT_EQ(f.Var(1), 3);
    EXPECT_EQ(f.Var(2), 3);
    EXPECT_EQ(f.Var(3), 1);

    // A break before a deeper loop in the same body continues after that
    // deeper loop's end, still inside its own loop.
  }
  {
    TScriptFixture g;
    g.Run(Script({L(kLoop), AddVar(1, 1, 1), L(kBreak, 1), L(kLoop, 1), AddVar(2, 1, 2), L(kLoopEnd, 1),
                  AddVar(3, 1, 1), L(12310, 1), L(kLoopEnd), L(0)}));
    EXPECT_EQ(g.Var(1), 1);
    EXPECT_EQ(g.Var(2), 0);
    EXPECT_EQ(g.Var(3), 1);
    EXPECT_FALSE(g.Main().IsRunning());

    // A break outside any loop runs to the end line.
  }
  {
    TScriptFixture h;
    h.Run(Script({L(kBreak), AddVar(1), L(0)}));
    EXPECT_EQ(h.Var(1), 0);
    EXPECT_FALSE(h.Main().IsRunning());
  }
}

TEST(ScripterFlow, CallsPushFramesAndReturnToTheCaller) {
  TScriptFixture f;
  f.AddCommonEvent(Script({AddVar(1), L(0)}));
  f.AddCommonEvent(Script({AddVar(2), L(1005, 0, {1}), AddVar(2), L(0)}));
  f.Run(Script({L(12330, 0, {0, 2}), L(1005, 0, {1}), AddVar(3), L(0)}));
  EXPECT_EQ(f.Var(1), 2);
  EXPECT_EQ(f.Var(2), 2);
  EXPECT_EQ(f.Var(3), 1);
  // A common event the database lacks raises its table's message and leaves
  // the stack as it was.
  f.Main().StartScript(0, Script({L(1005, 0, {9}), L(0)}));
  try {
    f.Main().ExecuteCommand();
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的命令事件。");
  }
  EXPECT_EQ(f.Main().FrameCount(), 1);
  // A map event without a map.
  f.Main().StartScript(0, Script({L(12330, 0, {1, 10005, 1}), L(0)}));
  EXPECT_THROW(f.Main().ExecuteCommand(), EGameError);
}

TEST(ScripterFlow, ARecursiveCallStopsAtTheFrameLimit) {
  TScriptFixture f;
  f.AddCommonEvent(Script({L(1005, 0, {1}), L(0)}));
  f.Main().StartScript(0, Script({L(1005, 0, {1}), L(0)}));
  try {
    f.Frames(5);
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "事件呼叫超过上限。");
  }
  EXPECT_EQ(f.Main().FrameCount(), 1001);
}

TEST(ScripterFlow, CommentsEndEventAndEraseInACommonEvent) {
  TScriptFixture f;
  f.Run(Script({L(12410, 0, {}, "note"), L(22410, 0, {}, "more"), L(22410), L(12320), AddVar(1), L(12310),
                AddVar(2), L(0)}));
  EXPECT_EQ(f.Var(1), 1);
  EXPECT_EQ(f.Var(2), 0);
}

TEST(ScripterFlow, GameOverFadesTheRunningSceneOut) {
  for (const uint8_t scene : {sceneField, sceneBattle}) {
    TScriptFixture f;
    f.g.State.SetSceneIndex(scene);
    f.Main().StartScript(0, Script({L(12420), AddVar(1), L(0)}));
    f.Main().Update();
    EXPECT_EQ(f.g.State.SceneIndex(), sceneGameOver);
    EXPECT_EQ(f.g.Log.Text(), "Scene[" + std::to_string(scene) + "].FadeOut(3)\n");
    EXPECT_EQ(f.Var(1), 0);  // the pass ends with the scene change
  }
}

TEST(ScripterFlow, ReturnToTitleStopsTheAudioAndRaisesTheReset) {
  TScriptFixture f;
  f.Audio.Clear();
  f.Main().StartScript(0, Script({L(12510), L(0)}));
  EXPECT_THROW(f.Main().Update(), ENimbalDrawReset);
  EXPECT_EQ(f.Audio.Text(), "StopMusic\nStopSounds\n");
}

}  // namespace
