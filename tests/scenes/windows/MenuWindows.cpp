// The menu's windows on a small state: the party list, the equipment screen
// (candidates, preview, fixed and cursed equipment, the empty entry), the
// order screen, the quit question, the status screen and the teleport list.
#include "scenes/windows/MenuWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/WD_MapTree.h"
#include "game/WGD_Player.h"
#include "game/WGD_Teleport.h"
#include "platform/codepage/code_page.h"
#include "tests/support/MenuTestData.h"
#include "tests/support/TextProbe.h"
#include "tests/support/WindowTestState.h"

namespace {

using namespace menu_data;
using text_probe::ColourIndex;
using text_probe::InkAt;
using text_probe::ReadText;

constexpr uint32_t kDecision = TMultiInput::Bit(TMultiInput::btnDecision);
constexpr uint32_t kCancel = TMultiInput::Bit(TMultiInput::btnCancel);
constexpr uint32_t kRight = TMultiInput::Bit(TMultiInput::btnRight);
constexpr uint32_t kDown = TMultiInput::Bit(TMultiInput::btnDown);

// The sounds played, by name, in order.
class MenuWindowTest : public ::testing::Test, public TWindowTestState {
 protected:
  MenuWindowTest() {
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<text_probe::ByteGlyphs>());
    System().Skin.SetScreen(&draw.ScreenBoard());
    Fill();
    g.State.SetSceneIndex(sceneMenu);
    g.State.Actors = std::make_unique<TWukgPlayer>(g.State);
    g.State.Actors->Reset();
    g.State.PartyActors = g.State.Actors.get();
  }
  void Party(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) TWindowTestState::Party().AddMember(id);
  }
  TWukgPlayerItem& Actor(int32_t id) { return g.State.Actors->Actor(id); }
  // One frame of the window with these keys newly pressed (and repeated).
  void Frame(TWukWindow& w, uint32_t keys = 0) {
    input.Triggered = keys;
    input.Repeated = keys;
    w.Update();
    input.Triggered = input.Repeated = 0;
  }
  TFakeSceneBase& Menu() { return *g.SceneBases[sceneMenu]; }
};

// Four members fill the 240 lines exactly; each row shows name, title,
// level, state, experience (dashes at the top level), HP and SP; the faces
// stand 4 pixels in for the front row and 12 for the back row.
TEST_F(MenuWindowTest, PartyListRowsAndFaces) {
  Party({1, 2, 3, 4});
  DbPlayer->ItemById(2).MaxLevel = 1;
  g.State.Actors->Reset();
  Actor(2).Row = 1;
  for (int32_t i = 0; i < 4; ++i) {
    TNimbalSheet& face = TWindowTestState::Party().FaceSheet(i);
    face.SetPaletteEntry(1, 255, 255, 255);
    face.UpdateColorTable();
    face.ScanLine(0)[0] = 1;
  }
  TWukMenuStatusWindow1 w(g.State);
  w.Open();
  EXPECT_EQ(TRect(Bounds(w.X, w.Y, w.Width, w.Height)), Bounds(88, 0, 232, 240));
  EXPECT_EQ(w.ItemCount, 4);
  const TRect last = w.ItemRect(3);
  EXPECT_EQ(last, Bounds(60, 3 * 58 + 8, 168, 48));
  EXPECT_EQ(last.Top + w.RowHeight, 240);

  const TNimbalSheet& c = w.ContentsSheet;
  EXPECT_EQ(ReadText(c, 64, 8, 4), "Aldo");
  EXPECT_EQ(ReadText(c, 152, 8, 2), "T1");
  EXPECT_EQ(ReadText(c, 64, 24, 4), "L  1");
  EXPECT_EQ(ReadText(c, 106, 24, 4), "Fine");
  EXPECT_EQ(ReadText(c, 158, 24, 7), "H  100/");
  EXPECT_EQ(ReadText(c, 194, 40, 5), "/  20");
  EXPECT_EQ(ReadText(c, 64, 66 + 32, 15), "-------/-------");
  EXPECT_EQ(InkAt(c, 64, 24), ColourIndex(1));

  w.Draw();
  const TNimbalBoard& screen = draw.ScreenBoard();
  const uint16_t white = screen.ScanLine(8)[88 + 4];
  EXPECT_NE(white, screen.ScanLine(8)[88 + 5]);
  EXPECT_EQ(screen.ScanLine(66)[88 + 12], white);
  EXPECT_NE(screen.ScanLine(66)[88 + 4], white);
}

