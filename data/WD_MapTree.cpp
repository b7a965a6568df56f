/*
 * Loads and saves the tree of maps and finds the node that decides a setting maps inherit. The
 * load reads its parts in exactly the order the save writes them, so a change to one side needs
 * the same change to the other. The display order holds pointers to the tree's own nodes, so the
 * nodes have to be read before it.
 */
#include "data/WD_MapTree.h"

#include <cstring>

#include "data/RuntimeData.h"
#include "media/GameErrors.h"
#include "platform/fs/path_resolver.h"

const char* const kInvalidMapText = "指定了无效的地图。";

namespace {
const char* const kTreeSignature = "WukMapTree";
}  // namespace

void TWukEncountItem::Clear() { TroopId = 1; }

void TWukEncountItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  if (ID == 1) DefineInteger(Desc, TroopId, 1);
}

void TWukMapTreeItem::Clear() {
  TCatalogItem::Clear();
  ParentId = 0;
  Kept3 = 0;
  Kind = 0;
  Kept5 = 0;
  Kept6 = 0;
  Kept7 = 0;
  MusicMode = 0;
  Music.Clear();
  BattleBackMode = 0;
  BattleBack.clear();
  TeleportMode = 0;
  EscapeMode = 0;
  SaveMode = 0;
  Encounters.Clear();
  // Chunk 44 passes the same 25 as its default; the two must agree.
  EncounterSteps = 25;
  std::memset(Area, 0, sizeof Area);
}

// An id without a case leaves Desc as it came. The ids belong to the file format, so a field can
// move within the class but must keep its number.
void TWukMapTreeItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineInteger(Desc, ParentId, 0);
      break;
    case 3:
      DefineInteger(Desc, Kept3, 0);
      break;
    case 4:
      DefineFixed(Desc, Kind);
      break;
    case 5:
      DefineInteger(Desc, Kept5, 0);
      break;
    case 6:
      DefineInteger(Desc, Kept6, 0);
      break;
    case 7:
      DefineBoolean(Desc, Kept7, 0);
      break;
    case 11:
      DefineFixed(Desc, MusicMode);
      break;
    case 12:
      DefineRecord(Desc, Music);
      break;
    case 21:
      DefineFixed(Desc, BattleBackMode);
      break;
    case 22:
      DefineString(Desc, BattleBack, true);
      break;
    case 31:
      DefineFixed(Desc, TeleportMode);
      break;
    case 32:
      DefineFixed(Desc, EscapeMode);
      break;
    case 33:
      DefineFixed(Desc, SaveMode);
      break;
    case 41:
      DefineList(Desc, Encounters);
      break;
    case 44:
      DefineInteger(Desc, EncounterSteps, 25);
      break;
    case 51:
      DefineFixed(Desc, Area);
      break;
  }
}

// The right and bottom edges are outside: an Area of 2, 3, 5, 4 covers x 2 to 4 in row 3 alone.
// The zeros left by Clear contain no cell.
bool TWukMapTreeItem::AreaContains(int32_t x, int32_t y) const {
  return Area[0] <= x && x < Area[2] && Area[1] <= y && y < Area[3];
}

void TWukMapStartPosition::Clear() { std::memset(Values, 0, sizeof Values); }

void TWukMapStartPosition::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  // Chunk 23 gives kind 2 and i 2, the ship's y. Chunk 20 gives i -1 and is ignored.
  const int32_t kind = ID / 10, i = ID % 10 - 1;
  if (kind >= 0 && kind < 4 && i >= 0 && i < 3) DefineInteger(Desc, Values[kind][i], 0);
}

TWukMapTree::TWukMapTree() : TCatalogOf(kInvalidMapText) {}

void TWukMapTree::LoadMapTree() {
  const std::vector<uint8_t> bytes = ReadDataFile(platform::ResolveIn(GameFolder, "Ordwyn_RT.wkt"));
  TMemoryView file(bytes.data(), static_cast<int64_t>(bytes.size()));
  LoadMapTreeFromStream(file);
}

void TWukMapTree::LoadMapTreeFromStream(TStream& Stream) {
  CheckSignature(Stream, kTreeSignature);
  // The pointers belong to the nodes of an earlier load, so they are dropped before the nodes are
  // read again.
  DisplayOrder.clear();
  LoadFromStream(Stream);
  const int32_t n = ReadVarInt(Stream);
  // Every id takes at least one byte: a damaged count fails here instead of
  // reserving memory for it.
  if (n < 0 || n > Stream.Remaining()) throw EReadError();
  DisplayOrder.reserve(static_cast<size_t>(n));
  // An id without a node raises here and ends the load, with the entries before it already in
  // DisplayOrder.
  for (int32_t i = 0; i < n; ++i) DisplayOrder.push_back(&ItemById(ReadVarInt(Stream)));
  ActiveNode = ReadVarInt(Stream);
  StartPosition.LoadFromStream(Stream);
}

void TWukMapTree::SaveMapTreeToStream(TStream& Stream) {
  WriteVarString(Stream, kTreeSignature);
  SaveToStream(Stream);
  WriteVarInt(Stream, static_cast<uint32_t>(DisplayOrder.size()));
  for (const TWukMapTreeItem* node : DisplayOrder) WriteVarInt(Stream, static_cast<uint32_t>(node->ID));
  WriteVarInt(Stream, static_cast<uint32_t>(ActiveNode));
  StartPosition.SaveToStream(Stream);
}

const TWukMapTreeItem* TWukMapTree::DecidingNode(int32_t Id, uint8_t TWukMapTreeItem::*Mode,
                                                 bool ExamineRoot) const {
  int32_t n = Id;
  // Count() + 1 visits are enough for a chain that repeats no node. A parent cycle such as 3, 5, 3
  // uses them up and gives nullptr.
  for (int32_t steps = 0; steps <= Count(); ++steps) {
    // An Id of 0 given as the start ends the walk even with ExamineRoot; only an id 0 reached from
    // a child is examined.
    if (n < 0 || (n == 0 && (!ExamineRoot || steps == 0))) return nullptr;
    const TWukMapTreeItem& node = ItemById(n);
    if (node.*Mode != kTreeInherit) return &node;
    if (n == 0) return nullptr;
    n = node.ParentId;
  }
  return nullptr;
}
