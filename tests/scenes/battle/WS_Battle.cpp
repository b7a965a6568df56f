// The battle scene's flow: the active-time gauges frame by frame in wait and
// active mode, the ready and action queues, the five battle conditions at
// the start, the escape rate, the end of every battle and where it leads,
// the rewards of a victory, and the battle's end leaving every nested loop.
#include "scenes/battle/WS_Battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/WGD_Screen.h"
#include "game/interpreter/BattleScripter.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalPng.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

// A branch byte of a running main-interpreter frame, as the battle command
// hands it over.
TBranchRef BranchOfRunningFrame(TGameState& state) {
  TWukEventScriptList script;
  TWukEventScriptLine wait;
  wait.Code = 11410;
  wait.Args = {600};
  script.Add(wait);
  script.Add(TWukEventScriptLine());
  state.Scripter->StartScript(0, script);
  return state.Scripter->BranchOf(script.Lines()[0]);
}

}  // namespace

// One actor and one enemy of agility 50: SumAgility 100, divisor 10000 div
// 51 = 196, 300000 div 196 = 1530 a frame; the actor is ready on the 197th
// filling frame, the enemy gauge passes the maximum on the same frame and is
// queued on the next.
TEST(BattleGauges, FillByAgilityAndAreReadyOnThe197thFrame) {
  TBattleSceneFixture f;
  f.Members({50});
  f.Foes({{50, 100}});
  f.Begin();
  TWukBattleScene& s = *f.scene;
  ASSERT_EQ(s.BattlePhase, TWukBattleScene::phaseGauges);
  TWukgPlayerItem& actor = f.Actor(1);
  actor.Gauge = 0;
  f.Foe(0).Gauge = 0;
  for (int frame = 1; frame <= 196; ++frame) {
    s.StepFrame();
    ASSERT_EQ(actor.Gauge, 1530 * frame);
  }
  EXPECT_EQ(s.ReadyEntry(0), -1);
  s.StepFrame();
  EXPECT_EQ(actor.Gauge, kAtbGaugeMax);
  EXPECT_EQ(s.ReadyEntry(0), 0);
  EXPECT_EQ(f.Foe(0).Gauge, 197 * 1530);
  EXPECT_TRUE(s.ActionQueue.empty());
  // The enemy is queued on the next frame; its gauge starts again.
  s.BattlePhase = TWukBattleScene::phaseGauges;
  s.StepFrame();
  ASSERT_EQ(s.ActionQueue.size(), 1u);
  EXPECT_FALSE(s.ActionQueue[0].IsActor);
  EXPECT_EQ(f.Foe(0).Gauge, 0);
  EXPECT_EQ(f.Foe(0).ActionPhase, 1);
  EXPECT_EQ(s.LastActorId, -1);
}

// In wait mode the gauges run only while no command is being entered; in
// active mode also during it; never in the party command or while a battle
// animation plays.
TEST(BattleGauges, WaitModeStopsThemDuringCommandInput) {
  struct Case {
    bool waitMode;
    uint8_t phase;
    bool animation;
    bool fills;
  };
  const Case cases[] = {
      {false, TWukBattleScene::phaseGauges, false, true},
      {false, TWukBattleScene::phaseActorCommand, false, true},
      {true, TWukBattleScene::phaseGauges, false, true},
      {true, TWukBattleScene::phaseActorCommand, false, false},
      {false, TWukBattleScene::phasePartyCommand, false, false},
      {false, TWukBattleScene::phaseGauges, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.waitMode << " phase " << int{c.phase} << " anim " << c.animation);
    TBattleSceneFixture f;
    f.Members({50});
    f.Foes({{50, 100}});
    f.Begin();
    f.Game().System->BattleWaitMode = c.waitMode ? 1 : 0;
    f.Actor(1).Gauge = 0;
    f.Foe(0).Gauge = 0;
    f.scene->BattlePhase = c.phase;
    if (c.animation) f.Game().Troop->StartAnimation(0, 0, -1);
    f.scene->StepFrame();
    EXPECT_EQ(f.Actor(1).Gauge, c.fills ? 1530 : 0);
    EXPECT_EQ(f.Foe(0).Gauge, c.fills ? 1530 : 0);
  }
}

