#include "game/SaveData.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/WD_MapTree.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/Streams.h"
#include "platform/fs/atomic_write.h"
#include "platform/log/log.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/TempGameFolder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr double kSaveTime = 45678.25;  // 2025-01-21 06:00

Bytes ReadFile(const std::string& path) { return ReadWholeFile(path); }

// HOME in a folder of the test's while it lives (the documents folder is
// found from it).
class THomeIn {
 public:
  explicit THomeIn(const std::string& home) {
    if (const char* h = std::getenv("HOME")) home_ = h, hadHome_ = true;
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) config_ = c, hadConfig_ = true;
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~THomeIn() {
    if (hadHome_) ::setenv("HOME", home_.c_str(), 1);
    else ::unsetenv("HOME");
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }

 private:
  std::string home_, config_;
  bool hadHome_ = false, hadConfig_ = false;
};

// The folder's path without its trailing "/".
std::string WithoutTrailingSlash(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

void WriteFile(const std::string& path, const Bytes& bytes) { WriteWholeFile(path, bytes); }

// The bytes of one chunk: id, length, payload.
Bytes Chunk(int32_t id, const Bytes& payload) {
  TMemoryStream s;
  WriteVarInt(s, static_cast<uint32_t>(id));
  WriteVarInt(s, static_cast<uint32_t>(payload.size()));
  s.Write(payload.data(), static_cast<int64_t>(payload.size()));
  return s.Bytes();
}

Bytes Signature() {
  TMemoryStream s;
  WriteVarString(s, kSaveSignature);
  return s.Bytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A save file put together from its chunks as SplitSaveFile found them.
Bytes Rebuild(const Bytes& file, const std::function<Bytes(const TSaveFileChunk&, Bytes)>& edit) {
  Bytes out = Signature();
  for (const TSaveFileChunk& c : SplitSaveFile(file.data(), file.size())) {
    Bytes payload(file.begin() + c.Offset, file.begin() + c.Offset + c.Length);
    const Bytes chunk = Chunk(c.Id, edit(c, std::move(payload)));
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

class SaveTest : public ::testing::Test {
 protected:
  SaveTest() {
    DbPlayer->SetCount(6);
    DbSystem->PartyCount = 0;
    DbSystem->Party.clear();
    g_.State.Audio = &audio_;
    g_.State.MapTree = &tree_;
    root_ = std::make_unique<TWukgSaveData>(g_.State);
    g_.State.Header->Clock = [] { return kSaveTime; };
  }
  TWukgSystem& System() { return *g_.State.System; }
  TWukgPartyInfo& Party() { return *g_.State.PartyInfo; }
  TWukgSaveData& Root() { return *root_; }

  // A game with something in every object that exists.
  void Play() {
    TWukPlayerItem& rin = DbPlayer->ItemById(2);
    rin.Name = "Rin";
    rin.FaceName = "Faces";
    rin.FaceIndex = 3;
    rin.SetParameter(0, 12, 100);
    TWukgPlayerItem& live = g_.State.Actors->Actor(2);
    live.LevelValue = 12;
    live.Hp = 87;
    g_.State.Actors->Actor(4).SetFace("Other", 1);
    Party().AddMember(2);
    Party().AddMember(4);
    Party().AddItem(3, 4);
    Party().AddGold(250);
    System().SetSwitch(5, 1);
    System().SetVariable(9, 1234);
    System().SceneIndex = 0;
    System().SaveCount = 3;
  }
  // The live state as a save would write it.
  Bytes Live() { return Root().SaveToBytes(); }

  TTempGameFolder folder_{"save"};
  TWukDataBase db_;
  TWukMapTree tree_;
  TGameStateFixture g_;
  TRecordingAudio audio_;
  std::unique_ptr<TWukgSaveData> root_;
};

TEST_F(SaveTest, FileIsTheSignatureAndChunks100To114InOrder) {
  Play();
  const Bytes file = Live();
  ASSERT_GE(file.size(), 12u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 12), Signature());
  EXPECT_EQ(file[0], 0x0B);
  const std::vector<TSaveFileChunk> chunks = SplitSaveFile(file.data(), file.size());
  ASSERT_EQ(chunks.size(), 15u);
  int64_t at = 12;
  for (size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].Id, 100 + static_cast<int32_t>(i));
    EXPECT_EQ(file[static_cast<size_t>(at)], 100 + i);  // the id takes one byte
    at = chunks[i].Offset + chunks[i].Length;
  }
  EXPECT_EQ(at, static_cast<int64_t>(file.size()));  // nothing after chunk 114

  // Save, load, save gives the same bytes.
  ASSERT_TRUE(Root().Save(2));
  Root().Clear();
  ASSERT_EQ(Root().Load(2), TLoadResult::Loaded);
  EXPECT_EQ(Live(), file);
  EXPECT_EQ(System().Variable(9), 1234);
  EXPECT_EQ(Party().Gold(), 250);
}

TEST_F(SaveTest, HeaderTakesTheLeaderAndTheFaces) {
  Play();
  Live();
  const TWukgSaveHeader& h = *g_.State.Header;
  EXPECT_EQ(h.SaveTime, kSaveTime);
  EXPECT_EQ(h.LeaderName, "Rin");
  EXPECT_EQ(h.LeaderLevel, 12);
  EXPECT_EQ(h.LeaderHp, 87);
  EXPECT_EQ(h.FaceName(0), "Faces");
  EXPECT_EQ(h.FaceIndex(0), 3);
  EXPECT_EQ(h.FaceName(1), "Other");
  EXPECT_EQ(h.FaceName(2), "");
  EXPECT_EQ(h.FaceName(4), "");
  EXPECT_EQ(h.FaceIndex(-1), 0);

  // With an empty party only the time is recorded.
  Party().RemoveMember(2);
  Party().RemoveMember(4);
  Live();
  EXPECT_EQ(h.SaveTime, kSaveTime);
  EXPECT_EQ(h.LeaderName, "");
  EXPECT_EQ(h.LeaderLevel, 0);
  EXPECT_EQ(h.FaceName(0), "");
}

TEST_F(SaveTest, LoadHeaderReadsChunk100AloneAndTouchesNothingElse) {
  Play();
  const Bytes good = Live();
  Root().Clear();
  Party().AddGold(7);
  const Bytes live = Live();
  const std::vector<TSaveFileChunk> chunks = SplitSaveFile(good.data(), good.size());
  const Bytes headerChunk(good.begin() + 12, good.begin() + chunks[1].Offset - 2);
  const Bytes partyChunk =
      Chunk(109, Bytes(good.begin() + chunks[9].Offset, good.begin() + chunks[9].Offset + chunks[9].Length));
  struct Case {
    const char* what;
    bool exists;
    Bytes file;
    bool result;
    const char* leader;
  };
  const Case cases[] = {
      {"missing", false, {}, false, ""},
      {"wrong signature", true, Concat({{0x0B}, Bytes(11, 'X'), headerChunk}), false, ""},
      {"empty file", true, {}, false, ""},
      {"signature only: an empty slot", true, Signature(), true, ""},
      {"cut after chunk 100", true, Concat({Signature(), headerChunk}), true, "Rin"},
      {"cut inside chunk 100", true, Bytes(good.begin(), good.begin() + 20), false, ""},
      {"chunk 100 without its end", true, Concat({Signature(), Chunk(100, {11, 3, 'R', 'i', 'n'})}), false,
       ""},
      {"a string past chunk 100's payload", true, Concat({Signature(), Chunk(100, {11, 9, 'R', 0})}), false,
       ""},
      {"a chunk before 100 is passed over", true, Concat({Signature(), partyChunk, headerChunk}), true,
       "Rin"},
      {"a length past the end before 100", true, Concat({Signature(), {109, 0x7F, 1, 2}}), false, ""},
      {"a whole save", true, good, true, "Rin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Root().GetFileName(4);
    fs::remove(path);
    if (c.exists) WriteFile(path, c.file);
    EXPECT_EQ(Root().LoadHeader(4), c.result);
    EXPECT_EQ(g_.State.Header->LeaderName, c.leader);
    if (!c.result) {
      EXPECT_EQ(g_.State.Header->SaveTime, 0.0);
    }
    // Nothing but the header changed (the header is rewritten by Live()).
    EXPECT_EQ(Live(), live);
  }
}

TEST_F(SaveTest, DamagedFilesAreReportedAndChangeNothing) {
  Play();
  const Bytes good = Live();
  Root().Clear();
  Party().AddGold(99);
  const Bytes live = Live();
  // The file's chunks in another order, some left out or given twice.
  auto withChunks = [&](std::vector<int32_t> ids) {
    const std::vector<TSaveFileChunk> chunks = SplitSaveFile(good.data(), good.size());
    Bytes out = Signature();
    for (int32_t id : ids) {
      const TSaveFileChunk& c = chunks[static_cast<size_t>(id - 100)];
      const Bytes ch = Chunk(c.Id, Bytes(good.begin() + c.Offset, good.begin() + c.Offset + c.Length));
      out.insert(out.end(), ch.begin(), ch.end());
    }
    return out;
  };
  auto allBut = [](int32_t skip) {
    std::vector<int32_t> ids;
    for (int32_t id = 100; id <= 114; ++id)
      if (id != skip) ids.push_back(id);
    return ids;
  };
  auto editChunk = [&](int32_t id, Bytes payload) {
    return Rebuild(good,
                   [id, payload](const TSaveFileChunk& c, Bytes p) { return c.Id == id ? payload : p; });
  };
  std::vector<int32_t> swapped = allBut(0);
  std::swap(swapped[1], swapped[2]);
  std::vector<int32_t> twice = allBut(0);
  twice.push_back(114);
  Bytes halfSystem = editChunk(101, {});
  {
    const auto chunks = SplitSaveFile(good.data(), good.size());
    halfSystem = editChunk(
        101, Bytes(good.begin() + chunks[1].Offset, good.begin() + chunks[1].Offset + chunks[1].Length / 2));
  }
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"signature only", Signature()},
      {"a chunk missing", withChunks(allBut(105))},
      {"the header missing", withChunks(allBut(100))},
      {"a chunk twice", withChunks(twice)},
      {"chunks out of order", withChunks(swapped)},
      {"a record cut inside its payload", halfSystem},
      {"a kept chunk without its end", editChunk(111, {5, 1})},
      {"a block longer than its chunk", editChunk(109, {2, 10, 1, 0})},
      {"a length past the end", Bytes(good.begin(), good.end() - 1)},
      {"a wrong signature", Concat({{0x0B}, Bytes(11, 'W'), Bytes(good.begin() + 12, good.end())})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Root().GetFileName(3), c.file);
    EXPECT_EQ(Root().Load(3), TLoadResult::Damaged);
    EXPECT_EQ(Live(), live);
  }
  // A file far larger than any save is not read at all.
  WriteFile(Root().GetFileName(3), good);
  fs::resize_file(Root().GetFileName(3), uintmax_t{65} << 20);
  EXPECT_EQ(Root().Load(3), TLoadResult::Damaged);
  EXPECT_FALSE(Root().LoadHeader(3));
  EXPECT_EQ(Live(), live);
  fs::remove(Root().GetFileName(3));
  EXPECT_EQ(Root().Load(3), TLoadResult::Missing);
  EXPECT_EQ(Live(), live);
}

