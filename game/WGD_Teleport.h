// The teleport list: the escape point and the teleport targets that events
// registered, which the menu's teleport and escape skills use.
//
// Stored as chunk 110 of the save file: a list whose item 0 is the escape
// point and whose other items are targets by ascending map id; each item:
//   1 Integer MapId 0   2 Integer X 0   3 Integer Y 0
//   4 Boolean SwitchOnArrival 0         5 Integer SwitchId 0
// Map ids of 0 and below name no target: setting or removing one does
// nothing, and a loaded list keeps no item below id 0, so the escape point
// stays first.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

struct TGameState;

class TWukgTeleportItem : public TCatalogItem {
 public:
  explicit TWukgTeleportItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  int32_t MapId;
  int32_t X;
  int32_t Y;
  uint8_t SwitchOnArrival;
  int32_t SwitchId;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;

  // An escape point is set when its map id is above 0.
  bool IsSet() const { return MapId > 0; }
  // Moves the party here: out of any vehicle, onto the map (an area's parent
  // map), facing down; the arrival switch; every event chooses its page.
  void Teleport(TGameState& State) const;
};

class TWukgTeleport : public TCatalogOf<TWukgTeleportItem> {
 public:
  TWukgTeleport() { Clear(); }

  // Emptied, then the escape point (id 0).
  void Clear();
  void LoadFromStream(TStream& Stream) override;

  TWukgTeleportItem& EscapePoint() const { return TargetAt(0); }
  // Assertion failure when there is none.
  TWukgTeleportItem& TargetAt(int32_t Index) const;
  TWukgTeleportItem& TargetOfMap(int32_t MapId) const;
  // The switch flag is kept as the byte given (non-zero turns the switch on).
  void SetTarget(int32_t MapId, int32_t X, int32_t Y, uint8_t SwitchOnArrival, int32_t SwitchId);
  void RemoveTarget(int32_t MapId);
};
