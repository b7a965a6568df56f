// Battle animations (global DbAnimation): a cell sheet, frames of placed,
// zoomed and tinted cells, and timed sounds, flashes and shakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_System.h"

// One cell of a frame; ID = drawing order.
class TWukAnimationCellItem : public TCatalogItem {
 public:
  explicit TWukAnimationCellItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  uint8_t Visible;       // 1  Boolean, 1
  int32_t CellIndex;     // 2  Integer, 0: cell of the sheet, row by row, 5 a row
  int32_t X;             // 3  Integer, 0: offset from the centre (mirrored with the animation)
  int32_t Y;             // 4  Integer, 0
  int32_t Zoom;          // 5  Integer, 100 (percent)
  int32_t Red;           // 6  Integer, 100 (tone, percent)
  int32_t Green;         // 7  Integer, 100
  int32_t Blue;          // 8  Integer, 100
  int32_t Saturation;    // 9  Integer, 100
  int32_t Transparency;  // 10 Integer, 0 (percent)

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukAnimationCell : public TCatalogOf<TWukAnimationCellItem> {};

// One frame; ID = frame number from 1.
class TWukAnimationPatternItem : public TCatalogItem {
 public:
  explicit TWukAnimationPatternItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  TWukAnimationCell Cells;  // 1 List

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukAnimationPattern : public TCatalogOf<TWukAnimationPatternItem> {};

// A sound, flash or shake at a frame; ID = position.
class TWukAnimationTimingItem : public TCatalogItem {
 public:
  explicit TWukAnimationTimingItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  int32_t Frame;          // 1 Integer, 0: frame number (1-based) at which it fires
  TWukSound Sound;        // 2 Record, "(OFF)"
  uint8_t FlashScope;     // 3 Fixed, 1 byte, 0: 0 none, 1 the target, 2 the screen
  int32_t FlashRed;       // 4 Integer, 31 (0 to 31)
  int32_t FlashGreen;     // 5 Integer, 31
  int32_t FlashBlue;      // 6 Integer, 31
  int32_t FlashStrength;  // 7 Integer, 31
  int32_t Shake;          // 8 Integer, 0: 0 none, 1 the target, 2 the screen

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukAnimationTiming : public TCatalogOf<TWukAnimationTimingItem> {};

// One battle animation. Besides its chunks it keeps RawData, the bytes of the
// record it last read or wrote: while NeedsParse is clear, reading the same
// bytes again skips them and writing copies them.
class TWukAnimationItem : public TCatalogItem {
 public:
  explicit TWukAnimationItem(int32_t ID = 0) : TCatalogItem(ID) { TWukAnimationItem::Clear(); }
  std::string SheetName;        // 2  String, omitted when empty: folder Battle (Battle2 when LargeCells)
  uint8_t LargeCells;           // 3  Boolean, 0: cells of 128 by 128 (else 96 by 96), 5 a row
  TWukAnimationTiming Timings;  // 6  List
  uint8_t Scope;                // 9  Fixed, 1 byte, 0: 0 on each target, 1 once for the screen
  uint8_t Position;             // 10 Fixed, 1 byte, 2: 0 top, 1 middle, 2 bottom of the target
  TWukAnimationPattern Frames;  // 12 List, 20 empty frames

  std::vector<uint8_t> RawData;
  bool NeedsParse = true;

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;

  int32_t FrameCount() const { return Frames.Count(); }
};

// The battle-animation table. Its reader keeps the items it already holds:
// an item whose record bytes are unchanged keeps its parsed content.
class TWukAnimation : public TCatalogOf<TWukAnimationItem> {
 public:
  TWukAnimation() : TCatalogOf("指定了无效的战斗动画。") {}
  void LoadItem(int32_t Index, TStream& Stream) override;
  void SaveItem(int32_t Index, TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
};
