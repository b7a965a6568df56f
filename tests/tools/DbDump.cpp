// dbdump on a database written by the database writer: the parts with their
// rows, one row's fields, and the messages for what it cannot show.
#include "tools/dbdump/DbDump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/DataBaseObj.h"
#include "data/DataBaseObjWriter.h"
#include "platform/codepage/code_page.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a freshly written database, and Run() calls the tool in-process, so the checks
// compare its exit status and two output strings. The process id in the folder name keeps
// concurrent test processes apart.
class DbDump : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("dbdump_test_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    file_ = (folder_ / kDataBaseFileName).string();
    // The Db globals are filled while db lives and saved before it goes out of scope, so what the
    // tests see must come from the file.
    TWukDataBase db;
    DbPlayer->SetCount(2);
    DbPlayer->ItemById(1).Name = "Alex";
    DbPlayer->ItemById(2).Name = "\xC4\xE3\xBA\xC3";  // 你好 in code page 936
    DbPlayer->ItemById(2).Title = "Knight";
    DbItem->GetOrCreate(5)->Name = "Potion";
    DbVocabulary->LevelShort = "Lv";
    SaveDataBaseToFile(file_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    // Puts the code page back to 936, so that a run that selects another cannot affect later
    // tests.
    platform::SetCodePage(936);
  }

  int Run(std::vector<std::string> args) {
    out.clear();
    err.clear();
    return RunDbDump(args, out, err);
  }

  fs::path folder_;
  std::string file_;
  std::string out, err;
};

TEST_F(DbDump, ListsEveryPartWithItsRowsInUtf8) {
  ASSERT_EQ(Run({file_}), 0) << err;
  EXPECT_NE(out.find("actor (part 11): 2 rows\n  1 \"Alex\"\n  2 \"你好\"\n"), std::string::npos) << out;
  // SetUp names only item 5, yet row 1 is listed with an empty name, while the unused ids 2 to 4
  // are left out.
  EXPECT_NE(out.find("item (part 13): 2 rows\n  1 \"\"\n  5 \"Potion\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("battleranim (part 32): 1 row\n"), std::string::npos);
  EXPECT_NE(out.find("terms (part 21): a single record\n"), std::string::npos);
  // A game folder stands for its database file; --raw keeps the stored bytes.
  ASSERT_EQ(Run({"--raw", folder_.string()}), 0) << err;
  EXPECT_NE(out.find("  2 \"\xC4\xE3\xBA\xC3\"\n"), std::string::npos);
}

TEST_F(DbDump, ShowsOneRowOrRecordByNameOrPartId) {
  ASSERT_EQ(Run({file_, "actor", "2"}), 0) << err;
  // Searching from position 0 backwards can match only at the start, so nothing may precede the
  // heading.
  EXPECT_EQ(out.rfind("actor 2\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n  1 String \"你好\"\n  2 String \"Knight\"\n"), std::string::npos) << out;
  ASSERT_EQ(Run({file_, "13", "5"}), 0) << err;
  EXPECT_NE(out.find("item 5\n  1 String \"Potion\"\n"), std::string::npos) << out;
  ASSERT_EQ(Run({file_, "terms"}), 0) << err;
  EXPECT_EQ(out.rfind("terms\n", 0), 0u);
  EXPECT_NE(out.find(" String \"Lv\"\n"), std::string::npos);
}

// Status 2 goes with arguments that cannot be carried out, status 1 with a well-formed request
// that fails on the data: an absent row, a missing file or a wrong signature.
TEST_F(DbDump, ReportsWhatItCannotShow) {
  {
    // The inner block closes the stream, so the bytes are on disk before Run() reads them.
    std::ofstream bad(folder_ / "bad.wkd", std::ios::binary);
    // 0x0A is 10, the number of letters that follow it.
    bad << "\x0AWukMapTree";
  }
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, 2, "usage:"},
      {{file_, "actor"}, 2, "actor needs a row id"},
      {{file_, "system", "1"}, 2, "system is a single record"},
      {{file_, "actor", "two"}, 2, "needs a row id"},
      {{file_, "monsters", "1"}, 2, "no part named monsters"},
      {{"--cp", "1252", file_}, 2, "unknown code page 1252"},
      {{file_, "actor", "3"}, 1, "actor 3 is not in the file"},
      {{(folder_ / "missing.wkd").string()}, 1, "无法打开"},
      {{(folder_ / "bad.wkd").string()}, 1, "指定了无效的署名。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
