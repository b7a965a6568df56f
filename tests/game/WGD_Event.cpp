#include "game/WGD_Event.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/WGD_Player.h"
#include "media/GameRandom.h"
#include "tests/support/FakePartyActors.h"
#include "tests/support/LiveMapFixture.h"

using namespace livemap;

namespace {

TFakeEventScripter& ScripterOf(TWukgEventItem& e) { return static_cast<TFakeEventScripter&>(*e.Scripter); }

class EventTest : public ::testing::Test {
 protected:
  EventTest() {
    DbPlayer->SetCount(8);
    f.State.Actors->Reset();  // the roster of the grown actor table
    f.State.PartyActors = &actors;
  }
  // A 12 x 12 map whose events `fill` makes; the party at (px, py).
  void Open(const std::function<void(TWukMap&)>& fill, int32_t px = 11, int32_t py = 11) {
    f.WriteMap(1, 12, 12, fill);
    f.Party().MapId = 0;
    f.Enter(1, px, py);
  }
  TLiveMapFixture f;
  TFakePartyActors actors;
};

}  // namespace

TEST_F(EventTest, EachConditionKindHoldsOrFails) {
  // Page 1 always applies; page 2 has one condition, failing, then holding.
  struct Case {
    const char* name;
    std::function<void(TWukEventCondition&)> condition;
    std::function<void()> fail, hold;
  };
  TWukgSystem* sys = nullptr;
  TWukgPartyInfo* party = nullptr;
  const Case cases[] = {
      {"switch A", [](TWukEventCondition& c) { c.Flags = kCondSwitchA, c.SwitchAId = 5; },
       [&] { sys->SetSwitch(5, 0); }, [&] { sys->SetSwitch(5, 1); }},
      {"switch B", [](TWukEventCondition& c) { c.Flags = kCondSwitchB, c.SwitchBId = 6; },
       [&] { sys->SetSwitch(6, 0); }, [&] { sys->SetSwitch(6, 1); }},
      {"variable at least",
       [](TWukEventCondition& c) {
         c.Flags = kCondVariable, c.VariableId = 3, c.VariableValue = 10, c.CompareOp = kCompareAtLeast;
       },
       [&] { sys->SetVariable(3, 9); }, [&] { sys->SetVariable(3, 10); }},
      {"variable not 0",
       [](TWukEventCondition& c) {
         c.Flags = kCondVariable, c.VariableId = 3, c.VariableValue = 0, c.CompareOp = kCompareNotEqual;
       },
       [&] { sys->SetVariable(3, 0); }, [&] { sys->SetVariable(3, -4); }},
      {"item held", [](TWukEventCondition& c) { c.Flags = kCondItem, c.ItemId = 7; },
       [&] { party->RemoveItem(7, 99), party->RemoveMember(1); }, [&] { party->AddItem(7, 1); }},
      {"item equipped", [](TWukEventCondition& c) { c.Flags = kCondItem, c.ItemId = 7; },
       [&] { party->RemoveItem(7, 99), party->RemoveMember(1); }, [&] { party->AddMember(1); }},
      {"actor in the party", [](TWukEventCondition& c) { c.Flags = kCondActor, c.ActorId = 2; },
       [&] { party->RemoveMember(2); }, [&] { party->AddMember(2); }},
      {"timer 1 seconds at most", [](TWukEventCondition& c) { c.Flags = kCondTimer1, c.Timer1Seconds = 30; },
       [&] { party->SetTimer(0, 31); }, [&] { party->SetTimer(0, 30); }},
      {"timer 2 seconds at most", [](TWukEventCondition& c) { c.Flags = kCondTimer2, c.Timer2Seconds = 5; },
       [&] { party->SetTimer(1, 6); }, [&] { party->SetTimer(1, 0); }},
  };
  actors.actors[1].equipment[2] = 7;
  for (const Case& c : cases) {
    Open([&](TWukMap& m) {
      TLiveMapFixture::AddEvent(m, 1, 2, 2);
      c.condition(m.Events.Find(1)->Pages.GetOrCreate(2)->Condition);
    });
    sys = f.State.System.get();
    party = f.State.PartyInfo.get();
    c.fail();
    f.Map().Events.RefreshAllPages();
    EXPECT_EQ(f.Event(1).PageId(), 1) << c.name;
    c.hold();
    f.Map().Events.RefreshAllPages();
    EXPECT_EQ(f.Event(1).PageId(), 2) << c.name;
  }
  // Of several that hold, the highest page wins.
  Open([](TWukMap& m) {
    TLiveMapFixture::AddEvent(m, 1, 2, 2);
    TWukEventPage& pages = m.Events.Find(1)->Pages;
    pages.GetOrCreate(2)->Condition.Flags = kCondSwitchA;
    pages.GetOrCreate(3)->Condition.Flags = kCondSwitchA | kCondSwitchB;
    pages.GetOrCreate(3)->Condition.SwitchBId = 2;
  });
  f.State.System->SetSwitch(1, 1);
  f.Map().Events.RefreshAllPages();
  EXPECT_EQ(f.Event(1).PageId(), 2);
  f.State.System->SetSwitch(2, 1);
  f.Map().Events.RefreshAllPages();
  EXPECT_EQ(f.Event(1).PageId(), 3);
}

