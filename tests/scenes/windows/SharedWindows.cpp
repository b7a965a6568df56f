// The windows several scenes share: gold, help, the item list (inventory in
// the menu, an actor's battle items) and the skill list (menu header, the
// battle's SP box, the skills of one battle command, the SP costs).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/WGD_Player.h"
#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/TextProbe.h"
#include "tests/support/WindowTestState.h"

namespace {

using text_probe::ByteGlyphs;
using text_probe::ColourIndex;
using text_probe::InkAt;
using text_probe::ReadText;

class SharedWindowTest : public ::testing::Test, public TWindowTestState {
 protected:
  SharedWindowTest() {
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<ByteGlyphs>());
    Item(1, "Herb", kItemMedicine, "Heals a little");
    Item(2, "Rope", kItemCommon, "A long rope");
    Item(3, "Tent", kItemMedicine, "");
    Skill(1, "Cure", 5, 0, 4);
    Skill(2, "Fire", 0, 10, 5);
    Skill(3, "Wind", 3, 0, 4);
    Skill(4, "Bolt", 8, 0, 0);
    for (int32_t id = 1; id <= 2; ++id) DbPlayer->GetOrCreate(id)->Name = id == 1 ? "Aldo" : "Brin";
    g.State.Actors = std::make_unique<TWukgPlayer>(g.State);
    g.State.Actors->Reset();
    g.State.PartyActors = g.State.Actors.get();
  }
  void Item(int32_t id, const char* name, uint8_t kind, const char* help) {
    TWukItemItem& item = *DbItem->GetOrCreate(id);
    item.Name = name;
    item.Kind = kind;
    item.Description = help;
  }
  void Skill(int32_t id, const char* name, int32_t cost, int32_t percent, uint8_t kind) {
    TWukSkillItem& skill = *DbSkill->GetOrCreate(id);
    skill.Name = name;
    skill.Description = std::string("Skill ") + name;
    skill.Cost = cost;
    skill.CostIsPercent = percent != 0;
    skill.CostPercent = percent;
    skill.Kind = kind;
    skill.Scope = 3;
    skill.AffectsHp = 1;
  }
  TWukgPlayerItem& Actor(int32_t id) { return g.State.Actors->Actor(id); }
  void Frame(TWukWindow& w, uint32_t repeated = 0) {
    input.Repeated = repeated;
    w.Update();
    input.Repeated = 0;
  }
};

// The inventory in the menu: two columns below the help line, names in
// colour 0 when the item can be used now and 3 when not, "×%2d" 120 pixels
// on; the help line follows the cursor.
TEST_F(SharedWindowTest, ItemWindowListsTheInventory) {
  g.State.SetSceneIndex(sceneMenu);
  Party().AddItem(1, 3);
  Party().AddItem(2, 12);
  Party().AddItem(3, 1);
  TWukItemWindow w(g.State);
  w.Open(0);
  EXPECT_EQ(TRect(Bounds(w.X, w.Y, w.Width, w.Height)), Bounds(0, 32, 320, 208));
  EXPECT_EQ(TRect(Bounds(w.HelpWindow.X, w.HelpWindow.Y, w.HelpWindow.Width, w.HelpWindow.Height)),
            Bounds(0, 0, 320, 32));
  EXPECT_EQ(w.Columns, 2);
  EXPECT_EQ(w.ItemCount, 3);
  EXPECT_EQ(w.ListedCount, 3);
  EXPECT_TRUE(w.Active);
  const TNimbalSheet& c = w.ContentsSheet;
  EXPECT_EQ(ReadText(c, 8, 8, 4), "Herb");
  EXPECT_EQ(ReadText(c, 128, 8, 4), "# 3");
  EXPECT_EQ(ReadText(c, 168, 8, 4), "Rope");
  EXPECT_EQ(ReadText(c, 288, 8, 4), "#12");
  EXPECT_EQ(ReadText(c, 8, 24, 4), "Tent");
  EXPECT_EQ(InkAt(c, 8, 8), ColourIndex(0));
  EXPECT_EQ(InkAt(c, 168, 8), ColourIndex(3));
  EXPECT_EQ(w.HelpWindow.Text,
            "Heals\x01"
            "a\x01little");
  EXPECT_EQ(w.CurrentItemId(), 1);

  Frame(w, TMultiInput::Bit(TMultiInput::btnRight));
  EXPECT_EQ(w.CurrentItemId(), 2);
  EXPECT_EQ(w.HelpWindow.Text, "A\x01long\x01rope");
  // Down from the last row's second column stays; from the first it goes on.
  Frame(w, TMultiInput::Bit(TMultiInput::btnDown));
  EXPECT_EQ(w.Cursor, 1);
  Frame(w, TMultiInput::Bit(TMultiInput::btnLeft));
  Frame(w, TMultiInput::Bit(TMultiInput::btnDown));
  EXPECT_EQ(w.Cursor, 2);
  EXPECT_EQ(w.HelpWindow.Text, "");
  EXPECT_TRUE(w.HasSelection(3));
  EXPECT_FALSE(w.HasSelection(0));

  // An empty inventory: no entry, no help, nothing selected.
  Party().RemoveItem(1, 3);
  Party().RemoveItem(2, 12);
  Party().RemoveItem(3, 1);
  w.Open(0);
  EXPECT_EQ(w.ItemCount, 0);
  EXPECT_EQ(w.CurrentItemId(), 0);
  EXPECT_FALSE(w.HasSelection(1));
  w.Hide();
  EXPECT_FALSE(w.HelpWindow.IsVisible());
}

