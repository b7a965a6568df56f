// The save-file scene over a game folder of its own: fifteen slots with
// empty, valid and damaged files, the cursor on entry, the scroll, saving
// and loading, where each way out leads, and a save or a load that fails.
#include "scenes/WS_SaveFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/WGD_Player.h"
#include "media/NimbalDraw.h"
#include "platform/codepage/code_page.h"
#include "platform/fs/atomic_write.h"
#include "platform/headless_host.h"
#include "platform/log/log.h"
#include "tests/support/LiveMapFixture.h"
#include "tests/support/MenuTestData.h"
#include "tests/support/TextProbe.h"

namespace {

using text_probe::ColourIndex;
using text_probe::InkAt;
using text_probe::ReadText;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct TSaveSceneFixture : TLiveMapFixture {
  TSaveSceneFixture() : host(platform::CreateHeadlessHost()), draw(*host) {
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    State.Draw = &draw;
    State.System->Skin.SetScreen(&draw.ScreenBoard());
    text_probe::PaintProbeSkin(State.System->Skin.SystemSheet());
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<text_probe::ByteGlyphs>());
    menu_data::Fill();
    DbSystem->DecisionSound.Name = "Decision";
    DbSystem->CancelSound.Name = "Cancel";
    DbSystem->BuzzerSound.Name = "Buzzer";
    DbSystem->CursorSound.Name = "Cursor";
    WriteFaces();
    for (int32_t id = 1; id <= 4; ++id) {
      DbPlayer->ItemById(id).FaceName = "faces";
      DbPlayer->ItemById(id).FaceIndex = id - 1;
    }
    State.Actors->Reset();
    WriteMap(1, 20, 15);
    Enter(1, 5, 5);
    while (State.PartyInfo->MemberCount() > 0) State.PartyInfo->RemoveMember(State.PartyInfo->MemberId(0));
    State.SetSceneIndex(sceneSaveFile);
    scene = std::make_unique<TWukSaveFileScene>(State, *Root);
    G.Links.Save = scene.get();
  }
  // Faces of one colour each: face i is colour i + 1.
  void WriteFaces() {
    std::filesystem::create_directories(Folder.Path / "FaceSet");
    TBitmap sheet;
    sheet.SetPixelFormat(TPixelFormat::pf8bit);
    sheet.SetSize(192, 96);
    for (int32_t y = 0; y < 96; ++y)
      for (int32_t x = 0; x < 192; ++x)
        sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + x / 48 + 4 * (y / 48));
    for (int32_t i = 1; i <= 8; ++i)
      sheet.Palette[static_cast<size_t>(i)] = TPaletteEntry{static_cast<uint8_t>(30 * i), 7, 250, 0};
    WritePngFile(sheet, Folder / "FaceSet/faces.png");
  }
  // A save in the slot with the leader (and the party) at the time.
  void SaveAt(int32_t slot, double time) {
    State.Header->Clock = [time] { return time; };
    ASSERT_TRUE(Root->Save(slot));
  }
  void Key(int button) {
    Input.Triggered = Input.Repeated = TMultiInput::Bit(button);
    scene->Update();
    Input.Triggered = Input.Repeated = 0;
  }
  void Keys(int button, int n) {
    for (int i = 0; i < n; ++i) Key(button);
  }
  void Step() { scene->Update(); }
  std::vector<std::string> Played() const { return Audio.PlayedSounds(); }

  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  std::unique_ptr<TWukSaveFileScene> scene;
};

