/*
 * Holds the defaults, chunk numbers and copying rules of music and sound settings, of test-battle
 * party members and of the game-wide settings record. The settings record embeds the other types:
 * Clear resets its music, sounds and test party through their own Clear, and DescribeField hands
 * them over as nested records or as a list. The starting party and the menu commands are raw byte
 * blocks, each sized by a separate count field and decoded by one shared helper. Saving the
 * settings raises a counter, which copying has to avoid.
 */
#include "data/WD_System.h"

#include "media/DelphiMath.h"

// A literal pointer is set before any constructor runs, so global objects can already use it in
// their Clear. IsOff compares the text, not the pointer, so a name read from a stream matches too.
const char* const kMusicOff = "(OFF)";

// ---- TWukMusic ----

void TWukMusic::Clear() {
  Name = kMusicOff;
  FadeIn = 0;
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TWukMusic::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      // Clear gives "(OFF)" and not an empty text, so an empty name differs from the default and
      // has to be written like any other.
      DefineString(Desc, Name, false);
      break;
    case 2:
      DefineInteger(Desc, FadeIn, 0);
      break;
    case 3:
      DefineInteger(Desc, Volume, 100);
      break;
    case 4:
      DefineInteger(Desc, Tempo, 100);
      break;
    case 5:
      DefineInteger(Desc, Balance, 50);
      break;
  }
}

void TWukMusic::Assign(TCatalogBaseItem& Source) {
  // The cast gives null for a source of another type, a TWukSound for example, and the target then
  // keeps its values. Copying an object onto itself stops here as well.
  auto* src = dynamic_cast<TWukMusic*>(&Source);
  if (!src || src == this) return;
  Name = src->Name;
  FadeIn = src->FadeIn;
  Volume = src->Volume;
  Tempo = src->Tempo;
  Balance = src->Balance;
}

bool TWukMusic::Equals(const TWukMusic& Other) const {
  return Name == Other.Name && FadeIn == Other.FadeIn && Volume == Other.Volume && Tempo == Other.Tempo &&
         Balance == Other.Balance;
}

// ---- TWukSound ----

void TWukSound::Clear() {
  Name = kMusicOff;
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TWukSound::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, false);
      break;
    case 3:
      DefineInteger(Desc, Volume, 100);
      break;
    case 4:
      DefineInteger(Desc, Tempo, 100);
      break;
    case 5:
      DefineInteger(Desc, Balance, 50);
      break;
  }
}

void TWukSound::Assign(TCatalogBaseItem& Source) {
  auto* src = dynamic_cast<TWukSound*>(&Source);
  if (!src || src == this) return;
  Name = src->Name;
  Volume = src->Volume;
  Tempo = src->Tempo;
  Balance = src->Balance;
}

bool TWukSound::Equals(const TWukSound& Other) const {
  return Name == Other.Name && Volume == Other.Volume && Tempo == Other.Tempo && Balance == Other.Balance;
}

// ---- TWukTestPlayerItem ----

void TWukTestPlayerItem::Clear() {
  TCatalogItem::Clear();
  ActorId = 1;
  Level = 1;
  for (int32_t& e : EquipmentSlots) e = 0;
}

void TWukTestPlayerItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, ActorId, 1);
      break;
    case 2:
      DefineInteger(Desc, Level, 1);
      break;
    case 11:
      // Slot n is stored in chunk 11 + n, so slot 4 is chunk 15.
      DefineInteger(Desc, EquipmentSlots[0], 0);
      break;
    case 12:
      DefineInteger(Desc, EquipmentSlots[1], 0);
      break;
    case 13:
      DefineInteger(Desc, EquipmentSlots[2], 0);
      break;
    case 14:
      DefineInteger(Desc, EquipmentSlots[3], 0);
      break;
    case 15:
      DefineInteger(Desc, EquipmentSlots[4], 0);
      break;
  }
}

// Each slot is an unsigned 16-bit item ID.
void TWukTestPlayerItem::LoadFromStream(TStream& Stream) {
  TCatalogItem::LoadFromStream(Stream);
  // Done after the read, because the chunks are described as full integers: 65537 becomes 1 and -1
  // becomes 65535.
  for (int32_t& e : EquipmentSlots) e = static_cast<uint16_t>(e);
}

void TWukTestPlayerItem::SaveToStream(TStream& Stream) {
  // This changes the item itself as well as what is written, so the slots in memory and in the
  // stream agree after a save.
  for (int32_t& e : EquipmentSlots) e = static_cast<uint16_t>(e);
  TCatalogItem::SaveToStream(Stream);
}

int32_t TWukTestPlayerItem::Equipment(int32_t Slot) const {
  if (Slot < 0 || Slot > 4) return 0;
  // Cut to 16 bits once more, since the slots are public and may have been set since the last load
  // or save.
  return static_cast<uint16_t>(EquipmentSlots[Slot]);
}

