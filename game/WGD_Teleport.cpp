/*
 * Keeps the saved list of teleport destinations and moves the party to one of them. The item with
 * id 0 is the escape point, created again after each clear and load; the other items use their map
 * id as item id, so setting a map twice replaces its target. Teleporting changes the world in a
 * fixed order: vehicle, position, switch, event pages.
 */
#include "game/WGD_Teleport.h"

#include <algorithm>

#include "data/WD_MapTree.h"
#include "game/GameState.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterWorld.h"
#include "media/GameErrors.h"

void TWukgTeleportItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, MapId, 0);
      break;
    case 2:
      DefineInteger(Desc, X, 0);
      break;
    case 3:
      DefineInteger(Desc, Y, 0);
      break;
    case 4:
      DefineBoolean(Desc, SwitchOnArrival, 0);
      break;
    case 5:
      DefineInteger(Desc, SwitchId, 0);
      break;
  }
}

void TWukgTeleportItem::Clear() {
  TCatalogItem::Clear();
  MapId = 0;
  X = 0;
  Y = 0;
  SwitchOnArrival = 0;
  SwitchId = 0;
}

void TWukgTeleportItem::Teleport(TGameState& State) const {
  // Read first: the move refreshes the events, whose scripts may change the
  // list this item lives in.
  const int32_t mapId = MapId, x = X, y = Y, switchId = SwitchId;
  const bool switchOn = SwitchOnArrival != 0;
  scripter_world::LeaveVehicle(State);
  const TWukMapTree* tree = State.MapTree;
  if (!tree) throw EGameError("指定了无效的地图。");
  const TWukMapTreeItem& node = tree->ItemById(mapId);
  const int32_t destination = node.IsArea() ? node.ParentId : mapId;
  scripter_world::PlaceParty(State, destination, x, y);
  // Set before the pages are refreshed, so events that depend on the switch already see it.
  if (switchOn && State.System) State.System->SetSwitch(switchId, 1);
  scripter_world::RefreshAllPages(State);
}

void TWukgTeleport::Clear() {
  TCatalog::Clear();
  GetOrCreate(0);
}

void TWukgTeleport::LoadFromStream(TStream& Stream) {
  TCatalog::LoadFromStream(Stream);
  // EscapePoint reads position 0, so an item with a negative id would take its place in the
  // ascending list.
  Items.erase(std::remove_if(Items.begin(), Items.end(), [](const auto& item) { return item->ID < 0; }),
              Items.end());
  GetOrCreate(0);
}

TWukgTeleportItem& TWukgTeleport::TargetAt(int32_t Index) const {
  // Index is a position in the list, not a map id.
  TWukgTeleportItem* item = Index < 0 ? nullptr : ItemAt(Index);
  GAME_ASSERT_AT(item != nullptr, 169);
  return *item;
}

TWukgTeleportItem& TWukgTeleport::TargetOfMap(int32_t MapId) const {
  TWukgTeleportItem* item = Find(MapId);
  GAME_ASSERT_AT(item != nullptr, 176);
  return *item;
}

void TWukgTeleport::SetTarget(int32_t MapId, int32_t X, int32_t Y, uint8_t SwitchOnArrival,
                              int32_t SwitchId) {
  // Id 0 would overwrite the escape point.
  if (MapId <= 0) return;
  TWukgTeleportItem& item = *GetOrCreate(MapId);
  item.MapId = MapId;
  item.X = X;
  item.Y = Y;
  item.SwitchOnArrival = SwitchOnArrival;
  item.SwitchId = SwitchId;
}

void TWukgTeleport::RemoveTarget(int32_t MapId) {
  // Keeps the escape point from being erased.
  if (MapId <= 0) return;
  auto it = std::find_if(Items.begin(), Items.end(), [MapId](const auto& item) { return item->ID == MapId; });
  if (it != Items.end()) Items.erase(it);
}
