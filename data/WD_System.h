// The system record of the database (global DbSystem), the music and sound
// settings that every table and the live state use, and the test-battle party.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

// The name that means "no music" / "no sound".
extern const char* const kMusicOff;  // "(OFF)"

// A piece of music to play (file in folder Music).
class TWukMusic : public TCatalogBaseItem {
 public:
  TWukMusic() { TWukMusic::Clear(); }
  std::string Name;  // 1  String, always written, "(OFF)" stops the music
  int32_t FadeIn;    // 2  Integer, 0 (milliseconds)
  int32_t Volume;    // 3  Integer, 100 (0 to 100)
  int32_t Tempo;     // 4  Integer, 100 (percent)
  int32_t Balance;   // 5  Integer, 50 (0 left, 50 centre, 100 right)

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Field copy; does nothing unless Source is a TWukMusic.
  void Assign(TCatalogBaseItem& Source) override;
  // Names equal as byte strings and every number equal.
  bool Equals(const TWukMusic& Other) const;
  bool IsOff() const { return Name == kMusicOff; }
};

// A sound effect (file in folder Sound). Chunks as TWukMusic, without 2.
class TWukSound : public TCatalogBaseItem {
 public:
  TWukSound() { TWukSound::Clear(); }
  std::string Name;  // 1  String, always written, "(OFF)" plays nothing
  int32_t Volume;    // 3  Integer, 100
  int32_t Tempo;     // 4  Integer, 100
  int32_t Balance;   // 5  Integer, 50

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Assign(TCatalogBaseItem& Source) override;
  bool Equals(const TWukSound& Other) const;
  bool IsOff() const { return Name == kMusicOff; }
};

// A member of the test-battle party; ID = position.
class TWukTestPlayerItem : public TCatalogItem {
 public:
  explicit TWukTestPlayerItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  int32_t ActorId;            // 1  Integer, 1
  int32_t Level;              // 2  Integer, 1
  int32_t EquipmentSlots[5];  // 11..15 Integer, 0: item IDs, each kept to its low 16 bits

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  // Slot 0 to 4; 0 for any other slot.
  int32_t Equipment(int32_t Slot) const;
};

// Read through ItemAt (null past the end).
class TWukTestPlayer : public TCatalogOf<TWukTestPlayerItem> {};

// The game-wide settings (one instance).
class TWukSystem : public TCatalogBaseItem {
 public:
  TWukSystem() { TWukSystem::Clear(); }

  int32_t Stored10;                    // 10 Integer, 2000 (not read by the player)
  std::string BoatSheet;               // 11 String, omitted when empty
  std::string ShipSheet;               // 12
  std::string AirshipSheet;            // 13
  int32_t BoatIndex;                   // 14 Integer, 0
  int32_t ShipIndex;                   // 15 Integer, 0
  int32_t AirshipIndex;                // 16 Integer, 0
  std::string TitlePicture;            // 17 folder Title
  std::string GameOverPicture;         // 18 folder GameOver
  std::string SystemGraphic;           // 19 folder System
  std::string System2Graphic;          // 20 folder System2
  int32_t PartyCount;                  // 21 Integer, 1
  std::vector<uint8_t> Party;          // 22 Block of 2 * PartyCount bytes: uint16 actor IDs
  int32_t MenuCommandCount;            // 26 Integer, 1
  std::vector<uint8_t> MenuCommands;   // 27 Block of 2 * MenuCommandCount bytes: uint16 codes 1..8
  TWukMusic TitleMusic;                // 31 Record
  TWukMusic BattleMusic;               // 32
  TWukMusic VictoryMusic;              // 33
  TWukMusic InnMusic;                  // 34
  TWukMusic BoatMusic;                 // 35
  TWukMusic ShipMusic;                 // 36
  TWukMusic AirshipMusic;              // 37
  TWukMusic GameOverMusic;             // 38
  TWukSound CursorSound;               // 41 Record
  TWukSound DecisionSound;             // 42
  TWukSound CancelSound;               // 43
  TWukSound BuzzerSound;               // 44
  TWukSound BattleStartSound;          // 45
  TWukSound EscapeSound;               // 46
  TWukSound NoAnimationSound;          // 47
  TWukSound EnemyDamageSound;          // 48
  TWukSound ActorDamageSound;          // 49
  TWukSound EvasionSound;              // 50
  TWukSound EnemyDeathSound;           // 51
  TWukSound ItemUseSound;              // 52
  uint8_t TeleportEraseTransition;     // 61 Fixed, 1 byte, 0 (20 = none)
  uint8_t TeleportShowTransition;      // 62
  uint8_t BattleStartEraseTransition;  // 63
  uint8_t BattleStartShowTransition;   // 64
  uint8_t BattleEndEraseTransition;    // 65
  uint8_t BattleEndShowTransition;     // 66
  int32_t WindowTiling;                // 71 Integer, 0: stretch; other values tile
  int32_t FontKind;                    // 72 Integer, 0: Gothic; other values Mincho
  int32_t Stored81;                    // 81 Integer, 1 (not read by the player)
  uint8_t Stored82;                    // 82 Fixed, 1 byte, 1 (not read by the player)
  std::string TestBackdrop;            // 84 String, omitted when empty
  TWukTestPlayer TestParty;            // 85 List
  int32_t SaveCount;                   // 91 Integer, 0: one more at every write
  int32_t Stored94;                    // 94 Integer, 1 (not read by the player)
  int32_t Stored95;                    // 95 Integer, 0 (not read by the player)
  int32_t Stored96;                    // 96 Integer, 0 (not read by the player)
  int32_t ClassBasedEquipment;         // 97 Integer, 0
  int32_t Stored98;                    // 98 Integer, 0 (not read by the player)
  int32_t UseFrame;                    // 99 Integer, 0
  std::string FrameGraphic;            // 100 String, omitted when empty (folder Frame)
  uint8_t MirrorBattleAnimations;      // 101 Boolean, 0

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // SaveCount := SaveCount + 1, then the chunk writer.
  void SaveToStream(TStream& Stream) override;
  // A copy that leaves Source's SaveCount alone (a copy is not a save).
  void Assign(TCatalogBaseItem& Source) override;

  // The actor ID at a 0-based index below PartyCount (and inside the block), else 0.
  int32_t StartPartyMember(int32_t Index) const;
  // The command code at a 0-based index below MenuCommandCount (and inside the block), else 0.
  int32_t MenuCommand(int32_t Index) const;
};
