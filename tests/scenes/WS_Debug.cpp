// The debug scene on a small state: 25 switches and 230 variables, the pages
// and the turn to the other list at either end, switches toggled, variables
// edited digit by digit, the editor kept over a reset, the way out.
#include "scenes/WS_Debug.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/WGD_Monster.h"
#include "platform/codepage/code_page.h"
#include "tests/support/TextProbe.h"
#include "tests/support/WindowTestState.h"

namespace {

using text_probe::ReadText;

class DebugSceneTest : public ::testing::Test, public TWindowTestState {
 protected:
  DebugSceneTest() {
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<text_probe::ByteGlyphs>());
    for (int32_t id = 1; id <= 25; ++id) DbSwitch->GetOrCreate(id)->Name = "Sw" + std::to_string(id);
    for (int32_t id = 1; id <= 230; ++id) DbVariable->GetOrCreate(id)->Name = "V" + std::to_string(id);
    g.State.SetSceneIndex(sceneDebug);
    scene = std::make_unique<TWukDebugScene>(g.State);
  }
  void Key(int button) {
    input.Triggered = input.Repeated = TMultiInput::Bit(button);
    scene->Update();
    input.Triggered = input.Repeated = 0;
  }
  void Keys(int button, int n) {
    for (int i = 0; i < n; ++i) Key(button);
  }
  std::string RightRow(int row, int x, int n) {
    return ReadText(scene->RightWindow.ContentsSheet, x, 16 * row + 8, n);
  }
  std::unique_ptr<TWukDebugScene> scene;
};

// Right on the switches' only page turns to the variables' first page, left
// on it to their last page; rows keep their place.
TEST_F(DebugSceneTest, PagesTurnToTheOtherList) {
  scene->Update();
  Keys(TMultiInput::btnDown, 2);
  EXPECT_EQ(scene->Editor.SwitchGroup, 2);
  EXPECT_EQ(RightRow(0, 8, 9), "0021:Sw21");
  EXPECT_EQ(RightRow(5, 8, 5), "     ") << "past the count";

  Key(TMultiInput::btnRight);
  EXPECT_EQ(scene->Editor.Mode, 1);
  EXPECT_EQ(scene->Editor.VariableGroup, 2);
  EXPECT_EQ(ReadText(scene->LeftWindow.ContentsSheet, 8, 8, 1), "V");
  Key(TMultiInput::btnRight);
  Key(TMultiInput::btnRight);
  EXPECT_EQ(scene->Editor.VariableGroup, 22);
  EXPECT_EQ(RightRow(0, 8, 9), "0221:V221");
  Key(TMultiInput::btnRight);
  EXPECT_EQ(scene->Editor.Mode, 0);
  EXPECT_EQ(scene->Editor.SwitchGroup, 2);

  Key(TMultiInput::btnLeft);
  EXPECT_EQ(scene->Editor.Mode, 1);
  EXPECT_EQ(scene->Editor.VariableGroup, 22) << "the variables' last page";
  EXPECT_TRUE(scene->LeftWindow.Active);
}

// Decision toggles a switch; a row past the count does nothing.
TEST_F(DebugSceneTest, SwitchesToggleAndEmptyRowsRefuse) {
  scene->Update();
  Keys(TMultiInput::btnDown, 2);
  Key(TMultiInput::btnDecision);
  ASSERT_TRUE(scene->RightWindow.Active);
  Keys(TMultiInput::btnDown, 4);
  Key(TMultiInput::btnDecision);
  EXPECT_EQ(System().Switch(25), 1);
  EXPECT_EQ(RightRow(4, 180, 6), "[ ON ]");
  Key(TMultiInput::btnDecision);
  EXPECT_EQ(System().Switch(25), 0);
  Key(TMultiInput::btnDown);
  audio.Clear();
  Key(TMultiInput::btnDecision);
  EXPECT_EQ(audio.Text(), "") << "row 6 holds no switch";
  Key(TMultiInput::btnCancel);
  EXPECT_TRUE(scene->LeftWindow.Active);
  EXPECT_FALSE(scene->RightWindow.CursorShown);
}

