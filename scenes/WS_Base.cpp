/*
 * Runs the blocking screen effects that scenes call from their Update. Fades and the flash change
 * the screen board's Brightness and let WaitFrame redraw the scene at each value. ShowTransition
 * and EraseTransition instead freeze a start and an end picture in OldBoard and NewBoard, then
 * RunTransition composes frames on the screen board from them. A lagging loop skips drawing but
 * not the frame wait, so an effect keeps its number of frames.
 */
#include "scenes/WS_Base.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "game/GameState.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "media/DelphiMath.h"
#include "media/GameRandom.h"
#include "media/MultiInput.h"
#include "media/NimbalDraw.h"

using delphi::Clamp;

namespace {

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
// Frames count from 0 to 40, so 8 pixels a frame end exactly at 320 and 6 at 240; the factors in
// the drawing functions rest on this.
constexpr int32_t kTransitionFrames = 41;
constexpr int32_t kCellCount = 4800;  // 80 x 60 cells of 4x4 pixels

// The board placed whole with its top-left corner at (x, y), clipped.
void PlaceBoard(TNimbalBoard& screen, int32_t x, int32_t y, const TNimbalBoard& board) {
  screen.CopyRect(x, y, board, Rect(0, 0, board.Width(), board.Height()));
}

// A rectangle (left, top, width, height) of board copied to the same place.
void CopyInPlace(TNimbalBoard& screen, const TNimbalBoard& board, int32_t left, int32_t top, int32_t width,
                 int32_t height) {
  screen.CopyRect(left, top, board, Bounds(left, top, width, height));
}

}  // namespace

void StretchBoard(TNimbalBoard& dest, const TRect& destRect, const TNimbalBoard& source,
                  const TRect& sourceRect) {
  const int64_t dw = static_cast<int64_t>(destRect.Right) - destRect.Left;
  const int64_t dh = static_cast<int64_t>(destRect.Bottom) - destRect.Top;
  const int64_t sw = static_cast<int64_t>(sourceRect.Right) - sourceRect.Left;
  const int64_t sh = static_cast<int64_t>(sourceRect.Bottom) - sourceRect.Top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int64_t x0 = std::max<int64_t>(destRect.Left, 0),
                x1 = std::min<int64_t>(destRect.Right, dest.Width());
  const int64_t y0 = std::max<int64_t>(destRect.Top, 0),
                y1 = std::min<int64_t>(destRect.Bottom, dest.Height());
  // The sampled column of every destination column, worked out once.
  std::vector<int32_t> columns;
  columns.reserve(static_cast<size_t>(std::max<int64_t>(x1 - x0, 0)));
  for (int64_t x = x0; x < x1; ++x) {
    // A source 160 wide from column 80, stretched over 320 columns from 0, gives column 3 the
    // source column 80 + 3 * 160 / 320 = 81. Columns outside the source become -1 and leave their
    // pixels untouched.
    const int64_t sx = sourceRect.Left + (x - destRect.Left) * sw / dw;
    columns.push_back(sx >= 0 && sx < source.Width() ? static_cast<int32_t>(sx) : -1);
  }
  for (int64_t y = y0; y < y1; ++y) {
    const int64_t sy = sourceRect.Top + (y - destRect.Top) * sh / dh;
    if (sy < 0 || sy >= source.Height()) continue;
    const uint16_t* from = source.ScanLine(static_cast<int32_t>(sy));
    uint16_t* to = dest.ScanLine(static_cast<int32_t>(y)) + x0;
    for (size_t k = 0; k < columns.size(); ++k)
      if (columns[k] >= 0) to[k] = from[columns[k]];
  }
}

TWukScene::TWukScene(TGameState& state) : state_(state) {
  OldBoard.SetSize(kScreenWidth, kScreenHeight);
  NewBoard.SetSize(kScreenWidth, kScreenHeight);
}

TWukScene::~TWukScene() = default;

void TWukScene::Reset() {
  OldBoard.Clear();
  NewBoard.Clear();
}

TNimbalDraw& TWukScene::DrawComponent() { return *state_.Draw; }

TNimbalBoard& TWukScene::Screen() { return state_.Draw->ScreenBoard(); }

bool TWukScene::Lagging() {
  TNimbalDraw& draw = DrawComponent();
  return draw.Lag() >= draw.MaxLag() / 2;
}

void TWukScene::FlushInput() {
  if (state_.Input) state_.Input->Flush();
}

void TWukScene::PresentScreen() { DrawComponent().Present(); }

