// The system record of a game in play: the running scene, the frame counter,
// the switches and variables, the message options and the face of messages,
// the music and sound slots, the transitions, the permissions and the save
// counters. It owns the system skin and plays every music and sound the game
// names by its stored settings.
//
// Slots with a database fallback: a music or sound override with an empty
// name, or a transition override of 255, stands for the database's value
// (DbSystem), so a game whose database changes after a save follows the
// database. A setter given exactly the database's value stores the empty
// form; any other value is stored as a copy.
//
// Stored as chunk 101 of the save file:
//
//   1   Fixed 1 byte  SceneIndex (always written)
//   11  Integer 0     FrameCounter
//   21  String        SystemGraphicOverride (omitted when empty)
//   22  Integer 0     WindowBackOverride
//   23  Integer 0     FontKindOverride
//   31  Integer 0     SwitchCount
//   32  Block         Switches (SwitchCount bytes)
//   33  Integer 0     VariableCount
//   34  Block         Variables (VariableCount x 4 bytes, little-endian)
//   41  Integer 0     MessageTransparent
//   42  Integer 2     MessagePosition
//   43  Boolean 1     MessageAutoAvoid
//   44  Boolean 0     KeepEventsMoving
//   51  String        FaceName (omitted when empty)
//   52  Integer 0     FaceIndex
//   53  Integer 0     FaceRight
//   54  Boolean 0     FaceMirrored
//   55  Boolean 0     EventMessage
//   61  Boolean 0     MusicStopped
//   71..74  Record    title, battle, victory, inn music overrides
//   75..78  Record    CurrentMusic, VehicleReturnMusic, BattleReturnMusic, MemorisedMusic
//   79..82  Record    boat, ship, airship, game-over music overrides
//   91..102 Record    the twelve sound overrides (cursor ... item use)
//   111..116 Fixed 1 byte  the six transition overrides
//   121..124 Boolean 1     TeleportAllowed, EscapeAllowed, SaveAllowed, MenuAllowed
//   125 String        MapBattleBackground (omitted when empty)
//   131 Integer 0     SaveCount
//   132 Integer 1     LastSaveSlot
//   140 Boolean 0     BattleWaitMode
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_System.h"
#include "game/GR_System.h"
#include "media/NimbalSheet.h"

struct TGameState;

class TWukgSystem : public TCatalogBaseItem {
 public:
  // The state gives the presentation component (its timing is re-based after
  // a music starts, and the skin draws on its screen board) and the audio.
  explicit TWukgSystem(TGameState& State);

  uint8_t SceneIndex;  // 0 field, 1 menu, 2 battle, 3 shop, 4 name, 5 save, 6 title, 7 game over, 8 debug
  int32_t FrameCounter;
  std::string SystemGraphicOverride;
  int32_t WindowBackOverride;  // 0 stretch, other values tile
  int32_t FontKindOverride;    // 0 gothic, other values mincho
  TWukSystemGraphic Skin;
  int32_t SwitchCount;
  std::vector<uint8_t> Switches;  // switch 1 is byte 0; 0 off, 1 on
  int32_t VariableCount;
  std::vector<uint8_t> Variables;  // variable 1 is bytes 0..3
  int32_t MessageTransparent;
  int32_t MessagePosition;  // 0 top, 1 middle, 2 bottom
  uint8_t MessageAutoAvoid;
  uint8_t KeepEventsMoving;
  std::string FaceName;
  int32_t FaceIndex;  // 4 columns of 48 x 48
  int32_t FaceRight;
  uint8_t FaceMirrored;
  TNimbalSheet FaceSheet;  // 48 x 48, transparent
  uint8_t EventMessage;
  uint8_t MusicStopped;
  TWukMusic CurrentMusic;
  TWukMusic VehicleReturnMusic;
  TWukMusic BattleReturnMusic;
  TWukMusic MemorisedMusic;
  TWukMusic TitleMusicOverride, BattleMusicOverride, VictoryMusicOverride, InnMusicOverride,
      BoatMusicOverride, ShipMusicOverride, AirshipMusicOverride, GameOverMusicOverride;
  TWukSound CursorSoundOverride, DecisionSoundOverride, CancelSoundOverride, BuzzerSoundOverride,
      BattleStartSoundOverride, EscapeSoundOverride, NoAnimationSoundOverride, EnemyDamageSoundOverride,
      ActorDamageSoundOverride, EvasionSoundOverride, EnemyDeathSoundOverride, ItemUseSoundOverride;
  uint8_t TeleportEraseOverride, TeleportShowOverride, BattleStartEraseOverride, BattleStartShowOverride,
      BattleEndEraseOverride, BattleEndShowOverride;  // 255: the database's
  uint8_t TeleportAllowed, EscapeAllowed, SaveAllowed, MenuAllowed;
  std::string MapBattleBackground;  // empty: the terrain's
  int32_t SaveCount;
  int32_t LastSaveSlot;  // 1 to 15
  uint8_t BattleWaitMode;
  int32_t MapBattleTerrain;  // not stored

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // New-game defaults; then the skin is applied, the system sounds are locked
  // and the face is loaded.
  void Clear() override;
  // The record, brought into range (the switch and variable counts are those
  // of their blocks, the last slot 1 to 15), then the skin and the face are
  // loaded again. Sounds of loaded overrides are not locked.
  void LoadFromStream(TStream& Stream) override;

