/*
 * Checks where per-user folders are found and how registry-like keys are kept in an ini file. The
 * fixture moves HOME to a temporary root and clears XDG_CONFIG_HOME, so the folder lookups land
 * inside that root, and puts both variables back afterwards. The folder tests change the
 * environment or files and ask again in the same process, so answers must follow the current
 * state. The key tests open several keys on one file to tell what is stored there from what a key
 * object holds itself.
 */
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
    // Both values are saved before the first setenv; saved later, they would be the test's own and
    // the restore would put back a deleted folder.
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
  // getenv gives null for an unset variable, which leaves the slot empty. That keeps "unset" apart
  // from "set to an empty text", and Restore then unsets the variable again.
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
  // A relative XDG_CONFIG_HOME is passed over and the folder under HOME is used, as if the
  // variable were unset.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(platform::ConfigFolder(), home + "/.config");
  // The slash at the end is dropped here, while DocumentsFolder and ExecutableFolder return theirs
  // with one.
  setenv("XDG_CONFIG_HOME", (root_ + "/cfg/").c_str(), 1);
  EXPECT_EQ(platform::ConfigFolder(), root_ + "/cfg");
  EXPECT_EQ(platform::RegistryKey::DefaultFileName(), root_ + "/cfg/ordwyn/settings.ini");

  fs::create_directories(root_ + "/cfg");
  // The file is looked for in the config folder set above. Comment lines and other keys are
  // skipped, and $HOME is replaced by the home folder. Papiers is never created, so the answer
  // does not depend on the folder being there.
  std::ofstream(root_ + "/cfg/user-dirs.dirs") << "# written by hand\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n";
  EXPECT_EQ(platform::DocumentsFolder(), home + "/Papiers/");
  std::ofstream(root_ + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
  EXPECT_EQ(platform::DocumentsFolder(), "/srv/docs/");
  // A documents entry that is neither absolute nor under $HOME falls back to Documents in the home
  // folder.
  std::ofstream(root_ + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"relative\"\n";
  EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents/");
}

TEST_F(UserFoldersTest, ExecutableFolderAndReadOnlyFile) {
  std::string real = platform::ExecutablePath();
  ASSERT_FALSE(real.empty());
  EXPECT_TRUE(fs::is_regular_file(real));
  // The folder keeps its last slash: for "/a/b/prog" rfind gives 4, and the first 5 characters are
  // "/a/b/".
  EXPECT_EQ(platform::ExecutableFolder(), real.substr(0, real.rfind('/') + 1));

  std::string exe = root_ + "/game/Player";
  fs::create_directories(root_ + "/game");
  std::ofstream(exe) << "x";
  platform::SetExecutablePath(exe);
  EXPECT_EQ(platform::ExecutableFolder(), root_ + "/game/");
  EXPECT_FALSE(platform::IsFileReadOnly(exe));
  ::chmod(exe.c_str(), 0555);
  // Mode 0555 has no write bit for owner, group or others.
  EXPECT_TRUE(platform::IsFileReadOnly(exe));
  EXPECT_FALSE(platform::IsFileReadOnly(root_ + "/game/missing"));
}

TEST_F(UserFoldersTest, RegistryKeyIsCreatedWhenMissingAndKeepsValues) {
  std::string file = root_ + "/cfg/talvenor/registry.ini";
  {
    platform::RegistryKey key(file, "Software\\Talvenor\\Pellary");
    EXPECT_TRUE(fs::is_regular_file(file));  // the key exists after opening
    // The section was written in mixed case and is found in lower case.
    EXPECT_TRUE(platform::IniFile(file).SectionExists("software\\talvenor\\pellary"));
    EXPECT_EQ(key.ReadString("RuntimePackagePath"), "");
    EXPECT_TRUE(key.WriteString("RuntimePackagePath", "/opt/pkg"));
  }
  // The first key was destroyed with its block, so the value read here has to come from the file.
  platform::RegistryKey again(file, "Software\\Talvenor\\Pellary");
  EXPECT_EQ(again.ReadString("runtimepackagepath"), "/opt/pkg");
  // Same file, another section: values do not leak from one key path to another.
  platform::RegistryKey other(file, "Software\\Else");
  EXPECT_EQ(other.ReadString("RuntimePackagePath"), "");
}

// A package recorded after the key was opened, by another player or an
// installation, is seen at the next read; a file gone or unreadable since
// reads as empty.
TEST_F(UserFoldersTest, RegistryKeyReadsTheFileAnewAtEveryRead) {
  const std::string file = root_ + "/cfg/ordwyn/settings.ini";
  const std::string keyPath = "Software\\Talvenor\\Pellary";
  platform::RegistryKey key(file, keyPath);
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "");

  platform::RegistryKey other(file, keyPath);  // another player
  EXPECT_TRUE(other.WriteString("RuntimePackagePath", "/opt/pkg"));
  // This key was opened before the other one wrote, so a value cached at opening would still be
  // empty here.
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "/opt/pkg");
  // An installation writing the file its own way.
  std::ofstream(file, std::ios::binary) << "[software\\talvenor\\pellary]\nRuntimePackagePath = /srv/Vumbo\n";
  // The section in lower case and the spaces around "=" must both be accepted.
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "/srv/Vumbo");

  fs::remove(file);
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "");
  fs::create_directory(file);  // there, but no file to read
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "");
  fs::remove(file);
  // A plain open of a FIFO for reading blocks until a writer comes, and none does here, so a read
  // that did not guard against it would hang the test.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // never waited on
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "");
  fs::remove(file);

  // The key's own writes go on as before.
  EXPECT_TRUE(key.WriteString("RuntimePackagePath", "/home/me/pkg"));
  // The file was removed above, so the write had to create it again for the other key to see the
  // value.
  EXPECT_EQ(other.ReadString("RuntimePackagePath"), "/home/me/pkg");
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "/home/me/pkg");
}

TEST_F(UserFoldersTest, UnwritableSettingsFolderKeepsTheValueForThisRunOnly) {
  // A regular file stands where a parent folder is needed, so creating the folder fails whatever
  // the user's permissions, even for root.
  std::ofstream(root_ + "/blocker") << "a file where the folder should be";
  std::string file = root_ + "/blocker/talvenor/registry.ini";
  platform::RegistryKey key(file, "Software\\Talvenor\\Pellary");
  // The write reports failure because nothing reached the disk, yet the key object keeps the value
  // and returns it at the next read.
  EXPECT_FALSE(key.WriteString("RuntimePackagePath", "/opt/pkg"));
  EXPECT_EQ(key.ReadString("RuntimePackagePath"), "/opt/pkg");
  platform::RegistryKey nowhere("", "Software\\Talvenor\\Pellary");
  EXPECT_FALSE(nowhere.WriteString("RuntimePackagePath", "/x"));
  EXPECT_EQ(nowhere.ReadString("RuntimePackagePath"), "/x");
}

}  // namespace
