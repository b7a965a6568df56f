#include "platform/fs/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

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

std::string TempName(const std::string& folder, const std::string& base, std::mt19937_64& gen) {
  static const char kHex[] = "0123456789abcdef";
  uint64_t bits = gen();
  std::string name = folder + "/." + base + ".";
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kHex[bits & 15];
  return name + ".tmp";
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

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why,
                     const AtomicWriteOps& ops) {
  if (path.empty()) return Fail(why, "write", ENOENT);
  std::string target;
  if (!FollowLinks(path, target, why)) return false;

  mode_t mode = 0666;
  bool keepMode = false;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return Fail(why, target, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    mode = st.st_mode & 07777;
    keepMode = true;
  } else if (errno != ENOENT) {
    return Fail(why, "stat " + target, errno);
  }

  const std::string folder = FolderOf(target);
  const std::string base = BaseOf(target);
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

  auto abandon = [&](const std::string& step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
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

  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ops.fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
