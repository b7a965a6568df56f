#include "platform/fs/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/log.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Set in the environment of this program started again as the program under
// test: the file it opens.
constexpr const char* kChildFile = "ORDWYN_TEST_STARTED_WITHOUT_DESCRIPTORS";

// The program started without some of its standard descriptors: it logs a
// line, opens a file through this layer, writes it, logs another line. The
// exit status says what went wrong.
int StartedWithoutDescriptors(const std::string& path) {
  platform::Log("a line before the file is opened");
  platform::FileHandle file;
  if (!file.Open(path, platform::FileHandle::Mode::kCreate)) return 10;
  if (!file.WriteAt(0, "written\n", 8)) return 11;
  platform::Log("a line while the file is open");
  struct stat made;
  if (::stat(path.c_str(), &made) != 0) return 12;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return 20 + fd;                                 // still closed
    if (st.st_dev == made.st_dev && st.st_ino == made.st_ino) return 30 + fd;  // the file took it
  }
  return file.Close() ? 0 : 13;
}

std::string Read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A program started with standard error (or input, or output) closed opens
// them on /dev/null before anything else: no file it opens takes their
// place, and no log line goes into one.
TEST(StandardDescriptors, ClosedAtStartTheyAreKeptFromFilesAndLogLines) {
  if (const char* path = std::getenv(kChildFile)) ::_exit(StartedWithoutDescriptors(path));

  char tmpl[] = "/tmp/stdfdsXXXXXX";
  const std::string root = mkdtemp(tmpl);
  const std::string path = root + "/opened";
  const std::string variable = std::string(kChildFile) + "=" + path;
  const std::string filter =
      "--gtest_filter=" +
      std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  std::vector<char*> argv = {self, const_cast<char*>(filter.c_str()), nullptr};

  const std::vector<std::vector<int>> cases = {{STDERR_FILENO},
                                               {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
                                               {STDOUT_FILENO, STDERR_FILENO},
                                               {STDIN_FILENO},
                                               {STDOUT_FILENO}};
  for (const std::vector<int>& closed : cases) {
    fs::remove(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int fd : closed) ::close(fd);
      ::execve(self, argv.data(), env.data());
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::string which;
    for (int fd : closed) which += std::to_string(fd) + " ";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "closed " << which << "status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(Read(path), "written\n") << "closed " << which;
  }
  fs::remove_all(root);
}

}  // namespace
