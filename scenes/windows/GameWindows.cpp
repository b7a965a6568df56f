/*
 * Lays out, scrolls, animates and paints a grid of items for the windows derived from it. Setup
 * sizes the sheets, fixes the geometry and paints the clean frame, so it has to come first.
 * DrawItem and DrawText write into a contents sheet used as a ring of rows; Refresh, RedrawItem
 * and Compose copy frame and ring into the composed sheet, which Draw stretches onto the screen.
 * Update runs the phases, then the cursor, then the slide that MoveCursor may have started.
 */
#include "scenes/windows/GameWindows.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/WGD_System.h"
#include "media/GameErrors.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"

namespace {

constexpr uint32_t kDown = TMultiInput::Bit(TMultiInput::btnDown);
constexpr uint32_t kLeft = TMultiInput::Bit(TMultiInput::btnLeft);
constexpr uint32_t kRight = TMultiInput::Bit(TMultiInput::btnRight);
constexpr uint32_t kUp = TMultiInput::Bit(TMultiInput::btnUp);

void TakeSystemPalette(TNimbalSheet& sheet, const TNimbalSheet& system) {
  const auto& palette = system.Palette();
  for (int32_t i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, palette[i].Red, palette[i].Green, palette[i].Blue);
  sheet.UpdateColorTable();
}

// A window lower than its margins has no ring rows; its slot arithmetic
// still needs one.
int32_t RingRows(int32_t visibleRows) { return std::max(visibleRows + 1, 1); }

}  // namespace

TWukWindow::TWukWindow(TGameState& state) : state_(state) {
  ComposedSheet.Transparent = true;
  ContentsSheet.Transparent = true;
}

TWukWindow::~TWukWindow() = default;

TWukSystemGraphic& TWukWindow::Skin() { return state_.System->Skin; }

bool TWukWindow::SmallBattleWindows() const {
  return state_.SceneIndex() == sceneBattle && DbBattle && DbBattle->SmallWindows == 1;
}

bool TWukWindow::TranslucentMode() const {
  const uint8_t scene = state_.SceneIndex();
  return DbBattle && DbBattle->TranslucentWindows != 0 && (scene == sceneField || scene == sceneBattle);
}

uint32_t TWukWindow::RepeatedKeys() const { return state_.Input ? state_.Input->Repeated : 0; }

uint32_t TWukWindow::TriggeredKeys() const { return state_.Input ? state_.Input->Triggered : 0; }

void TWukWindow::Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animate) {
  GAME_ASSERT(Columns >= 1);
  X = x;
  Y = y;
  Width = width;
  Height = height;
  if (SmallBattleWindows()) {
    RowHeight = 15;
    TopMargin = 3;
    CursorHeight = 14;
  } else {
    RowHeight = 16;
    TopMargin = 8;
    CursorHeight = 16;
  }
  // Whole divisions: 320 wide in 2 columns gives 160 and items of 144; 80 high gives 64 / 16 = 4
  // rows.
  ColumnWidth = Width / Columns;
  VisibleRows = (Height - 16) / RowHeight;
  LeftMargin = 8;
  ItemWidth = ColumnWidth - 16;
  ItemCount = VisibleRows;
  Cursor = 0;
  TopRow = 0;
  CursorShown = false;
  Active = false;
  BlinkCounter = 0;
  FrameCounter = 0;
  TextTop = 8;
  LineHeight = 16;
  NoBack = state_.System->MessageTransparent;

  ComposedSheet.SetSize(Width, Height);
  FrameSheet.SetSize(Width, Height);
  BackSheet.SetSize(Width, Height);
  // One row more than the height, so the incoming row can be drawn while the outgoing one still
  // shows.
  ContentsSheet.SetSize(Width, Height + RowHeight);

  TWukSystemGraphic& skin = Skin();
  const bool translucent = TranslucentMode();
  ComposedSheet.Transparent = true;
  TakeSystemPalette(ComposedSheet, skin.SystemSheet());
  if (translucent) skin.PaintFrame(ComposedSheet, 0, 0, Width, Height);
  else skin.PaintWindow(ComposedSheet, 0, 0, Width, Height);
  TakeSystemPalette(FrameSheet, skin.SystemSheet());
  FrameSheet.CopyRect(0, 0, ComposedSheet, ComposedSheet.BoundsRect());
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  ContentsSheet.Transparent = true;
  if (translucent) {
    TakeSystemPalette(BackSheet, skin.SystemSheet());
    BackSheet.SetOpacity(160);
    skin.PaintBackground(BackSheet, 0, 0, Width, Height);
  }

  OpenPhase = animate ? 1 : 8;
  // A window that began closing in this frame opens again at once.
  if (ClosePhase == 1) ClosePhase = 0;
}

