// The battle's windows and command input in each layout: where the windows
// stand, an actor's commands and an enemy target chosen by keys, cancel back
// through the chain of choices, the status cursor that visits only ready
// members and the preview that follows it, an automatic actor taken first,
// the row change refused to the last member of the exposed row, a skill's
// target cancelled back to the skill list, an ally target cancelled back to
// a list with no commands over it, the item list's shared place, the command
// input ended by the battle's end, and the battle message window's four
// lines.
#include "scenes/battle/WS_BattleWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "media/GameErrors.h"
#include "platform/font/glyph_source.h"
#include "tests/support/BattleSceneFixture.h"
#include "tests/support/TextProbe.h"

namespace {

using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_RETURN;

// Battle commands 1 attack, 2 skill, 3 defend, 4 item, 5 escape; every actor
// has them in that order.
void Commands(int32_t actors) {
  DbBattle->Commands.Clear();
  for (const int32_t kind : {0, 1, 3, 4, 5}) DbBattle->Commands.Append()->Kind = kind;
  for (int32_t id = 1; id <= actors; ++id)
    for (int32_t k = 0; k < 6; ++k) DbPlayer->ItemById(id).SetBattleCommand(k, k < 5 ? k + 1 : 0);
  DbSystem->BuzzerSound.Name = "Buzzer";
  DbSystem->CancelSound.Name = "Cancel";
}

struct TInputFixture : TBattleSceneFixture {
  // A battle in the layout with these actors (agility 50) against two slow
  // enemies, in its gauge phase; enemies never act, actions are not carried
  // out.
  void Open(int32_t layout, int32_t members, int32_t small = 0) {
    DbBattle->Layout = layout;
    DbBattle->SmallWindows = small;
    if (members == 1) Members({50});
    else if (members == 2) Members({50, 50});
    else Members({50, 50, 50});
    Foes({{1, 100}, {1, 100}});
    Commands(members);
    Begin();
    scene->MonstersMayAct = false;
    if (layout != 0) {
      Keys({VK_RETURN});  // Fight
      EXPECT_TRUE(FramesUntil([this] { return scene->BattlePhase == TWukBattleScene::phaseGauges; }));
    }
    // Nobody is ready before the test says so; a queued action waits (an
    // enemy is still acting), so the queue shows what was entered.
    for (int32_t id = 1; id <= members; ++id) Actor(id).Gauge = 0;
    Foe(0).ActionPhase = 2;
  }
  // Actor id stands ready with a full gauge.
  void Ready(int32_t id) {
    Actor(id).Gauge = kAtbGaugeMax;
    EXPECT_TRUE(FramesUntil([&] {
      for (int32_t k = 0; k < 4; ++k)
        if (scene->ReadyEntry(k) == id - 1) return true;
      return false;
    }));
  }
  // The command window takes the actor's command.
  bool Commanding() {
    return scene->BattlePhase == TWukBattleScene::phaseActorCommand && scene->CommandWindow.Active;
  }
  bool Queued(int32_t id) {
    for (const TBattlerRef& r : scene->ActionQueue)
      if (r.IsActor && r.Id == id) return true;
    return false;
  }
};

}  // namespace

