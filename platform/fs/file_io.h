// Opening, reading and writing files: the one place the program touches
// them (replacing a file whole is platform/fs/atomic_write.h).
//
// Reading opens regular files only: a folder, a pipe or a device named like
// a game file is refused at once and never waited on. Results are flags; the
// streams above raise the program's own errors.
//
// Every program that links this layer's file functions starts with its
// standard descriptors open: one it was started without (a launcher that
// closed standard error) is opened on /dev/null before the program's own
// initializers and before main, so that no file or connection takes its
// number and no log line goes into one.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// An open file, closed with the object. Reads and writes take their offset,
// so the file has no position of its own.
class FileHandle {
 public:
  enum class Mode { kRead, kCreate };

  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // kRead opens an existing regular file; kCreate creates a file or empties
  // an existing one. False when that cannot be done.
  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }

  // The size in bytes, or -1 when it cannot be told.
  int64_t Size() const;
  // Up to count bytes at offset; the number read (0 at or past the end), or
  // -1 on a read failure.
  int64_t ReadAt(int64_t offset, void* buffer, int64_t count) const;
  // All count bytes at offset; false when any of them could not be written.
  bool WriteAt(int64_t offset, const void* buffer, int64_t count);
  // False when closing reports a failure of an earlier write.
  bool Close();

 private:
  int fd_ = -1;
};

// The first count bytes of a regular file; false when it cannot be opened or
// is shorter.
bool ReadFileHead(const std::string& path, void* buffer, int64_t count);

// Whether a file may be written at path: it names (through any symbolic
// links) a regular file or nothing, in a folder that exists.
bool CanCreateFileAt(const std::string& path);

// Makes the folder and every missing folder above it. 0 when it is a folder
// afterwards (a symbolic link to one counts), else the error code of the
// step that failed: ENOTDIR when something else stands where a folder would
// be. Nothing is made when the folder is there.
int MakeFolders(const std::string& path);

// A write past the process's file-size limit (ulimit -f) fails with EFBIG,
// like one onto a full disk, instead of ending the program: the signal the
// system sends for it is ignored unless the program handles it itself.
// Every writer here (file handles, the atomic replacement, the log) calls it
// before it writes; the program calls it at start.
void KeepFileSizeLimitFromEndingTheProgram();

}  // namespace platform