// A divisor that would be 0 counts as 1: the gauge fills at once.
TEST(BattleGauges, AZeroDivisorCountsAsOne) {
  TBattleSceneFixture f;
  f.Members({1, 999});
  f.Foes({{1, 100}});
  f.Begin();
  f.Actor(2).Visible = false;  // out of the sum: (1 + 1) x 100 div 1000 = 0
  f.Actor(2).Gauge = 0;
  f.scene->StepFrame();
  EXPECT_EQ(f.Actor(2).Gauge, kAtbGaugeMax);
}

// Several full enemies are queued one a frame; while enemies may not act
// their gauges go on growing (stopping short of overflow) and nobody is
// queued.
TEST(BattleGauges, OneEnemyIsQueuedAFrame) {
  {
    TBattleSceneFixture f;
    f.Members({10});
    f.Foes({{10, 100}, {10, 100}, {10, 100}});
    f.Begin();
    TWukBattleScene& s = *f.scene;
    f.Actor(1).Gauge = 0;
    for (int32_t i = 0; i < 3; ++i) f.Foe(i).Gauge = kAtbGaugeMax + 1;
    for (size_t frame = 1; frame <= 3; ++frame) {
      s.StepFrame();
      ASSERT_EQ(s.ActionQueue.size(), frame);
      EXPECT_EQ(s.ActionQueue.back().Id, static_cast<int32_t>(frame) - 1);
    }
  }
  TBattleSceneFixture g;
  g.Members({10});
  g.Foes({{10, 100}, {10, 100}});
  g.Begin();
  g.scene->MonstersMayAct = false;
  g.Foe(0).Gauge = INT32_MAX - 5;
  g.Foe(1).Gauge = kAtbGaugeMax + 1;
  for (int frame = 0; frame < 3; ++frame) g.scene->StepFrame();
  EXPECT_TRUE(g.scene->ActionQueue.empty());
  EXPECT_EQ(g.Foe(0).Gauge, INT32_MAX);
  EXPECT_GT(g.Foe(1).Gauge, kAtbGaugeMax + 1);
}

// A full actor already waiting is not added twice; members that can no
// longer act leave the ready queue one a frame, the others moving up.
TEST(BattleGauges, TheReadyQueueHoldsNoDuplicatesAndDropsTheFallen) {
  TBattleSceneFixture f;
  DbBattle->Layout = 1;  // the actor choice waits for the player
  f.Members({50, 50, 50});
  f.Foes({{1, 100}});
  f.Begin();
  TWukBattleScene& s = *f.scene;
  // The party command: Fight.
  f.Tap(platform::VK_RETURN);
  f.input.Update();
  s.Update();
  ASSERT_EQ(s.BattlePhase, TWukBattleScene::phaseGauges);
  for (int32_t id = 1; id <= 3; ++id) f.Actor(id).Gauge = kAtbGaugeMax;
  s.SetReadyEntry(0, 1);
  s.StepFrame();
  EXPECT_EQ(s.ReadyQueue, (std::array<int32_t, 5>{1, 0, 2, -1, -1}));
  s.StepFrame();
  EXPECT_EQ(s.ReadyQueue, (std::array<int32_t, 5>{1, 0, 2, -1, -1}));
  f.Actor(1).Damage(9999, true);
  f.Actor(3).Damage(9999, true);
  s.StepFrame();
  EXPECT_EQ(s.ReadyQueue, (std::array<int32_t, 5>{1, 2, -1, -1, -1}));
  s.StepFrame();
  EXPECT_EQ(s.ReadyQueue, (std::array<int32_t, 5>{1, -1, -1, -1, -1}));
}

// Equal keys put the higher index first.
TEST(BattleDrawOrder, KeysAscendingThenTheHigherIndex) {
  std::vector<TOrder> order = {{1, 50, 0}, {3, 40, 1}, {2, 50, 1}, {0, 60, 0}};
  std::stable_sort(order.begin(), order.end(), OrderBefore);
  std::vector<int32_t> indices;
  for (const TOrder& o : order) indices.push_back(o.Index);
  EXPECT_EQ(indices, (std::vector<int32_t>{3, 2, 1, 0}));
}

