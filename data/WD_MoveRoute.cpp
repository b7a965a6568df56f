/*
 * Converts a move route between its stored byte block and the Commands list. Loading runs the
 * chunk reader and then decodes; saving encodes and then runs the chunk writer. Between those
 * points a change to one form does not reach the other: saving rebuilds Data from Commands, so
 * bytes put straight into Data are lost unless DecodeCommands runs first.
 */
#include "data/WD_MoveRoute.h"

#include "media/GameErrors.h"

void TWukMoveRoute::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 11:
      DefineInteger(Desc, DataSize, 0);
      break;
    case 12:
      DefineBlock(Desc, Data, DataSize);
      break;
    case 21:
      DefineBoolean(Desc, Repeat, 1);
      break;
    case 22:
      DefineBoolean(Desc, Skippable, 0);
      break;
  }
}

void TWukMoveRoute::Clear() {
  DataSize = 0;
  Data.clear();
  Repeat = 1;
  Skippable = 0;
  Commands.clear();
}

void TWukMoveRoute::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  DecodeCommands();
}

void TWukMoveRoute::SaveToStream(TStream& Stream) {
  // The chunk writer takes Data and DataSize through DescribeField, so both must be rebuilt before
  // it runs.
  EncodeCommands();
  TCatalogBaseItem::SaveToStream(Stream);
}

const TWukMoveRouteItem& TWukMoveRoute::CommandAt(int32_t Index) const {
  if (Index < 0 || Index >= CommandCount()) throw EListError(Index);
  return Commands[static_cast<size_t>(Index)];
}

void TWukMoveRoute::SetCommandData(const uint8_t* Bytes, int32_t Size) {
  Commands.clear();
  if (Size < 0) Size = 0;
  Data.assign(Bytes, Bytes + Size);
  DataSize = Size;
  DecodeCommands();
}

// Arguments are left out of the comparison: turning on switch 3 and turning on switch 8 count as
// the same.
bool TWukMoveRoute::SameCommandCodes(const TWukMoveRoute& Other) const {
  if (Commands.size() != Other.Commands.size()) return false;
  for (size_t i = 0; i < Commands.size(); ++i)
    if (Commands[i].Code != Other.Commands[i].Code) return false;
  return true;
}

void TWukMoveRoute::DecodeCommands() {
  Commands.clear();
  int64_t n = DataSize < 0 ? 0 : DataSize;
  // The smaller length wins: DataSize 10 with a block of 6 bytes decodes 6, and DataSize 4 with
  // the same block decodes 4.
  if (n > static_cast<int64_t>(Data.size())) n = static_cast<int64_t>(Data.size());
  TMemoryView s(Data.data(), n);
  while (s.Position() < s.Size()) {
    TWukMoveRouteItem c;
    c.Code = ReadVarInt(s);
    switch (c.Code) {
      case kMoveSwitchOn:
      case kMoveSwitchOff:
        c.SwitchId = ReadVarInt(s);
        break;
      case kMoveChangeGraphic:
        ReadVarString(s, c.GraphicName);
        c.GraphicIndex = ReadVarInt(s);
        break;
      case kMovePlaySound:
        ReadVarString(s, c.SoundName);
        c.SoundVolume = ReadVarInt(s);
        c.SoundTempo = ReadVarInt(s);
        c.SoundBalance = ReadVarInt(s);
        break;
      // Any other code stands alone, so the next byte starts a new command. A code given arguments
      // here needs matching writes, in the same order, in EncodeCommands.
      default:
        break;
    }
    Commands.push_back(std::move(c));
  }
}

void TWukMoveRoute::EncodeCommands() {
  TMemoryStream s;
  for (const auto& c : Commands) {
    WriteVarInt(s, static_cast<uint32_t>(c.Code));
    switch (c.Code) {
      case kMoveSwitchOn:
      case kMoveSwitchOff:
        WriteVarInt(s, static_cast<uint32_t>(c.SwitchId));
        break;
      case kMoveChangeGraphic:
        WriteVarString(s, c.GraphicName);
        WriteVarInt(s, static_cast<uint32_t>(c.GraphicIndex));
        break;
      case kMovePlaySound:
        WriteVarString(s, c.SoundName);
        WriteVarInt(s, static_cast<uint32_t>(c.SoundVolume));
        WriteVarInt(s, static_cast<uint32_t>(c.SoundTempo));
        WriteVarInt(s, static_cast<uint32_t>(c.SoundBalance));
        break;
      default:
        break;
    }
  }
  Data = std::move(s.Bytes());
  DataSize = static_cast<int32_t>(Data.size());
}
