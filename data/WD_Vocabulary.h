// The terms of the user interface (global DbVocabulary): battle messages,
// menu and title commands, parameter names, the currency, the save-scene
// prompts and the dialogue of three kinds of shop and two kinds of inn. Every
// term is game data; the player has no built-in texts for them.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

// The texts of one kind of shop.
class TWukVocabularyShop {
 public:
  std::string Shop1;   // greeting on the first visit
  std::string Shop2;   // greeting on the return after a deal
  std::string Shop3;   // command: buy
  std::string Shop4;   // command: sell
  std::string Shop5;   // command: leave
  std::string Shop6;   // what to buy
  std::string Shop7;   // how many to buy
  std::string Shop8;   // after a purchase
  std::string Shop9;   // what to sell
  std::string Shop10;  // how many to sell
  std::string Shop11;  // after a sale
};

// The texts of one kind of inn.
class TWukVocabularyInn {
 public:
  std::string Inn1;  // before the price
  std::string Inn2;  // after the price and the currency
  std::string Inn3;  // second line, when not empty
  std::string Inn4;  // choice: stay
  std::string Inn5;  // choice: leave
};

// 125 strings, each always written (an empty one as a chunk of length 0).
class TWukVocabulary : public TCatalogBaseItem {
 public:
  TWukVocabulary() { TWukVocabulary::Clear(); }

  std::string FirstStrikeMessage;   // 2
  std::string EscapeFailedMessage;  // 4
  std::string VictoryMessage;       // 5
  std::string DefeatMessage;        // 6
  std::string ExpGained;            // 7
  std::string GoldGainedPrefix;     // 8
  std::string GoldGainedSuffix;     // 9
  std::string ItemFound;            // 10
  std::string NotShown11To35[25];   // 11..35, stored but shown nowhere
  std::string LevelUp;              // 36
  std::string SkillLearned;         // 37
  std::string BattleStartMessage;   // 38
  std::string Miss;                 // 39
  TWukVocabularyShop Shops[3];      // 41..51, 54..64, 67..77
  TWukVocabularyInn Inns[2];        // 80..84, 85..89
  std::string Possessed;            // 92
  std::string Equipped;             // 93
  std::string Currency;             // 95
  std::string CommandFight;         // 101
  std::string CommandAuto;          // 102
  std::string CommandEscape;        // 103
  std::string NotShown104To105[2];  // 104, 105
  std::string MenuItem;             // 106
  std::string MenuSkill;            // 107
  std::string MenuEquipment;        // 108
  std::string MenuSave;             // 110
  std::string MenuQuit;             // 112
  std::string TitleNewGame;         // 114
  std::string TitleContinue;        // 115
  std::string TitleQuit;            // 117
  std::string MenuStatus;           // 118
  std::string MenuRow;              // 119
  std::string MenuOrder;            // 120
  std::string MenuWaitOn;           // 121
  std::string MenuWaitOff;          // 122
  std::string Level;                // 123
  std::string Hp;                   // 124
  std::string Sp;                   // 125
  std::string NormalState;          // 126
  std::string Exp;                  // 127
  std::string LevelShort;           // 128
  std::string HpShort;              // 129
  std::string SpShort;              // 130
  std::string SpCost;               // 131
  std::string Attack;               // 132
  std::string Defence;              // 133
  std::string Spirit;               // 134
  std::string Agility;              // 135
  std::string Weapon;               // 136
  std::string Shield;               // 137
  std::string Armour;               // 138
  std::string Helmet;               // 139
  std::string Accessory;            // 140
  std::string SavePrompt;           // 146
  std::string LoadPrompt;           // 147
  std::string File;                 // 148
  std::string QuitQuestion;         // 151
  std::string Yes;                  // 152
  std::string No;                   // 153

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  // The set of shop kind Type 0, 1 or 2. A kind that comes from a script may
  // be any number: other kinds get set 0, so callers always have texts.
  TWukVocabularyShop& ShopTerms(int32_t Type);
  // The set of inn kind Type 0 or 1; other kinds get set 0.
  TWukVocabularyInn& InnTerms(int32_t Type);
};