// ---- TWukSystem ----

namespace {

// Entry Index of a block of unsigned 16-bit values holding Count entries;
// 0 outside the count or the bytes the block really has.
int32_t U16Entry(const std::vector<uint8_t>& block, int32_t count, int32_t index) {
  if (index < 0 || index >= count) return 0;
  // The index is known not to be negative here, so the conversion is exact and doubling it cannot
  // overflow.
  const size_t at = static_cast<size_t>(index) * 2;
  // Both bytes of the entry must be present. With 3 bytes and index 1, at is 2 and its high byte
  // would lie at 3, so the result is 0 even if the count allows the index.
  if (at + 1 >= block.size()) return 0;
  // The low byte comes first: bytes 1, 1 give 1 + 256 = 257. The result lies between 0 and 65535.
  return block[at] | (block[at + 1] << 8);
}

// Byte size of a block of Count unsigned 16-bit entries.
int32_t BlockSize16(int32_t count) {
  const int64_t n = delphi::Mul64(count, 2);
  // A count of 3 gives 6 bytes and a negative count gives 0. A count of 1073741824 would need
  // 2147483648 bytes, one more than an int32_t holds, and is held at INT32_MAX.
  return n < 0 ? 0 : (n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n));
}

}  // namespace

void TWukSystem::Clear() {
  Stored10 = 2000;
  BoatSheet.clear();
  ShipSheet.clear();
  AirshipSheet.clear();
  BoatIndex = 0;
  ShipIndex = 0;
  AirshipIndex = 0;
  TitlePicture.clear();
  GameOverPicture.clear();
  SystemGraphic.clear();
  System2Graphic.clear();
  PartyCount = 1;
  // One entry, low byte first, to match the count of 1: StartPartyMember(0) then returns 1. The
  // menu commands below start out in the same form.
  Party = {1, 0};
  MenuCommandCount = 1;
  MenuCommands = {1, 0};
  // The loop runs over pointers so that Clear acts on the members and not on copies. A new music
  // field must be added to this list, and a new sound to the next one, to be reset with the rest.
  for (TWukMusic* m : {&TitleMusic, &BattleMusic, &VictoryMusic, &InnMusic, &BoatMusic, &ShipMusic,
                       &AirshipMusic, &GameOverMusic})
    m->Clear();
  for (TWukSound* s : {&CursorSound, &DecisionSound, &CancelSound, &BuzzerSound, &BattleStartSound,
                       &EscapeSound, &NoAnimationSound, &EnemyDamageSound, &ActorDamageSound, &EvasionSound,
                       &EnemyDeathSound, &ItemUseSound})
    s->Clear();
  TeleportEraseTransition = 0;
  TeleportShowTransition = 0;
  BattleStartEraseTransition = 0;
  BattleStartShowTransition = 0;
  BattleEndEraseTransition = 0;
  BattleEndShowTransition = 0;
  WindowTiling = 0;
  FontKind = 0;
  Stored81 = 1;
  Stored82 = 1;
  TestBackdrop.clear();
  TestParty.Clear();
  SaveCount = 0;
  Stored94 = 1;
  Stored95 = 0;
  Stored96 = 0;
  ClassBasedEquipment = 0;
  Stored98 = 0;
  UseFrame = 0;
  FrameGraphic.clear();
  MirrorBattleAnimations = 0;
}

