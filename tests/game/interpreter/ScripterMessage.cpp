// The message commands on the recording message window: pages, the merge of
// choices and number input into a message's page, the answer selecting a
// case, the face and the message options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScriptFixture.h"

namespace {

TWukEventScriptLine Msg(const std::string& text, int32_t indent = 0) { return L(10110, indent, {}, text); }
TWukEventScriptLine More(const std::string& text, int32_t indent = 0) { return L(20110, indent, {}, text); }
TWukEventScriptLine Choices(int32_t cancel, int32_t indent = 0) { return L(10140, indent, {cancel}); }
TWukEventScriptLine Case(int32_t index, const std::string& label, int32_t indent = 0) {
  return L(20140, indent, {index}, label);
}
TWukEventScriptLine ChoiceEnd(int32_t indent = 0) { return L(20141, indent); }

// A message of `lines` lines, then choices of `cases` labels (the cancel
// case last when withCancelCase), each body marking variable 1 with its
// index + 10.
TWukEventScriptList MessageThenChoices(int lines, int cases, int32_t cancel, bool withCancelCase) {
  TWukEventScriptList s;
  s.Add(Msg("m0"));
  for (int i = 1; i < lines; ++i) s.Add(More("m" + std::to_string(i)));
  s.Add(Choices(cancel));
  for (int i = 0; i < cases; ++i) {
    s.Add(Case(i, "c" + std::to_string(i)));
    s.Add(SetVar(1, 10 + i, 1));
  }
  if (withCancelCase) {
    s.Add(Case(4, ""));
    s.Add(SetVar(1, 14, 1));
  }
  s.Add(ChoiceEnd());
  s.Add(L(0));
  return s;
}

}  // namespace

TEST(ScripterMessage, AMessageTakesItsContinuationLinesAndWaits) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({Msg("a"), More("b"), More("c"), SetVar(1, 1), L(0)}));
  f.Main().Update();
  EXPECT_EQ(f.g.MessageWindow.Lines, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(f.Main().WaitMessage, 1);
  EXPECT_EQ(f.System().EventMessage, 1);
  EXPECT_EQ(f.Main().CurrentFrame().Position, 3);
  // The next line waits for the window.
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 0);
  f.g.MessageWindow.Dismiss();
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 1);
}

TEST(ScripterMessage, ChoicesShareTheMessagesPageOnlyWhenAllLinesFit) {
  struct Case {
    int lines, cases;
    int32_t cancel;
    bool cancelCase;
    bool merged;
  };
  const Case cases[] = {
      {1, 2, 0, false, true},
      {2, 2, 1, false, true},
      {3, 1, 0, false, true},
      {3, 2, 0, false, false},
      {4, 1, 0, false, false},
      {1, 3, 5, true, true},
      {1, 4, 5, true, false},
      // Cancel setting 5 without a cancel case leaves no room for a fifth line.
      {1, 4, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.cases << " choices, cancel " << c.cancel);
    TScriptFixture f;
    f.Main().StartScript(0, MessageThenChoices(c.lines, c.cases, c.cancel, c.cancelCase));
    f.Main().Update();
    const size_t onPage = static_cast<size_t>(c.lines + (c.merged ? c.cases : 0));
    ASSERT_EQ(f.g.MessageWindow.Lines.size(), onPage);
    EXPECT_EQ(f.g.MessageWindow.ChoiceResult.IsSet(), c.merged);
    if (!c.merged) {
      // The choices open their own page once the message has gone.
      f.g.MessageWindow.Dismiss();
      f.g.Log.Clear();
      f.Main().Update();
      EXPECT_EQ(f.g.Log.Calls.front(), "MessageWindow.Open");
      EXPECT_EQ(f.g.MessageWindow.Lines.size(), static_cast<size_t>(c.cases));
      ASSERT_TRUE(f.g.MessageWindow.ChoiceResult.IsSet());
    }
    EXPECT_EQ(f.g.MessageWindow.ChoiceCancelCase, c.cancel);
    EXPECT_EQ(f.g.MessageWindow.Lines.back(), "  c" + std::to_string(c.cases - 1));
  }
}

