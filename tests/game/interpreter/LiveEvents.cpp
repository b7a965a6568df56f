// The interpreter on a live map: map events whose scripts run in the main
// interpreter or in their own parallel one, common events started beside
// them, transfers under a running command, and saves made mid-script.
#include <gtest/gtest.h>

#include <functional>

#include "data/WD_System.h"
#include "game/WGD_PartyInfo.h"
#include "media/GameErrors.h"
#include "tests/support/LiveScriptFixture.h"

using namespace livemap;

namespace {

constexpr uint8_t kCommonAuto = 3, kCommonParallel = 4;

// Variable 1 := variable 1 x 10, then + digit: the order scripts ran in.
TWukEventScriptLine TimesTen() { return L(10220, 0, {0, 1, 0, 3, 0, 10}); }
TWukEventScriptLine Plus(int32_t digit) { return L(10220, 0, {0, 1, 0, 1, 0, digit}); }
TWukEventScriptLine SwitchOn(int32_t id) { return L(10210, 0, {0, id, 0, 0}); }
TWukEventScriptLine SwitchOff(int32_t id) { return L(10210, 0, {0, id, 0, 1}); }
// Party member command: remove the actor (on the field it asks whether the
// party is defeated, which runs field frames inside the command).
TWukEventScriptLine RemoveMember(int32_t actor) { return L(10330, 0, {1, 0, actor}); }

TWukEventPageItem& Page(TWukMap& m, int32_t event, int32_t page) {
  return *m.Events.Find(event)->Pages.GetOrCreate(page);
}

class LiveEvents : public ::testing::Test {
 protected:
  LiveEvents() {
    DbPlayer->SetCount(4);
    f.State.PartyInfo->AddMember(1);
    f.State.PartyInfo->AddMember(2);
  }
  // Map `id`, 12 x 12, whose events `fill` makes; the party enters it at
  // (11, 11).
  void Open(int32_t id, const std::function<void(TWukMap&)>& fill, int32_t saveCounter = 0) {
    f.WriteMap(id, 12, 12, [&](TWukMap& m) {
      m.SaveCounter = saveCounter;
      if (fill) fill(m);
    });
    f.Party().MapId = 0;
    f.Enter(id, 11, 11);
  }
  // Event 1 runs `first` in parallel on page 1; switch 1 brings page 2,
  // whose parallel script counts in variable 2. Common event 1 turns the
  // switch on and counts in variable 3.
  void ExpectOwnPageChangeEndsThePass(const TWukEventScriptList& first) {
    f.AddCommonEvent(Script({SwitchOn(1), AddVar(3), L(0)}), 0);
    Open(1, [&](TWukMap& m) {
      TWukEventPageItem& p1 = TLiveMapFixture::AddEvent(m, 1, 5, 5);
      p1.Trigger = kTriggerParallel;
      p1.Script.Assign(first);
      TWukEventPageItem& p2 = Page(m, 1, 2);
      p2.Condition.Flags = kCondSwitchA;
      p2.Condition.SwitchAId = 1;
      p2.Trigger = kTriggerParallel;
      p2.Script.Assign(Script({AddVar(2), L(0)}));
    });
    f.FieldFrame();
    EXPECT_EQ(f.Event(1).PageId(), 2);
    EXPECT_EQ(f.Var(1), 0);
    EXPECT_EQ(f.Var(3), 0);
    EXPECT_FALSE(f.Event(1).Scripter->IsRunning());
    // The new page's script runs from the next frame, a pass a frame.
    f.FieldFrames(2);
    EXPECT_EQ(f.Var(2), 2);
  }
  TLiveScriptFixture f;
};

// The page change clears the interpreter that runs the line: the rest of the
// pass does not run, whether the line stands in the page's own script or in
// a common event it called.
TEST_F(LiveEvents, AParallelScriptThatChangesItsOwnPageStopsThere) {
  ExpectOwnPageChangeEndsThePass(Script({SwitchOn(1), AddVar(1), L(0)}));
}

TEST_F(LiveEvents, ACommonEventCalledByAParallelScriptThatChangesItsPageStopsThere) {
  ExpectOwnPageChangeEndsThePass(Script({L(1005, 0, {1}), AddVar(1), L(0)}));
}

TEST_F(LiveEvents, APageChangeWhileItsParallelChoiceIsOpenLeavesTheAnswerNowhere) {
  Open(1, [](TWukMap& m) {
    TWukEventPageItem& p1 = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p1.Trigger = kTriggerParallel;
    p1.Script.Assign(Script({L(10140, 0, {0}), L(20140, 0, {0}, "yes"), SetVar(1, 10, 1),
                             L(20140, 0, {1}, "no"), SetVar(1, 11, 1), L(20141), L(0)}));
    TWukEventPageItem& p2 = Page(m, 1, 2);
    p2.Condition.Flags = kCondSwitchA;
    p2.Condition.SwitchAId = 1;
  });
  f.FieldFrame();
  const TBranchRef answer = f.G.MessageWindow.ChoiceResult;
  ASSERT_TRUE(answer.IsLive());
  // Another script turns the switch on while the choice is open: the page
  // changes and its interpreter is cleared.
  f.Main().StartScript(0, Script({SwitchOn(1), L(0)}));
  f.Main().ExecuteCommand();
  EXPECT_EQ(f.Event(1).PageId(), 2);
  EXPECT_FALSE(answer.IsLive());
  answer.Write(0);
  f.G.MessageWindow.Dismiss();
  f.FieldFrames(2);
  EXPECT_EQ(f.Var(1), 0);
}

// Every command that stores a value in a variable lets the map events
// choose their pages again at once, the damage command's stored value too.
TEST_F(LiveEvents, StoringAValueInAVariableLetsTheEventsChooseTheirPagesAgain) {
  Open(1, [](TWukMap& m) {
    TLiveMapFixture::AddEvent(m, 1, 5, 5);
    TWukEventPageItem& p2 = Page(m, 1, 2);
    p2.Condition.Flags = kCondVariable;
    p2.Condition.VariableId = 9;
    p2.Condition.VariableValue = 1;
    p2.Condition.CompareOp = kCompareAtLeast;
  });
  struct Case {
    const char* what;
    TWukEventScriptLine line;
  };
  const Case cases[] = {
      {"the party's map (10820)", L(10820, 0, {9, 0, 0})},
      {"a terrain id (10910)", L(10910, 0, {0, 11, 11, 9})},
      {"an event id (10920)", L(10920, 0, {0, 5, 5, 9})},
      {"the damage (10500)", L(10500, 0, {1, 1, 3, 0, 0, 0, 1, 9})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.System().SetVariable(9, 0);
    f.Map().Events.RefreshAllPages();
    ASSERT_EQ(f.Event(1).PageId(), 1);
    f.Main().StartScript(0, Script({c.line, L(0)}));
    f.Main().ExecuteCommand();
    EXPECT_GE(f.Var(9), 1);
    EXPECT_EQ(f.Event(1).PageId(), 2);
  }
}

TEST_F(LiveEvents, AMapEventStartedBesideAnAutomaticCommonEventRunsFirst) {
  // Common event 1 starts by itself while switch 5 is on and turns it off;
  // map event 1 starts by itself on page 1 and moves to its empty page 2.
  f.AddCommonEvent(Script({TimesTen(), Plus(2), SwitchOff(5), L(0)}), kCommonAuto, 5);
  f.System().SetSwitch(5, 1);
  Open(1, [](TWukMap& m) {
    TWukEventPageItem& p1 = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p1.Trigger = kTriggerAutoStart;
    p1.Script.Assign(Script({TimesTen(), Plus(1), SwitchOn(6), L(0)}));
    TWukEventPageItem& p2 = Page(m, 1, 2);
    p2.Condition.Flags = kCondSwitchA;
    p2.Condition.SwitchAId = 6;
  });
  f.FieldFrame();
  // Both were pushed in one pass: the map event above, so it ran first.
  EXPECT_EQ(f.Var(1), 12);
  EXPECT_FALSE(f.Main().IsRunning());
  EXPECT_EQ(f.Event(1).LockedByEvent, 0);  // unlocked when its script ended
  f.FieldFrames(3);
  EXPECT_EQ(f.Var(1), 12);
}

TEST_F(LiveEvents, CommonEventsStartAndRunByTheSwitchesScriptsTurnOn) {
  f.AddCommonEvent(Script({AddVar(1), SwitchOff(7), SwitchOn(8), L(0)}), kCommonAuto, 7);
  f.AddCommonEvent(Script({AddVar(2), L(0)}), kCommonParallel, 8);
  f.AddCommonEvent(Script({AddVar(3), L(0)}), kCommonParallel, 7);
  Open(1, [](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 10, 11);  // beside the party
    p.Priority = 1;
    p.Script.Assign(Script({SwitchOn(7), L(0)}));
  });
  f.FieldFrames(2);
  EXPECT_EQ(f.Var(1) + f.Var(2) + f.Var(3), 0);
  // The action key on the event: its script turns switch 7 on, and in the
  // same pass, its frame gone, the automatic event is due and runs.
  f.Party().MoveDirection = f.Party().Facing = kDirLeft;
  f.Press(TMultiInput::btnDecision);
  f.FieldFrame();
  EXPECT_EQ(f.Var(1), 1);
  EXPECT_EQ(f.System().Switch(7), 0);
  // The parallel ones run before the main interpreter: the one on switch 8
  // from the next frame on, a pass a frame; the one on switch 7 never saw it
  // on.
  EXPECT_EQ(f.Var(2), 0);
  f.FieldFrames(3);
  EXPECT_EQ(f.Var(2), 3);
  EXPECT_EQ(f.Var(1), 1);
  EXPECT_EQ(f.Var(3), 0);
}

TEST_F(LiveEvents, ATransferInsideAMainScriptsCommandForgetsTheOldMapsEvent) {
  // Map 2 has no event 3: ending the script must not look for it there.
  f.WriteMap(2, 12, 12);
  Open(1, [](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 3, 10, 11);
    p.Script.Assign(Script({RemoveMember(2), AddVar(1), L(0)}));
  });
  f.G.Log.OnCall = [&](const std::string& call) {
    if (call == "Field.CheckPartyDefeated") f.Enter(2, 4, 4);
  };
  f.Event(3).Start();
  f.FieldFrame();
  EXPECT_EQ(f.Party().MapId, 2);
  EXPECT_EQ(f.Var(1), 1);  // the script went on after the command
  EXPECT_FALSE(f.Main().IsRunning());
}

