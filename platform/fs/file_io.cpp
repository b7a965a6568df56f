#include "platform/fs/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileHandle::Open(const std::string& path, Mode mode) {
  Close();
  if (mode == Mode::kCreate) {
    KeepFileSizeLimitFromEndingTheProgram();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  // Not blocking on the open itself, so a pipe is refused instead of waited
  // on; a regular file reads the same either way.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

int64_t FileHandle::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t FileHandle::ReadAt(int64_t offset, void* buffer, int64_t count) const {
  if (fd_ < 0 || offset < 0 || count < 0) return -1;
  auto* p = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd_, p + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

bool FileHandle::WriteAt(int64_t offset, const void* buffer, int64_t count) {
  if (fd_ < 0 || offset < 0 || count < 0) return false;
  const auto* p = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, p + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += n;
  }
  return true;
}

bool FileHandle::Close() {
  if (fd_ < 0) return true;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}

bool ReadFileHead(const std::string& path, void* buffer, int64_t count) {
  FileHandle file;
  return file.Open(path, FileHandle::Mode::kRead) && file.ReadAt(0, buffer, count) == count;
}

bool CanCreateFileAt(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  if (errno != ENOENT) return false;
  // Nothing there (or a link to nothing): its folder must exist.
  std::string target = path;
  for (int hop = 0; hop < 40; ++hop) {
    char link[4096];
    const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
    if (n < 0) break;
    link[n] = '\0';
    const size_t slash = target.rfind('/');
    target =
        link[0] == '/' || slash == std::string::npos ? std::string(link) : target.substr(0, slash + 1) + link;
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeFolders(const std::string& path) {
  if (path.empty()) return ENOENT;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  // Each folder of the chain in turn, from the top; one that is there
  // already (whatever mkdir says of it) is passed over.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && folder.back() != '/' && ::mkdir(folder.c_str(), 0777) != 0) {
      const int error = errno;
      if (::stat(folder.c_str(), &st) != 0) return error;
      if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    }
    if (end == std::string::npos) break;
  }
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

namespace {

// Descriptors 0, 1 and 2 that the program was started without (a launcher
// that closed standard error) are opened on /dev/null, so that no file,
// socket or connection opened later takes one of them: a log line written to
// standard error would go into it. Run before every initializer of the
// program's own (the priority) and so before anything opens a file: each
// program that logs or opens a file through this layer links this file.
__attribute__((constructor(101))) void KeepStandardDescriptorsOpen() {
  const int saved = errno;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open, so the one opened takes this number. Without
    // /dev/null a folder holds it: nothing can be written there.
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) opened = ::open("/", O_RDONLY | O_DIRECTORY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  errno = saved;
}

}  // namespace

void KeepFileSizeLimitFromEndingTheProgram() {
  struct sigaction now;
  if (::sigaction(SIGXFSZ, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
