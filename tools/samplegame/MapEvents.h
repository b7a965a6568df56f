// The events of each map: villagers, doors, chests, the inn, the shop, the
// boss and the ways between the maps.
#pragma once

class TWukMap;

namespace sample {

void TownEvents(TWukMap& map);
void HouseEvents(TWukMap& map);
void FieldEvents(TWukMap& map);
void CaveEvents(TWukMap& map);
void ShrineEvents(TWukMap& map);

}  // namespace sample
