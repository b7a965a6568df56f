// The name entry's rules on a small state: the table cursor over the edges
// and around the empty cells of the last row, the page and confirm cells;
// the six-cell name view (what a kept name is cut to, erasing, the sixth
// character and the buzzer after it, an empty name confirmed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/WGD_Player.h"
#include "platform/codepage/code_page.h"
#include "scenes/WS_Name.h"
#include "tests/support/MenuTestData.h"
#include "tests/support/TextProbe.h"
#include "tests/support/WindowTestState.h"

namespace {

using Table = TWukNameInputWindow;

constexpr uint32_t kUp = TMultiInput::Bit(TMultiInput::btnUp);
constexpr uint32_t kDown = TMultiInput::Bit(TMultiInput::btnDown);
constexpr uint32_t kLeft = TMultiInput::Bit(TMultiInput::btnLeft);
constexpr uint32_t kRight = TMultiInput::Bit(TMultiInput::btnRight);

std::string Cp(const char* utf8) { return platform::Utf8ToCodePage(utf8); }

class NameRulesTest : public ::testing::Test, public TWindowTestState {
 protected:
  NameRulesTest() {
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<text_probe::ByteGlyphs>());
    System().Skin.SetScreen(&draw.ScreenBoard());
    menu_data::Fill();
    g.State.Actors = std::make_unique<TWukgPlayer>(g.State);
    g.State.Actors->Reset();
    g.State.PartyActors = g.State.Actors.get();
  }
  TWukgPlayerItem& Actor() { return g.State.Actors->Actor(1); }
  // Enters the scene for actor 1 (one frame).
  void Open(bool keepName, int32_t page = 0) {
    g.State.SetSceneIndex(sceneName);
    scene = std::make_unique<TWukNameScene>(g.State);
    scene->ActorId = 1;
    scene->Page = page;
    scene->KeepName = keepName;
    scene->Update();
    audio.Clear();
  }
  // One frame with these buttons newly pressed (and repeated).
  void Frame(uint32_t keys) {
    input.Triggered = input.Repeated = keys;
    scene->Update();
    input.Triggered = input.Repeated = 0;
  }
  void Key(int button) { Frame(TMultiInput::Bit(button)); }
  // Decision on the cell at column x of row y.
  void Pick(int32_t x, int32_t y) {
    scene->NameInput.SetCell(x, y);
    Key(TMultiInput::btnDecision);
  }
  std::string Name() const { return scene->NameView.Name; }
  // The six cells as the view shows them, two places each ("##" a
  // double-byte character).
  std::string Shown() const {
    std::string out;
    for (int i = 0; i < 6; ++i) {
      const std::string cell = text_probe::ReadText(scene->NameView.ContentsSheet, 48 + 16 * i, 8, 2);
      out += cell == "#" ? "##" : cell;
    }
    return out;
  }

  std::unique_ptr<TWukNameScene> scene;
};

