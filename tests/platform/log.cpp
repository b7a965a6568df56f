#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using platform::Log;
using platform::ScopedLogCapture;

namespace {

std::string Read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/playerlogXXXXXX";
    root_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    platform::CloseLogFile();
    fs::remove_all(root_);
  }
  std::string root_;
};

TEST(Log, CapturesKeepEveryLineAsOneLineAndNest) {
  ScopedLogCapture outer;
  Log("first");
  {
    ScopedLogCapture inner;
    Log("two\nparts\r");
    EXPECT_EQ(inner.Lines(), (std::vector<std::string>{"two parts "}));
  }
  Log("last");
  EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"first", "two parts ", "last"}));
  EXPECT_TRUE(outer.Contains("parts"));
  EXPECT_FALSE(outer.Contains("absent"));
  outer.Clear();
  EXPECT_TRUE(outer.Lines().empty());
}

TEST(Log, LinesOfManyThreadsArriveWhole) {
  ScopedLogCapture capture;
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  for (std::thread& th : threads) th.join();
  std::vector<std::string> lines = capture.Lines();
  std::set<std::string> unique(lines.begin(), lines.end());
  EXPECT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  EXPECT_EQ(unique.size(), lines.size());
  EXPECT_TRUE(unique.count("thread 3 line 199"));
}

TEST_F(LogFileTest, TheFileGetsStampedLinesInANewFolderAndIsAppendedTo) {
  const std::string path = root_ + "/config/ordwyn/player.log";
  ScopedLogCapture quiet;
  ASSERT_TRUE(platform::OpenLogFile(path));
  Log("one");
  platform::CloseLogFile();
  Log("not in the file");
  ASSERT_TRUE(platform::OpenLogFile(path));
  Log("two");
  platform::CloseLogFile();

  std::istringstream in(Read(path));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u);
  // "YYYY-MM-DD HH:MM:SS " before the text.
  for (const std::string& l : lines) {
    ASSERT_GE(l.size(), 20u) << l;
    EXPECT_EQ(l[4], '-');
    EXPECT_EQ(l[13], ':');
    EXPECT_EQ(l[19], ' ');
  }
  EXPECT_EQ(lines[0].substr(20), "one");
  EXPECT_EQ(lines[1].substr(20), "two");
}

TEST_F(LogFileTest, AFileOverItsLimitStartsAfresh) {
  const std::string path = root_ + "/player.log";
  ScopedLogCapture quiet;
  // Over the limit at opening: emptied before the first line.
  std::ofstream(path) << std::string(150, 'x') << "\n";
  ASSERT_TRUE(platform::OpenLogFile(path, 100));
  Log("fresh");
  EXPECT_EQ(Read(path).substr(20), "fresh\n");
  // Growing past twice the limit while open: emptied before the line that
  // would pass it, so the file never holds more than that.
  for (int i = 0; i < 20; ++i) {
    Log("a line of some thirty bytes");
    EXPECT_LE(Read(path).size(), 200u);
  }
  EXPECT_EQ(Read(path).find("fresh"), std::string::npos);
}

TEST_F(LogFileTest, AFolderInPlaceOfTheFileIsRefused) {
  fs::create_directories(root_ + "/player.log");
  EXPECT_FALSE(platform::OpenLogFile(root_ + "/player.log"));
  EXPECT_FALSE(platform::OpenLogFile(""));
}

}  // namespace
