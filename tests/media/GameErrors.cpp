/*
 * Checks the text that program errors carry and the class family they belong to. The compile-time
 * part fixes how a source path is cut down to a unit name and which base classes the errors and
 * jumps have. The table-driven tests throw from captureless lambdas stored as function pointers,
 * catch the error as EGameError and compare what() with the expected message. The last test also
 * compares LogText(), which may say more than the message.
 */
#include "media/GameErrors.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "media/ControlFlow.h"
#include "media/DirectDraw.h"
#include "media/DirectSound.h"

namespace {

static_assert(UnitNameOf("/home/builder/src/game/WGD_Scripter.cpp") == "WGD_Scripter");
static_assert(UnitNameOf("data\\GR_ChipSet.cpp") == "GR_ChipSet");
static_assert(UnitNameOf("GR_ChipSet.cpp") == "GR_ChipSet");
static_assert(UnitNameOf("Catalog") == "Catalog");
// The name ends at the first dot after the directory, not at the last one, so both .inl and .h are
// dropped.
static_assert(UnitNameOf("media/NimbalSheet.inl.h") == "NimbalSheet");

// Errors and jumps are two families: a handler for one never takes the other.
static_assert(std::is_base_of_v<std::exception, EGameError>);
static_assert(!std::is_base_of_v<std::exception, EControlFlow>);
static_assert(std::is_base_of_v<EGameError, EReadError> && std::is_base_of_v<EGameError, EFOpenError> &&
              std::is_base_of_v<EGameError, EWriteError> && std::is_base_of_v<EGameError, EAssertionFailed> &&
              std::is_base_of_v<EGameError, EDirectDrawError> &&
              std::is_base_of_v<EGameError, EInvalidMidiFile>);

std::string MessageOf(void (*raise)()) {
  try {
    raise();
  } catch (const EGameError& e) {
    // The returned string copies the text before the exception is destroyed at the end of the
    // handler.
    return e.what();
  }
  return "(nothing raised)";
}

TEST(GameErrors, AssertionsNameTheUnitNotTheBuildPath) {
  // Must stay directly above the lambda: the message reports the line where GAME_ASSERT stands,
  // which is this line plus one.
  const int line = __LINE__ + 1;
  auto failing = [] { GAME_ASSERT(1 + 1 == 3); };
  try {
    failing();
    FAIL() << "no assertion failure";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(std::string(e.what()), "Assertion failure (GameErrors, " + std::to_string(line) + " 行)");
  }
  // GAME_ASSERT_AT reports the number it is given, 3291, instead of the line it stands on.
  EXPECT_EQ(MessageOf([] { GAME_ASSERT_AT(false, 3291); }), "Assertion failure (GameErrors, 3291 行)");
  EXPECT_NO_THROW(GAME_ASSERT(true));
  EXPECT_NO_THROW(GAME_ASSERT_AT(true, 1));
}

TEST(GameErrors, MessagesAreTheProgramsOwn) {
  struct Case {
    void (*raise)();
    const char* message;
  };
  const Case cases[] = {
      {[] { throw EReadError(); }, "数据流读入错误"},
      {[] { throw EReadError(kInvalidSignatureText); }, "指定了无效的署名。"},
      {[] { throw EFOpenError("/games/A/Ordwyn_RT.wkd"); }, "文件 /games/A/Ordwyn_RT.wkd 无法打开"},
      {[] { throw EWriteError(); }, "数据流写入错误"},
      {[] { throw EListError(-1); }, "列表索引越界 (-1)"},
      {[] { throw EZlibError(); }, "Zlib 错误"},
      {[] { throw EInvalidGraphic(kBlankBitmapText); }, "位元地图空白"},
      {[] { throw EOutOfResources(kNoTimerText); }, "无法获取时间"},
      {[] { throw EInvalidMidiFile(); }, "Invalid MIDI File"},
      {[] { throw EInvalidWaveFile(); }, "错误的 wave 文件"},
      {[] { throw EDirectDrawError(kDDERR_SURFACELOST); }, "DirectDraw 错误(DDERR_SURFACELOST)"},
      {[] { throw EDirectSoundError::Unavailable(); }, "无法使用 DirectSound"},
      {[] { throw EDirectShowError::Unavailable(); }, "无法使用 DirectShow"},
      {[] { throw EAcmError(kMMSYSERR_NOMEM); }, "ACM 错误(MMSYSERR_NOMEM)"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.raise), c.message);
}

// Where the system's message is one word for several faults, the game sees
// that message and the log the fault; every other error is logged as its
// message.
TEST(GameErrors, TheLogTellsApartWhatTheMessageDoesNot) {
  struct Case {
    void (*raise)();
    const char* message;
    const char* logged;
  };
  // The limit 512 << 20 is 536870912 bytes and is logged as 512 MiB, while 1000 stays in bytes.
  // The log text of OverLimit replaces the message; that of CutShort repeats it and adds the cause
  // in parentheses.
  const Case cases[] = {
      {[] { throw EReadError::OverLimit("the file", int64_t{512} << 20); }, "数据流读入错误",
       "the file is over the 512 MiB limit"},
      {[] { throw EReadError::OverLimit("the map", 1000); }, "数据流读入错误",
       "the map is over the 1000 bytes limit"},
      {[] { throw EInvalidWaveFile::CutShort(); }, "错误的 wave 文件",
       "错误的 wave 文件 (cut short: the file ends inside one of its chunks)"},
      {[] { throw EReadError(); }, "数据流读入错误", "数据流读入错误"},
      {[] { throw EInvalidWaveFile(); }, "错误的 wave 文件", "错误的 wave 文件"},
      {[] { throw EFOpenError("/g/a.wav"); }, "文件 /g/a.wav 无法打开", "文件 /g/a.wav 无法打开"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "nothing raised";
    } catch (const EGameError& e) {
      // Copying through the base reference slices off the derived class, so both texts have to
      // survive in the EGameError part alone.
      const EGameError copy = e;  // a copy keeps both
      EXPECT_STREQ(copy.what(), c.message);
      EXPECT_EQ(copy.LogText(), c.logged);
    }
  }
}

}  // namespace
