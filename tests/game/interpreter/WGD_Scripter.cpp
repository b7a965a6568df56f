/*
 * Runs small hand-built scripts through the interpreter and checks how it paces, suspends, ends
 * and saves them. A script line is executed either singly with ExecuteCommand or through Update,
 * which first honours waits, the message window, F10 and pooled text, while UpdateParallel drives
 * a script that repeats. The evidence is indirect: script lines write variables, so a variable's
 * value tells which lines ran and how often, and the fixture's log tells which window and field
 * calls were made, in order. Frames form a stack whose branch bytes are reached through handles,
 * and several tests end a frame while such a handle is still held elsewhere.
 */
#include "game/interpreter/WGD_Scripter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/interpreter/ScripterCommands.h"
#include "platform/input/virtual_keys.h"
#include "tests/support/ScriptFixture.h"

namespace {

TEST(ScripterCore, AnEndLineEndsTheMainScriptAndRestartsAParallelOne) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({L(0)}));
  f.Main().Update();
  EXPECT_FALSE(f.Main().IsRunning());

  // The parallel interpreter shares the fixture's game state, so its variable shows up in f.Var.
  // Its end line moves the frame back to position 0 instead of removing it, and stops the pass
  // there; otherwise one call would add more than once.
  TWukgRegularScripter parallel(f.g.State);
  parallel.StartScript(0, Script({AddVar(1), L(0)}));
  parallel.UpdateParallel();
  EXPECT_EQ(f.Var(1), 1);  // one pass a frame
  ASSERT_TRUE(parallel.IsRunning());
  EXPECT_EQ(parallel.CurrentFrame().Position, 0);
  parallel.UpdateParallel();
  EXPECT_EQ(f.Var(1), 2);
}

TEST(ScripterCore, AWaitlessLoopRunsTenThousandLinesAFrameAndGoesOnNextFrame) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({L(12210), AddVar(1, 1, 1), L(22210), L(0)}));
  f.Main().Update();
  // 10000 lines: loop line, then (add, loop end) pairs.
  EXPECT_EQ(f.Var(1), 5000);
  // The count is 1 loop line + 4999 pairs + 1 add = 10000, so the frame stops between an add and
  // its loop end. The next frame starts with that loop end and runs 5000 pairs, which stops it at
  // the same position.
  const int32_t position = f.Main().CurrentFrame().Position;
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 10000);
  EXPECT_EQ(f.Main().CurrentFrame().Position, position);
}

TEST(ScripterCore, AWaitlessLoopOverAWideRangeCountsItsIdsAgainstTheFrame) {
  struct Case {
    int32_t ids, rangeLinesAFrame;
  };
  const Case cases[] = {
      {100, 5000},  // up to a hundred ids a line is one line's work
      {500, 1667},  // each hundred more a line more: 1 + 6k lines after k
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids);
    TScriptFixture f;
    f.Main().StartScript(0, Script({L(12210), L(10220, 1, {1, 1, c.ids, 1, 0, 1}), L(22210), L(0)}));
    f.Main().Update();
    EXPECT_EQ(f.Var(1), c.rangeLinesAFrame);
    // The last id must match the first: the line that crosses the limit still finishes its whole
    // range before the frame stops.
    EXPECT_EQ(f.Var(c.ids), c.rangeLinesAFrame);
    f.Main().Update();  // and on at the same place
    EXPECT_EQ(f.Var(1), 2 * c.rangeLinesAFrame);
  }
}

