#include "platform/log/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>

#include "platform/fs/user_folders.h"

namespace platform {

namespace {

struct LogState {
  std::mutex mu;
  int fd = -1;
  int64_t limit = kLogFileLimit;
  int64_t size = 0;  // of the open file, as far as this program wrote it
  std::vector<ScopedLogCapture*> captures;
};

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

// Makes every missing folder of path's folder chain; failures show when the
// file is opened.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0777);
}

}  // namespace

void Log(std::string_view line) {
  std::string text(line);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');

  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.captures.empty()) {
    std::string out = "ordwyn: " + text + "\n";
    WriteAll(STDERR_FILENO, out.data(), out.size());
  } else {
    for (ScopedLogCapture* c : s.captures) c->lines_.push_back(text);
  }
  if (s.fd >= 0) {
    std::string out = Stamp() + text + "\n";
    if (s.size + static_cast<int64_t>(out.size()) > 2 * s.limit) {
      if (::ftruncate(s.fd, 0) == 0) s.size = 0;
    }
    WriteAll(s.fd, out.data(), out.size());
    s.size += static_cast<int64_t>(out.size());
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
  MakeFolders(path);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  int64_t size = st.st_size;
  if (size > limit && ::ftruncate(fd, 0) == 0) size = 0;
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.fd = fd;
  s.limit = limit;
  s.size = size;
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
