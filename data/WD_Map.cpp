/*
 * Reads and writes map files, and prepares a loaded map for use. A file is a signature followed by
 * the chunk record; the tile cells pass through two byte blocks that are filled only while loading
 * or saving. TWukMap::LoadFromStream restores fields and cells, and LoadFromFile then adds what
 * depends on other data: the wrap flags, the chip set and the character sheets. A map read only
 * from a stream still lacks these. Dungeon generation takes a snapshot of the map's settings and
 * hands it to both layers.
 */
#include "data/WD_Map.h"

#include <cstdio>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/RuntimeData.h"
#include "data/WD_MapTree.h"
#include "media/GameErrors.h"
#include "platform/fs/path_resolver.h"

const char* const kMapSignature = "WukMapUnit";

namespace {
const char* const kInvalidChipSetText = "指定了无效的元件。";

// The layer's cells at the map's size (cells the layer lacks give its fill
// tile), so that a written file always reads back.
void CellsToBytes(const TWukMapLayer& layer, int32_t width, int32_t height, std::vector<uint8_t>& bytes) {
  // Tested before the casts to size_t, which would turn a negative size into a huge one. A 20 by
  // 15 map gives 20 * 15 * 2 = 600 bytes.
  const bool empty = width <= 0 || height <= 0;
  bytes.resize(empty ? 0 : static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
  size_t i = 0;
  for (int32_t y = 0; !empty && y < height; ++y)
    for (int32_t x = 0; x < width; ++x, i += 2) {
      const bool inside = x < layer.Width() && y < layer.Height();
      // The row step is the layer's own width, not the width being written. The two differ when
      // Width was changed without resizing the layer.
      const uint16_t v = inside ? layer.Cells()[static_cast<size_t>(y) * layer.Width() + x]
                                : static_cast<uint16_t>(layer.FillTile());
      // Low byte first, whatever the machine's byte order: cell 10000 is 0x2710 and is stored as
      // 0x10, 0x27. BytesToCells reverses this.
      bytes[i] = static_cast<uint8_t>(v & 0xFF);
      bytes[i + 1] = static_cast<uint8_t>(v >> 8);
    }
}

// Does not check sizes: the layer must already have room for bytes.size() / 2 cells.
// LoadFromStream ensures this by resizing the layer and comparing the block's length first.
void BytesToCells(const std::vector<uint8_t>& bytes, TWukMapLayer& layer) {
  uint16_t* cells = layer.Cells();
  for (size_t i = 0; i < bytes.size() / 2; ++i)
    cells[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}
}  // namespace

// ---- TWukBaseMapUnit ----

std::string TWukBaseMapUnit::FileNameOf(int32_t id) {
  char name[32];
  // Pads to at least four digits: 7 gives Map0007.wkm and 12345 gives Map12345.wkm. Even the
  // longest int32_t, with its sign, fits in the 32 bytes.
  std::snprintf(name, sizeof name, "Map%.4d.wkm", id);
  return name;
}

void TWukBaseMapUnit::LoadMap(int32_t id) {
  LoadFromFile(platform::ResolveIn(GameFolder, FileNameOf(id)));
  // DungeonSettings compares this ID with the maps where vehicles start, so a map loaded by path
  // alone depends on its caller for the right one.
  SetID(id);
}

void TWukBaseMapUnit::LoadUnitFromStream(TStream& stream) {
  // Fields whose chunks are absent from the stream keep what Clear gave them, so nothing of an
  // earlier map shows through.
  Clear();
  CheckSignature(stream, kMapSignature);
  LoadFromStream(stream);
}

void TWukBaseMapUnit::SaveUnitToStream(TStream& stream) {
  // Must mirror LoadUnitFromStream: the signature comes first, and both sides use the same
  // constant.
  WriteVarString(stream, kMapSignature);
  SaveToStream(stream);
}

void TWukBaseMapUnit::LoadFromFile(const std::string& path) {
  // Done before the file is read, so a failed read leaves a cleared unit and not the previous map.
  Clear();
  const std::vector<uint8_t> bytes = ReadDataFile(path);
  TMemoryView file(bytes.data(), static_cast<int64_t>(bytes.size()));
  LoadUnitFromStream(file);
}

// Made whole in memory, then put in place of the old file at once.
void TWukBaseMapUnit::SaveToFile(const std::string& path) {
  TMemoryStream file;
  SaveUnitToStream(file);
  file.SaveToFile(path);
}

// ---- TWukMap ----

TWukMap::TWukMap(int32_t ID)
    : TWukBaseMapUnit(ID),
      lower_(std::make_unique<TWukMapLayer>(0, this)),
      upper_(std::make_unique<TWukMapLayer>(10000, this)),
      chipSetGraphic_(std::make_unique<TWukChipSetGraphic>()),
      charSetGraphic_(std::make_unique<TWukCharSetGraphic>()) {
  // Both layers share one graphic through a plain pointer, while the map owns it. Change the chip
  // set inside that object, as LoadFromFile does; replacing the object would leave the layers with
  // a dangling pointer.
  lower_->SetLinks(chipSetGraphic_.get());
  upper_->SetLinks(chipSetGraphic_.get());
  // Comes last because Clear uses both layers, which must exist by then.
  Clear();
}

TWukMap::~TWukMap() = default;

void TWukMap::Clear() {
  TWukBaseMapUnit::Clear();
  ChipSetId = 1;
  Width = 20;
  Height = 15;
  ScrollType = 0;
  PanoramaUsed = 0;
  PanoramaName.clear();
  PanoramaFollowsH = PanoramaFollowsV = 0;
  PanoramaAutoH = 0;
  PanoramaSpeedH = 0;
  PanoramaAutoV = 0;
  PanoramaSpeedV = 0;
  GenerateOnEntry = 0;
  GeneratorKind = 0;
  Kept42 = 0;
  std::memset(Kept43, 0, sizeof Kept43);
  GeneratorWide = 0;
  GeneratorRoomWidth = 4;
  GeneratorRoomHeight = 2;
  GeneratorSolidBorder = GeneratorTwoCellWalls = GeneratorFloorA = GeneratorFloorB = 1;
  GeneratorDecoration2 = GeneratorDecoration3 = 1;
  std::memset(Kept60, 0, sizeof Kept60);
  std::memset(Kept61, 0, sizeof Kept61);
  std::memset(GeneratorTiles, 0, sizeof GeneratorTiles);
  // These blocks carry the cells only during a load or save; otherwise the layers hold them.
  lowerBytes_.clear();
  upperBytes_.clear();
  Events.Clear();
  SaveCounter = 0;
  // Both layers are rebuilt from scratch, wrap flags included.
  lower_->SetWraps(false, false);
  upper_->SetWraps(false, false);
  lower_->Reset();
  upper_->Reset();
}

void TWukMap::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, ChipSetId, 1);
      break;
    case 2:
      DefineInteger(Desc, Width, 20);
      break;
    case 3:
      DefineInteger(Desc, Height, 15);
      break;
    case 11:
      DefineFixed(Desc, ScrollType);
      break;
    case 31:
      DefineBoolean(Desc, PanoramaUsed, 0);
      break;
    case 32:
      DefineString(Desc, PanoramaName, true);
      break;
    case 33:
      DefineBoolean(Desc, PanoramaFollowsH, 0);
      break;
    case 34:
      DefineBoolean(Desc, PanoramaFollowsV, 0);
      break;
    case 35:
      DefineBoolean(Desc, PanoramaAutoH, 0);
      break;
    case 36:
      DefineInteger(Desc, PanoramaSpeedH, 0);
      break;
    case 37:
      DefineBoolean(Desc, PanoramaAutoV, 0);
      break;
    case 38:
      DefineInteger(Desc, PanoramaSpeedV, 0);
      break;
    case 40:
      DefineBoolean(Desc, GenerateOnEntry, 0);
      break;
    case 41:
      DefineInteger(Desc, GeneratorKind, 0);
      break;
    case 42:
      DefineBoolean(Desc, Kept42, 0);
      break;
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
      // Chunks 43 to 47 share one array: chunk 45, for example, is element 45 - 43 = 2.
      DefineInteger(Desc, Kept43[ID - 43], 0);
      break;
    case 48:
      DefineInteger(Desc, GeneratorWide, 0);
      break;
    case 49:
      DefineInteger(Desc, GeneratorRoomWidth, 4);
      break;
    case 50:
      DefineInteger(Desc, GeneratorRoomHeight, 2);
      break;
    case 51:
      DefineBoolean(Desc, GeneratorSolidBorder, 1);
      break;
    case 52:
      DefineBoolean(Desc, GeneratorTwoCellWalls, 1);
      break;
    case 53:
      DefineBoolean(Desc, GeneratorFloorA, 1);
      break;
    case 54:
      DefineBoolean(Desc, GeneratorFloorB, 1);
      break;
    case 55:
      DefineBoolean(Desc, GeneratorDecoration2, 1);
      break;
    case 56:
      DefineBoolean(Desc, GeneratorDecoration3, 1);
      break;
    case 60:
      DefineFixed(Desc, Kept60);
      break;
    case 61:
      DefineFixed(Desc, Kept61);
      break;
    case 62:
      DefineFixed(Desc, GeneratorTiles);
      break;
    case 71:
      // No count member goes with this block, so a length that does not fit the map is only
      // noticed in LoadFromStream.
      DefineBlock(Desc, lowerBytes_);
      break;
    case 72:
      DefineBlock(Desc, upperBytes_);
      break;
    case 81:
      DefineList(Desc, Events);
      break;
    case 91:
      DefineInteger(Desc, SaveCounter, 0);
      break;
  }
}