void TWukSystem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 10:
      DefineInteger(Desc, Stored10, 2000);
      break;
    case 11:
      DefineString(Desc, BoatSheet, true);
      break;
    case 12:
      DefineString(Desc, ShipSheet, true);
      break;
    case 13:
      DefineString(Desc, AirshipSheet, true);
      break;
    case 14:
      DefineInteger(Desc, BoatIndex, 0);
      break;
    case 15:
      DefineInteger(Desc, ShipIndex, 0);
      break;
    case 16:
      DefineInteger(Desc, AirshipIndex, 0);
      break;
    case 17:
      DefineString(Desc, TitlePicture, true);
      break;
    case 18:
      DefineString(Desc, GameOverPicture, true);
      break;
    case 19:
      DefineString(Desc, SystemGraphic, true);
      break;
    case 20:
      DefineString(Desc, System2Graphic, true);
      break;
    case 21:
      DefineInteger(Desc, PartyCount, 1);
      break;
    case 22:
      // The size is worked out from PartyCount as it stands at this call, so on reading, chunk 21
      // must be taken in before chunk 22. Four members make 8 bytes. Chunks 26 and 27 depend on
      // each other in the same way.
      DefineBlock(Desc, Party, BlockSize16(PartyCount));
      break;
    case 26:
      DefineInteger(Desc, MenuCommandCount, 1);
      break;
    case 27:
      DefineBlock(Desc, MenuCommands, BlockSize16(MenuCommandCount));
      break;
    case 31:
      DefineRecord(Desc, TitleMusic);
      break;
    case 32:
      DefineRecord(Desc, BattleMusic);
      break;
    case 33:
      DefineRecord(Desc, VictoryMusic);
      break;
    case 34:
      DefineRecord(Desc, InnMusic);
      break;
    case 35:
      DefineRecord(Desc, BoatMusic);
      break;
    case 36:
      DefineRecord(Desc, ShipMusic);
      break;
    case 37:
      DefineRecord(Desc, AirshipMusic);
      break;
    case 38:
      DefineRecord(Desc, GameOverMusic);
      break;
    case 41:
      DefineRecord(Desc, CursorSound);
      break;
    case 42:
      DefineRecord(Desc, DecisionSound);
      break;
    case 43:
      DefineRecord(Desc, CancelSound);
      break;
    case 44:
      DefineRecord(Desc, BuzzerSound);
      break;
    case 45:
      DefineRecord(Desc, BattleStartSound);
      break;
    case 46:
      DefineRecord(Desc, EscapeSound);
      break;
    case 47:
      DefineRecord(Desc, NoAnimationSound);
      break;
    case 48:
      DefineRecord(Desc, EnemyDamageSound);
      break;
    case 49:
      DefineRecord(Desc, ActorDamageSound);
      break;
    case 50:
      DefineRecord(Desc, EvasionSound);
      break;
    case 51:
      DefineRecord(Desc, EnemyDeathSound);
      break;
    case 52:
      DefineRecord(Desc, ItemUseSound);
      break;
    case 61:
      // The six transitions are described without a default; their starting value of 0 comes from
      // Clear.
      DefineFixed(Desc, TeleportEraseTransition);
      break;
    case 62:
      DefineFixed(Desc, TeleportShowTransition);
      break;
    case 63:
      DefineFixed(Desc, BattleStartEraseTransition);
      break;
    case 64:
      DefineFixed(Desc, BattleStartShowTransition);
      break;
    case 65:
      DefineFixed(Desc, BattleEndEraseTransition);
      break;
    case 66:
      DefineFixed(Desc, BattleEndShowTransition);
      break;
    case 71:
      DefineInteger(Desc, WindowTiling, 0);
      break;
    case 72:
      DefineInteger(Desc, FontKind, 0);
      break;
    case 81:
      DefineInteger(Desc, Stored81, 1);
      break;
    case 82:
      DefineFixed(Desc, Stored82);
      break;
    case 84:
      DefineString(Desc, TestBackdrop, true);
      break;
    case 85:
      DefineList(Desc, TestParty);
      break;
    case 91:
      DefineInteger(Desc, SaveCount, 0);
      break;
    case 94:
      DefineInteger(Desc, Stored94, 1);
      break;
    case 95:
      DefineInteger(Desc, Stored95, 0);
      break;
    case 96:
      DefineInteger(Desc, Stored96, 0);
      break;
    case 97:
      DefineInteger(Desc, ClassBasedEquipment, 0);
      break;
    case 98:
      DefineInteger(Desc, Stored98, 0);
      break;
    case 99:
      DefineInteger(Desc, UseFrame, 0);
      break;
    case 100:
      DefineString(Desc, FrameGraphic, true);
      break;
    case 101:
      DefineBoolean(Desc, MirrorBattleAnimations, 0);
      break;
  }
}

void TWukSystem::SaveToStream(TStream& Stream) {
  // Raised before the write, so the stream carries the new number: a record holding 4 is written
  // with 5.
  SaveCount = delphi::AddW(SaveCount, 1);
  TCatalogBaseItem::SaveToStream(Stream);
}

void TWukSystem::Assign(TCatalogBaseItem& Source) {
  auto* src = dynamic_cast<TWukSystem*>(&Source);
  if (!src || src == this) return;
  // Copies by writing the source to memory and reading it back, so a field takes part once
  // DescribeField has a case for it, with no list of assignments to maintain here.
  TMemoryStream copy;
  // The qualified call skips TWukSystem::SaveToStream, which would raise the source's counter; a
  // source at 7 stays at 7.
  src->TCatalogBaseItem::SaveToStream(copy);
  // Writing leaves the position at the end of the data, where there would be nothing to read.
  copy.SetPosition(0);
  LoadFromStream(copy);
}

// With the cleared record, index 0 gives 1 and index 1 gives 0, so 0 can serve as the mark of no
// member.
int32_t TWukSystem::StartPartyMember(int32_t Index) const { return U16Entry(Party, PartyCount, Index); }

int32_t TWukSystem::MenuCommand(int32_t Index) const {
  return U16Entry(MenuCommands, MenuCommandCount, Index);
}