TEST(EventConditions, ComparisonTable) {
  struct Case {
    int32_t op, a, b;
    bool fails;
  };
  const Case cases[] = {
      {kCompareEqual, 3, 3, false},
      {kCompareEqual, 3, 4, true},
      {kCompareAtLeast, 4, 4, false},
      {kCompareAtLeast, 3, 4, true},
      {kCompareAtMost, 4, 4, false},
      {kCompareAtMost, 5, 4, true},
      {kCompareGreater, 4, 4, true},
      {kCompareGreater, 5, 4, false},
      {kCompareLess, 4, 4, true},
      {kCompareLess, 3, 4, false},
      {kCompareNotEqual, -7, 0, false},
      {kCompareNotEqual, 0, 0, true},
      {6, 1, 2, false},
      {-1, 1, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TWukgEventItem::ConditionFails(c.op, c.a, c.b), c.fails) << c.op << " " << c.a << " " << c.b;
}

TEST_F(EventTest, ARefreshChoosesWhatAWalkOverTheGameChoosesAfterAnyChange) {
  // 24 events of 1 to 6 pages with random conditions over four switches,
  // three variables, four items, three actors and the timers; then random
  // changes, some followed by a refresh and some not (the menu and the
  // battle change things without one). After each refresh every event has
  // the page a walk that reads the game itself gives, and one without a page
  // is in the no-page state.
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % n);
  };
  auto randomCondition = [&](TWukEventCondition& c) {
    c.Flags = static_cast<uint8_t>(next(128) & next(128));
    c.SwitchAId = 1 + next(4);
    c.SwitchBId = 1 + next(4);
    c.VariableId = 1 + next(3);
    c.VariableValue = next(5) - 2;
    c.CompareOp = next(7);  // 6 is unknown: it holds
    c.ItemId = 1 + next(4);
    c.ActorId = 1 + next(3);
    c.Timer1Seconds = next(4);
    c.Timer2Seconds = next(4);
  };
  Open([&](TWukMap& m) {
    for (int32_t e = 1; e <= 24; ++e) {
      TWukEventPageItem& first = TLiveMapFixture::AddEvent(m, e, e % 12, e / 12);
      if (next(3) == 0) randomCondition(first.Condition);
      const int32_t pages = 1 + next(6);
      for (int32_t p = 2; p <= pages; ++p) randomCondition(m.Events.Find(e)->Pages.GetOrCreate(p)->Condition);
    }
  });
  TWukgSystem& sys = *f.State.System;
  TWukgPartyInfo& party = *f.State.PartyInfo;
  TWukgEvent& events = f.Map().Events;
  int32_t refreshes = 0, pageless = 0;
  for (int32_t step = 0; step < 3000; ++step) {
    switch (next(8)) {
      case 0:
        sys.SetSwitch(1 + next(4), static_cast<uint8_t>(next(2)));
        break;
      case 1:
        sys.SetVariable(1 + next(3), next(7) - 3);
        break;
      case 2:
        if (next(2)) party.AddItem(1 + next(4), 1);
        else party.RemoveItem(1 + next(4), 1);
        break;
      case 3:
        if (next(2)) party.AddMember(1 + next(3));
        else party.RemoveMember(1 + next(3));
        break;
      case 4:
        actors.actors[1 + next(3)].equipment[static_cast<size_t>(next(5))] = next(5);
        break;
      case 5:
        party.SetTimer(next(2), next(5));
        break;
      case 6:
        events.EventAt(next(24)).Started = 1;
        break;
      default:
        events.EventAt(next(24)).RefreshPage();  // as binding or loading does
        break;
    }
    if (next(4) == 0) continue;
    events.RefreshAllPages();
    ++refreshes;
    for (int32_t i = 0; i < events.Count(); ++i) {
      const TWukgEventItem& e = events.EventAt(i);
      ASSERT_EQ(e.ActivePage(), e.DuePage()) << "step " << step << ", event " << e.ID;
      if (e.ActivePage() != nullptr) continue;
      ++pageless;
      ASSERT_EQ(e.Started, 0) << "step " << step << ", event " << e.ID;
      ASSERT_EQ(e.EffectiveWalkThrough, 1) << "step " << step << ", event " << e.ID;
    }
  }
  EXPECT_GT(refreshes, 2000);
  EXPECT_GT(pageless, 0);
}