void TWukMap::LoadFromStream(TStream& Stream) {
  // Must run first, since it fills in Width, Height and the two byte blocks used below.
  TWukBaseMapUnit::LoadFromStream(Stream);
  const bool empty = Width <= 0 || Height <= 0;
  // Computed in 64 bits: 50000 by 50000 cells need 5,000,000,000 bytes, too many for int32_t. Even
  // the two largest int32_t sizes fit.
  const int64_t bytes = empty ? 0 : static_cast<int64_t>(Width) * Height * 2;
  // A size beyond the default must be backed by the file: cells that could
  // not have come from it are never allocated.
  if (bytes > 20 * 15 * 2 && bytes > Stream.Size()) throw EReadError();
  for (auto [layer, chunk] : {std::pair{lower_.get(), &lowerBytes_}, std::pair{upper_.get(), &upperBytes_}}) {
    layer->Resize(Width, Height);
    // Filled before any copying, so a layer whose block is skipped holds no leftover cells.
    layer->Fill();
    // A layer chunk of any other length than the map's size is skipped: the
    // layer keeps its fill tile and the map stays playable.
    if (static_cast<int64_t>(chunk->size()) == bytes) BytesToCells(*chunk, *layer);
    // The cells now live in the layer. Clearing alone would keep the block's memory reserved,
    // hence the shrink request after it.
    chunk->clear();
    chunk->shrink_to_fit();
  }
}

