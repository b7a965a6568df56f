/*
 * Keeps an actor's database record and the packed tables inside it. Parameter curves, starting
 * equipment and battle commands are little-endian numbers in plain byte arrays, which the
 * accessors pack and unpack one value at a time. Clear sets the defaults, DescribeField ties chunk
 * numbers to fields, and SaveToStream trims the rank tables before it writes. The value 2 stands
 * for a rank that is not stored, and trimming, resizing and lookup must all agree on it.
 */
#include "data/WD_Player.h"

#include <array>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/IdByteSet.h"
#include "data/WD_Attrib.h"
#include "data/WD_Status.h"

// ---- curves and commands (shared with classes) ----

namespace parametercurves {

namespace {
bool Inside(int32_t Kind, int32_t Level) {
  return Kind >= 0 && Kind < kParameterKinds && Level >= 1 && Level <= kCurveLevels;
}
// Nothing is checked here, so the pair must already lie within the ranges of Inside. Kind 2 at
// level 10 gives 2 * (99 * 2 + 9) = 414, so its value fills bytes 414 and 415.
size_t Offset(int32_t Kind, int32_t Level) {
  return static_cast<size_t>(2 * (kCurveLevels * Kind + Level - 1));
}
}  // namespace

int32_t Get(const uint8_t (&Curves)[kCurveBytes], int32_t Kind, int32_t Level) {
  if (!Inside(Kind, Level)) return 0;
  size_t at = Offset(Kind, Level);
  // Low byte first: bytes 44 and 1 give 44 + 256 = 300. The bytes are unsigned, so the result is
  // never negative.
  return Curves[at] | (Curves[at + 1] << 8);
}

void Set(uint8_t (&Curves)[kCurveBytes], int32_t Kind, int32_t Level, int32_t Value) {
  if (!Inside(Kind, Level)) return;
  size_t at = Offset(Kind, Level);
  // Higher bits are dropped silently: 70000 is stored as 4464, and -1 reads back as 65535.
  Curves[at] = static_cast<uint8_t>(Value & 0xFF);
  Curves[at + 1] = static_cast<uint8_t>((Value >> 8) & 0xFF);
}

void Reset(uint8_t (&Curves)[kCurveBytes]) {
  // Every actor and class clears its curves at least twice while it loads:
  // copy them from one table made once.
  static const auto defaults = [] {
    std::array<uint8_t, kCurveBytes> curves{};
    for (int32_t kind = 0; kind < kParameterKinds; ++kind)
      for (int32_t level = 1; level <= kCurveLevels; ++level) {
        const size_t at = Offset(kind, level);
        curves[at] = kind == 1 ? 0 : 1;
        curves[at + 1] = 0;
      }
    return curves;
  }();
  std::memcpy(Curves, defaults.data(), kCurveBytes);
}

}  // namespace parametercurves

namespace battlecommands {

int32_t Get(const uint8_t (&Commands)[4 * kBattleCommandSlots], int32_t Index) {
  // Only the first six are read; the seventh is stored but never used.
  if (Index < 0 || Index > 5) return -1;
  size_t at = static_cast<size_t>(4 * Index);
  // Built up as unsigned because a top byte of 128 or more, shifted by 24, would not fit a signed
  // int. Four bytes of 255 become 0xFFFFFFFF, which the final cast turns into -1.
  uint32_t v = static_cast<uint32_t>(Commands[at]) | (static_cast<uint32_t>(Commands[at + 1]) << 8) |
               (static_cast<uint32_t>(Commands[at + 2]) << 16) |
               (static_cast<uint32_t>(Commands[at + 3]) << 24);
  return static_cast<int32_t>(v);
}

void Set(uint8_t (&Commands)[4 * kBattleCommandSlots], int32_t Index, int32_t Id) {
  // Takes index 6 as well, one more than Get reads: an id set there stays in the array, yet Get
  // still answers -1 for it.
  if (Index < 0 || Index >= kBattleCommandSlots) return;
  size_t at = static_cast<size_t>(4 * Index);
  uint32_t v = static_cast<uint32_t>(Id);
  for (int i = 0; i < 4; ++i) Commands[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace battlecommands

// ---- TWukPlayerLearningItem ----

void TWukPlayerLearningItem::Clear() {
  TCatalogItem::Clear();
  // Level and SkillId have no initialisers; the constructor depends on Clear for their first
  // values.
  Level = 1;
  SkillId = 1;
}

void TWukPlayerLearningItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, Level, 1);
      break;
    case 2:
      DefineInteger(Desc, SkillId, 1);
      break;
  }
}

