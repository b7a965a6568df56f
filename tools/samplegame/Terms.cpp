// The words of the user interface, in English.
#include "data/WD_Vocabulary.h"
#include "tools/samplegame/Database.h"

namespace sample {

// These strings are plain ASCII, which has the same bytes in UTF-8 and code page 936, so they are
// assigned without Cn. Text beyond ASCII would need it.
void WriteTerms(TWukVocabulary& t) {
  t.FirstStrikeMessage = "You strike first!";
  t.EscapeFailedMessage = "You could not get away!";
  t.VictoryMessage = "Victory!";
  t.DefeatMessage = "The party has fallen...";
  // Leading and trailing spaces in these fragments are part of the text; nothing here adds them.
  t.ExpGained = " EXP gained.";
  t.GoldGainedPrefix = "Found ";
  t.GoldGainedSuffix = ".";
  t.ItemFound = " found!";
  // The line reads: name, 为 (becomes), the Level term, the level, this.
  t.LevelUp = "now!";
  t.SkillLearned = " learned!";
  t.BattleStartMessage = "Monsters draw near!";
  t.Miss = "Miss!";
  // The row is the index into t.Shops, and the columns follow Shop1 to Shop11. Each row needs all
  // eleven strings: a short one would leave null pointers, which must not be assigned to a
  // std::string.
  const char* shops[3][11] = {
      {"Welcome to the general store!", "Anything else?", "Buy", "Sell", "Leave", "What would you like?",
       "How many?", "Thank you!", "What will you sell?", "How many?", "A fine deal."},
      {"Arms and armour, friend.", "Need more?", "Buy", "Sell", "Leave", "Take your pick.", "How many?",
       "Use it well!", "Selling?", "How many?", "Done."},
      {"Potions and cures here.", "Anything more?", "Buy", "Sell", "Leave", "Which one?", "How many?",
       "Stay safe!", "What have you got?", "How many?", "Thanks."},
  };
  for (int k = 0; k < 3; ++k) {
    TWukVocabularyShop& s = t.Shops[k];
    // Pointers to the separately named fields let the loop below fill them by index, so their
    // order must match the table's columns. For example, shops[1][5], "Take your pick.", lands in
    // t.Shops[1].Shop6.
    std::string* f[11] = {&s.Shop1, &s.Shop2, &s.Shop3, &s.Shop4,  &s.Shop5, &s.Shop6,
                          &s.Shop7, &s.Shop8, &s.Shop9, &s.Shop10, &s.Shop11};
    for (int i = 0; i < 11; ++i) *f[i] = shops[k][i];
  }
  // Columns follow Inn1 to Inn5. Each row sets its own spacing and punctuation around the join of
  // the first two.
  const char* inns[2][5] = {{"A night's rest is ", " for all.", "Will you stay?", "Stay", "Leave"},
                            {"Rest here for ", ".", "", "Rest", "No thanks"}};
  for (int k = 0; k < 2; ++k) {
    TWukVocabularyInn& n = t.Inns[k];
    n.Inn1 = inns[k][0];
    n.Inn2 = inns[k][1];
    n.Inn3 = inns[k][2];
    n.Inn4 = inns[k][3];
    n.Inn5 = inns[k][4];
  }
  t.Possessed = "Owned";
  t.Equipped = "Equipped";
  t.Currency = "G";
  t.CommandFight = "Fight";
  t.CommandAuto = "Auto";
  t.CommandEscape = "Run";
  t.MenuItem = "Items";
  t.MenuSkill = "Skills";
  t.MenuEquipment = "Equip";
  t.MenuSave = "Save";
  // The same word is stored again in TitleQuit, so rewording one leaves the other as it was.
  t.MenuQuit = "Quit";
  t.TitleNewGame = "New Game";
  t.TitleContinue = "Continue";
  t.TitleQuit = "Quit";
  t.MenuStatus = "Status";
  t.MenuRow = "Row";
  t.MenuOrder = "Order";
  t.MenuWaitOn = "Wait: On";
  t.MenuWaitOff = "Wait: Off";
  t.Level = "Level";
  t.Hp = "HP";
  t.Sp = "SP";
  t.NormalState = "Normal";
  t.Exp = "EXP";
  // The short terms are fields of their own: Level and LevelShort differ, while HP and SP read the
  // same in both forms.
  t.LevelShort = "Lv";
  t.HpShort = "HP";
  t.SpShort = "SP";
  t.SpCost = "SP cost";
  t.Attack = "Attack";
  t.Defence = "Defence";
  t.Spirit = "Spirit";
  t.Agility = "Agility";
  t.Weapon = "Weapon";
  t.Shield = "Shield";
  t.Armour = "Armour";
  t.Helmet = "Helmet";
  t.Accessory = "Accessory";
  t.SavePrompt = "Save to which file?";
  t.LoadPrompt = "Load which file?";
  t.File = "File";
  t.QuitQuestion = "Quit the game?";
  t.Yes = "Yes";
  t.No = "No";
}

}  // namespace sample