TEST_F(EventTest, AnEventThatChoseByItselfChoosesAgainAtTheNextRefresh) {
  // Switch 1 turns on, event 1 alone chooses page 2 (as binding or loading
  // does), and the switch turns off again before the list refreshes: the
  // list's inputs look as at its last refresh, yet event 1 must go back.
  Open([](TWukMap& m) {
    for (int32_t id = 1; id <= 2; ++id) {
      TLiveMapFixture::AddEvent(m, id, id, 2);
      m.Events.Find(id)->Pages.GetOrCreate(2)->Condition.Flags = kCondSwitchA;
    }
  });
  TWukgSystem& sys = *f.State.System;
  TWukgEvent& events = f.Map().Events;
  events.RefreshAllPages();
  sys.SetSwitch(1, 1);
  f.Event(1).RefreshPage();
  sys.SetSwitch(1, 0);
  events.RefreshAllPages();
  EXPECT_EQ(f.Event(1).PageId(), 1);
  EXPECT_EQ(f.Event(2).PageId(), 1);
}

TEST_F(EventTest, AWalkThatReachesAMissingPageRaisesAndTheNextRefreshChoosesForAll) {
  // Event 1 has pages 1, 3 and 4 (a list of three: page 2 is missing) and
  // page 3 needs switch 1; event 2's page 2 needs variable 1 at 1 or more.
  f.State.System->SetSwitch(1, 1);
  Open([](TWukMap& m) {
    TLiveMapFixture::AddEvent(m, 1, 1, 2);
    TWukEventPage& pages = m.Events.Find(1)->Pages;
    pages.GetOrCreate(3)->Condition.Flags = kCondSwitchA;
    pages.GetOrCreate(4);
    TLiveMapFixture::AddEvent(m, 2, 2, 2);
    TWukEventCondition& c = m.Events.Find(2)->Pages.GetOrCreate(2)->Condition;
    c.Flags = kCondVariable, c.VariableId = 1, c.CompareOp = kCompareAtLeast, c.VariableValue = 1;
  });
  TWukgSystem& sys = *f.State.System;
  TWukgEvent& events = f.Map().Events;
  events.RefreshAllPages();
  ASSERT_EQ(f.Event(1).PageId(), 3);
  // Page 3 fails: the walk reaches page 2 and raises before event 2 chooses.
  sys.SetSwitch(1, 0);
  sys.SetVariable(1, 1);
  try {
    events.RefreshAllPages();
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的事件页。");
  }
  EXPECT_EQ(f.Event(2).PageId(), 1);
  // Event 2's input has not changed since, yet it chooses now.
  sys.SetSwitch(1, 1);
  events.RefreshAllPages();
  EXPECT_EQ(f.Event(1).PageId(), 3);
  EXPECT_EQ(f.Event(2).PageId(), 2);
}

