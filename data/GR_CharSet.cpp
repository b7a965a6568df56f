/*
 * Keeps loaded character sheets in a list and draws single frames from them. Callers hold
 * positions in that list: Acquire returns one and DrawFrame takes it. A map change needs
 * ClearUsedMarks, then an Acquire for each wanted name, then PurgeUnused. Purging closes the gaps
 * it makes, so positions obtained earlier may then name another sheet and have to be looked up
 * again.
 */
#include "data/GR_CharSet.h"

#include "data/RuntimeData.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "media/NimbalSheet.h"
#include "platform/fs/path_resolver.h"

namespace {
constexpr int32_t kSheetWidth = 288, kSheetHeight = 256;
constexpr int32_t kFrameWidth = 24, kFrameHeight = 32;
// Purging stops once the cache is below this size.
constexpr int32_t kKeptSheets = 20;
}  // namespace

TWukCharSetGraphic::TWukCharSetGraphic() = default;
TWukCharSetGraphic::~TWukCharSetGraphic() = default;

void TWukCharSetGraphic::Clear() {
  entries_.clear();
  Transparent = false;
  DepthLevel = 0;
  Greyscale = false;
}

void TWukCharSetGraphic::ClearUsedMarks() {
  for (Entry& e : entries_) e.used = false;
}

int32_t TWukCharSetGraphic::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (platform::SameNameNoCase(entries_[i].name, name)) return static_cast<int32_t>(i);
  return -1;
}

int32_t TWukCharSetGraphic::Acquire(const std::string& name) {
  const int32_t found = IndexOfName(name);
  if (found >= 0) {
    entries_[found].used = true;
    return found;
  }
  Entry entry;
  entry.name = name;
  entry.used = true;
  entry.sheet = std::make_unique<TNimbalSheet>();
  entry.sheet->SetSize(kSheetWidth, kSheetHeight);
  TNimbalSheet& sheet = *entry.sheet;
  // The entry joins the list before its file is read, so a load that throws still leaves it
  // cached. The reference taken above stays valid through the move, since only the pointer moves
  // and not the sheet.
  entries_.push_back(std::move(entry));
  sheet.LoadFromFile(FindAssetFile(name, "CharSet", PictureExtensions), true);
  return Count() - 1;
}

void TWukCharSetGraphic::PurgeUnused() {
  int32_t index = 0;
  // The bound leaves out the last entry and is recounted after each erase. With 25 unused sheets,
  // six go and 19 remain.
  while (index < Count() - 1) {
    if (entries_[index].used) {
      ++index;
    } else if (Count() < kKeptSheets) {
      return;
    } else {
      entries_.erase(entries_.begin() + index);
    }
  }
}

TNimbalSheet& TWukCharSetGraphic::Sheet(int32_t index) {
  GAME_ASSERT(index >= 0 && index < Count());
  return *entries_[index].sheet;
}

const std::string& TWukCharSetGraphic::Name(int32_t index) const {
  GAME_ASSERT(index >= 0 && index < Count());
  return entries_[index].name;
}

bool TWukCharSetGraphic::IsUsed(int32_t index) const {
  return index >= 0 && index < Count() && entries_[index].used;
}

void TWukCharSetGraphic::DrawFrame(TNimbalBoard& board, int32_t x, int32_t y, int32_t cacheIndex,
                                   int32_t charIndex, int32_t direction, int32_t pattern, int32_t bushKind) {
  if (cacheIndex < 0 || cacheIndex >= Count()) return;
  if (bushKind < 0 || bushKind > 3) return;
  // A character has three patterns; 3 would read from its right-hand neighbour.
  if (pattern == 3) pattern = 1;
  TNimbalSheet& sheet = *entries_[cacheIndex].sheet;
  // Out-of-range character, direction or pattern values from game data fall
  // outside the sheet and are clipped by the blitter.
  const int32_t sx = (charIndex % 4) * 72 + pattern * kFrameWidth;
  // Character 5, pattern 2, direction 3 gives sx = 72 + 48 = 120 and sy = 128 + 96 = 224.
  const int32_t sy = (charIndex / 4) * 128 + direction * kFrameHeight;
  sheet.Transparent = Transparent;
  sheet.ColorControl.SetTone(100, 100, 100, Greyscale ? 0 : 100, false);
  // Recomputed only when a control or the screen tone changed: most frames
  // draw every character with the colours of the frame before.
  sheet.RefreshColorTable();
  // DepthLevel 3 gives full 165 and half 82.
  const int32_t full = 255 - 30 * DepthLevel;
  const int32_t half = full / 2;
  const int32_t left = x - 12, top = y - kFrameHeight;
  // Shifts source and target by the same rows, so the two parts of a split frame meet without a
  // seam.
  auto draw = [&](int32_t fromRow, int32_t rows, int32_t opacity) {
    sheet.SetOpacity(opacity);
    board.Draw(left, top + fromRow, sheet, Bounds(sx, sy + fromRow, kFrameWidth, rows));
  };
  switch (bushKind) {
    case 0:
      draw(0, kFrameHeight, full);
      break;
    case 1:
      draw(0, 21, full);
      draw(21, 11, half);
      break;
    case 2:
      draw(0, 16, full);
      draw(16, 16, half);
      break;
    case 3:
      draw(0, kFrameHeight, half);
      break;
  }
}
