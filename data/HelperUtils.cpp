#include "data/HelperUtils.h"

#include "platform/fs/user_folders.h"

std::string ExeFolder() { return platform::ExecutableFolder(); }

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

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
