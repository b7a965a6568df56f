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

class TGameAudio;
class TNimbalDraw;
class TMultiInput;
class TWukgPartyActors;
class TScreenLink;
class TScriptLink;
class TWukgMap;
class TWukgMonster;
class TWukgPanorama;
class TWukgParty;
class TWukgPartyInfo;
class TWukgPartyWalkers;
class TWukgPlayer;
class TWukgShip;
class TWukgSaveHeader;
class TWukgPicture;
class TWukgScreen;
class TWukgSystem;
class TWukgCommonEvent;
class TWukgScripter;
class TWukgBattleScripter;
class TWukgTeleport;
class TWukMap;
class TWukMapTree;
struct TSceneLinks;

struct TGameState {
  TGameState(TGameFlags& flags, TSceneLinks& links);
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
  // The audio calls: the flat audio interface (silent until the main form
  // opens the audio object), or the recording audio of a test. Never null.
  TGameAudio* Audio;

  // The loaded map file and the map tree (owned by the main form).
  TWukMap* MapFile = nullptr;
  TWukMapTree* MapTree = nullptr;

  // The current scene (0 field ... 8 debug, see game/SceneLink.h) and the
  // main loop's frame counter. Every reader and writer goes through these.
  // They are the system record's (chunks 1 and 11 of its save); a state that
  // has no system record yet keeps its own.
  uint8_t SceneIndex() const;
  void SetSceneIndex(uint8_t index);
  int32_t FrameCounter() const;
  // One more frame; wraps round like a 32-bit sum.
  void AdvanceFrameCounter();

  // What the party info and the save header read of the actors; set when
  // the actors join (null: members have no name, face, level or HP).
  TWukgPartyActors* PartyActors = nullptr;
  // What the party walker reads and does to the actors (game/WGD_Party.h);
  // null: no sprite for the party, no terrain damage, no step states.
  TWukgPartyWalkers* PartyWalkers = nullptr;
  // What the live map asks of the event interpreter (game/ScriptLink.h); set
  // when the interpreter joins (null: no script runs).
  TScriptLink* Scripts = nullptr;
  // The screen effects the map characters read and tell (game/ScreenLink.h);
  // null: no shake, a neutral tone, no flash.
  TScreenLink* ScreenLink = nullptr;

  // The game-state objects, in the root's order of creation, join below as
  // their units land (each a std::unique_ptr, created by the root; see
  // game/SaveData.h for how an object joins).
  std::unique_ptr<TWukgSaveHeader> Header;              // 1, chunk 100
  std::unique_ptr<TWukgSystem> System;                  // 2, chunk 101
  std::unique_ptr<TWukgScreen> Screen;                  // 3, chunk 102 (also the ScreenLink)
  std::unique_ptr<TWukgPicture> Picture;                // 4, chunk 103
  std::unique_ptr<TWukgParty> Party;                    // 5, chunk 104
  std::unique_ptr<TWukgShip> Boat;                      // 6, chunk 105
  std::unique_ptr<TWukgShip> Ship;                      // 7, chunk 106
  std::unique_ptr<TWukgShip> Airship;                   // 8, chunk 107
  std::unique_ptr<TWukgPlayer> Actors;                  // 9, chunk 108
  std::unique_ptr<TWukgPartyInfo> PartyInfo;            // 10, chunk 109
  std::unique_ptr<TWukgTeleport> Teleport;              // 11, chunk 110
  std::unique_ptr<TWukgMap> Map;                        // 12, chunk 111
  std::unique_ptr<TWukgPanorama> Panorama;              // 13, chunk 112
  std::unique_ptr<TWukgScripter> Scripter;              // 14, chunk 113 (the main interpreter)
  std::unique_ptr<TWukgCommonEvent> CommonEvent;        // 15, chunk 114
  std::unique_ptr<TWukgMonster> Troop;                  // 16, not saved
  std::unique_ptr<TWukgBattleScripter> BattleScripter;  // 17, not saved

 private:
  uint8_t sceneIndex_ = 0;
  int32_t frameCounter_ = 0;
};