// Both sides' animations on the whole screen at once: the party side's is
// drawn over the enemy side's.
TEST(BattleDrawOrder, ThePartySidesAnimationIsDrawnOverTheEnemySides) {
  TBattleSceneFixture f;
  f.Members({50});
  f.Foes({{1, 100}});
  // Two 96-pixel cells: the first of colour index 1, the second of 2.
  std::filesystem::create_directories(f.folder.Path / "Battle");
  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf8bit);
  picture.SetSize(2 * 96, 96);
  picture.Palette[1] = TPaletteEntry{255, 0, 0, 0};
  picture.Palette[2] = TPaletteEntry{0, 255, 0, 0};
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 2 * 96; ++x) picture.ScanLine(y)[x] = static_cast<uint8_t>(x < 96 ? 1 : 2);
  WritePngFile(picture, f.folder / "Battle/cells.png");
  for (int32_t id = 1; id <= 2; ++id) {
    TWukAnimationItem& a = TBattleFixture::Row(*DbAnimation, id);
    a.SheetName = "cells";
    a.Scope = 1;
    a.Frames.SetCount(1);
    TWukAnimationCellItem* c = a.Frames.ItemAt(0)->Cells.Append();
    c->Visible = 1;
    c->CellIndex = id - 1;
  }
  f.Begin();
  TWukgMonster& troop = *f.Game().Troop;
  TWukgPlayer& party = *f.Game().Actors;
  troop.StartAnimation(1, 0, -1);
  party.StartAnimation(2, 0, -1);
  f.scene->Draw();
  const uint16_t enemySide = troop.Animation.Sheet().ColorTable()[1];
  const uint16_t partySide = party.Animation.Sheet().ColorTable()[2];
  ASSERT_NE(enemySide, partySide);
  EXPECT_EQ(f.draw.ScreenBoard().ScanLine(80)[160], partySide);
}

// The five conditions: who starts with a full gauge, which way the actors
// face, whether the party's first strike stands, and the opening wait
// without a message for back and pincer attacks.
TEST(BattleStart, TheFiveConditions) {
  struct Case {
    int32_t condition;
    int32_t actorGauge, enemyGauge;
    int32_t secondActorFacing;
    bool firstStrikeStays;
  };
  const Case cases[] = {
      {0, kAtbGaugeMax, 0, 0, true},   // the party strikes first in a normal battle
      {1, kAtbGaugeMax, 0, 0, true},   // initiative
      {2, 0, kAtbGaugeMax, 1, false},  // back attack: the enemies stand behind
      {3, kAtbGaugeMax, 0, 1, true},   // surround
      {4, 0, kAtbGaugeMax, 1, false},  // pincer
  };
  int64_t normalFrames = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    TBattleSceneFixture f;
    DbBattle->AutoPlacement = 1;
    DbVocabulary->BattleStartMessage.clear();
    f.Members({20, 20});
    f.Foes({{20, 100}, {20, 100}});
    f.Make();
    f.scene->BattleCondition = c.condition;
    f.scene->FirstStrike = true;
    const int64_t before = f.Frames();
    f.scene->Update();
    const int64_t frames = f.Frames() - before;
    EXPECT_EQ(f.scene->BattleCondition, c.condition);
    EXPECT_EQ(f.Actor(1).Gauge, c.actorGauge);
    EXPECT_EQ(f.Foe(0).Gauge, c.enemyGauge);
    EXPECT_EQ(f.Foe(1).Gauge, c.enemyGauge);
    EXPECT_EQ(f.Actor(2).Facing, c.secondActorFacing);
    EXPECT_EQ(f.scene->FirstStrike, c.firstStrikeStays);
    // Every condition but the plain normal battle waits 70 frames at the
    // opening (with the first-strike message, or none for 2 and 4).
    if (c.condition == 0) normalFrames = frames;
    else EXPECT_EQ(frames, normalFrames);
  }
  // Without the first strike a normal battle starts at half gauges and no
  // opening wait; a condition the battle does not know is a normal battle.
  for (const int32_t condition : {0, 9}) {
    TBattleSceneFixture f;
    DbVocabulary->BattleStartMessage.clear();
    f.Members({20});
    f.Foes({{20, 100}});
    f.Make();
    f.scene->BattleCondition = condition;
    const int64_t before = f.Frames();
    f.scene->Update();
    EXPECT_EQ(f.scene->BattleCondition, 0);
    EXPECT_EQ(f.Actor(1).Gauge, kAtbGaugeMax / 2);
    EXPECT_EQ(f.Foe(0).Gauge, kAtbGaugeMax / 2);
    EXPECT_EQ(f.Frames() - before + 70, normalFrames);
  }
}

