// The tiles of the sample's one tile-set picture: the lower and upper tiles
// by name, the autotile blocks, and each chip's terrain and passability.
#pragma once

#include <cstdint>

namespace sample::tile {

// Lower tiles: tile id 5000 + k.
enum Lower : int {
  kGrass,
  kFlowers,
  kTallGrass,
  kPath,
  kSand,
  kCobble,
  kStoneFloor,
  kWoodFloor,
  kCarpet,
  kCaveFloor,
  kCaveMoss,
  kStairsDown,
  kPlaster,
  kHouseWall,
  kWindowWall,
  kDoorway,
  kRoof,
  kRoofRidge,
  kCaveWall,
  kCaveWallFace,
  kVoid,
  kMountain,
  kHill,
  kForest,
  kBridgeH,
  kBridgeV,
  kCounter,
  kTownWall,
  kShrineFloor,
  kShrineRune,
  kLowerCount
};
// Upper tiles: tile id 10000 + u; 0 is the empty one.
enum Upper : int {
  kNone,
  kTree,
  kPine,
  kSign,
  kBarrel,
  kPot,
  kFenceH,
  kFenceV,
  kBedHead,
  kBedFoot,
  kTable,
  kChair,
  kShelf,
  kRock,
  kWell,
  kCrate,
  kLamp,
  kFlowerPot,
  kPillar,
  kBrazier,
  kCounterTop,
  kUpperCount
};
// Autotile blocks 0..11 (tile id 4000 + 50 x block + pattern; chip 6 + block).
enum Auto : int {
  kRoad,
  kWoods,
  kPeaks,
  kBeach,
  kRockTop,
  kRug,
  kSnow,
  kFlowerBed,
  kPaving,
  kDarkGrass,
  kLava,
  kHedge
};
// Water blocks (tile id 1000 x block + pattern): 0 shallows with a sandy
// shore, 1 a grassy shore, 2 the open sea.
enum Water : int { kShallows, kLake, kSea };

// Terrain ids of the database.
enum Terrain : int {
  kTerGrass = 1,
  kTerForest,
  kTerMountain,
  kTerShallows,
  kTerOcean,
  kTerFloor,
  kTerCave,
  kTerRoad
};

constexpr int LowerId(int k) { return 5000 + k; }
constexpr int UpperId(int u) { return 10000 + u; }
constexpr int AutoId(int block, int pattern) { return 4000 + 50 * block + pattern; }
constexpr int WaterId(int block, int pattern) { return 1000 * block + pattern; }

// Per chip of the tile set (lower chips 0..161, upper chips 0..143).
int16_t ChipTerrain(int chip);
uint8_t ChipPassability(int chip);
uint8_t UpperPassability(int upperChip);

// Pattern 0..46 of an autotile or water cell from which of its eight
// neighbours join it: same(dx, dy).
template <class Same>
int Pattern(Same same) {
  const bool u = same(0, -1), d = same(0, 1), l = same(-1, 0), r = same(1, 0);
  const bool ul = same(-1, -1), ur = same(1, -1), dl = same(-1, 1), dr = same(1, 1);
  const int edges = (u ? 0 : 1) | (l ? 0 : 2) | (r ? 0 : 4) | (d ? 0 : 8);
  switch (edges) {
    case 0:
      return (u && l && !ul ? 1 : 0) | (u && r && !ur ? 2 : 0) | (d && r && !dr ? 4 : 0) |
             (d && l && !dl ? 8 : 0);
    case 2:
      return 16 + (!ur ? 1 : 0) + (!dr ? 2 : 0);
    case 1:
      return 20 + (!dr ? 1 : 0) + (!dl ? 2 : 0);
    case 4:
      return 24 + (!dl ? 1 : 0) + (!ul ? 2 : 0);
    case 8:
      return 28 + (!ul ? 1 : 0) + (!ur ? 2 : 0);
    case 2 | 4:
      return 32;
    case 1 | 8:
      return 33;
    case 1 | 2:
      return 34 + (!dr ? 1 : 0);
    case 1 | 4:
      return 36 + (!dl ? 1 : 0);
    case 8 | 4:
      return 38 + (!ul ? 1 : 0);
    case 8 | 2:
      return 40 + (!ur ? 1 : 0);
    case 1 | 2 | 4:
      return 42;
    case 1 | 2 | 8:
      return 43;
    case 2 | 4 | 8:
      return 44;
    case 1 | 4 | 8:
      return 45;
    default:
      return 46;
  }
}

}  // namespace sample::tile
