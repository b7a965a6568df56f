// Tile sets (global DbChipSet): the tile sheet and, per chip, its terrain and
// passability. Chips 0 to 161 are the lower layer's (water 0 to 2, animated
// 3 to 5, autotiles 6 to 17, lower tiles 18 to 161); the upper layer has
// chips 0 to 143.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

constexpr int32_t kLowerChipCount = 162;
constexpr int32_t kUpperChipCount = 144;

class TWukChipSetItem : public TCatalogItem {
 public:
  explicit TWukChipSetItem(int32_t ID = 0) : TCatalogItem(ID) { TWukChipSetItem::Clear(); }
  // 1  Name: String, omitted when empty
  std::string SheetName;                      // 2  String, omitted when empty (folder ChipSet)
  int16_t Terrain[kLowerChipCount];           // 3  Fixed, 324 bytes, every entry 1 (int16 LE)
  uint8_t LowerPassability[kLowerChipCount];  // 4  Fixed, 162 bytes, every entry 15
  uint8_t UpperPassability[kUpperChipCount];  // 5  Fixed, 144 bytes, entry 0: 31, others 15
  int32_t WaterAnimationOrder;                // 11 Integer, 0: frames 0,1,2,1; other values 0,1,2
  int32_t WaterAnimationSpeed;                // 12 Integer, 0: a step every 24 frames; other values 12

  void Clear() override;
  // Chunks 3, 4 and 5 are always read, but written only when they differ
  // from their defaults (chunk 5 compares entries 1 to 143 only).
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  // The chip of a tile ID: water 0..2, animated 3..5, autotiles 6..17, lower
  // tiles from 18; an upper tile (10000 and above) gives its upper chip 0..143.
  static int32_t ChipIndexOfTile(int32_t TileId);
  // The stored value of a chip; 0 outside the table.
  int32_t TerrainAt(int32_t Chip) const;
  int32_t LowerAt(int32_t Chip) const;
  int32_t UpperAt(int32_t Chip) const;
  int32_t TerrainOfTile(int32_t TileId) const { return TerrainAt(ChipIndexOfTile(TileId)); }
  int32_t LowerPassabilityOfTile(int32_t TileId) const { return LowerAt(ChipIndexOfTile(TileId)); }
  int32_t UpperPassabilityOfTile(int32_t TileId) const { return UpperAt(ChipIndexOfTile(TileId)); }
};

class TWukChipSet : public TCatalogOf<TWukChipSetItem> {
 public:
  TWukChipSet() : TCatalogOf("指定了无效的元件。") {}
};
