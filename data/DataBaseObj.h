// The game database: the eighteen parts the editor defines once for a game,
// held in global variables that all game code reads directly.
//
// File Ordwyn_RT.wkd: the signature "WukDataBase" as a variable-length string,
// then up to the end of the file (varint part ID, varint length, payload)
// with no terminator. A table's payload is its list stream; terms, system and
// battle settings are record streams. Unknown part IDs are skipped by their
// length, parts come in any order, a part given twice is read twice (the
// later wins), a part that is absent keeps its reset state.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/WD_Animation.h"
#include "data/WD_Attrib.h"
#include "data/WD_Battle.h"
#include "data/WD_BattleMyCharacter.h"
#include "data/WD_ChipSet.h"
#include "data/WD_CmnEvent.h"
#include "data/WD_Ground.h"
#include "data/WD_Item.h"
#include "data/WD_Job.h"
#include "data/WD_MonGroup.h"
#include "data/WD_Monster.h"
#include "data/WD_Player.h"
#include "data/WD_Skill.h"
#include "data/WD_Status.h"
#include "data/WD_Switch.h"
#include "data/WD_System.h"
#include "data/WD_Variable.h"
#include "data/WD_Vocabulary.h"

// The eighteen parts (file part ID, ItemById message). Created by the
// database's constructor, freed by its destructor; null without a database.
extern TWukPlayer* DbPlayer;            // 11 "指定了无效的主角。"
extern TWukJob* DbJob;                  // 30 "指定了无效的职业。"
extern TWukSkill* DbSkill;              // 12 "指定了无效的特殊技能。"
extern TWukItem* DbItem;                // 13 "指定了无效的物品。"
extern TWukMonster* DbMonster;          // 14 "指定了无效的敌方角色。"
extern TWukMonGroup* DbMonGroup;        // 15 "指定了无效的敌方群体。"
extern TWukGround* DbGround;            // 16 "指定了无效的地型。"
extern TWukAttrib* DbAttrib;            // 17 "指定了无效的属性。"
extern TWukStatus* DbStatus;            // 18 "指定了无效的状态。"
extern TWukAnimation* DbAnimation;      // 19 "指定了无效的战斗动画。"
extern TWukChipSet* DbChipSet;          // 20 "指定了无效的元件。"
extern TWukVocabulary* DbVocabulary;    // 21 (a single record)
extern TWukSystem* DbSystem;            // 22 (a single record)
extern TWukSwitch* DbSwitch;            // 23 "指定了无效的开关。"
extern TWukVariable* DbVariable;        // 24 "指定了无效的变数。"
extern TWukCommonEvent* DbCommonEvent;  // 25 "指定了无效的命令事件。"
extern TWukAnimation2* DbAnimation2;    // 32 "指定了无效的战斗动画。"
extern TWukBattle* DbBattle;            // 29 (a single record)

// The vocabulary, or an empty one while no database is loaded.
const TWukVocabulary& Terms();

extern const char* const kDataBaseSignature;  // "WukDataBase"
extern const char* const kDataBaseFileName;   // "Ordwyn_RT.wkd"

class TWukDataBase {
 public:
  // Creates the eighteen parts (only one database may exist at a time) and
  // resets them.
  TWukDataBase();
  ~TWukDataBase();
  TWukDataBase(const TWukDataBase&) = delete;
  TWukDataBase& operator=(const TWukDataBase&) = delete;

  // Size in bytes and modification time of the file at the last load; 0
  // after a reset.
  int64_t LoadedSize = 0;
  int64_t LoadedAge = 0;

  // Every table becomes exactly one new item with ID 1; terms, system and
  // battle settings get their defaults; LoadedSize and LoadedAge become 0.
  void ResetTables();
  // LoadFromFile of Ordwyn_RT.wkd in GameFolder.
  void LoadDataBase();
  // Resets first only when the file's size or time differ from the last
  // load; then reads the whole file into memory and ReadDataBase. Errors:
  // EFOpenError "文件 %s 无法打开", EReadError "指定了无效的署名。" or
  // "数据流读入错误".
  void LoadFromFile(const std::string& Path);
  // Reads the file form from the stream's position to its end.
  void ReadDataBase(TStream& Stream);

  // Each part with its file ID; exactly one of List and Record is set.
  struct Part {
    int32_t ID;
    TCatalog* List;
    TCatalogBaseItem* Record;
  };
  static constexpr int kPartCount = 18;
  // The parts in the order of creation.
  static void Parts(Part (&parts)[kPartCount]);
};

// The program's one database (created by the main form).
extern TWukDataBase* DataBase;
