#include "platform/fs/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/fs/file_io.h"

namespace platform {

namespace {

// Links followed before the path is taken as a loop.
constexpr int kMaxLinks = 40;
// Names tried before a folder full of our temporaries is given up on.
constexpr int kMaxTempNames = 64;

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(std::string* why, const std::string& step, int error) {
  if (why) *why = step + ": " + std::strerror(error);
  errno = error;
  return false;
}

// The file a path finally names, following symbolic links (relative ones
// from the link's own folder). False for a loop or an unreadable link.
bool FollowLinks(std::string path, std::string& target, std::string* why) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return Fail(why, "readlink " + path, errno);
    if (static_cast<size_t>(n) >= link.size()) return Fail(why, "readlink " + path, ENAMETOOLONG);
    link.resize(static_cast<size_t>(n));
    path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return Fail(why, "follow " + path, ELOOP);
}

void AppendHex(std::string& out, uint64_t bits, int digits) {
  static const char kHex[] = "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i) out += kHex[(bits >> (4 * i)) & 15];
}

// ".BASE.PPPPPPPPXXXXXXXXXXXXXXXX.tmp": this process's id, then random bits.
std::string TempName(const std::string& folder, const std::string& base, std::mt19937_64& gen) {
  std::string name = folder + "/." + base + ".";
  AppendHex(name, static_cast<uint32_t>(::getpid()), 8);
  AppendHex(name, gen(), 16);
  return name + ".tmp";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether name is a temporary of base; *pid := the writer's id from it, or 0
// when the name carries none.
bool IsTemporaryOf(const std::string& name, const std::string& base, int64_t* pid) {
  const std::string head = "." + base + ".";
  const std::string tail = ".tmp";
  if (name.size() <= head.size() + tail.size()) return false;
  if (name.compare(0, head.size(), head) != 0) return false;
  if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.size() != 16 && digits.size() != 24) return false;
  int64_t id = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    const int d = HexDigit(digits[i]);
    if (d < 0) return false;
    if (digits.size() == 24 && i < 8) id = id * 16 + d;
  }
  *pid = id;
  return true;
}

// Whether a process of that id runs (one of another user's counts too).
bool ProcessRuns(int64_t pid) {
  if (pid <= 0 || pid > INT32_MAX) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool WriteAll(const AtomicWriteOps& ops, int fd, const uint8_t* p, size_t size, int& error) {
  while (size > 0) {
    ssize_t n = ops.write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      error = ENOSPC;  // no progress: the device takes nothing more
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const AtomicWriteOps& SystemAtomicWriteOps() {
  static const AtomicWriteOps ops{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
      [](int fd) { return ::fsync(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
  };
  return ops;
}

int RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string base = BaseOf(path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::pair<std::string, int64_t>> found;
  while (const struct dirent* e = ::readdir(dir)) {
    int64_t pid = 0;
    if (IsTemporaryOf(e->d_name, base, &pid)) found.emplace_back(e->d_name, pid);
  }
  ::closedir(dir);

  const int64_t self = ::getpid();
  int removed = 0;
  for (const auto& [name, pid] : found) {
    if (pid != 0 && pid != self && ProcessRuns(pid)) continue;
    const std::string full = folder + "/" + name;
    // Opened to be locked only: never followed, never waited on.
    int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(full.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why,
                     const AtomicWriteOps& ops, LinkPolicy links) {
  if (path.empty()) return Fail(why, "write", ENOENT);
  // Past the size limit a write then fails (EFBIG) as on a full disk.
  KeepFileSizeLimitFromEndingTheProgram();
  std::string target = path;
  if (links == LinkPolicy::kFollow && !FollowLinks(path, target, why)) return false;

  mode_t mode = 0666;
  bool keepMode = false;
  struct stat st;
  const int got = links == LinkPolicy::kFollow ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st);
  if (got == 0) {
    if (S_ISREG(st.st_mode)) {
      mode = st.st_mode & 07777;
      keepMode = true;
    } else if (!S_ISLNK(st.st_mode)) {
      return Fail(why, target, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
  } else if (errno != ENOENT) {
    return Fail(why, "stat " + target, errno);
  }

  const std::string folder = FolderOf(target);
  const std::string base = BaseOf(target);
  RemoveStaleTemporaries(target);
  std::random_device seed;
  std::mt19937_64 gen((static_cast<uint64_t>(seed()) << 32) ^ seed() ^ static_cast<uint64_t>(::getpid()));
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxTempNames && fd < 0; ++attempt) {
    temp = TempName(folder, base, gen);
    fd = ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Fail(why, "create " + temp, errno);
  }
  if (fd < 0) return Fail(why, "create " + temp, EEXIST);

  // The lock lives on a second descriptor of the file, so it is held until
  // the rename even though the file is closed (and its close checked) before
  // it. A file system without locks writes unlocked.
  int lockFd = -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  auto abandon = [&](const std::string& step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    if (lockFd >= 0) ::close(lockFd);
    return Fail(why, step, error);
  };
  if (keepMode && ::fchmod(fd, mode) != 0) return abandon("chmod " + temp, errno);
  int error = 0;
  if (!WriteAll(ops, fd, static_cast<const uint8_t*>(data), size, error))
    return abandon("write " + temp, error);
  if (ops.fsync(fd) != 0) return abandon("fsync " + temp, errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("close " + temp, errno);
  if (ops.rename(temp.c_str(), target.c_str()) != 0) return abandon("rename " + temp, errno);
  if (lockFd >= 0) ::close(lockFd);

  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ops.fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
