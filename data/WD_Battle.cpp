/*
 * Holds the defaults and the chunk-to-field mapping of the battle settings, and computes where
 * battlers stand. The placement methods that take a terrain ID resolve it to a field through
 * FieldOf and hand over to the overloads that take the geometry. Those pick a table cell from the
 * battler count and index, turn it into a depth t for X or a rise for Y, and combine it with fixed
 * distances chosen by the battle type. Placement keeps no state, so equal arguments on an
 * unchanged terrain table give equal positions.
 */
#include "data/WD_Battle.h"

#include <cmath>

#include "data/DataBaseObj.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"

// ---- TWukBattleCMDItem ----

void TWukBattleCMDItem::Clear() {
  TCatalogItem::Clear();
  Kind = 0;
}

// Maps a chunk ID to its field; an ID without a case leaves Desc as the caller passed it.
void TWukBattleCMDItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, false);
      break;
    case 2:
      DefineInteger(Desc, Kind, 0);
      break;
  }
}

// ---- TWukBattle ----

void TWukBattle::Clear() {
  // Each plain value here equals the default that DescribeField names for the same field, so
  // change the two together.
  AutoPlacement = 0;
  NoGameOver = 0;
  Stored6 = 0;
  Layout = 0;
  Stored9 = 1;
  Commands.SetCount(1);
  DefeatCommonEvent = 1;
  SmallWindows = 0;
  TranslucentWindows = 0;
  DefeatTeleport = 0;
  DefeatMapId = 1;
  DefeatX = 0;
  DefeatY = 0;
  DefeatDirection = 0;
}

void TWukBattle::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 2:
      DefineInteger(Desc, AutoPlacement, 0);
      break;
    case 4:
      DefineInteger(Desc, NoGameOver, 0);
      break;
    case 6:
      DefineInteger(Desc, Stored6, 0);
      break;
    case 7:
      DefineInteger(Desc, Layout, 0);
      break;
    case 9:
      DefineBoolean(Desc, Stored9, 1);
      break;
    case 10:
      DefineList(Desc, Commands);
      break;
    case 15:
      DefineInteger(Desc, NoGameOver, 0);
      break;  // the same field as 4
    case 16:
      DefineInteger(Desc, DefeatCommonEvent, 1);
      break;
    case 20:
      DefineInteger(Desc, SmallWindows, 0);
      break;
    case 24:
      DefineBoolean(Desc, TranslucentWindows, 0);
      break;
    case 25:
      DefineBoolean(Desc, DefeatTeleport, 0);
      break;
    case 26:
      DefineInteger(Desc, DefeatMapId, 1);
      break;
    case 27:
      DefineInteger(Desc, DefeatX, 0);
      break;
    case 28:
      DefineInteger(Desc, DefeatY, 0);
      break;
    case 29:
      DefineInteger(Desc, DefeatDirection, 0);
      break;
  }
}

// ---- Placement ----

