/*
 * Checks that each vocabulary term is tied to its own chunk number. TermChunks lists the numbers
 * and TextOf derives a distinct text from each; loading a stream of these and reading the terms
 * one by one exposes any swapped pair. Unlike most records, the vocabulary writes its chunks even
 * when the texts are empty. The last test covers how shop and inn kinds select a set.
 */
#include "data/WD_Vocabulary.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

namespace {

// The 125 chunks of the terms, in ascending order.
std::vector<int32_t> TermChunks() {
  // The ranges add up to 1 + 36 + 33 + 10 + 3 + 8 + 5 + 23 + 6 = 125. Ascending order matters,
  // since both save tests compare whole streams byte for byte.
  std::vector<int32_t> ids = {2};
  for (int32_t i = 4; i <= 39; ++i) ids.push_back(i);
  // Three shop sets of eleven terms: 41 to 51, 54 to 64 and 67 to 77. The numbers between the sets
  // are not used.
  for (int32_t base : {41, 54, 67})
    for (int32_t k = 0; k < 11; ++k) ids.push_back(base + k);
  // Two inn sets of five terms each, 80 to 84 and 85 to 89.
  for (int32_t i = 80; i <= 89; ++i) ids.push_back(i);
  for (int32_t i : {92, 93, 95}) ids.push_back(i);
  for (int32_t i = 101; i <= 108; ++i) ids.push_back(i);
  for (int32_t i : {110, 112, 114, 115, 117}) ids.push_back(i);
  for (int32_t i = 118; i <= 140; ++i) ids.push_back(i);
  for (int32_t i : {146, 147, 148, 151, 152, 153}) ids.push_back(i);
  return ids;
}

std::string TextOf(int32_t chunk) { return "t" + std::to_string(chunk); }

}  // namespace

TEST(WukVocabulary, EmptyTermsStillWriteAll125Chunks) {
  const std::vector<int32_t> ids = TermChunks();
  ASSERT_EQ(ids.size(), 125u);
  Record expected;
  for (int32_t id : ids) expected.Str(id, "");
  TWukVocabulary v;
  EXPECT_EQ(v.SaveToBytes(), expected.End());

  TWukVocabulary back;
  // Set beforehand so that the empty chunk has something to overwrite; a loader that skipped empty
  // texts would leave "G" here.
  back.Currency = "G";
  back.LoadFromBytes(expected.End());
  EXPECT_EQ(back.Currency, "");
}