// In a battle the list stands by the layout (the gauge layout high, the
// others low), four rows or three in small windows, and shows the actor's
// battle items.
TEST_F(SharedWindowTest, ItemWindowInBattle) {
  g.State.SetSceneIndex(sceneBattle);
  Actor(1).AddBattleItem(3, 2);
  Actor(1).AddBattleItem(1, 5);
  struct Case {
    int32_t layout, small;
    TRect bounds;
  };
  const Case cases[] = {
      {0, 0, Bounds(0, 160, 320, 80)}, {1, 0, Bounds(0, 160, 320, 80)}, {2, 0, Bounds(0, 64, 320, 80)},
      {0, 1, Bounds(0, 172, 320, 68)}, {2, 1, Bounds(0, 76, 320, 68)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layout * 10 + k.small);
    DbBattle->Layout = k.layout;
    DbBattle->SmallWindows = k.small;
    TWukItemWindow w(g.State);
    w.Open(1);
    EXPECT_EQ(TRect(Bounds(w.X, w.Y, w.Width, w.Height)), k.bounds);
    EXPECT_EQ(w.VisibleRows, k.small ? 3 : 4);
    EXPECT_EQ(w.ItemCount, 2);
    const int top = w.TopMargin;
    EXPECT_EQ(ReadText(w.ContentsSheet, 8, top, 4), "Herb");
    EXPECT_EQ(ReadText(w.ContentsSheet, 168, top, 4), "Tent");
    EXPECT_EQ(w.CurrentItemId(), 1);
  }
}

