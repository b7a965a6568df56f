// Paints a map's two layers by terrain: plain tiles, autotile blocks and
// water, whose edge patterns follow from the neighbours when it is finished.
#pragma once

#include <string>
#include <vector>

#include "data/WD_Event.h"
#include "data/WD_Map.h"

namespace sample {

class MapBuilder {
 public:
  MapBuilder(TWukMap& map, int width, int height, int chipSet, int fillLower);
  int Width() const { return w_; }
  int Height() const { return h_; }
  void Lower(int x, int y, int lowerTile);
  void LowerRect(int x, int y, int w, int h, int lowerTile);
  void Auto(int x, int y, int block);
  void AutoRect(int x, int y, int w, int h, int block);
  void Water(int x, int y, int block);
  void WaterRect(int x, int y, int w, int h, int block);
  void Upper(int x, int y, int upperTile);
  // A house: a roof of `roofRows` rows over a wall row with a doorway at doorX.
  void House(int x, int y, int w, int roofRows, int doorX);
  // Writes the patterns and both layers into the map.
  void Finish();

 private:
  enum Kind { kPlain, kAuto, kWater };
  struct Cell {
    Kind kind = kPlain;
    int value = 0;
  };
  TWukMap& map_;
  int w_, h_;
  std::vector<Cell> lower_;
  std::vector<int> upper_;
};

// A map event with its first page ready to fill.
TWukEventPageItem& AddEvent(TWukMap& map, int id, const std::string& name, int x, int y);
// Another page of an event.
TWukEventPageItem& AddPage(TWukMap& map, int id);

}  // namespace sample
