// Battle, shop, inn and name-entry commands and the commands of battle-event
// pages, on a small game over recording scene links: the settings each
// command writes, the outcome a scene writes back and the case that runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/WD_Animation.h"
#include "data/WD_Ground.h"
#include "data/WD_Vocabulary.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameErrors.h"
#include "platform/codepage/code_page.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/ScriptFixture.h"

namespace {

constexpr int32_t kMark = 5;  // variable the case bodies write

// Gives each test a fresh small game standing on the field scene. Troop 1 holds enemies 1 and 2,
// actors 1 and 2 form the party, and terrains 1 and 3 and animation 2 are filled in. A test runs
// command lines through Run, then reads what they wrote to the recording scenes in f.g, or writes
// a scene's outcome itself and lets the script go on.
class SceneCommandTest : public ::testing::Test {
 protected:
  SceneCommandTest() {
    platform::SetCodePage(936);
    for (int32_t id = 1; id <= 2; ++id) {
      TWukPlayerItem& a = f.DbActor(id);
      // Parameter 0 is 100 at every level from 1 to 99, so the tests do not depend on the level an
      // actor starts at.
      for (int32_t level = 1; level <= 99; ++level) a.SetParameter(0, level, 100);
    }
    // The HP are picked for the percent cases below: 10 percent of 7 rounds down to nothing, while
    // 50 percent of 50 is an even 25.
    f.Enemy(1).MaxHp = 7;
    f.Enemy(2).MaxHp = 50;
    TWukMonGroupItem& troop = f.Troop(1);
    // The order matters: the enemy commands address troop members by an index from 0, so index 0
    // is enemy 1 and index 1 is enemy 2.
    for (int32_t enemy : {1, 2}) {
      TWukMonGroupMonsterItem* m = troop.Members.Append();
      m->MonsterId = enemy;
    }
    f.Row(*DbGround, 3).BackdropName = "Cliffs";
    DbGround->ItemById(1).BackdropName = "Meadow";
    // Cleared before appending, so the animation has exactly six frames whatever the row held. The
    // wait of 12 expected further down rests on this count.
    f.Row(*DbAnimation, 2).Frames.Clear();
    for (int i = 0; i < 6; ++i) DbAnimation->ItemById(2).Frames.Append();
    f.Start();
    f.Party().AddMember(1);
    f.Party().AddMember(2);
    f.Game().SetSceneIndex(sceneField);
  }

  TWukgScripter& Main() { return *f.Game().Scripter; }
  int32_t Mark() { return f.Game().System->Variable(kMark); }
  // Starts the lines (an end line is added) and runs driver frames while the
  // script runs, at most frames.
  void Run(std::vector<TWukEventScriptLine> lines, int frames = 10) {
    lines.push_back(L(0));
    TWukEventScriptList script;
    for (const TWukEventScriptLine& l : lines) script.Add(l);
    Main().StartScript(0, script);
    // With frames at 1 there is a single Update, which leaves a script paused at a scene or
    // message. The test can then check the settings, write a result and drive the rest itself.
    for (int i = 0; i < frames && Main().IsRunning(); ++i) Main().Update();
  }
  // The battle's three cases, each leaving its mark, after the battle line.
  std::vector<TWukEventScriptLine> BattleWithCases(std::vector<int32_t> args, std::string text = {}) {
    // The first three marks tell which case ran and the final 100 tells that the script went on
    // past the cases. So 110 is the first case and then the rest, 100 is no case but the rest, and
    // 0 means the event stopped at the battle.
    return {L(10710, 0, std::move(args), std::move(text)),
            L(20710, 0),
            SetVar(kMark, 10, 1),
            L(20711, 0),
            SetVar(kMark, 11, 1),
            L(20712, 0),
            SetVar(kMark, 12, 1),
            L(20713, 0),
            AddVar(kMark, 100)};
  }
  // The battle called up writes this result where it was told to.
  void BattleEndsWith(std::optional<uint8_t> result) {
    // The result is written from inside the logged StartBattle call, so it is there before the
    // script looks at it. It is captured by value because the hook outlives this function; it
    // stays in place until another one is set. An empty result writes nothing.
    f.g.Log.OnCall = [this, result](const std::string& call) {
      if (call == "Field.StartBattle" && result) f.g.Battle.ResultTarget.Write(*result);
    };
  }