namespace {

// Rows by the number of battlers (1 to 8), columns by the 0-based index.
constexpr double kSpreadA[8][8] = {
    {0.5},
    {0.0, 1.0},
    {0.0, 0.5, 1.0},
    {0.0, 0.33, 0.66, 1.0},
    {0.0, 0.25, 0.5, 0.75, 1.0},
    {0.0, 0.0, 0.5, 0.5, 1.0, 1.0},
    {0.0, 0.25, 0.33, 0.5, 0.66, 0.75, 1.0},
    {0.0, 0.0, 0.33, 0.33, 0.66, 0.66, 1.0, 1.0},
};
// Used for enemy heights. From three battlers on, the rows are not in ascending order, so
// consecutive enemies land far apart: with four enemies on the default field (height 392) the
// rises are 0, 34, 11 and 45.
constexpr double kSpreadB[8][8] = {
    {0.5},
    {0.0, 1.0},
    {0.0, 1.0, 0.5},
    {0.0, 0.75, 0.25, 1.0},
    {0.0, 0.5, 1.0, 0.25, 0.75},
    {0.0, 0.4, 0.8, 0.2, 0.6, 1.0},
    {0.0, 0.33, 0.66, 1.0, 0.25, 0.5, 1.0},
    {0.0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98},
};
constexpr double kSpreadC[8][8] = {
    {0.5},
    {0.5, 0.5},
    {0.0, 0.5, 1.0},
    {0.0, 0.0, 1.0, 1.0},
    {0.0, 0.33, 0.5, 0.66, 1.0},
    {0.0, 0.0, 0.5, 0.5, 1.0, 1.0},
    {0.0, 0.25, 0.33, 0.5, 0.66, 0.75, 1.0},
    {0.0, 0.0, 0.33, 0.33, 0.66, 0.66, 1.0, 1.0},
};
// Extra distance from the screen edge for enemies on one side; the columns left out of a row are
// 0. Of two enemies, the first is pushed in by 24 and the second not at all.
constexpr int32_t kSideOffset[8][8] = {
    {0},
    {24},
    {48, 48},
    {48, 48},
    {56, 56, 56, 8, 8},
    {56, 56, 56, 8, 8},
    {64, 64, 64, 64, 16, 16, 16},
    {64, 64, 64, 64, 16, 16, 16, 16},
};
// Sign per index: the centre sign alternates -1, 1; the split sign 1, -1
// (1 sends a battler to the right side of a battle on two sides).
int32_t CentreSign(int32_t index) { return (index % 2 == 0) ? -1 : 1; }
int32_t SplitSign(int32_t index) { return (index % 2 == 0) ? 1 : -1; }

// Table row and column. The tables stop at 8 battlers, while a troop from
// the database may hold more: the count is kept to 1..8 and the index
// inside it.
struct Cell {
  int row;
  int col;
};
// Clamping the count first keeps n - 1 at 0 or more, so an empty group still gets a valid cell.
// Count 12 with index 10 gives row 7, column 7; count 3 with index 5 gives row 2, column 2.
Cell CellOf(int32_t count, int32_t index) {
  const int32_t n = delphi::Clamp(count, 1, 8);
  return {n - 1, delphi::Clamp(index, 0, n - 1)};
}

// t = Trunc((1 - Spread A) * D / 1000)
int32_t Depth(const TBattleFieldGeometry& field, Cell c) {
  // Spread 0 gives the full depth and spread 1 gives 0. With depth 16000, the second of four
  // battlers gets 0.67 * 16 = 10.72, cut to 10.
  return static_cast<int32_t>(delphi::Trunc((1.0 - kSpreadA[c.row][c.col]) * field.Depth / 1000.0));
}

// s(S) = Trunc(sin(H / 1000) * 120 * S), H / 1000 in radians.
int32_t Rise(const TBattleFieldGeometry& field, const double (&spread)[8][8], Cell c) {
  // Height 392 gives sin(0.392) * 120, about 45.8, so spread 0.5 rises 22 pixels.
  return static_cast<int32_t>(delphi::Trunc(std::sin(field.Height / 1000.0) * 120.0 * spread[c.row][c.col]));
}

}  // namespace

TBattleFieldGeometry TWukBattle::DefaultField(int32_t Layout) {
  if (Layout == 2) return {132, 196, 24000};
  return {112, 392, 16000};
}

namespace {

// The battle field of a terrain (its chunks 46, 47 and 48), or the default
// field of the layout when the battle has no terrain.
TBattleFieldGeometry FieldOf(int32_t Layout, int32_t TerrainId) {
  // An ID below 1 never touches DbGround, so the table has to be loaded only for battles with a
  // terrain.
  if (TerrainId < 1) return TWukBattle::DefaultField(Layout);
  GAME_ASSERT(DbGround != nullptr);
  const TWukGroundItem& terrain = DbGround->ItemById(TerrainId);
  return {terrain.BattleTop, terrain.BattleBottom, terrain.BattleDepth};
}

}  // namespace

int32_t TWukBattle::ActorBattleX(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t PartySize,
                                 int32_t Index, int32_t Offset) {
  return ActorBattleX(Type, FieldOf(Layout, TerrainId), PartySize, Index, Offset);
}

int32_t TWukBattle::ActorBattleY(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t PartySize,
                                 int32_t Index) {
  return ActorBattleY(Type, FieldOf(Layout, TerrainId), PartySize, Index);
}

