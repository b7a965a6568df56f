// The cache of character sheets the map's characters are drawn from, and the
// drawing of one character frame.
//
// A sheet (288 x 256, folder "CharSet") holds eight characters in 4 columns
// and 2 rows, each 72 x 128: three patterns of 24 pixels across and four
// directions of 32 pixels down (up, right, down, left). Sheets are cached by
// name without regard to case and kept across maps: a map load marks them all
// unused, acquires the ones its event pages name, and then drops unused ones
// in cache order while 20 or more are cached, never the newest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TNimbalBoard;
class TNimbalSheet;

class TWukCharSetGraphic {
 public:
  TWukCharSetGraphic();
  ~TWukCharSetGraphic();
  TWukCharSetGraphic(const TWukCharSetGraphic&) = delete;
  TWukCharSetGraphic& operator=(const TWukCharSetGraphic&) = delete;

  // Frees every sheet and resets the drawing settings.
  void Clear();
  void ClearUsedMarks();
  // The cache index of the sheet, loaded when it is not cached; marks it
  // used. A sheet that cannot be read raises the picture loader's error and
  // stays cached, empty, so that the next call returns it quietly.
  int32_t Acquire(const std::string& name);
  // -1 when not cached.
  int32_t IndexOfName(const std::string& name) const;
  // Drops unused sheets in cache order while 20 or more are cached; the last
  // one is never dropped.
  void PurgeUnused();

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  // Index must be 0..Count()-1.
  TNimbalSheet& Sheet(int32_t index);
  const std::string& Name(int32_t index) const;
  bool IsUsed(int32_t index) const;

  // One frame with its bottom centre at (x, y). Pattern 3 draws as 1. Bush
  // kind 0 whole, 1 the bottom 11 rows and 2 the bottom 16 rows at half
  // opacity, 3 all at half opacity; other kinds draw nothing.
  void DrawFrame(TNimbalBoard& board, int32_t x, int32_t y, int32_t cacheIndex, int32_t charIndex,
                 int32_t direction, int32_t pattern, int32_t bushKind);

  bool Transparent = false;
  int32_t DepthLevel = 0;  // 0..7: opacity 255 - 30 x level
  bool Greyscale = false;

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<TNimbalSheet> sheet;
    bool used = false;
  };
  std::vector<Entry> entries_;
};