  TBattleFixture f;
};

TEST_F(SceneCommandTest, BattleSettingsFollowTheLinesArguments) {
  struct Case {
    const char* name;
    std::vector<int32_t> args;
    std::string text;
    int32_t troop, condition, placement, terrain;
    std::string backdrop;
    bool escape, defeatContinues, firstStrike;
  };
  // Read by the last row, whose first argument 1 makes the second one a variable number: variable
  // 3 holds 1, so the troop is 1.
  f.Game().System->SetVariable(3, 1);
  // Arguments 3 to 5 give escape, defeat and first strike; 6, 7 and 8, where present, give the
  // condition, the placement and the terrain. In the nine-argument row they are 4, 0 and 3. A
  // six-argument line falls back to condition 0, placement 1 and terrain 1, and a named backdrop
  // leaves the terrain at 0.
  const Case cases[] = {
      {"six arguments, a terrain's backdrop",
       {0, 1, 2, 0, 0, 0},
       "",
       1,
       0,
       1,
       1,
       "Meadow",
       false,
       false,
       false},
      {"nine arguments, terrain 3", {0, 1, 2, 2, 1, 1, 4, 0, 3}, "", 1, 4, 0, 3, "Cliffs", true, true, true},
      {"eight arguments: still terrain 1",
       {0, 1, 2, 1, 0, 0, 2, 5},
       "",
       1,
       2,
       5,
       1,
       "Meadow",
       true,
       false,
       false},
      {"a named backdrop, troop from a variable",
       {1, 3, 1, 0, 0, 0, 1, 2},
       "Lake",
       1,
       1,
       2,
       0,
       "Lake",
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No row expects 77, so a command that left the placement unwritten would fail instead of
    // passing on the previous row's value.
    f.g.Battle.PlacementMode = 77;
    Run({L(10710, 0, c.args, c.text)}, 1);
    const TFakeBattleScene& b = f.g.Battle;
    EXPECT_EQ(b.TroopId, c.troop);
    EXPECT_EQ(b.BattleCondition, c.condition);
    EXPECT_EQ(b.PlacementMode, c.placement);
    EXPECT_EQ(b.TerrainId, c.terrain);
    EXPECT_EQ(b.BackdropName, c.backdrop);
    EXPECT_EQ(b.EscapeAllowed, c.escape);
    EXPECT_EQ(b.DefeatContinues, c.defeatContinues);
    EXPECT_EQ(b.FirstStrike, c.firstStrike);
    EXPECT_TRUE(b.EventBattle);
  }
  // The map's battle background wins over the terrain under the party.
  f.Game().System->MapBattleBackground = "Castle";
  // Terrain 3 has the backdrop Cliffs. Expecting Castle together with terrain 3 shows that the
  // map's name replaces the backdrop only, while the terrain id is still handed on.
  f.Game().System->MapBattleTerrain = 3;
  Run({L(10710, 0, {0, 1, 0, 0, 0, 0})}, 1);
  EXPECT_EQ(f.g.Battle.BackdropName, "Castle");
  EXPECT_EQ(f.g.Battle.TerrainId, 3);
}

TEST_F(SceneCommandTest, TheBattleConditionIsWrittenAgainAfterTheFieldsStart) {
  f.g.Log.OnCall = [this](const std::string& call) {
    if (call == "Field.StartBattle") f.g.Battle.BattleCondition = 2;  // the terrain's roll
  };
  Run({L(10710, 0, {0, 1, 1, 0, 0, 0, 3}, "Lake")}, 1);
  // The line's argument 6 asks for 3. Written only before the field's start, it would have been
  // left at the hook's 2.
  EXPECT_EQ(f.g.Battle.BattleCondition, 3);
}

TEST_F(SceneCommandTest, TheBattlesResultChoosesItsCase) {
  struct Case {
    const char* name;
    int32_t escape;
    std::optional<uint8_t> result;
    int32_t mark;
  };
  // The same result 1 ends differently by the escape argument: with 2 the escape case runs and the
  // script continues (11 + 100), with 1 the event ends before any mark. Result 3 matches none of
  // the cases, so just the 100 is added.
  const Case cases[] = {
      {"victory", 2, 0, 110},
      {"escape with a branch", 2, 1, 111},
      {"defeat that goes on", 2, 2, 112},
      {"escape that ends the event", 1, 1, 0},
      {"aborted: no case", 2, 3, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset is needed because the last line of the script adds to the mark, and the row that
    // ends the event must find it at 0.
    f.Game().System->SetVariable(kMark, 0);
    BattleEndsWith(c.result);
    Run(BattleWithCases({0, 1, 1, c.escape, 1, 0}, "Lake"));
    EXPECT_FALSE(Main().IsRunning());
    EXPECT_EQ(Mark(), c.mark);
  }
}

TEST_F(SceneCommandTest, TheShopIsSetUpAndItsOutcomeChoosesTheCase) {
  // Arguments 0 and 1 are the shop and message types, and the goods begin at argument 4. The two
  // 9s between them must not turn up in the goods.
  Run({L(10720, 0, {1, 2, 9, 9, 4, 7, 1}), L(20720, 0), SetVar(kMark, 1, 1), L(20721, 0), SetVar(kMark, 2, 1),
       L(20722, 0)},
      1);
  EXPECT_EQ(f.Game().SceneIndex(), sceneShop);
  EXPECT_EQ(f.g.Shop.ShopType, 1);
  EXPECT_EQ(f.g.Shop.MessageType, 2);
  EXPECT_EQ(f.g.Shop.Goods, (std::vector<int32_t>{4, 7, 1}));
  EXPECT_EQ(f.Game().System->EventMessage, 1);
  for (uint8_t outcome : {0, 1}) {
    f.g.Shop.ResultTarget.Write(outcome);
    EXPECT_EQ(f.g.Shop.ResultTarget.Read(), outcome);
  }
  // The loop above left 1 in the target, so the deal's 0 has to be written again. The test then
  // plays the closing of the shop: result first, field scene next, and the driver last.
  f.g.Shop.ResultTarget.Write(0);
  f.Game().SetSceneIndex(sceneField);
  for (int i = 0; i < 5 && Main().IsRunning(); ++i) Main().Update();
  EXPECT_EQ(Mark(), 1) << "a deal runs the first case";
  // A line of four arguments sells nothing.
  Run({L(10720, 0, {0, 0, 0, 0}), L(20720, 0), SetVar(kMark, 1, 1), L(20721, 0), SetVar(kMark, 2, 1),
       L(20722, 0)},
      1);
  EXPECT_TRUE(f.g.Shop.Goods.empty());
  // Outcome 1 picks the second case. The mark still holds 1 from the deal, so reading 2 proves
  // that this run wrote it.
  f.g.Shop.ResultTarget.Write(1);
  f.Game().SetSceneIndex(sceneField);
  for (int i = 0; i < 5 && Main().IsRunning(); ++i) Main().Update();
  EXPECT_EQ(Mark(), 2);
}

TEST_F(SceneCommandTest, AnInnAsksWithThePriceAndRestsAfterStay) {
  TWukVocabularyInn& t = DbVocabulary->InnTerms(1);
  t.Inn1 = "Rest for ";
  t.Inn2 = " a night.";
  t.Inn3 = "Stay?";
  t.Inn4 = "Yes";
  t.Inn5 = "No";
  DbVocabulary->Currency = "G";
  const std::vector<TWukEventScriptLine> inn = {
      L(10730, 0, {1, 30}), L(20730, 0), SetVar(kMark, 1, 1), L(20731, 0), SetVar(kMark, 2, 1), L(20732, 0)};
  struct Case {
    int32_t gold;
    std::string stay;
    uint8_t answer;
    int32_t goldAfter, mark, rests;
  };
  // Answer 0 is to stay: 50 - 30 leaves 20 gold and one rest. Answer 1 declines and costs nothing.
  // With 10 gold the price of 30 is out of reach, and the stay choice is expected with colour code
  // 3 instead of 0.
  const Case cases[] = {
      {50, "\\C[0]Yes", 0, 20, 1, 1},
      {50, "\\C[0]Yes", 1, 50, 2, 0},
      {10, "\\C[3]Yes", 1, 10, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    f.g.Log.Clear();
    // Taking away all the gold first makes the purse exactly c.gold, whatever the previous row
    // left.
    f.Party().SubtractGold(f.Party().Gold());
    f.Party().AddGold(c.gold);
    Run(inn, 1);
    TFakeMessageWindow& w = f.g.MessageWindow;
    // An octal escape takes at most three digits, so \00130G is the byte 1 followed by the text
    // 30G.
    EXPECT_EQ(w.Lines, (std::vector<std::string>{"\\$Rest for \00130G a night.", "Stay?", "  " + c.stay,
                                                 "  \\C[0]No"}));
    EXPECT_EQ(w.ChoiceCancelCase, 2);
    EXPECT_TRUE(w.InnPending);
    EXPECT_EQ(w.InnPrice, 30);
    // The answer goes in before the window is dismissed, so that it is in place when the following
    // updates choose the case.
    w.ChoiceResult.Write(c.answer);
    w.Dismiss();
    for (int i = 0; i < 5 && Main().IsRunning(); ++i) Main().Update();
    EXPECT_EQ(f.Party().Gold(), c.goldAfter);
    EXPECT_EQ(Mark(), c.mark);
    int32_t rests = 0;
    for (const std::string& call : f.g.Log.Calls) rests += call == "Field.InnRest";
    EXPECT_EQ(rests, c.rests);
  }
  // Free: nothing is shown; the rest comes at once and the stay case runs.
  f.g.Log.Clear();
  Run({L(10730, 0, {0, 0}), L(20730, 0), SetVar(kMark, 3, 1), L(20731, 0), SetVar(kMark, 4, 1), L(20732, 0)});
  EXPECT_EQ(f.g.Log.Text(), "Field.InnRest\n");
  EXPECT_EQ(Mark(), 3);
}

TEST_F(SceneCommandTest, NameEntryTakesTheActorThePageAndTheFlag) {
  Run({L(10740, 0, {2, 1, 1})}, 1);
  EXPECT_EQ(f.Game().SceneIndex(), sceneName);
  EXPECT_EQ(f.g.Name.ActorId, 2);
  EXPECT_EQ(f.g.Name.Page, 1);
  EXPECT_TRUE(f.g.Name.KeepName);
  EXPECT_EQ(f.g.Log.Text(), "MessageWindow.Hide\n");
}

TEST_F(SceneCommandTest, ForcedFlightHeedsTheBattleCondition) {
  struct Case {
    const char* name;
    std::vector<int32_t> args;
    int32_t condition;
    int32_t escapes;
    bool monstersMayAct;
  };
  // Argument 0 picks the party, all enemies or one enemy, whose index is then argument 1.
  // Condition 4 holds back the party and 3 the enemies. For the first two, argument 2 set to 1
  // makes the condition count; a single enemy is held back even when it is 0. Two escapes mean
  // that both members left.
  const Case cases[] = {
      {"the party", {0, 0}, 0, 2, false},
      {"the party in a pincer, condition heeded", {0, 0, 1}, 4, 0, true},
      {"the party in a pincer, condition ignored", {0, 0, 0}, 4, 2, false},
      {"all enemies", {1, 0}, 0, 2, true},
      {"all enemies surrounded, heeded", {1, 0, 1}, 3, 0, true},
      {"one enemy", {2, 1}, 0, 1, true},
      {"one enemy surrounded, whatever Arg 2", {2, 1, 0}, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.Fight(1, 0);
    f.g.Battle.BattleCondition = c.condition;
    f.g.Battle.EscapeAllowed = true;
    f.g.Battle.MonstersMayAct = true;
    f.g.Battle.EscapeRate = 0;
    // Cleared after the fight is set up, so the count below covers the command's own calls.
    f.g.Log.Clear();
    Run({L(1006, 0, c.args)}, 1);
    int32_t escapes = 0;
    // A prefix test, since the logged call may carry more text after its name.
    for (const std::string& call : f.g.Log.Calls) escapes += call.rfind("Battle.UnitEscape", 0) == 0;
    EXPECT_EQ(escapes, c.escapes);
    EXPECT_EQ(f.g.Battle.MonstersMayAct, c.monstersMayAct);
    // The rate starts at 0 and becomes 100 when somebody flees, whether the party or the enemies;
    // a flight that is held back leaves it alone.
    EXPECT_EQ(f.g.Battle.EscapeRate, c.escapes > 0 ? 100 : 0);
  }
  // Outside a battle, or one that allows no escape, nothing happens.
  for (const bool battle : {false, true}) {
    f.Game().SetSceneIndex(battle ? sceneBattle : sceneField);
    // Each pass has one obstacle only: on the field escape is allowed, and in the battle it is
    // forbidden.
    f.g.Battle.EscapeAllowed = !battle;
    f.g.Log.Clear();
    Run({L(1006, 0, {0, 0})}, 1);
    EXPECT_EQ(f.g.Log.Text(), "");
    EXPECT_TRUE(f.g.Battle.MonstersMayAct);
  }
}

TEST_F(SceneCommandTest, EnemyHpSpStatesAndAppearance) {
  f.Fight(1);
  TWukgMonsterItem& small = f.Troop().Monster(0);
  TWukgMonsterItem& big = f.Troop().Monster(1);
  // 10 percent of 7 HP is at least 1.
  Run({L(13110, 0, {0, 1, 2, 10, 0})});
  EXPECT_EQ(small.Hp, 6);
  // Argument 1 is 1 to take HP and 0 to give them; argument 2 is 2 for a percentage and 0 for a
  // plain number. So 50 loses 25 and then gains 5, which makes 30.
  Run({L(13110, 0, {1, 1, 2, 50, 0}), L(13110, 0, {1, 0, 0, 5})});
  EXPECT_EQ(big.Hp, 30);
  // A blow that may kill fells it: the death sound and the fade-out.
  Run({L(13110, 0, {0, 1, 0, 100, 1})});
  EXPECT_EQ(small.Hp, 0);
  EXPECT_EQ(small.FadeOutCounter, 36);
  // One that may not kill leaves 1.
  Run({L(13110, 0, {1, 1, 0, 100, 0})});
  EXPECT_EQ(big.Hp, 1);
  EXPECT_EQ(big.FadeOutCounter, 0);
  big.Sp = 10;
  f.Game().System->SetVariable(2, 4);
  // Here argument 2 is 1, so the amount comes from variable 2: 10 - 4 leaves 6 SP. The second line
  // puts state 1 on the same enemy.
  Run({L(13120, 0, {1, 1, 1, 2}), L(13130, 0, {1, 0, 1})});
  EXPECT_EQ(big.Sp, 6);
  EXPECT_TRUE(big.HasState(1));
  big.Visible = false;
  Run({L(13150, 0, {1})});
  EXPECT_TRUE(big.Visible);
  // Started outside the expectation, so that only the Update that runs the command may throw. The
  // troop has just the indexes 0 and 1.
  Main().StartScript(0, Script({L(13110, 0, {5, 0, 0, 1}), L(0)}));
  EXPECT_THROW(Main().Update(), EGameError) << "no enemy at index 5";
}

TEST_F(SceneCommandTest, BattleAnimationsWaitTwoFramesAFrame) {
  f.Fight(1);
  Run({L(13260, 0, {2, -1, 1})}, 1);
  EXPECT_EQ(f.Troop().AnimationId, 2);
  EXPECT_EQ(f.Troop().AnimationTarget, -1);
  EXPECT_EQ(Main().WaitCounter, 12);
  // On the party, an actor outside it: nothing, no wait.
  Main().WaitCounter = 0;
  Run({L(13260, 0, {2, 3, 1, 1, 0})}, 1);
  EXPECT_EQ(Main().WaitCounter, 0);
  EXPECT_FALSE(f.Game().Actors->AnimationRunning);
  // A member: on its party slot.
  f.Party().AddMember(1);
  // The slot is looked up because the animation's target is a party position, not an actor id. The
  // search has no upper bound and relies on actor 1 being a member.
  int32_t slot = 0;
  while (f.Party().MemberId(slot) != 1) ++slot;
  Run({L(13260, 0, {2, 1, 0, 1, 0})}, 1);
  EXPECT_TRUE(f.Game().Actors->AnimationRunning);
  EXPECT_EQ(f.Game().Actors->AnimationId, 2);
  EXPECT_EQ(f.Game().Actors->AnimationTarget, slot);
}

// Animations the database lacks and animation 0. An actor outside the party
// is looked for first: nothing starts and nothing is asked of the database.
// Animation 0 is the troop's sound-only animation and waits for nothing; the
// party has none, so on the party it starts nothing.
TEST_F(SceneCommandTest, BattleAnimationsOutsideThePartyOrOfIdZero) {
  f.Fight(1);
  struct Case {
    const char* what;
    std::vector<int32_t> args;
    bool troopRuns, partyRuns;
  };
  // Animation 9 is not in the database. The first two rows pass only if actor 3's absence from the
  // party is noticed before the animation is looked up.
  const Case cases[] = {
      {"missing, on an actor outside the party, with a wait", {9, 3, 1, 1, 0}, false, false},
      {"missing, on an actor outside the party", {9, 3, 0, 1, 0}, false, false},
      {"0 on the troop, with a wait", {0, -1, 1}, true, false},
      {"0 on the party, with a wait", {0, -1, 1, 1, 0}, false, false},
      {"0 on a member", {0, 1, 0, 1, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both running flags are reset, as an animation started by an earlier row would otherwise
    // still count as running.
    f.Troop().AnimationRunning = false;
    f.Game().Actors->ClearAnimation();
    Main().WaitCounter = 0;
    EXPECT_NO_THROW(Run({L(13260, 0, c.args)}, 1));
    EXPECT_EQ(Main().WaitCounter, 0);
    EXPECT_EQ(f.Troop().AnimationRunning, c.troopRuns);
    EXPECT_EQ(f.Game().Actors->AnimationRunning, c.partyRuns);
  }
  // A missing animation on a member or on the troop is the table's message.
  for (const std::vector<int32_t>& args :
       {std::vector<int32_t>{9, 1, 0, 1, 0}, std::vector<int32_t>{9, -1, 0}}) {
    // Caught by hand because the message is checked as well as the type; the failure after Run
    // reports a command that did not throw.
    try {
      Run({L(13260, 0, args)}, 1);
      ADD_FAILURE() << "no error";
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), "指定了无效的战斗动画。");
    }
  }
}

TEST_F(SceneCommandTest, BattleConditionKindsAndTheElseCase) {
  f.Fight(1);
  f.Game().System->SetSwitch(4, 1);
  f.Game().System->SetVariable(6, 12);
  f.g.Battle.LastTargetKind = 3;
  f.g.Battle.LastTargetIndex = 1;
  f.g.Battle.LastActorId = 2;
  f.Game().Actors->Actor(2).LastBattleCommand = 3;
  struct Case {
    std::vector<int32_t> args;
    bool holds;
  };
  // Kind 0 tests a switch, 1 a variable, 4 the last target's index and 5 the last actor with its
  // command. With actor 2 and command 3 set above, {5, 2, 3} holds, while another command or
  // another actor does not. The unknown kind 9 counts as false and so runs the else case.
  const Case cases[] = {
      {{0, 4, 0}, true}, {{0, 4, 1}, false}, {{1, 6, 0, 12, 0}, true}, {{1, 6, 0, 13, 1}, false},
      {{2, 1}, true},    {{3, 0}, true},     {{4, 1}, true},           {{4, 0}, false},
      {{5, 2, 3}, true}, {{5, 2, 4}, false}, {{5, 1, 3}, false},       {{9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // Cleared so that a mark from the row before cannot pass for this one's.
    f.Game().System->SetVariable(kMark, 0);
    Run({L(13310, 0, c.args), SetVar(kMark, 1, 1), L(23310, 0), SetVar(kMark, 2, 1), L(23311, 0)});
    EXPECT_EQ(Mark(), c.holds ? 1 : 2);
  }
}

TEST_F(SceneCommandTest, TheBattlesBackdropAndItsAbortActOnlyInABattle) {
  Run({L(13210, 0, {}, "Dunes"), L(13410, 0), SetVar(kMark, 1)});
  EXPECT_EQ(Mark(), 1);
  EXPECT_EQ(f.g.Log.Text(), "");
  f.InBattle();
  // Not started through Run, because the two frames are checked apart: the first must pass and the
  // second must throw.
  Main().StartScript(0, Script({L(13210, 0, {}, "Dunes"), L(13410, 0), SetVar(kMark, 2), L(0)}));
  Main().Update();  // the backdrop: a battle's driver runs one line a frame
  EXPECT_THROW(Main().Update(), EFakeBattleEnd);
  EXPECT_EQ(f.g.Log.Text(), "Battle.LoadBackdrop(Dunes)\nBattle.AbortBattle\n");
  EXPECT_EQ(f.g.Battle.TerrainId, 0);
  // The fake's abort leaves by an exception, so the line that would write 2 is not reached and the
  // mark keeps the 1 from the run on the field.
  EXPECT_EQ(Mark(), 1);
}

}  // namespace
