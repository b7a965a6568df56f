// Map events as a map file stores them: start conditions, pages and events.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/WD_EventScript.h"
#include "data/WD_MoveRoute.h"

// Bits of TWukEventCondition::Flags.
enum : uint8_t {
  kCondSwitchA = 0x01,
  kCondSwitchB = 0x02,
  kCondVariable = 0x04,
  kCondItem = 0x08,
  kCondActor = 0x10,
  kCondTimer1 = 0x20,
  kCondTimer2 = 0x40,
};

// CompareOp of the variable condition.
enum : int32_t {
  kCompareEqual = 0,
  kCompareAtLeast = 1,
  kCompareAtMost = 2,
  kCompareGreater = 3,
  kCompareLess = 4,
  kCompareNotEqual = 5,
};

// Start conditions of a page: it is eligible when every condition whose
// flag bit is set holds.
// | Chunk | Kind          | Field         | Default after Clear          |
// | 1     | Fixed, 1 byte | Flags         | 0                            |
// | 2     | Integer       | SwitchAId     | 1                            |
// | 3     | Integer       | SwitchBId     | 1                            |
// | 4     | Integer       | VariableId    | 1                            |
// | 5     | Integer       | VariableValue | 0                            |
// | 6     | Integer       | ItemId        | 1                            |
// | 7     | Integer       | ActorId       | 1 (omitted only when it is 0) |
// | 8     | Integer       | Timer1Seconds | 0                            |
// | 9     | Integer       | Timer2Seconds | 0                            |
// | 10    | Integer       | CompareOp     | 1                            |
class TWukEventCondition : public TCatalogBaseItem {
 public:
  TWukEventCondition() { Clear(); }

  uint8_t Flags;
  int32_t SwitchAId;
  int32_t SwitchBId;
  int32_t VariableId;
  int32_t VariableValue;
  int32_t ItemId;
  int32_t ActorId;
  int32_t Timer1Seconds;
  int32_t Timer2Seconds;
  int32_t CompareOp;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;

  bool Has(uint8_t bit) const { return (Flags & bit) != 0; }
  // The variable condition applied to a variable's value (an unknown
  // operator holds never).
  bool VariableHolds(int32_t value) const;
};

// One page of a map event; its ID is the page number (1 upward).
// | Chunk | Kind          | Field         | Default after Clear |
// | 2     | Record        | Condition     | its defaults        |
// | 21    | String, skip  | CharSetName   | empty               |
// | 22    | Integer       | CharSetIndex  | 0                   |
// | 23    | Fixed, 1 byte | Direction     | 2                   |
// | 24    | Integer       | Pattern       | 1                   |
// | 25    | Fixed, 1 byte | Translucent   | 0                   |
// | 31    | Fixed, 1 byte | MoveType      | 0                   |
// | 32    | Integer       | MoveFrequency | 3                   |
// | 33    | Fixed, 1 byte | Trigger       | 0                   |
// | 34    | Fixed, 1 byte | Priority      | 0                   |
// | 35    | Fixed, 1 byte | ForbidOverlap | 0                   |
// | 36    | Fixed, 1 byte | AnimationType | 0                   |
// | 37    | Integer       | MoveSpeed     | 3                   |
// | 41    | Record        | MoveRoute     | its defaults        |
// | 51    | Integer       | ScriptSize    | 4                   |
// | 52    | Block         | ScriptData    | 00 00 00 00         |
class TWukEventPageItem : public TWukBaseEventPageItem {
 public:
  explicit TWukEventPageItem(int32_t ID) : TWukBaseEventPageItem(ID) { Clear(); }

  TWukEventCondition Condition;
  std::string CharSetName;
  int32_t CharSetIndex;
  uint8_t Direction;      // 0 up, 1 right, 2 down, 3 left
  int32_t Pattern;        // frame at rest
  uint8_t Translucent;    // non-zero: half transparent
  uint8_t MoveType;       // 0 fixed .. 6 the page's route
  int32_t MoveFrequency;  // 1..8
  uint8_t Trigger;        // 0 action key, 1 touched, 2 touching, 3 automatic, 4 parallel
  uint8_t Priority;       // 0 below, 1 same level, 2 above characters
  uint8_t ForbidOverlap;
  uint8_t AnimationType;  // 0 standard .. 5 spinning
  int32_t MoveSpeed;      // 1..6
  TWukMoveRoute MoveRoute;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
};

class TWukEventPage : public TCatalogOf<TWukEventPageItem> {
 public:
  TWukEventPage() : TCatalogOf("指定了无效的事件页。") {}
};

// One map event; its ID is the event number within the map.
// | Chunk | Kind         | Field | Default after Clear |
// | 1     | String, skip | Name  | empty               |
// | 2     | Integer      | X     | 0                   |
// | 3     | Integer      | Y     | 0                   |
// | 5     | List         | Pages | one default page, ID 1 |
class TWukEventItem : public TCatalogItem {
 public:
  explicit TWukEventItem(int32_t ID) : TCatalogItem(ID) { TWukEventItem::Clear(); }

  int32_t X;  // tile column
  int32_t Y;  // tile row
  TWukEventPage Pages;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
};

// The events of a map (stored in the map file).
class TWukEvent : public TCatalogOf<TWukEventItem> {
 public:
  TWukEvent() : TCatalogOf("指定了无效的命令。") {}
};