// Load mode over fifteen slots: saves in 3, 9 and 12 (9 and 12 equally
// new), a damaged file in 5, the rest empty. The cursor starts on the newest
// save, the lower slot winning the tie; empty and unreadable slots are
// written in colour 3; a save shows its leader and the members' faces.
TEST(SaveFileScene, FifteenSlotsEmptyValidAndDamaged) {
  TSaveSceneFixture f;
  f.State.PartyInfo->AddMember(2);
  f.State.PartyInfo->AddMember(3);
  f.SaveAt(3, 100.0);
  f.SaveAt(9, 200.0);
  f.SaveAt(12, 200.0);
  {
    std::ofstream damaged(f.Root->GetFileName(5), std::ios::binary);
    damaged << "not a save";
  }
  f.scene->SaveMode = false;
  f.Step();
  EXPECT_EQ(f.scene->Cursor, 9);
  EXPECT_EQ(f.scene->TopSlot, 7);
  EXPECT_TRUE(f.scene->SlotWindow(9).Active);
  EXPECT_EQ(f.scene->HelpWindow.Text, "Load\001which?");

  for (int32_t slot = 1; slot <= 15; ++slot) {
    const TWukSaveFileWindow& w = f.scene->SlotWindow(slot);
    const bool holds = slot == 3 || slot == 9 || slot == 12;
    EXPECT_EQ(w.HoldsSave(), holds) << slot;
    EXPECT_EQ(InkAt(w.ContentsSheet, 8, 8), ColourIndex(holds ? 0 : 3)) << slot;
  }
  const TWukSaveFileWindow& nine = f.scene->SlotWindow(9);
  EXPECT_EQ(ReadText(nine.ContentsSheet, 8, 8, 4), "File");
  EXPECT_EQ(ReadText(nine.ContentsSheet, 8 + 24 + 3, 8, 2), " 9") << "after the thin space";
  EXPECT_EQ(ReadText(nine.ContentsSheet, 8, 24, 4), "Brin");
  EXPECT_EQ(ReadText(nine.ContentsSheet, 8, 40, 4), "L  1");
  EXPECT_EQ(ReadText(nine.ContentsSheet, 50, 40, 5), "H 110");
  EXPECT_EQ(nine.Faces[0].ScanLine(10)[10], 2) << "Brin's face, cell 1";
  EXPECT_EQ(nine.Faces[1].ScanLine(10)[10], 3);
  EXPECT_EQ(nine.Faces[2].ScanLine(10)[10], 0) << "no third member";

  // The faces are drawn 96 + 56 i pixels in; the slot stands at
  // 64 x (9 - 7) + 40.
  f.scene->Draw();
  const TNimbalBoard& screen = f.draw.ScreenBoard();
  EXPECT_EQ(screen.ScanLine(176 + 10)[96 + 10], (7 << 11) | (1 << 5) | 31) << "colour 2 of the faces";

  // Decisions on empty and damaged slots buzz.
  for (int32_t target : {8, 5}) {
    while (f.scene->Cursor > target || f.scene->ScrollOffset != 0) {
      if (f.scene->ScrollOffset != 0) f.Step();
      else f.Key(TMultiInput::btnUp);
    }
    f.Audio.Clear();
    f.Key(TMultiInput::btnDecision);
    EXPECT_EQ(f.Played(), std::vector<std::string>{"Buzzer"}) << target;
    EXPECT_EQ(f.State.SceneIndex(), sceneSaveFile);
  }
}

// With no save at all, loading starts on slot 1 and every slot buzzes;
// in save mode every number is in colour 0 and the cursor starts on the
// slot saved last.
TEST(SaveFileScene, NoSavesAndSaveMode) {
  {
    TSaveSceneFixture f;
    f.Step();
    EXPECT_EQ(f.scene->Cursor, 1);
    EXPECT_EQ(f.scene->TopSlot, 1);
    f.Audio.Clear();
    f.Key(TMultiInput::btnDecision);
    EXPECT_EQ(f.Played(), std::vector<std::string>{"Buzzer"});
  }
  {
    TSaveSceneFixture f;
    f.State.System->LastSaveSlot = 14;
    f.scene->SaveMode = true;
    f.Step();
    EXPECT_EQ(f.scene->Cursor, 14);
    EXPECT_EQ(f.scene->TopSlot, 12);
    for (int32_t slot = 1; slot <= 15; ++slot)
      EXPECT_EQ(InkAt(f.scene->SlotWindow(slot).ContentsSheet, 8, 8), ColourIndex(0)) << slot;
  }
}