// Up and down wrap over the nine rows, right and left over the ten columns;
// the cursor never rests on the empty cells 7 and 9 of the last row: right
// and left step over them, up and down into them end one column to the
// left. Both horizontal keys together cancel out.
TEST_F(NameRulesTest, TheTableCursorWrapsAndSkipsTheEmptyCells) {
  struct Case {
    int32_t page, x, y;
    uint32_t keys;
    int32_t toX, toY;
  };
  const Case cases[] = {
      {0, 0, 0, kRight, 1, 0},
      {0, 0, 0, kLeft, 9, 0},
      {0, 0, 0, kUp, 0, 8},
      {0, 0, 8, kDown, 0, 0},
      {0, 9, 3, kRight, 0, 3},
      {0, 4, 5, kDown | kRight, 5, 6},
      {0, 6, 8, kRight, 8, 8},
      {0, 8, 8, kLeft, 6, 8},
      {0, 8, 8, kRight, 0, 8},
      {0, 0, 8, kLeft, 8, 8},
      {0, 7, 7, kDown, 6, 8},
      {0, 9, 7, kDown, 8, 8},
      {0, 7, 0, kUp, 6, 8},
      {0, 9, 0, kUp, 8, 8},
      {0, 6, 7, kDown | kRight, 8, 8},
      {0, 8, 7, kDown | kLeft, 6, 8},
      {0, 3, 3, kLeft | kRight, 3, 3},
      {1, 6, 8, kRight, 8, 8},
      {1, 9, 7, kDown, 8, 8},
      {1, 5, 8, kRight, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " from (" << c.x << ", " << c.y << ") keys "
                                    << c.keys);
    Table w(g.State);
    w.Open();
    w.SetPage(c.page);
    w.SetCell(c.x, c.y);
    audio.Clear();
    input.Triggered = input.Repeated = c.keys;
    w.Update();
    input.Triggered = input.Repeated = 0;
    EXPECT_EQ(w.CursorX, c.toX);
    EXPECT_EQ(w.CursorY, c.toY);
    EXPECT_FALSE(Table::CellText(c.page, w.CursorY, w.CursorX).empty());
    const bool moved = c.toX != c.x || c.toY != c.y;
    EXPECT_EQ(audio.PlayedSounds(), moved ? std::vector<std::string>{"Cursor"} : std::vector<std::string>{});
    // The cursor cell: 24 a column, 6 more right of the middle; the page
    // and confirm cells three cells wide. The box stands 4 pixels around
    // the cell's 12 (or 36) pixels of text.
    const int32_t left = 24 * c.toX + (c.toX <= 4 ? 8 : 14);
    const int32_t width = c.toY == 8 && (c.toX == 6 || c.toX == 8) ? 36 : 12;
    EXPECT_EQ(w.LeftMargin, left);
    EXPECT_EQ(w.TopMargin, 16 * c.toY + 8);
    EXPECT_EQ(w.ItemRect(0), Bounds(left - 4, 16 * c.toY + 8, width + 8, 16));
  }
}

// The page cell turns the table to the other page and back, the cursor
// staying on it; a character picked then comes from that page.
TEST_F(NameRulesTest, ThePageCellSwitchesTheTable) {
  Open(false, 1);
  EXPECT_EQ(scene->NameInput.Page, 1);
  Pick(Table::kSwitchColumn, Table::kCommandRow);
  EXPECT_EQ(scene->NameInput.Page, 0);
  EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Decision"});
  EXPECT_EQ(scene->NameInput.CursorX, Table::kSwitchColumn);
  EXPECT_EQ(scene->NameInput.ItemWidth, 36);
  EXPECT_EQ(Name(), "") << "the page cell adds nothing";
  Pick(0, 0);
  Pick(Table::kSwitchColumn, Table::kCommandRow);
  Pick(0, 0);
  EXPECT_EQ(Name(), Cp("あア"));
  EXPECT_EQ(Table::CellText(0, 8, 6), Cp("<片假>"));
  EXPECT_EQ(Table::CellText(1, 8, 6), Cp("<平假>"));
}