// 150 minus the rounded agility ratio in percent, held to 0..100; halves
// round to even.
TEST(BattleStart, EscapeRateFromTheAverageAgilities) {
  struct Case {
    int32_t enemy, party, rate;
  };
  for (const Case& c : {Case{45, 40, 38}, Case{40, 50, 70}, Case{75, 50, 0}, Case{30, 100, 100}}) {
    SCOPED_TRACE(c.enemy);
    TBattleSceneFixture f;
    f.Members({c.party});
    f.Foes({{c.enemy, 100}});
    f.Begin();
    EXPECT_EQ(f.scene->EscapeRate, c.rate);
  }
}

// The party command's escape: allowed, before any action was queued, and
// only with the first strike, initiative or surround; an actor's escape in
// every condition but the pincer.
TEST(BattleStart, WhoMayEscape) {
  struct Case {
    bool allowed;
    int32_t turns;
    bool firstStrike;
    int32_t condition;
    bool party, actor;
  };
  const Case cases[] = {
      {true, 0, true, 0, true, true},   {true, 0, false, 0, false, true},  {true, 0, false, 1, true, true},
      {true, 0, false, 2, false, true}, {true, 0, false, 3, true, true},   {true, 0, false, 4, false, false},
      {true, 1, true, 1, false, true},  {false, 0, true, 1, false, false},
  };
  TBattleSceneFixture f;
  f.Members({20});
  f.Foes({{20, 100}});
  f.Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowed << c.turns << c.firstStrike << c.condition);
    f.scene->EscapeAllowed = c.allowed;
    f.Party().ResetBattleTurns();
    for (int32_t t = 0; t < c.turns; ++t) f.Party().AddBattleTurn();
    f.scene->FirstStrike = c.firstStrike;
    f.scene->BattleCondition = c.condition;
    EXPECT_EQ(f.scene->CanPartyEscape(), c.party);
    EXPECT_EQ(f.scene->CanActorEscape(), c.actor);
  }
}

// Every end writes the result to the caller's branch byte and leaves by the
// battle's end; where it leads depends on the kind of battle.
TEST(BattleEnd, WhereEachResultLeads) {
  enum Kind { testBattle, eventContinues, eventBattle, encounter, encounterNoGameOver };
  struct Case {
    Kind kind;
    uint8_t result;
    uint8_t scene;
  };
  const Case cases[] = {
      {testBattle, 0, sceneGameOver},       {testBattle, 1, sceneGameOver},
      {testBattle, 2, sceneGameOver},       {eventContinues, 2, sceneField},
      {eventBattle, 2, sceneGameOver},      {eventBattle, 0, sceneField},
      {encounter, 2, sceneGameOver},        {encounter, 1, sceneField},
      {encounterNoGameOver, 2, sceneField}, {encounterNoGameOver, 3, sceneField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " result " << int{c.result});
    TBattleSceneFixture f;
    f.Members({20});
    f.Foes({{20, 100}});
    DbBattle->NoGameOver = c.kind == encounterNoGameOver ? 1 : 0;
    DbBattle->DefeatTeleport = 1;
    DbBattle->DefeatMapId = 4;
    DbBattle->DefeatX = 7;
    DbBattle->DefeatY = 8;
    f.Make();
    f.g.Flags.BattleTestMode = c.kind == testBattle;
    f.scene->EventBattle = c.kind == eventContinues || c.kind == eventBattle;
    f.scene->DefeatContinues = c.kind == eventContinues;
    f.scene->Update();
    f.scene->ResultTarget = BranchOfRunningFrame(f.Game());
    const TBranchRef target = f.scene->ResultTarget;
    f.g.Log.Clear();
    EXPECT_THROW(f.scene->EndBattle(c.result), EWukBattleEnd);
    EXPECT_EQ(target.Read(), c.result);
    EXPECT_EQ(f.Game().SceneIndex(), c.scene);
    EXPECT_FALSE(f.scene->Started);
    EXPECT_EQ(f.scene->EndStage, 3);
    EXPECT_FALSE(f.scene->ResultTarget.IsSet());
    const bool field = c.scene == sceneField;
    EXPECT_EQ(f.Party().Battles(), field ? 1 : 0);
    EXPECT_EQ(f.Party().Defeats(), field && c.result == 2 ? 1 : 0);
    EXPECT_EQ(f.Party().Escapes(), field && c.result == 1 ? 1 : 0);
    const bool teleport = field && c.result == 2 && c.kind == encounterNoGameOver;
    EXPECT_EQ(f.g.Log.Text().find("Field.RequestTeleport(4, 7, 8, 0)") != std::string::npos, teleport);
    EXPECT_EQ(f.g.Log.Text().find("Scene[0].ShowTransition") != std::string::npos, field);
  }
}

