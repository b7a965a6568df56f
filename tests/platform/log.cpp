#include "platform/log/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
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

int64_t SizeOf(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

void Append(const std::string& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::app) << text;
}

// The file's lines; false when its last line is cut short.
bool WholeLines(const std::string& text, std::vector<std::string>& lines) {
  lines.clear();
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return text.empty() || text.back() == '\n';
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

// A line carries names from game files: a control byte in one (a NUL, an
// escape sequence that would work the terminal) is shown as \xNN, never sent
// as it is; tabs and the bytes of text stay.
TEST(Log, ControlBytesAreShownNotSent) {
  ScopedLogCapture capture;
  Log(std::string("picture a\0b\x1b[2J\x7f\tc \xe6\x96\x87", 22));
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"picture a\\x00b\\x1b[2J\\x7f\tc \xe6\x96\x87"}));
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

TEST_F(LogFileTest, AFileOverItsBoundIsMovedAsideToOneOlderFile) {
  const std::string path = root_ + "/player.log";
  const std::string older = path + ".1";
  ScopedLogCapture quiet;
  // Over the bound at opening: moved aside before the first line.
  const std::string before = std::string(150, 'x') + "\n";
  Append(path, before);
  ASSERT_TRUE(platform::OpenLogFile(path, 100));
  Log("fresh");
  EXPECT_EQ(Read(path).substr(20), "fresh\n");
  EXPECT_EQ(Read(older), before);
  // A line that would pass the bound moves the file aside first, so the
  // file never holds more than the bound; the older one is replaced.
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) {
    Log("a line of some thirty bytes");
    EXPECT_LE(SizeOf(path), 100);
  }
  EXPECT_LE(SizeOf(older), 100);
  EXPECT_EQ(Read(path).find("fresh"), std::string::npos);
  EXPECT_EQ(Read(older).find("fresh"), std::string::npos);
  ASSERT_TRUE(WholeLines(Read(older), lines));
  EXPECT_EQ(lines.size(), 2u);  // 47 bytes each
  // A line longer than the bound is cut to it.
  Log(std::string(300, 'y'));
  EXPECT_EQ(SizeOf(path), 100);
  EXPECT_EQ(Read(path).back(), '\n');
}

// The bound is kept for the file itself, whatever else writes it: another
// program appending between the lines, or a second player writing the same
// settings folder at the same time.
TEST_F(LogFileTest, TheBoundHoldsWhateverWritesTheFile) {
  const std::string path = root_ + "/player.log";
  const std::string older = path + ".1";
  ScopedLogCapture quiet;
  ASSERT_TRUE(platform::OpenLogFile(path, 200));
  for (int i = 0; i < 10; ++i) {
    Append(path, std::string(60, 'o') + "\n");
    Log("ours " + std::to_string(i));
    EXPECT_LE(SizeOf(path), 200) << i;
  }
  EXPECT_NE(Read(path).find("ours 9"), std::string::npos);

  constexpr int kLines = 400;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A player of its own: its own open file.
    const bool opened = platform::OpenLogFile(path, 200);
    for (int i = 0; opened && i < kLines; ++i) Log("theirs " + std::to_string(i));
    ::_exit(opened ? 0 : 1);
  }
  for (int i = 0; i < kLines; ++i) {
    Log("ours " + std::to_string(i));
    ASSERT_LE(SizeOf(path), 200) << i;
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::vector<std::string> lines;
  for (const std::string& file : {path, older}) {
    EXPECT_LE(SizeOf(file), 200) << file;
    EXPECT_TRUE(WholeLines(Read(file), lines)) << file;
    for (const std::string& l : lines) {
      ASSERT_GE(l.size(), 20u) << file;
      const std::string text = l.substr(20);
      EXPECT_TRUE(text.rfind("ours ", 0) == 0 || text.rfind("theirs ", 0) == 0) << l;
    }
  }
}

// The log never writes or cuts through a link, nor waits on a pipe: the file
// is refused (the lines go to standard error alone) and what a link names
// is left as it was. A link put in place while the program runs stops the
// file there; one in the older file's place is replaced, never followed.
TEST_F(LogFileTest, ALinkOrAnythingButAPlainFileIsNeverWrittenOrCut) {
  const std::string path = root_ + "/player.log";
  const std::string outside = root_ + "/outside.txt";
  const std::string mine = std::string(300, 'm') + "\n";
  ScopedLogCapture quiet;
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"symbolic link", [&] { fs::create_symlink(outside, path); }},
      {"dangling link", [&] { fs::create_symlink(root_ + "/gone.txt", path); }},
      {"hard link", [&] { fs::create_hard_link(outside, path); }},
      {"pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"folder", [&] { fs::create_directories(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    fs::remove(outside);
    Append(outside, mine);
    c.make();
    EXPECT_FALSE(platform::OpenLogFile(path, 100));
    Log("not written");
    EXPECT_EQ(Read(outside), mine);
    EXPECT_FALSE(fs::exists(root_ + "/gone.txt"));
  }
  EXPECT_FALSE(platform::OpenLogFile(""));

  fs::remove_all(path);
  ASSERT_TRUE(platform::OpenLogFile(path, 100));
  fs::create_symlink(outside, path + ".1");
  for (int i = 0; i < 3; ++i) Log("a line of some thirty bytes");
  EXPECT_EQ(Read(outside), mine);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path + ".1")));
  fs::remove(path);
  fs::create_symlink(outside, path);
  Log("after the link");
  EXPECT_EQ(Read(outside), mine);
}

// Past the process's file-size limit a line is lost, the program goes on.
TEST_F(LogFileTest, AFileSizeLimitDoesNotEndTheProgram) {
  const std::string path = root_ + "/player.log";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit small{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(2);
    ScopedLogCapture quiet;
    if (!platform::OpenLogFile(path)) ::_exit(3);
    for (int i = 0; i < 100; ++i) Log("a line of some thirty bytes");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_LE(SizeOf(path), 1024);
}

}  // namespace
