/*
 * Builds the game state and routes the scene index and frame counter to where they live. While the
 * system record exists both are read and written there; before it is made and after it is
 * destroyed, the private fields serve. These methods copy nothing between the two places.
 */
#include "game/GameState.h"

#include "game/GameAudio.h"
#include "game/SaveData.h"
#include "game/WGD_CmnEvent.h"
#include "game/WGD_Map.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "game/WGD_Teleport.h"
#include "game/interpreter/BattleScripter.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/DelphiMath.h"

// Defined here, where the object types are complete, so that the header can
// hold them through forward declarations.
TGameState::TGameState(TGameFlags& flags, TSceneLinks& links)
    : Flags(flags), Links(links), Audio(&FlatGameAudio()) {}
TGameState::~TGameState() = default;

uint8_t TGameState::SceneIndex() const { return System ? System->SceneIndex : sceneIndex_; }

void TGameState::SetSceneIndex(uint8_t index) {
  if (System) System->SceneIndex = index;
  else sceneIndex_ = index;
}

int32_t TGameState::FrameCounter() const { return System ? System->FrameCounter : frameCounter_; }

// The reference picks the place once, so the read and the write meet the same counter.
void TGameState::AdvanceFrameCounter() {
  int32_t& counter = System ? System->FrameCounter : frameCounter_;
  counter = delphi::AddW(counter, 1);
}
