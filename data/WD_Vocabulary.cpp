/*
 * Ties the numbered chunks of the vocabulary record to the texts the game displays, and gives
 * access to the shop and inn texts by type. DescribeField is the single map from number to text,
 * and Clear walks through that map instead of naming the members again. A term added there is
 * therefore also cleared, as long as its number does not exceed the limit below. Shop and inn
 * texts lie in evenly spaced groups, and ShopTerms and InnTerms pick one group, falling back to
 * the first.
 */
#include "data/WD_Vocabulary.h"

namespace {
// The highest number with a case in DescribeField. A term with a higher number would be described
// but not emptied by Clear, so raise this together with the map.
constexpr int32_t kLastTermChunk = 153;
}

// There are no default texts: every term becomes empty.
void TWukVocabulary::Clear() {
  TCatalogVarData desc;
  for (int32_t id = 1; id <= kLastTermChunk; ++id) {
    // Numbers without a case, such as 1, 3 and 40, leave desc untouched. Without this reset,
    // number 3 would still show the string of number 2, and the check below could not tell a gap
    // from a term.
    desc.Kind = fkNone;
    DescribeField(id, desc, true);
    // Data points at the member itself, so clearing through it empties the term in place. The cast
    // is valid because the kind has just been checked to be a string.
    if (desc.Kind == fkString) static_cast<std::string*>(desc.Data)->clear();
  }
}

