// The field scene (scene 0): the map on which the party walks.
//
// Its Update advances the whole field world by one frame in a fixed order
// (the characters and the parallel common events, the message window, the
// timers, the screen effects and pictures, the main interpreter, the
// panorama, a pending transfer); its Draw paints the map in layers with the
// characters sorted by depth. It also carries out what the game state asks
// of the field: the start of a battle, the inn's rest, the game over when
// the whole party is down, and the transfer of the party to another place.
//
// Re-entry: the battle start, the inn's rest, a transfer and the party's
// defeat run frame loops of their own from inside an interpreter command,
// and CheckPartyDefeated runs this very Update (and the interpreter in it)
// until the message window has gone. The character loops hold indices and
// stop as soon as the live map was set up anew.
#pragma once

#include <cstdint>

#include "game/SceneLink.h"
#include "scenes/WS_Base.h"

class TWukgCharacter;
class TWukMessageWindow;

class TWukFieldScene : public TWukScene, public TFieldSceneLink {
 public:
  TWukFieldScene(TGameState& state, TWukMessageWindow& messageWindow);

  // Entered, the pending transfer and its place back to 0; force draw stays.
  void Reset() override;
  // One frame of the field world (the main loop's scene 0).
  void Update();
  void Draw() override;

  // TFieldSceneLink.
  void StartBattle() override;
  void InnRest() override;
  void CheckPartyDefeated() override;
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) override;
  void PerformTeleport() override;
  // One update of the map events and the parallel common events (after a
  // transfer, and by the menu after an item or skill was used). The party
  // and the vehicles do not move.
  void RefreshEvents() override;

  // The scene has faded in since it was last left.
  bool Entered = false;
  bool TransferPending = false;
  int32_t TransferMap = 0;
  int32_t TransferX = 0;
  int32_t TransferY = 0;
  // Draw even while the loop is behind; Draw clears it.
  bool ForceDraw = false;
  // 0 keeps the party's facing, 1 up, 2 right, 3 down, 4 left.
  int32_t TransferDirection = 0;

 private:
  // The character steps of Update: every character's once-a-frame flag
  // cleared, then (after the parallel common events) each updated, in the
  // live map's order.
  void ClearUpdateFlags();
  void UpdateCharacters();
  void DrawTimers();
  // The battle's condition from its terrain, unless the caller set one.
  void RollBattleCondition(TBattleSceneLink& battle);
  // Every member back to full HP and SP, without states.
  void RecoverParty();
  bool AnyMemberAlive();

  // The screen effects and the pictures in the frame's order, and what a
  // change of map stops.
  void UpdateScreenEffects();
  void UpdatePictures();
  void DrawWeather();
  void DrawPictures();
  void DrawMapAnimation();
  void StopEffectsOfOldMap();

  TWukMessageWindow& messageWindow_;
};

// The characters' drawing order within a layer list: layer, then screen y
// (sprite bottom), then the party after any other character, then screen x.
// Characters equal in all four keys keep their order.
struct TCharacterDepth {
  TWukgCharacter* Character = nullptr;
  int32_t Layer = 0;
  int32_t Y = 0;
  bool IsParty = false;
  int32_t X = 0;
};
bool CompareCharacterDepth(const TCharacterDepth& a, const TCharacterDepth& b);