// The equipment screen: the slot box chooses, the list previews each
// candidate in colours 2 and 3, cancel puts back exactly what was worn, the
// last entry is the empty one and takes the item off.
TEST_F(MenuWindowTest, EquipmentPreviewCancelAndTakeOff) {
  Party({1, 2});
  TWukgPlayerItem& aldo = Actor(1);
  aldo.SetEquipment(0, kSword);
  aldo.SetEquipment(1, kShield);
  TWindowTestState::Party().AddItem(kAxe, 1);
  TWukEquipWindow w(g.State, Menu());
  w.Open(1);
  EXPECT_EQ(ReadText(w.SlotBox.ContentsSheet, 68, 8, 5), "Sword");
  EXPECT_EQ(ReadText(w.SlotBox.ContentsSheet, 68, 24, 6), "Shield");
  EXPECT_EQ(w.ItemCount, 2);  // the axe and the empty entry
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 8, 3), "Axe");
  EXPECT_EQ(ReadText(w.ContentsSheet, 128, 8, 4), "# 1");
  EXPECT_EQ(ReadText(w.ParamBox.ContentsSheet, 56, 24, 4), "  15");
  EXPECT_EQ(w.HelpWindow.Text, "About\001Sword");

  Frame(w, kDecision);
  ASSERT_TRUE(w.Active);
  Frame(w);
  // The axe is worn for the preview: attack up (colour 2), agility down
  // (colour 3), defence down with the shield gone.
  EXPECT_EQ(aldo.Equipment(0), kAxe);
  EXPECT_EQ(aldo.Equipment(1), 0);
  const TNimbalSheet& p = w.ParamBox.ContentsSheet;
  EXPECT_EQ(ReadText(p, 92, 24, 4), "  19");
  EXPECT_EQ(InkAt(p, 104, 24), ColourIndex(2));
  EXPECT_EQ(InkAt(p, 104, 40), ColourIndex(3));
  EXPECT_EQ(InkAt(p, 104, 56), ColourIndex(0));
  EXPECT_EQ(InkAt(p, 110, 72), ColourIndex(3));

  Frame(w, kCancel);
  EXPECT_FALSE(w.Active);
  EXPECT_TRUE(w.SlotBox.Active);
  EXPECT_EQ(aldo.Equipment(0), kSword);
  EXPECT_EQ(aldo.Equipment(1), kShield);
  EXPECT_EQ(InkAt(w.ParamBox.ContentsSheet, 104, 24), 0) << "preview column cleared";
  EXPECT_EQ(TWindowTestState::Party().ItemCount(kAxe), 1);

  // The empty entry takes the sword off; it goes back to the inventory.
  Frame(w, kDecision);
  Frame(w, kRight);
  Frame(w, kDecision);
  EXPECT_EQ(aldo.Equipment(0), 0);
  EXPECT_EQ(aldo.Equipment(1), kShield);
  EXPECT_EQ(TWindowTestState::Party().ItemCount(kSword), 1);
  EXPECT_EQ(ReadText(w.ParamBox.ContentsSheet, 56, 24, 4), "  10");

  // Right in the slot box turns to the next member, with the menu's fades.
  g.Log.Clear();
  Frame(w, kRight);
  EXPECT_EQ(w.ActorId, 2);
  EXPECT_EQ(g.Log.Text(), "Scene[1].FadeOut(20)\nScene[1].FadeIn(20)\n");
  EXPECT_EQ(ReadText(w.ParamBox.ContentsSheet, 8, 8, 4), "Brin");

  Frame(w, kCancel);
  EXPECT_FALSE(w.IsVisible());
}

// Fixed equipment lists nothing and the slot refuses; so does a slot whose
// item cannot be taken off.
TEST_F(MenuWindowTest, FixedAndCursedEquipmentRefuse) {
  Party({1});
  TWindowTestState::Party().AddItem(kSword, 1);
  TWukgPlayerItem& aldo = Actor(1);
  struct Case {
    const char* name;
    bool fixed;
    int32_t slot;
  } cases[] = {{"fixed", true, 0}, {"cursed helmet", false, 3}};
  for (const Case& c : cases) {
    aldo.EquipmentFixed = c.fixed ? 1 : 0;
    aldo.SetEquipment(3, kCursedCap);
    TWukEquipWindow w(g.State, Menu());
    w.Open(1);
    for (int32_t i = 0; i < c.slot; ++i) Frame(w, kDown);
    Frame(w);
    audio.Clear();
    Frame(w, kDecision);
    EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Buzzer"}) << c.name;
    EXPECT_TRUE(w.SlotBox.Active) << c.name;
    if (c.fixed) EXPECT_EQ(w.ItemCount, 0) << c.name;
  }
}

