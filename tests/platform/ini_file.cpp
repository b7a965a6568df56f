#include "platform/fs/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/inifileXXXXXX";
    root_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::string p = root_ + "/" + name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string root_;
};

TEST_F(IniFileTest, ReadsWithoutRegardToCaseAndTrimmed) {
  IniFile ini(Write("a.ini",
                    "Orphan=1\r\n"
                    "; comment=1\r\n"
                    "[ Ordwyn_RT ]\r\n"
                    "  GameTitle =  My Game  \r\n"
                    "Quoted=\"  spaced  \"\r\n"
                    "Single='x'\r\n"
                    "Half=\"open\r\n"
                    "Empty=\r\n"
                    "gametitle=Second\r\n"
                    "NoEquals\r\n"
                    "[Other]\n"
                    "GameTitle=Other\n"
                    "[ordwyn_rt]\n"
                    "Late=1\n"));
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  };
  const Case cases[] = {
      {"Ordwyn_RT", "GameTitle", "My Game"},
      {"ORDWYN_RT", "gAmEtItLe", "My Game"},  // the first match wins
      {"Ordwyn_RT", "Quoted", "  spaced  "},
      {"Ordwyn_RT", "Single", "x"},
      {"Ordwyn_RT", "Half", "\"open"},
      {"Ordwyn_RT", "Empty", ""},
      {"Ordwyn_RT", "Late", "-"},  // only the first section of a name is read
      {"Ordwyn_RT", "Orphan", "-"},
      {"Ordwyn_RT", "; comment", "-"},
      {"Ordwyn_RT", "NoEquals", "-"},
      {"Other", "GameTitle", "Other"},
      {"Missing", "GameTitle", "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.want) << c.section << "/" << c.key;
  EXPECT_TRUE(ini.ValueExists("ordwyn_rt", "EMPTY"));
  EXPECT_FALSE(ini.ValueExists("Ordwyn_RT", "Late"));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
  struct Case {
    const char* value;
    int asInt;    // with default 42
    bool asBool;  // with default false
  };
  const Case cases[] = {
      {"12", 12, true},
      {" -7 ", -7, true},
      {"+5", 5, true},
      {"0", 0, false},
      {"$1F", 31, true},
      {"0x10", 16, true},
      {"$FFFFFFFF", -1, true},
      {"true", 42, false},
      {"", 42, false},
      {"12abc", 42, false},
      {"2147483647", 2147483647, true},
      {"2147483648", 42, false},
      {"-2147483648", -2147483647 - 1, true},
      {"$100000000", 42, false},
      {"-", 42, false},
      {"$", 42, false},
  };
  for (const Case& c : cases) {
    IniFile ini(Write("n.ini", std::string("[S]\nK=") + c.value + "\n"));
    EXPECT_EQ(ini.ReadInteger("S", "K", 42), c.asInt) << "'" << c.value << "'";
    EXPECT_EQ(ini.ReadBool("S", "K", false), c.asBool) << "'" << c.value << "'";
  }
  IniFile ini(Write("n.ini", "[S]\nK=x\n"));
  EXPECT_TRUE(ini.ReadBool("S", "K", true));  // not a number: the default
  EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
}

TEST_F(IniFileTest, MissingOrUnreadableFileGivesDefaults) {
  fs::create_directory(root_ + "/folder.ini");
  for (std::string name : {root_ + "/none.ini", root_ + "/folder.ini", std::string()}) {
    IniFile ini(name);
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("S", "K", 3), 3);
    EXPECT_FALSE(ini.SectionExists("S"));
  }
  // A folder standing where the file should be is never replaced.
  IniFile folder(root_ + "/folder.ini");
  EXPECT_FALSE(folder.WriteString("S", "K", "v"));
  EXPECT_TRUE(fs::is_directory(root_ + "/folder.ini"));
  EXPECT_EQ(folder.ReadString("S", "K", ""), "v");  // held for this run
}