// ---- TWukPlayerItem ----

void TWukPlayerItem::Clear() {
  // The constructor gets its defaults from here, so a new field needs a line in Clear as well as a
  // case in DescribeField, with the same default in both.
  TCatalogItem::Clear();
  Title.clear();
  CharSetName.clear();
  CharSetIndex = 0;
  CharSetTranslucent = 0;
  InitialLevel = 1;
  MaxLevel = 99;
  CriticalHits = 1;
  CriticalChance = 30;
  FaceName.clear();
  FaceIndex = 0;
  TwoWeapons = 0;
  EquipmentLocked = 0;
  AutoBattle = 0;
  StrongDefense = 0;
  parametercurves::Reset(ParameterCurves);
  ExpBase = 300;
  ExpIncrease = 300;
  ExpCorrection = 0;
  std::memset(InitialEquipmentData, 0, sizeof InitialEquipmentData);
  UnarmedAnimation = 1;
  ClassId = 0;
  Stored58 = 0;
  BattleX = 220;
  BattleY = 120;
  BattleGraphicSet = 1;
  Learnings.Clear();
  Stored64 = 0;
  Stored66 = 0;
  Stored67.clear();
  StateRankCount = 0;
  StateRanks.clear();
  AttributeRankCount = 0;
  AttributeRanks.clear();
  // The seventh slot is set too, although it is not read; zeroed bytes would mean command id 0
  // rather than -1.
  for (int32_t i = 0; i < kBattleCommandSlots; ++i) battlecommands::Set(BattleCommandData, i, -1);
}

void TWukPlayerItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, Title, true);
      break;
    case 3:
      DefineString(Desc, CharSetName, true);
      break;
    case 4:
      DefineInteger(Desc, CharSetIndex, 0);
      break;
    case 5:
      DefineBoolean(Desc, CharSetTranslucent, 0);
      break;
    case 7:
      DefineInteger(Desc, InitialLevel, 1);
      break;
    case 8:
      DefineInteger(Desc, MaxLevel, 99);
      break;
    case 9:
      DefineBoolean(Desc, CriticalHits, 1);
      break;
    case 10:
      DefineInteger(Desc, CriticalChance, 30);
      break;
    case 15:
      DefineString(Desc, FaceName, true);
      break;
    case 16:
      DefineInteger(Desc, FaceIndex, 0);
      break;
    case 21:
      DefineBoolean(Desc, TwoWeapons, 0);
      break;
    case 22:
      DefineBoolean(Desc, EquipmentLocked, 0);
      break;
    case 23:
      DefineBoolean(Desc, AutoBattle, 0);
      break;
    case 24:
      DefineBoolean(Desc, StrongDefense, 0);
      break;
    case 31:
      DefineFixed(Desc, ParameterCurves);
      break;  // 1188 bytes
    case 41:
      DefineInteger(Desc, ExpBase, 300);
      break;
    case 42:
      DefineInteger(Desc, ExpIncrease, 300);
      break;
    case 43:
      DefineInteger(Desc, ExpCorrection, 0);
      break;
    case 51:
      DefineFixed(Desc, InitialEquipmentData);
      break;  // 10 bytes
    case 56:
      DefineInteger(Desc, UnarmedAnimation, 1);
      break;
    case 57:
      DefineInteger(Desc, ClassId, 0);
      break;
    case 58:
      DefineInteger(Desc, Stored58, 0);
      break;
    case 59:
      DefineInteger(Desc, BattleX, 220);
      break;
    case 60:
      DefineInteger(Desc, BattleY, 120);
      break;
    case 62:
      DefineInteger(Desc, BattleGraphicSet, 1);
      break;
    case 63:
      DefineList(Desc, Learnings);
      break;
    case 64:
      DefineInteger(Desc, Stored64, 0);
      break;
    case 66:
      DefineBoolean(Desc, Stored66, 0);
      break;
    case 67:
      DefineString(Desc, Stored67, true);
      break;
    case 71:
      DefineInteger(Desc, StateRankCount, 0);
      break;
    case 72:
      DefineBlock(Desc, StateRanks, StateRankCount);
      break;
    case 73:
      DefineInteger(Desc, AttributeRankCount, 0);
      break;
    case 74:
      DefineBlock(Desc, AttributeRanks, AttributeRankCount);
      break;
    case 80:
      DefineFixed(Desc, BattleCommandData);
      break;  // 28 bytes
  }
}

