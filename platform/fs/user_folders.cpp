/*
 * Finds the executable, the home, configuration and documents folders, and tells whether a file is
 * read-only. The folder lookups build on one another: DocumentsFolder asks HomeFolder and
 * ConfigFolder, and ConfigFolder falls back on HomeFolder. Each call reads the environment and
 * files afresh; the one thing kept between calls is the executable path set by SetExecutablePath,
 * which a mutex guards.
 */
#include "platform/fs/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace platform {

namespace {

std::mutex g_exe_mu;
std::string g_exe_override;

std::string Getenv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Stops at one character, so the root "/" stays "/" while "/home/u//" becomes "/home/u".
std::string Unslashed(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The value of NAME="..." in user-dirs.dirs, with $HOME expanded; empty when
// the line is missing.
std::string UserDir(const std::string& config, const std::string& name, const std::string& home) {
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == '#') continue;
    // The "=" is part of the comparison, so a longer name that merely begins with `name` does not
    // match.
    if (line.compare(b, name.size() + 1, name + "=") != 0) continue;
    std::string v = line.substr(b + name.size() + 1);
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With home "/home/u", "$HOME/Papers" becomes "/home/u/Papers". Without a known home the line
    // is skipped.
    if (v.compare(0, 5, "$HOME") == 0) {
      if (home.empty()) continue;
      v = home + v.substr(5);
    }
    // A relative or empty value is passed over and leaves an earlier good one in `found`.
    if (v.empty() || v[0] != '/') continue;
    found = v;  // the last assignment wins, as in a shell
  }
  return found;
}

}  // namespace

std::string ExecutablePath() {
  {
    std::lock_guard<std::mutex> lock(g_exe_mu);
    if (!g_exe_override.empty()) return g_exe_override;
  }
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return "";
  buf.resize(static_cast<size_t>(n));
  return buf;
}

void SetExecutablePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_exe_mu);
  g_exe_override = path;
}

std::string ExecutableFolder() {
  std::string exe = ExecutablePath();
  size_t slash = exe.rfind('/');
  // Also taken when ExecutablePath gave an empty string.
  if (slash == std::string::npos) return "./";
  return exe.substr(0, slash + 1);
}

bool IsFileReadOnly(const std::string& path) {
  struct stat st;
  // A missing file is not read-only.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  // Like the read-only attribute: no write bit at all, whoever runs it (even
  // the superuser), or this user may not write it.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0;
}

std::string HomeFolder() {
  std::string home = Getenv("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid())) {
      if (pw->pw_dir) home = pw->pw_dir;
    }
  }
  return home.empty() ? home : Unslashed(home);
}

std::string ConfigFolder() {
  std::string xdg = Getenv("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg[0] == '/') return Unslashed(xdg);
  std::string home = HomeFolder();
  return home.empty() ? home : home + "/.config";
}

std::string DocumentsFolder() {
  std::string home = HomeFolder();
  std::string config = ConfigFolder();
  std::string dir;
  if (!config.empty()) dir = UserDir(config, "XDG_DOCUMENTS_DIR", home);
  if (dir.empty()) {
    if (home.empty()) return "";
    dir = home + "/Documents";
  }
  dir = Unslashed(dir);
  // The root already ends in "/", and a second one must not be added.
  return dir == "/" ? dir : dir + "/";
}

}  // namespace platform