void TWukVocabulary::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 2:
      // The last argument is false for all terms, so a term is written even when it is empty,
      // unlike the names in the switch and variable tables.
      DefineString(Desc, FirstStrikeMessage, false);
      break;
    case 4:
      DefineString(Desc, EscapeFailedMessage, false);
      break;
    case 5:
      DefineString(Desc, VictoryMessage, false);
      break;
    case 6:
      DefineString(Desc, DefeatMessage, false);
      break;
    case 7:
      DefineString(Desc, ExpGained, false);
      break;
    case 8:
      DefineString(Desc, GoldGainedPrefix, false);
      break;
    case 9:
      DefineString(Desc, GoldGainedSuffix, false);
      break;
    case 10:
      DefineString(Desc, ItemFound, false);
      break;
    case 11:
      // The array index is the chunk number less 11, so chunks 11 to 35 fill entries 0 to 24.
      DefineString(Desc, NotShown11To35[0], false);
      break;
    case 12:
      DefineString(Desc, NotShown11To35[1], false);
      break;
    case 13:
      DefineString(Desc, NotShown11To35[2], false);
      break;
    case 14:
      DefineString(Desc, NotShown11To35[3], false);
      break;
    case 15:
      DefineString(Desc, NotShown11To35[4], false);
      break;
    case 16:
      DefineString(Desc, NotShown11To35[5], false);
      break;
    case 17:
      DefineString(Desc, NotShown11To35[6], false);
      break;
    case 18:
      DefineString(Desc, NotShown11To35[7], false);
      break;
    case 19:
      DefineString(Desc, NotShown11To35[8], false);
      break;
    case 20:
      DefineString(Desc, NotShown11To35[9], false);
      break;
    case 21:
      DefineString(Desc, NotShown11To35[10], false);
      break;
    case 22:
      DefineString(Desc, NotShown11To35[11], false);
      break;
    case 23:
      DefineString(Desc, NotShown11To35[12], false);
      break;
    case 24:
      DefineString(Desc, NotShown11To35[13], false);
      break;
    case 25:
      DefineString(Desc, NotShown11To35[14], false);
      break;
    case 26:
      DefineString(Desc, NotShown11To35[15], false);
      break;
    case 27:
      DefineString(Desc, NotShown11To35[16], false);
      break;
    case 28:
      DefineString(Desc, NotShown11To35[17], false);
      break;
    case 29:
      DefineString(Desc, NotShown11To35[18], false);
      break;
    case 30:
      DefineString(Desc, NotShown11To35[19], false);
      break;
    case 31:
      DefineString(Desc, NotShown11To35[20], false);
      break;
    case 32:
      DefineString(Desc, NotShown11To35[21], false);
      break;
    case 33:
      DefineString(Desc, NotShown11To35[22], false);
      break;
    case 34:
      DefineString(Desc, NotShown11To35[23], false);
      break;
    case 35:
      DefineString(Desc, NotShown11To35[24], false);
      break;
    case 36:
      // Single named members resume here, after the array; number 40 further down has no case.
      DefineString(Desc, LevelUp, false);
      break;
    case 37:
      DefineString(Desc, SkillLearned, false);
      break;
    case 38:
      DefineString(Desc, BattleStartMessage, false);
      break;
    case 39:
      DefineString(Desc, Miss, false);
      break;
    case 41:
      // Three shop groups of 11 texts start 13 numbers apart, at 41, 54 and 67. Text n of group t
      // has number 40 + 13 * t + n: the eleventh text of group 2 is 40 + 26 + 11 = 77. The two
      // numbers left after each group, such as 52 and 53, have no case.
      DefineString(Desc, Shops[0].Shop1, false);
      break;
    case 42:
      DefineString(Desc, Shops[0].Shop2, false);
      break;
    case 43:
      DefineString(Desc, Shops[0].Shop3, false);
      break;
    case 44:
      DefineString(Desc, Shops[0].Shop4, false);
      break;
    case 45:
      DefineString(Desc, Shops[0].Shop5, false);
      break;
    case 46:
      DefineString(Desc, Shops[0].Shop6, false);
      break;
    case 47:
      DefineString(Desc, Shops[0].Shop7, false);
      break;
    case 48:
      DefineString(Desc, Shops[0].Shop8, false);
      break;
    case 49:
      DefineString(Desc, Shops[0].Shop9, false);
      break;
    case 50:
      DefineString(Desc, Shops[0].Shop10, false);
      break;
    case 51:
      DefineString(Desc, Shops[0].Shop11, false);
      break;
    case 54:
      DefineString(Desc, Shops[1].Shop1, false);
      break;
    case 55:
      DefineString(Desc, Shops[1].Shop2, false);
      break;
    case 56:
      DefineString(Desc, Shops[1].Shop3, false);
      break;
    case 57:
      DefineString(Desc, Shops[1].Shop4, false);
      break;
    case 58:
      DefineString(Desc, Shops[1].Shop5, false);
      break;
    case 59:
      DefineString(Desc, Shops[1].Shop6, false);
      break;
    case 60:
      DefineString(Desc, Shops[1].Shop7, false);
      break;
    case 61:
      DefineString(Desc, Shops[1].Shop8, false);
      break;
    case 62:
      DefineString(Desc, Shops[1].Shop9, false);
      break;
    case 63:
      DefineString(Desc, Shops[1].Shop10, false);
      break;
    case 64:
      DefineString(Desc, Shops[1].Shop11, false);
      break;
    case 67:
      DefineString(Desc, Shops[2].Shop1, false);
      break;
    case 68:
      DefineString(Desc, Shops[2].Shop2, false);
      break;
    case 69:
      DefineString(Desc, Shops[2].Shop3, false);
      break;
    case 70:
      DefineString(Desc, Shops[2].Shop4, false);
      break;
    case 71:
      DefineString(Desc, Shops[2].Shop5, false);
      break;
    case 72:
      DefineString(Desc, Shops[2].Shop6, false);
      break;
    case 73:
      DefineString(Desc, Shops[2].Shop7, false);
      break;
    case 74:
      DefineString(Desc, Shops[2].Shop8, false);
      break;
    case 75:
      DefineString(Desc, Shops[2].Shop9, false);
      break;
    case 76:
      DefineString(Desc, Shops[2].Shop10, false);
      break;
    case 77:
      DefineString(Desc, Shops[2].Shop11, false);
      break;
    case 80:
      // The two inn groups hold 5 texts each and follow one another without a gap. Text n of group
      // t has number 79 + 5 * t + n, so the fifth text of group 1 is 89.
      DefineString(Desc, Inns[0].Inn1, false);
      break;
    case 81:
      DefineString(Desc, Inns[0].Inn2, false);
      break;
    case 82:
      DefineString(Desc, Inns[0].Inn3, false);
      break;
    case 83:
      DefineString(Desc, Inns[0].Inn4, false);
      break;
    case 84:
      DefineString(Desc, Inns[0].Inn5, false);
      break;
    case 85:
      DefineString(Desc, Inns[1].Inn1, false);
      break;
    case 86:
      DefineString(Desc, Inns[1].Inn2, false);
      break;
    case 87:
      DefineString(Desc, Inns[1].Inn3, false);
      break;
    case 88:
      DefineString(Desc, Inns[1].Inn4, false);
      break;
    case 89:
      DefineString(Desc, Inns[1].Inn5, false);
      break;
    case 92:
      // Numbers 90 and 91 before this case, and 94 after the next one, are gaps.
      DefineString(Desc, Possessed, false);
      break;
    case 93:
      DefineString(Desc, Equipped, false);
      break;
    case 95:
      DefineString(Desc, Currency, false);
      break;
    case 101:
      DefineString(Desc, CommandFight, false);
      break;
    case 102:
      DefineString(Desc, CommandAuto, false);
      break;
    case 103:
      DefineString(Desc, CommandEscape, false);
      break;
    case 104:
      // The index is the chunk number less 104.
      DefineString(Desc, NotShown104To105[0], false);
      break;
    case 105:
      DefineString(Desc, NotShown104To105[1], false);
      break;
    case 106:
      DefineString(Desc, MenuItem, false);
      break;
    case 107:
      DefineString(Desc, MenuSkill, false);
      break;
    case 108:
      DefineString(Desc, MenuEquipment, false);
      break;
    case 110:
      // The menu and title terms are not numbered in one run: 109, 111, 113 and 116 have no case,
      // so a number cannot be worked out from a term's place in the list.
      DefineString(Desc, MenuSave, false);
      break;
    case 112:
      DefineString(Desc, MenuQuit, false);
      break;
    case 114:
      DefineString(Desc, TitleNewGame, false);
      break;
    case 115:
      DefineString(Desc, TitleContinue, false);
      break;
    case 117:
      DefineString(Desc, TitleQuit, false);
      break;
    case 118:
      DefineString(Desc, MenuStatus, false);
      break;
    case 119:
      DefineString(Desc, MenuRow, false);
      break;
    case 120:
      DefineString(Desc, MenuOrder, false);
      break;
    case 121:
      DefineString(Desc, MenuWaitOn, false);
      break;
    case 122:
      DefineString(Desc, MenuWaitOff, false);
      break;
    case 123:
      // Level, HP and SP each have a long and a short form, the short one 5 numbers higher: 123
      // and 128, 124 and 129, 125 and 130.
      DefineString(Desc, Level, false);
      break;
    case 124:
      DefineString(Desc, Hp, false);
      break;
    case 125:
      DefineString(Desc, Sp, false);
      break;
    case 126:
      DefineString(Desc, NormalState, false);
      break;
    case 127:
      DefineString(Desc, Exp, false);
      break;
    case 128:
      DefineString(Desc, LevelShort, false);
      break;
    case 129:
      DefineString(Desc, HpShort, false);
      break;
    case 130:
      DefineString(Desc, SpShort, false);
      break;
    case 131:
      DefineString(Desc, SpCost, false);
      break;
    case 132:
      DefineString(Desc, Attack, false);
      break;
    case 133:
      DefineString(Desc, Defence, false);
      break;
    case 134:
      DefineString(Desc, Spirit, false);
      break;
    case 135:
      DefineString(Desc, Agility, false);
      break;
    case 136:
      // The five equipment terms take 136 to 140; the next number in use is 146.
      DefineString(Desc, Weapon, false);
      break;
    case 137:
      DefineString(Desc, Shield, false);
      break;
    case 138:
      DefineString(Desc, Armour, false);
      break;
    case 139:
      DefineString(Desc, Helmet, false);
      break;
    case 140:
      DefineString(Desc, Accessory, false);
      break;
    case 146:
      DefineString(Desc, SavePrompt, false);
      break;
    case 147:
      DefineString(Desc, LoadPrompt, false);
      break;
    case 148:
      DefineString(Desc, File, false);
      break;
    case 151:
      DefineString(Desc, QuitQuestion, false);
      break;
    case 152:
      DefineString(Desc, Yes, false);
      break;
    case 153:
      // This number must stay equal to kLastTermChunk while it is the highest case.
      DefineString(Desc, No, false);
      break;
  }
}

// Returns a reference into the vocabulary, so a change made through it changes the stored term,
// and it is valid only while this object exists.
TWukVocabularyShop& TWukVocabulary::ShopTerms(int32_t Type) {
  // Checked before the array is indexed: 2 gives the texts of chunks 67 to 77, while -1 or 3 gives
  // those of group 0.
  return (Type >= 0 && Type <= 2) ? Shops[Type] : Shops[0];
}

// Works like ShopTerms but with two groups: type 1 gives chunks 85 to 89, and type 2, which is
// valid for shops, falls back to group 0 here.
TWukVocabularyInn& TWukVocabulary::InnTerms(int32_t Type) {
  return (Type >= 0 && Type <= 1) ? Inns[Type] : Inns[0];
}