// Where the windows stand in each layout, with and without small windows.
TEST(BattleWindows, GeometryOfTheLayouts) {
  struct Case {
    int32_t layout, small;
    TRect status, partyCommand, command, enemies;
    int32_t textTop, lineHeight;
  };
  const Case cases[] = {
      {0, 0, Bounds(104, 160, 216, 80), Bounds(0, 0, 0, 0), Bounds(28, 160, 76, 80), Bounds(0, 160, 104, 80),
       8, 16},
      {0, 1, Bounds(104, 172, 216, 68), Bounds(0, 0, 0, 0), Bounds(28, 172, 76, 68), Bounds(0, 172, 104, 68),
       2, 15},
      {1, 0, Bounds(76, 160, 244, 80), Bounds(0, 160, 76, 80), Bounds(244, 160, 76, 80),
       Bounds(0, 256, 32, 80), 8, 16},
      {1, 1, Bounds(76, 172, 244, 68), Bounds(0, 172, 76, 68), Bounds(244, 172, 76, 68),
       Bounds(0, 256, 32, 80), 2, 15},
      {2, 0, Bounds(76, 160, 244, 80), Bounds(0, 160, 76, 80), Bounds(0, 80, 76, 80), Bounds(0, 256, 32, 80),
       8, 16},
  };
  auto rect = [](const TWukWindow& w) {
    return w.IsVisible() ? Bounds(w.X, w.Y, w.Width, w.Height) : Bounds(0, 0, 0, 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " small " << c.small);
    TInputFixture f;
    DbBattle->Layout = c.layout;
    DbBattle->SmallWindows = c.small;
    f.Members({50});
    f.Foes({{1, 100}});
    Commands(1);
    f.Make();
    f.scene->StartBattle();
    TWukBattleScene& s = *f.scene;
    EXPECT_EQ(rect(s.StatusWindow), c.status);
    EXPECT_EQ(s.StatusWindow.TextTop, c.textTop);
    EXPECT_EQ(s.StatusWindow.LineHeight, c.lineHeight);
    EXPECT_EQ(rect(s.PartyCommandWindow), c.partyCommand);
    s.EnemyWindow.Setup();
    EXPECT_EQ(rect(s.EnemyWindow), c.enemies);
    s.OpenActorCommand(0);
    EXPECT_EQ(rect(s.CommandWindow), c.command);
    // Attack, skill, defend, item, escape, and the row command.
    EXPECT_EQ(s.CommandWindow.ItemCount, 6);
  }
}

// The command list ends at the first empty slot, then the row command.
TEST(BattleWindows, TheCommandListStopsAtTheFirstEmptySlot) {
  TInputFixture f;
  f.Members({50});
  f.Foes({{1, 100}});
  Commands(1);
  DbPlayer->ItemById(1).SetBattleCommand(2, 0);
  f.Make();
  f.scene->StartBattle();
  f.scene->SetupCommandWindow(1, 0, 0);
  EXPECT_EQ(f.scene->CommandWindow.ItemCount, 3);
}

// Attack on the second enemy, entered by keys in each layout: the layouts
// differ in how the actor is taken (the ready queue's head in the enemy-list
// layout, decision on the status cursor in the others).
TEST(BattleWindows, AttackOnAChosenEnemyInEachLayout) {
  for (const int32_t layout : {0, 1, 2}) {
    SCOPED_TRACE(layout);
    TInputFixture f;
    f.Open(layout, 2);
    f.Ready(2);
    if (layout != 0) f.Keys({VK_RETURN});
    ASSERT_TRUE(f.FramesUntil([&] { return f.Commanding(); }));
    EXPECT_EQ(f.scene->CurrentActorId, 2);
    f.Keys({VK_RETURN, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(f.FramesUntil([&] { return f.Queued(2); }));
    EXPECT_EQ(f.Actor(2).Action.Kind, actBasic);
    EXPECT_EQ(f.Actor(2).Action.BasicKind, basicAttack);
    EXPECT_EQ(f.Actor(2).Action.TargetKind, targetEnemy);
    EXPECT_EQ(f.Actor(2).Action.TargetIndex, 1);
    EXPECT_EQ(f.scene->LastTargetIndex, 1);
    EXPECT_EQ(f.scene->LastActorId, 2);
    EXPECT_EQ(f.Actor(2).LastBattleCommand, 1);
    EXPECT_EQ(f.Actor(2).Gauge, 0);
    EXPECT_EQ(f.scene->BattlePhase, TWukBattleScene::phaseGauges);
  }
}

// Cancel walks back: from the enemy target to the commands; from the
// commands the one press goes on to the party command (the command window
// hands back to the gauges and the status window, updated next in the same
// frame, takes the same cancel as a request); from the actor choice to the
// party command.
TEST(BattleWindows, CancelBackThroughTheCommandChain) {
  for (const int32_t layout : {1, 2}) {
    SCOPED_TRACE(layout);
    TInputFixture f;
    f.Open(layout, 1);
    f.Ready(1);
    bool aimed = false;
    f.OnFrame = [&] { aimed = aimed || f.scene->ChoosingEnemy; };
    f.Keys({VK_RETURN, VK_RETURN, VK_ESCAPE});  // the actor, Attack, back
    ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && f.Commanding(); }));
    EXPECT_TRUE(aimed);
    EXPECT_FALSE(f.scene->ChoosingEnemy);
    EXPECT_FALSE(f.Queued(1));
    f.Keys({VK_ESCAPE});
    ASSERT_TRUE(f.FramesUntil(
        [&] { return f.KeysDone() && f.scene->BattlePhase == TWukBattleScene::phasePartyCommand; }));
    EXPECT_TRUE(f.scene->PartyCommandWindow.Active);
    EXPECT_FALSE(f.scene->StatusWindow.CancelRequest);
    EXPECT_EQ(f.scene->PartyCommandWindow.X, 0);
    EXPECT_FALSE(f.Queued(1));
    EXPECT_EQ(f.scene->ReadyEntry(0), 0);
    // Fight again: the status window takes the actor choice; cancel there
    // returns to the party command.
    f.Keys({VK_RETURN});
    ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && f.scene->StatusWindow.Active; }));
    EXPECT_EQ(f.scene->BattlePhase, TWukBattleScene::phaseGauges);
    f.Keys({VK_ESCAPE});
    ASSERT_TRUE(f.FramesUntil(
        [&] { return f.KeysDone() && f.scene->BattlePhase == TWukBattleScene::phasePartyCommand; }));
    EXPECT_TRUE(f.scene->PartyCommandWindow.Active);
    EXPECT_FALSE(f.scene->StatusWindow.CancelRequest);
    EXPECT_EQ(f.scene->ReadyEntry(0), 0);
  }
}