TEST(ScripterMessage, TheAnswerSelectsItsCaseAndCancelTheCancelCase) {
  // 0 and 1 are the choices; 4 is what the window writes for a cancel with
  // setting 5.
  for (const int answer : {0, 1, 4}) {
    SCOPED_TRACE(answer);
    TScriptFixture f;
    f.Main().StartScript(0, MessageThenChoices(1, 2, 5, true));
    f.Main().Update();
    f.g.MessageWindow.ChoiceResult.Write(static_cast<uint8_t>(answer));
    f.g.MessageWindow.Dismiss();
    f.Frames(10);
    EXPECT_FALSE(f.Main().IsRunning());
    EXPECT_EQ(f.Var(1), 10 + answer);
  }
}

TEST(ScripterMessage, ACaseBeyondAByteMatchesNoAnswer) {
  // Answer 0 selects neither case: 256 is not 0, whatever its low byte.
  TScriptFixture f;
  f.Main().StartScript(0, Script({Choices(0),                      //
                                  Case(1, "b"), SetVar(1, 1, 1),   //
                                  Case(256, ""), SetVar(1, 2, 1),  //
                                  ChoiceEnd(), L(0)}));
  f.Main().Update();
  f.g.MessageWindow.ChoiceResult.Write(0);
  f.g.MessageWindow.Dismiss();
  f.Frames(10);
  EXPECT_FALSE(f.Main().IsRunning());
  EXPECT_EQ(f.Var(1), 0);
}

TEST(ScripterMessage, NestedChoicesAnswerIntoTheirOwnIndent) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({Choices(0),                              //
                                  Case(0, "outer a"),                      //
                                  Choices(0, 1),                           //
                                  Case(0, "inner a", 1), SetVar(1, 1, 2),  //
                                  Case(1, "inner b", 1), SetVar(1, 2, 2),  //
                                  ChoiceEnd(1),                            //
                                  Case(1, "outer b"), SetVar(1, 3, 1),     //
                                  ChoiceEnd(), L(0)}));
  f.Main().Update();
  EXPECT_EQ(f.g.MessageWindow.Lines, (std::vector<std::string>{"  outer a", "  outer b"}));
  EXPECT_EQ(f.g.MessageWindow.ChoiceResult.Indent(), 0);
  f.g.MessageWindow.ChoiceResult.Write(0);
  f.g.MessageWindow.Dismiss();
  f.Main().Update();
  EXPECT_EQ(f.g.MessageWindow.Lines, (std::vector<std::string>{"  inner a", "  inner b"}));
  EXPECT_EQ(f.g.MessageWindow.ChoiceResult.Indent(), 1);
  f.g.MessageWindow.ChoiceResult.Write(1);
  f.g.MessageWindow.Dismiss();
  f.Frames(10);
  // The inner answer 1 did not select the outer case 1.
  EXPECT_EQ(f.Var(1), 2);
}

TEST(ScripterMessage, NumberInputJoinsAMessageOfAtMostThreeLines) {
  for (const int lines : {1, 3, 4}) {
    SCOPED_TRACE(lines);
    TScriptFixture f;
    TWukEventScriptList s;
    s.Add(Msg("m0"));
    for (int i = 1; i < lines; ++i) s.Add(More("m"));
    s.Add(L(10150, 0, {3, 7}));
    s.Add(L(0));
    f.Main().StartScript(0, s);
    f.Main().Update();
    const bool merged = lines < 4;
    EXPECT_EQ(f.g.MessageWindow.NumberDigits, merged ? 3 : 0);
    if (!merged) {
      f.g.MessageWindow.Dismiss();
      f.g.Log.Clear();
      f.Main().Update();
      EXPECT_EQ(f.g.Log.Text(), "MessageWindow.Open\n");
      EXPECT_EQ(f.g.MessageWindow.NumberDigits, 3);
    }
    EXPECT_EQ(f.g.MessageWindow.NumberVariable, 7);
    EXPECT_EQ(f.Main().WaitMessage, 1);
  }
}

