#include "data/RuntimeData.h"

#include <memory>
#include <mutex>

#include "data/HelperUtils.h"
#include "media/Streams.h"
#include "platform/fs/ini_file.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/user_registry.h"

std::string GameFolder;

const AssetExtensions PictureExtensions = {"bmp", "png", "xyz"};
const AssetExtensions MusicExtensions = {"mid", "wav", "mp3"};
const AssetExtensions SoundExtensions = {"wav"};
const AssetExtensions MovieExtensions = {"avi", "mpg"};

const char* const kNoRuntimePackageText = "没有设定Pellary的 run-time 包装。";
const char* const kNoRuntimePackageCaption = "Pellary";

namespace {

const char* const kRegistryKey = "Software\\Talvenor\\Pellary";
const char* const kPackageValue = "RuntimePackagePath";

std::unique_ptr<platform::RegistryKey> g_registry;

}  // namespace

void OpenRuntimeRegistry() { OpenRuntimeRegistry(platform::RegistryKey::DefaultFileName()); }

void OpenRuntimeRegistry(const std::string& fileName) {
  g_registry = std::make_unique<platform::RegistryKey>(fileName, kRegistryKey);
}

void CloseRuntimeRegistry() { g_registry.reset(); }

platform::RegistryKey& RuntimeRegistry() {
  // Only the program entry opens the user's own settings; any other use
  // before an Open (a test, a tool) gets a key held in memory.
  if (!g_registry) OpenRuntimeRegistry("");
  return *g_registry;
}

std::string GetRuntimePackageFolder() {
  std::string result = RuntimeRegistry().ReadString(kPackageValue);
  if (result.empty()) {
    std::string vumbo = platform::ResolveIn(ExeFolder(), "Vumbo");
    if (platform::DirectoryExists(vumbo)) {
      result = vumbo;
      SetRuntimePackageFolder(result);
    }
  }
  if (!result.empty()) result = AddTrailingBackslash(result);
  return result;
}

void SetRuntimePackageFolder(const std::string& path) {
  // A settings folder that cannot be written only loses the record.
  RuntimeRegistry().WriteString(kPackageValue, path);
}

bool IsFullPackage() {
  platform::IniFile ini(platform::ResolveIn(GameFolder, "Ordwyn_RT.ini"));
  return ini.ReadBool("Ordwyn_RT", "FullPackageFlag", false);
}

void FindAssetFile(const std::string& name, const std::string& folder, const AssetExtensions& extensions,
                   std::string& result) {
  result.clear();
  if (name.empty()) return;
  for (const std::string& ext : extensions) {
    std::string candidate = platform::ResolveIn(GameFolder, folder + "\\" + name + "." + ext);
    if (platform::FileExists(candidate)) {
      result = candidate;
      return;
    }
  }
  // Without a package folder there is nowhere else to look: names are never
  // tried against whatever folder the player was started from.
  std::string package = GetRuntimePackageFolder();
  if (!package.empty()) {
    for (const std::string& ext : extensions) {
      std::string candidate = platform::ResolveIn(package, folder + "\\" + name + "." + ext);
      if (platform::FileExists(candidate)) {
        result = candidate;
        return;
      }
    }
  }
  result = name;
}

std::string FindAssetFile(const std::string& name, const std::string& folder,
                          const AssetExtensions& extensions) {
  std::string result;
  FindAssetFile(name, folder, extensions, result);
  return result;
}

bool IsRiffFile(const std::string& path) { return FileHasSignature(path, kRiffSignature); }