TEST_F(EventTest, AVariableChoosesAlikeOnEitherSideOfEveryComparisonValue) {
  // One event for each comparison (6 unknown) and value: page 2 needs
  // variable 1 compared with the value, page 3 switch 1, so some changes
  // turn a condition on the page below the chosen one. The variable steps
  // onto, just past and just short of each value, jumps over them, and
  // reaches both ends of its range; after each refresh every event has the
  // page a walk that reads the game itself gives.
  const int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  const int32_t values[] = {kMin, -1, 0, 7, kMax};
  Open([&](TWukMap& m) {
    int32_t id = 0;
    for (int32_t op = 0; op <= 6; ++op)
      for (const int32_t value : values) {
        ++id;
        TLiveMapFixture::AddEvent(m, id, id % 12, id / 12);
        TWukEventCondition& c = m.Events.Find(id)->Pages.GetOrCreate(2)->Condition;
        c.Flags = kCondVariable, c.VariableId = 1, c.CompareOp = op, c.VariableValue = value;
        TWukEventCondition& s = m.Events.Find(id)->Pages.GetOrCreate(3)->Condition;
        s.Flags = kCondSwitchA, s.SwitchAId = 1;
      }
  });
  std::vector<int32_t> walk;
  for (const int32_t v : values)
    for (const int64_t d : {-1, 0, 1, 2})
      if (int64_t{v} + d >= kMin && int64_t{v} + d <= kMax) walk.push_back(static_cast<int32_t>(v + d));
  for (const int32_t v : {100, -100, kMax, kMin, 7, 0, 8, -1}) walk.push_back(v);
  const std::vector<int32_t> down(walk.rbegin(), walk.rend());
  walk.insert(walk.end(), down.begin(), down.end());
  TWukgSystem& sys = *f.State.System;
  TWukgEvent& events = f.Map().Events;
  for (size_t step = 0; step < walk.size(); ++step) {
    sys.SetVariable(1, walk[step]);
    if (step % 9 == 4) sys.SetSwitch(1, sys.Switch(1) ? 0 : 1);
    events.RefreshAllPages();
    for (int32_t i = 0; i < events.Count(); ++i) {
      const TWukgEventItem& e = events.EventAt(i);
      ASSERT_EQ(e.ActivePage(), e.DuePage()) << "variable " << walk[step] << ", event " << e.ID;
    }
  }
}

TEST_F(EventTest, APageChangeResetsTheEventAndItsInterpreter) {
  Open([](TWukMap& m) {
    TWukEventPageItem& p1 = TLiveMapFixture::AddEvent(m, 1, 4, 4);
    p1.Direction = kDirLeft;
    p1.MoveType = kMoveCustom;
    p1.MoveRoute.Commands = {TWukMoveRouteItem{.Code = 12}, TWukMoveRouteItem{.Code = 23}};
    TWukEventPageItem& p2 = *m.Events.Find(1)->Pages.GetOrCreate(2);
    p2.Condition.Flags = kCondSwitchA;
    p2.Condition.SwitchAId = 5;
    p2.Direction = kDirLeft;  // the same direction and pattern: the facing stays
    p2.MoveType = kMoveCustom;
    p2.MoveRoute.Commands = {TWukMoveRouteItem{.Code = 12}, TWukMoveRouteItem{.Code = 23}};
    p2.MoveFrequency = 12;  // outside the table
    p2.MoveSpeed = 0;
    p2.AnimationType = kAnimFixed;
    p2.Trigger = kTriggerParallel;
    p2.Translucent = 1;
    TLiveMapFixture::GiveScript(p2);
    TWukEventPageItem& p3 = *m.Events.Find(1)->Pages.GetOrCreate(3);
    p3.Condition.Flags = kCondSwitchA;
    p3.Condition.SwitchAId = 6;
    p3.MoveRoute.Commands = {TWukMoveRouteItem{.Code = 14}, TWukMoveRouteItem{.Code = 17}};
    p3.Direction = kDirUp;
  });
  TWukgEventItem& e = f.Event(1);
  EXPECT_EQ(e.Facing, kDirLeft);
  e.Facing = kDirDown;
  e.Started = 1;
  e.RouteIndex = 1;
  f.State.System->SetSwitch(5, 1);
  const int32_t clears = ScripterOf(e).Clears;
  f.Map().Events.RefreshAllPages();
  EXPECT_EQ(e.PageId(), 2);
  EXPECT_FALSE(e.Started);
  EXPECT_GT(ScripterOf(e).Clears, clears);
  EXPECT_EQ(e.Frequency, 8);
  EXPECT_EQ(e.Speed, 1);
  EXPECT_EQ(e.Transparency, 3);
  EXPECT_TRUE(e.FacingLocked);
  EXPECT_EQ(e.Facing, kDirLeft);  // a fixed facing takes the page's direction
  EXPECT_EQ(e.RouteIndex, 1);     // the same route codes: the route goes on where it was
  // Route codes that differ start the page's route from the top.
  f.State.System->SetSwitch(6, 1);
  f.Map().Events.RefreshAllPages();
  EXPECT_EQ(e.PageId(), 3);
  EXPECT_EQ(e.RouteIndex, 0);
  EXPECT_EQ(e.MoveDirection, kDirUp);
  // Refreshing onto the same page changes nothing.
  e.Started = 1;
  f.Map().Events.RefreshAllPages();
  EXPECT_TRUE(e.Started);
}

