#include "game/WGD_CmnEvent.h"

#include <gtest/gtest.h>

#include "tests/support/ScriptFixture.h"

namespace {

constexpr uint8_t kAuto = 3, kParallel = 4, kCalled = 5;

TEST(CommonEvents, AnAutomaticStartIsDueByTriggerSwitchAndScript) {
  TScriptFixture f;
  struct Case {
    uint8_t trigger;
    int32_t switchId;
    bool switchOn;
    bool hasLines;
    bool due;
  };
  const Case cases[] = {
      {kAuto, 0, false, true, true},   {kAuto, 2, false, true, false},     {kAuto, 2, true, true, true},
      {kAuto, 0, false, false, false}, {kParallel, 0, false, true, false}, {kCalled, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.trigger} << " " << c.switchId << " " << c.switchOn << " "
                                    << c.hasLines);
    DbCommonEvent->Clear();
    f.AddCommonEvent(c.hasLines ? Script({AddVar(1), L(0)}) : Script({L(0)}), c.trigger, c.switchId);
    f.System().SetSwitch(2, c.switchOn ? 1 : 0);
    EXPECT_EQ(f.g.State.CommonEvent->EventAt(0).CanAutoStart(), c.due);
  }
}

TEST(CommonEvents, TheMainInterpreterStartsTheFirstDueAutomaticEvent) {
  TScriptFixture f;
  f.AddCommonEvent(Script({AddVar(1), L(0)}), kCalled);
  f.AddCommonEvent(Script({AddVar(2), L(10210, 0, {0, 5, 0, 1}), L(0)}), kAuto, 5);
  f.AddCommonEvent(Script({AddVar(3), L(0)}), kAuto);
  f.System().SetSwitch(5, 1);
  // One start at a time: event 2 runs until its switch goes off, then
  // event 3 starts again whenever the interpreter is idle, up to the lines a
  // frame runs.
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 0);
  EXPECT_EQ(f.Var(2), 1);
  EXPECT_EQ(f.Var(3), (TWukgBaseScripter::kLinesPerUpdate - 3 + 1) / 2);
}

TEST(CommonEvents, AParallelEventRunsOnePassAFrameAndHoldsWhileItsSwitchIsOff) {
  TScriptFixture f;
  f.AddCommonEvent(Script({AddVar(1), L(12410), AddVar(2), L(0)}), kParallel, 4);
  TWukgCommonEvent& list = *f.g.State.CommonEvent;
  list.UpdateParallel();
  EXPECT_EQ(f.Var(1), 0);  // the switch is off
  f.System().SetSwitch(4, 1);
  list.UpdateParallel();
  list.UpdateParallel();
  EXPECT_EQ(f.Var(1), 2);
  EXPECT_EQ(f.Var(2), 2);
  // Stopped in the middle of a pass, it goes on there when the switch is on
  // again.
  TWukgRegularScripter& scripter = list.EventAt(0).Scripter;
  scripter.CurrentFrame().Position = 2;
  f.System().SetSwitch(4, 0);
  list.UpdateParallel();
  EXPECT_EQ(scripter.CurrentFrame().Position, 2);
  f.System().SetSwitch(4, 1);
  list.UpdateParallel();
  EXPECT_EQ(f.Var(1), 2);
  EXPECT_EQ(f.Var(2), 3);
}

// A parallel event with nothing to run before its end line is never
// started, as an automatic one is never due: its interpreter stays empty
// and a save holds no frame for it.
TEST(CommonEvents, AParallelEventWhoseScriptIsOnlyItsEndLineNeverStarts) {
  for (const bool endLine : {true, false}) {
    SCOPED_TRACE(endLine ? "only the end line" : "no line at all");
    TScriptFixture f;
    f.AddCommonEvent(endLine ? Script({L(0)}) : Script({}), kParallel);
    TWukgCommonEvent& list = *f.g.State.CommonEvent;
    const std::vector<uint8_t> idle = list.SaveToBytes();
    for (int frame = 0; frame < 3; ++frame) list.UpdateParallel();
    EXPECT_FALSE(list.EventAt(0).Scripter.IsRunning());
    EXPECT_EQ(list.SaveToBytes(), idle);
  }
}

TEST(CommonEvents, ASaveKeepsEachParallelEventWhereItStoodAndMoreDatabaseEventsGetFreshItems) {
  TScriptFixture f;
  f.AddCommonEvent(Script({AddVar(1), AddVar(2), L(0)}), kParallel);
  TWukgCommonEvent& list = *f.g.State.CommonEvent;
  list.EventAt(0).Scripter.StartScript(0, DbCommonEvent->ItemById(1).Script);
  list.EventAt(0).Scripter.CurrentFrame().Position = 1;
  const std::vector<uint8_t> save = f.root->SaveToBytes();

  f.AddCommonEvent(Script({AddVar(3), L(0)}), kParallel);
  f.root->LoadFromBytes(save.data(), save.size());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.EventAt(0).Scripter.CurrentFrame().Position, 1);
  EXPECT_FALSE(list.EventAt(1).Scripter.IsRunning());
  list.UpdateParallel();
  EXPECT_EQ(f.Var(1), 0);
  EXPECT_EQ(f.Var(2), 1);
  EXPECT_EQ(f.Var(3), 1);
  // A damaged interpreter record is refused before anything changes.
  std::vector<uint8_t> bad = save;
  bad.resize(bad.size() - 3);
  EXPECT_THROW(f.root->LoadFromBytes(bad.data(), bad.size()), EReadError);
  EXPECT_EQ(list.Count(), 2);
}

TEST(CommonEvents, EventAtOutsideTheListRaises) {
  TScriptFixture f;
  try {
    f.g.State.CommonEvent->EventAt(0);
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的命令事件。");
  }
}

}  // namespace