// A distinct text per chunk lands in the field the table gives it.
TEST(WukVocabulary, EveryChunkFillsItsOwnTerm) {
  Record r;
  for (int32_t id : TermChunks()) r.Str(id, TextOf(id));
  const Bytes bytes = r.End();
  TWukVocabulary v;
  v.LoadFromBytes(bytes);

  struct Case {
    int32_t chunk;
    std::string TWukVocabulary::*field;
  } named[] = {
      {2, &TWukVocabulary::FirstStrikeMessage},
      {4, &TWukVocabulary::EscapeFailedMessage},
      {5, &TWukVocabulary::VictoryMessage},
      {6, &TWukVocabulary::DefeatMessage},
      {7, &TWukVocabulary::ExpGained},
      {8, &TWukVocabulary::GoldGainedPrefix},
      {9, &TWukVocabulary::GoldGainedSuffix},
      {10, &TWukVocabulary::ItemFound},
      {36, &TWukVocabulary::LevelUp},
      {37, &TWukVocabulary::SkillLearned},
      {38, &TWukVocabulary::BattleStartMessage},
      {39, &TWukVocabulary::Miss},
      {92, &TWukVocabulary::Possessed},
      {93, &TWukVocabulary::Equipped},
      {95, &TWukVocabulary::Currency},
      {101, &TWukVocabulary::CommandFight},
      {102, &TWukVocabulary::CommandAuto},
      {103, &TWukVocabulary::CommandEscape},
      {106, &TWukVocabulary::MenuItem},
      {107, &TWukVocabulary::MenuSkill},
      {108, &TWukVocabulary::MenuEquipment},
      {110, &TWukVocabulary::MenuSave},
      {112, &TWukVocabulary::MenuQuit},
      {114, &TWukVocabulary::TitleNewGame},
      {115, &TWukVocabulary::TitleContinue},
      {117, &TWukVocabulary::TitleQuit},
      {118, &TWukVocabulary::MenuStatus},
      {119, &TWukVocabulary::MenuRow},
      {120, &TWukVocabulary::MenuOrder},
      {121, &TWukVocabulary::MenuWaitOn},
      {122, &TWukVocabulary::MenuWaitOff},
      {123, &TWukVocabulary::Level},
      {124, &TWukVocabulary::Hp},
      {125, &TWukVocabulary::Sp},
      {126, &TWukVocabulary::NormalState},
      {127, &TWukVocabulary::Exp},
      {128, &TWukVocabulary::LevelShort},
      {129, &TWukVocabulary::HpShort},
      {130, &TWukVocabulary::SpShort},
      {131, &TWukVocabulary::SpCost},
      {132, &TWukVocabulary::Attack},
      {133, &TWukVocabulary::Defence},
      {134, &TWukVocabulary::Spirit},
      {135, &TWukVocabulary::Agility},
      {136, &TWukVocabulary::Weapon},
      {137, &TWukVocabulary::Shield},
      {138, &TWukVocabulary::Armour},
      {139, &TWukVocabulary::Helmet},
      {140, &TWukVocabulary::Accessory},
      {146, &TWukVocabulary::SavePrompt},
      {147, &TWukVocabulary::LoadPrompt},
      {148, &TWukVocabulary::File},
      {151, &TWukVocabulary::QuitQuestion},
      {152, &TWukVocabulary::Yes},
      {153, &TWukVocabulary::No},
  };
  for (const Case& c : named) EXPECT_EQ(v.*c.field, TextOf(c.chunk)) << "chunk " << c.chunk;
  // Element i belongs to chunk 11 + i, so the 25 elements end at chunk 35.
  for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(v.NotShown11To35[i], TextOf(11 + i));
  EXPECT_EQ(v.NotShown104To105[0], "t104");
  EXPECT_EQ(v.NotShown104To105[1], "t105");

  // First chunk of each shop set. Term k of set s is chunk shopBase[s] + k, so Shop11 of set 2 is
  // 67 + 10 = 77.
  const int32_t shopBase[3] = {41, 54, 67};
  for (int32_t s = 0; s < 3; ++s) {
    const TWukVocabularyShop& shop = v.ShopTerms(s);
    const std::string* texts[11] = {&shop.Shop1, &shop.Shop2,  &shop.Shop3, &shop.Shop4,
                                    &shop.Shop5, &shop.Shop6,  &shop.Shop7, &shop.Shop8,
                                    &shop.Shop9, &shop.Shop10, &shop.Shop11};
    for (int32_t k = 0; k < 11; ++k) EXPECT_EQ(*texts[k], TextOf(shopBase[s] + k)) << s << "/" << k;
  }
  for (int32_t s = 0; s < 2; ++s) {
    const TWukVocabularyInn& inn = v.InnTerms(s);
    const std::string* texts[5] = {&inn.Inn1, &inn.Inn2, &inn.Inn3, &inn.Inn4, &inn.Inn5};
    // Set 1 starts five chunks after set 0: its Inn5 is 80 + 5 + 4 = 89.
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(*texts[k], TextOf(80 + 5 * s + k)) << s << "/" << k;
  }
  EXPECT_EQ(v.SaveToBytes(), bytes);

  v.Clear();
  // Two spot checks: the last term inside the nested sets and the last chunk of all, 153.
  EXPECT_EQ(v.Shops[2].Shop11, "");
  EXPECT_EQ(v.No, "");
}

// A shop or inn kind from a script may be any number: the caller gets set 0.
TEST(WukVocabulary, UnknownShopAndInnKindsGiveTheFirstSet) {
  TWukVocabulary v;
  // Addresses are compared, so the accessor has to return the stored set itself and not a copy
  // with equal texts.
  EXPECT_EQ(&v.ShopTerms(1), &v.Shops[1]);
  EXPECT_EQ(&v.ShopTerms(2), &v.Shops[2]);
  EXPECT_EQ(&v.InnTerms(1), &v.Inns[1]);
  for (int32_t type : {3, -1, 1000}) EXPECT_EQ(&v.ShopTerms(type), &v.Shops[0]) << type;
  // There are only two inn sets, so kind 2, valid for shops, already falls back here.
  for (int32_t type : {2, -1}) EXPECT_EQ(&v.InnTerms(type), &v.Inns[0]) << type;
}
