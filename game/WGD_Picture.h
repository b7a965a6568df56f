// The fifty screen pictures that event scripts show over the field: each a
// picture file of the folder "Picture" placed by its centre, moved, zoomed,
// faded (the top and bottom halves apart), tinted, rotated or waved, each
// change eased over a number of frames. Picture 50 lies over picture 1.
//
// The list always holds exactly the items 1 to 50 (the picture numbers).
// Stored as chunk 103 of the save file: the list of the fifty items, each
// record (chunk, kind, value after Clear):
//   1  String  FileName (empty: no picture)
//   2, 3 Double StartX, StartY 0       the position at the last Show or Move
//   4, 5 Double X, Y 0                 the centre on the screen, in pixels
//   6  Boolean ScrollsWithMap 0
//   7  Double  Magnification 100       percent
//   8  Double  TopTransparency 0       percent (0 opaque)
//   9  Boolean Split 0                 index 0 transparent, halves apart
//   11-14 Double tone red, green, blue, saturation 100
//   15 Integer Effect 0 (0 none, 1 rotation, 2 wave)
//   16 Double  Power 0                 rotation step (1/256 turn) or wave power
//   18 Double  BottomTransparency 0
//   31, 32 Double TargetX, TargetY 0
//   33 Integer TargetMagnification 100
//   34, 35 Integer TargetTopTransparency, TargetBottomTransparency 0
//   41-44 Integer target tone red, green, blue, saturation 100
//   46 Integer TargetPower 0
//   51 Integer FramesLeft 0            of the change under way
//   52 Double  Angle 0                 in 1/256 turns
//   53 Integer WavePhase 0
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "media/NimbalSheet.h"

struct TGameState;
class TNimbalBoard;

constexpr int32_t kPictureCount = 50;

// What a picture takes from the screen effects when it is drawn.
struct TPictureScreen {
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  int32_t FlashLevel = 0;
  int32_t ShakeX = 0;
  int32_t ShakeY = 0;
};

class TWukgPictureItem : public TCatalogItem {
 public:
  // Both sheets are made with their transparency on.
  explicit TWukgPictureItem(int32_t ID);

  // The picture (its top half when split) and its bottom half when split.
  TNimbalSheet UpperSheet;
  TNimbalSheet LowerSheet;
  std::string FileName;
  double StartX;
  double StartY;
  double X;
  double Y;
  uint8_t ScrollsWithMap;
  double Magnification;
  double TopTransparency;
  double BottomTransparency;
  uint8_t Split;
  std::array<double, 4> Tone;  // red, green, blue, saturation
  int32_t Effect;
  double Power;
  double TargetX;
  double TargetY;
  int32_t TargetMagnification;
  int32_t TargetTopTransparency;
  int32_t TargetBottomTransparency;
  std::array<int32_t, 4> TargetTone;
  int32_t TargetPower;
  int32_t FramesLeft;
  double Angle;
  int32_t WavePhase;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Every field to its default; the sheets stay as they are.
  void Clear() override;
  // The record (a real that is not a finite number takes its default),
  // then the picture file is loaded again.
  void LoadFromStream(TStream& Stream) override;

  // Loads the file named FileName (folder "Picture") into both sheets and
  // splits it into halves when Split; an empty name loads nothing. A file
  // that cannot be read raises the image loader's error.
  void LoadPicture();
  // Scrolls and NewSplit are stored as the bytes given (non-zero is on).
  void Show(const std::string& Name, int32_t NewX, int32_t NewY, uint8_t Scrolls, int32_t NewMagnification,
            int32_t NewTopTransparency, int32_t NewBottomTransparency, uint8_t NewSplit, int32_t Red,
            int32_t Green, int32_t Blue, int32_t Saturation, int32_t NewEffect, int32_t NewPower);
  void Move(int32_t NewX, int32_t NewY, int32_t NewMagnification, int32_t NewTopTransparency,
            int32_t NewBottomTransparency, int32_t Red, int32_t Green, int32_t Blue, int32_t Saturation,
            int32_t NewEffect, int32_t NewPower, int32_t Frames);
  void Erase();
  // Once a frame.
  void Update();
  void Draw(TNimbalBoard& Board, const TPictureScreen& Screen);
  // The view scrolled: start, current and target of the axis move by D.
  void ShiftX(double D);
  void ShiftY(double D);
};

class TWukgPicture : public TCatalog {
 public:
  explicit TWukgPicture(TGameState& state);

  // Picture 1 to 50; null for any other number.
  TWukgPictureItem* Get(int32_t Number) const;
  // Makes any of the items 1 to 50 that is missing: the list's reset.
  void EnsureItems();
  // Items 1 to 50 afresh, then the stored entries; numbers outside 1 to 50
  // are read and dropped. On any error the fifty items are made afresh and
  // the error is raised again.
  void LoadFromStream(TStream& Stream) override;

  void UpdateAll();
  // In number order, so a higher number lies on top.
  void DrawAll(TNimbalBoard& Board);
  void EraseAll();
  // The view scrolled by D sixteenths of a pixel: the pictures that scroll
  // with the map move the other way.
  void ScrollWithMapDown(int32_t D);
  void ScrollWithMapUp(int32_t D);
  void ScrollWithMapRight(int32_t D);
  void ScrollWithMapLeft(int32_t D);

 private:
  void MakeItems();

  TGameState& state_;
};