void TWukWindow::SetupAndRefresh(int32_t x, int32_t y, int32_t width, int32_t height, bool animate) {
  Setup(x, y, width, height, animate);
  Refresh();
}

TRect TWukWindow::ItemRect(int32_t index) const {
  const int32_t left = (index % Columns) * ColumnWidth + LeftMargin - 4;
  const int32_t top = (index / Columns - TopRow) * RowHeight + TopMargin;
  return Bounds(left, top, ItemWidth + 8, CursorHeight);
}

// TopRow plays no part, so a row keeps its slot while the view moves. With 4 visible rows the ring
// has 5 slots, and row 6 lies in slot 1 at 16 + 8 = 24.
TRect TWukWindow::ContentRect(int32_t index) const {
  const int32_t left = (index % Columns) * ColumnWidth + LeftMargin - 4;
  const int32_t top = ((index / Columns) % RingRows(VisibleRows)) * RowHeight + TopMargin;
  return Bounds(left, top, ItemWidth + 8, CursorHeight);
}

void TWukWindow::DrawItem(int32_t, int32_t, int32_t) {}

void TWukWindow::CustomCursorKeys() {}

void TWukWindow::Refresh() {
  ComposedSheet.CopyRect(0, 0, FrameSheet, FrameSheet.BoundsRect());
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  ContentsSheet.Transparent = true;
  for (int32_t k = 0; k < VisibleRows * Columns; ++k) {
    const int32_t index = TopRow * Columns + k;
    if (index < ItemCount) {
      const TRect c = ContentRect(index);
      DrawItem(c.Left + 4, c.Top, index);
    }
    RedrawItem(index, false);
  }
}

void TWukWindow::RedrawItem(int32_t index, bool withCursor) {
  const TRect r = ItemRect(index);
  // The order makes the layers: the frame wipes the old cursor, the new one goes on it, and the
  // text lies on top. An inactive window keeps cursor picture 1.
  ComposedSheet.CopyRect(r.Left, r.Top, FrameSheet, r);
  if (withCursor && CursorShown) Skin().PaintCursor(ComposedSheet, r, Active ? (BlinkCounter / 10) % 2 : 1);
  ComposedSheet.CopyRect(r.Left, r.Top, ContentsSheet, ContentRect(index));
}

// The new row's slot belonged to row TopRow - 1, already out of view. TopRow moves at once, and
// the offset of -RowHeight makes the slide start from the old view.
void TWukWindow::ScrollDown() {
  for (int32_t k = 0; k < Columns; ++k) {
    const int32_t index = (TopRow + VisibleRows) * Columns + k;
    const TRect c = ContentRect(index);
    ContentsSheet.FillRect(c, 0);
    if (index < ItemCount) DrawItem(c.Left + 4, c.Top, index);
  }
  TopRow += 1;
  ScrollOffset = -RowHeight;
}

// Needs TopRow above 0, or the index is negative. MoveCursor keeps to this, since it calls here
// only when a cursor of 0 or more lies above the view.
void TWukWindow::ScrollUp() {
  for (int32_t k = 0; k < Columns; ++k) {
    const int32_t index = (TopRow - 1) * Columns + k;
    const TRect c = ContentRect(index);
    ContentsSheet.FillRect(c, 0);
    if (index < ItemCount) DrawItem(c.Left + 4, c.Top, index);
  }
  TopRow -= 1;
  ScrollOffset = RowHeight;
}