TEST_F(SaveTest, AFileThatFailsWhileLoadingLeavesTheGameAsItWas) {
  // The record is sound, but its face picture is not there.
  Play();
  System().FaceName = "NoSuchFace";
  const Bytes file = Live();
  System().FaceName.clear();
  Root().Clear();
  Party().AddGold(5);
  System().SetVariable(2, 8);
  const Bytes live = Live();
  WriteFile(Root().GetFileName(6), file);
  EXPECT_EQ(Root().Load(6), TLoadResult::Damaged);
  EXPECT_EQ(Live(), live);
}

// Audio that fails once, with a fault of the program rather than an error of
// the game, when armed.
class TFaultyAudio : public TRecordingAudio {
 public:
  int32_t LockSound(const char* f) override {
    if (armed) {
      armed = false;
      throw std::logic_error("fault");
    }
    return TRecordingAudio::LockSound(f);
  }
  bool armed = false;
};

TEST_F(SaveTest, ADamagedFileIsLoggedAndAProgramFaultTravelsOn) {
  TFaultyAudio audio;
  g_.State.Audio = &audio;
  Play();
  ASSERT_TRUE(Root().Save(1));
  const Bytes good = ReadFile(Root().GetFileName(1));
  WriteFile(Root().GetFileName(2), Bytes(good.begin(), good.end() - 1));
  Party().AddGold(7);
  const Bytes live = Live();

  platform::ScopedLogCapture log;
  EXPECT_EQ(Root().Load(2), TLoadResult::Damaged);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines()[0].find("slot 2"), std::string::npos) << log.Lines()[0];
  EXPECT_NE(log.Lines()[0].find(kStreamReadErrorText), std::string::npos) << log.Lines()[0];

  // A fault while the sound file is read is no damaged file: it reaches the
  // caller, the game as it was.
  audio.armed = true;
  EXPECT_THROW(Root().Load(1), std::logic_error);
  EXPECT_EQ(Live(), live);
}