void TWukMap::SaveToStream(TStream& Stream) {
  // Builds the blocks for chunks 71 and 72 from the current cells. Their length follows Width and
  // Height, which is what LoadFromStream compares against.
  CellsToBytes(*lower_, Width, Height, lowerBytes_);
  CellsToBytes(*upper_, Width, Height, upperBytes_);
  TWukBaseMapUnit::SaveToStream(Stream);
  lowerBytes_.clear();
  upperBytes_.clear();
}

void TWukMap::LoadFromFile(const std::string& path) {
  TWukBaseMapUnit::LoadFromFile(path);
  // Assigning the field to itself is not idle: Clear switched the wrap flags off, and the load
  // changed only the field. This call brings both layers into line with it.
  SetScrollType(ScrollType);
  // A table set on the map takes precedence over the global one. If neither exists, the error is
  // thrown after the map's fields and cells have been loaded.
  const TWukChipSet* table = chipSetTable_ != nullptr ? chipSetTable_ : DbChipSet;
  if (table == nullptr) throw EGameError(kInvalidChipSetText);
  chipSetGraphic_->SetChipSet(&table->ItemById(ChipSetId));
  PreloadCharSets();
}

void TWukMap::SaveToFile(const std::string& path) {
  // Raised before writing, so the file holds the new value. It stays raised if the write fails,
  // and saving straight to a stream does not count.
  ++SaveCounter;
  TWukBaseMapUnit::SaveToFile(path);
}

