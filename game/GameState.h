// The live state of one game in play, handed by reference to every
// game-state object, the interpreter and the scenes.
//
// Nothing of a game in play lives in a process-wide variable: the main form
// owns one TGameState for the run, and a test builds a small one in memory.
// The loaded game data (the database tables, the map tree and the map file)
// stay where the data layer keeps them; the state refers to them.
//
// The root (TWukgSaveData, game/SaveData.h) creates the objects below in its
// order, clears them for a new game and saves and loads them. Each object
// joins here when its unit lands, under the name it has here.
#pragma once

#include <cstdint>
#include <memory>

#include "game/GameFlags.h"

class TNimbalDraw;
class TMultiInput;
class TWukMap;
class TWukMapTree;
struct TSceneLinks;

struct TGameState {
  TGameState(TGameFlags& flags, TSceneLinks& links) : Flags(flags), Links(links) {}
  TGameState(const TGameState&) = delete;
  TGameState& operator=(const TGameState&) = delete;
  ~TGameState();

  // Start-up state of the run.
  TGameFlags& Flags;
  // The calls up into the scenes (message window and pool, scene base, field,
  // battle, shop, name entry, save scene); set by the main form, recording
  // fakes in tests.
  TSceneLinks& Links;

  // Services: the presentation component (nested loops present through it)
  // and the input object. Null where a test runs without them.
  TNimbalDraw* Draw = nullptr;
  TMultiInput* Input = nullptr;

  // The loaded map file and the map tree (owned by the main form).
  TWukMap* MapFile = nullptr;
  TWukMapTree* MapTree = nullptr;

  // The current scene (0 field ... 8 debug, see game/SceneLink.h) and the
  // main loop's frame counter. Every reader and writer goes through these;
  // they belong to the system record.
  uint8_t SceneIndex() const { return sceneIndex_; }
  void SetSceneIndex(uint8_t index) { sceneIndex_ = index; }
  int32_t FrameCounter() const { return frameCounter_; }
  // One more frame; wraps round like a 32-bit sum.
  void AdvanceFrameCounter();

  // The game-state objects, in the root's order of creation, join below as
  // their units land (each a std::unique_ptr, created by the root).

 private:
  uint8_t sceneIndex_ = 0;
  int32_t frameCounter_ = 0;
};
