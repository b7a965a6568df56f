/*
 * Handles the vehicles as characters with their own start position, look, terrain rules and
 * drawing. GraphicName and GraphicIndex choose between a stored override and the database,
 * RefreshGraphic copies the choice into SpriteFile and SpriteIndex, and Draw reads only those two,
 * so a changed override shows after the next refresh. While the vehicle is ridden, FollowParty
 * copies the party's position into it. Aboard switches Draw from the plain character drawing to
 * the lifted one with a shadow, whose height comes from RiseCounter and DescentCounter.
 */
#include "game/WGD_Ship.h"

#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/WD_ChipSet.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/ScreenLink.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_System.h"
#include "media/NimbalSheet.h"

// Kind has to be set before the body runs, because Clear picks the start position, speed and
// graphic by it.
TWukgShip::TWukgShip(TGameState& state, int32_t kind) : TWukgCharacter(state, 0), Kind(kind) {
  TWukgShip::Clear();
}

void TWukgShip::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 101:
      DefineInteger(Desc, Kind, 0);
      break;
    case 106:
      DefineInteger(Desc, RiseCounter, 0);
      break;
    case 107:
      DefineInteger(Desc, DescentCounter, 0);
      break;
    case 111:
      DefineString(Desc, GraphicOverrideName, true);
      break;
    case 112:
      DefineInteger(Desc, GraphicOverrideIndex, 0);
      break;
    default:
      TWukgCharacter::DescribeField(ID, Desc, Reading);
      break;
  }
}

void TWukgShip::Clear() {
  const int32_t kind = Kind;
  TWukgCharacter::Clear();
  // Put back before the lines below use it, so they see the right vehicle whatever the base Clear
  // did to it.
  Kind = kind;
  const TWukMapTree* tree = state_.MapTree;
  MapId = tree ? tree->StartMapId(Kind) : 0;
  X = tree ? tree->StartX(Kind) : 0;
  Y = tree ? tree->StartY(Kind) : 0;
  Speed = Kind == kVehicleAirship ? 5 : 4;
  Park();
  RiseCounter = 0;
  DescentCounter = 0;
  GraphicOverrideName.clear();
  GraphicOverrideIndex = 0;
  RefreshGraphic();
}

void TWukgShip::LoadFromStream(TStream& Stream) {
  const int32_t kind = Kind;
  TWukgCharacter::LoadFromStream(Stream);
  // The kind is the vehicle's, whatever the record says.
  Kind = kind;
  // The record may have brought in another override, so the sprite fields are worked out again
  // from it.
  RefreshGraphic();
}

// ---- graphic ----

namespace {

// The database's sheet and index of a vehicle kind.
std::string DatabaseSheet(int32_t kind) {
  const TWukSystem& db = DbSystemOrDefaults();
  switch (kind) {
    case kVehicleBoat:
      return db.BoatSheet;
    case kVehicleShip:
      return db.ShipSheet;
    case kVehicleAirship:
      return db.AirshipSheet;
    default:
      // An unknown kind has no sheet; RefreshGraphic then acquires nothing and the aboard branch
      // of Draw returns early.
      return std::string();
  }
}

int32_t DatabaseIndex(int32_t kind) {
  const TWukSystem& db = DbSystemOrDefaults();
  switch (kind) {
    case kVehicleBoat:
      return db.BoatIndex;
    case kVehicleShip:
      return db.ShipIndex;
    case kVehicleAirship:
      return db.AirshipIndex;
    default:
      return 0;
  }
}

}  // namespace

std::string TWukgShip::GraphicName() const {
  return GraphicOverrideName.empty() ? DatabaseSheet(Kind) : GraphicOverrideName;
}

int32_t TWukgShip::GraphicIndex() const {
  // The name alone decides for both values: with an empty name, a stored index of 3 is ignored and
  // the database's index is used.
  return GraphicOverrideName.empty() ? DatabaseIndex(Kind) : GraphicOverrideIndex;
}

void TWukgShip::RefreshGraphic() {
  SpriteFile = GraphicName();
  SpriteIndex = GraphicIndex();
  if (!SpriteFile.empty() && state_.MapFile) state_.MapFile->CharSetGraphic().Acquire(SpriteFile);
}

void TWukgShip::SetGraphicOverride(const std::string& name, int32_t index) {
  // The database's own look stores no override.
  const bool own = name == DatabaseSheet(Kind) && index == DatabaseIndex(Kind);
  GraphicOverrideName = own ? std::string() : name;
  GraphicOverrideIndex = own ? 0 : index;
}

void TWukgShip::Park() {
  MoveDirection = kDirLeft;
  Facing = kDirLeft;
}

void TWukgShip::FollowParty(TWukgParty& party) {
  UpdatedThisFrame = 1;
  MapId = party.MapId;
  X = party.X;
  Y = party.Y;
  MoveDirection = party.MoveDirection;
  Facing = party.Facing;
  // With the step progress copied too, the vehicle stays level with the party between two cells.
  SubStep = party.SubStep;
  UpdateAnimation();
  EndForcedRoute();
}

