/*
 * Turns a path spelled with backslashes or in another letter case into the spelling found on disk.
 * ResolvePath walks the path from the left, tries each component as given and searches the
 * folder's listing only when that fails, with SameNameNoCase deciding what matches. The listings
 * are shared between calls under one mutex, and a folder is read again once its modification time
 * differs from the stored one.
 */
#include "platform/fs/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <vector>

#include "platform/codepage/code_page.h"

namespace platform {
namespace {

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

std::vector<std::string> SplitComponents(const std::string& slashed) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : slashed) {
    if (c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Folder listings, kept while the folder's modification time is unchanged,
// so that looking up many assets does not read the same folder again and
// again.
struct Listing {
  int64_t mtimeSec = 0;
  int64_t mtimeNsec = 0;
  std::vector<std::string> names;
};
std::mutex g_listingMutex;
std::map<std::string, Listing> g_listings;

bool FindInFolder(const std::string& folder, const std::string& part, std::string& found) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::lock_guard<std::mutex> lock(g_listingMutex);
  Listing& l = g_listings[folder];
  // An empty list means the folder was not read yet or could not be opened, so it is tried again.
  // The time stored is the one taken before reading: a change in between shows as a newer time at
  // a later lookup.
  if (l.names.empty() || l.mtimeSec != st.st_mtim.tv_sec || l.mtimeNsec != st.st_mtim.tv_nsec) {
    l.names.clear();
    l.mtimeSec = st.st_mtim.tv_sec;
    l.mtimeNsec = st.st_mtim.tv_nsec;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (dirent* e = ::readdir(d)) l.names.emplace_back(e->d_name);
      ::closedir(d);
    }
    if (g_listings.size() > 256) {
      // Keep the cache small; the folders of one game are few.
      Listing keep = l;
      // Clearing destroys the entry that l refers to, hence the copy above; the loop below looks
      // the folder up afresh instead of using l.
      g_listings.clear();
      g_listings[folder] = keep;
    }
  }
  for (const std::string& n : g_listings[folder].names) {
    if (SameNameNoCase(n, part)) {
      found = n;
      return true;
    }
  }
  return false;
}

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ToSlashes(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // The second byte of a two-byte character can be 0x5C, the code of a backslash, so the pair is
    // copied untouched.
    if (IsLeadByte(c) && i + 1 < path.size()) {
      out += path[i];
      out += path[i + 1];
      ++i;
      continue;
    }
    out += (c == '\\') ? '/' : path[i];
  }
  return out;
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  int cp = 0;  // read at the first byte that could lead a character
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca < 0x80) {  // never a lead byte
      if (FoldAscii(ca) != FoldAscii(cb)) return false;
      continue;
    }
    if (cp == 0) cp = CodePage();
    // Both bytes must match exactly: a second byte may have the value of an ASCII letter, and
    // folding it would make two different characters equal.
    if (IsLeadByteIn(cp, ca) && i + 1 < n) {
      if (ca != cb || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (ca != cb) return false;
  }
  return true;
}

// With data/Map on disk but no x.txt in it, "DATA\map\x.txt" gives "data/Map/x.txt": the missing
// part keeps its given spelling, so the result can still name a file to be created. Empty
// components are dropped, so "a//b" becomes "a/b".
std::string ResolvePath(const std::string& path) {
  std::string slashed = ToSlashes(path);
  if (slashed.empty()) return slashed;
  std::vector<std::string> parts = SplitComponents(slashed);
  std::string cur;
  size_t start = 0;
  if (slashed[0] == '/') {
    cur.push_back('/');
    start = 1;
  }
  bool lost = false;  // once a component is missing, keep the rest as given
  for (size_t i = start; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string base = cur.empty() ? "." : cur;
    std::string chosen = part;
    if (!lost && part != "." && part != "..") {
      struct stat st;
      std::string direct = (cur.empty() ? "" : (cur == "/" ? "/" : cur + "/")) + part;
      if (::stat(direct.c_str(), &st) != 0) {
        std::string n;
        if (FindInFolder(base, part, n)) {
          chosen = n;
        } else {
          lost = true;
        }
      }
    }
    if (cur.empty()) {
      cur = chosen;
    } else if (cur == "/") {
      cur += chosen;
    } else {
      cur += "/" + chosen;
    }
  }
  // Keep a trailing separator of the input.
  if (slashed.size() > 1 && slashed.back() == '/' && (cur.empty() || cur.back() != '/')) cur += '/';
  return cur;
}

std::string ResolveIn(const std::string& folder, const std::string& name) {
  std::string n = ToSlashes(name);
  if (!n.empty() && n[0] == '/') return ResolvePath(n);
  if (folder.empty()) return ResolvePath(n);
  std::string f = folder;
  // A folder ending in a backslash gets a second separator here, which ResolvePath drops as an
  // empty component.
  if (f.back() != '/') f += '/';
  return ResolvePath(f + n);
}

bool FileExists(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts and a link to nothing does
  // not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) { return IsDir(path); }

}  // namespace platform
