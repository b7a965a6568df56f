// The window framework: geometry, the cursor keys over every list shape,
// scrolling through the ring of rows with its slide, key repeat, the opening
// and closing phases, the blinking cursor and arrows, immediate text, and the
// translucent and transparent modes.
#include "scenes/windows/GameWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/headless_host.h"
#include "platform/input/virtual_keys.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/GoldenFrame.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/WindowTestState.h"

namespace {

constexpr uint32_t kDown = TMultiInput::Bit(TMultiInput::btnDown);
constexpr uint32_t kUp = TMultiInput::Bit(TMultiInput::btnUp);
constexpr uint32_t kLeft = TMultiInput::Bit(TMultiInput::btnLeft);
constexpr uint32_t kRight = TMultiInput::Bit(TMultiInput::btnRight);

// A list whose items are their own numbers.
class TListWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;
  void DrawItem(int32_t x, int32_t y, int32_t index) override {
    drawn.push_back(index);
    DrawText(x, y, "No." + std::to_string(index), index % 3, false);
  }
  std::vector<int32_t> drawn;
};

class WindowTest : public ::testing::Test, public TWindowTestState {
 protected:
  // Text in the built-in pattern glyphs, so that pictures do not depend on
  // the fonts installed.
  WindowTest() { platform::UseGlyphSource(platform::CreatePatternGlyphSource()); }
  // The screen board after drawing only w.
  std::vector<uint16_t> DrawnAlone(TWukWindow& w) {
    draw.ScreenBoard().Clear();
    w.Draw();
    return BoardPixels(draw.ScreenBoard());
  }
  // Rows of the screen with anything drawn.
  std::vector<int> LitRows(TWukWindow& w) {
    const std::vector<uint16_t> p = DrawnAlone(w);
    std::vector<int> rows;
    for (int y = 0; y < 240; ++y)
      if (std::any_of(p.begin() + y * 320, p.begin() + (y + 1) * 320, [](uint16_t c) { return c != 0; }))
        rows.push_back(y);
    return rows;
  }
  std::vector<uint8_t> Pixels(const TNimbalSheet& s) {
    std::vector<uint8_t> p;
    for (int y = 0; y < s.Height(); ++y) p.insert(p.end(), s.ScanLine(y), s.ScanLine(y) + s.Width());
    return p;
  }
  // Runs one frame of w with these keys in the repeat set.
  void Frame(TWukWindow& w, uint32_t keys = 0) {
    input.Repeated = keys;
    w.Update();
    input.Repeated = 0;
  }
  int CursorSounds() const {
    return static_cast<int>(std::count_if(audio.Calls.begin(), audio.Calls.end(), [](const std::string& c) {
      return c.rfind("PlaySound(Cursor", 0) == 0;
    }));
  }
};

