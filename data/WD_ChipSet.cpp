/*
 * Holds the defaults and chunk mapping of a tile set and answers terrain and passability queries.
 * A tile ID is first reduced to a chip index, and the index then selects the table entry.
 */
#include "data/WD_ChipSet.h"

#include <bit>

#include "media/DelphiMath.h"

// Chunk 3 is copied byte for byte into Terrain: stored little-endian.
static_assert(std::endian::native == std::endian::little);

void TWukChipSetItem::Clear() {
  TCatalogItem::Clear();
  SheetName.clear();
  for (int16_t& t : Terrain) t = 1;
  for (uint8_t& p : LowerPassability) p = 15;
  for (uint8_t& p : UpperPassability) p = 15;
  // Chip 0 of the upper layer has its own default, which is why chunk 5 is compared from entry 1
  // on.
  UpperPassability[0] = 31;
  WaterAnimationOrder = 0;
  WaterAnimationSpeed = 0;
}

namespace {

template <class T, size_t N>
bool AllEqual(const T (&table)[N], size_t from, T value) {
  for (size_t i = from; i < N; ++i)
    if (table[i] != value) return false;
  return true;
}

}  // namespace

void TWukChipSetItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, SheetName, true);
      break;
    case 3:
      // When reading, the field must be described even while it still holds its defaults, or the
      // incoming bytes would have no target.
      if (Reading || !AllEqual(Terrain, 0, int16_t{1})) DefineFixed(Desc, Terrain);
      break;
    case 4:
      if (Reading || !AllEqual(LowerPassability, 0, uint8_t{15})) DefineFixed(Desc, LowerPassability);
      break;
    case 5:
      if (Reading || !AllEqual(UpperPassability, 1, uint8_t{15})) DefineFixed(Desc, UpperPassability);
      break;
    case 11:
      DefineInteger(Desc, WaterAnimationOrder, 0);
      break;
    case 12:
      DefineInteger(Desc, WaterAnimationSpeed, 0);
      break;
  }
}

// Tile 2999 gives chip 2, 3149 gives 5, 4599 gives 17 and 5000 gives 18. Tile 5144 gives 162, past
// the lower table, and the lookups below answer 0 for it.
int32_t TWukChipSetItem::ChipIndexOfTile(int32_t TileId) {
  if (TileId < 3000) return TileId / 1000;
  if (TileId < 4000) return (TileId - 3000) / 50 + 3;
  if (TileId < 5000) return (TileId - 4000) / 50 + 6;
  if (TileId < 10000) return TileId - 4982;
  return delphi::Clamp(TileId - 10000, 0, kUpperChipCount - 1);
}

int32_t TWukChipSetItem::TerrainAt(int32_t Chip) const {
  return (Chip >= 0 && Chip < kLowerChipCount) ? Terrain[Chip] : 0;
}

int32_t TWukChipSetItem::LowerAt(int32_t Chip) const {
  return (Chip >= 0 && Chip < kLowerChipCount) ? LowerPassability[Chip] : 0;
}

int32_t TWukChipSetItem::UpperAt(int32_t Chip) const {
  return (Chip >= 0 && Chip < kUpperChipCount) ? UpperPassability[Chip] : 0;
}