TEST_F(EventTest, WithoutAPageTheEventIsInvisibleWalkThroughAndInert) {
  Open([](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p.Condition.Flags = kCondSwitchA;
    p.Condition.SwitchAId = 9;
    p.Trigger = kTriggerAutoStart;
    TLiveMapFixture::GiveScript(p);
  });
  TWukgEventItem& e = f.Event(1);
  EXPECT_EQ(e.PageId(), 0);
  EXPECT_EQ(e.Trigger(), kTriggerNone);
  EXPECT_TRUE(e.EffectiveWalkThrough);
  e.Start();
  f.Frames(3);
  EXPECT_FALSE(e.Started);
  EXPECT_TRUE(f.Map().IsPassable(5, 5, kBitDown, 0));
}

TEST_F(EventTest, AnEmptyScriptNeverStarts) {
  Open(
      [](TWukMap& m) {
        TLiveMapFixture::AddEvent(m, 1, 5, 4).Priority = 1;  // only the end line
        TWukEventPageItem& talk = TLiveMapFixture::AddEvent(m, 2, 6, 5);
        talk.Priority = 1;
        TLiveMapFixture::GiveScript(talk);
      },
      5, 5);
  TWukgParty& party = f.Party();
  party.MoveDirection = kDirUp;
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_FALSE(f.Event(1).Started);
  party.MoveDirection = kDirRight;
  party.Facing = kDirRight;
  f.Press(TMultiInput::btnDecision);
  f.Frame();
  EXPECT_TRUE(f.Event(2).Started);
  EXPECT_TRUE(f.Event(2).StartedByKey);
  EXPECT_TRUE(f.Event(2).LockedByEvent);
  EXPECT_EQ(f.Event(2).Facing, kDirLeft);  // turned toward the party
  EXPECT_EQ(f.Event(2).MoveDirection, kDirDown);
}

TEST_F(EventTest, TouchTriggersByLayerAndAutoStart) {
  Open(
      [](TWukMap& m) {
        // Event touch on the party's own cell (below characters) and ahead
        // of an event that walks into the party (same level).
        TWukEventPageItem& under = TLiveMapFixture::AddEvent(m, 1, 3, 3);
        under.Trigger = kTriggerEventTouch;
        under.Priority = 0;
        TLiveMapFixture::GiveScript(under);
        TWukEventPageItem& walker = TLiveMapFixture::AddEvent(m, 2, 8, 2);
        walker.Trigger = kTriggerEventTouch;
        walker.Priority = 1;
        walker.MoveType = kMoveCustom;
        walker.MoveFrequency = 8;
        walker.MoveRoute.Commands = {TWukMoveRouteItem{.Code = kDirDown}};
        TLiveMapFixture::GiveScript(walker);
        TWukEventPageItem& self = TLiveMapFixture::AddEvent(m, 3, 0, 0);
        self.Trigger = kTriggerAutoStart;
        TLiveMapFixture::GiveScript(self);
      },
      3, 3);
  f.Frame();
  EXPECT_TRUE(f.Event(1).Started);  // the party stands on it
  EXPECT_FALSE(f.Event(1).StartedByKey);
  EXPECT_TRUE(f.Event(3).Started);  // by itself
  f.Event(1).Started = 0;
  f.Event(3).Started = 0;
  f.Event(3).LockedByEvent = 0;
  f.Party().SetPosition(1, 8, 4);
  f.Frames(20);
  EXPECT_TRUE(f.Event(2).Started);  // walked into the party
  EXPECT_EQ(f.Event(2).Y, 3);
  // While an event script runs in the main interpreter no touch counts.
  f.Event(2).Started = 0;
  f.Event(2).LockedByEvent = 0;
  f.Scripts.MainRunning = true;
  f.Frame();
  EXPECT_FALSE(f.Event(2).Started);
}

