// The five maps' layouts and the map tree: the village of Dawnfield, the
// inn and shop inside it, the Greenvale field with its sea and vehicles, the
// Hollow Cave (rebuilt by the dungeon generator on entry) and the Dawn
// Shrine of the boss.
#include <cmath>

#include "data/StreamUtils.h"
#include "data/WD_MapTree.h"
#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/MapBuilder.h"
#include "tools/samplegame/MapEvents.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/Tiles.h"

namespace sample {
namespace {

using namespace tile;

// The wall strips go down first, and the gate is then cut into the south one at (14, 21) and (15,
// 21), where TownEvents puts its two gates. Events are placed there by number, so a change to this
// layout has to be followed there.
void Town(TWukMap& map) {
  MapBuilder b(map, 30, 22, 1, kGrass);
  b.LowerRect(0, 0, 30, 1, kTownWall);
  b.LowerRect(0, 0, 1, 22, kTownWall);
  b.LowerRect(29, 0, 1, 22, kTownWall);
  b.LowerRect(0, 21, 30, 1, kTownWall);
  b.LowerRect(14, 21, 2, 1, kPath);
  b.AutoRect(14, 12, 2, 10, kPaving);
  b.AutoRect(3, 11, 24, 2, kPaving);
  // This path and the next lead from the main street up to the inn door and the elder's door,
  // which TownEvents places at (6, 6) and (22, 6). The last number of the first two houses below
  // is the same column.
  b.AutoRect(6, 7, 1, 4, kPaving);
  b.AutoRect(22, 7, 1, 4, kPaving);
  b.House(3, 3, 7, 3, 6);
  b.House(20, 3, 6, 3, 22);
  b.House(11, 2, 5, 2, 13);
  b.WaterRect(21, 15, 5, 4, kLake);
  b.AutoRect(3, 15, 5, 3, kFlowerBed);
  // Scatters seven flower cells without a table: i = 0, 1, 2 give (2, 19), (9, 18), (16, 17), and
  // i = 4 wraps round to (4, 18). x stays within 2 to 27, inside the walls.
  for (int i = 0; i < 7; ++i) b.Lower(2 + (i * 7) % 26, 19 - (i % 3), kFlowers);
  const int trees[][2] = {{1, 1},  {2, 1},  {1, 2},  {27, 1},  {28, 1},  {28, 2},
                          {1, 19}, {1, 20}, {2, 20}, {27, 20}, {28, 20}, {28, 19},
                          {10, 7}, {17, 3}, {18, 5}, {27, 13}, {27, 16}, {9, 18}};
  for (const auto& t : trees) b.Upper(t[0], t[1], t[0] % 3 == 0 ? kPine : kTree);
  b.Upper(16, 9, kWell);
  b.Upper(11, 9, kBarrel);
  b.Upper(12, 9, kCrate);
  b.Upper(10, 6, kFlowerPot);
  b.Upper(19, 9, kLamp);
  b.Upper(9, 13, kLamp);
  for (int x = 20; x < 26; ++x) b.Upper(x, 19, kFenceH);
  b.Finish();
  TownEvents(map);
}

void House(TWukMap& map) {
  MapBuilder b(map, 14, 12, 1, kWoodFloor);
  b.LowerRect(0, 0, 14, 2, kPlaster);
  b.LowerRect(0, 0, 1, 12, kPlaster);
  b.LowerRect(13, 0, 1, 12, kPlaster);
  b.LowerRect(0, 11, 14, 1, kPlaster);
  b.Lower(6, 11, kWoodFloor);
  b.Lower(3, 1, kWindowWall);
  b.Lower(10, 1, kWindowWall);
  b.AutoRect(5, 7, 4, 3, kRug);
  // The keepers stand in row 3 behind the two counters. The gap at x 6 and 7 leaves a way to the
  // visitor book at (7, 2).
  for (int x = 1; x <= 5; ++x) b.Upper(x, 4, kCounterTop);
  for (int x = 8; x <= 12; ++x) b.Upper(x, 4, kCounterTop);
  b.Upper(1, 2, kBedHead);
  b.Upper(1, 3, kBedFoot);
  b.Upper(12, 2, kShelf);
  b.Upper(11, 2, kShelf);
  b.Upper(2, 8, kTable);
  b.Upper(3, 8, kChair);
  b.Upper(11, 8, kPot);
  b.Upper(12, 9, kBarrel);
  b.Finish();
  HouseEvents(map);
}

// An ellipse round (20, 17), reaching 17 cells sideways and 13 up and down, with two waves that
// shift its limit by at most 0.22. The village gate at (15, 26) gives about 0.57 and is land
// whatever the waves do; (41, 8) gives about 2.0 and is not, which is why the shrine needs an isle
// of its own.
bool IslandLand(int x, int y) {
  const double dx = (x - 20.0) / 17.0, dy = (y - 17.0) / 13.0;
  const double wobble = 0.12 * std::sin(x * 0.7) + 0.1 * std::cos(y * 0.9);
  return dx * dx + dy * dy < 1.0 + wobble;
}
// A diamond of 13 cells. It includes (41, 9), where the party lands on leaving the shrine.
bool ShrineIsle(int x, int y) { return std::abs(x - 41) + std::abs(y - 8) <= 2; }

void Field(TWukMap& map) {
  MapBuilder b(map, 48, 36, 1, kGrass);
  auto land = [](int x, int y) { return IslandLand(x, y) || ShrineIsle(x, y); };
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 48; ++x) {
      // The map starts as grass, so only water is written here. A cell with land up to two cells
      // away, corners included, becomes shallows; farther out it is sea. The land test is a
      // formula, so it can be asked about cells beyond the map's edge.
      if (land(x, y)) continue;
      bool nearLand = false;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) nearLand = nearLand || land(x + dx, y + dy);
      b.Water(x, y, nearLand ? kShallows : kSea);
    }
  // Mountains in the north-east, woods in the west, the road between.
  for (int y = 6; y < 13; ++y)
    for (int x = 24; x < 34; ++x)
      if (IslandLand(x, y) && (x - 29) * (x - 29) + (y - 9) * (y - 9) * 2 < 30) b.Auto(x, y, kPeaks);
  // The woods are a circle round (9, 19). Testing the land one cell to the west keeps them off the
  // western shore.
  for (int y = 14; y < 24; ++y)
    for (int x = 5; x < 14; ++x)
      if (IslandLand(x - 1, y) && (x - 9) * (x - 9) + (y - 19) * (y - 19) < 18) b.Auto(x, y, kWoods);
  b.AutoRect(15, 21, 1, 4, kRoad);
  b.AutoRect(15, 20, 12, 1, kRoad);
  b.AutoRect(26, 14, 1, 6, kRoad);
  b.Lower(26, 13, kStairsDown);  // the cave's mouth
  b.AutoRect(14, 28, 5, 2, kBeach);
  // Dawnfield: roofs around its gate.
  b.LowerRect(14, 25, 3, 1, kRoof);
  b.Lower(13, 25, kRoofRidge);
  b.Lower(17, 25, kRoofRidge);
  b.Lower(15, 26, kCobble);
  // The walls leave (15, 26) open as the gate, the cell that FieldEvents uses for the way into the
  // village.
  b.LowerRect(13, 26, 2, 1, kHouseWall);
  b.LowerRect(16, 26, 2, 1, kHouseWall);
  b.Lower(41, 8, kShrineRune);  // the shrine on its isle
  b.Upper(40, 8, kPillar);
  b.Upper(42, 8, kPillar);
  for (int i = 0; i < 9; ++i) b.Upper(20 + (i * 5) % 14, 14 + (i * 3) % 9, kRock + (i % 2) * (kTree - kRock));
  b.Finish();
  FieldEvents(map);
}

