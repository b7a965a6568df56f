#include "game/GameState.h"

// Defined here, where the object types are complete, so that the header can
// hold them through forward declarations.
TGameState::~TGameState() = default;