TPoint TWukScene::ZoomCentre() {
  if (state_.SceneIndex() == sceneField && state_.Party && state_.Map)
    return TPoint{state_.Party->ScreenX(), state_.Party->ScreenY()};
  return TPoint{160, 120};
}

void TWukScene::WaitFrame() {
  if (!Lagging()) {
    Draw();
    PresentScreen();
  }
  DrawComponent().WaitFrame();
}

void TWukScene::FadeIn(double step) {
  TNimbalBoard& screen = Screen();
  // b keeps the fraction that the integer brightness drops, so steps below 1 still advance. From 0
  // with step 3 the loop shows 3, 6 up to 99, then 102 cut to 100: 34 frames. Below the target,
  // the step must be positive for the loop to end.
  double b = screen.Brightness;
  while (screen.Brightness < 100) {
    b += step;
    screen.Brightness = static_cast<int32_t>(std::min<int64_t>(delphi::Trunc(b), 100));
    WaitFrame();
  }
  // The loop's last frame may have been skipped for lag, so the final brightness is drawn here in
  // any case.
  Draw();
  PresentScreen();
  FlushInput();
}

void TWukScene::FadeOut(double step) {
  TNimbalBoard& screen = Screen();
  double b = screen.Brightness;
  while (screen.Brightness > 0) {
    b -= step;
    screen.Brightness = static_cast<int32_t>(std::max<int64_t>(delphi::Trunc(b), 0));
    WaitFrame();
  }
  Draw();
  PresentScreen();
  FlushInput();
}

void TWukScene::FadeToBlack(double step) {
  FadeOut(step);
  Screen().Clear();
  PresentScreen();
}

void TWukScene::ReturnToField(double step) {
  FadeToBlack(step);
  // Reset has to follow the fade, because the fade still calls the scene's Draw.
  Reset();
  state_.SetSceneIndex(sceneField);
}

void TWukScene::Flash() {
  TNimbalBoard& screen = Screen();
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t k = 0; k <= 9; ++k) {
      screen.Brightness = 200 - 10 * k;
      WaitFrame();
    }
  }
  screen.Brightness = 100;
  Draw();
  PresentScreen();
  FlushInput();
}

void TWukScene::ShowTransition(uint8_t type) {
  TNimbalBoard& screen = Screen();
  // The new picture is captured at full brightness; a fade keeps the
  // brightness, so a dark screen fades in and a lit one cross-fades.
  if (type != transFade) screen.Brightness = 100;
  const TRect whole = Rect(0, 0, kScreenWidth, kScreenHeight);
  // The screen serves as the canvas: the old picture is saved, the new one drawn over it and
  // captured, then the old one put back as the starting point. None of this is presented.
  OldBoard.CopyRect(0, 0, screen, whole);
  Draw();
  NewBoard.CopyRect(0, 0, screen, whole);
  screen.CopyRect(0, 0, OldBoard, whole);
  RunTransition(true, type);
  FlushInput();
}

void TWukScene::EraseTransition(uint8_t type) {
  TNimbalBoard& screen = Screen();
  Draw();
  OldBoard.CopyRect(0, 0, screen, Rect(0, 0, kScreenWidth, kScreenHeight));
  NewBoard.Clear();
  RunTransition(false, type);
  // Drawn at brightness 0 the scene paints the screen black.
  Screen().Brightness = 0;
  Draw();
  FlushInput();
}

void TWukScene::RunTransition(bool show, uint8_t type) {
  TNimbalBoard& screen = Screen();
  if (type == transInstant) {
    screen.CopyRect(0, 0, NewBoard, Rect(0, 0, kScreenWidth, kScreenHeight));
    PresentScreen();
    return;
  }
  if (type == transFade) {
    if (!show) FadeOut(3);
    else if (screen.Brightness >= 100) CrossFade();
    else FadeIn(3);
    return;
  }
  // The order is built once before the loop; rebuilding it between frames would repeat some cells
  // and miss others.
  if (type >= transDissolve && type <= transDissolveUp) BuildCellOrder(type);
  for (int32_t i = 0; i < kTransitionFrames; ++i) {
    // The step types complete their picture even while the loop lags.
    DrawStep(show, type, i);
    // The types in DrawFullFrame work out their picture from i and the two boards, not from the
    // previous frame, so they can skip frames.
    if (!Lagging()) {
      DrawFullFrame(show, type, i);
      PresentScreen();
    }
    DrawComponent().WaitFrame();
  }
}

