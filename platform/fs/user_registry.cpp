/*
 * Keeps one registry key as a section of an ini file: the constructor makes sure the section
 * exists, and reads and writes then go through the IniFile the key owns.
 */
#include "platform/fs/user_registry.h"

#include <filesystem>
#include <system_error>

#include "platform/fs/user_folders.h"

namespace platform {

RegistryKey::RegistryKey(const std::string& fileName, std::string keyPath)
    : key_path_(std::move(keyPath)), ini_(std::make_unique<IniFile>(fileName)) {
  if (ini_->SectionExists(key_path_)) return;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  // A bare file name has no parent folder to create. With `ec` a failure does not throw.
  if (!fileName.empty() && !folder.empty()) std::filesystem::create_directories(folder, ec);
  // A folder that cannot be written keeps the key in memory only.
  ini_->EnsureSection(key_path_);
}

std::string RegistryKey::ReadString(const std::string& name) {
  ini_->Reload();
  return ini_->ReadString(key_path_, name, "");
}

bool RegistryKey::WriteString(const std::string& name, const std::string& value) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(ini_->FileName()).parent_path();
  // The folder may have gone since the key was opened, so it is created again before the write.
  if (!ini_->FileName().empty() && !folder.empty()) std::filesystem::create_directories(folder, ec);
  return ini_->WriteString(key_path_, name, value);
}

std::string RegistryKey::DefaultFileName() {
  std::string config = ConfigFolder();
  if (config.empty()) return "";
  return config + "/ordwyn/settings.ini";
}

}  // namespace platform
