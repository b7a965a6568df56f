// Map files ("Map%.4d.wkm" in the game folder) and the one map object that
// holds the map the party is on: size, tile set, scrolling, panorama, the
// random dungeon settings, the two tile layers and the map events. The map
// object also owns the tile-set graphic and the character-sheet cache.
//
// File: the signature "WukMapUnit" (varint length and bytes), then the map
// record as one chunk sequence ending with chunk id 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_Event.h"
#include "data/WD_MapLayer.h"

class TWukChipSetGraphic;
class TWukCharSetGraphic;
class TWukChipSet;
class TWukMapTree;

extern const char* const kMapSignature;  // "WukMapUnit"

// The base of map files; its ID is the map id, which the file does not store.
class TWukBaseMapUnit : public TCatalogItem {
 public:
  explicit TWukBaseMapUnit(int32_t ID = 0) : TCatalogItem(ID) {}

  // Reads GameFolder + "Map%.4d.wkm", then sets the ID.
  void LoadMap(int32_t id);
  // Clear, then the signature and the record; every error passes on.
  virtual void LoadFromFile(const std::string& path);
  virtual void SaveToFile(const std::string& path);

  // The file's contents from and to a stream (signature and record).
  void LoadUnitFromStream(TStream& stream);
  void SaveUnitToStream(TStream& stream);

  static std::string FileNameOf(int32_t id);
};

// Scroll (looping) types.
enum : uint8_t {
  kScrollNone = 0,
  kScrollLoopsVertically = 1,
  kScrollLoopsHorizontally = 2,
  kScrollLoopsBoth = 3
};

class TWukMap : public TWukBaseMapUnit {
 public:
  explicit TWukMap(int32_t ID = 0);
  ~TWukMap() override;

  // Stored fields: chunk, kind, value after Clear.
  int32_t ChipSetId;              // 1  Integer, 1
  int32_t Width;                  // 2  Integer, 20
  int32_t Height;                 // 3  Integer, 15
  uint8_t ScrollType;             // 11 Fixed 1, 0
  uint8_t PanoramaUsed;           // 31 Boolean, 0
  std::string PanoramaName;       // 32 String, empty (folder Panorama)
  uint8_t PanoramaFollowsH;       // 33 Boolean, 0: scrolls horizontally with the map
  uint8_t PanoramaFollowsV;       // 34 Boolean, 0
  uint8_t PanoramaAutoH;          // 35 Boolean, 0: scrolls horizontally by itself
  int32_t PanoramaSpeedH;         // 36 Integer, 0
  uint8_t PanoramaAutoV;          // 37 Boolean, 0
  int32_t PanoramaSpeedV;         // 38 Integer, 0
  uint8_t GenerateOnEntry;        // 40 Boolean, 0: a random dungeon
  int32_t GeneratorKind;          // 41 Integer, 0: passages, rooms, maze, open field
  uint8_t Kept42;                 // 42 Boolean, 0
  int32_t Kept43[5];              // 43-47 Integer, 0
  int32_t GeneratorWide;          // 48 Integer, 0: wide passages above 0
  int32_t GeneratorRoomWidth;     // 49 Integer, 4
  int32_t GeneratorRoomHeight;    // 50 Integer, 2
  uint8_t GeneratorSolidBorder;   // 51 Boolean, 1
  uint8_t GeneratorTwoCellWalls;  // 52 Boolean, 1
  uint8_t GeneratorFloorA;        // 53 Boolean, 1
  uint8_t GeneratorFloorB;        // 54 Boolean, 1
  uint8_t GeneratorDecoration2;   // 55 Boolean, 1
  uint8_t GeneratorDecoration3;   // 56 Boolean, 1
  uint8_t Kept60[36];             // 60 Fixed 36
  uint8_t Kept61[36];             // 61 Fixed 36
  uint16_t GeneratorTiles[18];    // 62 Fixed 36: tile ids (LE)
  // 71, 72: the lower and upper layer, width x height little-endian 16-bit
  // cells, row-major (see LoadFromStream).
  TWukEvent Events;     // 81 List
  int32_t SaveCounter;  // 91 Integer, 0

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Reads the record, then gives both layers the map's size with the cells
  // of chunks 71 and 72. A width or height of 0 or less gives empty layers;
  // a size larger than the default whose cells would not fit in the file
  // raises the stream read error before anything is allocated. A missing
  // layer chunk, or one of another length than width x height x 2, is
  // skipped: its layer keeps the fill tile.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;

  // The inherited load, then the scroll type, the tile set (a missing one
  // raises "指定了无效的元件。" after the file was read) and the event pages'
  // character sheets.
  void LoadFromFile(const std::string& path) override;
  // Counts the save, then writes.
  void SaveToFile(const std::string& path) override;

  void SetScrollType(uint8_t type);
  bool LoopsHorizontally() const { return ScrollType == 2 || ScrollType == 3; }
  bool LoopsVertically() const { return ScrollType == 1 || ScrollType == 3; }
  // i is 0..17.
  int32_t GeneratorTile(int32_t i) const { return (i >= 0 && i < 18) ? GeneratorTiles[i] : 0; }
  // The generator's settings with the map's events and the vehicles of the
  // map tree that start on this map.
  TWukDungeonSettings DungeonSettings(const TWukMapTree* tree) const;
  // Rebuilds both layers as a random dungeon: the upper run first, then the
  // lower run with the party's cell (-1, -1 when the party is elsewhere).
  void GenerateDungeon(const TWukMapTree* tree, int32_t partyX, int32_t partyY);

  // Marks every cached sheet unused, acquires the sheet of every event page,
  // then purges unused sheets (also when an acquisition raised).
  void PreloadCharSets();

  TWukMapLayer& LowerLayer() { return *lower_; }
  TWukMapLayer& UpperLayer() { return *upper_; }
  const TWukMapLayer& LowerLayer() const { return *lower_; }
  const TWukMapLayer& UpperLayer() const { return *upper_; }
  TWukChipSetGraphic& ChipSetGraphic() { return *chipSetGraphic_; }
  TWukCharSetGraphic& CharSetGraphic() { return *charSetGraphic_; }

  // The tile-set table the load looks the map's tile set up in; the
  // database's when none is given.
  void SetChipSetTable(const TWukChipSet* table) { chipSetTable_ = table; }

 private:
  std::unique_ptr<TWukMapLayer> lower_;
  std::unique_ptr<TWukMapLayer> upper_;
  std::unique_ptr<TWukChipSetGraphic> chipSetGraphic_;
  std::unique_ptr<TWukCharSetGraphic> charSetGraphic_;
  const TWukChipSet* chipSetTable_ = nullptr;
  // Chunks 71 and 72 on their way between the stream and the layers.
  std::vector<uint8_t> lowerBytes_;
  std::vector<uint8_t> upperBytes_;
};