TEST_F(SaveTest, AChunkIdTheRootDoesNotKnowIsPassedOver) {
  Play();
  const Bytes file = Live();
  WriteFile(Root().GetFileName(1), Concat({file, Chunk(200, {1, 2, 3})}));
  Root().Clear();
  ASSERT_EQ(Root().Load(1), TLoadResult::Loaded);
  EXPECT_EQ(Live(), file);
}

TEST_F(SaveTest, EveryTruncationAndManyCorruptionsNeverCrashOrChangeTheGame) {
  Play();
  const Bytes good = Live();
  Root().Clear();
  Party().AddItem(1, 1);
  const Bytes live = Live();
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_THROW(Root().LoadFromBytes(good.data(), n), EReadError) << n;
    ASSERT_EQ(Live(), live) << n;
  }

  // Random corruptions: each either is rejected as damage with the game
  // unchanged, or is a sound save (a byte inside a value) that loads whole
  // and saves back as it reads.
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 3000; ++round) {
    Bytes file = good;
    switch (next(3)) {
      case 0:
        for (uint32_t k = next(4) + 1; k > 0; --k)
          file[next(static_cast<uint32_t>(file.size()))] = static_cast<uint8_t>(next(256));
        break;
      case 1:
        file[next(static_cast<uint32_t>(file.size()))] = static_cast<uint8_t>(0x80 | next(128));
        break;
      default: {
        const uint32_t at = next(static_cast<uint32_t>(file.size()));
        file.erase(file.begin() + at, file.begin() + at + 1 + next(std::min<uint32_t>(8, file.size() - at)));
        break;
      }
    }
    try {
      Root().LoadFromBytes(file.data(), file.size());
    } catch (const EGameError&) {
      // Damage found by the check, or only while the state was read (a
      // party on a map that is not there): either way the game is as it was.
      ASSERT_EQ(Live(), live) << "round " << round;
      continue;
    }
    const Bytes loaded = Live();
    Root().LoadFromBytes(loaded.data(), loaded.size());
    ASSERT_EQ(Live(), loaded) << "round " << round;
    Root().LoadFromBytes(live.data(), live.size());
  }
}