TEST_F(WindowTest, GeometryOfRowsColumnsAndTheRing) {
  struct Case {
    int32_t columns, width, height;
    bool small;
    int32_t visibleRows, columnWidth, itemWidth, rowHeight, topMargin, cursorHeight;
    int32_t index;
    TRect item, content;  // with TopRow 1
  };
  const Case cases[] = {
      {1, 320, 80, false, 4, 320, 304, 16, 8, 16, 6, Bounds(4, 88, 312, 16), Bounds(4, 8 + 16, 312, 16)},
      {2, 320, 80, false, 4, 160, 144, 16, 8, 16, 5, Bounds(164, 8 + 16, 152, 16),
       Bounds(164, 8 + 32, 152, 16)},
      {3, 320, 208, false, 12, 106, 90, 16, 8, 16, 40, Bounds(110, 8 + 12 * 16, 98, 16),
       Bounds(110, 8, 98, 16)},
      {1, 320, 80, true, 4, 320, 304, 15, 3, 14, 2, Bounds(4, 3 + 15, 312, 14), Bounds(4, 3 + 30, 312, 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns * 1000 + c.height);
    DbBattle->SmallWindows = c.small ? 1 : 0;
    g.State.SetSceneIndex(c.small ? sceneBattle : sceneMenu);
    TWukWindow w(g.State);
    w.Columns = c.columns;
    w.Setup(0, 0, c.width, c.height);
    EXPECT_EQ(w.VisibleRows, c.visibleRows);
    EXPECT_EQ(w.ColumnWidth, c.columnWidth);
    EXPECT_EQ(w.ItemWidth, c.itemWidth);
    EXPECT_EQ(w.RowHeight, c.rowHeight);
    EXPECT_EQ(w.TopMargin, c.topMargin);
    EXPECT_EQ(w.CursorHeight, c.cursorHeight);
    EXPECT_EQ(w.ItemCount, c.visibleRows);
    EXPECT_EQ(w.ContentsSheet.Height(), c.height + c.rowHeight);
    EXPECT_TRUE(w.IsOpen());
    w.TopRow = 1;
    EXPECT_EQ(w.ItemRect(c.index), c.item);
    EXPECT_EQ(w.ContentRect(c.index), c.content);
  }
}

// The cursor keys over every shape of list: wrapping short lists, clamped
// long ones, several columns, and the view following the cursor.
TEST_F(WindowTest, CursorKeysWrapClampAndScroll) {
  struct Case {
    const char* what;
    int32_t columns, items, cursor, topRow;
    uint32_t keys;
    int32_t wantCursor, wantTopRow, wantOffset;  // offset after the frame
  };
  const Case cases[] = {
      {"long list: down from the last stays", 1, 7, 6, 3, kDown, 6, 3, 0},
      {"long list: down from row 3 scrolls", 1, 7, 3, 0, kDown, 4, 1, -12},
      {"long list: up from 0 stays", 1, 7, 0, 0, kUp, 0, 0, 0},
      {"long list: up above the view scrolls back", 1, 7, 3, 3, kUp, 2, 2, 12},
      {"short list: down from the last wraps", 1, 3, 2, 0, kDown, 0, 0, 0},
      {"short list: up from 0 wraps", 1, 3, 0, 0, kUp, 2, 0, 0},
      {"short list: down and up together cancel", 1, 3, 1, 0, kDown | kUp, 1, 0, 0},
      {"empty list ignores the keys", 1, 0, 0, 0, kDown, 0, 0, 0},
      {"two columns: down on the last row does nothing", 2, 7, 5, 0, kDown, 5, 0, 0},
      {"two columns: right", 2, 7, 5, 0, kRight, 6, 0, 0},
      {"two columns: right at the end stays", 2, 7, 6, 0, kRight, 6, 0, 0},
      {"two columns: left at 0 stays", 2, 7, 0, 0, kLeft, 0, 0, 0},
      {"two columns: up on the first row does nothing", 2, 7, 1, 0, kUp, 1, 0, 0},
      {"two columns: down to a short last row", 2, 11, 9, 1, kDown, 10, 2, -12},
      {"two columns: down with rows below the view", 2, 12, 7, 0, kDown, 9, 1, -12},
      {"two columns: down and right together", 2, 12, 2, 0, kDown | kRight, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TListWindow w(g.State);
    w.Columns = c.columns;
    w.Setup(0, 0, 320, 80);
    w.ItemCount = c.items;
    w.TopRow = c.topRow;
    w.Cursor = c.cursor;
    w.Refresh();
    w.SetActive(true);
    audio.Clear();
    Frame(w, c.keys);
    EXPECT_EQ(w.Cursor, c.wantCursor);
    EXPECT_EQ(w.TopRow, c.wantTopRow);
    EXPECT_EQ(w.ScrollOffset, c.wantOffset);
    EXPECT_EQ(CursorSounds(), c.cursor != c.wantCursor ? 1 : 0);
  }
}

// A scroll draws only the row that enters the view, slides 4 pixels a frame,
// and leaves the same picture as a window refreshed at the new top row; the
// ring slot 0 is no different from the others.
TEST_F(WindowTest, ScrollingSlidesAndMatchesARefreshedView) {
  TListWindow w(g.State);
  w.Setup(0, 0, 320, 80);
  w.ItemCount = 12;
  w.Refresh();
  w.SetActive(true);
  w.drawn.clear();
  for (int32_t top = 1; top <= 8; ++top) {
    SCOPED_TRACE(top);
    while (w.Cursor < top + 3) Frame(w, kDown);
    EXPECT_EQ(w.TopRow, top);
    EXPECT_EQ(w.drawn, std::vector<int32_t>{top + 3});
    w.drawn.clear();
    EXPECT_EQ(w.ScrollOffset, -12);
    Frame(w);
    EXPECT_EQ(w.ScrollOffset, -8);
    Frame(w);
    EXPECT_EQ(w.ScrollOffset, -4);
    Frame(w);
    EXPECT_EQ(w.ScrollOffset, 0);

    TListWindow twin(g.State);
    twin.Setup(0, 0, 320, 80);
    twin.ItemCount = 12;
    twin.TopRow = top;
    twin.Refresh();
    EXPECT_EQ(Pixels(w.ComposedSheet), Pixels(twin.ComposedSheet));
  }
  // Keys held while the contents slide are not taken.
  Frame(w, kUp);
  EXPECT_EQ(w.Cursor, 10);
  Frame(w, kUp);
  Frame(w, kUp);
  EXPECT_EQ(w.Cursor, 8);
  EXPECT_EQ(w.TopRow, 8);
  Frame(w, kUp);
  EXPECT_EQ(w.TopRow, 7);
  EXPECT_EQ(w.ScrollOffset, 12);
  Frame(w, kUp);
  EXPECT_EQ(w.Cursor, 7);
  EXPECT_EQ(w.ScrollOffset, 8);
}

// Holding a key moves the cursor on the first frame and then at the input's
// repeat rhythm; the slide of a scroll takes four frames, so a repeat every
// four frames loses nothing.
TEST_F(WindowTest, HeldKeyRepeatsThroughTheList) {
  TListWindow w(g.State);
  w.Setup(0, 0, 320, 80);
  w.ItemCount = 20;
  w.Refresh();
  w.SetActive(true);
  host->headlessInput.Press(platform::VK_DOWN);
  std::vector<int32_t> moves;  // the frames on which the cursor moved
  for (int frame = 1; frame <= 60; ++frame) {
    input.Update();
    const int32_t before = w.Cursor;
    w.Update();
    if (w.Cursor != before) moves.push_back(frame);
  }
  const std::vector<int32_t> want = {1, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60};
  EXPECT_EQ(moves, want);
  EXPECT_EQ(w.Cursor, 11);
  EXPECT_EQ(w.TopRow, 8);
}

// Opening grows the window from its centre line over seven updates; closing
// shrinks it back and hides it at the seventh update.
TEST_F(WindowTest, OpeningAndClosingPhases) {
  TWukWindow w(g.State);
  w.Setup(0, 40, 320, 80, true);
  std::vector<size_t> heights;
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(w.OpenPhase, k + 1);
    EXPECT_EQ(w.IsOpen(), k == 7);
    heights.push_back(LitRows(w).size());
    w.Update();
  }
  // t = trunc(80 x (1 - (phase - 1) / 7) x 0.5) rows off each side.
  EXPECT_EQ(heights, (std::vector<size_t>{0, 12, 24, 36, 46, 58, 70, 80}));
  EXPECT_EQ(LitRows(w).front(), 40);

  w.Close();
  std::vector<size_t> closing;
  for (int k = 1; k <= 7; ++k) {
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(w.ClosePhase, k);
    closing.push_back(LitRows(w).size());
    w.Update();
  }
  EXPECT_FALSE(w.IsVisible());
  EXPECT_EQ(w.ClosePhase, 0);
  EXPECT_EQ(closing, (std::vector<size_t>{70, 58, 46, 36, 24, 12, 0}));
  EXPECT_TRUE(LitRows(w).empty());

  // An odd height collapsed is one pixel high.
  w.Setup(0, 40, 320, 81, true);
  EXPECT_EQ(LitRows(w), std::vector<int>{80});

  // Set up again in the first frame of its closing, the window is open at
  // once; further into the closing it closes on.
  w.Setup(0, 0, 320, 80);
  w.Close();
  w.Setup(0, 0, 320, 80);
  EXPECT_EQ(w.ClosePhase, 0);
  EXPECT_TRUE(w.IsOpen());
  w.Close();
  w.Update();
  w.Setup(0, 0, 320, 80);
  EXPECT_EQ(w.ClosePhase, 2);
  EXPECT_FALSE(w.IsOpen());

  // Close on a hidden window does nothing; Hide works from any phase.
  w.Hide();
  w.Close();
  EXPECT_EQ(w.ClosePhase, 0);
  EXPECT_FALSE(w.IsVisible());
}

// The active cursor alternates its two pictures every ten frames, an
// inactive one shows the second; the scroll arrows blink with a 40-frame
// period and show only where rows lie beyond the view.
TEST_F(WindowTest, CursorBlinksAndArrowsShowHiddenRows) {
  TListWindow w(g.State);
  w.Setup(0, 0, 320, 80);
  w.ItemCount = 6;
  w.Refresh();
  const TRect r = w.ItemRect(0);
  auto cursorPixel = [&] { return w.ComposedSheet.ScanLine(r.Top + 1)[r.Left + 1]; };
  const uint8_t none = cursorPixel();
  w.SetActive(true);
  std::vector<uint8_t> seen;
  for (int k = 0; k < 40; ++k) {
    Frame(w);
    seen.push_back(cursorPixel());
  }
  EXPECT_NE(seen[0], none);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(seen[k], seen[(k / 10) % 2 == 0 ? 0 : 10]) << k;
  EXPECT_NE(seen[0], seen[10]);
  w.SetActive(false);
  w.ShowCursor(true);
  EXPECT_EQ(cursorPixel(), seen[10]);
  w.ShowCursor(false);
  EXPECT_EQ(cursorPixel(), none);

  // Down arrow at (152, 72) while rows lie below; the up arrow at (152, 0)
  // once the list has scrolled.
  auto arrowAt = [&](int y) {
    const std::vector<uint16_t> p = DrawnAlone(w);
    TWukWindow plain(g.State);
    plain.Setup(0, 0, 320, 80);
    plain.ItemCount = 0;
    const std::vector<uint16_t> q = DrawnAlone(plain);
    for (int yy = y; yy < y + 8; ++yy)
      for (int x = 152; x < 168; ++x)
        if (p[yy * 320 + x] != q[yy * 320 + x]) return true;
    return false;
  };
  w.Refresh();
  w.FrameCounter = 0;
  EXPECT_TRUE(arrowAt(72));
  EXPECT_FALSE(arrowAt(0));
  w.FrameCounter = 20;
  EXPECT_FALSE(arrowAt(72));
  w.FrameCounter = 40;
  w.SetTopRow(2);
  EXPECT_TRUE(arrowAt(0));
  EXPECT_FALSE(arrowAt(72));
}

// Text drawn immediately shows at once while the list stands at its top;
// scrolled, it changes only the contents until its row is redrawn.
TEST_F(WindowTest, ImmediateTextAndCursorPlacement) {
  TWukWindow w(g.State);
  w.Setup(0, 0, 320, 80);
  const std::vector<uint8_t> blank = Pixels(w.ComposedSheet);
  w.DrawText(8, 8, "Hi", 0, false);
  EXPECT_EQ(Pixels(w.ComposedSheet), blank);
  w.DrawText(8, 8, "Hi", 0, true);
  EXPECT_NE(Pixels(w.ComposedSheet), blank);

  w.ItemCount = 10;
  w.SetTopRow(1);
  const std::vector<uint8_t> scrolled = Pixels(w.ComposedSheet);
  const std::vector<uint8_t> contents = Pixels(w.ContentsSheet);
  w.DrawText(8, 24, "Hi", 0, true);
  EXPECT_EQ(Pixels(w.ComposedSheet), scrolled);
  EXPECT_NE(Pixels(w.ContentsSheet), contents);
  // Row 1, the top of the view, lies in ring slot 1 (y 24).
  w.RedrawItem(1, false);
  EXPECT_NE(Pixels(w.ComposedSheet), scrolled);

  // SetCursor holds the index to the list and brings its row into view.
  struct Case {
    int32_t index, cursor, topRow;
  };
  for (const Case c : {Case{9, 9, 6}, Case{25, 9, 6}, Case{-3, 0, 0}, Case{5, 5, 2}, Case{4, 4, 2}}) {
    w.SetCursor(c.index);
    EXPECT_EQ(w.Cursor, c.cursor) << c.index;
    EXPECT_EQ(w.TopRow, c.topRow) << c.index;
  }
}

// In the field and the battle the database may ask for translucent windows:
// the picture keeps only the frame, the background lies behind it at
// opacity 160. The message-window transparency option drops the background.
TEST_F(WindowTest, TranslucentAndTransparentModes) {
  DbBattle->TranslucentWindows = 1;
  struct Case {
    uint8_t scene;
    bool translucent;
  };
  for (const Case c : {Case{sceneField, true}, Case{sceneBattle, true}, Case{sceneMenu, false}}) {
    SCOPED_TRACE(int{c.scene});
    g.State.SetSceneIndex(c.scene);
    TWukWindow w(g.State);
    w.Setup(0, 0, 320, 80);
    EXPECT_EQ(w.ComposedSheet.ScanLine(40)[160] == 0, c.translucent);
    EXPECT_EQ(w.BackSheet.Opacity(), c.translucent ? 160 : 255);
  }
  g.State.SetSceneIndex(sceneField);
  TWukWindow w(g.State);
  w.Setup(0, 0, 320, 80);
  const std::vector<uint16_t> withBack = DrawnAlone(w);
  g.State.System->MessageTransparent = 1;
  w.Setup(0, 0, 320, 80);
  EXPECT_EQ(w.NoBack, 1);
  const std::vector<uint16_t> withoutBack = DrawnAlone(w);
  EXPECT_NE(withBack[40 * 320 + 160], 0);
  EXPECT_EQ(withoutBack[40 * 320 + 160], 0);
}

// Whole pictures: a three-column list in the middle of a slide, and a
// two-column list opening.
TEST_F(WindowTest, GoldenPictures) {
  TListWindow w(g.State);
  w.Columns = 3;
  w.Setup(8, 16, 300, 208);
  w.ItemCount = 50;
  w.Refresh();
  w.SetActive(true);
  w.SetCursor(35);
  Frame(w, kDown);
  Frame(w);
  EXPECT_EQ(w.Cursor, 38);
  EXPECT_EQ(w.ScrollOffset, -8);
  const auto sliding = DrawnAlone(w);
  EXPECT_TRUE(MatchesGolden("window_three_columns_sliding", sliding, 320, 240));

  TListWindow o(g.State);
  o.Columns = 2;
  o.Setup(40, 60, 240, 96, true);
  o.ItemCount = 9;
  o.Refresh();
  for (int k = 0; k < 3; ++k) o.Update();
  const auto opening = DrawnAlone(o);
  EXPECT_TRUE(MatchesGolden("window_two_columns_opening", opening, 320, 240));
}

}  // namespace