// ---- movement ----

bool TWukgShip::IsOnScreen() {
  if (!state_.Party || MapId != state_.Party->MapId) return false;
  return TWukgCharacter::IsOnScreen();
}

bool TWukgShip::CollidesWith(TWukgCharacter& other, bool tileBlocksSameLevel) {
  // The party never blocks a vehicle, since FollowParty puts both on the same cell.
  if (&other == state_.Party.get()) return false;
  return TWukgCharacter::CollidesWith(other, tileBlocksSameLevel);
}

bool TWukgShip::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  TWukgMap& map = Map();
  if (!map.IsValidCell(toX, toY)) return false;
  // Walk-through skips events and terrain, but not the map bounds tested above.
  if (EffectiveWalkThrough) return true;
  toX = map.RoundX(toX);
  toY = map.RoundY(toY);
  // The airship passes over whatever occupies the cell; boat and ship are stopped by it.
  if (Kind != kVehicleAirship && CellTaken(toX, toY, false)) return false;
  const TWukChipSetItem* chipSet = map.ChipSet();
  const int32_t terrainId = chipSet ? chipSet->TerrainOfTile(map.LowerTile(toX, toY)) : 0;
  if (DbGround == nullptr) return false;
  const TWukGroundItem& terrain = DbGround->ItemById(terrainId);
  switch (Kind) {
    case kVehicleBoat:
      if (!terrain.BoatPassable) return false;
      break;
    case kVehicleShip:
      if (!terrain.ShipPassable) return false;
      break;
    case kVehicleAirship:
      return terrain.AirshipPassable != 0;
    default:
      return false;
  }
  // Boat and ship: water shows through the upper tile (0x10), or through a
  // tile event below characters that stands there.
  int32_t upper = map.UpperTile(toX, toY);
  const int32_t tileEvent = map.TileEventAt(toX, toY, 0);
  // Both layers need the bit: a tile event without it replaces the upper tile and fails the test
  // below, while one that has it leaves the decision to the map's own upper tile.
  if (tileEvent > 0 && (map.UpperPassability(tileEvent) & 0x10) == 0) upper = tileEvent;
  return (map.UpperPassability(upper) & 0x10) != 0;
}

void TWukgShip::UpdateAnimation() {
  // A parked airship stands still.
  if (Kind == kVehicleAirship && !Aboard) {
    Pattern = 1;
    return;
  }
  AnimationCounter += 1;
  // The pattern steps on every 12th call while RestCounter is 0 and every 16th while it is above
  // 0, running 0, 1, 2, 3 and back to 0.
  if ((RestCounter == 0 && AnimationCounter > 11) || (RestCounter > 0 && AnimationCounter > 15)) {
    Pattern = (Pattern + 1) % 4;
    AnimationCounter = 0;
  }
  if (Jumping) Pattern = 1;
}

void TWukgShip::UpdateMovement() { ExecuteMoveRoute(true); }

// ---- drawing ----

void TWukgShip::Draw(TNimbalBoard& board) {
  if (!Aboard) {
    TWukgCharacter::Draw(board);
    return;
  }
  if (!Present || SpriteFile.empty()) return;
  const int32_t x = ScreenX();
  int32_t y = ScreenY() - JumpHeight();
  if (state_.System) {
    // The shadow on the board drawn on.
    TWukSystemGraphic& skin = state_.System->Skin;
    // The skin is shared with other drawing, so its own screen is put back after the shadow.
    TNimbalBoard* kept = skin.Screen();
    skin.SetScreen(&board);
    // Drawn before the lift is taken off y, so the shadow stays on the ground, under the vehicle.
    // Its last value runs from 0 at boarding (256 - 256) to 256 when fully risen, and back down
    // with DescentCounter.
    skin.DrawAirshipShadow(x - 8, y - 16, DescentCounter <= 0 ? 256 - RiseCounter : DescentCounter);
    skin.SetScreen(kept);
  }
  // The lift is at most 16 pixels: RiseCounter 256 gives 0, 128 gives 8 and 0 gives 16. In
  // descent, DescentCounter 64 leaves 4.
  if (DescentCounter <= 0) y -= (256 - RiseCounter) / 16;
  else y -= DescentCounter / 16;
  TWukCharSetGraphic& sheets = Map().CharSetGraphic();
  int32_t index = sheets.IndexOfName(SpriteFile);
  // The sheet may not be loaded yet, for example when RefreshGraphic ran without a map file.
  if (index < 0) index = sheets.Acquire(SpriteFile);
  TNimbalSheet& sheet = sheets.Sheet(index);
  sheet.ColorControl.SetFlash(0, 0, 0, 0, false);
  if (state_.ScreenLink) state_.ScreenLink->ApplyScreenColors(sheet.ScreenColorControl);
  else sheet.ScreenColorControl.Reset(false);
  sheets.DepthLevel = Transparency;
  sheets.DrawFrame(board, x, y, index, SpriteIndex, Facing, Pattern, BushDepth());
}
