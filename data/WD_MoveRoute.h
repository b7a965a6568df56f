// Move routes: the commands a character follows.
//
// Stored commands, one after another to the block's end, each a varint Code
// and then:
//   32, 33  varint switch ID (switch on, switch off)
//   34      string sheet name, varint index (change graphic)
//   35      string sound name, varint volume, tempo, balance (play sound)
//   other   nothing
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

// Command codes that carry arguments.
enum : int32_t {
  kMoveSwitchOn = 32,
  kMoveSwitchOff = 33,
  kMoveChangeGraphic = 34,
  kMovePlaySound = 35,
};

struct TWukMoveRouteItem {
  int32_t Code = 0;
  int32_t SwitchId = 0;      // 32, 33
  std::string GraphicName;   // 34
  int32_t GraphicIndex = 0;  // 34
  std::string SoundName;     // 35
  int32_t SoundVolume = 0;   // 35
  int32_t SoundTempo = 0;    // 35
  int32_t SoundBalance = 0;  // 35

  bool operator==(const TWukMoveRouteItem&) const = default;
};

// | Chunk | Kind    | Field     | Default |
// | 11    | Integer | DataSize  | 0       |
// | 12    | Block   | Data      | empty   |
// | 21    | Boolean | Repeat    | 1       |
// | 22    | Boolean | Skippable | 0       |
class TWukMoveRoute : public TCatalogBaseItem {
 public:
  TWukMoveRoute() { TWukMoveRoute::Clear(); }

  int32_t DataSize = 0;
  std::vector<uint8_t> Data;
  uint8_t Repeat = 1;     // the route starts again after its last command
  uint8_t Skippable = 0;  // a command that cannot be carried out is skipped
  std::vector<TWukMoveRouteItem> Commands;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
  // The chunk reader, then Data decoded into Commands (at most DataSize
  // bytes, never past the block).
  void LoadFromStream(TStream& Stream) override;
  // Commands encoded into Data and DataSize, then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  int32_t CommandCount() const { return static_cast<int32_t>(Commands.size()); }
  // EListError outside the list.
  const TWukMoveRouteItem& CommandAt(int32_t Index) const;
  // Replaces the commands by the Size bytes at Bytes (kept in Data) decoded.
  // A command cut short raises EReadError.
  void SetCommandData(const uint8_t* Bytes, int32_t Size);
  // Same number of commands with the same Code at every position.
  bool SameCommandCodes(const TWukMoveRoute& Other) const;

  void DecodeCommands();
  void EncodeCommands();
};