// Fight and Auto leave the party command active: while the party waits for
// its gauges, up and down move its cursor with the cursor sound, and a
// cancel back opens it where the keys left it, so the next decision runs
// the command under it.
TEST(BattleWindows, ThePartyCommandFollowsTheKeysWhileTheGaugesRun) {
  TInputFixture f;
  DbBattle->Layout = 1;
  DbSystem->CursorSound.Name = "Cursor";
  f.Members({50});
  f.Foes({{1, 100}});
  Commands(1);
  f.Begin();
  f.scene->MonstersMayAct = false;
  // Nobody gets ready while the keys are pressed.
  f.OnFrame = [&] { f.Actor(1).Gauge = 0; };
  TWukWindow& party = f.scene->PartyCommandWindow;
  f.Keys({VK_DOWN, VK_RETURN});  // Auto
  ASSERT_TRUE(
      f.FramesUntil([&] { return f.KeysDone() && f.scene->BattlePhase == TWukBattleScene::phaseGauges; }));
  EXPECT_TRUE(f.scene->AutoBattle);
  EXPECT_TRUE(party.Active);
  f.audio.Clear();
  f.Keys({platform::VK_UP});
  ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && party.Cursor == 0; }));
  EXPECT_EQ(f.audio.PlayedSounds(), (std::vector<std::string>{"Cursor"}));
  f.Keys({VK_ESCAPE});
  ASSERT_TRUE(f.FramesUntil(
      [&] { return f.KeysDone() && f.scene->BattlePhase == TWukBattleScene::phasePartyCommand; }));
  EXPECT_EQ(party.Cursor, 0);
  f.Keys({VK_RETURN});  // Fight
  ASSERT_TRUE(
      f.FramesUntil([&] { return f.KeysDone() && f.scene->BattlePhase == TWukBattleScene::phaseGauges; }));
  EXPECT_FALSE(f.scene->AutoBattle);
  EXPECT_FALSE(f.Actor(1).BattleAutomatic);
}

// The status window's set-up draws the rows in the window's own row count
// (three with small windows) before it takes the party's; the fourth
// member's row shows with the next redraw.
TEST(BattleWindows, TheStatusRowsBeyondTheWindowsOwnCountWaitForTheRedraw) {
  TInputFixture f;
  DbBattle->Layout = 1;
  DbBattle->SmallWindows = 1;
  f.Members({50, 50, 50, 50});
  f.Foes({{1, 100}});
  Commands(4);
  platform::UseGlyphSource(std::make_unique<text_probe::ByteGlyphs>());
  f.Make();
  text_probe::PaintProbeSkin(f.Game().System->Skin.SystemSheet());
  f.scene->StartBattle();
  TWukBattleStatusWindow& w = f.scene->StatusWindow;
  // A row's text starts 2 pixels into its 15.
  auto rowDrawn = [&](int32_t row) {
    const TNimbalSheet& c = w.ContentsSheet;
    const int32_t top = 2 + 15 * row;
    for (int32_t y = top; y < top + 15; ++y)
      for (int32_t x = 0; x < c.Width(); ++x)
        if (c.ScanLine(y)[x] != 0) return true;
    return false;
  };
  w.Setup();
  EXPECT_EQ(w.VisibleRows, 4);
  EXPECT_EQ(w.ItemCount, 4);
  EXPECT_TRUE(rowDrawn(0));
  EXPECT_TRUE(rowDrawn(2));
  EXPECT_FALSE(rowDrawn(3));
  w.Draw();  // the window's frame counter is 0: a redraw
  EXPECT_TRUE(rowDrawn(3));
}

