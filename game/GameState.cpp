#include "game/GameState.h"

#include "media/DelphiMath.h"

// Defined here, where the object types are complete, so that the header can
// hold them through forward declarations.
TGameState::~TGameState() = default;

void TGameState::AdvanceFrameCounter() { frameCounter_ = delphi::AddW(frameCounter_, 1); }