// A victory gives the experience and gold of every enemy still shown (the
// fallen included, the fled not), experience only to members standing, and
// a drop of chance 100 always.
TEST(BattleEnd, VictoryRewards) {
  TBattleSceneFixture f;
  f.Members({20, 20});
  f.Foes({{20, 10}, {20, 10}, {20, 10}});
  for (int32_t id = 1; id <= 3; ++id) {
    f.Enemy(id).Exp = 10 * id;
    f.Enemy(id).Gold = 100 * id;
  }
  f.Item(2);
  f.Enemy(2).DropItemId = 2;
  f.Enemy(2).DropChance = 100;
  f.Begin();
  f.Actor(2).Damage(9999, true);
  const int32_t exp1 = f.Actor(1).Exp();
  f.Foe(0).Damage(999, true);  // fallen: rewarded
  f.Foe(1).Damage(999, true);  // fallen: rewarded, drops
  f.Foe(2).Visible = false;    // fled: nothing
  f.Every(3);
  EXPECT_THROW(f.scene->Victory(), EWukBattleEnd);
  EXPECT_EQ(f.Actor(1).Exp() - exp1, 30);
  EXPECT_EQ(f.Actor(2).Exp(), 0);
  EXPECT_EQ(f.Party().Gold(), 300);
  EXPECT_EQ(f.Party().ItemCount(2), 1);
  EXPECT_EQ(f.Party().Victories(), 1);
}

// The battle's end raised deep inside nested loops (here an in-battle timer
// running out during a wait) is swallowed by Update; a reset passes on.
TEST(BattleEnd, OnlyUpdateSwallowsTheBattlesEnd) {
  {
    TBattleSceneFixture f;
    f.Members({20});
    f.Foes({{20, 100}});
    f.Begin();
    f.Party().SetTimer(0, 0);
    f.Party().StartTimer(0, true, true);
    f.scene->ResultTarget = BranchOfRunningFrame(f.Game());
    const TBranchRef target = f.scene->ResultTarget;
    EXPECT_NO_THROW(f.scene->Update());
    EXPECT_EQ(target.Read(), TBattleSceneLink::resultAbort);
    EXPECT_EQ(f.Game().SceneIndex(), sceneField);
    EXPECT_FALSE(f.scene->Started);
  }

  TBattleSceneFixture g;
  g.Members({20});
  g.Foes({{20, 100}});
  g.Begin();
  g.g.Flags.TestPlayMode = true;
  g.scene->DebugUpdate = [] { throw ENimbalDrawReset(); };
  g.host->headlessInput.Press(platform::VK_F9);
  EXPECT_THROW(g.scene->Update(), ENimbalDrawReset);
}

// A battle event waiting for a key (or for a window) is examined again every
// frame while the battle waits for it: the key ends the wait, the page runs
// on and the battle goes to its gauges.
TEST(BattleEvents, AnEventWaitingForAKeyDoesNotStallTheBattle) {
  TBattleSceneFixture f;
  f.Members({20});
  f.Foes({{20, 100}});
  TWukBattleEventPageItem& page = *f.Troop(1).BattleEvents.GetOrCreate(1);
  page.Trigger.Flags = kTriggerTurn;
  TWukEventScriptList script;
  for (const auto& [code, args] : std::vector<std::pair<int32_t, std::vector<int32_t>>>{
           {11610, {3, 1, 0, 1, 0}}, {10210, {0, 5, 5, 0}}, {0, {}}}) {
    TWukEventScriptLine line;
    line.Code = code;
    line.Args = args;
    script.Add(line);
  }
  page.Script.Assign(script);
  f.Make();
  f.MaxFrames = 2000;
  f.Every(4);
  f.scene->Update();
  EXPECT_EQ(f.Game().System->Switch(5), 1);
  EXPECT_EQ(f.Game().System->Variable(3), 5);
  EXPECT_FALSE(f.Game().BattleScripter->IsRunning());
  EXPECT_EQ(f.scene->BattlePhase, TWukBattleScene::phaseGauges);
}