// From slot 3 with slot 1 on top, down scrolls the list by 64 pixels over 8
// frames and keys wait for the scroll; the cursor stays within 1..15 and the
// top slot within 1..13.
TEST(SaveFileScene, ScrollAndBounds) {
  TSaveSceneFixture f;
  f.Step();
  f.Key(TMultiInput::btnDown);
  f.Key(TMultiInput::btnDown);
  ASSERT_EQ(f.scene->Cursor, 3);
  EXPECT_EQ(f.scene->TopSlot, 1);
  f.Key(TMultiInput::btnDown);
  EXPECT_EQ(f.scene->Cursor, 4);
  EXPECT_EQ(f.scene->TopSlot, 2);
  EXPECT_EQ(f.scene->ScrollOffset, -64);
  for (int i = 1; i <= 7; ++i) {
    f.Key(TMultiInput::btnDown);
    EXPECT_EQ(f.scene->ScrollOffset, -64 + 8 * i);
    EXPECT_EQ(f.scene->Cursor, 4) << "keys wait for the scroll";
  }
  f.Key(TMultiInput::btnDown);
  EXPECT_EQ(f.scene->Cursor, 5);
  for (int i = 0; i < 200; ++i) f.Key(TMultiInput::btnDown);
  EXPECT_EQ(f.scene->Cursor, 15);
  EXPECT_EQ(f.scene->TopSlot, 13);
  for (int i = 0; i < 200; ++i) f.Key(TMultiInput::btnUp);
  EXPECT_EQ(f.scene->Cursor, 1);
  EXPECT_EQ(f.scene->TopSlot, 1);
  EXPECT_TRUE(f.scene->SlotWindow(1).Active);
  EXPECT_FALSE(f.scene->SlotWindow(2).CursorShown);
}

// Saving writes the slot, counts the save and returns to the menu or the
// field; cancel returns to the title from a load and to the caller from a
// save.
TEST(SaveFileScene, SaveAndWhereEachWayOutLeads) {
  struct Case {
    const char* name;
    bool saveMode, fromMenu;
    int button;
    uint8_t scene;
  } cases[] = {
      {"save from the menu", true, true, TMultiInput::btnDecision, sceneMenu},
      {"save by an event", true, false, TMultiInput::btnDecision, sceneField},
      {"cancel a save from the menu", true, true, TMultiInput::btnCancel, sceneMenu},
      {"cancel a save by an event", true, false, TMultiInput::btnCancel, sceneField},
      {"cancel a load", false, false, TMultiInput::btnCancel, sceneTitle},
  };
  for (const Case& c : cases) {
    TSaveSceneFixture f;
    f.scene->SaveMode = c.saveMode;
    f.scene->FromMenu = c.fromMenu;
    f.Step();
    f.Keys(TMultiInput::btnDown, 3);
    f.Key(c.button);
    EXPECT_EQ(f.State.SceneIndex(), c.scene) << c.name;
    EXPECT_FALSE(f.scene->Entered) << c.name;
    const bool saved = c.button == TMultiInput::btnDecision;
    EXPECT_EQ(std::filesystem::exists(f.Root->GetFileName(4)), saved) << c.name;
    EXPECT_EQ(f.State.System->SaveCount, saved ? 1 : 0) << c.name;
    EXPECT_EQ(f.State.System->LastSaveSlot, saved ? 4 : 1) << c.name;
  }
}

