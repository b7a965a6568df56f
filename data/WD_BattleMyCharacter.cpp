/*
 * Gives battler animation sets, their poses and their weapon sprites their defaults, and maps
 * chunk IDs to their fields. Clearing a set also sizes both of its lists to 32 entries and names
 * the first twelve poses. Those names are kept as UTF-8 in the source and converted once for each
 * code page in use.
 */
#include "data/WD_BattleMyCharacter.h"

#include <array>
#include <string>

#include "platform/codepage/code_page.h"

// ---- TWukBattleMyCharacterItem ----

void TWukBattleMyCharacterItem::Clear() {
  TCatalogItem::Clear();
  SheetName.clear();
  SheetIndex = 0;
  Kind = 0;
  AnimationId = 1;
}

void TWukBattleMyCharacterItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, SheetName, true);
      break;
    case 3:
      DefineInteger(Desc, SheetIndex, 0);
      break;
    case 4:
      DefineInteger(Desc, Kind, 0);
      break;
    case 5:
      DefineInteger(Desc, AnimationId, 1);
      break;
  }
}

// ---- TWukCBAWeaponItem ----

void TWukCBAWeaponItem::Clear() {
  TCatalogItem::Clear();
  SheetName.clear();
  SheetIndex = 0;
}

void TWukCBAWeaponItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, SheetName, true);
      break;
    case 3:
      DefineInteger(Desc, SheetIndex, 0);
      break;
  }
}

// ---- TWukAnimation2Item ----

namespace {

// Names of poses 1 to 12; the other twenty stay unnamed.
const char* const kPoseNamesUtf8[12] = {
    "基本动作(待命)", "右手攻击", "左手攻击", "特殊技能",   "死亡", "损害",
    "异常状态",       "防御",     "步行(左)", "步行(右边)", "胜利", "道具",
};

using PoseNames = std::array<std::string, 12>;

PoseNames PoseNamesIn(int cp) {
  PoseNames names;
  for (size_t i = 0; i < names.size(); ++i) names[i] = platform::Utf8ToCodePage(kPoseNamesUtf8[i], cp);
  return names;
}

// The names as data text: bytes of the game's code page, like every name a
// database file holds.
const PoseNames& DefaultPoseNames() {
  // Each table is built on first use and then kept, and the code page is asked on every call, so a
  // later change of it selects the other table. Every code page but 932 gets the names in 936.
  if (platform::CodePage() == 932) {
    static const PoseNames sjis = PoseNamesIn(932);
    return sjis;
  }
  static const PoseNames gbk = PoseNamesIn(936);
  return gbk;
}

}  // namespace

void TWukAnimation2Item::Clear() {
  TCatalogItem::Clear();
  PoseSpeed = 20;
  // The list has to be sized before the loop below, which reaches entries 0 to 11 by position.
  Poses.SetCount(32);
  const PoseNames& names = DefaultPoseNames();
  for (int32_t i = 0; i < 12; ++i) Poses.ItemAt(i)->Name = names[i];
  Weapons.SetCount(32);
}

void TWukAnimation2Item::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineInteger(Desc, PoseSpeed, 20);
      break;
    case 10:
      DefineList(Desc, Poses);
      break;
    case 11:
      DefineList(Desc, Weapons);
      break;
  }
}
