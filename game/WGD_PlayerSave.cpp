// Actors: the stored chunks, and what a loaded actor is brought to.
#include <algorithm>
#include <cstdint>
#include <exception>

#include "data/DataBaseObj.h"
#include "data/StreamUtils.h"
#include "game/GameState.h"
#include "game/WGD_Player.h"
#include "media/ScopedFlag.h"

namespace {

// The value arrives in 64 bits so that a doubled count can be compared with the limits before it
// is narrowed. The cast is reached only when V already lies between two int32_t limits, so it
// loses nothing.
int32_t ClampWide(int64_t V, int32_t Lo, int32_t Hi) {
  if (V < Lo) return Lo;
  if (V > Hi) return Hi;
  return static_cast<int32_t>(V);
}

// A record that keeps nothing: reading it skips every chunk.
class TSkippedRecord : public TCatalogBaseItem {
 public:
  void DescribeField(int32_t, TCatalogVarData&, bool) override {}
};

}  // namespace

// Binds each chunk number to the member that holds its value; a number without a case leaves Desc
// as it came. The pairs 51/52 and 81/82 depend on order: the size of the block is worked out from
// the count at the moment of the call, so the count has to be filled first.
void TWukgPlayerItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, false);
      break;
    case 2:
      DefineString(Desc, Title, false);
      break;
    case 11:
      DefineString(Desc, CharSetNameOverride, true);
      break;
    case 12:
      DefineInteger(Desc, CharSetIndexOverride, 0);
      break;
    case 13:
      DefineInteger(Desc, CharSetFlagsOverride, 0);
      break;
    case 21:
      DefineString(Desc, FaceNameOverride, true);
      break;
    case 22:
      DefineInteger(Desc, FaceIndexOverride, 0);
      break;
    // Always written (the default 2147483647 is never a value of theirs).
    case 31:
      DefineField(Desc, fkInteger, &LevelValue, 0);
      break;
    case 32:
      DefineField(Desc, fkInteger, &ExpValue, 0);
      break;
    case 33:
      DefineField(Desc, fkInteger, &MaxHpBonus, 0);
      break;
    case 34:
      DefineField(Desc, fkInteger, &MaxSpBonus, 0);
      break;
    case 41:
      DefineInteger(Desc, AttackBonus, 0);
      break;
    case 42:
      DefineInteger(Desc, DefenseBonus, 0);
      break;
    case 43:
      DefineInteger(Desc, SpiritBonus, 0);
      break;
    case 44:
      DefineInteger(Desc, AgilityBonus, 0);
      break;
    case 51:
      DefineField(Desc, fkInteger, &skillCount_, 0);
      break;
    case 52:
      // Two bytes a skill, so a count of 3 describes 6 bytes. The count is widened before it is
      // doubled: 1500000000 ends at INT32_MAX instead of overflowing, and a negative count gives
      // 0.
      DefineBlock(Desc, skillBlock_, ClampWide(int64_t{skillCount_} * 2, 0, INT32_MAX));
      break;
    case 61:
      DefineFixed(Desc, EquipmentData);
      break;
    case 71:
      DefineField(Desc, fkInteger, &Hp, 0);
      break;
    case 72:
      DefineField(Desc, fkInteger, &Sp, 0);
      break;
    case 80:
      DefineFixed(Desc, BattleCommandData);
      break;
    case 81:
      DefineInteger(Desc, stateCount_, 0);
      break;
    case 82:
      DefineBlock(Desc, stateBlock_, ClampWide(int64_t{stateCount_} * 2, 0, INT32_MAX));
      break;
    case 83:
      DefineBoolean(Desc, OwnCommands, 0);
      break;
    case 90:
      DefineInteger(Desc, ClassOverride, -1);
      break;
    case 91:
      DefineInteger(Desc, Row, 0);
      break;
    case 92:
      DefineBoolean(Desc, TwoWeapons, 0);
      break;
    case 93:
      DefineBoolean(Desc, EquipmentFixed, 0);
      break;
    case 94:
      DefineBoolean(Desc, AutoBattle, 0);
      break;
    case 95:
      DefineBoolean(Desc, StrongDefenseFlag, 0);
      break;
    case 96:
      DefineInteger(Desc, BattleGraphicSetOverride, 0);
      break;
    default:
      break;
  }
}

