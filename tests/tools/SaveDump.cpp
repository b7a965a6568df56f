// savedump on saves written by the game-state root: the header and chunk
// list, one chunk's fields, and what it says of damaged files.
#include "tools/savedump/SaveDump.h"

#include <gtest/gtest.h>

#include "data/DataBaseObj.h"
#include "game/SaveData.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/Streams.h"
#include "platform/codepage/code_page.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/TempGameFolder.h"

namespace {

class SaveDump : public ::testing::Test {
 protected:
  SaveDump() {
    DbPlayer->SetCount(4);
    DbSystem->PartyCount = 0;
    DbSystem->Party.clear();
    TWukPlayerItem& li = DbPlayer->ItemById(2);
    li.Name = "\xC0\xEE";  // 李
    li.FaceName = "Faces";
    li.FaceIndex = 3;
    li.SetParameter(0, 12, 100);
    root_ = std::make_unique<TWukgSaveData>(g_.State);
    g_.State.Actors->Actor(2).LevelValue = 12;
    g_.State.Actors->Actor(2).Hp = 87;
    g_.State.Header->Clock = [] { return 45678.25; };
    g_.State.PartyInfo->AddMember(2);
    g_.State.PartyInfo->AddItem(3, 4);
    g_.State.PartyInfo->AddGold(250);
    g_.State.System->SetSwitch(2, 1);
    file_ = folder_ / "Save01.wks";
    bytes_ = root_->SaveToBytes();
    WriteWholeFile(file_, bytes_);
  }
  ~SaveDump() override { platform::SetCodePage(936); }

  int Run(std::vector<std::string> args) {
    out.clear();
    err.clear();
    return RunSaveDump(args, out, err);
  }

  TTempGameFolder folder_{"savedump"};
  TWukDataBase db_;
  TGameStateFixture g_;
  std::unique_ptr<TWukgSaveData> root_;
  // Payload length of a chunk of the file, and where the chunk's id stands.
  int64_t ChunkLength(int32_t id) const {
    for (const TSaveFileChunk& c : SplitSaveFile(bytes_.data(), bytes_.size()))
      if (c.Id == id) return c.Length;
    return -1;
  }
  int64_t ChunkStart(int32_t id) const {
    const std::vector<TSaveFileChunk> chunks = SplitSaveFile(bytes_.data(), bytes_.size());
    for (size_t i = 0; i < chunks.size(); ++i)
      if (chunks[i].Id == id) return i == 0 ? 0 : chunks[i - 1].Offset + chunks[i - 1].Length;
    return -1;
  }

  std::string file_;
  std::vector<uint8_t> bytes_;
  std::string out, err;
};

TEST_F(SaveDump, ListsTheHeaderAndTheChunks) {
  ASSERT_EQ(Run({file_}), 0) << err;
  const std::string head = file_ + ": " + std::to_string(bytes_.size()) +
                           " bytes\n"
                           "time 2025-01-21 06:00:00 (45678.25)\n"
                           "leader \"李\" level 12 hp 87\n"
                           "face 1 \"Faces\" 3\n"
                           "chunk 100 save header: ";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_NE(out.find("\nchunk 109 party info: 25 bytes\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nchunk 114 common events: " + std::to_string(ChunkLength(114)) + " bytes\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("damaged"), std::string::npos);

  ASSERT_EQ(Run({"--raw", file_}), 0);
  EXPECT_NE(out.find("leader \"\xC0\xEE\""), std::string::npos);
}

TEST_F(SaveDump, ShowsOneChunksFieldsAsStored) {
  ASSERT_EQ(Run({file_, "109"}), 0) << err;
  EXPECT_EQ(out,
            "chunk 109: 25 bytes\n"
            "  1 Integer 1\n"
            "  2 Block (2) 02 00\n"
            "  11 Integer 1\n"
            "  12 Block (2) 03 00\n"
            "  13 Block (1) 04\n"
            "  14 Block (1) 00\n"
            "  21 Integer 250\n");
  ASSERT_EQ(Run({file_, "101"}), 0);
  EXPECT_NE(out.find("\n  1 Fixed (1) 00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  32 Block (2) 00 01\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  71 Record \n    1 String \"\"\n"), std::string::npos) << out;
  ASSERT_EQ(Run({file_, "104"}), 0);
  EXPECT_NE(out.find("\n  12 Integer 0\n"), std::string::npos) << out;  // the party's x, always written
  ASSERT_EQ(Run({file_, "111"}), 0);
  EXPECT_NE(out.find("\n  11 List (0)\n"), std::string::npos) << out;  // no live events
  // The actors, each by its id: the name of the database ("\001") and the
  // level, always written.
  ASSERT_EQ(Run({file_, "108"}), 0);
  EXPECT_NE(out.find("\n  (4)\n  [ID 1]\n    1 String \"\001\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  [ID 2]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    31 Integer 12\n"), std::string::npos) << out;
  // A chunk whose object the player does not have yet: its chunks as bytes.
  ASSERT_EQ(Run({file_, "102"}), 0);
  EXPECT_EQ(out, "chunk 102: 1 bytes\n");
  // The main interpreter: its frame list, empty.
  ASSERT_EQ(Run({file_, "113"}), 0);
  EXPECT_NE(out.find("\n  1 List (0)\n"), std::string::npos) << out;
}

TEST_F(SaveDump, NamesTheDamage) {
  // Cut inside the last chunk: its length runs past the end.
  WriteWholeFile(file_, std::vector<uint8_t>(bytes_.begin(), bytes_.end() - 1));
  EXPECT_EQ(Run({file_}), 1);
  EXPECT_NE(out.find("leader \"李\""), std::string::npos);  // the header still reads
  EXPECT_NE(out.find("damaged: chunks: 数据流读入错误\n"), std::string::npos) << out;
  // Cut after chunk 113: every chunk there is whole, but the file lacks 114.
  WriteWholeFile(file_, std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + ChunkStart(114)));
  EXPECT_EQ(Run({file_}), 1);
  EXPECT_NE(out.find("chunk 113 main interpreter: " + std::to_string(ChunkLength(113)) +
                     " bytes\ndamaged: the file does not load: 数据流读入错误\n"),
            std::string::npos)
      << out;

  WriteWholeFile(file_, {3, 'A', 'B', 'C'});
  EXPECT_EQ(Run({file_}), 1);
  EXPECT_NE(out.find("damaged: header: 指定了无效的署名。\n"), std::string::npos) << out;

  EXPECT_EQ(Run({folder_ / "Save09.wks"}), 1);
  EXPECT_NE(err.find("无法打开"), std::string::npos) << err;
  WriteWholeFile(file_, bytes_);
  EXPECT_EQ(Run({file_, "120"}), 1);
  EXPECT_EQ(err, "savedump: the file has no chunk 120\n");
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({file_, "x"}), 2);
  EXPECT_EQ(Run({"--cp", "1", file_}), 2);
}

}  // namespace