// The status cursor moves only between ready members, and the command
// window of the party-command layout previews the member under it; an
// automatic member is taken before the player's pick.
TEST(BattleWindows, TheStatusCursorVisitsReadyMembersAndAnAutomaticOneGoesFirst) {
  TInputFixture f;
  f.Open(1, 3);
  f.Ready(1);
  f.Ready(3);
  ASSERT_TRUE(f.FramesUntil([&] { return f.scene->StatusWindow.Active; }));
  EXPECT_EQ(f.scene->StatusWindow.Cursor, 0);
  EXPECT_EQ(f.scene->CommandWindow.ActorId, 1);
  f.Keys({VK_DOWN});
  ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && f.scene->StatusWindow.Cursor != 0; }));
  EXPECT_EQ(f.scene->StatusWindow.Cursor, 2);
  EXPECT_EQ(f.scene->CommandWindow.ActorId, 3);
  EXPECT_FALSE(f.scene->CommandWindow.CursorShown);
  f.Actor(3).BattleAutomatic = true;
  ASSERT_TRUE(f.FramesUntil([&] { return f.Queued(3); }));
  EXPECT_FALSE(f.Queued(1));
}

// In the enemy-list layout the ready members are commanded in queue order.
TEST(BattleWindows, TheEnemyListLayoutCommandsInQueueOrder) {
  TInputFixture f;
  f.Open(0, 2);
  f.Ready(2);
  f.Ready(1);
  ASSERT_TRUE(f.FramesUntil([&] { return f.Commanding(); }));
  EXPECT_EQ(f.scene->CurrentActorId, 2);
  f.Keys({VK_DOWN, VK_DOWN, VK_RETURN});  // Defend
  ASSERT_TRUE(f.FramesUntil([&] { return f.Queued(2); }));
  ASSERT_TRUE(f.FramesUntil([&] { return f.Commanding(); }));
  EXPECT_EQ(f.scene->CurrentActorId, 1);
}

// The row command: refused to a member alone in the exposed row, allowed
// when another stands there too.
TEST(BattleWindows, TheLastMemberOfTheExposedRowCannotChangeRows) {
  for (const int32_t members : {1, 2}) {
    SCOPED_TRACE(members);
    TInputFixture f;
    f.Open(0, members);
    f.Ready(1);
    ASSERT_TRUE(f.FramesUntil([&] { return f.Commanding(); }));
    f.audio.Clear();
    f.Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    f.FramesUntil([&] { return f.KeysDone() && f.Queued(1); }, 60);
    const bool buzzer = f.audio.Text().find("Buzzer") != std::string::npos;
    EXPECT_EQ(buzzer, members == 1);
    EXPECT_EQ(f.Queued(1), members == 2);
    if (members == 2) EXPECT_EQ(f.Actor(1).Action.BasicKind, basicChangeRow);
  }
}

// A skill aimed at one enemy: cancelling the target opens the skill list
// again on the same skill; cancelling the list returns to the commands.
TEST(BattleWindows, CancellingASkillsTargetReturnsToTheSkillList) {
  TInputFixture f;
  TWukSkillItem& skill = f.Skill(2);
  skill.Scope = 0;
  skill.UsableInBattle = 1;
  skill.Cost = 0;
  f.Skill(1).UsableInBattle = 1;
  f.Open(0, 1);
  f.Actor(1).LearnSkill(1);
  f.Actor(1).LearnSkill(2);
  f.Ready(1);
  ASSERT_TRUE(f.FramesUntil([&] { return f.Commanding(); }));
  bool aimed = false, listedAgain = false;
  f.OnFrame = [&] {
    if (f.scene->ChoosingEnemy) aimed = true;
    if (aimed && !f.scene->ChoosingEnemy && f.scene->SkillWindow.Active)
      listedAgain = listedAgain || f.scene->SkillWindow.CurrentSkill() == 2;
  };
  // Skill, the second skill, back from its target, back from the list.
  f.Keys({VK_DOWN, VK_RETURN, platform::VK_RIGHT, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
  ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && f.Commanding(); }));
  EXPECT_EQ(f.Actor(1).Action.SkillId, 2);
  EXPECT_TRUE(aimed);
  EXPECT_TRUE(listedAgain);
  EXPECT_FALSE(f.scene->SkillWindow.IsVisible());
  EXPECT_FALSE(f.Queued(1));
}