TEST(ScripterCore, GatedCommandsWaitForTheMessageWindow) {
  struct Case {
    int32_t code;
    // True for lines that may go on while the window is closing; the others wait until it has
    // gone.
    bool messageGate;
  };
  const Case cases[] = {
      {10110, true},  {10120, true},  {10130, true},  {10140, true},  {10150, true},
      {10710, false}, {10720, false}, {10740, false}, {10810, false}, {10830, false},
      {11010, false}, {11020, false}, {11110, false}, {11120, false}, {11130, false},
      {11560, false}, {11910, false}, {11950, false}, {12420, false}, {12510, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TScriptFixture f;
    f.g.MessageWindow.Visible = true;
    f.Main().StartScript(0, Script({L(c.code), L(0)}));
    // A refused line returns false and leaves the position alone, so the same line is tried again
    // later.
    EXPECT_FALSE(f.Main().ExecuteCommand());
    EXPECT_EQ(f.Main().CurrentFrame().Position, 0);
    // Closing with the window already open: a message line may reuse it.
    f.g.MessageWindow.ClosePhaseValue = 3;
    f.g.MessageWindow.AlreadyOpen = true;
    if (c.messageGate) {
      EXPECT_TRUE(f.Main().ExecuteCommand());
    } else {
      EXPECT_FALSE(f.Main().ExecuteCommand());
    }
  }
  // An ungated line runs under an open window.
  TScriptFixture f;
  f.g.MessageWindow.Visible = true;
  f.Main().StartScript(0, Script({SetVar(1, 7), L(0)}));
  EXPECT_TRUE(f.Main().ExecuteCommand());
  EXPECT_EQ(f.Var(1), 7);
}

TEST(ScripterCore, TheDriverWaitsForAnOpenWindowButNotForAClosingOne) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({SetVar(1, 1), L(0)}));
  f.g.MessageWindow.Visible = true;
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 0);
  // Visible stays true here. The close phase alone lets the driver go on, so testing visibility
  // only would hold the script too long.
  f.g.MessageWindow.ClosePhaseValue = 2;
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 1);
}

TEST(ScripterCore, WaitCounterHoldsTheScriptOneFrameEach) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({SetVar(1, 1), L(0)}));
  // Updates 1 to 3 only count 3 down to 0. The update that reaches 0 still runs no line, so the
  // script starts on the fourth.
  f.Main().WaitCounter = 3;
  for (int i = 0; i < 3; ++i) f.Main().Update();
  EXPECT_EQ(f.Var(1), 0);
  EXPECT_FALSE(f.Main().IsWaiting());
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 1);
}

TEST(ScripterCore, F10EndsOneFramePerFrameOnlyInTestPlay) {
  for (const bool testPlay : {false, true}) {
    SCOPED_TRACE(testPlay);
    TScriptFixture f;
    f.g.Flags.TestPlayMode = testPlay;
    const TWukEventScriptList loop = Script({L(12210), L(22210), L(0)});
    f.Main().StartScript(0, loop);
    // With StartScript's own frame this makes two. Both loop without a wait or an exit, so nothing
    // but F10 can end them.
    f.Main().PushFrame(loop, 0);
    f.Device.Press(platform::VK_F10);
    f.Main().Update();
    EXPECT_EQ(f.Main().FrameCount(), testPlay ? 1 : 2);
    // The key is still held down, and that is enough to end a second frame; no new press is
    // needed.
    f.Main().Update();
    EXPECT_EQ(f.Main().FrameCount(), testPlay ? 0 : 2);
    EXPECT_EQ(f.g.Log.Text(), testPlay ? "MessageWindow.Close\nMessageWindow.Close\n" : "");
  }
}

TEST(ScripterCore, TheFrameLimitIsReachedAtOneThousandAndOneFrames) {
  TScriptFixture f;
  const TWukEventScriptList end = Script({L(0)});
  f.Main().StartScript(0, end);
  while (f.Main().FrameCount() < 1000) f.Main().PushFrame(end, 0);
  // The limit is tested against the frames held before the push: 1000 passes and gives 1001, while
  // 1001 throws. The refused push must leave the stack as it was.
  f.Main().PushFrame(end, 0);  // 1000 held: one more still goes on
  EXPECT_EQ(f.Main().FrameCount(), 1001);
  try {
    f.Main().PushFrame(end, 0);
    FAIL() << "no limit";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "事件呼叫超过上限。");
  }
  EXPECT_EQ(f.Main().FrameCount(), 1001);
}