// The value window: a sign and seven digits, each turned round without a
// carry; the value is written only on decision. Values beyond seven digits
// are held to them.
TEST_F(DebugSceneTest, ValueEditing) {
  struct Case {
    int32_t start;
    std::vector<int> keys;  // after the window opens on the last digit
    const char* shown;
    int32_t result;
  } cases[] = {
      {0,
       {TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnLeft,
        TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnUp},
       "+0000000",
       0},
      {9, {TMultiInput::btnUp}, "+0000000", 0},
      {0, {TMultiInput::btnDown}, "+0000009", 9},
      {95, {TMultiInput::btnLeft, TMultiInput::btnUp}, "+0000005", 5},
      {5,
       {TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnLeft,
        TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnLeft, TMultiInput::btnDown},
       "-0000005",
       -5},
      {INT_MAX, {}, "+9999999", 9999999},
      {INT_MIN, {TMultiInput::btnUp}, "-9999990", -9999990},
  };
  for (const Case& c : cases) {
    System().SetVariable(3, c.start);
    scene->Reset();
    scene->Editor = TWukDebugEditor{};
    scene->Editor.Mode = 1;
    scene->Update();
    Key(TMultiInput::btnDecision);
    Keys(TMultiInput::btnDown, 2);
    Key(TMultiInput::btnDecision);
    ASSERT_TRUE(scene->ValueWindow.Active) << c.start;
    for (int k : c.keys) Key(k);
    EXPECT_EQ(scene->ValueWindow.Text(), c.shown) << c.start;
    scene->Draw();
    EXPECT_EQ(ReadText(scene->ValueWindow.ContentsSheet, 8, 8, 1), std::string(1, c.shown[0])) << c.start;
    EXPECT_EQ(System().Variable(3), c.start) << "not written yet";
    Key(TMultiInput::btnDecision);
    EXPECT_EQ(System().Variable(3), c.result) << c.start;
    EXPECT_FALSE(scene->ValueWindow.IsVisible());
    EXPECT_TRUE(scene->RightWindow.Active);
  }
  // Cancel leaves the variable as it was.
  scene->Update();
  Key(TMultiInput::btnDecision);
  Key(TMultiInput::btnUp);
  Key(TMultiInput::btnCancel);
  EXPECT_EQ(System().Variable(3), -9999990);
}

// Cancel on the left leaves for the field, or for the battle while a troop
// is set up; the page, row, list and item row are the same when the scene
// opens again, after a reset too.
TEST_F(DebugSceneTest, LeavingAndTheEditorKept) {
  scene->Update();
  Key(TMultiInput::btnRight);
  Keys(TMultiInput::btnDown, 3);
  Key(TMultiInput::btnDecision);
  Keys(TMultiInput::btnDown, 4);
  Key(TMultiInput::btnCancel);
  Key(TMultiInput::btnCancel);
  EXPECT_EQ(g.State.SceneIndex(), sceneField);
  EXPECT_FALSE(scene->Entered);
  scene->Reset();

  g.State.SetSceneIndex(sceneDebug);
  scene->Update();
  EXPECT_EQ(scene->Editor.Mode, 1);
  EXPECT_EQ(scene->LeftWindow.Cursor, 3);
  EXPECT_EQ(scene->RightWindow.Cursor, 4);
  EXPECT_EQ(ReadText(scene->RightWindow.ContentsSheet, 8, 8, 4), "0031");

  g.State.Troop = std::make_unique<TWukgMonster>(g.State);
  g.State.Troop->GetOrCreate(1);
  Key(TMultiInput::btnCancel);
  EXPECT_EQ(g.State.SceneIndex(), sceneBattle);
}

}  // namespace
