// A game folder of its own for one test: a fresh temporary folder that is
// GameFolder (and holds the run-time registry file, so the user's settings
// are never touched) while the object lives, removed afterwards.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "data/RuntimeData.h"

class TTempGameFolder {
 public:
  explicit TTempGameFolder(const std::string& tag = "game") {
    static std::atomic<int> serial{0};
    Path = std::filesystem::temp_directory_path() /
           (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
    OpenRuntimeRegistry((Path / "registry.ini").string());
    saved_ = GameFolder;
    GameFolder = Path.string() + "/";
  }
  ~TTempGameFolder() {
    GameFolder = saved_;
    CloseRuntimeRegistry();
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  TTempGameFolder(const TTempGameFolder&) = delete;
  TTempGameFolder& operator=(const TTempGameFolder&) = delete;

  // A path inside the folder.
  std::string operator/(const std::string& name) const { return (Path / name).string(); }

  std::filesystem::path Path;

 private:
  std::string saved_;
};