TEST(ScripterCore, AKeyWaitOnAVariableThatCannotHoldTheCodeEndsOnTheFirstKey) {
  // Ids 0 and -3 have no variable to store into, so the wait has to end on the key itself. Reading
  // the variable back to see whether a key came would wait forever. Id 5 is the ordinary case and
  // receives the decision key's code, 5.
  for (const int32_t variable : {0, -3, 5}) {
    SCOPED_TRACE(variable);
    TScriptFixture f;
    f.Main().StartScript(0, Script({SetVar(2, 9), L(0)}));
    f.Main().KeyWait = 1;
    f.Main().KeyDecision = 1;
    f.Main().KeyVariable = variable;
    f.Main().Update();
    EXPECT_EQ(f.Var(2), 0);  // no key yet
    f.Input.Triggered = TMultiInput::Bit(TMultiInput::btnDecision);
    // The update that sees the key also runs the script's next line, without a frame in between.
    f.Main().Update();
    EXPECT_EQ(f.Var(2), 9);
    if (variable > 0) EXPECT_EQ(f.Var(variable), 5);
  }
}

TEST(ScripterCore, AScriptWithoutItsEndLineOrWithABrokenBranchEndsWithoutRunningPastIt) {
  TScriptFixture f;
  // A false condition whose body runs to the end of a script that has no end
  // line and no line back at the condition's indent.
  f.Run(Script({L(12010, 0, {0, 1, 0}), SetVar(1, 1, 1), SetVar(2, 2, 1)}));
  EXPECT_FALSE(f.Main().IsRunning());
  EXPECT_EQ(f.Var(1), 0);
  // An empty script pushes a frame that ends at once.
  f.Run(Script({}));
  EXPECT_FALSE(f.Main().IsRunning());
}

TEST(ScripterCore, ABranchHandleOfAnEndedFrameWritesNothing) {
  TScriptFixture f;
  f.g.Flags.TestPlayMode = true;
  f.Main().StartScript(0, Script({L(12210), L(22210), L(0)}));
  TWukgScriptData& frame = f.Main().CurrentFrame();
  // The handle names the branch byte for this line's indent, 0, in this particular frame. It is
  // how a choice window can answer later without knowing the frame.
  const TBranchRef ref = f.Main().BranchOf(frame.Script.LineAt(0));
  ref.Write(2);
  EXPECT_EQ(frame.Branch(0), 2);
  // The choice is open when F10 ends the frame; the window later answers.
  f.g.MessageWindow.ChoiceResult = ref;
  f.Device.Press(platform::VK_F10);
  f.Main().Update();
  EXPECT_FALSE(f.Main().IsRunning());
  EXPECT_FALSE(ref.IsLive());
  ref.Write(0);
  // A frame pushed later is not the old one, though it stands at the same depth.
  f.Main().StartScript(0, Script({L(12210), L(22210), L(0)}));
  // The new frame has the same depth and the same indent as the old one. A handle that compared
  // only those would come alive again and read or write a stranger's byte.
  f.Main().BranchOf(f.Main().CurrentFrame().Script.LineAt(0));
  EXPECT_FALSE(ref.Read().has_value());
  EXPECT_EQ(f.Main().CurrentFrame().Branch(0), TWukgScriptData::kUnwrittenBranch);
}