// The main interpreter's frames forget their event whenever the party goes
// to another map, not only on the main interpreter's own teleport: a
// parallel event's or a parallel common event's teleport (carried out at the
// field's next update), or the menu's, while a map event's script waits.
TEST(LiveEventsOnAMapChange, EveryMoveToAnotherMapMakesTheMainScriptForgetItsEvent) {
  const TWukEventScriptList teleport = Script({L(10810, 0, {2, 4, 4, 0}), SwitchOff(9), L(0)});
  struct Case {
    const char* what;
    bool parallelEvent, parallelCommon;
  };
  const Case cases[] = {
      {"a parallel map event's teleport", true, false},
      {"a parallel common event's teleport", false, true},
      {"the menu's teleport", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLiveScriptFixture g;
    g.State.PartyInfo->AddMember(1);
    if (c.parallelCommon) g.AddCommonEvent(teleport, kCommonParallel, 9);
    // Map 2 has no event 3: ending the script must not look for it there.
    g.WriteMap(2, 12, 12);
    g.WriteMap(1, 12, 12, [&](TWukMap& m) {
      TLiveMapFixture::AddEvent(m, 3, 10, 11).Script.Assign(Script({L(11410, 0, {10}), AddVar(1), L(0)}));
      if (!c.parallelEvent) return;
      TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 5, 2, 2);
      p.Trigger = kTriggerParallel;
      p.Script.Assign(teleport);
    });
    g.Enter(1, 11, 11);
    g.System().SetSwitch(9, 1);
    g.Event(3).Start();
    g.FieldFrame();  // the parallel scripts ask for the transfer; event 3's script waits
    ASSERT_TRUE(g.Main().IsRunning());
    ASSERT_EQ(g.Main().CurrentFrame().EventId, 3);
    if (c.parallelEvent || c.parallelCommon) {
      EXPECT_NE(g.G.Log.Text().find("Field.RequestTeleport(2, 4, 4, 0)"), std::string::npos);
      g.Enter(2, 4, 4);  // the field's next update
    } else {
      g.State.Teleport->SetTarget(2, 4, 4, false, 0);
      g.State.Teleport->TargetOfMap(2).Teleport(g.State);
    }
    ASSERT_EQ(g.Party().MapId, 2);
    EXPECT_EQ(g.Main().CurrentFrame().EventId, 0);
    g.FieldFrames(70);
    EXPECT_EQ(g.Var(1), 1);  // the script went on after its wait and ended
    EXPECT_FALSE(g.Main().IsRunning());
  }
}