// Six characters fill the view and send the cursor to confirm; a seventh
// only plays the buzzer. Cancel takes the last character back, and on an
// empty name only plays its sound.
TEST_F(NameRulesTest, SixCharactersThenTheBuzzerAndEraseBackToEmpty) {
  Open(false);
  EXPECT_EQ(Shown(), "____________");
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(scene->NameView.LeftMargin, 16 * i + 48) << "the next free cell";
    EXPECT_EQ(scene->NameView.ItemRect(0), Bounds(16 * i + 44, 8, 20, 16)) << "4 pixels around the cell";
    Pick(i, 1);
    EXPECT_EQ(scene->NameInput.CursorY, i < 5 ? 1 : Table::kCommandRow);
  }
  EXPECT_EQ(Name(), Cp("かきくけこざ"));
  EXPECT_EQ(scene->NameInput.CursorX, Table::kConfirmColumn);
  EXPECT_EQ(scene->NameInput.ItemWidth, 36);
  EXPECT_EQ(Shown(), "############");
  audio.Clear();
  Pick(0, 0);
  EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Buzzer"});
  EXPECT_EQ(Name(), Cp("かきくけこざ"));

  for (int32_t left = 5; left >= 0; --left) {
    Key(TMultiInput::btnCancel);
    EXPECT_EQ(Name().size(), static_cast<size_t>(2 * left));
  }
  audio.Clear();
  Key(TMultiInput::btnCancel);
  EXPECT_EQ(audio.PlayedSounds(), std::vector<std::string>{"Cancel"});
  EXPECT_EQ(Name(), "");
  EXPECT_EQ(g.State.SceneIndex(), sceneName);

  // Decision and cancel in one frame: the character goes in and out again.
  scene->NameInput.SetCell(2, 0);
  audio.Clear();
  Frame(TMultiInput::Bit(TMultiInput::btnDecision) | TMultiInput::Bit(TMultiInput::btnCancel));
  EXPECT_EQ(audio.PlayedSounds(), (std::vector<std::string>{"Decision", "Cancel"}));
  EXPECT_EQ(Name(), "");
}

// Confirming an empty name brings the actor's name back and stays; a name
// that is not empty is given to the actor and the scene leaves.
TEST_F(NameRulesTest, ConfirmStoresANameThatIsNotEmpty) {
  Actor().SetName(Cp("勇者"));
  Open(false);
  Pick(Table::kConfirmColumn, Table::kCommandRow);
  EXPECT_EQ(Name(), Cp("勇者"));
  EXPECT_EQ(g.State.SceneIndex(), sceneName);
  Key(TMultiInput::btnCancel);
  Pick(3, 3);
  Pick(Table::kConfirmColumn, Table::kCommandRow);
  EXPECT_EQ(Actor().GetName(), Cp("勇て"));
  EXPECT_EQ(g.State.SceneIndex(), sceneField);
}

// A kept name is cut before the first cell that does not begin with a lead
// byte; a lone byte at the very end stays but is not shown.
TEST_F(NameRulesTest, AKeptNameIsCutToWholeCells) {
  struct Case {
    std::string current, kept, shown;
  };
  const Case cases[] = {
      {"AB", "", "____________"},
      {Cp("あい") + "AB", Cp("あい"), "####________"},
      {Cp("あい") + "A", Cp("あい") + "A", "####________"},
      {"A", "A", "____________"},
      {Cp("小明"), Cp("小明"), "####________"},
      {Cp("あ") + "AB" + Cp("い"), Cp("あ"), "##__________"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Actor().SetName(c.current);
    Open(true);
    EXPECT_EQ(Name(), c.kept);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(scene->NameView.LeftMargin, static_cast<int32_t>(c.kept.size() / 2) * 16 + 48);
  }
}

// A kept name with a lone byte at its end: erasing takes the last shown
// character with it, and a character picked follows the shown ones, so no
// double-byte character is ever split or made of the lone byte.
TEST_F(NameRulesTest, ALoneByteAtTheEndIsNeverJoinedToACharacter) {
  for (const std::string& lone : {std::string("1"), std::string("\xD0")}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(lone[0])));
    Actor().SetName(Cp("小明") + lone);
    Open(true);
    EXPECT_EQ(Name(), Cp("小明") + lone);
    Key(TMultiInput::btnCancel);
    EXPECT_EQ(Name(), Cp("小"));

    Actor().SetName(Cp("小明") + lone);
    Open(true);
    Pick(0, 0);
    EXPECT_EQ(Name(), Cp("小明あ"));
    EXPECT_EQ(Shown(), "######______");
  }
  // Kept as it is when only confirmed.
  Actor().SetName(Cp("小明") + "1");
  Open(true);
  Pick(Table::kConfirmColumn, Table::kCommandRow);
  EXPECT_EQ(Actor().GetName(), Cp("小明") + "1");
}

}  // namespace