TEST_F(IniFileTest, WriteUpdatesInPlaceAndKeepsEverythingElse) {
  std::string p = Write("w.ini",
                        "; keep me\r\n"
                        "[First]\r\n"
                        "A=1\r\n"
                        "\r\n"
                        "[Second]\r\n"
                        "B=2\r\n");
  IniFile ini(p);
  EXPECT_TRUE(ini.WriteString("first", "a", "10"));
  EXPECT_TRUE(ini.WriteString("First", "New", "x y"));
  EXPECT_TRUE(ini.WriteString("Third", "C", "3"));
  EXPECT_EQ(Read(p),
            "; keep me\r\n"
            "[First]\r\n"
            "a=10\r\n"
            "New=x y\r\n"
            "\r\n"
            "[Second]\r\n"
            "B=2\r\n"
            "[Third]\r\n"
            "C=3\r\n");
  IniFile again(p);
  EXPECT_EQ(again.ReadString("FIRST", "A", ""), "10");
  EXPECT_EQ(again.ReadString("Third", "c", ""), "3");
  EXPECT_EQ(again.ReadString("Second", "B", ""), "2");
}

// Whatever is written reads back byte for byte, from the object that wrote
// it and from the file; a value that reading would leave as it is stays bare.
TEST_F(IniFileTest, EveryValueWrittenReadsBackAsWritten) {
  struct Case {
    std::string value;
    std::string line;  // as it stands in the file
  };
  const Case cases[] = {
      {"pkg ", "K=\"pkg \""},
      {" pkg", "K=\" pkg\""},
      {"\tpkg\t", "K=\"\tpkg\t\""},
      {" ", "K=\" \""},
      {"\t \t", "K=\"\t \t\""},
      {"", "K="},
      {"\"quoted\"", "K=\"\"quoted\"\""},
      {"'single'", "K=\"'single'\""},
      {"''", "K=\"''\""},
      {"\"\"", "K=\"\"\"\""},
      {" \"x\" ", "K=\" \"x\" \""},
      {"\"", "K=\""},
      {"'", "K='"},
      {"\"open", "K=\"open"},
      {"close'", "K=close'"},
      {"\"mixed'", "K=\"mixed'"},
      {"a \"b\" c", "K=a \"b\" c"},
      {"x=y", "K=x=y"},
      {"; no comment", "K=; no comment"},
      {"[no section]", "K=[no section]"},
      {"/home/me/My Games/Vumbo", "K=/home/me/My Games/Vumbo"},
      {"C:\\Games\\Vumbo\\", "K=C:\\Games\\Vumbo\\"},
      {"\xD6\xD0\xCE\xC4 ", "K=\"\xD6\xD0\xCE\xC4 \""},
      {std::string("nul\0byte", 8), std::string("K=nul\0byte", 10)},
  };
  for (const Case& c : cases) {
    const std::string p = Write("v.ini", "[S]\r\nOther=1\r\n");
    IniFile ini(p);
    ASSERT_TRUE(ini.WriteString("S", "K", c.value)) << "'" << c.value << "'";
    EXPECT_EQ(ini.ReadString("S", "K", "-"), c.value);
    EXPECT_EQ(Read(p), "[S]\r\nOther=1\r\n" + c.line + "\r\n") << "'" << c.value << "'";
    EXPECT_EQ(IniFile(p).ReadString("S", "K", "-"), c.value) << "'" << c.value << "'";
    // Written again over itself, in place.
    ASSERT_TRUE(ini.WriteString("S", "K", c.value));
    EXPECT_EQ(IniFile(p).ReadString("S", "K", "-"), c.value) << "'" << c.value << "'";
  }
  // Files written before read as they always did: a bare value trimmed, a
  // quoted one without its quotes.
  const std::string old = Write("old.ini", "[S]\r\nA = pkg \r\nB=\"pkg \"\r\nC='x'\r\n");
  EXPECT_EQ(IniFile(old).ReadString("S", "A", ""), "pkg");
  EXPECT_EQ(IniFile(old).ReadString("S", "B", ""), "pkg ");
  EXPECT_EQ(IniFile(old).ReadString("S", "C", ""), "x");
}