// The menu's skill list: the header with the actor's figures, the skills
// with their costs, the help line; an actor without skills lists nothing.
TEST_F(SharedWindowTest, SkillWindowInTheMenu) {
  g.State.SetSceneIndex(sceneMenu);
  DbVocabulary->LevelShort = "L";
  DbVocabulary->HpShort = "H";
  DbVocabulary->SpShort = "S";
  TWukgPlayerItem& a = Actor(1);
  a.MaxHpBonus = 300;
  a.MaxSpBonus = 55;
  a.Hp = 250;
  a.Sp = 6;
  a.LearnSkill(1);
  a.LearnSkill(2);
  TWukSkillWindow w(g.State);
  w.Open(1, 0);
  EXPECT_EQ(TRect(Bounds(w.X, w.Y, w.Width, w.Height)), Bounds(0, 64, 320, 176));
  const TNimbalSheet& h = w.HeaderWindow.ContentsSheet;
  EXPECT_EQ(ReadText(h, 8, 8, 4), "Aldo");
  EXPECT_EQ(ReadText(h, 88, 8, 1), "L");
  EXPECT_EQ(InkAt(h, 88, 8), ColourIndex(1));
  char figures[32];
  std::snprintf(figures, sizeof figures, "%2d", a.Level());
  EXPECT_EQ(ReadText(h, 100, 8, 2), figures);
  EXPECT_EQ(ReadText(h, 186, 8, 1) + ReadText(h, 258, 8, 1), "HS");
  std::snprintf(figures, sizeof figures, " 250/%4d", a.MaxHp());
  EXPECT_EQ(ReadText(h, 198, 8, 9), figures);
  EXPECT_EQ(ReadText(h, 270, 8, 7), "  6/ 55");
  EXPECT_EQ(w.ItemCount, 2);
  // Cure costs 5 of the 6 SP and can be used; Fire costs 10 % of 55.
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 8, 4), "Cure");
  EXPECT_EQ(ReadText(w.ContentsSheet, 128, 8, 4), "-  5");
  EXPECT_EQ(InkAt(w.ContentsSheet, 8, 8), ColourIndex(0));
  EXPECT_EQ(ReadText(w.ContentsSheet, 288, 8, 4), "-  5");
  EXPECT_EQ(w.HelpWindow.Text,
            "Skill\x01"
            "Cure");
  a.Sp = 4;
  w.Refresh();
  EXPECT_EQ(InkAt(w.ContentsSheet, 8, 8), ColourIndex(3));
  w.SelectSkill(2);
  EXPECT_EQ(w.Cursor, 1);
  w.SelectSkill(4);
  EXPECT_EQ(w.Cursor, 1);

  TWukSkillWindow none(g.State);
  none.Open(2, 0);
  EXPECT_EQ(none.ItemCount, 0);
  EXPECT_EQ(none.CurrentSkill(), 0);
  EXPECT_EQ(none.HelpWindow.Text, "");
}

// An actor that halves SP costs: a fixed 5 shows 3, 10 % of 55 shows 2 (5
// halved down).
TEST_F(SharedWindowTest, SkillCostsHalved) {
  g.State.SetSceneIndex(sceneMenu);
  Item(9, "Charm", 5, "");
  DbItem->GetOrCreate(9)->HalfSpCost = 1;
  TWukgPlayerItem& a = Actor(1);
  a.MaxSpBonus = 55;
  a.LearnSkill(1);
  a.LearnSkill(2);
  a.SetEquipment(4, 9);
  ASSERT_TRUE(a.HalfSpCost());
  TWukSkillWindow w(g.State);
  w.Open(1, 0);
  EXPECT_EQ(ReadText(w.ContentsSheet, 128, 8, 4), "-  3");
  EXPECT_EQ(ReadText(w.ContentsSheet, 288, 8, 4), "-  2");
}

