// The picture of the current map's tile set, and the drawing of any tile id
// of the map layers from it: animated water with its shores and deep water,
// the three animated tiles, the twelve autotiles composed from quarter
// pieces, and the lower and upper tiles.
//
// The sheet is 480 x 256 (folder "ChipSet"). Positions on it are held as
// 16-bit cells: low byte x and high byte y, both in units of 8 pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/WD_MapLayer.h"

class TNimbalBoard;
class TNimbalSheet;
class TWukChipSetItem;

class TWukChipSetGraphic : public TWukBlockLinks {
 public:
  TWukChipSetGraphic();
  ~TWukChipSetGraphic() override;
  TWukChipSetGraphic(const TWukChipSetGraphic&) = delete;
  TWukChipSetGraphic& operator=(const TWukChipSetGraphic&) = delete;

  // Binds the record (not owned; nullptr allowed) and loads its picture
  // (an empty name for nullptr, which leaves the sheet blank).
  void SetChipSet(const TWukChipSetItem* record);
  const TWukChipSetItem* ChipSet() const { return chipSet_; }
  // Nothing when the name is the one loaded last. A picture that cannot be
  // read raises the loader's error and leaves the sheet blank; the same name
  // is then tried again next time.
  void LoadChipSheet(const std::string& name);
  const std::string& SheetName() const { return loadedName_; }

  // The block whose edges autotile block Block joins; -1 outside 0-17.
  int32_t LinkedBlock(int32_t block) const override;
  // Whether the lower-layer tile covers its cell completely. Ids without a
  // chip are not opaque.
  bool IsTileOpaque(int32_t id) const;
  // Whether the lower chip or upper chip holds only index 0.
  bool IsChipBlank(int32_t chip) const;
  bool IsUpperChipBlank(int32_t upperChip) const;
  // The sheet cell of a chip (0-161) or an upper chip (0-143).
  uint16_t ChipCell(int32_t chip) const;
  uint16_t UpperChipCell(int32_t upperChip) const;

  void SetTransparent(bool transparent);
  // Opacity 255 - 30 x level (level 0-7: 255 down to 45).
  void SetDepthAlpha(int32_t level);

  // Draws one tile with its top-left corner at (x, y), scaled to size x size
  // (16 on the map). Frame is a counter that grows by one each frame.
  void DrawTile(TNimbalBoard& board, int32_t x, int32_t y, int32_t size, int32_t id, int32_t frame);

  TNimbalSheet& Sheet() { return *sheet_; }

 private:
  struct ChipEntry {
    uint16_t cell = 0;
    int32_t linked = 0;
    bool blank = false;
    bool opaque = false;
  };
  struct UpperEntry {
    uint16_t cell = 0;
    bool blank = false;
  };

  void BuildTables();
  void DrawCell(TNimbalBoard& board, int32_t x, int32_t y, int32_t size, int32_t ux, int32_t uy);
  void DrawQuarters(TNimbalBoard& board, int32_t x, int32_t y, int32_t size, const int32_t (&ux)[4],
                    const int32_t (&uy)[4]);

  const TWukChipSetItem* chipSet_ = nullptr;
  std::string loadedName_;
  bool loaded_ = true;  // the blank sheet of the empty name
  std::unique_ptr<TNimbalSheet> sheet_;
  std::array<ChipEntry, 162> chips_{};
  std::array<UpperEntry, 144> upper_{};
};