void TWukMap::SetScrollType(uint8_t type) {
  // Stored before the loop queries, which take no argument and so answer from the map's state.
  // Code that writes ScrollType directly leaves the layers with their old wrap flags.
  ScrollType = type;
  lower_->SetWraps(LoopsHorizontally(), LoopsVertically());
  upper_->SetWraps(LoopsHorizontally(), LoopsVertically());
}

TWukDungeonSettings TWukMap::DungeonSettings(const TWukMapTree* tree) const {
  TWukDungeonSettings s;
  s.layoutKind = GeneratorKind;
  s.widePassages = GeneratorWide;
  s.roomWidth = GeneratorRoomWidth;
  s.roomHeight = GeneratorRoomHeight;
  s.solidBorder = GeneratorSolidBorder != 0;
  s.twoCellWalls = GeneratorTwoCellWalls != 0;
  s.floorVariantA = GeneratorFloorA != 0;
  s.floorVariantB = GeneratorFloorB != 0;
  s.decorationSet2 = GeneratorDecoration2 != 0;
  s.decorationSet3 = GeneratorDecoration3 != 0;
  // Copies as many bytes as the destination holds, so GeneratorTiles must be at least as large as
  // s.tiles.
  std::memcpy(s.tiles, GeneratorTiles, sizeof s.tiles);
  s.eventCells.reserve(static_cast<size_t>(Events.Count()));
  for (const TWukEventItem* e : Events) s.eventCells.push_back({e->X, e->Y});
  if (tree != nullptr) {
    // Vehicle kinds count from 1 and the arrays from 0: kind 2 starting on this map sets
    // vehicleHere[1]. Without a tree, no vehicle is entered.
    for (int kind = 1; kind <= 3; ++kind) {
      if (tree->StartMapId(kind) == ID) {
        s.vehicleHere[kind - 1] = true;
        s.vehicleCells[kind - 1] = {tree->StartX(kind), tree->StartY(kind)};
      }
    }
  }
  return s;
}

void TWukMap::GenerateDungeon(const TWukMapTree* tree, int32_t partyX, int32_t partyY) {
  // Taken once, so both layers work from the same settings and event cells. Only the lower layer
  // receives the party's position; the upper one gets -1, -1.
  const TWukDungeonSettings settings = DungeonSettings(tree);
  upper_->GenerateDungeon(true, -1, -1, settings);
  lower_->GenerateDungeon(false, partyX, partyY, settings);
}

void TWukMap::PreloadCharSets() {
  TWukCharSetGraphic& cache = *charSetGraphic_;
  // Marks are cleared first, the loop below acquires the sheets this map names, and the purge
  // drops those left unused. Sheets shared with the previous map can thus stay cached.
  cache.ClearUsedMarks();
  // The purge runs also when a sheet fails to load; the error then passes on.
  struct Purge {
    TWukCharSetGraphic& cache;
    ~Purge() { cache.PurgeUnused(); }
  } purge{cache};
  // Goes through every page, not only the one now showing, so that a later page change finds its
  // sheet already acquired. Pages without a sheet name are skipped.
  for (const TWukEventItem* event : Events)
    for (const TWukEventPageItem* page : event->Pages)
      if (!page->CharSetName.empty()) cache.Acquire(page->CharSetName);
}
