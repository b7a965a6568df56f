#include "platform/fs/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/fs/ini_file.h"
#include "platform/fs/user_registry.h"

namespace fs = std::filesystem;

namespace {

// Points HOME and XDG_CONFIG_HOME at a temporary folder for one test.
class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/userfoldersXXXXXX";
    root_ = mkdtemp(tmpl);
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", xdg_);
    setenv("HOME", (root_ + "/home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    fs::create_directories(root_ + "/home");
  }
  void TearDown() override {
    Restore("HOME", home_);
    Restore("XDG_CONFIG_HOME", xdg_);
    platform::SetExecutablePath("");
    fs::remove_all(root_);
  }
  static void Save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = getenv(name)) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) setenv(name, slot->c_str(), 1);
    else unsetenv(name);
  }
  std::string root_;
  std::optional<std::string> home_, xdg_;
};

TEST_F(UserFoldersTest, ConfigAndDocumentsFolders) {
  const std::string home = root_ + "/home";
  EXPECT_EQ(platform::HomeFolder(), home);
  EXPECT_EQ(platform::ConfigFolder(), home + "/.config");
  EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents/");
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(platform::ConfigFolder(), home + "/.config");
  setenv("XDG_CONFIG_HOME", (root_ + "/cfg/").c_str(), 1);
  EXPECT_EQ(platform::ConfigFolder(), root_ + "/cfg");
  EXPECT_EQ(platform::RegistryKey::DefaultFileName(), root_ + "/cfg/ordwyn/settings.ini");

  fs::create_directories(root_ + "/cfg");
  std::ofstream(root_ + "/cfg/user-dirs.dirs") << "# written by hand\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n";
  EXPECT_EQ(platform::DocumentsFolder(), home + "/Papiers/");
  std::ofstream(root_ + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
  EXPECT_EQ(platform::DocumentsFolder(), "/srv/docs/");
  std::ofstream(root_ + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"relative\"\n";
  EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents/");
}

TEST_F(UserFoldersTest, ExecutableFolderAndReadOnlyFile) {
  std::string real = platform::ExecutablePath();
  ASSERT_FALSE(real.empty());
  EXPECT_TRUE(fs::is_regular_file(real));
  EXPECT_EQ(platform::ExecutableFolder(), real.substr(0, real.rfind('/') + 1));

  std::string exe = root_ + "/game/Player";
  fs::create_directories(root_ + "/game");
  std::ofstream(exe) << "x";
  platform::SetExecutablePath(exe);
  EXPECT_EQ(platform::ExecutableFolder(), root_ + "/game/");
  EXPECT_FALSE(platform::IsFileReadOnly(exe));
  ::chmod(exe.c_str(), 0555);
  EXPECT_TRUE(platform::IsFileReadOnly(exe));
  EXPECT_FALSE(platform::IsFileReadOnly(root_ + "/game/missing"));
}

TEST_F(UserFoldersTest, RegistryKeyIsCreatedWhenMissingAndKeepsValues) {
  std::string file = root_ + "/cfg/talvenor/registry.ini";
  {
    platform::RegistryKey key(file, "Software\\Talvenor\\Pellary");
    EXPECT_TRUE(fs::is_regular_file(file));  // the key exists after opening
    EXPECT_TRUE(platform::IniFile(file).SectionExists("software\\talvenor\\pellary"));
    EXPECT_EQ(key.ReadString("RuntimePackagePath"), "");
    EXPECT_TRUE(key.WriteString("RuntimePackagePath", "/opt/pkg"));
  }
  platform::RegistryKey again(file, "Software\\Talvenor\\Pellary");
  EXPECT_EQ(again.ReadString("runtimepackagepath"), "/opt/pkg");
  platform::RegistryKey other(file, "Software\\Else");
  EXPECT_EQ(other.ReadString("RuntimePackagePath"), "");
}

TEST_F(UserFoldersTest, UnwritableSettingsFolderKeepsTheValueForThisRunOnly) {
  std::ofstream(root_ + "/blocker") << "a file where the folder should be";
  std::string file = root_ + "/blocker/talvenor/registry.ini";
  platform::RegistryKey key(file, "Software\\Talvenor\\Pellary");
  EXPECT_FALSE(key.WriteString("RuntimePackagePath", "/opt/pkg"));
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "/opt/pkg");
  platform::RegistryKey nowhere("", "Software\\Talvenor\\Pellary");
  EXPECT_FALSE(nowhere.WriteString("RuntimePackagePath", "/x"));
  EXPECT_EQ(nowhere.ReadString("RuntimePackagePath"), "/x");
}

}  // namespace