void TWukScene::BuildCellOrder(uint8_t type) {
  // The array starts as 0 to 4799, or reversed, and changes only by swaps, so each cell stays in
  // it exactly once.
  for (int32_t k = 0; k < kCellCount; ++k) cellOrder_[k] = type == transDissolveUp ? kCellCount - 1 - k : k;
  if (type == transDissolve) {
    for (int32_t k = 0; k < kCellCount; ++k) std::swap(cellOrder_[k], cellOrder_[Random(kCellCount)]);
  } else {
    // A loose band that runs down (or up) the screen.
    for (int32_t k = 800; k < 4000; ++k) std::swap(cellOrder_[k], cellOrder_[k - 800 + Random(1600)]);
  }
}

void TWukScene::DrawStep(bool show, uint8_t type, int32_t i) {
  TNimbalBoard& screen = Screen();
  const TNimbalBoard& from = NewBoard;
  switch (type) {
    case transDissolve:
    case transDissolveDown:
    case transDissolveUp:
      // 40 steps of 120 cells use up all 4800, so step 40 must copy nothing. Cell 165 is column 5,
      // row 2, with its corner at (20, 8).
      if (i < 40) {
        for (int32_t n = 120 * i; n < 120 * i + 120; ++n) {
          const int32_t c = cellOrder_[n];
          CopyInPlace(screen, from, (c % 80) * 4, (c / 80) * 4, 4, 4);
        }
      }
      break;
    case transBlinds:
      // Stripes from 30 on lie below the screen; the copy clips them.
      for (int32_t k = 0; k < 60; ++k) {
        // The offset moves one row every five frames: a show fills each stripe of 8 from the
        // bottom up, an erase from the top down. At i = 40 it only meets rows already copied or
        // off the screen.
        const int32_t row = show ? 8 * k + 7 - i / 5 : 8 * k + i / 5;
        CopyInPlace(screen, from, 0, row, kScreenWidth, 1);
      }
      break;
    case transInterlacedRows:
      // Bands from the top start at multiples of 6, those from the bottom 3 rows past one, so they
      // interlock and fill the screen by i = 39. At i = 40 both are clipped away.
      CopyInPlace(screen, from, 0, 6 * i, 320, 3);
      CopyInPlace(screen, from, 0, 237 - 6 * i, 320, 3);
      break;
    case transInterlacedColumns:
      CopyInPlace(screen, from, 8 * i, 0, 4, 240);
      CopyInPlace(screen, from, 316 - 8 * i, 0, 4, 240);
      break;
    case transClosingFrame:
      // The centre comes last: until i = 40 the block of columns 160 to 163 and rows 120 to 122 is
      // still old.
      CopyInPlace(screen, from, 0, 3 * i, 320, 3);
      CopyInPlace(screen, from, 0, 240 - 3 * i, 320, 3);
      CopyInPlace(screen, from, 4 * i, 0, 4, 240);
      CopyInPlace(screen, from, 320 - 4 * i, 0, 4, 240);
      break;
    case transOpeningBox:
      CopyInPlace(screen, from, 160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i);
      break;
    default:
      break;
  }
}