// A save that cannot be written (the slot's name is taken by a folder)
// buzzes; the scene stays open and the game, the count and the last slot
// are as they were.
TEST(SaveFileScene, FailedSaveBuzzesAndKeepsTheGame) {
  TSaveSceneFixture f;
  f.SaveAt(2, 50.0);
  const std::vector<uint8_t> before = FileBytes(f.Root->GetFileName(2));
  std::filesystem::create_directories(f.Folder / "Save04.wks/inside");
  f.State.System->SetVariable(1, 77);
  f.scene->SaveMode = true;
  f.Step();
  f.Keys(TMultiInput::btnDown, 3);
  ASSERT_EQ(f.scene->Cursor, 4);
  f.Audio.Clear();
  f.Key(TMultiInput::btnDecision);
  EXPECT_EQ(f.Played(), std::vector<std::string>{"Buzzer"});
  EXPECT_EQ(f.State.SceneIndex(), sceneSaveFile);
  EXPECT_TRUE(f.scene->Entered);
  EXPECT_EQ(f.State.System->SaveCount, 0);
  EXPECT_EQ(f.State.System->LastSaveSlot, 1);
  EXPECT_EQ(f.State.System->Variable(1), 77);
  EXPECT_EQ(FileBytes(f.Root->GetFileName(2)), before);

  // Another slot still takes the save.
  while (f.scene->ScrollOffset != 0) f.Step();
  f.Key(TMultiInput::btnUp);
  f.Audio.Clear();
  f.Key(TMultiInput::btnDecision);
  EXPECT_EQ(f.Played(), std::vector<std::string>{"Decision"});
  EXPECT_EQ(f.State.SceneIndex(), sceneField);
  EXPECT_EQ(f.State.System->LastSaveSlot, 3);
}

// A failed save tells why in the help line (the player's words for a full
// disk, a folder that may not be written, anything else) and writes the
// whole reason to the log; the prompt comes back when the cursor moves.
TEST(SaveFileScene, AFailedSaveSaysWhyInTheHelpLineAndTheLog) {
  struct Case {
    int error;  // of the file system; 0: a folder where the slot's file would be
    const char* said;
    const char* logged;
  };
  const Case cases[] = {
      {ENOSPC, "磁盘空间不足，无法存档。", "No space left on device"},
      {EDQUOT, "磁盘空间不足，无法存档。", "quota"},
      {EACCES, "存档文件夹不允许写入，无法存档。", "Permission denied"},
      {EROFS, "存档文件夹不允许写入，无法存档。", "Read-only file system"},
      {EIO, "无法写入存档文件。", "Input/output error"},
      {0, "无法写入存档文件。", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said + std::string(" ") + c.logged);
    TSaveSceneFixture f;
    if (c.error != 0) {
      f.Root->WriteFile = [error = c.error](const std::string& p, const std::vector<uint8_t>& bytes,
                                            std::string* why) {
        platform::AtomicWriteOps ops = platform::SystemAtomicWriteOps();
        ops.write = [error](int, const void*, size_t) -> ssize_t {
          errno = error;
          return -1;
        };
        return platform::WriteFileAtomic(p, bytes.data(), bytes.size(), why, ops);
      };
    } else {
      std::filesystem::create_directories(f.Folder / "Save01.wks");
    }
    f.scene->SaveMode = true;
    f.Step();
    ASSERT_EQ(f.scene->Cursor, 1);
    const std::string prompt = f.scene->HelpWindow.Text;
    platform::ScopedLogCapture log;
    f.Key(TMultiInput::btnDecision);
    EXPECT_EQ(f.scene->HelpWindow.Text, platform::Utf8ToCodePage(c.said));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("slot 1"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
    f.Key(TMultiInput::btnDown);
    EXPECT_EQ(f.scene->HelpWindow.Text, prompt);
  }
}

// A save past the process's file-size limit (ulimit -f) is a failed save
// like one onto a full disk: the player goes on, says why, and keeps the
// slot's old file. It runs in a child under a real limit.
TEST(SaveFileScene, ASavePastTheFileSizeLimitFailsLikeAFullDisk) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As the signal stands in a new program.
    std::signal(SIGXFSZ, SIG_DFL);
    [] {
      TSaveSceneFixture f;
      f.SaveAt(1, 50.0);
      const std::vector<uint8_t> before = FileBytes(f.Root->GetFileName(1));
      f.State.System->SetVariable(1, 77);
      const rlim_t limit = f.Root->SaveToBytes().size() / 2;
      const rlimit small{limit, limit};
      if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(2);
      f.scene->SaveMode = true;
      f.Step();
      ASSERT_EQ(f.scene->Cursor, 1);
      f.Audio.Clear();
      platform::ScopedLogCapture log;
      f.Key(TMultiInput::btnDecision);
      EXPECT_EQ(f.Played(), std::vector<std::string>{"Buzzer"});
      EXPECT_EQ(f.scene->HelpWindow.Text, platform::Utf8ToCodePage("磁盘空间不足，无法存档。"));
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].find("File too large"), std::string::npos) << log.Lines()[0];
      EXPECT_TRUE(f.scene->Entered);
      EXPECT_EQ(f.State.System->SaveCount, 0);
      EXPECT_EQ(f.State.System->Variable(1), 77);
      EXPECT_EQ(FileBytes(f.Root->GetFileName(1)), before);
      for (const auto& e : std::filesystem::directory_iterator(f.Folder.Path))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                              : "exit status " + std::to_string(WEXITSTATUS(status)));
}

