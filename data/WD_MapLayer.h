// One tile layer of a map, the numbering of tile ids, and the autotiler and
// random dungeon generator that work on a layer.
//
// Tile ids of a layer cell (unsigned 16-bit):
//   0..2999      water; id div 1000 picks one of three blocks, the rest the shore
//   3000..3149   three animated tiles (3000, 3050, 3100)
//   4000..4599   twelve autotile blocks; id mod 50 is the quarter pattern
//   5000..5143   lower-layer tiles
//   10000..10143 upper-layer tiles
// Chip indexes (the tile set's per-chip tables): water 0-2, animated 3-5,
// autotiles 6-17, lower tiles 18-161.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TWukMap;

// Chip index of a lower-layer tile id; -1 for ids below 0.
inline int32_t TileToChipIndex(int32_t id) {
  if (id < 0) return -1;
  if (id < 3000) return id / 1000;
  if (id < 4000) return (id - 3000) / 50 + 3;
  if (id > 4999) return id - 4982;
  return (id - 4000) / 50 + 6;
}
// Base tile id of a chip index (pattern 0 for water and autotiles).
inline int32_t ChipIndexToTile(int32_t chip) {
  if (chip < 3) return chip * 1000;
  if (chip < 6) return chip * 50 + 2850;
  if (chip > 17) return chip + 4982;
  return chip * 50 + 3700;
}

// The tile set's answer to "which block does this autotile block join"
// (its link marker); -1 when none. The tile-set graphic provides it.
class TWukBlockLinks {
 public:
  virtual ~TWukBlockLinks() = default;
  virtual int32_t LinkedBlock(int32_t block) const = 0;
};

// Everything the dungeon generator reads from the map, the map's events and
// the map tree.
struct TWukDungeonSettings {
  struct Cell {
    int32_t x = 0;
    int32_t y = 0;
  };
  int32_t layoutKind = 0;    // 0 passages, 1 rooms, 2 maze, 3 open field
  int32_t widePassages = 0;  // above 0: floors widen left and up
  int32_t roomWidth = 4;
  int32_t roomHeight = 2;
  bool solidBorder = true;
  bool twoCellWalls = true;
  bool floorVariantA = true;
  bool floorVariantB = true;
  bool decorationSet2 = true;
  bool decorationSet3 = true;
  uint16_t tiles[18] = {};                      // the generator tiles of the map
  std::vector<Cell> eventCells;                 // the map events' cells, in list order
  bool vehicleHere[3] = {false, false, false};  // boat, ship, airship start on this map
  Cell vehicleCells[3];
};

class TWukMapLayer {
 public:
  TWukMapLayer(int32_t fillTile, TWukMap* owner);

  void Reset();
  void Fill();
  // Outside cells are first wrapped on a wrapping axis; still outside gives -1.
  int32_t GetTile(int32_t x, int32_t y) const;
  // Outside cells are ignored (no wrapping).
  void SetTile(int32_t x, int32_t y, int32_t id);
  // Keeps the overlap at the same (x, y); new cells hold the fill tile. A size
  // of 0 or less gives a layer without cells.
  void Resize(int32_t w, int32_t h);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool WrapsHorizontally() const { return wrapH_; }
  bool WrapsVertically() const { return wrapV_; }
  void SetWraps(bool horizontally, bool vertically) {
    wrapH_ = horizontally;
    wrapV_ = vertically;
  }
  int32_t FillTile() const { return fillTile_; }
  uint16_t AutoTileTerrain() const { return autoTileTerrain_; }
  void SetAutoTileTerrain(uint16_t id) { autoTileTerrain_ = id; }
  TWukMap* Owner() const { return owner_; }
  const TWukBlockLinks* Links() const { return links_; }
  void SetLinks(const TWukBlockLinks* links) { links_ = links; }
  // Row-major, Width() x Height() entries.
  uint16_t* Cells() { return cells_.data(); }
  const uint16_t* Cells() const { return cells_.data(); }

  // Autotiler.
  void PlaceAutoTile(int32_t x, int32_t y, int32_t tile, uint8_t updateMask, bool place);
  void PlaceAutoTileWrapped(int32_t x, int32_t y, int32_t tile, uint8_t updateMask, bool place);
  void PlaceAutoTileAndRefresh(int32_t x, int32_t y);

  // Random dungeon generator: the upper run first (party -1, -1), then the
  // lower run with the party's cell.
  void GenerateDungeon(bool upper, int32_t partyX, int32_t partyY, const TWukDungeonSettings& settings);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool wrapH_ = false;
  bool wrapV_ = false;
  int32_t fillTile_;
  uint16_t autoTileTerrain_ = 0;
  TWukMap* owner_;
  const TWukBlockLinks* links_ = nullptr;
  std::vector<uint16_t> cells_;
};
