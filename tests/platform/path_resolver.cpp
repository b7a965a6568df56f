/*
 * Builds a small folder tree on disk and checks that backslash paths typed in another case resolve
 * to the real names. The fixture gives each test its own temporary root, and the tests compare the
 * resolved string or ask whether the file exists. One stored name is made of GBK double-byte
 * characters, so bytes that look like ASCII get tested too.
 */
#include "platform/fs/path_resolver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/codepage/code_page.h"

namespace fs = std::filesystem;

class PathResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/resolverXXXXXX";
    // mkdtemp overwrites the X's in its argument, so the template has to be a writable array and
    // not a pointer to a literal.
    root_ = mkdtemp(tmpl);
    fs::create_directories(root_ + "/CharSet");
    std::ofstream(root_ + "/CharSet/Hero.PNG") << "x";
    // A GBK name whose second byte is 0x5C ("\") and 0x61 ("a").
    std::ofstream(root_ + "/CharSet/\x95\x5C\x81\x61.png") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(PathResolverTest, MatchesComponentsWithoutRegardToCase) {
  EXPECT_EQ(platform::ResolveIn(root_, "charset\\hero.png"), root_ + "/CharSet/Hero.PNG");
  EXPECT_TRUE(platform::FileExists(platform::ResolveIn(root_, "CHARSET\\HERO.png")));
  // Folders that are found take their spelling from disk; a last name that is not found stays as
  // asked, which gives a usable path for a new file.
  EXPECT_EQ(platform::ResolveIn(root_, "charset\\missing.png"), root_ + "/CharSet/missing.png");
  EXPECT_EQ(platform::ResolveIn(root_, "nothere\\Hero.png"), root_ + "/nothere/Hero.png");
}

TEST_F(PathResolverTest, DoubleByteCharactersAreNeverFoldedOrSplit) {
  // 936 is GBK. It is set before any lookup because 0x95 and 0x81 count as lead bytes only under
  // such a code page.
  platform::SetCodePage(936);
  // The trail byte 0x5C is not a separator.
  EXPECT_EQ(platform::ToSlashes("a\\\x95\x5C"), "a/\x95\x5C");
  EXPECT_TRUE(platform::FileExists(platform::ResolveIn(root_, "CharSet\\\x95\x5C\x81\x61.PNG")));
  // The trail byte 0x61 must match exactly, not as "A".
  EXPECT_FALSE(platform::FileExists(platform::ResolveIn(root_, "CharSet\\\x95\x5C\x81\x41.png")));
  EXPECT_TRUE(platform::SameNameNoCase("Map0001.WKM", "map0001.wkm"));
  // 0x61 and 0x41 are "a" and "A" alone, but after the lead byte 0x81 they make two different
  // characters.
  EXPECT_FALSE(platform::SameNameNoCase("\x81\x61", "\x81\x41"));
}

TEST_F(PathResolverTest, AFileAddedAfterALookupIsFound) {
  // This miss comes first on purpose: whatever the lookup remembers of CharSet must not hide the
  // file written next.
  EXPECT_FALSE(platform::FileExists(platform::ResolveIn(root_, "charset\\late.png")));
  std::ofstream(root_ + "/CharSet/Late.png") << "x";
  EXPECT_EQ(platform::ResolveIn(root_, "charset\\late.png"), root_ + "/CharSet/Late.png");
}