void TWukWindow::Compose() {
  const int32_t ring = RingRows(VisibleRows) * RowHeight;
  const int32_t view = VisibleRows * RowHeight;
  int32_t o = ((TopRow % RingRows(VisibleRows)) * RowHeight + ScrollOffset) % ring;
  // With 4 visible rows of 16 and TopRow just scrolled down to 5, 0 - 16 gives -16, which becomes
  // 64 in the ring of 80.
  if (o < 0) o += ring;
  ComposedSheet.CopyRect(0, 0, FrameSheet, FrameSheet.BoundsRect());
  // From 64, a view of 64 passes the ring's end at 80: 16 pixel rows come from here and 48 from
  // the ring's start.
  const int32_t first = std::min(o + view, ring) - o;
  ComposedSheet.CopyRect(0, TopMargin, ContentsSheet, Bounds(0, TopMargin + o, Width, first));
  if (o + view > ring)
    ComposedSheet.CopyRect(0, TopMargin + first, ContentsSheet, Bounds(0, TopMargin, Width, o + view - ring));
}

void TWukWindow::MoveCursor() {
  const uint32_t keys = RepeatedKeys();
  if (Columns > 1) {
    if (keys & kDown) {
      if (Cursor < ItemCount - Columns || (TopRow + VisibleRows) * Columns < ItemCount)
        Cursor = std::min(ItemCount - 1, Cursor + Columns);
    }
    if (keys & kUp) {
      if (Cursor >= Columns) Cursor = std::max(0, Cursor - Columns);
    }
    if (keys & kRight) Cursor = std::min(ItemCount - 1, Cursor + 1);
    if (keys & kLeft) Cursor = std::max(0, Cursor - 1);
  } else if (CustomCursor) {
    CustomCursorKeys();
  } else {
    if (ItemCount <= 0) return;
    // Only a list that fits wraps round; in a longer one the jump could exceed the single row that
    // the scroll below moves.
    if (ItemCount <= VisibleRows) {
      if (keys & kDown) Cursor = (Cursor + 1) % ItemCount;
      if (keys & kUp) Cursor = (Cursor + ItemCount - 1) % ItemCount;
    } else {
      if (keys & kDown) Cursor = std::min(ItemCount - 1, Cursor + 1);
      if (keys & kUp) Cursor = std::max(0, Cursor - 1);
    }
  }
  // With several columns and no items, ItemCount - 1 can put -1 here.
  if (Cursor < 0) Cursor = 0;
  if (Cursor < TopRow * Columns) ScrollUp();
  else if (Cursor >= (TopRow + VisibleRows) * Columns) ScrollDown();
}

void TWukWindow::Update() {
  FrameCounter += 1;
  if (ClosePhase >= 1 && ClosePhase <= 8) ClosePhase += 1;
  else if (OpenPhase >= 1 && OpenPhase <= 7) OpenPhase += 1;
  if (ClosePhase == 8) {
    // Setup called in phases 2 to 7 sets OpenPhase but lets the closing run on; the window then
    // stays instead of being hidden.
    if (OpenPhase == 0) Hide();
    ClosePhase = 0;
  }
  if (!IsOpen() || !CursorShown) return;
  // Keys and blinking wait while the rows slide, so a new scroll starts from rest.
  if (ScrollOffset == 0) {
    if (Active) {
      const int32_t old = Cursor;
      MoveCursor();
      if (Cursor != old) {
        state_.System->PlaySound(state_.System->CursorSound());
        RedrawItem(old, false);
        BlinkCounter = 0;
      }
    }
    if (BlinkCounter % 10 == 0) RedrawItem(Cursor, true);
    BlinkCounter += 1;
  }
  if (ScrollOffset != 0) {
    // A row of 16 goes 12, 8, 4, 0 and a row of 15 goes 11, 7, 3, 0: four Updates, counting the
    // one that began the scroll.
    ScrollOffset = ScrollOffset < 0 ? std::min(ScrollOffset + 4, 0) : std::max(ScrollOffset - 4, 0);
    if (ScrollOffset == 0) {
      // Draw composes only during a slide, so the resting picture is made here, without the
      // cursor; the counter at 0 makes the next Update paint it.
      Compose();
      BlinkCounter = 0;
      RedrawItem(Cursor, false);
    }
  }
}

