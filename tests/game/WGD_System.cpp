/*
 * Tests the saved system record: switches and variables, music, sounds and transitions that fall
 * back on the database, the window skin, the face picture and the byte form. The fixture holds a
 * temporary game folder, the database, the game state and an audio object that logs calls as text.
 * A test builds a record from g_.State, changes the record or DbSystem, and checks which of the
 * two the getters follow. Slots that behave alike sit in tables of member pointers and run through
 * one loop. Constructing a record already logs sound locks, so the log is cleared at the point
 * from which calls count.
 */
#include "game/WGD_System.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "data/DataBaseObj.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalPng.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/TempGameFolder.h"

namespace {

// Records with a name and a volume, the rest at their defaults.
struct Music : TWukMusic {
  explicit Music(const std::string& name, int32_t volume = 100) {
    Name = name;
    Volume = volume;
  }
};
struct Sound : TWukSound {
  explicit Sound(const std::string& name, int32_t volume = 100) {
    Name = name;
    Volume = volume;
  }
};
template <class T>
void Put(T& target, const T& value) {
  // Callers name T themselves, because the target is a TWukSound or TWukMusic and the value a
  // struct derived from it, which would make deduction fail. The cast lets Assign take the value,
  // which arrives as a const reference so that temporaries can be passed.
  target.Assign(const_cast<T&>(value));
}

class SystemTest : public ::testing::Test {
 protected:
  // The four sounds get different names so that the lock log can tell them apart. All members are
  // built before this body runs, in the order of their declaration.
  SystemTest() {
    Put<TWukSound>(DbSystem->CursorSound, Sound("Cursor"));
    Put<TWukSound>(DbSystem->DecisionSound, Sound("Decide"));
    Put<TWukSound>(DbSystem->CancelSound, Sound("Cancel"));
    Put<TWukSound>(DbSystem->BuzzerSound, Sound("Buzzer"));
    // The state only borrows the recorder; a record made from this state later logs its calls
    // there.
    g_.State.Audio = &audio_;
  }
  TTempGameFolder folder_{"system"};
  // An 8-bit picture in the game folder; pixel (x, y) holds f(x, y).
  void WritePicture(
      const std::string& file, int w, int h,
      const std::function<int(int, int)>& f = [](int, int) { return 1; }) {
    // The file name may contain a subfolder such as "System/", which must exist before the picture
    // can be written into it.
    std::filesystem::create_directories((folder_.Path / file).parent_path());
    TBitmap b;
    // One byte per pixel makes the index into ScanLine(y) equal to x. What f returns is cut to 8
    // bits, so it has to stay within 0..255.
    b.SetPixelFormat(TPixelFormat::pf8bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(f(x, y));
    WritePngFile(b, folder_ / file);
  }
  TWukDataBase db_;
  TGameStateFixture g_;
  TRecordingAudio audio_;
};

// How many more times each file was locked than unlocked.
std::map<std::string, int> LockBalance(const TRecordingAudio& audio) {
  std::map<std::string, int> balance;
  for (const std::string& c : audio.Calls) {
    const size_t open = c.find('(');
    // For "LockSound(Tick)", open is 9 and the size 15, so 15 - 9 - 2 = 4 characters from position
    // 10 give "Tick". For an entry without a bracket, npos + 1 wraps to 0, which keeps substr
    // valid, and the result goes unused.
    const std::string name = c.substr(open + 1, c.size() - open - 2);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test. A
    // name stays in the map once it was counted, even when its balance returns to 0.
    if (c.rfind("LockSound(", 0) == 0) ++balance[name];
    if (c.rfind("UnlockSound(", 0) == 0) --balance[name];
  }
  return balance;
}

TEST_F(SystemTest, SwitchesAndVariablesGrowOnlyWhenWrittenAboveTheirCount) {
  TWukgSystem sys(g_.State);
  EXPECT_EQ(sys.SwitchCount, 0);
  // Reading an id above the count gives 0 and leaves the count alone.
  EXPECT_EQ(sys.Switch(1), 0);
  EXPECT_EQ(sys.Variable(1), 0);

  // Ids start at 1, so writing id 500 makes the count exactly 500, and the entries that were
  // skipped read 0.
  sys.SetVariable(500, 7);
  EXPECT_EQ(sys.VariableCount, 500);
  EXPECT_EQ(sys.Variable(500), 7);
  EXPECT_EQ(sys.Variable(499), 0);
  EXPECT_EQ(sys.Variable(501), 0);
  // A write below the count changes that entry alone, and a large negative value is kept as it is.
  sys.SetVariable(3, -9999999);
  EXPECT_EQ(sys.Variable(3), -9999999);
  EXPECT_EQ(sys.VariableCount, 500);

  // Ids of 0 and below are ignored, so no entry is made for them.
  sys.SetSwitch(0, 1);
  sys.SetSwitch(-4, 1);
  EXPECT_EQ(sys.SwitchCount, 0);
  sys.SetSwitch(12, 1);
  EXPECT_EQ(sys.SwitchCount, 12);
  EXPECT_EQ(sys.Switch(12), 1);
  EXPECT_EQ(sys.Switch(0), 0);
  EXPECT_EQ(sys.Switch(13), 0);

  // Shrinking to 5 puts switch 12 out of range. Growing to 20 covers it again, which would bring
  // back its old 1 if the entry were not cleared.
  sys.SetSwitchCount(5);
  EXPECT_EQ(sys.Switch(12), 0);
  sys.SetSwitchCount(20);
  EXPECT_EQ(sys.Switch(12), 0);  // entries from the old count up are 0

  // An absurd id from a script is ignored instead of asking for gigabytes.
  sys.SetVariable(INT32_MAX, 1);
  sys.SetSwitch(TWukgSystem::MaxSwitchId() + 1, 1);
  EXPECT_EQ(sys.VariableCount, 500);
  EXPECT_EQ(sys.SwitchCount, 20);
  // The limit itself is still a valid id: one above it left the count at 20, while this write
  // raises the count to the limit.
  sys.SetSwitch(TWukgSystem::MaxSwitchId(), 1);
  EXPECT_EQ(sys.SwitchCount, TWukgSystem::MaxSwitchId());
}

// Every slot with a database fallback: the database's own value is stored as
// the empty form and the getter then follows the database; any other value
// is stored as a copy.
struct MusicSlot {
  const char* name;
  const TWukMusic& (TWukgSystem::*get)() const;
  // Null for a slot that has no setter.
  void (TWukgSystem::*set)(const TWukMusic&);
  // The stored field itself, read past the getter to see whether it holds the empty form or a
  // copy.
  TWukMusic TWukgSystem::*override;
  TWukMusic TWukSystem::*database;
};

TEST_F(SystemTest, MusicSlotsFallBackOnTheDatabase) {
  const MusicSlot slots[] = {
      {"battle", &TWukgSystem::BattleMusic, &TWukgSystem::SetBattleMusic, &TWukgSystem::BattleMusicOverride,
       &TWukSystem::BattleMusic},
      {"victory", &TWukgSystem::VictoryMusic, &TWukgSystem::SetVictoryMusic,
       &TWukgSystem::VictoryMusicOverride, &TWukSystem::VictoryMusic},
      {"inn", &TWukgSystem::InnMusic, &TWukgSystem::SetInnMusic, &TWukgSystem::InnMusicOverride,
       &TWukSystem::InnMusic},
      {"boat", &TWukgSystem::BoatMusic, &TWukgSystem::SetBoatMusic, &TWukgSystem::BoatMusicOverride,
       &TWukSystem::BoatMusic},
      {"ship", &TWukgSystem::ShipMusic, &TWukgSystem::SetShipMusic, &TWukgSystem::ShipMusicOverride,
       &TWukSystem::ShipMusic},
      {"airship", &TWukgSystem::AirshipMusic, &TWukgSystem::SetAirshipMusic,
       &TWukgSystem::AirshipMusicOverride, &TWukSystem::AirshipMusic},
      {"game over", &TWukgSystem::GameOverMusic, &TWukgSystem::SetGameOverMusic,
       &TWukgSystem::GameOverMusicOverride, &TWukSystem::GameOverMusic},
      {"title", &TWukgSystem::TitleMusic, nullptr, &TWukgSystem::TitleMusicOverride, &TWukSystem::TitleMusic},
  };
  TWukgSystem sys(g_.State);
  for (const MusicSlot& s : slots) {
    SCOPED_TRACE(s.name);
    Put<TWukMusic>(DbSystem->*s.database, Music("Db"));
    // The parentheses are needed because a call binds tighter than .* does.
    EXPECT_EQ((sys.*s.get)().Name, "Db");
    // The title music cannot be set through the record, so only its fallback is checked.
    if (!s.set) continue;
    (sys.*s.set)(Music("Db"));
    EXPECT_EQ((sys.*s.override).Name, "");
    // Had the setter stored a copy, the getter would still answer "Db" after this change.
    Put<TWukMusic>(DbSystem->*s.database, Music("Changed"));
    EXPECT_EQ((sys.*s.get)().Name, "Changed");
    // Same name, another volume: not the database's music.
    (sys.*s.set)(Music("Changed", 60));
    EXPECT_EQ((sys.*s.override).Name, "Changed");
    EXPECT_EQ((sys.*s.get)().Volume, 60);
    // Now a copy is stored, so a change in the database no longer shows.
    Put<TWukMusic>(DbSystem->*s.database, Music("Later"));
    EXPECT_EQ((sys.*s.get)().Name, "Changed");
  }
}

struct SoundSlot {
  const char* name;
  const TWukSound& (TWukgSystem::*get)() const;
  void (TWukgSystem::*set)(const TWukSound&);
  TWukSound TWukgSystem::*override;
  TWukSound TWukSystem::*database;
};

TEST_F(SystemTest, SoundSlotsFallBackOnTheDatabase) {
// From one name this builds the trace text, getter, setter, override field and database field:
// CursorSound gives SetCursorSound and CursorSoundOverride. It is undefined after the table
// because the transition test defines a SLOT of its own.
#define SLOT(Name) \
  { #Name, &TWukgSystem::Name, &TWukgSystem::Set##Name, &TWukgSystem::Name##Override, &TWukSystem::Name }
  const SoundSlot slots[] = {
      SLOT(CursorSound),      SLOT(DecisionSound), SLOT(CancelSound),      SLOT(BuzzerSound),
      SLOT(BattleStartSound), SLOT(EscapeSound),   SLOT(NoAnimationSound), SLOT(EnemyDamageSound),
      SLOT(ActorDamageSound), SLOT(EvasionSound),  SLOT(EnemyDeathSound),  SLOT(ItemUseSound),
  };
#undef SLOT
  TWukgSystem sys(g_.State);
  for (const SoundSlot& s : slots) {
    SCOPED_TRACE(s.name);
    Put<TWukSound>(DbSystem->*s.database, Sound("Db"));
    (sys.*s.set)(Sound("Db"));
    EXPECT_EQ((sys.*s.override).Name, "");
    Put<TWukSound>(DbSystem->*s.database, Sound("Changed"));
    EXPECT_EQ((sys.*s.get)().Name, "Changed");
    (sys.*s.set)(Sound("Mine", 30));
    EXPECT_EQ((sys.*s.get)().Name, "Mine");
    EXPECT_EQ((sys.*s.get)().Volume, 30);
  }
}

TEST_F(SystemTest, TransitionsEqualToTheDatabaseAreStoredAs255) {
  struct Slot {
    uint8_t (TWukgSystem::*get)() const;
    void (TWukgSystem::*set)(uint8_t);
    uint8_t TWukgSystem::*override;
    uint8_t TWukSystem::*database;
  };
// The override field is named without "Transition", unlike the other three: TeleportErase gives
// TeleportEraseTransition, SetTeleportEraseTransition and TeleportEraseOverride.
#define SLOT(Name)                                                                                     \
  Slot {                                                                                               \
    &TWukgSystem::Name##Transition, &TWukgSystem::Set##Name##Transition, &TWukgSystem::Name##Override, \
        &TWukSystem::Name##Transition                                                                  \
  }
  const Slot slots[] = {SLOT(TeleportErase),   SLOT(TeleportShow),   SLOT(BattleStartErase),
                        SLOT(BattleStartShow), SLOT(BattleEndErase), SLOT(BattleEndShow)};
#undef SLOT
  TWukgSystem sys(g_.State);
  for (const Slot& s : slots) {
    DbSystem->*s.database = 4;
    EXPECT_EQ((sys.*s.get)(), 4);
    (sys.*s.set)(4);
    // 255 marks a slot that follows the database. The 4 just set equals the database's value, so
    // the mark is stored in its place.
    EXPECT_EQ(sys.*s.override, 255);
    (sys.*s.set)(17);
    EXPECT_EQ(sys.*s.override, 17);
    DbSystem->*s.database = 17;
    EXPECT_EQ((sys.*s.get)(), 17);
  }
}

TEST_F(SystemTest, PlayMusicRestartsOnlyWhenForcedStoppedOrAnother) {
  TWukgSystem sys(g_.State);
  // Drops the four locks that the constructor has just logged.
  audio_.Clear();
  // A first start makes five calls in this order. Only the name and the volume of 80 come from the
  // test; the fade of 0, the tempo of 100 and the balance of 50 are defaults.
  sys.PlayMusic(Music("Town", 80), false);
  EXPECT_EQ(audio_.Text(),
            "PlayMusic(Town)\nFadeInMusic(0)\nSetMusicVolume(80)\nSetMusicTempo(100)\nSetMusicBalance(50)\n");

  // The same music, not forced, not stopped: only its settings change.
  audio_.Clear();
  sys.PlayMusic(Music("Town", 40), false);
  EXPECT_EQ(audio_.Text(), "SetMusicVolume(40)\nSetMusicTempo(100)\nSetMusicBalance(50)\n");
  EXPECT_EQ(sys.CurrentMusic.Volume, 40);

  audio_.Clear();
  // Force restarts the music although it has the same name and is not stopped.
  sys.PlayMusic(Music("Town"), true);
  EXPECT_EQ(audio_.Calls.front(), "PlayMusic(Town)");

  // A fade-out marks the music stopped; a second one while it runs is ignored;
  // then the same music starts again.
  audio_.Clear();
  sys.FadeOutMusic(800);
  sys.FadeOutMusic(300);
  EXPECT_EQ(audio_.Text(), "FadeOutMusic(800)\n");
  EXPECT_EQ(sys.MusicStopped, 1);
  sys.PlayMusic(Music("Town"), false);
  // Entry 0 is the fade-out, so the restart has to come right after it.
  EXPECT_EQ(audio_.Calls[1], "PlayMusic(Town)");
  EXPECT_EQ(sys.MusicStopped, 0);

  // "(OFF)" stops the music and is still recorded as the current music.
  audio_.Clear();
  sys.PlayMusic(Music("(OFF)"), false);
  EXPECT_EQ(audio_.Calls.front(), "StopMusic");
  EXPECT_EQ(sys.CurrentMusic.Name, "(OFF)");

  audio_.Clear();
  // The name "(OFF)" makes no call at all for a sound, which is why the log holds only the door.
  sys.PlaySound(Sound("(OFF)"));
  sys.PlaySound(Sound("Door", 70));
  EXPECT_EQ(audio_.Text(), "PlaySound(Door, 70, 100, 50)\n");
}

TEST_F(SystemTest, SystemSoundsStayLockedOnceWhateverTheResets) {
  // Cleared before the record is built, since here the constructor's own locks are under test.
  audio_.Clear();
  TWukgSystem sys(g_.State);
  EXPECT_EQ(audio_.Text(), "LockSound(Cursor)\nLockSound(Decide)\nLockSound(Cancel)\nLockSound(Buzzer)\n");

  // A setter that re-locks lets the old sound go first.
  audio_.Clear();
  sys.SetCursorSound(Sound("Tick"));
  EXPECT_EQ(audio_.Text(), "UnlockSound(Cursor)\nLockSound(Tick)\n");
  // The battle start sound is not among the four locked ones, so the log stays at the two calls
  // made for the cursor.
  sys.SetBattleStartSound(Sound("Clash"));
  EXPECT_EQ(audio_.Calls.size(), 2u);

  // Resets never pile up locks: each sound is held exactly once.
  audio_.Calls.clear();
  // Writes the locks held at this moment into the emptied log, so that the balance starts from the
  // true state.
  audio_.Calls = {"LockSound(Tick)", "LockSound(Decide)", "LockSound(Cancel)", "LockSound(Buzzer)"};
  for (int i = 0; i < 6; ++i) sys.Clear();
  // Maps compare entry by entry, so "Tick" must appear with 0: its one lock was given back when
  // the first reset returned to "Cursor". One extra lock per reset would show here as 6 or more.
  const std::map<std::string, int> expected = {
      {"Cursor", 1}, {"Decide", 1}, {"Cancel", 1}, {"Buzzer", 1}, {"Tick", 0}};
  EXPECT_EQ(LockBalance(audio_), expected);
}

TEST_F(SystemTest, SystemGraphicOverrideHoldsAllThreeOrNone) {
  // The picture has to exist because the setter loads the skin at once.
  WritePicture("System/Blue.png", 160, 80);
  DbSystem->SystemGraphic = "Blue";
  DbSystem->WindowTiling = 0;
  DbSystem->FontKind = 0;
  TWukgSystem sys(g_.State);
  sys.SetSystemGraphic("Blue", 0, 0);
  EXPECT_EQ(sys.SystemGraphicOverride, "");

  // The same name with another font stores all three, and the skin takes them.
  sys.SetSystemGraphic("Blue", 1, 1);
  EXPECT_EQ(sys.SystemGraphicOverride, "Blue");
  EXPECT_EQ(sys.WindowBackOverride, 1);
  EXPECT_EQ(sys.FontKindOverride, 1);
  EXPECT_EQ(sys.Skin.FontKind(), 1);
  EXPECT_EQ(sys.Skin.WindowBackMode(), 1);

  // While no name override is set, the database's integers count.
  sys.SetSystemGraphic("Blue", 0, 0);
  EXPECT_EQ(sys.SystemGraphicOverride, "");
  EXPECT_EQ(sys.FontKindOverride, 0);
  // Written directly, past the setter. An empty name means that none of the three is overridden,
  // so FontKind() answers with the database's 0 and not this 1.
  sys.FontKindOverride = 1;
  EXPECT_EQ(sys.FontKind(), 0);

  // A skin picture that cannot be read raises the loader's error.
  EXPECT_THROW(sys.SetSystemGraphic("Missing", 0, 0), EGameError);
}

TEST_F(SystemTest, FaceIndexPicksItsCellOfTheFourColumnSheet) {
  // A face sheet of 4 x 2 cells; every pixel of cell n holds 10 + n.
  WritePicture("FaceSet/Hero.png", 192, 96, [](int x, int y) { return 10 + x / 48 + 4 * (y / 48); });

  TWukgSystem sys(g_.State);
  // Differs in case from "Hero.png" and must still find the file.
  sys.FaceName = "hero";
  // Cell 5 is column 1 (5 % 4) of row 1 (5 / 4), so its pixels hold 10 + 1 + 4 = 15. Checking the
  // corners (0, 0) and (47, 47) shows that the cut keeps to the cell.
  sys.FaceIndex = 5;
  sys.LoadFace();
  EXPECT_EQ(sys.FaceSheet.ScanLine(0)[0], 15);
  EXPECT_EQ(sys.FaceSheet.ScanLine(47)[47], 15);
  EXPECT_TRUE(sys.FaceSheet.Transparent);

  sys.FaceName = "Missing";
  EXPECT_THROW(sys.LoadFace(), EGameError);
  // An empty name is no error: it leaves a blank sheet, without the pixels of the face loaded
  // before.
  sys.FaceName.clear();
  sys.LoadFace();
  EXPECT_EQ(sys.FaceSheet.ScanLine(0)[0], 0);
}

TEST_F(SystemTest, RecordRoundTripsAndLoadsIntoRange) {
  TWukgSystem sys(g_.State);
  sys.SceneIndex = 5;
  sys.SetSwitch(3, 1);
  sys.SetVariable(2, -5);
  sys.MessagePosition = 0;
  sys.TeleportAllowed = 0;
  sys.SetBattleMusic(Music("Fight"));
  sys.SetTeleportShowTransition(9);
  sys.SaveCount = 4;
  sys.LastSaveSlot = 7;
  sys.MapBattleTerrain = 3;
  const std::vector<uint8_t> bytes = sys.SaveToBytes();

  TWukgSystem back(g_.State);
  back.LoadFromBytes(bytes);
  // Comparing the bytes also covers the fields that have no check of their own below.
  EXPECT_EQ(back.SaveToBytes(), bytes);
  EXPECT_EQ(back.Switch(3), 1);
  EXPECT_EQ(back.Variable(2), -5);
  EXPECT_EQ(back.BattleMusic().Name, "Fight");
  EXPECT_EQ(back.TeleportShowTransition(), 9);
  EXPECT_EQ(back.MapBattleTerrain, 0);  // not stored

  // Counts beyond their blocks, and a slot outside 1..15.
  back.SwitchCount = 1000;
  back.VariableCount = 1000;
  back.LastSaveSlot = 99;
  TWukgSystem damaged(g_.State);
  damaged.LoadFromBytes(back.SaveToBytes());
  EXPECT_EQ(damaged.SwitchCount, 3);
  EXPECT_EQ(damaged.VariableCount, 2);
  EXPECT_EQ(damaged.Switch(3), 1);
  EXPECT_EQ(damaged.LastSaveSlot, 15);
}

TEST_F(SystemTest, SceneIndexAndFrameCounterAreTheRecordsOnceItExists) {
  // Without a record the state keeps the index itself. Once the record exists its own 0 is what
  // counts, and the 6 is not carried over.
  g_.State.SetSceneIndex(6);
  g_.State.System = std::make_unique<TWukgSystem>(g_.State);
  EXPECT_EQ(g_.State.SceneIndex(), 0);
  g_.State.SetSceneIndex(3);
  g_.State.AdvanceFrameCounter();
  EXPECT_EQ(g_.State.System->SceneIndex, 3);
  EXPECT_EQ(g_.State.System->FrameCounter, 1);
  // The counter wraps from the largest value to the smallest. Signed overflow is undefined in C++,
  // so a plain ++ on the field could not promise this.
  g_.State.System->FrameCounter = INT32_MAX;
  g_.State.AdvanceFrameCounter();
  EXPECT_EQ(g_.State.FrameCounter(), INT32_MIN);
}

}  // namespace