void TWukScene::DrawFullFrame(bool show, uint8_t type, int32_t i) {
  TNimbalBoard& screen = Screen();
  const TNimbalBoard& oldB = OldBoard;
  const TNimbalBoard& newB = NewBoard;
  switch (type) {
    case transScrollUp:
      PlaceBoard(screen, 0, -6 * i, oldB);
      PlaceBoard(screen, 0, 240 - 6 * i, newB);
      break;
    case transScrollDown:
      PlaceBoard(screen, 0, 6 * i - 240, newB);
      PlaceBoard(screen, 0, 6 * i, oldB);
      break;
    case transScrollLeft:
      PlaceBoard(screen, -8 * i, 0, oldB);
      PlaceBoard(screen, 320 - 8 * i, 0, newB);
      break;
    case transScrollRight:
      PlaceBoard(screen, 8 * i - 320, 0, newB);
      PlaceBoard(screen, 8 * i, 0, oldB);
      break;
    case transSplitHalvesVertical:
      if (show) {
        screen.CopyRect(0, 3 * i - 120, newB, Rect(0, 0, 320, 120));
        screen.CopyRect(0, 240 - 3 * i, newB, Rect(0, 120, 320, 240));
        screen.CopyRect(0, 3 * i, oldB, Rect(0, 3 * i, 320, 240 - 3 * i));
      } else {
        screen.CopyRect(0, -3 * i, oldB, Rect(0, 0, 320, 120));
        screen.CopyRect(0, 120 + 3 * i, oldB, Rect(0, 120, 320, 240));
        screen.CopyRect(0, 120 - 3 * i, newB, Rect(0, 120 - 3 * i, 320, 120 + 3 * i));
      }
      break;
    case transSplitHalvesHorizontal:
      if (show) {
        screen.CopyRect(4 * i - 160, 0, newB, Rect(0, 0, 160, 240));
        screen.CopyRect(320 - 4 * i, 0, newB, Rect(160, 0, 320, 240));
        screen.CopyRect(4 * i, 0, oldB, Rect(4 * i, 0, 320 - 4 * i, 240));
      } else {
        screen.CopyRect(-4 * i, 0, oldB, Rect(0, 0, 160, 240));
        screen.CopyRect(160 + 4 * i, 0, oldB, Rect(160, 0, 320, 240));
        screen.CopyRect(160 - 4 * i, 0, newB, Rect(160 - 4 * i, 0, 160 + 4 * i, 240));
      }
      break;
    case transSplitQuarters:
      if (show) {
        // The area between the quarters is a cross, not one rectangle, so the board beneath is
        // painted whole and the quarters laid over it.
        PlaceBoard(screen, 0, 0, oldB);
        screen.CopyRect(4 * i - 160, 3 * i - 120, newB, Rect(0, 0, 160, 120));
        screen.CopyRect(320 - 4 * i, 3 * i - 120, newB, Rect(160, 0, 320, 120));
        screen.CopyRect(4 * i - 160, 240 - 3 * i, newB, Rect(0, 120, 160, 240));
        screen.CopyRect(320 - 4 * i, 240 - 3 * i, newB, Rect(160, 120, 320, 240));
      } else {
        PlaceBoard(screen, 0, 0, newB);
        screen.CopyRect(-4 * i, -3 * i, oldB, Rect(0, 0, 160, 120));
        screen.CopyRect(160 + 4 * i, -3 * i, oldB, Rect(160, 0, 320, 120));
        screen.CopyRect(-4 * i, 120 + 3 * i, oldB, Rect(0, 120, 160, 240));
        screen.CopyRect(160 + 4 * i, 120 + 3 * i, oldB, Rect(160, 120, 320, 240));
      }
      break;
    case transZoom:
      DrawZoom(show, i);
      break;
    case transMosaic:
      // The cell size stays between 1 and 41, never 0, which DrawMosaic could not divide by. An
      // erase ends on a coarse old picture, which the Draw at brightness 0 in EraseTransition then
      // replaces with black.
      if (show) DrawMosaic(newB, 41 - i);
      else DrawMosaic(oldB, i + 1);
      break;
    case transWave:
      if (show) DrawWave(newB, 41 - i);
      else DrawWave(oldB, i + 1);
      break;
    default:
      break;
  }
}

void TWukScene::DrawZoom(bool show, int32_t i) {
  const TPoint c = ZoomCentre();
  TRect source;
  if (show) {
    // The centre is a weighted mean of ZoomCentre, raised 8 pixels, and the screen middle; the
    // weights 2 * (40 - i) and i add up to the divisor. For (40, 68) and i = 20 both coordinates
    // are 4800 / 60 = 80, so the 160 by 120 source starts at (0, 20). At i = 0 the source is empty
    // and StretchBoard leaves the old picture.
    const int32_t x = (2 * (40 - i) * c.X + 160 * i) / (80 - i);
    const int32_t y = (2 * (40 - i) * (c.Y - 8) + 120 * i) / (80 - i);
    source = Bounds(Clamp(x - 4 * i, 0, 320 - 8 * i), Clamp(y - 3 * i, 0, 240 - 6 * i), 8 * i, 6 * i);
    StretchBoard(Screen(), Rect(0, 0, kScreenWidth, kScreenHeight), NewBoard, source);
  } else {
    // The show's formula with 40 - i for i, so the source shrinks from the whole board. At i = 40
    // it is empty and the previous frame stays.
    const int32_t x = (2 * i * c.X + 160 * (40 - i)) / (40 + i);
    const int32_t y = (2 * i * (c.Y - 8) + 120 * (40 - i)) / (40 + i);
    source =
        Bounds(Clamp(x - 160 + 4 * i, 0, 8 * i), Clamp(y - 120 + 3 * i, 0, 6 * i), 320 - 8 * i, 240 - 6 * i);
    StretchBoard(Screen(), Rect(0, 0, kScreenWidth, kScreenHeight), OldBoard, source);
  }
}

