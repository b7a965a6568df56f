// Battle-animation graphics: one battle animation's cell sheet, normal and
// mirrored, with per-frame tables of the target flash, the screen flash and
// the shake mark its timings produce.
//
// The owners count the animation's progress (one animation frame lasts two
// game frames), read the tables for the frame they are at, play its timing
// sounds and ask the graphic to draw the frame. Frame indices are 0-based:
// index f is the frame with ID f + 1. A frame, cell or table index outside
// the animation draws nothing and reads as zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/WD_Animation.h"
#include "media/NimbalBoard.h"
#include "media/NimbalSheet.h"

class TGameAudio;

// Red, green, blue 0..31 and a level 0..31 (0: no flash).
struct TWukAnimationFlash {
  int32_t Red = 0;
  int32_t Green = 0;
  int32_t Blue = 0;
  int32_t Level = 0;
  bool operator==(const TWukAnimationFlash&) const = default;
};

class TWukAnimationGraphic {
 public:
  TWukAnimationGraphic();
  virtual ~TWukAnimationGraphic();
  TWukAnimationGraphic(const TWukAnimationGraphic&) = delete;
  TWukAnimationGraphic& operator=(const TWukAnimationGraphic&) = delete;

  // Forgets the picture and the mirroring; the animation and the tables stay.
  void Clear();
  // Stores the animation (may be null) and the mirroring, loads its picture
  // (only when the name changed) and builds the tables.
  void Setup(TWukAnimationItem* Animation, int32_t Mirrored, bool NoTimings);
  // Loads the picture from folder "Battle" ("Battle2" for large cells) and
  // makes its mirrored copy, when Name differs from the one held. A picture
  // that cannot be read raises; the name is kept, so it is not tried again.
  void LoadSheet(const std::string& Name);
  // FrameCount + 10 entries a table; with NoTimings every entry is zero.
  void BuildTables(bool NoTimings);

  // Every visible cell of frame F centred on (X, Y).
  void DrawFrame(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F, bool LargeCells);
  // The same, each cell also flashed with the colour and level (the level
  // taken to the nearest integer, halves to even).
  void DrawFrameFlashed(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F, int32_t Red, int32_t Green,
                        int32_t Blue, double Level, bool LargeCells);
  // Plays the sounds of the timings of frame F (their Frame is F + 1)
  // through the game's audio.
  void PlayTimingSounds(int32_t F, TGameAudio& Audio);

  void TargetFlashAt(int32_t F, TWukAnimationFlash& Result) const;
  void ScreenFlashAt(int32_t F, TWukAnimationFlash& Result) const;
  int16_t ShakeAt(int32_t F) const;
  // 0 without timings, else the lesser of 20 and the Frame of the last timing
  // of the list.
  int32_t LastTimingFrame() const;

  TWukAnimationItem* Animation() const { return animation_; }
  const std::string& SheetName() const { return sheetName_; }
  int32_t Mirrored() const { return mirrored_; }
  TNimbalSheet& Sheet() { return sheet_; }
  TNimbalSheet& MirroredSheet() { return mirroredSheet_; }
  int32_t TableLength() const { return static_cast<int32_t>(shake_.size()); }

 private:
  void ApplyScreenFlash(TNimbalSheet& S, int32_t F);
  void DrawCell(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F, int32_t C, bool LargeCells,
                const TWukAnimationFlash* Flash);
  void DrawFrameWith(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F, bool LargeCells,
                     const TWukAnimationFlash* Flash);

  TWukAnimationItem* animation_ = nullptr;
  std::string sheetName_;
  TNimbalSheet sheet_;
  TNimbalSheet mirroredSheet_;
  std::vector<TWukAnimationFlash> targetFlash_;
  std::vector<TWukAnimationFlash> screenFlash_;
  std::vector<int16_t> shake_;
  int32_t mirrored_ = 0;
};