// In a battle a skill-subset command lists only the skills of its kind: the
// k-th subset command of the database (from 0) the skills of kind 4 + k, in
// the order learned. The enemy-list layout shows the SP box.
TEST_F(SharedWindowTest, SkillWindowInBattle) {
  g.State.SetSceneIndex(sceneBattle);
  DbBattle->Commands.GetOrCreate(1)->Kind = 0;
  DbBattle->Commands.GetOrCreate(2)->Kind = 2;
  DbBattle->Commands.GetOrCreate(3)->Kind = 1;
  DbBattle->Commands.GetOrCreate(4)->Kind = 2;
  DbBattle->Commands.GetOrCreate(5)->Kind = 2;
  TWukgPlayerItem& a = Actor(1);
  a.MaxSpBonus = 55;
  a.Sp = 12;
  for (int32_t id : {3, 2, 4, 1}) a.LearnSkill(id);
  auto ofKind = [&](uint8_t kind) {
    std::vector<int32_t> ids;
    for (int32_t id : a.Skills())
      if (DbSkill->ItemById(id).Kind == kind) ids.push_back(id);
    return ids;
  };
  ASSERT_EQ(ofKind(4).size(), 2u);
  struct Case {
    int32_t command;
    bool filtered;
    std::vector<int32_t> skills;
  };
  const Case cases[] = {
      {1, false, a.Skills()}, {3, false, a.Skills()}, {2, true, ofKind(4)}, {4, true, {2}}, {5, true, {}},
  };
  DbBattle->Layout = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TWukSkillWindow w(g.State);
    w.Open(1, c.command);
    EXPECT_EQ(w.Filtered, c.filtered);
    EXPECT_EQ(w.ItemCount, static_cast<int32_t>(c.skills.size()));
    std::vector<int32_t> listed;
    for (int32_t i = 0; i < w.ItemCount; ++i) listed.push_back(w.SkillAt(i));
    EXPECT_EQ(listed, c.skills);
    EXPECT_EQ(w.CurrentSkill(), c.skills.empty() ? 0 : c.skills[0]);
    EXPECT_FALSE(w.SpBox.IsVisible());
  }

  for (int32_t small : {0, 1}) {
    SCOPED_TRACE(small);
    DbBattle->Layout = 0;
    DbBattle->SmallWindows = small;
    TWukSkillWindow w(g.State);
    w.Open(1, 1);
    EXPECT_EQ(TRect(Bounds(w.SpBox.X, w.SpBox.Y, w.SpBox.Width, w.SpBox.Height)),
              small ? Bounds(260, 154, 60, 20) : Bounds(260, 136, 60, 32));
    EXPECT_EQ(ReadText(w.SpBox.ContentsSheet, 8, small ? 2 : 8, 7), " 12/ 55");
    EXPECT_EQ(TRect(Bounds(w.X, w.Y, w.Width, w.Height)),
              small ? Bounds(0, 172, 320, 68) : Bounds(0, 160, 320, 80));
    w.Hide();
    EXPECT_FALSE(w.SpBox.IsVisible());
  }
}

// The gold figure appears once the window has opened; with a currency of L
// bytes it stands at Width - 6L - 44 and the term at Width - 6L - 8.
TEST_F(SharedWindowTest, GoldWindowShowsItsFigureOnceOpen) {
  DbVocabulary->Currency = "GP";
  Party().AddGold(1234);
  TWukGoldWindow gold(g.State);
  gold.SetupAndRefresh(0, 0, 88, 32, true);
  EXPECT_EQ(ReadText(gold.ContentsSheet, 32, 8, 8), "        ");
  for (int f = 0; f < 6; ++f) gold.Update();
  EXPECT_EQ(ReadText(gold.ContentsSheet, 32, 8, 8), "        ");
  gold.Update();
  EXPECT_TRUE(gold.IsOpen());
  EXPECT_EQ(ReadText(gold.ContentsSheet, 32, 8, 8), "  1234GP");
  EXPECT_EQ(InkAt(gold.ContentsSheet, 68, 8), ColourIndex(1));
}

// Blanks become thin spaces (not inside double-byte characters); the same
// text again does not redraw.
TEST_F(SharedWindowTest, HelpWindowText) {
  struct TCountingHelp : TWukHelpWindow {
    using TWukHelpWindow::TWukHelpWindow;
    void Refresh() override {
      ++refreshes;
      TWukHelpWindow::Refresh();
    }
    int refreshes = 0;
  } help(g.State);
  help.Setup(0, 0, 320, 32);
  help.SetText("A B \xC4\x20");
  EXPECT_EQ(help.Text,
            "A\x01"
            "B\x01\xC4\x20");
  EXPECT_EQ(help.refreshes, 1);
  help.SetText("A B \xC4\x20");
  EXPECT_EQ(help.refreshes, 1);
  EXPECT_EQ(ReadText(help.ContentsSheet, 8, 8, 1), "A");
  EXPECT_EQ(ReadText(help.ContentsSheet, 17, 8, 1), "B");
  help.Hide();
  EXPECT_EQ(help.Text, "");
}

}  // namespace
