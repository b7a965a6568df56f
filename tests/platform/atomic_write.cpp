/*
 * Checks that WriteFileAtomic either puts the complete new contents in place or leaves the old
 * file as it was, with no stray temporary beside it. The fixture gives each test its own scratch
 * folder, and listing that folder's names afterwards is how a left-over file is noticed. Failures
 * come from real conditions on disk or from AtomicWriteOps, a set of replaceable system calls: a
 * test takes the system's set, swaps one entry and passes it to the write. The last test goes
 * through IniFile instead, to see the same guarantees from a caller's side.
 */
#include "platform/fs/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/fs/ini_file.h"

namespace fs = std::filesystem;
using platform::AtomicWriteOps;
using platform::WriteFileAtomic;

namespace {

class AtomicWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/atomicwriteXXXXXX";
    root_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  // The unnamed stream dies at the end of its statement, which flushes and closes the file before
  // the path is returned. Opening it also truncates, so putting a name again resets that file.
  std::string Put(const std::string& name, const std::string& text) {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every name in the folder, so a left-over temporary shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Drops the file type and keeps the permission, set-id and sticky bits; 0 also stands for a path
  // that stat cannot examine.
  static mode_t ModeOf(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }

  std::string root_;
};

TEST_F(AtomicWriteTest, CreatesANewFileWithTheUsualModeAndNoTemporaryLeft) {
  // The umask belongs to the whole process, so it is pinned for this write and restored before the
  // checks: 0666 & ~022 gives 0644 whatever the shell had set.
  mode_t mask = ::umask(022);
  std::string why;
  EXPECT_TRUE(WriteFileAtomic(Path("new.wks"), std::string("abc\0def", 7), &why)) << why;
  ::umask(mask);
  EXPECT_EQ(Read(Path("new.wks")), std::string("abc\0def", 7));
  EXPECT_EQ(ModeOf(Path("new.wks")), 0644u);  // 0666 less the umask, not a private 0600
  EXPECT_EQ(Names(), std::vector<std::string>{"new.wks"});
}

TEST_F(AtomicWriteTest, ReplacesAnOldFileKeepingItsModeAndWritesThroughALink) {
  std::string p = Put("save.wks", "old old old");
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  EXPECT_TRUE(WriteFileAtomic(p, std::string("new")));
  EXPECT_EQ(Read(p), "new");
  EXPECT_EQ(ModeOf(p), 0640u);

  fs::create_directory(Path("real"));
  Put("real/target.ini", "before");
  // The link's text is relative and resolves from the folder holding the link. Both folders are
  // listed below, because a temporary could be left beside the link or beside its target.
  fs::create_symlink("real/target.ini", Path("link.ini"));
  EXPECT_TRUE(WriteFileAtomic(Path("link.ini"), std::string("after")));
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
  EXPECT_EQ(Read(Path("real/target.ini")), "after");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.ini", "real", "save.wks"}));
  EXPECT_EQ(fs::directory_iterator(Path("real"))->path().filename(), "target.ini");

  std::vector<uint8_t> empty;
  EXPECT_TRUE(WriteFileAtomic(p, empty));
  EXPECT_EQ(fs::file_size(p), 0u);
}

TEST_F(AtomicWriteTest, FolderThatCannotTakeTheFileFails) {
  Put("plain", "x");
  fs::create_directory(Path("folder.ini"));
  fs::create_symlink("loop2", Path("loop1"));
  fs::create_symlink("loop1", Path("loop2"));
  // In turn: no parent folder, a parent that is a plain file, a target that is a folder, and two
  // links that point at each other.
  for (const char* name : {"missing/save.wks", "plain/save.wks", "folder.ini", "loop1"}) {
    std::string why;
    EXPECT_FALSE(WriteFileAtomic(Path(name), std::string("data"), &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder.ini", "loop1", "loop2", "plain"}));
  EXPECT_FALSE(WriteFileAtomic("", std::string("data")));
}

TEST_F(AtomicWriteTest, UnwritableFolderLeavesTheOldFile) {
  std::string p = Put("save.wks", "old");
  // The administrator writes anywhere; the refusal is then the system's own.
  AtomicWriteOps ops = platform::SystemAtomicWriteOps();
  bool injected = ::geteuid() == 0;
  if (injected) ops.open = [](const char*, int, mode_t) { return errno = EACCES, -1; };
  // Without write permission on the folder no new name can be created in it, although save.wks
  // itself stays writable. The mode goes back before the checks, as TearDown needs it to delete
  // the contents.
  ASSERT_EQ(::chmod(root_.c_str(), 0555), 0);
  std::string why;
  bool ok = WriteFileAtomic(p, "new", 3, &why, ops);
  ::chmod(root_.c_str(), 0755);
  EXPECT_FALSE(ok);
  EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
  EXPECT_EQ(Read(p), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"save.wks"});
}

// A failure at any step after the temporary file exists: the old file stays
// byte for byte and the temporary file goes.
TEST_F(AtomicWriteTest, FailureAtAnyStepKeepsTheOldFileAndRemovesTheTemporary) {
  const std::string big(100000, 'n');
  struct Case {
    const char* name;
    std::function<void(AtomicWriteOps&, int& calls)> inject;
  };
  const Case cases[] = {
      {"write fails half-way",
       [](AtomicWriteOps& ops, int& calls) {
         // If the whole text is offered at once, the first call takes 50000 of the 100000 bytes
         // and the second reports a full disk, so the temporary is partly written when the failure
         // comes.
         ops.write = [&calls](int fd, const void* data, size_t size) -> ssize_t {
           if (calls++ > 0) return errno = ENOSPC, -1;
           return ::write(fd, data, size / 2);
         };
       }},
      {"write makes no progress",
       [](AtomicWriteOps& ops, int&) { ops.write = [](int, const void*, size_t) -> ssize_t { return 0; }; }},
      {"flush fails", [](AtomicWriteOps& ops, int&) { ops.fsync = [](int) { return errno = EIO, -1; }; }},
      {"rename fails", [](AtomicWriteOps& ops,
                          int&) { ops.rename = [](const char*, const char*) { return errno = EXDEV, -1; }; }},
  };
  for (const Case& c : cases) {
    std::string p = Put("save.wks", "old contents");
    AtomicWriteOps ops = platform::SystemAtomicWriteOps();
    int calls = 0;
    c.inject(ops, calls);
    std::string why;
    EXPECT_FALSE(WriteFileAtomic(p, big.data(), big.size(), &why, ops)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_EQ(Read(p), "old contents") << c.name;
    EXPECT_EQ(Names(), std::vector<std::string>{"save.wks"}) << c.name;
  }
}

TEST_F(AtomicWriteTest, InterruptedAndShortWritesAreContinued) {
  AtomicWriteOps ops = platform::SystemAtomicWriteOps();
  int calls = 0;
  // Even-numbered calls are interrupted and odd ones take at most 7 bytes. The 32 bytes of text
  // thus need writes of 7, 7, 7, 7 and 4, with an interruption before each.
  ops.write = [&calls](int fd, const void* data, size_t size) -> ssize_t {
    if (calls++ % 2 == 0) return errno = EINTR, -1;
    return ::write(fd, data, size < 7 ? size : 7);
  };
  const std::string text = "a settings file of some length\r\n";
  EXPECT_TRUE(WriteFileAtomic(Path("s.ini"), text.data(), text.size(), nullptr, ops));
  EXPECT_EQ(Read(Path("s.ini")), text);
}

// The settings file is rewritten through the helper.
TEST_F(AtomicWriteTest, SettingsFileIsRewrittenWholeAndKeepsItsMode) {
  std::string p = Put("Ordwyn_RT.ini", "[Ordwyn_RT]\r\nGameTitle=A\r\n");
  // 0600 differs from the usual mode of a new file, so a rewrite that lost the old mode would
  // show.
  ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
  platform::IniFile ini(p);
  EXPECT_TRUE(ini.WriteString("Ordwyn_RT", "GameTitle", "B"));
  EXPECT_EQ(Read(p), "[Ordwyn_RT]\r\nGameTitle=B\r\n");
  EXPECT_EQ(ModeOf(p), 0600u);
  EXPECT_EQ(Names(), std::vector<std::string>{"Ordwyn_RT.ini"});
}

}  // namespace