// ---- writing ----

// Files in the folder whose name marks a temporary of the atomic write.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".tmp") found.push_back(e.path().filename().string());
  return found;
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFileAndTheCounters) {
  Play();
  System().LastSaveSlot = 2;
  ASSERT_TRUE(Root().SaveGame(5));
  EXPECT_EQ(System().LastSaveSlot, 5);
  EXPECT_EQ(System().SaveCount, 4);
  const std::string path = Root().GetFileName(5);
  const Bytes old = ReadFile(path);

  // A write that stops half-way.
  Party().AddGold(1000);
  Root().WriteFile = [](const std::string& p, const Bytes& bytes, std::string* why) {
    platform::AtomicWriteOps ops = platform::SystemAtomicWriteOps();
    size_t written = 0;
    ops.write = [&written, real = ops.write](int fd, const void* data, size_t size) -> ssize_t {
      if (written > 40) {
        errno = ENOSPC;
        return -1;
      }
      const ssize_t n = real(fd, data, std::min<size_t>(size, 32));
      if (n > 0) written += static_cast<size_t>(n);
      return n;
    };
    return platform::WriteFileAtomic(p, bytes.data(), bytes.size(), why, ops);
  };
  std::string why;
  System().LastSaveSlot = 9;
  EXPECT_FALSE(Root().SaveGame(5, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_TRUE(Temporaries(folder_.Path).empty());
  EXPECT_EQ(System().SaveCount, 4);
  EXPECT_EQ(System().LastSaveSlot, 9);

  // A writer of the state that fails before anything is written.
  Root().WriteFile = [](const std::string& p, const Bytes& bytes, std::string* why) {
    return platform::WriteFileAtomic(p, bytes, why);
  };
  g_.State.Header->Clock = []() -> double { throw EGameError("clock"); };
  EXPECT_FALSE(Root().Save(5, &why));
  EXPECT_EQ(why, "clock");
  EXPECT_EQ(ReadFile(path), old);
}

TEST_F(SaveTest, AFolderThatCannotBeWrittenFailsTheSaveOnly) {
  Play();
  ASSERT_TRUE(Root().Save(1));
  const std::string path = Root().GetFileName(1);
  const Bytes old = ReadFile(path);
  Party().AddGold(1);

  // The folder refuses new files (as it does for a user without the right).
  Root().WriteFile = [](const std::string& p, const Bytes& bytes, std::string* why) {
    platform::AtomicWriteOps ops = platform::SystemAtomicWriteOps();
    ops.open = [](const char*, int, mode_t) {
      errno = EACCES;
      return -1;
    };
    return platform::WriteFileAtomic(p, bytes.data(), bytes.size(), why, ops);
  };
  EXPECT_FALSE(Root().SaveGame(1));
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(System().SaveCount, 3);
  EXPECT_TRUE(Temporaries(folder_.Path).empty());

  // The same with the folder's own permissions, where they bind.
  if (::geteuid() != 0) {
    Root().WriteFile = [](const std::string& p, const Bytes& bytes, std::string* why) {
      return platform::WriteFileAtomic(p, bytes, why);
    };
    fs::permissions(folder_.Path, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Root().SaveGame(1));
    fs::permissions(folder_.Path, fs::perms::owner_all);
    EXPECT_EQ(ReadFile(path), old);
  }

  // A save folder that cannot be made (a file stands where it would be).
  THomeIn home(folder_ / "home");
  g_.Flags.ExeReadOnly = true;
  g_.Flags.GameFolderName = "Blocked";
  fs::create_directories(folder_.Path / "home/Documents");
  WriteFile(WithoutTrailingSlash(Root().SaveFolder()), {1});
  std::string why;
  EXPECT_FALSE(Root().Save(1, &why));
  EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;
  EXPECT_EQ(Root().LastSaveFailure, TSaveFailure::Other);
  platform::ScopedLogCapture log;
  EXPECT_FALSE(Root().LoadHeader(1));
  EXPECT_EQ(Root().Load(1), TLoadResult::Missing);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveTest, SaveDiesAtAnyMomentAndTheSlotStillLoads) {
  Play();
  ASSERT_TRUE(Root().Save(1));
  const std::string path = Root().GetFileName(1);
  uint32_t seed = 77;
  for (int round = 0; round < 300; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      for (int32_t i = 1;; ++i) {
        System().SetVariable(1, i);
        Party().AddGold(1);
        if (!Root().Save(1)) ::_exit(3);
        if (i == 1 && ::write(ready[1], "x", 1) != 1) ::_exit(4);
      }
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    seed = seed * 1103515245u + 12345u;
    ::usleep((seed >> 8) % 3000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

    // The slot is whole: the state of one of the saves, never a mixture.
    const Bytes file = ReadFile(path);
    TGameStateFixture other;
    TRecordingAudio audio;
    other.State.Audio = &audio;
    TWukgSaveData reader(other.State);
    ASSERT_NO_THROW(reader.LoadFromBytes(file.data(), file.size())) << "round " << round;
    EXPECT_EQ(other.State.PartyInfo->Gold() - 250, other.State.System->Variable(1)) << "round " << round;
  }
  for (const std::string& t : Temporaries(folder_.Path)) fs::remove(folder_.Path / t);
}

TEST_F(SaveTest, ASlotThatIsALinkIsReplacedAndWhatItNamesIsNeverWritten) {
  Play();
  // A user's file outside the game folder, and the slot a link to it (as a
  // downloaded game folder may carry); a second slot a dangling link.
  const fs::path outside = folder_.Path.parent_path() / (folder_.Path.filename().string() + "_outside");
  fs::create_directories(outside);
  const Bytes mine = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
  WriteFile((outside / "notes.txt").string(), mine);
  fs::create_symlink(outside / "notes.txt", folder_.Path / "Save04.wks");
  fs::create_symlink(outside / "gone.txt", folder_.Path / "Save05.wks");

  ASSERT_TRUE(Root().Save(4));
  ASSERT_TRUE(Root().Save(5));
  EXPECT_EQ(ReadFile((outside / "notes.txt").string()), mine);
  EXPECT_FALSE(fs::exists(outside / "gone.txt"));
  EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "notes.txt");  // no temporary either
  for (const char* slot : {"Save04.wks", "Save05.wks"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_.Path / slot))) << slot;
    EXPECT_EQ(ReadFile(folder_ / slot), Live()) << slot;
  }

  // A slot that is neither a file nor a link is refused, and stays.
  fs::create_directories(folder_.Path / "Save06.wks");
  std::string why;
  EXPECT_FALSE(Root().SaveGame(6, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(fs::is_directory(folder_.Path / "Save06.wks"));
  EXPECT_TRUE(Temporaries(folder_.Path).empty());
  fs::remove_all(outside);
}

// A slot file that may only be read (mode 0444) is replaced like any other
// in a folder the player may write, and the new file may only be read too.
TEST_F(SaveTest, AReadOnlySlotIsReplacedAndStaysReadOnly) {
  Play();
  ASSERT_TRUE(Root().Save(1));
  const std::string path = Root().GetFileName(1);
  constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(path, kReadOnly);
  Party().AddGold(1);
  // The superuser may write anywhere: the save runs in a child that is an
  // ordinary user, owning the folder and the file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::chown(folder_.Path.c_str(), 65534, 65534) != 0 || ::chown(path.c_str(), 65534, 65534) != 0 ||
         ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(77);
    [this] {
      std::string why;
      EXPECT_TRUE(Root().SaveGame(1, &why)) << why;
      EXPECT_EQ(Root().LastSaveFailure, TSaveFailure::None);
    }();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no ordinary user to save as";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(fs::status(path).permissions(), kReadOnly);
  EXPECT_TRUE(Temporaries(folder_.Path).empty());
  // The slot holds the later save: its gold and its save count.
  Party().AddGold(100);
  ASSERT_EQ(Root().Load(1), TLoadResult::Loaded);
  EXPECT_EQ(Party().Gold(), 251);
  EXPECT_EQ(System().SaveCount, 4);
}

TEST_F(SaveTest, ASaveRemovesItsSlotsTemporariesThatNoRunningSaveHolds) {
  Play();
  // A process id no process can have, and one that runs (the test's parent).
  const std::string dead = "7ffffff0";
  char live[16];
  std::snprintf(live, sizeof live, "%08x", static_cast<unsigned>(::getppid()));
  const std::string hex16 = "0123456789abcdef";
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {".Save03.wks." + dead + hex16 + ".tmp", true},                // a killed save's
      {".Save03.wks." + hex16 + ".tmp", true},                       // an earlier player's, no id
      {".Save03.wks." + std::string(live) + hex16 + ".tmp", false},  // a running process's
      {".Save03.wks.ABCDEF" + dead + "0123456789.tmp", true},        // capital digits
      {".Save02.wks." + dead + hex16 + ".tmp", false},               // another slot's
      {".Save03.wks." + dead + hex16 + ".tmp.bak", false},
      {"Save03.wks." + dead + hex16 + ".tmp", false},
      {".Save03.wks." + dead + "0123456789abcdeg.tmp", false},
      {".Save03.wks." + dead + "0123.tmp", false},
      {".Save03.wks..tmp", false},
      {".Save03.wksx" + dead + hex16 + ".tmp", false},
  };
  for (const Case& c : cases) WriteFile(folder_ / c.name, {1, 2, 3});
  // One whose writer holds its lock, and a folder of the pattern.
  const std::string held = ".Save03.wks." + dead + "fedcba9876543210.tmp";
  WriteFile(folder_ / held, {4});
  const int fd = ::open((folder_ / held).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const std::string folder = ".Save03.wks." + dead + "00000000000000ff.tmp";
  fs::create_directories(folder_.Path / folder);

  ASSERT_TRUE(Root().Save(3));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder_.Path / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(folder_.Path / held));
  EXPECT_TRUE(fs::is_directory(folder_.Path / folder));
  ::close(fd);
  // Once its writer is gone, the next save of the slot removes it.
  ASSERT_TRUE(Root().Save(3));
  EXPECT_FALSE(fs::exists(folder_.Path / held));
}

// ---- names and folders ----

TEST_F(SaveTest, FileNamesHaveTwoDigitsAndMatchWithoutCase) {
  EXPECT_EQ(Root().GetFileName(7), folder_ / "Save07.wks");
  EXPECT_EQ(Root().GetFileName(15), folder_ / "Save15.wks");
  // A file copied from a system that wrote other letter cases is found, and
  // saving writes over it rather than beside it.
  Play();
  WriteFile(folder_ / "SAVE03.WKS", Live());
  EXPECT_TRUE(Root().LoadHeader(3));
  ASSERT_TRUE(Root().Save(3));
  EXPECT_FALSE(fs::exists(folder_.Path / "Save03.wks"));
  EXPECT_EQ(Root().Load(3), TLoadResult::Loaded);
}

// Reading the slots makes nothing and says nothing of a folder that is not
// there: the slots are empty. The folder comes with the first save.
TEST_F(SaveTest, AReadOnlyExecutableSavesInTheDocumentsFolder) {
  const std::string home = folder_ / "home";
  THomeIn redirect(home);
  g_.Flags.ExeReadOnly = true;
  g_.Flags.GameFolderName = "Quest";
  platform::ScopedLogCapture log;
  for (int32_t slot = 1; slot <= 15; ++slot) EXPECT_FALSE(Root().LoadHeader(slot)) << slot;
  EXPECT_EQ(Root().Load(1), TLoadResult::Missing);
  EXPECT_FALSE(fs::exists(home));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  Play();
  EXPECT_TRUE(Root().Save(2));
  EXPECT_TRUE(fs::exists(home + "/Documents/Quest/Save02.wks"));
  EXPECT_EQ(Root().GetFileName(2), home + "/Documents/Quest/Save02.wks");
  EXPECT_TRUE(Root().LoadHeader(2));
}

// A save folder that may not be made fails the save with the reason of the
// folder that could not be made, as one that may not be written does.
TEST_F(SaveTest, ASaveFolderThatMayNotBeMadeSaysSo) {
  const std::string home = folder_ / "home";
  THomeIn redirect(home);
  g_.Flags.ExeReadOnly = true;
  g_.Flags.GameFolderName = "Quest";
  fs::create_directories(home + "/Documents");
  fs::permissions(home + "/Documents", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
  Play();
  // The superuser may write anywhere: the save runs in a child that is an
  // ordinary user.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    [this] {
      platform::ScopedLogCapture log;
      std::string why;
      EXPECT_FALSE(Root().SaveGame(1, &why));
      EXPECT_EQ(Root().LastSaveFailure, TSaveFailure::NotPermitted);
      EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
      EXPECT_NE(why.find("Documents/Quest"), std::string::npos) << why;
      EXPECT_EQ(System().SaveCount, 3);
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].find("Permission denied"), std::string::npos) << log.Lines()[0];
      // The slots read as empty, without a word.
      log.Clear();
      EXPECT_FALSE(Root().LoadHeader(1));
      EXPECT_EQ(Root().Load(1), TLoadResult::Missing);
      EXPECT_TRUE(log.Lines().empty());
    }();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::permissions(home + "/Documents", fs::perms::owner_all);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no ordinary user to save as";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(fs::exists(home + "/Documents/Quest"));
}

// ---- new game ----

TEST_F(SaveTest, NewGamePlacesThePartyAtTheStartPosition) {
  EXPECT_THROW(
      {
        try {
          Root().NewGame();
        } catch (const EGameError& e) {
          EXPECT_STREQ(e.what(), kNoStartPositionText);
          throw;
        }
      },
      EGameError);
  Play();
  tree_.StartPosition.Values[0][0] = 4;
  tree_.StartPosition.Values[0][1] = 10;
  tree_.StartPosition.Values[0][2] = 7;
  g_.Log.Clear();
  Root().NewGame();
  EXPECT_EQ(g_.Log.Text(), "Field.RequestTeleport(4, 10, 7, 0)\nField.PerformTeleport\n");
  EXPECT_EQ(Party().Gold(), 0);
  EXPECT_EQ(System().Variable(9), 0);
}

}  // namespace