void TWukScene::DrawMosaic(const TNimbalBoard& board, int32_t a) {
  TNimbalBoard& screen = Screen();
  // r shifts the grid and is also how far into its cell the sampled pixel lies. With a = 10, r = 3
  // and h = 5, columns 2 to 11 sample column 5 and 12 to 21 sample 15; columns 0 and 1 give -5,
  // clamped to 0.
  const int32_t r = Random(a);
  const int32_t h = a / 2;
  // The sampled column of every screen column, worked out once per call.
  int32_t columns[kScreenWidth];
  for (int32_t x = 0; x < kScreenWidth; ++x) columns[x] = Clamp(a * ((r + h + x) / a) - h, 0, 319);
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const uint16_t* from = board.ScanLine(Clamp(a * ((r + h + y) / a) - h, 0, 239));
    uint16_t* to = screen.ScanLine(y);
    for (int32_t x = 0; x < kScreenWidth; ++x) to[x] = from[columns[x]];
  }
}

void TWukScene::DrawWave(const TNimbalBoard& board, int32_t a) {
  TNimbalBoard& screen = Screen();
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    // The angle repeats every 32 rows, and one step of a shifts it as far as two rows do, so the
    // wave travels while its amplitude changes.
    const auto angle = static_cast<uint8_t>((16 * a + 8 * y) % 256);
    const int32_t e = static_cast<int32_t>(delphi::Trunc(SinOf(angle) * 2 * a));
    const uint16_t* from = board.ScanLine(y);
    uint16_t* to = screen.ScanLine(y);
    // A positive e slides the row left, a negative one right. With e = 40, 280 pixels (560 bytes)
    // are kept and the last 40 turn black.
    const int32_t shift = std::min(std::abs(e), kScreenWidth);
    const size_t kept = static_cast<size_t>(kScreenWidth - shift) * 2;
    if (e >= 0) {
      std::memmove(to, from + shift, kept);
      std::fill(to + kScreenWidth - shift, to + kScreenWidth, uint16_t{0});
    } else {
      std::memmove(to + shift, from, kept);
      std::fill(to, to + shift, uint16_t{0});
    }
  }
}

void TWukScene::CrossFade() {
  TNimbalBoard& screen = Screen();
  uint8_t blend5[32 * 32];
  uint8_t blend6[64 * 64];
  for (int32_t i = 0; i < kTransitionFrames; ++i) {
    if (!Lagging()) {
      // m equals f + 1. At i = 0 a blend is (256a + c) >> 8 = a and at i = 40 it is 257c >> 8 = c,
      // so both ends are exact. At i = 20, a = 10 and c = 20 give (1280 + 2580) >> 8 = 15.
      const int32_t f = 32 * i / 5;  // Trunc(6.4 i), exactly
      const int32_t l = 256 - f;
      const int32_t m = 257 - l;
      // Every blend of a 5-bit and of a 6-bit channel pair, once a frame.
      for (int32_t a = 0; a < 32; ++a)
        for (int32_t c = 0; c < 32; ++c) blend5[a * 32 + c] = static_cast<uint8_t>((l * a + m * c) >> 8);
      for (int32_t a = 0; a < 64; ++a)
        for (int32_t c = 0; c < 64; ++c) blend6[a * 64 + c] = static_cast<uint8_t>((l * a + m * c) >> 8);
      for (int32_t y = 0; y < kScreenHeight; ++y) {
        const uint16_t* o = OldBoard.ScanLine(y);
        const uint16_t* n = NewBoard.ScanLine(y);
        uint16_t* to = screen.ScanLine(y);
        for (int32_t x = 0; x < kScreenWidth; ++x) {
          // Pixels hold 5, 6 and 5 bits from the top down; each shifted pair forms the index a *
          // 32 + c, or a * 64 + c for the middle channel.
          const uint32_t p = o[x], q = n[x];
          to[x] = static_cast<uint16_t>((blend5[((p >> 11) << 5) | (q >> 11)] << 11) |
                                        (blend6[(((p >> 5) & 63) << 6) | ((q >> 5) & 63)] << 5) |
                                        blend5[((p & 31) << 5) | (q & 31)]);
        }
      }
      PresentScreen();
    }
    DrawComponent().WaitFrame();
  }
  FlushInput();
}
