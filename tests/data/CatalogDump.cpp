#include "data/CatalogDump.h"

#include <gtest/gtest.h>

#include "data/WD_Event.h"

namespace {

TEST(CatalogDump, ShowsEveryDescribedChunkWithNesting) {
  TWukEventItem e(3);
  e.Name = "Villager";
  e.X = -2;
  e.Pages.ItemAt(0)->Condition.Flags = 0x05;
  std::string text = DumpRecord(e);
  // The name, a coordinate, the pages list with its one page, and a nested record below it.
  EXPECT_NE(text.find("1 String \"Villager\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("2 Integer -2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("5 List (1)\n  [ID 1]\n    2 Record \n      1 Fixed 05\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    52 Block (4) 00 00 00 00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("      21 Boolean 1\n"), std::string::npos) << text;
}

}  // namespace
