#include "data/RuntimeData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "data/HelperUtils.h"
#include "platform/fs/ini_file.h"
#include "platform/fs/user_folders.h"
#include "platform/fs/user_registry.h"

namespace fs = std::filesystem;

namespace {

// A game folder holding a pretend executable, a package folder and a
// registry file, all under one temporary folder.
class RuntimeDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/runtimedataXXXXXX";
    root_ = mkdtemp(tmpl);
    game_ = root_ + "/game/";
    package_ = root_ + "/package";
    fs::create_directories(game_);
    fs::create_directories(package_);
    Touch(game_ + "Player");
    platform::SetExecutablePath(game_ + "Player");
    GameFolder = game_;
    registry_ = root_ + "/cfg/talvenor/registry.ini";
    OpenRuntimeRegistry(registry_);
    if (const char* v = getenv("XDG_CONFIG_HOME")) xdg_ = v;
    setenv("XDG_CONFIG_HOME", (root_ + "/default-cfg").c_str(), 1);
  }
  void TearDown() override {
    CloseRuntimeRegistry();
    platform::SetExecutablePath("");
    GameFolder.clear();
    if (xdg_) setenv("XDG_CONFIG_HOME", xdg_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root_);
  }
  static void Touch(const std::string& path, const std::string& text = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Recorded() const {
    return platform::IniFile(registry_).ReadString("Software\\Talvenor\\Pellary", "RuntimePackagePath", "");
  }
  std::string root_, game_, package_, registry_;
  std::optional<std::string> xdg_;
};

TEST_F(RuntimeDataTest, FullPackageFlag) {
  struct Case {
    const char* text;  // nullptr: no file
    bool want;
  };
  const Case cases[] = {
      {nullptr, false},
      {"[Other]\r\nFullPackageFlag=1\r\n", false},
      {"[Ordwyn_RT]\r\nGameTitle=x\r\n", false},
      {"[Ordwyn_RT]\r\nFullPackageFlag=1\r\n", true},
      {"[ordwyn_rt]\nfullpackageflag = 1\n", true},
      {"[Ordwyn_RT]\r\nFullPackageFlag=0\r\n", false},
      {"[Ordwyn_RT]\r\nFullPackageFlag=true\r\n", false},
      {"[Ordwyn_RT]\r\nFullPackageFlag=-1\r\n", true},
  };
  for (const Case& c : cases) {
    fs::remove(game_ + "Ordwyn_RT.ini");
    if (c.text) Touch(game_ + "Ordwyn_RT.ini", c.text);
    EXPECT_EQ(IsFullPackage(), c.want) << (c.text ? c.text : "(no file)");
  }
  // The file's name is matched without regard to case too.
  fs::remove(game_ + "Ordwyn_RT.ini");
  Touch(game_ + "ORDWYN_RT.INI", "[Ordwyn_RT]\nFullPackageFlag=1\n");
  EXPECT_TRUE(IsFullPackage());
}

TEST_F(RuntimeDataTest, PackageFolderFromTheRegistryOrBesideTheExecutable) {
  // Nothing recorded, nothing beside the executable.
  EXPECT_EQ(GetRuntimePackageFolder(), "");
  EXPECT_EQ(Recorded(), "");

  // A recorded value is used as it stands, even when the folder is missing.
  SetRuntimePackageFolder("/no/such/folder");
  EXPECT_EQ(GetRuntimePackageFolder(), "/no/such/folder/");
  SetRuntimePackageFolder(package_ + "/");
  EXPECT_EQ(GetRuntimePackageFolder(), package_ + "/");

  // Empty value and a "vumbo" folder beside the executable: found and recorded
  // without its trailing delimiter.
  SetRuntimePackageFolder("");
  fs::create_directories(game_ + "vumbo");
  EXPECT_EQ(GetRuntimePackageFolder(), game_ + "vumbo/");
  EXPECT_EQ(Recorded(), game_ + "vumbo");
  // The record wins once made, and is read anew at every call.
  fs::remove(game_ + "vumbo");
  EXPECT_EQ(GetRuntimePackageFolder(), game_ + "vumbo/");
  RuntimeRegistry().WriteString("RuntimePackagePath", package_);
  EXPECT_EQ(GetRuntimePackageFolder(), package_ + "/");
}

// A package recorded while the game runs (another player finding its
// Vumbo folder, an installation) serves the next lookup, and a folder is
// found by exactly the name recorded, blanks at its end included.
TEST_F(RuntimeDataTest, PackageRecordedSinceTheStartIsUsedAsRecorded) {
  Touch(package_ + " /CharSet/Hero.png");
  EXPECT_EQ(FindAssetFile("Hero", "CharSet", PictureExtensions), "Hero");
  platform::RegistryKey other(registry_, "Software\\Talvenor\\Pellary");
  ASSERT_TRUE(other.WriteString("RuntimePackagePath", package_ + " "));
  EXPECT_EQ(GetRuntimePackageFolder(), package_ + " /");
  EXPECT_EQ(FindAssetFile("Hero", "CharSet", PictureExtensions), package_ + " /CharSet/Hero.png");
  fs::remove(registry_);
  EXPECT_EQ(GetRuntimePackageFolder(), "");

  // The program's own record keeps the blanks too.
  SetRuntimePackageFolder(package_ + " ");
  EXPECT_EQ(Recorded(), package_ + " ");
  EXPECT_EQ(FindAssetFile("Hero", "CharSet", PictureExtensions), package_ + " /CharSet/Hero.png");
}

