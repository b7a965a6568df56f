// The map tree (file Ordwyn_RT.wkt): every map of the game as a node, with
// the settings a map inherits from its ancestors, its random encounters, the
// areas inside a map, and the start positions of the party and the vehicles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_System.h"

// One random encounter of a node: the troop that may be met.
class TWukEncountItem : public TCatalogItem {
 public:
  explicit TWukEncountItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  int32_t TroopId;  // 1 Integer, 1

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukEncount : public TCatalogOf<TWukEncountItem> {
 public:
  // The encounter at a list index; nullptr past the end.
  TWukEncountItem* ItemAt(int32_t Index) const { return Index < 0 ? nullptr : TCatalogOf::ItemAt(Index); }
};

// Inheritance modes: 0 takes the parent's setting.
enum : uint8_t {
  kTreeInherit = 0,
  kMusicKeep = 1,
  kMusicOwn = 2,
  kBattleBackTerrain = 1,
  kBattleBackOwn = 2,
  kPermissionAllowed = 1,
  kPermissionForbidden = 2,
};

// Node kind 2 is an area: a rectangle inside its parent map.
constexpr uint8_t kTreeNodeArea = 2;

// A node; its ID is the map id (an area has an id of its own).
class TWukMapTreeItem : public TCatalogItem {
 public:
  explicit TWukMapTreeItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // 1 Name
  int32_t ParentId;        // 2  Integer, 0 (0 = a node at the top)
  int32_t Kept3;           // 3  Integer, 0
  uint8_t Kind;            // 4  Fixed 1, 0 (2 = area)
  int32_t Kept5;           // 5  Integer, 0
  int32_t Kept6;           // 6  Integer, 0
  uint8_t Kept7;           // 7  Boolean, 0
  uint8_t MusicMode;       // 11 Fixed 1, 0: inherit, 1 keep, 2 this node's
  TWukMusic Music;         // 12 Record
  uint8_t BattleBackMode;  // 21 Fixed 1, 0: inherit, 1 terrain's, 2 this node's
  std::string BattleBack;  // 22 String, empty (folder Backdrop)
  uint8_t TeleportMode;    // 31 Fixed 1, 0: inherit, 1 allowed, 2 forbidden
  uint8_t EscapeMode;      // 32 Fixed 1
  uint8_t SaveMode;        // 33 Fixed 1
  TWukEncount Encounters;  // 41 List
  int32_t EncounterSteps;  // 44 Integer, 25
  int32_t Area[4];         // 51 Fixed 16: left, top, right, bottom in cells (LE int32)

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  bool IsArea() const { return Kind == kTreeNodeArea; }
  // left <= x < right and top <= y < bottom.
  bool AreaContains(int32_t x, int32_t y) const;
};

// Start positions: kind 0 party, 1 boat, 2 ship, 3 airship; chunks
// 10 x kind + 1, 2, 3 hold map id, x and y (all 0 after Clear).
class TWukMapStartPosition : public TCatalogBaseItem {
 public:
  TWukMapStartPosition() { Clear(); }
  int32_t Values[4][3];

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  // Any other kind gives 0.
  int32_t MapId(int32_t kind) const { return Get(kind, 0); }
  int32_t X(int32_t kind) const { return Get(kind, 1); }
  int32_t Y(int32_t kind) const { return Get(kind, 2); }

 private:
  int32_t Get(int32_t kind, int i) const { return (kind >= 0 && kind < 4) ? Values[kind][i] : 0; }
};

extern const char* const kInvalidMapText;  // "指定了无效的地图。"

class TWukMapTree : public TCatalogOf<TWukMapTreeItem> {
 public:
  TWukMapTree();

  // Reads GameFolder's Ordwyn_RT.wkt.
  void LoadMapTree();
  // The file's contents: signature, nodes, display order, active node and
  // start positions; anything after them is ignored.
  void LoadMapTreeFromStream(TStream& Stream);
  // The writer of the same format (the player never saves the tree).
  void SaveMapTreeToStream(TStream& Stream);

  // The nodes in the order the file lists them.
  std::vector<TWukMapTreeItem*> DisplayOrder;
  int32_t ActiveNode = 0;
  TWukMapStartPosition StartPosition;

  int32_t StartMapId(int32_t kind) const { return StartPosition.MapId(kind); }
  int32_t StartX(int32_t kind) const { return StartPosition.X(kind); }
  int32_t StartY(int32_t kind) const { return StartPosition.Y(kind); }

  // The node that decides an inherited setting of node Id: the first node
  // whose Mode is not 0, walking up by parent id while the id is above 0
  // (with ExamineRoot the node reached with id 0 is examined too). nullptr
  // when the walk ends without one, and when it has taken as many steps as
  // the tree has nodes (a parent cycle). A missing node raises
  // "指定了无效的地图。".
  const TWukMapTreeItem* DecidingNode(int32_t Id, uint8_t TWukMapTreeItem::*Mode,
                                      bool ExamineRoot = false) const;
};
