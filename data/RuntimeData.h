// The game folder, the shared run-time package and the lookup of asset files.
//
// Asset names in the game data carry neither folder nor extension: the caller
// names the folder ("CharSet", "Music", ...) and an extension list, and
// FindAssetFile tries the game folder first, then the run-time package,
// matching every name without regard to case. The package folder is recorded
// in the per-user registry key "Software\Talvenor\Pellary" as the string
// value "RuntimePackagePath"; when the value is empty a folder "Vumbo" beside
// the executable is taken and recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class RegistryKey;
}

// The folder of the game, with its trailing "/". The program entry sets it to
// the executable's folder first thing; everything the game reads lies under
// it.
extern std::string GameFolder;

using AssetExtensions = std::vector<std::string>;
// Tried in this order.
extern const AssetExtensions PictureExtensions;  // "bmp", "png", "xyz"
extern const AssetExtensions MusicExtensions;    // "mid", "wav", "mp3"
extern const AssetExtensions SoundExtensions;    // "wav"
extern const AssetExtensions MovieExtensions;    // "avi", "mpg"

// The registry key of the run-time package. The program entry opens the
// user's own before anything else (creating it when missing); a use before
// any Open gets a key held in memory only, so tests and tools never touch
// the user's settings. Tests open it in a temporary file.
void OpenRuntimeRegistry();                             // the user's settings
void OpenRuntimeRegistry(const std::string& fileName);  // a file of the caller's
void CloseRuntimeRegistry();
platform::RegistryKey& RuntimeRegistry();

// The package folder with a trailing "/", or "" (see above). A recorded
// value is used as it stands, whether or not the folder exists; it is read
// anew at every call.
std::string GetRuntimePackageFolder();
// Records Path (without trailing delimiter). A settings folder that cannot be
// written is no error: the value then holds for this run only.
void SetRuntimePackageFolder(const std::string& path);

// FullPackageFlag of section Ordwyn_RT of GameFolder + "Ordwyn_RT.ini";
// false when the file, the section or the key is missing.
bool IsFullPackage();

// The path of the asset, or the bare Name when neither folder has it, or ""
// for an empty Name (the registry is not touched then).
std::string FindAssetFile(const std::string& name, const std::string& folder,
                          const AssetExtensions& extensions);
void FindAssetFile(const std::string& name, const std::string& folder, const AssetExtensions& extensions,
                   std::string& result);

// True when the file's first four bytes are "RIFF"; false for every failure.
bool IsRiffFile(const std::string& path);

// The message of the program entry when no package is set, and its caption.
extern const char* const kNoRuntimePackageText;     // "没有设定Pellary的 run-time 包装。"
extern const char* const kNoRuntimePackageCaption;  // "Pellary"
