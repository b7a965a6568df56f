// Replacing a file so that it is always whole: either the old bytes or the
// new ones, never half of each, even when the disk fills or the power fails.
//
// WriteFileAtomic(path, bytes):
//  1. A symbolic link at `path` is followed to the file it names (a link
//     stays a link; its target is replaced). Anything at the target that is
//     not a regular file (a folder, a pipe) is refused.
//  2. A temporary file with a unique name (".NAME.XXXXXXXXXXXXXXXX.tmp") is
//     created exclusively in the target's own folder, so the rename below
//     never crosses file systems. An existing target's permission bits are
//     copied to it; a new file gets 0666 less the umask.
//  3. Every byte is written (short writes are continued), the file is flushed
//     to disk (fsync) and closed, each step checked.
//  4. The temporary file is renamed over the target, then the folder is
//     flushed so the rename itself survives a crash.
// On a failure in steps 1-4 the temporary file is removed, the old file is
// left byte for byte as it was, and the result is false with a short
// description in *why. A failure to flush the folder after the rename is not
// reported: the new file is then in place and whole, only its durability
// rests with the file system.
//
// The result is a flag, not an exception: callers above the platform raise
// their own write error ("数据流写入错误") or, for settings, keep the value in
// memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The system calls the helper makes, replaceable so tests can fail any one
// of them on purpose. Each behaves like its POSIX namesake (-1 and errno on
// failure).
struct AtomicWriteOps {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, const void* data, size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
};

// The real calls.
const AtomicWriteOps& SystemAtomicWriteOps();

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why = nullptr,
                     const AtomicWriteOps& ops = SystemAtomicWriteOps());

inline bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string* why = nullptr) {
  return WriteFileAtomic(path, bytes.data(), bytes.size(), why);
}

inline bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* why = nullptr) {
  return WriteFileAtomic(path, bytes.data(), bytes.size(), why);
}

}  // namespace platform