TEST_F(EventTest, AParallelPageRunsItsScriptOnceAFrame) {
  Open([](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 4, 5, 5);
    p.Trigger = kTriggerParallel;
    p.Priority = 1;
    TLiveMapFixture::GiveScript(p, 2);
    TWukEventPageItem& walker = TLiveMapFixture::AddEvent(m, 5, 5, 3);
    walker.Priority = 1;
    walker.MoveType = kMoveCustom;
    walker.MoveFrequency = 8;
    walker.MoveRoute.Commands = {TWukMoveRouteItem{.Code = kDirDown}};
  });
  TWukgEventItem& e = f.Event(4);
  f.G.Log.Clear();
  f.Frame();
  EXPECT_EQ(f.G.Log.Text(), "Scripter(4).StartScript(3 lines)\nScripter(4).UpdateParallel\n");
  // The walker bumps into it every frame: the bumped event still steps its
  // script once a frame.
  for (int i = 0; i < 20; ++i) f.Frame();
  EXPECT_EQ(ScripterOf(e).Steps, 21);
  EXPECT_EQ(f.Event(5).Y, 4);
}

TEST_F(EventTest, APageChangeInsideItsOwnParallelStepIsSafe) {
  Open([](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p.Trigger = kTriggerParallel;
    TLiveMapFixture::GiveScript(p);
    TWukEventPageItem& p2 = *m.Events.Find(1)->Pages.GetOrCreate(2);
    p2.Condition.Flags = kCondSwitchA;
    p2.Condition.SwitchAId = 1;
    p2.MoveType = kMoveRandom;
  });
  TWukgEventItem& e = f.Event(1);
  TFakeEventScripter& scripter = ScripterOf(e);
  scripter.OnUpdate = [&] {
    // The script turns a switch on: every page is chosen again.
    f.State.System->SetSwitch(1, 1);
    f.Map().Events.RefreshAllPages();
  };
  f.Frame();
  EXPECT_EQ(e.PageId(), 2);
  EXPECT_FALSE(scripter.Running);  // cleared by the page change
  scripter.OnUpdate = nullptr;
  f.Frames(5);
  EXPECT_EQ(scripter.Steps, 1);
}

TEST_F(EventTest, RouteSwitchOnAPageItChangesEndsTheRoute) {
  Open([](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p.MoveType = kMoveCustom;
    p.MoveFrequency = 8;
    p.MoveRoute.Commands = {TWukMoveRouteItem{.Code = kMoveSwitchOn, .SwitchId = 2},
                            TWukMoveRouteItem{.Code = 13}};
    TWukEventPageItem& p2 = *m.Events.Find(1)->Pages.GetOrCreate(2);
    p2.Condition.Flags = kCondSwitchA;
    p2.Condition.SwitchAId = 2;
    p2.MoveType = kMoveCustom;
    p2.MoveFrequency = 8;
    p2.MoveRoute.Commands = {TWukMoveRouteItem{.Code = 14}};
    p2.Direction = kDirUp;
  });
  TWukgEventItem& e = f.Event(1);
  e.RestCounter = 1000;
  f.Frame();
  EXPECT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.RouteIndex, 0);
  EXPECT_EQ(e.Facing, kDirUp);  // the old page's turn right did not run
}