TEST(ScripterCore, F10EndsTheFrameOfAnOpenChoiceAndItsAnswerGoesNowhere) {
  TScriptFixture f;
  f.g.Flags.TestPlayMode = true;
  // The caller calls a common event that asks a choice.
  f.AddCommonEvent(Script({L(10140, 0, {0}), L(20140, 0, {0}, "yes"), SetVar(1, 10, 1),
                           L(20140, 0, {1}, "no"), SetVar(1, 11, 1), L(20141), L(0)}));
  f.Main().StartScript(0, Script({L(1005, 0, {1}), AddVar(2), L(0)}));
  f.Main().Update();
  // The caller and the common event. The event's frame is the one waiting for the choice.
  ASSERT_EQ(f.Main().FrameCount(), 2);
  const TBranchRef answer = f.g.MessageWindow.ChoiceResult;
  ASSERT_TRUE(answer.IsLive());
  f.Device.Press(platform::VK_F10);
  // F10 must work although the choice window is still open, since the script would otherwise wait
  // for the answer.
  f.Main().Update();
  // Without the release, the frames run below would end the caller as well, and variable 2 would
  // stay 0.
  f.Device.Release(platform::VK_F10);
  EXPECT_EQ(f.Main().FrameCount(), 1);
  // The window answers afterwards: the byte it named has gone with its
  // frame, and the caller's own bytes are untouched.
  EXPECT_FALSE(answer.IsLive());
  f.g.MessageWindow.ChoiceResult.Write(1);
  f.g.MessageWindow.Dismiss();
  EXPECT_EQ(f.Main().CurrentFrame().Branch(0), TWukgScriptData::kUnwrittenBranch);
  f.Frames(5);
  EXPECT_FALSE(f.Main().IsRunning());
  // Neither answer's body ran, whereas the caller went on behind its call and added 1 to variable
  // 2.
  EXPECT_EQ(f.Var(1), 0);
  EXPECT_EQ(f.Var(2), 1);
}

TEST(ScripterCore, AnInnAnswerWhoseFrameHasGoneRestsNobody) {
  for (const bool frameKept : {true, false}) {
    SCOPED_TRACE(frameKept);
    TScriptFixture f;
    f.Party().AddGold(100);
    f.Main().StartScript(0, Script({L(0), L(0)}));
    const TBranchRef ref = f.Main().BranchOf(f.Main().CurrentFrame().Script.LineAt(0));
    ref.Write(0);  // stay
    f.g.MessageWindow.ChoiceResult = ref;
    f.g.MessageWindow.InnPending = true;
    f.g.MessageWindow.InnPrice = 30;
    if (!frameKept) {
      // A fresh frame takes the old one's place, so the pending inn finds a running script but a
      // dead handle.
      f.Main().Clear();
      f.Main().StartScript(0, Script({L(0), L(0)}));
    }
    f.Main().ExecuteCommand();
    // The pending flag is cleared in both cases; only a readable answer of 0 takes the price, 100
    // - 30 = 70, and rests the party.
    EXPECT_FALSE(f.g.MessageWindow.InnPending);
    EXPECT_EQ(f.Party().Gold(), frameKept ? 70 : 100);
    EXPECT_EQ(f.g.Log.Text(), frameKept ? "Field.InnRest\n" : "");
  }
}

TEST(ScripterCore, PooledLinesFillTheWindowAPageAtATime) {
  TScriptFixture f;
  // The empty line closes the first page and is itself not shown, so "c" has to wait for the next
  // one. No script is started: Update serves the pool by itself.
  for (const char* line : {"a", "b", "", "c"}) f.g.MessagePool.Lines.push_back(line);
  f.Main().Update();
  EXPECT_EQ(f.g.MessageWindow.Lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(f.Main().WaitMessage, 1);
  f.g.MessageWindow.Dismiss();
  f.Main().Update();
  EXPECT_EQ(f.g.MessageWindow.Lines, (std::vector<std::string>{"c"}));
  // A pool of only empty lines opens and closes the window.
  f.g.MessageWindow.Dismiss();
  f.g.MessagePool.Lines = {""};
  f.g.Log.Clear();
  f.Main().Update();
  EXPECT_EQ(f.g.Log.Text(), "MessageWindow.Open\nMessagePool.Pop\nMessageWindow.Close\n");
}

TEST(ScripterCore, ForcedFlightKeepsTheMainInterpreterIdle) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({SetVar(1, 1), L(0)}));
  f.g.Battle.MonstersMayAct = false;
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 0);
  // The script was held, not dropped: it resumes from the same line once the flag is back.
  f.g.Battle.MonstersMayAct = true;
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 1);
}