int32_t TWukBattle::EnemyBattleX(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t Count,
                                 int32_t Index, int32_t HalfWidth) {
  return EnemyBattleX(Type, FieldOf(Layout, TerrainId), Count, Index, HalfWidth);
}

int32_t TWukBattle::EnemyBattleY(int32_t Type, int32_t Layout, int32_t TerrainId, int32_t Count,
                                 int32_t Index) {
  // The test TerrainId >= 1 must stay the counterpart of the one in FieldOf, so that HasTerrain is
  // true exactly when the geometry was read from DbGround.
  return EnemyBattleY(Type, FieldOf(Layout, TerrainId), TerrainId >= 1, Count, Index);
}

int32_t TWukBattle::ActorBattleX(int32_t Type, const TBattleFieldGeometry& Field, int32_t PartySize,
                                 int32_t Index, int32_t Offset) {
  // Sides are chosen below from c.col, the clamped index, so an index beyond the table is handled
  // like the last column. A lone actor on the default field has t = 8: X is 288 in a normal
  // battle, 264 with Offset 24, and 56 in a back attack.
  const Cell c = CellOf(PartySize, Index);
  const int32_t t = Depth(Field, c);
  using delphi::AddW;
  using delphi::SubW;
  switch (Type) {
    case 2:
      return SubW(AddW(t, 48), Offset);
    case 3:
      if (SplitSign(c.col) < 0) return AddW(AddW(t, 24), Offset);
      return SubW(320, AddW(AddW(Offset, t), 24));
    case 4:
      // Depth plays no part here: the whole party shares one column and differs only in Y.
      return SubW(172, Offset);
    default:
      return SubW(320, AddW(AddW(Offset, t), 24));
  }
}

int32_t TWukBattle::ActorBattleY(int32_t Type, const TBattleFieldGeometry& Field, int32_t PartySize,
                                 int32_t Index) {
  const Cell c = CellOf(PartySize, Index);
  // Surrounded actors stand on both sides, so two of them may share a height: spread C puts both
  // at 112 + 22 = 134 on the default field, while spread A gives 112 and 157.
  return delphi::AddW(Field.Top, Rise(Field, Type == 3 ? kSpreadC : kSpreadA, c));
}

int32_t TWukBattle::EnemyFacing(int32_t Type, int32_t Index) {
  switch (Type) {
    case 1:
    case 2:
    case 3:
      return 1;
    case 4:
      // Even indices give 1 and odd ones 0, in step with EnemyBattleX, which puts even columns on
      // the right and odd ones on the left.
      return delphi::ModT(delphi::AddW(Index, 1), 2);
    default:
      return 0;
  }
}

int32_t TWukBattle::EnemyBattleX(int32_t Type, const TBattleFieldGeometry& Field, int32_t Count,
                                 int32_t Index, int32_t HalfWidth) {
  const Cell c = CellOf(Count, Index);
  const int32_t t = Depth(Field, c);
  const int32_t side = kSideOffset[c.row][c.col];
  using delphi::AddW;
  using delphi::SubW;
  switch (Type) {
    case 2:
      return SubW(320, AddW(AddW(t, side), HalfWidth));
    case 3:
      // Even columns stand at 144 and odd ones at 176, whatever the depth and the sprite width.
      return 160 + 16 * CentreSign(c.col);
    case 4:
      if (SplitSign(c.col) < 0) return AddW(AddW(t, 16), HalfWidth);
      // The mirror image of the left side: 320 - (16 + t + HalfWidth).
      return SubW(SubW(304, t), HalfWidth);
    default:
      return AddW(AddW(t, side), HalfWidth);
  }
}

int32_t TWukBattle::EnemyBattleY(int32_t Type, const TBattleFieldGeometry& Field, bool HasTerrain,
                                 int32_t Count, int32_t Index) {
  const Cell c = CellOf(Count, Index);
  // Spread C needs both a terrain and a pincer attack; a pincer attack on a default field keeps
  // spread B.
  const bool spreadC = HasTerrain && Type == 4;
  return delphi::AddW(Field.Top, Rise(Field, spreadC ? kSpreadC : kSpreadB, c));
}