void Cave(TWukMap& map) {
  MapBuilder b(map, 36, 28, 2, kCaveFloor);
  // Everything starts as solid rock and the floor is cut into it. Each room gets a wall face in
  // the row above it. The corridors come later and cut through those faces: the one from (6, 9)
  // reaches down to row 19 and so opens the face above the room at (3, 20).
  b.AutoRect(0, 0, 36, 28, kRockTop);
  const int rooms[][4] = {{3, 20, 8, 5}, {14, 16, 7, 6}, {25, 4, 8, 6}, {4, 4, 6, 5}};
  for (const auto& r : rooms) {
    b.LowerRect(r[0], r[1], r[2], r[3], kCaveFloor);
    b.LowerRect(r[0], r[1] - 1, r[2], 1, kCaveWallFace);
  }
  b.LowerRect(10, 22, 5, 2, kCaveFloor);
  b.LowerRect(17, 9, 2, 7, kCaveFloor);
  b.LowerRect(17, 8, 10, 2, kCaveFloor);
  b.LowerRect(6, 9, 2, 11, kCaveFloor);
  b.Lower(5, 22, kStairsDown);
  b.Lower(16, 18, kCaveMoss);
  b.Lower(28, 6, kCaveMoss);
  b.Upper(19, 18, kRock);
  b.Finish();
  // Rebuilt as rooms whenever the party comes in.
  map.GenerateOnEntry = 1;
  map.GeneratorKind = 1;
  map.GeneratorRoomWidth = 5;
  map.GeneratorRoomHeight = 3;
  map.GeneratorTwoCellWalls = 1;
  // The tiles go by position: six for ground and walls, then twelve upper ones. Each goes through
  // the id helper for its own layer. Repeated tiles fill their slots, and the count must stay 18
  // for the copy below.
  const int tiles[18] = {AutoId(kRockTop, 0), LowerId(kCaveWallFace), LowerId(kCaveWallFace),
                         LowerId(kCaveFloor), LowerId(kCaveMoss),     LowerId(kCaveFloor),
                         UpperId(kRock),      UpperId(kRock),         UpperId(kRock),
                         UpperId(kRock),      UpperId(kCrate),        UpperId(kBarrel),
                         UpperId(kPot),       UpperId(kCrate),        UpperId(kBrazier),
                         UpperId(kPillar),    UpperId(kPillar),       UpperId(kBrazier)};
  for (int i = 0; i < 18; ++i) map.GeneratorTiles[i] = static_cast<uint16_t>(tiles[i]);
  CaveEvents(map);
}

