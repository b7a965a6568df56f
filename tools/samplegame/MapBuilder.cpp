/*
 * Records a map as terrain first and turns it into tile ids at the end. The painting calls only
 * fill two grids, one for each layer, where a later call replaces an earlier one in the same cell.
 * Finish then reads the grids and picks each autotile or water pattern from the neighbouring
 * cells, so it has to come after all painting. The event helpers write to the map directly and
 * don't depend on the builder.
 */
#include "tools/samplegame/MapBuilder.h"

#include "tools/samplegame/Tiles.h"

namespace sample {

namespace {

// The cell (x, y) of a map w cells wide, row by row.
size_t CellIndex(int x, int y, int w) {
  return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
}

}  // namespace

// Keeps a reference to the map, which must outlive the builder.
MapBuilder::MapBuilder(TWukMap& map, int width, int height, int chipSet, int fillLower)
    : map_(map),
      w_(width),
      h_(height),
      lower_(static_cast<size_t>(width) * static_cast<size_t>(height)),
      upper_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {
  map_.Width = width;
  map_.Height = height;
  map_.ChipSetId = chipSet;
  LowerRect(0, 0, width, height, fillLower);
}

// Cells off the map are ignored, so rectangles and houses may overhang its edge. The kind is
// replaced too, which also changes how neighbours join.
void MapBuilder::Lower(int x, int y, int t) {
  if (x >= 0 && y >= 0 && x < w_ && y < h_) lower_[CellIndex(x, y, w_)] = {kPlain, t};
}
void MapBuilder::LowerRect(int x, int y, int w, int h, int t) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Lower(i, j, t);
}
void MapBuilder::Auto(int x, int y, int block) {
  if (x >= 0 && y >= 0 && x < w_ && y < h_) lower_[CellIndex(x, y, w_)] = {kAuto, block};
}
void MapBuilder::AutoRect(int x, int y, int w, int h, int block) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Auto(i, j, block);
}
void MapBuilder::Water(int x, int y, int block) {
  if (x >= 0 && y >= 0 && x < w_ && y < h_) lower_[CellIndex(x, y, w_)] = {kWater, block};
}
void MapBuilder::WaterRect(int x, int y, int w, int h, int block) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Water(i, j, block);
}
void MapBuilder::Upper(int x, int y, int u) {
  if (x >= 0 && y >= 0 && x < w_ && y < h_) upper_[CellIndex(x, y, w_)] = u;
}

// Takes roofRows + 1 rows in all. Windows fall on offsets 1, 4, 7 and so on; the doorway is set
// last to replace the wall there, and doorX is a map column, not an offset.
void MapBuilder::House(int x, int y, int w, int roofRows, int doorX) {
  for (int r = 0; r < roofRows; ++r) LowerRect(x, y + r, w, 1, r == 0 ? tile::kRoofRidge : tile::kRoof);
  for (int i = 0; i < w; ++i) Lower(x + i, y + roofRows, i % 3 == 1 ? tile::kWindowWall : tile::kHouseWall);
  Lower(doorX, y + roofRows, tile::kDoorway);
}

void MapBuilder::Finish() {
  map_.LowerLayer().Resize(w_, h_);
  map_.UpperLayer().Resize(w_, h_);
  auto at = [&](int x, int y) -> const Cell* {
    return (x >= 0 && y >= 0 && x < w_ && y < h_) ? &lower_[CellIndex(x, y, w_)] : nullptr;
  };
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const Cell& c = *at(x, y);
      int id = 0;
      if (c.kind == kPlain) {
        id = tile::LowerId(c.value);
      } else if (c.kind == kAuto) {
        const int pattern = tile::Pattern([&](int dx, int dy) {
          // Off-map cells count as joined, so terrain runs on past the border. Autotiles join only
          // their own block.
          const Cell* n = at(x + dx, y + dy);
          return !n || (n->kind == kAuto && n->value == c.value);
        });
        id = tile::AutoId(c.value, pattern);
      } else {
        const int pattern = tile::Pattern([&](int dx, int dy) {
          // Water joins any other water, whatever its block.
          const Cell* n = at(x + dx, y + dy);
          return !n || n->kind == kWater;
        });
        id = tile::WaterId(c.value, pattern);
      }
      map_.LowerLayer().SetTile(x, y, id);
      map_.UpperLayer().SetTile(x, y, tile::UpperId(upper_[CellIndex(x, y, w_)]));
    }
}

// The returned page belongs to the map, so changes to it land there directly.
TWukEventPageItem& AddEvent(TWukMap& map, int id, const std::string& name, int x, int y) {
  TWukEventItem* e = map.Events.GetOrCreate(id);
  e->Name = name;
  e->X = x;
  e->Y = y;
  TWukEventPageItem* page = e->Pages.GetOrCreate(1);
  page->Priority = 1;
  return *page;
}

// Expects the id of an event already added; the page goes after its existing ones.
TWukEventPageItem& AddPage(TWukMap& map, int id) {
  TWukEventItem& e = map.Events.ItemById(id);
  TWukEventPageItem* page = e.Pages.Append();
  page->Priority = 1;
  return *page;
}

}  // namespace sample
