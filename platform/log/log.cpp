#include "platform/log/log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/fs/file_io.h"
#include "platform/fs/user_folders.h"

namespace platform {

namespace {

struct LogState {
  std::mutex mu;
  int fd = -1;
  std::string path;
  int64_t limit = kLogFileLimit;
  std::vector<ScopedLogCapture*> captures;
};

// Tries at the file's lock before a line, this far apart: another player
// holds it for a few calls only, and one stopped while it holds it must not
// stop this one (the line is then written unlocked, within the bound all
// the same).
constexpr int kLockTries = 100;
constexpr long kLockPauseNs = 100000;
// Openings of the file for one line (another player may move it aside
// meanwhile) before the line is given up.
constexpr int kTurns = 4;

// Never destroyed: a thread may still write while the program ends.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a log that cannot be written is not reported
    p += w;
    n -= static_cast<size_t>(w);
  }
}

std::string Stamp() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local;
  ::localtime_r(&ts.tv_sec, &local);
  char buf[32];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S ", &local) == 0) return "";
  return buf;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The log file at path, opened to append: a plain file of one name, never
// reached through a link and never waited on (a pipe). -1 with errno when
// there is no such file there and none can be made.
int OpenPlainFile(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Whether fd is still the plain file at path (another player may have moved
// it aside, or a link may stand there now); *st its state.
bool IsFileAt(int fd, const std::string& path, struct stat* st) {
  struct stat at;
  if (::fstat(fd, st) != 0 || ::lstat(path.c_str(), &at) != 0) return false;
  return S_ISREG(at.st_mode) && at.st_dev == st->st_dev && at.st_ino == st->st_ino && st->st_nlink == 1;
}

bool LockFile(int fd) {
  for (int i = 0; i < kLockTries; ++i) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;  // a file system without locks
    const struct timespec pause = {0, kLockPauseNs};
    ::nanosleep(&pause, nullptr);
  }
  return false;
}

// The file at the state's path again, in place of the open one.
void Reopen(LogState& s) {
  ::close(s.fd);
  s.fd = OpenPlainFile(s.path);
}

// Appends one line (no longer than the bound) to the file, moving the file
// aside first when the line would pass the bound. The state's lock is held.
void WriteLine(LogState& s, const std::string& out) {
  for (int turn = 0; turn < kTurns && s.fd >= 0; ++turn) {
    const bool locked = LockFile(s.fd);
    auto unlock = [&] {
      if (locked) ::flock(s.fd, LOCK_UN);
    };
    struct stat st;
    if (!IsFileAt(s.fd, s.path, &st)) {
      unlock();
      Reopen(s);
      continue;
    }
    if (st.st_size > 0 && st.st_size + static_cast<int64_t>(out.size()) > s.limit) {
      // rename replaces whatever has the older file's name, a link too,
      // and writes nothing of it.
      if (::rename(s.path.c_str(), (s.path + ".1").c_str()) == 0) {
        unlock();
        Reopen(s);
        continue;
      }
      // It cannot be moved (a folder in the older file's place, a folder
      // that takes no new names): it is started afresh in place.
      if (::ftruncate(s.fd, 0) != 0) {
        unlock();
        return;
      }
    }
    WriteAll(s.fd, out.data(), out.size());
    unlock();
    return;
  }
}

}  // namespace

void Log(std::string_view line) {
  // Line breaks become spaces; any other control byte (a NUL or an escape in
  // a name from a game file) is shown as \xNN, so that it never works the
  // terminal or the reader of the file. Tabs and the bytes of text stay.
  std::string text;
  text.reserve(line.size());
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r') {
      text += ' ';
    } else if ((b < 0x20 && c != '\t') || b == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 15];
    } else {
      text += c;
    }
  }

  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.captures.empty()) {
    std::string out = "ordwyn: " + text + "\n";
    WriteAll(STDERR_FILENO, out.data(), out.size());
  } else {
    for (ScopedLogCapture* c : s.captures) c->lines_.push_back(text);
  }
  if (s.fd >= 0) {
    std::string out = Stamp() + text;
    if (static_cast<int64_t>(out.size()) >= s.limit) out.resize(static_cast<size_t>(s.limit - 1));
    out += '\n';
    WriteLine(s, out);
  }
}

std::string DefaultLogFileName() {
  std::string config = ConfigFolder();
  if (config.empty()) return "";
  return config + "/ordwyn/player.log";
}

bool OpenLogFile(const std::string& path, int64_t limit) {
  CloseLogFile();
  if (path.empty()) return false;
  // A line past the process's file-size limit is lost, not the program.
  KeepFileSizeLimitFromEndingTheProgram();
  MakeFolders(FolderOf(path));
  const int fd = OpenPlainFile(path);
  if (fd < 0) {
    const int error = errno;
    Log("the log file " + path + " is not written: " +
        (error == ELOOP || error == EINVAL || error == ENXIO || error == EISDIR
             ? std::string("it is a link or not a plain file")
             : std::string(std::strerror(error))));
    return false;
  }
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.fd = fd;
  s.path = path;
  s.limit = std::max<int64_t>(limit, 2);
  return true;
}

void CloseLogFile() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

ScopedLogCapture::ScopedLogCapture() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.captures.push_back(this);
}

ScopedLogCapture::~ScopedLogCapture() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.captures.erase(std::find(s.captures.begin(), s.captures.end(), this));
}

std::vector<std::string> ScopedLogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(State().mu);
  return lines_;
}

bool ScopedLogCapture::Contains(std::string_view part) const {
  std::lock_guard<std::mutex> lock(State().mu);
  for (const std::string& l : lines_)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

void ScopedLogCapture::Clear() {
  std::lock_guard<std::mutex> lock(State().mu);
  lines_.clear();
}

}  // namespace platform