TEST_F(RuntimeDataTest, UnwritableSettingsFolderNeverStopsTheLookup) {
  Touch(root_ + "/blocker");
  OpenRuntimeRegistry(root_ + "/blocker/talvenor/registry.ini");
  fs::create_directories(game_ + "Vumbo");
  EXPECT_EQ(GetRuntimePackageFolder(), game_ + "Vumbo/");
  EXPECT_EQ(GetRuntimePackageFolder(), game_ + "Vumbo/");
}

TEST_F(RuntimeDataTest, AssetLookupOrder) {
  SetRuntimePackageFolder(package_);
  Touch(game_ + "Title/Logo.png");
  Touch(package_ + "/Title/Logo.bmp");
  Touch(package_ + "/CharSet/Hero.png");
  Touch(game_ + "CharSet/both.PNG");
  Touch(game_ + "CharSet/Both.bmp");
  Touch(game_ + "Music/Field.MP3");
  Touch(package_ + "/Music/Field.mid");
  Touch(game_ + "Sound/Mixed Case.WAV");
  struct Case {
    const char* name;
    const char* folder;
    const AssetExtensions* exts;
    std::string want;
  };
  const Case cases[] = {
      {"Logo", "Title", &PictureExtensions, game_ + "Title/Logo.png"},          // game folder wins
      {"Hero", "CharSet", &PictureExtensions, package_ + "/CharSet/Hero.png"},  // only in the package
      {"both", "CharSet", &PictureExtensions, game_ + "CharSet/Both.bmp"},      // bmp before png
      {"Field", "Music", &MusicExtensions,
       game_ + "Music/Field.MP3"},  // the game's mp3 before the package's mid
      {"mixed case", "SOUND", &SoundExtensions, game_ + "Sound/Mixed Case.WAV"},
      {"Hero", "CharSet", &SoundExtensions, "Hero"},        // no such extension
      {"Missing", "Title", &PictureExtensions, "Missing"},  // the bare name
      {"", "Title", &PictureExtensions, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindAssetFile(c.name, c.folder, *c.exts), c.want) << c.folder << "/" << c.name;
    std::string out = "stale";
    FindAssetFile(c.name, c.folder, *c.exts, out);
    EXPECT_EQ(out, c.want);
  }
}

TEST_F(RuntimeDataTest, EmptyNameDoesNotTouchTheRegistry) {
  CloseRuntimeRegistry();
  EXPECT_EQ(FindAssetFile("", "Picture", PictureExtensions), "");
  EXPECT_FALSE(fs::exists(root_ + "/default-cfg"));
  // A use before any Open holds the key in memory: the user's settings are
  // opened by the program entry alone.
  EXPECT_EQ(FindAssetFile("x", "Picture", PictureExtensions), "x");
  SetRuntimePackageFolder(package_);
  EXPECT_EQ(GetRuntimePackageFolder(), package_ + "/");
  EXPECT_FALSE(fs::exists(root_ + "/default-cfg"));
  OpenRuntimeRegistry();
  EXPECT_TRUE(fs::exists(root_ + "/default-cfg/ordwyn/settings.ini"));
}

TEST_F(RuntimeDataTest, WithoutPackageTheCurrentFolderIsNotSearched) {
  Touch(root_ + "/elsewhere/Music/Theme.mid");
  std::string cwd = fs::current_path();
  fs::current_path(root_ + "/elsewhere");
  std::string found = FindAssetFile("Theme", "Music", MusicExtensions);
  fs::current_path(cwd);
  EXPECT_EQ(found, "Theme");
}

TEST_F(RuntimeDataTest, RiffFiles) {
  Touch(root_ + "/a.wav", std::string("RIFF\x10\0\0\0WAVE", 12));
  Touch(root_ + "/short.wav", "RIF");
  Touch(root_ + "/b.mid", "MThd");
  fs::create_directories(root_ + "/dir.wav");
  EXPECT_TRUE(IsRiffFile(root_ + "/a.wav"));
  EXPECT_FALSE(IsRiffFile(root_ + "/short.wav"));
  EXPECT_FALSE(IsRiffFile(root_ + "/b.mid"));
  EXPECT_FALSE(IsRiffFile(root_ + "/missing.wav"));
  EXPECT_FALSE(IsRiffFile(root_ + "/dir.wav"));
  EXPECT_FALSE(IsRiffFile(""));
}

TEST(HelperUtils, ClampLettersAndDelimiters) {
  struct Case {
    int32_t v, lo, hi, want;
  };
  const Case cases[] = {{5, 10, 0, 10}, {20, 10, 0, 0}, {-3, 0, 255, 0}, {300, 0, 255, 255}, {7, 0, 255, 7}};
  for (const Case& c : cases) EXPECT_EQ(Clamp(c.v, c.lo, c.hi), c.want) << c.v << " " << c.lo << " " << c.hi;
  EXPECT_TRUE(IsAsciiLetter('a'));
  EXPECT_TRUE(IsAsciiLetter('Z'));
  EXPECT_FALSE(IsAsciiLetter('@'));
  EXPECT_FALSE(IsAsciiLetter('['));
  EXPECT_FALSE(IsAsciiLetter(0xC1));
  EXPECT_EQ(AddTrailingBackslash("/a/b"), "/a/b/");
  EXPECT_EQ(AddTrailingBackslash("/a/b/"), "/a/b/");
  EXPECT_EQ(AddTrailingBackslash("C:\\x\\"), "C:\\x\\");
  EXPECT_EQ(ExeFolder().back(), '/');
  EXPECT_EQ(DocumentsFolder().back(), '/');
}

TEST(RuntimeDataTexts, ProgramEntryMessage) {
  EXPECT_STREQ(kNoRuntimePackageText, "没有设定Pellary的 run-time 包装。");
  EXPECT_STREQ(kNoRuntimePackageCaption, "Pellary");
}

}  // namespace