// What no line can hold is refused whole: nothing changes in the file or in
// memory, no second key appears, and later writes go on.
TEST_F(IniFileTest, WhatNoLineCanHoldIsRefused) {
  const std::string text = "[S]\r\nK=old\r\n";
  struct Case {
    std::string section, key, value;
  };
  const Case cases[] = {
      {"S", "K", "a\nInjected=1"},
      {"S", "K", "a\r\nInjected=1"},
      {"S", "K", "a\r"},
      {"S", "K", "\n"},
      {"S", "K", "\r[T]\rInjected=1"},
      {"S", "K", std::string((1u << 20) + 1, 'x')},  // the file would not read back whole
      {"S", "Injected=1", "v"},
      {"S", "Two\nInjected", "v"},
      {"S", ";Injected", "v"},
      {"S", "[T]Injected", "v"},
      {"S]\r\nInjected=1\r\n[S", "K", "v"},
      {"T]Injected", "K", "v"},
  };
  for (const Case& c : cases) {
    const std::string p = Write("r.ini", text);
    IniFile ini(p);
    EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(Read(p), text);
    EXPECT_EQ(ini.ReadString("S", "K", "-"), "old");
    EXPECT_FALSE(ini.ValueExists("S", "Injected"));
    EXPECT_FALSE(ini.SectionExists("T"));
    EXPECT_TRUE(ini.WriteString("S", "Next", "1"));  // nothing was held back to be made again
    EXPECT_EQ(Read(p), text + "Next=1\r\n");
  }
  IniFile ini(Write("r.ini", text));
  EXPECT_FALSE(ini.EnsureSection("T]x"));
  EXPECT_FALSE(ini.EnsureSection("T\nx"));
  EXPECT_EQ(Read(root_ + "/r.ini"), text);
}

TEST_F(IniFileTest, OversizedFileIsReadOnlyInPartAndNeverRewritten) {
  std::string text = "[Head]\nK=1\n";
  for (int i = 0; i < 70000; ++i) text += "\n";
  text += "[Tail]\nK=2\n";
  std::string p = Write("big.ini", text);
  IniFile ini(p);
  EXPECT_EQ(ini.ReadString("Head", "K", ""), "1");
  EXPECT_EQ(ini.ReadString("Tail", "K", "-"), "-");
  EXPECT_FALSE(ini.WriteString("Head", "K", "3"));
  EXPECT_EQ(Read(p), text);
  EXPECT_EQ(ini.ReadString("Head", "K", ""), "3");  // held for this run
}

TEST_F(IniFileTest, WriteToAFolderThatCannotBeMadeFails) {
  Write("plain", "x");
  IniFile ini(root_ + "/plain/sub/s.ini");  // a file stands where a folder would be
  EXPECT_FALSE(ini.WriteString("S", "K", "v"));
  EXPECT_EQ(ini.ReadString("S", "K", ""), "v");
}

// Two players that opened the same settings file each keep the other's
// value: every write reads the file again under a lock.
TEST_F(IniFileTest, TwoWritersKeepEachOthersValues) {
  const std::string p = Write("settings.ini", "[Player]\r\nCodePage=936\r\n");
  IniFile a(p), b(p);
  EXPECT_TRUE(a.WriteString("Ordwyn", "RuntimePackagePath", "/games/Vumbo"));
  EXPECT_TRUE(b.WriteString("Player", "Volume", "80"));
  const IniFile after(p);
  EXPECT_EQ(after.ReadString("Ordwyn", "RuntimePackagePath", ""), "/games/Vumbo");
  EXPECT_EQ(after.ReadString("Player", "Volume", ""), "80");
  EXPECT_EQ(after.ReadString("Player", "CodePage", ""), "936");
  EXPECT_EQ(b.ReadString("Ordwyn", "RuntimePackagePath", ""), "/games/Vumbo");
}

// Players started together write at the same time: they take turns, and no
// write is lost or half made.
TEST_F(IniFileTest, WritersInProcessesOfTheirOwnTakeTurns) {
  const std::string p = Write("settings.ini", "");
  constexpr int kWriters = 6, kKeys = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        IniFile ini(p);
        ok = ini.WriteString("W" + std::to_string(w), "K" + std::to_string(k), std::to_string(w * 100 + k)) &&
             ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const IniFile after(p);
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(after.ReadInteger("W" + std::to_string(w), "K" + std::to_string(k), -1), w * 100 + k)
          << w << " " << k;
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()),
            1);  // nothing left beside it
}

// A pipe named like the settings file is never waited on, read or replaced.
TEST_F(IniFileTest, APipeInThePlaceOfTheFileIsLeftAlone) {
  const std::string p = root_ + "/settings.ini";
  ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
  IniFile ini(p);
  EXPECT_EQ(ini.ReadString("Player", "CodePage", "none"), "none");
  EXPECT_FALSE(ini.WriteString("Player", "CodePage", "932"));
  EXPECT_EQ(ini.ReadString("Player", "CodePage", "none"), "932");  // held for the run
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