// In the party-command layout the ally choice previews the commands beside
// it; cancelling it goes back to the skill or item list with that preview
// gone, so that it does not stand over the list.
TEST(BattleWindows, AnAllyTargetCancelledLeavesNoCommandsOverTheList) {
  for (const bool item : {false, true}) {
    SCOPED_TRACE(item ? "item" : "skill");
    TInputFixture f;
    TWukSkillItem& skill = f.Skill(1);
    skill.Scope = 3;
    skill.UsableInBattle = 1;
    skill.Cost = 0;
    TWukItemItem& potion = f.Item(1);
    potion.Kind = kItemMedicine;
    potion.HpRecovery = 10;
    f.Open(1, 1);
    f.Actor(1).LearnSkill(1);
    f.Party().AddItem(1, 5);
    f.Ready(1);
    const TWukWindow& list = item ? static_cast<const TWukWindow&>(f.scene->ItemWindow)
                                  : static_cast<const TWukWindow&>(f.scene->SkillWindow);
    bool aimed = false, listedAgain = false, commandsOverList = false;
    f.OnFrame = [&] {
      if (f.scene->AllyTargetWindow.Active) aimed = true;
      if (aimed && !f.scene->AllyTargetWindow.IsVisible() && list.Active) {
        listedAgain = true;
        commandsOverList = commandsOverList || f.scene->CommandWindow.IsVisible();
      }
    };
    // The actor, the command, the first entry, back from its target, back
    // from the list.
    if (item) f.Keys({VK_RETURN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
    else f.Keys({VK_RETURN, VK_DOWN, VK_RETURN, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
    ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && f.Commanding(); }));
    EXPECT_TRUE(listedAgain);
    EXPECT_FALSE(commandsOverList);
    EXPECT_FALSE(f.Queued(1));
  }
}

// The item list's place is the battle's, shared by every actor, and taken
// up again only when its cursor was past the first entry.
TEST(BattleWindows, TheItemListsPlaceIsSharedByTheActors) {
  TInputFixture f;
  for (int32_t id = 1; id <= 3; ++id) {
    TWukItemItem& item = f.Item(id);
    item.Kind = kItemMedicine;
    item.HpRecovery = 10;
  }
  f.Open(0, 2);
  for (int32_t id = 1; id <= 3; ++id) f.Party().AddItem(id, 5);
  f.Ready(1);
  ASSERT_TRUE(f.FramesUntil([&] { return f.Commanding(); }));
  // Item, the third entry (the second row of two columns), the first ally.
  f.Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN, VK_RETURN});
  ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && f.Queued(1); }));
  EXPECT_EQ(f.Actor(1).Action.ItemId, 3);
  EXPECT_EQ(f.scene->ItemCursor, 2);
  f.Ready(2);
  ASSERT_TRUE(f.FramesUntil([&] { return f.Commanding() && f.scene->CurrentActorId == 2; }));
  int32_t cursor = -1;
  f.OnFrame = [&] {
    if (f.scene->ItemWindow.Active) cursor = f.scene->ItemWindow.Cursor;
  };
  f.Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE});
  ASSERT_TRUE(f.FramesUntil([&] { return f.KeysDone() && f.Commanding(); }));
  EXPECT_EQ(cursor, 2);
}

namespace {

// The enemy list as drawn holds a cursor box: its cursor is shown, or, with
// nothing listed, its picture is not the bare window.
bool EnemyCursorDrawn(const TWukBattleMonsterWindow& w) {
  if (!w.IsVisible()) return false;
  if (w.CursorShown || w.Active) return true;
  if (w.Listed > 0) return false;
  for (int32_t y = 0; y < w.Height; ++y)
    if (!std::equal(w.ComposedSheet.ScanLine(y), w.ComposedSheet.ScanLine(y) + w.Width,
                    w.FrameSheet.ScanLine(y)))
      return true;
  return false;
}

}  // namespace