TEST_F(EventTest, RouteSwitchToAPageOfTheSameCodesGoesOnWithThePass) {
  // Both pages walk "switch 2 on, play a sound"; only the sounds differ.
  auto route = [](const char* sound) {
    return std::vector<TWukMoveRouteItem>{TWukMoveRouteItem{.Code = kMoveSwitchOn, .SwitchId = 2},
                                          TWukMoveRouteItem{.Code = kMovePlaySound,
                                                            .SoundName = sound,
                                                            .SoundVolume = 100,
                                                            .SoundTempo = 100,
                                                            .SoundBalance = 50}};
  };
  Open([&](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p.MoveType = kMoveCustom;
    p.MoveFrequency = 8;
    p.MoveRoute.Commands = route("Old");
    TWukEventPageItem& p2 = *m.Events.Find(1)->Pages.GetOrCreate(2);
    p2.Condition.Flags = kCondSwitchA;
    p2.Condition.SwitchAId = 2;
    p2.MoveType = kMoveCustom;
    p2.MoveFrequency = 8;
    p2.MoveRoute.Commands = route("New");
  });
  TWukgEventItem& e = f.Event(1);
  e.RestCounter = 1000;
  // The switch changes the page but keeps the index: the pass goes on with
  // the route it walks, to its end.
  f.Frame();
  EXPECT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.RouteIndex, 0);
  EXPECT_EQ(f.Audio.PlayedSounds(), (std::vector<std::string>{"Old"}));
  // The next pass walks the new page's route.
  f.Frame();
  EXPECT_EQ(f.Audio.PlayedSounds(), (std::vector<std::string>{"Old", "New"}));
}

TEST_F(EventTest, RandomMoverRestsByItsFrequency) {
  Open([](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p.MoveType = kMoveRandom;
    p.MoveFrequency = 3;
    p.MoveSpeed = 6;
  });
  TWukgEventItem& e = f.Event(1);
  // After each step it rests (Random(4) + 3) x 64 div 5 frames.
  std::vector<int32_t> seen;
  gamerandom::SetSeed(7);
  for (int frame = 0; frame < 3000 && seen.size() < 40; ++frame) {
    const int32_t x = e.X, y = e.Y;
    f.Frame();
    if (e.X != x || e.Y != y) seen.push_back(e.RestLimit);
  }
  ASSERT_GE(seen.size(), 10u);
  for (int32_t limit : seen) EXPECT_TRUE(limit == 38 || limit == 51 || limit == 64 || limit == 76) << limit;
}

TEST_F(EventTest, UpAndDownMoverTurnsAfterEightyFourFramesBlocked) {
  Open([](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    p.MoveType = kMoveUpDown;
    p.MoveFrequency = 3;
    p.Direction = kDirDown;
    m.LowerLayer().SetTile(5, 6, kWall);
  });
  TWukgEventItem& e = f.Event(1);
  int frames = 0;
  while (e.Y == 5 && frames < 300) {
    f.Frame();
    ++frames;
    if (e.Y == 5) EXPECT_EQ(e.MoveDirection, kDirDown) << frames;
  }
  EXPECT_EQ(e.Y, 4);
  EXPECT_EQ(frames, 84 + 1);  // the frame of the turn is the one after 84 frames of rest
}

TEST_F(EventTest, TowardThePartyMoversChaseOnScreenAndWanderOff) {
  Open(
      [](TWukMap& m) {
        TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 2, 6);
        p.MoveType = kMoveTowardParty;
        p.MoveFrequency = 8;
        p.MoveSpeed = 6;
      },
      9, 6);
  TWukgEventItem& e = f.Event(1);
  gamerandom::SetSeed(3);
  f.Frames(40);
  EXPECT_LE(std::abs(e.X - 9) + std::abs(e.Y - 6), 2);  // mostly toward the party
}

