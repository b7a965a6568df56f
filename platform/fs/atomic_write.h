// Replacing a file so that it is always whole: either the old bytes or the
// new ones, never half of each, even when the disk fills or the power fails.
//
// WriteFileAtomic(path, bytes):
//  1. With LinkPolicy::kFollow, a symbolic link at `path` is followed to the
//     file it names (a link stays a link; its target is replaced). With
//     kReplace, the entry at `path` itself is replaced: a link there becomes
//     the new regular file and nothing it names is opened or changed (a save
//     slot, whose folder may have come from anywhere). Anything at the target
//     that is not a regular file (a folder, a pipe) is refused.
//  2. A temporary file with a unique name (".NAME.PPPPPPPPXXXXXXXXXXXXXXXX.tmp":
//     the writer's process id, then random digits, in hexadecimal) is created
//     exclusively in the target's own folder, so the rename below never
//     crosses file systems, and locked (flock) until it is renamed. An
//     existing regular target's permission bits are copied to it; a new file
//     (or one in place of a link) gets 0666 less the umask. Before that, the
//     temporaries of this very target that a killed writer left are removed
//     (RemoveStaleTemporaries).
//  3. Every byte is written (short writes are continued), the file is flushed
//     to disk (fsync) and closed, each step checked. A write past the
//     process's file-size limit fails here with EFBIG; it never ends the
//     program (KeepFileSizeLimitFromEndingTheProgram, file_io.h).
//  4. The temporary file is renamed over the target, then the folder is
//     flushed so the rename itself survives a crash.
// On a failure in steps 1-4 the temporary file is removed, the old file is
// left byte for byte as it was, and the result is false with a short
// description in *why and the failed step's error code in errno. A failure
// to flush the folder after the rename is not reported: the new file is then
// in place and whole, only its durability rests with the file system.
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

// What a symbolic link at the path stands for (step 1 above).
enum class LinkPolicy { kFollow, kReplace };

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why = nullptr,
                     const AtomicWriteOps& ops = SystemAtomicWriteOps(),
                     LinkPolicy links = LinkPolicy::kFollow);

// Removes from the folder of `path` the temporaries of `path` (exactly
// ".NAME.<hex>.tmp", regular files only) that no running write holds: one
// whose lock can be taken and whose process id (the first eight digits of a
// 24-digit name) is this process or no running one. Names of 16 digits, which
// carry no id, count as no running one's. Anything else in the folder is left
// alone. The number removed.
int RemoveStaleTemporaries(const std::string& path);

inline bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string* why = nullptr) {
  return WriteFileAtomic(path, bytes.data(), bytes.size(), why);
}

inline bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* why = nullptr) {
  return WriteFileAtomic(path, bytes.data(), bytes.size(), why);
}

}  // namespace platform
