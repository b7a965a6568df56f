// The per-user registry, kept in a small settings file.
//
// A key such as "Software\Talvenor\Pellary" is a section of the file
// $XDG_CONFIG_HOME/ordwyn/settings.ini (else ~/.config/ordwyn/
// settings.ini); its string values are the section's entries. Opening a key
// creates the file and the section when they are missing. Nothing here
// raises: a folder that cannot be written leaves the key in memory only, so a
// value written then is simply not kept for the next run.
#pragma once

#include <memory>
#include <string>

#include "platform/fs/ini_file.h"

namespace platform {

class RegistryKey {
 public:
  // Opens `keyPath` in the settings file `fileName`, creating both when
  // missing.
  RegistryKey(const std::string& fileName, std::string keyPath);

  // The value's string, empty when it is missing. It is read from the file
  // at every call, so a value another player or an installation recorded
  // since the key was opened is seen; a file that is gone or cannot be read
  // gives the empty string (or the value this key could not save).
  std::string ReadString(const std::string& name);
  // False when the value could not be saved to the file (it is still held
  // for the rest of the run).
  bool WriteString(const std::string& name, const std::string& value);

  const std::string& FileName() const { return ini_->FileName(); }
  const std::string& KeyPath() const { return key_path_; }

  // The settings file under the user's configuration folder; empty when
  // neither $XDG_CONFIG_HOME nor a home folder is known.
  static std::string DefaultFileName();

 private:
  std::string key_path_;
  std::unique_ptr<IniFile> ini_;
};

}  // namespace platform
