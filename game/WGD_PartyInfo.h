// Everything that belongs to the party as a whole: the members and their
// order, the inventory, the gold, the two countdown timers, the battle and
// step tallies, and a 48 x 48 face per member for the windows.
//
// Stored as chunk 109 of the save file. The inventory is one list of
// entries (id, count, uses) in ascending id order, stored as three blocks:
//
//   1   Integer   member count (always written)
//   2   Block     members: 16-bit actor ids, member count x 2 bytes
//   11  Integer   item kinds (always written)
//   12  Block     item ids: 16-bit, kinds x 2 bytes
//   13  Block     item counts: bytes, 1 to 99
//   14  Block     item uses: bytes, uses spent on the entry's current piece
//   21  Integer 0 gold, 0 to 999999
//   23..26        timer 1: frames left (Integer 0), running, visible, in battle (Boolean 0)
//   27..30        timer 2, likewise
//   32, 33, 34, 35  Integer 0  battles, defeats, escapes, victories
//   41  Integer 0 battle turns
//   42  Integer 0 steps
//
// A loaded record is brought to these invariants: at most four members,
// each an actor of the game once; entries with ids strictly ascending and
// counts 1 to 99 (blocks shorter than their count lose the entries they
// lack); gold 0 to 999999; timers 0 to 359999 frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "media/NimbalSheet.h"

struct TGameState;

// What the party info and the save header read of the actors. The actors'
// unit answers it and the root hands it to the state (TGameState::
// PartyActors); until then members have no name, face, level, hit points,
// equipment or agility, and can act.
class TWukgPartyActors {
 public:
  virtual ~TWukgPartyActors() = default;
  // Number of actors of the game; an id above it is no actor.
  virtual int32_t ActorCount() const = 0;
  virtual std::string ActorName(int32_t ActorId) const = 0;
  virtual int32_t Level(int32_t ActorId) const = 0;
  virtual int32_t Hp(int32_t ActorId) const = 0;
  virtual int32_t MaxHp(int32_t ActorId) const = 0;
  virtual int32_t Sp(int32_t ActorId) const = 0;
  virtual int32_t MaxSp(int32_t ActorId) const = 0;
  // Effective agility, with states and battle modifiers.
  virtual int32_t Agility(int32_t ActorId) const = 0;
  virtual std::string FaceName(int32_t ActorId) const = 0;
  virtual int32_t FaceIndex(int32_t ActorId) const = 0;
  // Item id in equipment slot 0..4 (weapon, shield, armour, helmet,
  // accessory), 0 for none.
  virtual int32_t Equipment(int32_t ActorId, int32_t Slot) const = 0;
  // The actor's class, 0 for none.
  virtual int32_t ClassId(int32_t ActorId) const = 0;
  // Not dead and no state that forbids acting.
  virtual bool CanAct(int32_t ActorId) const = 0;
};

struct TWukgInventoryEntry {
  int32_t Id;     // 1 to 65535
  uint8_t Count;  // 1 to 99
  uint8_t Uses;   // spent on the current piece
};

struct TWukgTimer {
  int32_t Frames = 0;
  uint8_t Running = 0;
  uint8_t Visible = 0;
  uint8_t InBattle = 0;
};

class TWukgPartyInfo : public TCatalogBaseItem {
 public:
  static constexpr int32_t kMaxMembers = 4;
  static constexpr int32_t kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;
  static constexpr int32_t kMaxTimerFrames = 359999;

  explicit TWukgPartyInfo(TGameState& State);

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // No members but the database's initial party, nothing carried, every
  // count 0.
  void Clear() override;
  // The record brought to its invariants (see above), then the faces are
  // rebuilt and the party character takes member 1's walking graphic.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;

  // Members. (The actor object of a member, Member(Index), comes with the
  // actors' unit.)
  int32_t MemberCount() const { return static_cast<int32_t>(members_.size()); }
  // The actor id of member Index (0-based), 0 outside the party.
  int32_t MemberId(int32_t Index) const;
  // Nothing when the party is full or holds the actor already.
  void AddMember(int32_t ActorId);
  // Removes the first member with that id; those behind move up.
  void RemoveMember(int32_t ActorId);
  bool HasMember(int32_t ActorId) const;
  // The member's face into the slot's sheet (slot 0..3; nothing for a slot
  // without a member). A picture that cannot be read leaves it blank.
  void LoadFace(int32_t Slot);
  // Slot 0..3; another slot gives a blank sheet rather than memory beyond.
  TNimbalSheet& FaceSheet(int32_t Slot);
  // The whole face sheet onto the screen board at (X, Y).
  void DrawFace(int32_t Slot, int32_t X, int32_t Y);