// Turns the live skills and states into the counts and byte blocks that DescribeField hands out,
// so it has to run before the base class writes. Both blocks are emptied first, or a second save
// would append to the first.
void TWukgPlayerItem::PackBlocks() {
  skillCount_ = SkillCount();
  skillBlock_.clear();
  for (int32_t s : skills_) {
    // Low byte first, and only the low 16 bits are kept: skill 300 becomes 44, then 1.
    skillBlock_.push_back(static_cast<uint8_t>(s & 0xFF));
    skillBlock_.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  stateCount_ = StateCount();
  stateBlock_.clear();
  // State ids start at 1, so the turns of state 3 stand at bytes 4 and 5.
  for (int32_t id = 1; id <= stateCount_; ++id) {
    const int32_t turns = StateTurns(id);
    stateBlock_.push_back(static_cast<uint8_t>(turns & 0xFF));
    stateBlock_.push_back(static_cast<uint8_t>((turns >> 8) & 0xFF));
  }
}

void TWukgPlayerItem::UnpackBlocks() {
  // A count and its block agree on the shorter of the two.
  skills_.clear();
  // A negative count is taken as 0 and an odd last byte is ignored: a count of 5 with 7 bytes
  // gives 3 skills.
  const size_t skills = std::min(static_cast<size_t>(std::max(skillCount_, 0)), skillBlock_.size() / 2);
  for (size_t i = 0; i < skills; ++i) skills_.push_back(skillBlock_[2 * i] | (skillBlock_[2 * i + 1] << 8));
  const size_t states = std::min(static_cast<size_t>(std::max(stateCount_, 0)), stateBlock_.size() / 2);
  // Held to the database's states; setting one grows the counters to them.
  SetStateCount(0);
  SetStateCount(static_cast<int32_t>(std::min<size_t>(states, INT32_MAX)));
  const size_t kept = static_cast<size_t>(StateCount());
  for (size_t i = 0; i < kept; ++i)
    SetStateTurns(static_cast<int32_t>(i) + 1, stateBlock_[2 * i] | (stateBlock_[2 * i + 1] << 8));
  skillBlock_.clear();
  stateBlock_.clear();
}

void TWukgPlayerItem::Normalise() {
  // Skills ascending, once each, all of them known.
  std::sort(skills_.begin(), skills_.end());
  // unique drops only neighbours that are equal, which is why the sort comes first: 5, 2, 5
  // becomes 2, 5.
  skills_.erase(std::unique(skills_.begin(), skills_.end()), skills_.end());
  // Without a skill database nothing can be confirmed, and the whole list goes.
  std::erase_if(skills_, [](int32_t s) { return s <= 0 || !DbSkill || !DbSkill->Find(s); });
  for (int32_t slot = 0; slot < kEquipSlots; ++slot)
    if (Equipment(slot) != 0 && (!DbItem || !DbItem->Find(Equipment(slot))))
      EquipmentData[2 * static_cast<size_t>(slot)] = EquipmentData[2 * static_cast<size_t>(slot) + 1] = 0;
  // -1 and 0 both stand without a lookup; another value has to be a class in the database, or it
  // falls back to -1.
  if (ClassOverride != -1 && ClassOverride != 0 &&
      (ClassOverride < 0 || !DbJob || !DbJob->Find(ClassOverride)))
    ClassOverride = -1;
  if (BattleGraphicSetOverride != 0 && (!DbAnimation2 || !DbAnimation2->Find(BattleGraphicSetOverride)))
    BattleGraphicSetOverride = 0;
  Row = std::clamp(Row, 0, 1);
  MaxHpBonus = std::clamp(MaxHpBonus, -9999, 9999);
  MaxSpBonus = std::clamp(MaxSpBonus, -999, 999);
  AttackBonus = std::clamp(AttackBonus, -999, 999);
  DefenseBonus = std::clamp(DefenseBonus, -999, 999);
  SpiritBonus = std::clamp(SpiritBonus, -999, 999);
  AgilityBonus = std::clamp(AgilityBonus, -999, 999);
  LevelValue = std::clamp(LevelValue, 1, MaxLevel());
  ExpValue = std::clamp(ExpValue, 0, kMaxExp);
  // Hp and Sp come last because their upper limits are asked for here, after equipment, class,
  // bonuses and level have been corrected.
  Hp = ClampWide(Hp, 0, MaxHp());
  Sp = ClampWide(Sp, 0, MaxSp());
}

void TWukgPlayerItem::LoadFromStream(TStream& Stream) {
  {
    // The reader clears first; that Clear leaves the four flags off.
    const ScopedFlag loading(loading_);
    TCatalogBaseItem::LoadFromStream(Stream);
  }
  // Runs outside the scope above, once the counts and blocks are filled. Normalise follows because
  // it works on the unpacked skills.
  UnpackBlocks();
  Normalise();
}

void TWukgPlayerItem::SaveToStream(TStream& Stream) {
  PackBlocks();
  TCatalogBaseItem::SaveToStream(Stream);
  skillBlock_.clear();
  stateBlock_.clear();
}

// Reads a count, then that many pairs of actor id and record. The Reset at the start means an
// actor the stream does not mention stays in its reset state.
void TWukgPlayer::LoadFromStream(TStream& Stream) {
  try {
    Reset();
    const int32_t n = ReadVarInt(Stream);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t id = ReadVarInt(Stream);
      if (TWukgPlayerItem* actor = FindActor(id)) {
        actor->LoadFromStream(Stream);
      } else {
        // An actor the database does not have.
        TSkippedRecord skipped;
        // The record still has to be read through, or the next id would be taken from the middle
        // of it.
        skipped.LoadFromStream(Stream);
      }
    }
  } catch (const std::exception&) {
    // A failure halfway leaves some actors loaded and others not, so all are reset before the
    // caller sees the exception.
    Reset();
    throw;
  }
}