TEST(ScripterMessage, FaceAndOptionsGoToTheSystemRecord) {
  TScriptFixture f;
  // No face picture is read for the empty name; the face stays for the
  // next message of the same script.
  f.Main().StartScript(0, Script({L(10120, 0, {1, 0, 0, 1}), L(10130, 0, {3, 1, 1}, ""), Msg("a"), L(0)}));
  f.Main().Update();
  EXPECT_EQ(f.System().MessageTransparent, 1);
  EXPECT_EQ(f.System().MessagePosition, 0);
  EXPECT_EQ(f.System().MessageAutoAvoid, 0);
  EXPECT_EQ(f.System().KeepEventsMoving, 1);
  EXPECT_EQ(f.System().FaceIndex, 3);
  EXPECT_EQ(f.System().FaceRight, 1);
  EXPECT_EQ(f.System().FaceMirrored, 1);
  EXPECT_EQ(f.g.MessageWindow.Lines, (std::vector<std::string>{"a"}));
}

// Auto-avoid, keep events moving and the mirrored face are bytes: the
// argument's low byte is stored as it stands (readers test for non-zero).
TEST(ScripterMessage, OnOffOptionsKeepTheByteGiven) {
  for (const int32_t arg : {0, 1, 2, 255, 256, 258}) {
    SCOPED_TRACE(arg);
    TScriptFixture f;
    f.Run(Script({L(10120, 0, {0, 2, arg, arg}), L(10130, 0, {0, 0, arg}, ""), L(0)}));
    const auto low = static_cast<uint8_t>(arg);
    EXPECT_EQ(f.System().MessageAutoAvoid, low);
    EXPECT_EQ(f.System().KeepEventsMoving, low);
    EXPECT_EQ(f.System().FaceMirrored, low);
  }
}

// The page count takes every case line of the choices: a cancel case needs its
// line like a choice, except under cancel setting 5, where one case is the
// cancel case and is taken off. Setting 5 with no cancel case still counts
// every choice it lists.
TEST(ScripterMessage, ACancelCaseTakesItsLineUnlessTheSettingIsFive) {
  struct Row {
    int lines, cases;
    bool cancelCase;
    bool sharesUnder0To4, sharesUnder5;
  };
  const Row rows[] = {
      {1, 3, true, false, true},    // 1 + 4 > 4; 1 + 3
      {1, 3, false, true, true},    // 1 + 3
      {2, 2, true, false, true},    // 2 + 3 > 4; 2 + 2
      {2, 2, false, true, true},    // 2 + 2
      {3, 1, true, false, true},    // 3 + 2 > 4; 3 + 1
      {3, 1, false, true, true},    // 3 + 1
      {1, 4, true, false, false},   // 1 + 5; 1 + 4
      {1, 4, false, false, false},  // 1 + 4, and setting 5 makes no room for a case that is not there
      {4, 1, false, false, false},  // 4 + 1
  };
  for (const Row& r : rows) {
    for (int32_t cancel = 0; cancel <= 5; ++cancel) {
      SCOPED_TRACE(testing::Message()
                   << r.lines << " lines, " << r.cases << " choices"
                   << (r.cancelCase ? " and a cancel case" : "") << ", setting " << cancel);
      const bool shares = cancel == 5 ? r.sharesUnder5 : r.sharesUnder0To4;
      TScriptFixture f;
      f.Main().StartScript(0, MessageThenChoices(r.lines, r.cases, cancel, r.cancelCase));
      f.Main().Update();
      EXPECT_EQ(f.g.MessageWindow.Lines.size(), static_cast<size_t>(r.lines + (shares ? r.cases : 0)));
      ASSERT_EQ(f.g.MessageWindow.ChoiceResult.IsSet(), shares);
      if (!shares) {
        f.g.MessageWindow.Dismiss();
        f.g.Log.Clear();
        f.Main().Update();
        EXPECT_EQ(f.g.Log.Calls.front(), "MessageWindow.Open");
        ASSERT_EQ(f.g.MessageWindow.Lines.size(), static_cast<size_t>(r.cases));
        EXPECT_TRUE(f.g.MessageWindow.ChoiceResult.IsSet());
      }
      // The cancel case is never listed.
      EXPECT_EQ(f.g.MessageWindow.Lines.back(), "  c" + std::to_string(r.cases - 1));
      EXPECT_EQ(f.g.MessageWindow.ChoiceCancelCase, cancel);
    }
  }
}
