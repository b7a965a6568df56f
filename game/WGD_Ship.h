// The three vehicles the party can ride: kind 1 the boat, 2 the ship, 3 the
// airship. Each stands on its own map until the party boards it; while the
// party rides it the vehicle follows the party and its terrain rules decide
// where the party may go. The airship rises after boarding and descends
// before landing, drawn with a shadow.
//
// Added to the character's record (chunk, kind, value after Clear); saved as
// chunks 105 (boat), 106 (ship) and 107 (airship):
//   101 Integer Kind (given to the constructor, kept by Clear)
//   106 Integer RiseCounter 0     (airship: 256 at boarding, down to 0)
//   107 Integer DescentCounter 0  (airship: 256 when landing starts, down to 0)
//   111 String  GraphicOverrideName (empty: the database's sheet)
//   112 Integer GraphicOverrideIndex 0
#pragma once

#include <cstdint>
#include <string>

#include "game/WGD_Character.h"

class TWukgParty;

enum : int32_t {
  kVehicleNone = 0,
  kVehicleBoat = 1,
  kVehicleShip = 2,
  kVehicleAirship = 3,
};

class TWukgShip : public TWukgCharacter {
 public:
  TWukgShip(TGameState& state, int32_t kind);

  int32_t Kind;
  int32_t RiseCounter;
  int32_t DescentCounter;
  std::string GraphicOverrideName;
  int32_t GraphicOverrideIndex;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // At the map tree's start position of the kind, parked, with the
  // database's graphic.
  void Clear() override;
  // The record, then the graphic refreshed.
  void LoadFromStream(TStream& Stream) override;

  bool IsOnScreen() override;
  bool CollidesWith(TWukgCharacter& other, bool tileBlocksSameLevel) override;
  // Only the target cell and its terrain decide.
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void UpdateAnimation() override;
  // A vehicle moves only by its forced route.
  void UpdateMovement() override;
  void Draw(TNimbalBoard& board) override;

  std::string GraphicName() const;
  int32_t GraphicIndex() const;
  void RefreshGraphic();
  // Stores the override; the database's own sheet and index store none.
  void SetGraphicOverride(const std::string& name, int32_t index);
  // Facing left.
  void Park();
  // Marks the vehicle updated this frame and puts it where the party is.
  void FollowParty(TWukgParty& party);
};