TEST(ScripterCore, FramesSurviveASaveAndLoadMidScript) {
  TScriptFixture f;
  const TWukEventScriptList script = Script({SetVar(1, 1), L(12010, 0, {0, 1, 0}), SetVar(2, 2, 1), L(22010),
                                             SetVar(3, 3, 1), L(22011), AddVar(5), L(0)});
  f.Main().StartScript(0, script);
  // Up to the else line's body: the condition was false.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.Main().ExecuteCommand());
  // A second frame on top, with event id 7, so that the save has to keep the order of the stack as
  // well as each frame's own state.
  f.Main().PushFrame(Script({AddVar(4, 1, 0), L(0, 0, {}, "end")}), 7);
  f.Main().CurrentFrame().ActionKeyStart = 1;
  f.Main().WaitCounter = 2;
  f.Main().KeyVariable = 300;
  f.Main().KeyDigits = 1;
  const std::vector<uint8_t> save = f.root->SaveToBytes();
  const int32_t position = f.Main().Frames.Frame(0).Position;
  const std::vector<uint8_t> branches = f.Main().Frames.Frame(0).Branches;

  TScriptFixture& g = f;
  // Clearing first makes sure that the values checked below come from the save and are not left
  // over from before.
  g.root->Clear();
  g.root->LoadFromBytes(save.data(), save.size());
  TWukgScripter& m = g.Main();
  ASSERT_EQ(m.FrameCount(), 2);
  EXPECT_EQ(m.Frames.Frame(0).Script.Encode(), script.Encode());
  EXPECT_EQ(m.Frames.Frame(0).Position, position);
  EXPECT_EQ(m.Frames.Frame(0).Branches, branches);
  EXPECT_EQ(m.CurrentFrame().EventId, 7);
  EXPECT_EQ(m.CurrentFrame().ActionKeyStart, 1);
  EXPECT_EQ(m.WaitCounter, 2);
  EXPECT_EQ(m.KeyVariable, 300);  // wider than the byte older saves hold
  EXPECT_EQ(m.KeyDigits, 1);
  // Saving the loaded state again must give the same bytes, which also covers saved values not
  // compared one by one here.
  EXPECT_EQ(g.root->SaveToBytes(), save);
  // The loaded script goes on where it stood.
  for (int frame = 0; frame < 10 && m.IsRunning(); ++frame) m.Update();
  // The top frame runs first and once, then the lower one continues in its else body. Variable 2
  // stays 0 because the condition's false result was restored with the branches; ten updates leave
  // room for the two waiting frames.
  EXPECT_EQ(g.Var(4), 1);
  EXPECT_EQ(g.Var(3), 3);
  EXPECT_EQ(g.Var(5), 1);
  EXPECT_EQ(g.Var(2), 0);
}

TEST(ScripterCore, AKeyVariableStoredInOneByteReadsAsStored) {
  TScriptFixture f;
  f.Main().LoadFromBytes({21, 1, 1, 22, 1, 200, 0});
  EXPECT_EQ(f.Main().KeyWait, 1);
  // 200 is above 127, so the byte has to be read as unsigned; a signed reading would give -56.
  EXPECT_EQ(f.Main().KeyVariable, 200);
  EXPECT_EQ(f.Main().SaveToBytes(), (std::vector<uint8_t>{1, 1, 0, 21, 1, 1, 22, 1, 200, 0}));
}

TEST(ScripterCore, EveryKnownCodeHasAHandler) {
  const TScriptCommandTable& table = ScriptCommands();
  for (const int32_t code : KnownScriptCommandCodes()) EXPECT_TRUE(table.HasHandler(code)) << code;
  // The table refuses a second handler for a code.
  TScriptCommandTable t;
  // A local table is used, so the shared one keeps its handlers. The first registration succeeds
  // and the second meets codes already taken.
  RegisterFlowCommands(t);
  EXPECT_THROW(RegisterFlowCommands(t), EGameError);
}

}  // namespace
