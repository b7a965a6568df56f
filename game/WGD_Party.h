// The party's character on the map: the one the player steers. Each frame,
// while it stands on a cell, it decides in a fixed order what comes next:
// the airship's lift, the forced route, an encounter battle, the menu, the
// touch and auto-start checks, the held direction key, boarding a vehicle
// and the action key. It carries the camera (the party's place on the screen
// and the pan that event commands ask for), the random-encounter counter,
// terrain damage, and what entering another map brings (the map set up,
// music, battle background and permissions inherited through the map tree).
//
// Added to the character's record (chunk, kind, value after Clear); saved as
// chunk 104:
//   101 Boolean Boarding 0           stepping onto a boat or ship
//   102 Boolean Riding 0             the party rides a vehicle
//   103 Integer VehicleKind 0        0 none, 1 boat, 2 ship, 3 airship
//   104 Boolean Leaving 0            stepping off a boat or ship
//   105 Integer SpeedBeforeBoarding 4
//   108 Boolean MenuRequested 0
//   111 Boolean CameraFollows 1
//   112 Integer CameraOffsetX 2304   the party's x x 256 minus the scroll x
//   113 Integer CameraOffsetY 1792
//   114 Integer PanTargetX 2304      115 Integer PanTargetY 1792
//   121 Integer PanSpeed 16          sixteenths of a pixel a frame
//   124 Integer EncounterTotal 0     125 Boolean EncounterPending 0
//   131 Integer MapSaveCounter 0     the map file's save counter at the save
//   132 Integer DataBaseSaveCounter 0
// Clear also sets the speed to 4.
#pragma once

#include <cstdint>
#include <string>

#include "game/WGD_Character.h"

class TWukgShip;

// What the party walker needs of the actors: the leader's walking graphic,
// terrain damage and the states counted by steps. The actors' unit answers
// it and sets TGameState::PartyWalkers; until then the party has no sprite,
// takes no terrain damage and counts no step states.
class TWukgPartyWalkers {
 public:
  virtual ~TWukgPartyWalkers() = default;
  virtual std::string CharSetName(int32_t actorId) const = 0;
  virtual int32_t CharSetIndex(int32_t actorId) const = 0;
  // The walking graphic is drawn translucent.
  virtual bool CharSetTransparent(int32_t actorId) const = 0;
  virtual bool ProtectedFromTerrain(int32_t actorId) const = 0;
  virtual void TerrainDamage(int32_t actorId, int32_t amount) = 0;
  virtual void TerrainHeal(int32_t actorId, int64_t amount) = 0;
  // Every member's states that wear off by steps.
  virtual void UpdateStepStates() = 0;
};

// Pan speeds (sixteenths of a pixel a frame) by pan-speed number 1-6; other
// numbers read the nearest entry.
int32_t PanSpeedOfNumber(int32_t number);  // 4, 8, 16, 32, 64, 128

class TWukgParty : public TWukgCharacter {
 public:
  explicit TWukgParty(TGameState& state);

  uint8_t Boarding;
  uint8_t Riding;
  int32_t VehicleKind;
  uint8_t Leaving;
  int32_t SpeedBeforeBoarding;
  uint8_t MenuRequested;
  uint8_t CameraFollows;
  int32_t CameraOffsetX;
  int32_t CameraOffsetY;
  int32_t PanTargetX;
  int32_t PanTargetY;
  int32_t PanSpeed;
  int32_t EncounterTotal;
  uint8_t EncounterPending;
  int32_t MapSaveCounter;
  int32_t DataBaseSaveCounter;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
  // The record, then the map set up again from the map file; the camera
  // offsets stay as read and the view stands by them.
  void LoadFromStream(TStream& Stream) override;
  // The map file's and the database's save counters first, then the record.
  void SaveToStream(TStream& Stream) override;

  bool CollidesWith(TWukgCharacter& other, bool tileBlocksSameLevel) override;
  // While the party rides, the vehicle's own rule decides.
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void MoveStep(int32_t direction) override;
  void AdvanceStep(int32_t amount) override;
  void UpdateMovement() override;
  void SetGraphic(const std::string& file, int32_t index) override;
  void SetPosition(int32_t mapId, int32_t newX, int32_t newY) override;
  void Update() override;
  void Draw(TNimbalBoard& board) override;

  // The vehicle of VehicleKind; null for none.
  TWukgShip* Vehicle() const;
  bool InAirship() const { return Riding && VehicleKind == 3; }

  // The first member's walking graphic; none without members.
  void RefreshGraphic();
  void ResetWalkAnimation();
  // Start the live events of the trigger on the party's cell (below or above
  // characters) or ahead of it (same level, across counters up to four
  // cells); whether one was started.
  bool TriggerEventsHere(int32_t trigger, bool byKey);
  bool TriggerEventsInFront(int32_t trigger, bool byKey);
  // Boards the vehicle ahead or under the party, or leaves the one ridden;
  // whether it acted.
  bool BoardOrLeaveVehicle();
  void ForceLeaveVehicle();
  // Direction 0 up, 1 right, 2 down, 3 left.
  void StartPan(int32_t direction, int32_t cells, int32_t speedNumber);
  void ResetPan(int32_t speedNumber);
  int32_t PanFramesLeft() const;
  void SetCameraOffsetX(int32_t v);
  void SetCameraOffsetY(int32_t v);
  // After each step: the encounter counter and its chance.
  void UpdateEncounterSteps();
  // Picks a troop of the map and its areas and starts the battle.
  void StartEncounter();
  // The airship's rise and descent; true while it goes on.
  bool UpdateAirshipLift();
  bool CanLandAirship();

 private:
  bool StartEventsOn(int32_t cellX, int32_t cellY, int32_t trigger, bool byKey, bool sameLevel);
  void ApplyTerrainOfStep();
  void EnterMapSettings();
  bool MessageWindowVisible() const;
  bool TestPlayWalk() const;
  void PlayVehicleReturnMusic();
  void ScrollCameraBy(int32_t dx, int32_t dy, int32_t amount);
  // The view where the camera offsets put the party's cell; the panorama
  // follows.
  void PlaceView();
};