  // Inventory.
  int32_t ItemKinds() const { return static_cast<int32_t>(items_.size()); }
  const std::vector<TWukgInventoryEntry>& Items() const { return items_; }
  int32_t ItemIdAt(int32_t Index) const;
  int32_t ItemCountAt(int32_t Index) const;
  // Nothing for an id outside 1..65535 or N below 1; counts stop at 99.
  void AddItem(int32_t ItemId, int32_t N);
  // The count falls by N (to 0 at least, removing the entry) and the uses
  // of the current piece start again.
  void RemoveItem(int32_t ItemId, int32_t N);
  void UseItemOnce(int32_t ItemId);
  int32_t ItemCount(int32_t ItemId) const;
  int32_t EquippedCount(int32_t ItemId) const;
  bool HasItem(int32_t ItemId) const;
  // Usable now: in the menu (scene 1) or in battle (scene 2); never in
  // another scene.
  bool CanUseItem(int32_t ItemId) const;

  // Gold, held to 0..999999.
  int32_t Gold() const { return gold_; }
  void AddGold(int32_t N);
  void SubtractGold(int32_t N);

  // Timers: Which 0 is timer 1, any other value timer 2.
  TWukgTimer& Timer(int32_t Which) { return timers_[Which == 0 ? 0 : 1]; }
  const TWukgTimer& Timer(int32_t Which) const { return timers_[Which == 0 ? 0 : 1]; }
  // Frames := Seconds x 60 + 59, held to 0..359999.
  void SetTimer(int32_t Which, int32_t Seconds);
  // Runs the timer; its visible and in-battle flags keep the bytes given
  // (non-zero is on).
  void StartTimer(int32_t Which, uint8_t Visible, uint8_t InBattle);
  void StopTimer(int32_t Which);
  // Once a field frame: each running timer counts down; the map events
  // choose their pages again whenever a second ends; a timer that reaches
  // 0 seconds stops.
  void UpdateTimers();
  int32_t Timer1Seconds() const { return timers_[0].Frames / 60; }
  int32_t Timer2Seconds() const { return timers_[1].Frames / 60; }

  // Tallies.
  int32_t Battles() const { return battles_; }
  int32_t Victories() const { return victories_; }
  int32_t Defeats() const { return defeats_; }
  int32_t Escapes() const { return escapes_; }
  int32_t BattleTurns() const { return battleTurns_; }
  int32_t Steps() const { return steps_; }
  void CountBattle();
  void CountVictory();
  void CountDefeat();
  void CountEscape();
  void ResetBattleTurns() { battleTurns_ = 0; }
  void AddBattleTurn();
  // A = 0: turn B exactly; else turn B and every A-th turn after it.
  bool TurnMatches(int32_t A, int32_t B) const;
  void AddStep();

  // Party measures: the members' average agility and level (1 when that is
  // 0, an empty party included), and how worn out the party is, 0 fully
  // healthy to 100 without HP and SP (0 for a party without maximum HP).
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  int32_t ExhaustionPercent() const;

  // What the teleport list (110) and the party character (104) give the
  // item and skill rules (0 and false in a state without them): the
  // number of teleport list entries, the escape point included; the escape
  // point's map; whether the party is aboard the airship (a boat or ship
  // does not count).
  int32_t TeleportPointCount() const;
  int32_t EscapePointMapId() const;
  bool PartyAboard() const;

 private:
  const TWukgPartyActors* Actors() const;
  int32_t ActorCount() const;
  // The entry index holding the id, or -1.
  int32_t FindEntry(int32_t ItemId) const;
  void RemoveEntryCount(size_t Index, int32_t N);
  // Every live map event chooses its page again (nothing without a live
  // map).
  void RefreshMapEvents();
  // The party character takes member 1's walking graphic after a load: the
  // map was set up while the new game's party was still here.
  void RefreshPartySprite();
  bool CanUseInMenu(int32_t ItemId) const;
  bool CanUseInBattle(int32_t ItemId) const;

  TGameState& state_;
  std::vector<int32_t> members_;
  std::vector<TWukgInventoryEntry> items_;
  int32_t gold_ = 0;
  std::array<TWukgTimer, 2> timers_{};
  int32_t battles_ = 0, victories_ = 0, defeats_ = 0, escapes_ = 0;
  int32_t battleTurns_ = 0, steps_ = 0;
  std::array<TNimbalSheet, kMaxMembers> faces_;
  TNimbalSheet noFace_;

  // The stored form of the members and the inventory, filled just before
  // writing and read into the lists just after reading.
  int32_t memberCount_ = 0, itemKinds_ = 0;
  std::vector<uint8_t> memberBlock_, idBlock_, countBlock_, useBlock_;
};
