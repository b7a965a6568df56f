// The scene base: what every one of the nine scenes has besides its own
// Update and Draw. Two screen-sized boards and the blocking screen
// operations that run as nested loops inside a scene's Update: one frame
// step, fade in and fade out, a white flash, and the twenty transitions that
// erase the screen to black or show a newly drawn picture.
//
// While one of them runs the game does not advance: only the screen board
// changes, is presented and the frame clock waits. The board's brightness is
// applied when pictures are drawn onto it, never by copies between boards,
// so a fade redraws the scene (its Draw) at each new brightness while the
// transitions move finished pictures between the boards.
//
// Every operation presents only while the loop is on time (the component's
// Lag below half its MaxLag), and the effects end by flushing the input, so
// a key pressed during one does not act afterwards. F12 during an effect
// leaves it by the reset exception out of the frame wait.
#pragma once

#include <cstdint>

#include "game/SceneLink.h"
#include "media/NimbalBoard.h"
#include "media/NimbalRect.h"

struct TGameState;
class TNimbalDraw;

// Transition types, as the database and the event scripts store them (a
// byte). Types 20 and above change nothing for 41 frames; callers use 20 for
// no transition.
enum : uint8_t {
  transFade = 0,
  transDissolve = 1,
  transDissolveDown = 2,
  transDissolveUp = 3,
  transBlinds = 4,
  transInterlacedRows = 5,
  transInterlacedColumns = 6,
  transClosingFrame = 7,
  transOpeningBox = 8,
  transScrollUp = 9,
  transScrollDown = 10,
  transScrollLeft = 11,
  transScrollRight = 12,
  transSplitHalvesVertical = 13,
  transSplitHalvesHorizontal = 14,
  transSplitQuarters = 15,
  transZoom = 16,
  transMosaic = 17,
  transWave = 18,
  transInstant = 19,
  transNone = 20,
};

class TWukScene : public TSceneBaseLink {
 public:
  // Both boards are made 320x240. The state's presentation component is
  // needed from the first blocking operation on.
  explicit TWukScene(TGameState& state);
  ~TWukScene() override;
  TWukScene(const TWukScene&) = delete;
  TWukScene& operator=(const TWukScene&) = delete;

  // Clears both boards to black; each scene extends it so that its next
  // Update enters the scene afresh.
  virtual void Reset();
  // Paints the scene onto the screen board without presenting it.
  virtual void Draw() = 0;

  // One frame: when on time the scene is drawn and presented; then the
  // frame wait.
  void WaitFrame() override;
  // Brightness towards 100 (or 0) by step a frame, counted in a real and
  // truncated; a brightness already at the target costs no frame. Then one
  // more Draw and present, and the input flushed.
  void FadeIn(double step) override;
  void FadeOut(double step) override;
  // FadeOut, then the screen cleared and presented black.
  void FadeToBlack(double step);
  // FadeToBlack, then the scene resets and the field follows.
  void ReturnToField(double step);
  // A white flash of 20 frames: brightness 200 down to 110, twice.
  void Flash();
  // Shows the picture the scene's Draw makes. Any type but 0 first sets the
  // brightness to 100; type 0 fades a dark screen in and cross-fades a lit
  // one.
  void ShowTransition(uint8_t type) override;
  // Erases the current picture to black; the brightness ends at 0.
  void EraseTransition(uint8_t type) override;

  // The engine behind both: from OldBoard to NewBoard in 41 frames (type 0
  // a fade or cross-fade, type 19 at once, no frame waited).
  void RunTransition(bool show, uint8_t type);
  // 41 frames blending OldBoard into NewBoard, channel by channel; then the
  // input flushed.
  void CrossFade();
  // The screen board becomes board in square cells of a pixels, placed at a
  // random offset (one draw of the random generator); a = 1 copies it.
  void DrawMosaic(const TNimbalBoard& board, int32_t a);
  // The screen board becomes board with each row shifted sideways along a
  // sine wave of amplitude 2a; uncovered pixels are black.
  void DrawWave(const TNimbalBoard& board, int32_t a);

  // The picture a transition starts from, and the one it ends on (black for
  // an erase). They keep the last transition's pictures until Reset.
  TNimbalBoard OldBoard;
  TNimbalBoard NewBoard;

 protected:
  TGameState& State() { return state_; }
  const TGameState& State() const { return state_; }
  TNimbalDraw& DrawComponent();
  TNimbalBoard& Screen();
  // The loop is behind schedule: Lag >= MaxLag div 2.
  bool Lagging();
  // The input snapshot taken twice, when the state has an input object.
  void FlushInput();
  // Where the zoom closes in or opens out: the party's place on the screen
  // (sprite centre x, sprite bottom y) on the field, else the middle.
  TPoint ZoomCentre();

 private:
  void PresentScreen();
  void DrawStep(bool show, uint8_t type, int32_t i);
  void DrawFullFrame(bool show, uint8_t type, int32_t i);
  void DrawZoom(bool show, int32_t i);
  void BuildCellOrder(uint8_t type);

  TGameState& state_;
  // Cell order of the dissolves: the 4800 cells of 4x4 pixels.
  int32_t cellOrder_[4800] = {};
};

// Stretches sourceRect of source over destRect of dest, nearest neighbour,
// pixel for pixel (column dx samples source column
// left + dx x width div destination width); nothing when either rectangle is
// empty. Both rectangles are clipped to their boards.
void StretchBoard(TNimbalBoard& dest, const TRect& destRect, const TNimbalBoard& source,
                  const TRect& sourceRect);