TEST_F(EventTest, SavedEventsApplyOnlyToTheSameVersionOfTheMapFile) {
  Open([](TWukMap& m) { TLiveMapFixture::AddEvent(m, 1, 2, 2); }, 4, 4);
  f.Event(1).SetPosition(1, 7, 7);
  f.Event(1).Started = 1;
  const std::vector<uint8_t> saved = f.Root->SaveToBytes();
  f.Root->LoadFromBytes(saved.data(), saved.size());
  EXPECT_EQ(f.Event(1).X, 7);
  EXPECT_TRUE(f.Event(1).Started);
  EXPECT_EQ(f.Root->SaveToBytes(), saved);

  // The map file saved again since: its events as the file has them.
  TWukMap file;
  file.LoadMap(1);
  file.SaveToFile(f.Folder / TWukBaseMapUnit::FileNameOf(1));
  f.Root->LoadFromBytes(saved.data(), saved.size());
  EXPECT_EQ(f.Event(1).X, 2);
  EXPECT_FALSE(f.Event(1).Started);
}

TEST_F(EventTest, ALoadedEventHasItsOwnLookNotItsPages) {
  // The page sets a sheet, a translucent look, frequency 5, a fixed pattern
  // and facing, and forbids overlap. The event then comes to the values a
  // record leaves out; loaded, it has them again, not the page's.
  f.WriteSheet("Hero");
  Open([](TWukMap& m) {
    TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 2, 2);
    p.CharSetName = "Hero";
    p.CharSetIndex = 3;
    p.Translucent = 1;
    p.MoveFrequency = 5;
    p.AnimationType = kAnimNone;
    p.Pattern = 2;
    p.ForbidOverlap = 1;
  });
  TWukgEventItem& e = f.Event(1);
  ASSERT_EQ(e.SpriteFile, "Hero");
  ASSERT_EQ(e.Transparency, 3);
  e.SpriteFile.clear();
  e.SpriteIndex = 0;
  e.Transparency = 0;
  e.Frequency = 2;
  e.RestLimit = 0;
  e.Pattern = 1;
  e.FacingLocked = 0;
  e.OverlapForbidden = 0;
  const std::vector<uint8_t> saved = f.Root->SaveToBytes();
  f.Root->LoadFromBytes(saved.data(), saved.size());
  const TWukgEventItem& l = f.Event(1);
  EXPECT_EQ(l.PageId(), 1);
  EXPECT_EQ(l.SpriteFile, "");
  EXPECT_EQ(l.SpriteIndex, 0);
  EXPECT_EQ(l.Transparency, 0);
  EXPECT_EQ(l.Frequency, 2);
  EXPECT_EQ(l.RestLimit, 0);
  EXPECT_EQ(l.Pattern, 1);
  EXPECT_EQ(l.FacingLocked, 0);
  EXPECT_EQ(l.OverlapForbidden, 0);
  EXPECT_EQ(f.Root->SaveToBytes(), saved);
}

TEST_F(EventTest, AMapChangeInsideANestedUpdateStopsTheMover) {
  // Event 2's parallel script sends the party to map 2 while event 1's step
  // asks it to move aside.
  Open([](TWukMap& m) {
    TWukEventPageItem& mover = TLiveMapFixture::AddEvent(m, 1, 5, 5);
    mover.MoveType = kMoveCustom;
    mover.MoveFrequency = 8;
    mover.MoveRoute.Commands = {TWukMoveRouteItem{.Code = kDirRight}, TWukMoveRouteItem{.Code = kDirRight}};
    TWukEventPageItem& teleporter = TLiveMapFixture::AddEvent(m, 2, 6, 5);
    teleporter.Trigger = kTriggerParallel;
    teleporter.Priority = 1;
    TLiveMapFixture::GiveScript(teleporter);
  });
  f.WriteMap(2, 10, 10, [](TWukMap& m) { TLiveMapFixture::AddEvent(m, 1, 1, 1); });
  TWukgEventItem& teleporter = f.Event(2);
  ScripterOf(teleporter).OnUpdate = [&] { f.Party().SetPosition(2, 3, 3); };
  // Event 1 updates first, bumps into event 2, whose script moves the party.
  f.Map().CharacterAt(0)->UpdatedThisFrame = 0;
  f.Map().CharacterAt(1)->UpdatedThisFrame = 0;
  f.Map().CharacterAt(0)->Update();
  EXPECT_EQ(f.Party().MapId, 2);
  ASSERT_EQ(f.Map().Events.Count(), 1);
  EXPECT_EQ(f.Event(1).X, 1);  // the new map's event, untouched
  f.Frames(2);
}
