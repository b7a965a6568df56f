// Battle settings (global DbBattle): battle commands, the screen layout, what
// a lost battle does, and the automatic placement of battlers.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

// A battle command; ID = command number.
class TWukBattleCMDItem : public TCatalogItem {
 public:
  explicit TWukBattleCMDItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  // 1 Name: String, always written
  int32_t Kind;  // 2 Integer, 0: 0 attack, 1 skill, 2 skills of one kind, 3 defend, 4 item,
                 //   5 escape; larger values only record that the command was used

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukBattleCMD : public TCatalogOf<TWukBattleCMDItem> {
 public:
  TWukBattleCMD() : TCatalogOf("指定了无效的战斗指令。") {}
};

// Where automatically placed battlers stand: the top Y0, the height H and the
// depth D of the battle field (a terrain's chunks 46, 47 and 48).
struct TBattleFieldGeometry {
  int32_t Top;
  int32_t Height;
  int32_t Depth;
};

// The battle settings (one instance).
class TWukBattle : public TCatalogBaseItem {
 public:
  TWukBattle() { TWukBattle::Clear(); }

  int32_t AutoPlacement;       // 2  Integer, 0: 1 places actors by terrain and the tables
  int32_t NoGameOver;          // 4 and 15 Integer, 0: non-zero: a lost battle does not end the game
  int32_t Stored6;             // 6  Integer, 0 (not read by the player)
  int32_t Layout;              // 7  Integer, 0: 0 enemy list, 1 party command, 2 gauges
  uint8_t Stored9;             // 9  Boolean, 1 (not read by the player)
  TWukBattleCMD Commands;      // 10 List, one command with ID 1
  int32_t DefeatCommonEvent;   // 16 Integer, 1
  int32_t SmallWindows;        // 20 Integer, 0: 1 gives battle windows of 15-pixel rows
  uint8_t TranslucentWindows;  // 24 Boolean, 0
  uint8_t DefeatTeleport;      // 25 Boolean, 0
  int32_t DefeatMapId;         // 26 Integer, 1
  int32_t DefeatX;             // 27 Integer, 0
  int32_t DefeatY;             // 28 Integer, 0
  int32_t DefeatDirection;     // 29 Integer, 0

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  // Placement of battlers. Type is the battle type (0 normal, 1 first
  // strike, 2 back attack, 3 surround, 4 pincer), Layout the placement mode,
  // TerrainId the battle's terrain in DbGround (below 1: none; a missing
  // terrain raises the terrain table's message). The tables hold rows for 1 to
  // 8 battlers: a larger count is taken as 8 and the index kept inside the
  // count. Offset is 0, or 24 for an actor in the back row.
  static int32_t ActorBattleX(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t PartySize,
                              int32_t Index, int32_t Offset);
  static int32_t ActorBattleY(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t PartySize,
                              int32_t Index);
  static int32_t EnemyFacing(int32_t Type, int32_t Index);
  static int32_t EnemyBattleX(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t Count, int32_t Index,
                              int32_t HalfWidth);
  static int32_t EnemyBattleY(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t Count, int32_t Index);

  // The same on a field given directly; HasTerrain tells whether Field
  // comes from a terrain.
  static TBattleFieldGeometry DefaultField(int32_t Layout);
  static int32_t ActorBattleX(int32_t Type, const TBattleFieldGeometry& Field, int32_t PartySize,
                              int32_t Index, int32_t Offset);
  static int32_t ActorBattleY(int32_t Type, const TBattleFieldGeometry& Field, int32_t PartySize,
                              int32_t Index);
  static int32_t EnemyBattleX(int32_t Type, const TBattleFieldGeometry& Field, int32_t Count, int32_t Index,
                              int32_t HalfWidth);
  static int32_t EnemyBattleY(int32_t Type, const TBattleFieldGeometry& Field, bool HasTerrain, int32_t Count,
                              int32_t Index);
};
