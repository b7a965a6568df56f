/*
 * Gives the rest of the program one place for file, folder, settings and clock access. Most
 * functions pass straight to the platform layer and keep no state of their own; the path-name
 * helpers work on the text alone, never look at the disk, and accept both "/" and "\" as
 * delimiters.
 */
#include "data/HelperUtils.h"

#include <cerrno>

#include "platform/clock/local_time.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/file_io.h"
#include "platform/fs/ini_file.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/user_folders.h"

std::string ExeFolder() { return platform::ExecutableFolder(); }

std::string ExeFileName() { return platform::ExecutablePath(); }

bool FileIsReadOnly(const std::string& path) { return platform::IsFileReadOnly(path); }

std::string ReadIniString(const std::string& fileName, const std::string& section, const std::string& key,
                          const std::string& def) {
  return platform::IniFile(fileName).ReadString(section, key, def);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
  const size_t slash = fileName.find_last_of("/\\");
  const size_t dot = fileName.find_last_of('.');
  // A dot before the last delimiter belongs to a folder: "/a.b/game" with ".ini" becomes
  // "/a.b/game.ini", not "/a.ini".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

std::string LastPathComponent(std::string path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  // A path of delimiters alone is empty by now and is returned empty.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AddTrailingBackslash(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + "/";
}

std::string DocumentsFolder() {
  std::string docs = platform::DocumentsFolder();
  if (!docs.empty()) return docs;
  // No home folder known: the current folder stands in.
  return "./";
}

// Plain comparisons keep the result independent of the locale; bytes from 0x80 up are never
// letters.
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ForceDirectories(const std::string& path) {
  const int error = platform::MakeFolders(path);
  // The platform call returns its error code, so it is copied here for callers that read errno;
  // success sets errno to 0.
  errno = error;
  return error == 0;
}

bool FileExists(const std::string& path) { return platform::FileExists(path); }

std::string FileInFolder(const std::string& folder, const std::string& name) {
  return platform::ResolveIn(folder, name);
}

bool ReplaceFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size(), why, platform::SystemAtomicWriteOps(),
                                   platform::LinkPolicy::kReplace);
}

double NowDateTime() { return platform::LocalDateTimeNow(); }