// Members are picked into the new order; cancel takes the last pick back to
// its place, a second pick of the same member buzzes, and the decision on
// "决定" rebuilds the party in the new order.
TEST_F(MenuWindowTest, SortWindowPicksCancelsAndConfirms) {
  Party({1, 2, 3});
  TWukSortWindow w(g.State);
  w.Open();
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 8, 4), "    ");
  Frame(w);
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 40, 4), "Cato");

  Frame(w, kDown);
  Frame(w, kDown);
  Frame(w, kDecision);  // Cato first
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 40, 4), "    ");
  EXPECT_EQ(ReadText(w.NewOrderBox.ContentsSheet, 8, 8, 4), "Cato");
  audio.Clear();
  Frame(w, kDecision);
  EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Buzzer"});
  Frame(w, kDown);  // wraps to Aldo
  Frame(w, kDecision);
  EXPECT_EQ(w.Picked, 2);
  Frame(w, kCancel);
  EXPECT_EQ(w.Picked, 1);
  EXPECT_EQ(w.Remaining[0], 1);
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 8, 4), "Aldo");
  EXPECT_EQ(ReadText(w.NewOrderBox.ContentsSheet, 8, 24, 4), "    ");

  Frame(w, kDown);  // Brin
  Frame(w, kDecision);
  Frame(w, kDown);
  Frame(w, kDown);
  Frame(w, kDecision);  // Aldo last
  ASSERT_TRUE(w.ConfirmBox.Active);
  EXPECT_EQ(ReadText(w.ConfirmBox.ContentsSheet, 8, 8, 2), "#");
  Frame(w, kDecision);
  EXPECT_TRUE(w.Done);
  EXPECT_EQ(TWindowTestState::Party().MemberId(0), 3);
  EXPECT_EQ(TWindowTestState::Party().MemberId(1), 2);
  EXPECT_EQ(TWindowTestState::Party().MemberId(2), 1);
}

TEST_F(MenuWindowTest, SortWindowCancelWithoutPicksAndRedo) {
  Party({1, 2});
  TWukSortWindow w(g.State);
  w.Open();
  Frame(w, kDecision);
  Frame(w, kDown);
  Frame(w, kDecision);
  ASSERT_TRUE(w.ConfirmBox.Active);
  Frame(w, kDown);
  Frame(w, kDecision);  // "重做": everything again
  EXPECT_FALSE(w.ConfirmBox.IsVisible());
  EXPECT_EQ(w.Picked, 0);
  EXPECT_TRUE(w.Active);
  Frame(w, kCancel);
  EXPECT_TRUE(w.Done);
  EXPECT_EQ(TWindowTestState::Party().MemberId(0), 1);
  EXPECT_EQ(TWindowTestState::Party().MemberId(1), 2);
}

// The question and the answers are centred by their lengths in bytes.
TEST_F(MenuWindowTest, EndWindowCentredByTermLengths) {
  TWukEndWindow w(g.State);
  w.Open();
  EXPECT_EQ(TRect(Bounds(w.Question.X, w.Question.Y, w.Question.Width, w.Question.Height)),
            Bounds(110, 72, 100, 32));
  EXPECT_EQ(TRect(Bounds(w.X, w.Y, w.Width, w.Height)), Bounds(143, 120, 34, 48));
  EXPECT_EQ(ReadText(w.Question.ContentsSheet, 8, 8, 14), "Quit the game?");
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 24, 2), "No");
  EXPECT_TRUE(w.Active);
}

// The status screen: the figures in its boxes, the labels written every
// frame ("后卫" for the back row), the class only for an actor with one;
// right turns to the next member with the menu's fades.
TEST_F(MenuWindowTest, StatusViewShowsTheActorAndTurnsToTheNext) {
  Party({1, 2});
  Actor(1).Row = 1;
  DbJob->GetOrCreate(1)->Name = "Monk";
  Actor(2).ClassOverride = 1;
  TWukStatusViewWindow w(g.State, Menu());
  w.Open(1);
  EXPECT_EQ(ReadText(w.HpBox.ContentsSheet, 74, 8, 12), " 100/    100");
  EXPECT_EQ(ReadText(w.AbilityBox.ContentsSheet, 8, 56, 3), "Agi");
  EXPECT_EQ(ReadText(w.AbilityBox.ContentsSheet, 74, 56, 4), "  10");
  w.Draw();
  EXPECT_EQ(ReadText(w.ContentsSheet, 92, 8, 4), "##");
  EXPECT_EQ(ReadText(w.ContentsSheet, 44, 72, 4), "Aldo");
  EXPECT_EQ(InkAt(w.ContentsSheet, 8, 88), 0) << "no class";
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 184, 5), "Level");

  Frame(w, kRight);
  EXPECT_EQ(w.ActorId, 2);
  EXPECT_EQ(g.Log.Text(), "Scene[1].FadeOut(20)\nScene[1].FadeIn(20)\n");
  w.Draw();
  EXPECT_EQ(ReadText(w.ContentsSheet, 44, 104, 4), "Monk");
}

// Every entry of the teleport list but the escape point, by the map tree's
// names.
TEST_F(MenuWindowTest, TeleportListNamesTheMaps) {
  TWukMapTree tree;
  tree.GetOrCreate(3)->Name = "Port";
  tree.GetOrCreate(5)->Name = "Hill";
  g.State.MapTree = &tree;
  g.State.Teleport = std::make_unique<TWukgTeleport>();
  g.State.Teleport->SetTarget(5, 1, 1, false, 0);
  g.State.Teleport->SetTarget(3, 2, 2, false, 0);
  TWukTeleportWindow w(g.State);
  w.Open();
  EXPECT_EQ(w.ItemCount, 2);
  EXPECT_EQ(ReadText(w.ContentsSheet, 8, 8, 4), "Port");
  EXPECT_EQ(ReadText(w.ContentsSheet, 168, 8, 4), "Hill");
}

}  // namespace