void Shrine(TWukMap& map) {
  MapBuilder b(map, 20, 15, 1, kShrineFloor);
  b.LowerRect(0, 0, 20, 2, kCaveWall);
  b.LowerRect(0, 2, 20, 1, kCaveWallFace);
  b.LowerRect(0, 0, 1, 15, kCaveWall);
  b.LowerRect(19, 0, 1, 15, kCaveWall);
  b.LowerRect(0, 14, 20, 1, kCaveWall);
  b.LowerRect(9, 14, 2, 1, kShrineFloor);
  b.LowerRect(8, 4, 4, 3, kShrineRune);
  b.AutoRect(3, 9, 3, 3, kLava);
  b.AutoRect(14, 9, 3, 3, kLava);
  for (int y = 4; y <= 12; y += 4) {
    b.Upper(2, y, kPillar);
    b.Upper(17, y, kPillar);
  }
  b.Upper(7, 3, kBrazier);
  b.Upper(12, 3, kBrazier);
  b.Finish();
  ShrineEvents(map);
}

void SaveMap(TWukMap& map, int id, const Folders& folders) {
  map.ID = id;
  map.SaveToFile(folders.game + TWukBaseMapUnit::FileNameOf(id));
}

void Tree(const Folders& folders) {
  TWukMapTree tree;
  // Fetches or creates the node and gives it the common settings. Id 0 is the root; the others
  // start as maps, and Wolf Wood changes its kind afterwards.
  auto node = [&](int id, const char* name, int parent) {
    TWukMapTreeItem* n = tree.GetOrCreate(id);
    n->Name = name;
    n->ParentId = parent;
    n->Kind = id == 0 ? 0 : 1;
    return n;
  };
  TWukMapTreeItem* root = node(0, "Dawnfield Tales", 0);
  root->MusicMode = kMusicKeep;
  root->BattleBackMode = kBattleBackTerrain;
  root->TeleportMode = root->EscapeMode = root->SaveMode = kPermissionAllowed;
  TWukMapTreeItem* town = node(ids::kMapTown, "Dawnfield", 0);
  town->MusicMode = kMusicOwn;
  town->Music.Name = asset::kMusTown;
  town->EscapeMode = kPermissionForbidden;
  town->Encounters.Clear();
  TWukMapTreeItem* house = node(ids::kMapHouse, "The Sleepy Fox", ids::kMapTown);
  (void)house;  // inherits the village's music and permissions
  TWukMapTreeItem* field = node(ids::kMapField, "Greenvale", 0);
  field->MusicMode = kMusicOwn;
  field->Music.Name = asset::kMusField;
  field->EncounterSteps = 24;
  for (int troop : {ids::kTroopSlimes, ids::kTroopBats}) field->Encounters.Append()->TroopId = troop;
  TWukMapTreeItem* wood = node(6, "Wolf Wood", ids::kMapField);
  wood->Kind = kTreeNodeArea;
  // The corners (4, 14) and (14, 24) enclose the woods that Field draws, which lie within x 5 to
  // 13 and y 15 to 23.
  wood->Area[0] = 4;
  wood->Area[1] = 14;
  wood->Area[2] = 14;
  wood->Area[3] = 24;
  wood->Encounters.Append()->TroopId = ids::kTroopWolves;
  TWukMapTreeItem* cave = node(ids::kMapCave, "Hollow Cave", ids::kMapField);
  cave->MusicMode = kMusicOwn;
  cave->Music.Name = asset::kMusDungeon;
  cave->BattleBackMode = kBattleBackOwn;
  cave->BattleBack = asset::kBackCave;
  cave->SaveMode = kPermissionForbidden;
  cave->EncounterSteps = 18;
  for (int troop : {ids::kTroopBats, ids::kTroopGolem}) cave->Encounters.Append()->TroopId = troop;
  TWukMapTreeItem* shrine = node(ids::kMapShrine, "Dawn Shrine", ids::kMapField);
  shrine->MusicMode = kMusicOwn;
  shrine->Music.Name = asset::kMusBoss;
  shrine->Music.Volume = 80;
  shrine->BattleBackMode = kBattleBackOwn;
  shrine->BattleBack = asset::kBackShrine;
  shrine->TeleportMode = kPermissionForbidden;
  // Children follow their parent: the inn (5) after the village (1), then the field (2) with the
  // wood, cave and shrine. Find looks the nodes up, so this comes after the last of them is made.
  for (int id : {0, 1, 5, 2, 6, 3, 4}) tree.DisplayOrder.push_back(tree.Find(id));
  tree.ActiveNode = ids::kMapTown;
  // Row 0 is the party's start as map, x and y; rows 1 to 3 are the vehicles, hence v + 1 below.
  tree.StartPosition.Values[0][0] = ids::kMapTown;
  tree.StartPosition.Values[0][1] = 14;
  tree.StartPosition.Values[0][2] = 17;
  const int vehicles[3][2] = {{17, 30}, {39, 15}, {22, 16}};  // boat, ship (by the east shore), airship
  for (int v = 0; v < 3; ++v) {
    tree.StartPosition.Values[v + 1][0] = ids::kMapField;
    tree.StartPosition.Values[v + 1][1] = vehicles[v][0];
    tree.StartPosition.Values[v + 1][2] = vehicles[v][1];
  }
  TMemoryStream file;
  tree.SaveMapTreeToStream(file);
  file.SaveToFile(folders.game + "Ordwyn_RT.wkt");
}

}  // namespace

void WriteMaps(const Folders& folders) {
  Tree(folders);
  // The position sets the map's id: Town is 1 and House, at the end, is 5. The order has to agree
  // with ids::kMapTown and the others, which the tree and the transfers use.
  void (*const builders[])(TWukMap&) = {Town, Field, Cave, Shrine, House};
  for (int i = 0; i < 5; ++i) {
    TWukMap map;
    builders[i](map);
    SaveMap(map, i + 1, folders);
  }
}

}  // namespace sample