TEST_F(LiveEvents, AParallelScriptWhoseEventLeftTheMapUnderACommandEndsItsPass) {
  // Map 2 has an event 2 as well: the old script's next line, which reads
  // "this event", must not run on it.
  f.WriteMap(2, 12, 12, [](TWukMap& m) { TLiveMapFixture::AddEvent(m, 2, 7, 8); });
  Open(1, [](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 2, 5, 5);
    p.Trigger = kTriggerParallel;
    p.Script.Assign(Script({RemoveMember(2), L(10220, 0, {0, 4, 0, 0, 6, 10005, 1}), L(0)}));
  });
  f.G.Log.OnCall = [&](const std::string& call) {
    if (call == "Field.CheckPartyDefeated") f.Enter(2, 4, 4);
  };
  f.FieldFrame();
  EXPECT_EQ(f.Party().MapId, 2);
  EXPECT_EQ(f.Var(4), 0);
  f.G.Log.OnCall = nullptr;
  f.FieldFrames(2);
  EXPECT_EQ(f.Var(4), 0);
}

TEST_F(LiveEvents, SavedFramesApplyOnlyToTheSameVersionOfTheMapFile) {
  // Map event 1 runs in the main interpreter and stops in a common event it
  // called; map event 2 runs in parallel, also inside a called one.
  // The common event waits in a loop until variable 9 is 1.
  f.AddCommonEvent(Script({AddVar(1), L(12210), L(12010, 1, {1, 9, 0, 1, 0}), L(12220, 2), L(22011, 1),
                           L(22210), AddVar(2), L(0)}),
                   0);
  const auto fill = [](TWukMap& m) {
    TWukEventPageItem& main = TLiveMapFixture::AddEvent(m, 1, 10, 11);
    main.Script.Assign(Script({AddVar(3), L(1005, 0, {1}), AddVar(4), L(0)}));
    TWukEventPageItem& parallel = TLiveMapFixture::AddEvent(m, 2, 3, 3);
    parallel.Trigger = kTriggerParallel;
    parallel.Script.Assign(Script({AddVar(5), L(1005, 0, {1}), AddVar(6), L(0)}));
  };
  Open(1, fill, 4);
  f.Event(1).Start();
  f.FieldFrame();  // both wait in the loop for variable 9
  ASSERT_EQ(f.Main().FrameCount(), 2);
  EXPECT_EQ(f.Event(1).LockedByEvent, 1);
  const std::vector<uint8_t> save = f.Root->SaveToBytes();
  const int32_t position = f.Main().CurrentFrame().Position;

  for (const int32_t counter : {4, 5}) {
    SCOPED_TRACE(counter);
    f.WriteMap(1, 12, 12, [&](TWukMap& m) {
      m.SaveCounter = counter;
      fill(m);
    });
    f.Root->Clear();
    f.Root->LoadFromBytes(save.data(), save.size());
    f.System().SetVariable(9, 1);
    if (counter == 4) {
      // The same map file: every frame, position and wait is back.
      ASSERT_EQ(f.Main().FrameCount(), 2);
      EXPECT_EQ(f.Main().CurrentFrame().Position, position);
      EXPECT_EQ(f.Main().Frames.Frame(0).EventId, 1);
      EXPECT_TRUE(f.Event(2).Scripter->IsRunning());
      f.FieldFrame();
      EXPECT_FALSE(f.Main().IsRunning());
      EXPECT_EQ(f.Var(4), 1);  // the caller went on after the call
      EXPECT_EQ(f.Var(6), 1);
      EXPECT_EQ(f.Var(3), 1);  // nothing ran twice
      EXPECT_EQ(f.Var(5), 1);
      EXPECT_EQ(f.Event(1).LockedByEvent, 0);
    } else {
      // Saved again in the editor: the scripts start empty, the parallel
      // one from its top.
      EXPECT_FALSE(f.Main().IsRunning());
      EXPECT_FALSE(f.Event(2).Scripter->IsRunning());
      f.FieldFrame();
      EXPECT_EQ(f.Var(4), 0);
      EXPECT_EQ(f.Var(5), 2);
      EXPECT_EQ(f.Var(6), 1);
    }
  }
}

}  // namespace