  // Off (0) for an id outside 1..SwitchCount.
  uint8_t Switch(int32_t Id) const;
  // Ignored for an id below 1 or above MaxSwitchId; grows the block to Id
  // entries when needed.
  void SetSwitch(int32_t Id, uint8_t Value);
  // Entries from the old count up are 0; N is held to 0..MaxSwitchId.
  void SetSwitchCount(int32_t N);
  int32_t Variable(int32_t Id) const;
  void SetVariable(int32_t Id, int32_t Value);
  void SetVariableCount(int32_t N);
  // The highest id a write may grow the tables to: the database's name table
  // or 100000, whichever is larger. A script that names an absurd id would
  // otherwise ask for gigabytes.
  static int32_t MaxSwitchId();
  static int32_t MaxVariableId();

  std::string SystemGraphicName() const;
  std::string System2GraphicName() const;
  int32_t WindowTiling() const;
  int32_t FontKind() const;
  void SetSystemGraphic(const std::string& Name, int32_t WindowBack, int32_t Font);

  // FaceSheet from FaceName, FaceIndex and FaceMirrored (cleared without a
  // name). A face picture that cannot be read raises the picture loader's
  // error.
  void LoadFace();
  bool FaceVisible() const { return !FaceName.empty() && EventMessage != 0; }

  static std::string MusicPath(const std::string& Name);
  static std::string SoundPath(const std::string& Name);
  // Restarts the music only when forced, when the music was stopped or when
  // the name differs from the current music's; volume, tempo and balance are
  // always set.
  void PlayMusic(const TWukMusic& Music, bool Force);
  void FadeOutMusic(int32_t Milliseconds);
  void StopMusic();
  void PlaySound(const TWukSound& Sound);
  // Locks the effective cursor, decision, cancel and buzzer sounds, in that
  // order, after unlocking the ones this record locked before: a reset or a
  // load never holds more than four slots locked.
  void PreloadSystemSounds();

  // The slots with a database fallback.
  const TWukMusic& TitleMusic() const;
  const TWukMusic& BattleMusic() const;
  const TWukMusic& VictoryMusic() const;
  const TWukMusic& InnMusic() const;
  const TWukMusic& BoatMusic() const;
  const TWukMusic& ShipMusic() const;
  const TWukMusic& AirshipMusic() const;
  const TWukMusic& GameOverMusic() const;
  void SetBattleMusic(const TWukMusic& Music);
  void SetVictoryMusic(const TWukMusic& Music);
  void SetInnMusic(const TWukMusic& Music);
  void SetBoatMusic(const TWukMusic& Music);
  void SetShipMusic(const TWukMusic& Music);
  void SetAirshipMusic(const TWukMusic& Music);
  void SetGameOverMusic(const TWukMusic& Music);

  const TWukSound& CursorSound() const;
  const TWukSound& DecisionSound() const;
  const TWukSound& CancelSound() const;
  const TWukSound& BuzzerSound() const;
  const TWukSound& BattleStartSound() const;
  const TWukSound& EscapeSound() const;
  const TWukSound& NoAnimationSound() const;
  const TWukSound& EnemyDamageSound() const;
  const TWukSound& ActorDamageSound() const;
  const TWukSound& EvasionSound() const;
  const TWukSound& EnemyDeathSound() const;
  const TWukSound& ItemUseSound() const;
  // The first four unlock the sound before the change and lock the one after.
  void SetCursorSound(const TWukSound& Sound);
  void SetDecisionSound(const TWukSound& Sound);
  void SetCancelSound(const TWukSound& Sound);
  void SetBuzzerSound(const TWukSound& Sound);
  void SetBattleStartSound(const TWukSound& Sound);
  void SetEscapeSound(const TWukSound& Sound);
  void SetNoAnimationSound(const TWukSound& Sound);
  void SetEnemyDamageSound(const TWukSound& Sound);
  void SetActorDamageSound(const TWukSound& Sound);
  void SetEvasionSound(const TWukSound& Sound);
  void SetEnemyDeathSound(const TWukSound& Sound);
  void SetItemUseSound(const TWukSound& Sound);

  uint8_t TeleportEraseTransition() const;
  uint8_t TeleportShowTransition() const;
  uint8_t BattleStartEraseTransition() const;
  uint8_t BattleStartShowTransition() const;
  uint8_t BattleEndEraseTransition() const;
  uint8_t BattleEndShowTransition() const;
  void SetTeleportEraseTransition(uint8_t Type);
  void SetTeleportShowTransition(uint8_t Type);
  void SetBattleStartEraseTransition(uint8_t Type);
  void SetBattleStartShowTransition(uint8_t Type);
  void SetBattleEndEraseTransition(uint8_t Type);
  void SetBattleEndShowTransition(uint8_t Type);

 private:
  void ApplySkin();
  void SetSystemSound(int Slot, TWukSound& Override, const TWukSound& DbSound, const TWukSound& Sound);
  TGameState& state_;
  // The sound files this record holds locked: cursor, decision, cancel, buzzer.
  std::array<std::string, 4> locked_;
};

// The database's system record, or a record of defaults while no database is
// loaded (tools and tests that run without one).
const TWukSystem& DbSystemOrDefaults();