// The command input ends with the battle: whether the last enemy falls (or
// the last member) while a ready member's commands are previewed, while a
// member aims at an enemy or picks from the item list, neither commands, nor
// lists, nor the target cursor, nor the hand over the ready member stay on
// screen during the victory and level-up lines, or the defeat's line. In the
// enemy-list layout the list stands there, emptied at a victory, without its
// cursor.
TEST(BattleWindows, TheCommandInputEndsWithTheBattle) {
  enum Moment { previewed, aiming, listing, automatic };
  struct Case {
    int32_t layout;
    Moment moment;
    bool defeat = false;
  };
  const Case cases[] = {{2, previewed},    {2, aiming},        {2, listing},     {2, automatic},
                        {1, previewed},    {1, aiming},        {0, listing},     {0, aiming},
                        {2, aiming, true}, {1, listing, true}, {0, aiming, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " moment " << c.moment << " defeat "
                                    << c.defeat);
    TInputFixture f;
    f.Enemy(1).Exp = 5000;
    f.Item(1).Kind = kItemMedicine;
    f.Open(c.layout, 2);
    // A skin whose every piece has ink, so that a cursor box shows in the
    // pictures.
    text_probe::PaintProbeSkin(f.Game().System->Skin.SystemSheet());
    f.Party().AddItem(1, 5);
    if (c.moment == automatic) f.scene->CommandAuto();
    f.Ready(1);
    const int32_t level = f.Actor(1).Level();
    // The actor (taken by decision where there is a choice), then Attack or
    // Item.
    const bool choice = c.layout != 0;
    if (c.moment == aiming && choice) f.Keys({VK_RETURN, VK_RETURN});
    else if (c.moment == aiming) f.Keys({VK_RETURN});
    else if (c.moment == listing && choice) f.Keys({VK_RETURN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    else if (c.moment == listing) f.Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    auto atMoment = [&] {
      switch (c.moment) {
        case previewed:
          return f.scene->StatusWindow.Active && f.scene->CommandWindow.IsVisible();
        case aiming:
          return f.scene->ChoosingEnemy;
        case listing:
          return f.scene->ItemWindow.Active;
        case automatic:
          return f.Queued(1);
      }
      return false;
    };
    bool fell = false, pressing = false, lines = false, leftOver = false, listShown = false;
    f.OnFrame = [&] {
      TWukBattleScene& s = *f.scene;
      if (!fell && atMoment()) {
        for (int32_t i = 0; i < 2; ++i) {
          if (c.defeat) f.Actor(i + 1).Damage(9999, true);
          else f.Foe(i).Damage(9999, true);
        }
        fell = true;
      }
      // Decision from the end's first frame on, through every page; none
      // before, so that the choice under way is still open.
      if (s.EndStage != 0 && !pressing) {
        f.Every(4);
        pressing = true;
      }
      if (s.EndStage == (c.defeat ? 1 : 2) && f.window->IsVisible()) {
        lines = true;
        leftOver = leftOver || s.CommandWindow.IsVisible() || s.ChoosingEnemy || s.SkillWindow.IsVisible() ||
                   s.ItemWindow.IsVisible() || s.ItemWindow.HelpWindow.IsVisible() ||
                   s.AllyTargetWindow.IsVisible() || (s.StatusWindow.CursorShown && s.StatusWindow.Active) ||
                   (c.layout == 0 && EnemyCursorDrawn(s.EnemyWindow));
        listShown = listShown || (s.EnemyWindow.IsVisible() && (c.defeat || s.EnemyWindow.Listed == 0));
      }
    };
    ASSERT_TRUE(f.FramesUntil([&] { return f.Game().SceneIndex() != sceneBattle; }, 3000));
    EXPECT_TRUE(fell);
    EXPECT_TRUE(lines);
    if (!c.defeat) EXPECT_GT(f.Actor(1).Level(), level) << "the level-up lines were shown";
    if (c.layout == 0) EXPECT_TRUE(listShown);
    EXPECT_FALSE(leftOver);
  }
}

// Four lines are held; a fifth is an assertion failure of the battle's unit.
TEST(BattleWindows, TheBattleMessageWindowHoldsFourLines) {
  TInputFixture f;
  f.Members({50});
  f.Foes({{1, 100}});
  f.Make();
  TWukBattleMessageWindow& w = f.scene->BattleMessageWindow;
  w.Open();
  w.SetLine(3, "last");
  EXPECT_EQ(w.Lines[3], "last");
  try {
    w.SetLine(4, "no");
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(std::string(e.what()).find("WS_Battle, 1389"), std::string::npos) << e.what();
  }
}