TRect TWukWindow::ScreenRect() const {
  // Computed in extended precision, as the opening and closing heights of
  // stored games were.
  long double f;
  if (ClosePhase >= 1 && ClosePhase <= 7) f = static_cast<long double>(ClosePhase) / 7 * 0.5L;
  else if (ClosePhase == 8) f = 0.5L;
  else if (OpenPhase >= 1) f = (1 - static_cast<long double>(OpenPhase - 1) / 7) * 0.5L;
  else f = 0.5L;
  // The same t comes off top and bottom: height 80 in OpenPhase 4 gives 80 x 4/7 x 0.5, cut to 22,
  // so 36 rows show.
  const auto t = static_cast<int32_t>(static_cast<long double>(Height) * f);
  return Rect(X, Y + t, X + Width, Y + Height - t);
}

void TWukWindow::Draw() {
  if (!IsVisible()) return;
  if (ScrollOffset != 0) Compose();
  const TRect dest = ScreenRect();
  TNimbalBoard& screen = state_.Draw->ScreenBoard();
  if (NoBack == 0) screen.StretchDraw(dest, BackSheet, BackSheet.BoundsRect());
  screen.StretchDraw(dest, ComposedSheet, ComposedSheet.BoundsRect());
  if ((FrameCounter / 20) % 2 == 0) {
    TWukSystemGraphic& skin = Skin();
    if (TopRow > 0) skin.DrawUpArrow(X + Width / 2 - 8, Y);
    if ((TopRow + VisibleRows) * Columns < ItemCount) skin.DrawDownArrow(X + Width / 2 - 8, Y + Height - 8);
  }
}

void TWukWindow::Close() {
  if (!IsVisible()) return;
  // The picture is redrawn and the cursor dropped before folding starts. OpenPhase 0 is what lets
  // Update hide the window when the phases end.
  Refresh();
  ShowCursor(false);
  OpenPhase = 0;
  ClosePhase = 1;
}

void TWukWindow::Hide() {
  // Comes before the pixels are freed, because ShowCursor redraws the cursor's item.
  ShowCursor(false);
  OpenPhase = 0;
  ClosePhase = 0;
  ComposedSheet.FreePixels();
  FrameSheet.FreePixels();
  ContentsSheet.FreePixels();
  BackSheet.FreePixels();
}

void TWukWindow::SetCursor(int32_t index) {
  RedrawItem(Cursor, false);
  Cursor = std::max(std::min(index, ItemCount - 1), 0);
  const int32_t row = Cursor / Columns;
  // The view jumps just far enough, without a slide: with 4 rows visible from 0, row 6 sets TopRow
  // to 6 - 4 + 1 = 3.
  if (row < TopRow) SetTopRow(row);
  else if (row >= TopRow + VisibleRows) SetTopRow(row - VisibleRows + 1);
}

void TWukWindow::SetTopRow(int32_t row) {
  TopRow = row;
  Refresh();
}

void TWukWindow::ShowCursor(bool show) {
  CursorShown = show;
  if (!show) Active = false;
  BlinkCounter = 0;
  RedrawItem(Cursor, true);
}

void TWukWindow::SetActive(bool active) {
  Active = active;
  if (active) CursorShown = true;
  BlinkCounter = 0;
  RedrawItem(Cursor, true);
}

void TWukWindow::DrawText(int32_t x, int32_t y, const std::string& text, int32_t color, bool immediately) {
  Skin().DrawText(ContentsSheet, x, y, text, color);
  // At TopRow 0 ring and window positions coincide, so the same x and y serve both sheets. The
  // width allows 6 pixels a byte plus 1.
  if (immediately && TopRow == 0) {
    const int64_t w = 6 * static_cast<int64_t>(text.size()) + 1;
    ComposedSheet.CopyRect(x, y + 2, ContentsSheet,
                           Bounds(x, y + 2, static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX / 2)), 13));
  }
}