// Loading: the music fades and stops, 48 + 16 frames pass, the state is the
// file's, the saved music plays again at once and the field fades in. A
// file that turns out damaged buzzes instead; the game is as it was and the
// slot shows empty from then on.
TEST(SaveFileScene, LoadAndDamagedLoad) {
  TSaveSceneFixture f;
  f.State.System->SetVariable(2, 5);
  f.State.System->CurrentMusic.Name = "Tune";
  f.State.System->CurrentMusic.FadeIn = 900;
  f.SaveAt(6, 300.0);
  f.SaveAt(7, 400.0);
  // Slot 7 loses its last bytes: its header still reads, the whole does not.
  std::vector<uint8_t> bytes = FileBytes(f.Root->GetFileName(7));
  bytes.resize(bytes.size() - 3);
  {
    std::ofstream out(f.Root->GetFileName(7), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  f.State.System->SetVariable(2, 9);
  f.Step();
  ASSERT_EQ(f.scene->Cursor, 7);
  f.Audio.Clear();
  f.Key(TMultiInput::btnDecision);
  EXPECT_EQ(f.Played(), (std::vector<std::string>{"Decision", "Buzzer"}));
  EXPECT_EQ(f.State.SceneIndex(), sceneSaveFile);
  EXPECT_EQ(f.State.System->Variable(2), 9);
  f.Step();
  EXPECT_FALSE(f.scene->SlotWindow(7).HoldsSave());
  EXPECT_EQ(f.scene->Cursor, 6);

  f.State.System->MusicStopped = 0;  // something plays on the load screen
  f.Audio.Clear();
  f.G.Log.Clear();
  const int64_t frames = f.draw.FramesWaited();
  f.Key(TMultiInput::btnDecision);
  EXPECT_EQ(f.State.SceneIndex(), sceneField);
  EXPECT_EQ(f.State.System->Variable(2), 5);
  EXPECT_EQ(f.draw.FramesWaited() - frames, 5 + 48 + 16) << "fade-out, then the waits";
  const std::string audio = f.Audio.Text();
  EXPECT_LT(audio.find("FadeOutMusic(800)"), audio.find("StopMusic"));
  EXPECT_NE(audio.find("PlayMusic(Tune)"), std::string::npos);
  EXPECT_EQ(audio.find("FadeInMusic(900)"), std::string::npos) << "played at once";
  const std::string log = f.G.Log.Text();
  EXPECT_EQ(log.substr(log.size() - 19), "Scene[0].FadeIn(3)\n");
}

}  // namespace