void TWukPlayerItem::TrimRanks() {
  // A bound of -1 means no upper limit, used while the state table does not exist. Stored ranks 2,
  // 4, 2, 2 shrink to 2, 4, and ids 3 and 4 still read as 2 through StateRank.
  idbyteset::Trim(StateRanks, StateRankCount, 2, DbStatus ? DbStatus->Count() : -1);
  idbyteset::Trim(AttributeRanks, AttributeRankCount, 2, DbAttrib ? DbAttrib->Count() : -1);
}

void TWukPlayerItem::SaveToStream(TStream& Stream) {
  // Trimming comes first because the writer takes the counts and tables as they then stand. The
  // actor in memory is changed too: ranks for ids past the end of an existing state or attribute
  // table are gone after a save.
  TrimRanks();
  TCatalogItem::SaveToStream(Stream);
}

int32_t TWukPlayerItem::Parameter(int32_t Kind, int32_t Level) const {
  return parametercurves::Get(ParameterCurves, Kind, Level);
}

void TWukPlayerItem::SetParameter(int32_t Kind, int32_t Level, int32_t Value) {
  parametercurves::Set(ParameterCurves, Kind, Level, Value);
}

int32_t TWukPlayerItem::InitialEquipment(int32_t Slot) const {
  if (Slot < 0 || Slot >= kEquipSlots) return 0;
  size_t at = static_cast<size_t>(2 * Slot);
  // Slot 2 uses bytes 4 and 5. An empty slot and an invalid one both give 0, so a caller cannot
  // tell them apart.
  return InitialEquipmentData[at] | (InitialEquipmentData[at + 1] << 8);
}

void TWukPlayerItem::SetInitialEquipment(int32_t Slot, int32_t ItemId) {
  if (Slot < 0 || Slot >= kEquipSlots) return;
  size_t at = static_cast<size_t>(2 * Slot);
  InitialEquipmentData[at] = static_cast<uint8_t>(ItemId & 0xFF);
  InitialEquipmentData[at + 1] = static_cast<uint8_t>((ItemId >> 8) & 0xFF);
}

int32_t TWukPlayerItem::BattleCommand(int32_t Index) const {
  return battlecommands::Get(BattleCommandData, Index);
}

void TWukPlayerItem::SetBattleCommand(int32_t Index, int32_t CommandId) {
  battlecommands::Set(BattleCommandData, Index, CommandId);
}

uint8_t TWukPlayerItem::StateRank(int32_t StateId) const {
  return idbyteset::At(StateRanks, StateRankCount, StateId, 2);
}

uint8_t TWukPlayerItem::AttributeRank(int32_t AttributeId) const {
  return idbyteset::At(AttributeRanks, AttributeRankCount, AttributeId, 2);
}

// Growing from 2 to 5 entries leaves ids 3 to 5 reading 2, as they did before; shrinking drops the
// ranks past N.
void TWukPlayerItem::SetStateRankCount(int32_t N) { idbyteset::Resize(StateRanks, StateRankCount, N, 2); }

void TWukPlayerItem::SetAttributeRankCount(int32_t N) {
  idbyteset::Resize(AttributeRanks, AttributeRankCount, N, 2);
}
