// The presentation component on the headless host: frame pacing to the
// millisecond, lag, screen modes and viewports, the screen keys, the idle
// handler, the error box and the close.
#include "media/NimbalDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <type_traits>
#include <vector>

#include "media/DirectDraw.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/headless_host.h"
#include "platform/input/virtual_keys.h"

namespace {

static_assert(!std::is_base_of_v<std::exception, ENimbalDrawReset>);
static_assert(!std::is_base_of_v<std::exception, ENimbalDrawAbort>);
static_assert(std::is_base_of_v<EControlFlow, ENimbalDrawReset>);

class NimbalDrawTest : public ::testing::Test {
 protected:
  NimbalDrawTest() : host(platform::CreateHeadlessHost()), draw(*host) {
    host->boxes.SetQuiet(true);
    host->headlessApp.SetTitle("Game");
  }
  void Start(TScreenMode mode = smWindow, bool zoom = false) {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.SetScreenZoom(zoom);
    draw.SetScreenMode(mode);
    draw.Initialize();
    draw.ResetTiming();
  }
  int64_t Now() { return host->virtualClock.NowMs(); }
  void Key(int vk, bool alt = false, bool repeat = false) {
    platform::KeyEvent e;
    e.key = vk;
    e.alt = alt;
    e.repeat = repeat;
    host->headlessApp.PostKey(e);
  }
  platform::HeadlessDisplay& display() { return host->headlessDisplay; }

  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
};

// The k-th wait after a re-base at 0 returns at the first whole millisecond
// strictly after its due time base + count x 16.666...; every 60 frames the
// base moves on by exactly 1000 ms.
TEST_F(NimbalDrawTest, PacingFollowsThePeriodToTheMillisecond) {
  Start();
  ASSERT_EQ(Now(), 0);
  const int64_t expectFirst[] = {1, 17, 34, 51, 67, 84, 101, 117};
  for (int64_t want : expectFirst) {
    draw.WaitFrame();
    EXPECT_EQ(Now(), want);
  }
  draw.ResetTiming();
  const int64_t start = Now();
  for (int k = 1; k <= 180; ++k) {
    draw.WaitFrame();
    const int i = (k - 1) % 60, s = (k - 1) / 60;
    const int64_t due = static_cast<int64_t>(std::floor(1000.0 * s + i * (1000.0 / 60)));
    ASSERT_EQ(Now() - start, due + 1) << "frame " << k;
    ASSERT_EQ(draw.FrameCount(), k % 60);
    ASSERT_EQ(draw.FrameBase(), start + 1000 * (k / 60));
  }
  EXPECT_EQ(draw.FramePeriod(), 1000.0 / 60);
}

// Slow work between waits is made up frame by frame while the lag stays
// within MaxLag; beyond it the schedule restarts. A wait that itself lasts
// more than two periods (a dragged window) restarts it too. Five frames run
// first (the fifth returns at 67 ms), then the stall, then 21 waits.
TEST_F(NimbalDrawTest, StallsRebaseOrCatchUp) {
  struct Case {
    int64_t stallBetween;  // ms of work before the wait
    int64_t stallInside;   // ms spent in message handling during the wait
    int64_t base;          // frame base afterwards
    int64_t now;           // when the last wait returns
  };
  const Case cases[] = {
      {200, 0, 0, 417},    // lag 11 <= 20: the old schedule is caught up (frame 25 due at 416.7)
      {500, 0, 568, 902},  // lag 30 > 20: re-based at 568 after the 1 ms sleep
      // The wait took 100 ms: re-based when it ended. The frame was due later
      // than the 1 ms sleep, so that millisecond was already part of the wait
      // and its messages were handled at once.
      {0, 100, 167, 484},
  };
  for (const Case& c : cases) {
    auto h = platform::CreateHeadlessHost();
    TNimbalDraw d(*h);
    d.SetFrameRate(60);
    d.SetMaxLag(20);
    d.SetScreenMode(smWindow);
    d.Initialize();
    d.ResetTiming();
    for (int i = 0; i < 5; ++i) d.WaitFrame();
    ASSERT_EQ(h->virtualClock.NowMs(), 67);
    h->virtualClock.Advance(c.stallBetween);
    bool stalled = false;
    h->headlessApp.onPump = [&] {
      if (c.stallInside && !stalled) {
        stalled = true;
        h->virtualClock.Advance(c.stallInside);
      }
    };
    for (int i = 0; i < 21; ++i) d.WaitFrame();
    EXPECT_EQ(d.FrameBase(), c.base) << c.stallBetween << "/" << c.stallInside;
    EXPECT_EQ(h->virtualClock.NowMs(), c.now) << c.stallBetween << "/" << c.stallInside;
  }
}

TEST_F(NimbalDrawTest, LagRoundsHalvesToEven) {
  draw.SetFrameRate(2);  // a period of 500 ms
  draw.ResetTiming();
  struct Case {
    int64_t at;
    int32_t lag;
  };
  const Case cases[] = {{5250, 10}, {5750, 12}, {250, 0}, {750, 2}, {5000, 10}, {5251, 11}};
  for (const Case& c : cases) {
    host->virtualClock.Set(c.at);
    EXPECT_EQ(draw.Lag(), c.lag) << c.at;
  }
}

TEST_F(NimbalDrawTest, PropertyWriters) {
  const int32_t maxLags[][2] = {{0, 1}, {1, 1}, {-7, 1}, {2, 2}, {20, 20}};
  for (auto& m : maxLags) {
    draw.SetMaxLag(m[0]);
    EXPECT_EQ(draw.MaxLag(), m[1]);
  }
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_EQ(draw.FramePeriod(), 50.0);
  draw.SetFrameRate(0);
  draw.SetFrameRate(-5);
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_EQ(draw.FramePeriod(), 50.0);
  // Before Initialize a mode change is only stored, announced and re-based.
  int changes = 0;
  draw.OnModeChange = [&] { ++changes; };
  host->virtualClock.Set(300);
  draw.SetScreenMode(smWindow);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(draw.FrameBase(), 300);
  EXPECT_FALSE(display().IsOpen());
}

// Mode, zoom and resolution decide the surface, the viewport and how the
// mouse position maps to game coordinates.
TEST_F(NimbalDrawTest, ScreenModesViewportsAndCursor) {
  struct Case {
    TScreenMode mode;
    bool zoom;
    int failLow;  // 0 none, 1 the 60 Hz mode, 2 both 320x240 modes
    int surfaceW, surfaceH;
    platform::ViewRect viewport;
    platform::Point game;  // the game position of the mouse at (200, 150)
  };
  const Case cases[] = {
      {smWindow, false, 0, 320, 240, {0, 0, 320, 240}, {200, 150}},
      {smWindow, true, 0, 640, 480, {0, 0, 640, 480}, {200, 150}},
      {smFullScreen, true, 0, 320, 240, {0, 0, 320, 240}, {200, 150}},
      {smFullScreen, true, 1, 320, 240, {0, 0, 320, 240}, {200, 150}},
      {smFullScreen, true, 2, 640, 480, {0, 0, 640, 480}, {100, 75}},
      {smFullScreen, false, 2, 640, 480, {160, 120, 480, 360}, {40, 30}},
  };
  for (const Case& c : cases) {
    auto h = platform::CreateHeadlessHost();
    if (c.failLow >= 1) h->headlessDisplay.FailMode(320, 240, 60);
    if (c.failLow >= 2) h->headlessDisplay.FailMode(320, 240, 0);
    TNimbalDraw d(*h);
    d.SetScreenZoom(c.zoom);
    d.SetScreenMode(c.mode);
    d.Initialize();
    auto& disp = h->headlessDisplay;
    EXPECT_EQ(disp.FullScreen(), c.mode == smFullScreen);
    EXPECT_EQ(disp.SurfaceWidth(), c.surfaceW);
    EXPECT_EQ(disp.SurfaceHeight(), c.surfaceH);
    EXPECT_EQ(d.Viewport(), c.viewport);
    EXPECT_EQ(d.LowResolution(), c.failLow < 2);
    disp.SetCursorPos({200, 150});
    EXPECT_EQ(d.GetGameCursorPos(), c.game);
    d.SetGameCursorPos(c.game);
    EXPECT_EQ(disp.GetCursorPos(), (platform::Point{200, 150}));
  }
}

TEST_F(NimbalDrawTest, NoFullScreenModeAtAllRaises) {
  for (int hz : {60, 0}) {
    display().FailMode(320, 240, hz);
    display().FailMode(640, 480, hz);
  }
  draw.SetScreenMode(smFullScreen);
  try {
    draw.Initialize();
    FAIL() << "no error";
  } catch (const EDirectDrawError& e) {
    EXPECT_EQ(e.Code(), kDDERR_UNSUPPORTEDMODE);
    EXPECT_STREQ(e.what(), "DirectDraw 错误(DDERR_UNSUPPORTEDMODE)");
  }
}

TEST_F(NimbalDrawTest, WindowThatCannotBeMadeRaises) {
  display().FailOpen(kDDERR_NODIRECTDRAWHW);
  EXPECT_THROW(draw.Initialize(), EDirectDrawError);
}

// The screen keys act only while the main procedure runs, and once per press.
TEST_F(NimbalDrawTest, ScreenKeys) {
  struct Case {
    int vk;
    bool alt, repeat;
    bool toggles, zooms, resets;
  };
  const Case cases[] = {
      {platform::VK_F4, false, false, true, false, false},
      {platform::VK_F4, true, false, false, false, false},  // Alt+F4 is the window's own close
      {platform::VK_RETURN, true, false, true, false, false},
      {platform::VK_RETURN, false, false, false, false, false},
      {platform::VK_F5, false, false, false, true, false},
      {platform::VK_F12, false, false, false, false, true},
      {platform::VK_F4, false, true, false, false, false},
      {platform::VK_F12, false, true, false, false, false},
  };
  Start(smWindow, false);
  for (const Case& c : cases) {
    for (bool inMain : {false, true}) {
      const TScreenMode mode = draw.ScreenMode();
      const bool zoom = draw.ScreenZoom();
      bool finished = false;
      Key(c.vk, c.alt, c.repeat);
      if (inMain) {
        draw.OnMain = [&] {
          draw.ProcessMessages();
          finished = true;
        };
        bool done = true;
        draw.AppIdle(done);
        EXPECT_FALSE(done);
      } else {
        draw.ProcessMessages();
        finished = true;
      }
      const bool acts = inMain;
      EXPECT_EQ(draw.ScreenMode() != mode, acts && c.toggles) << c.vk << " in main " << inMain;
      EXPECT_EQ(draw.ScreenZoom() != zoom, acts && c.zooms) << c.vk << " in main " << inMain;
      EXPECT_EQ(!finished, acts && c.resets) << c.vk << " in main " << inMain;
      EXPECT_FALSE(draw.InMain());
      if (draw.ScreenMode() != smWindow) draw.SetScreenMode(smWindow);
      if (draw.ScreenZoom()) draw.SetScreenZoom(false);
    }
  }
  // F5 resizes the window; in full screen at 320x240 it changes nothing seen.
  draw.SetScreenZoom(true);
  EXPECT_EQ(display().SurfaceWidth(), 640);
  draw.SetScreenMode(smFullScreen);
  const platform::ViewRect vp = draw.Viewport();
  draw.SetScreenZoom(false);
  EXPECT_EQ(draw.Viewport(), vp);
  EXPECT_EQ(display().SurfaceWidth(), 320);
}

TEST_F(NimbalDrawTest, PresentShowsTheBoardInTheViewport) {
  Start(smWindow, true);
  TNimbalBoard& b = draw.ScreenBoard();
  b.ScanLine(0)[0] = 0x1234;
  b.ScanLine(239)[319] = 0xFFFF;
  draw.Present();
  ASSERT_EQ(display().BoardWidth(), 320);
  EXPECT_EQ(display().LastBoard()[0], 0x1234);
  std::vector<uint16_t> s = display().ComposedSurface();
  ASSERT_EQ(s.size(), 640u * 480u);
  EXPECT_EQ(s[0], 0x1234);
  EXPECT_EQ(s[641], 0x1234);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[479 * 640 + 639], 0xFFFF);
  EXPECT_EQ(s[478 * 640 + 638], 0xFFFF);
}

// Below 16 bits the window shows the hint instead of the game, and the
// frame wait sleeps on messages, re-basing the schedule.
TEST_F(NimbalDrawTest, ShallowDesktopShowsTheHint) {
  Start(smWindow);
  display().SetColorDepth(8);
  const int presents = display().PresentCount();
  draw.Present();
  EXPECT_EQ(display().PresentCount(), presents);
  platform::UseGlyphSource(platform::CreatePatternGlyphSource());
  draw.PaintBoxPaint();
  {
    // Black, with the hint's 26 bytes in white, centred in the window.
    const std::vector<uint16_t> s = display().ComposedSurface();
    ASSERT_EQ(s.size(), 320u * 240u);
    const int left = (320 - 26 * 6) / 2, top = (240 - 12) / 2;
    int ink = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint16_t p = s[static_cast<size_t>(y) * 320 + x];
        ASSERT_TRUE(p == 0 || p == 0xFFFF) << x << "," << y;
        if (p == 0) continue;
        ++ink;
        ASSERT_TRUE(x >= left && x < left + 26 * 6 && y >= top && y < top + 12) << x << "," << y;
      }
    EXPECT_GT(ink, 100);
    // The first character is a double-byte glyph (a box in the pattern
    // font); the "F" after "请按 " is a single-byte glyph (a bar in column 0).
    EXPECT_EQ(s[static_cast<size_t>(top) * 320 + left], 0xFFFF);
    EXPECT_EQ(s[static_cast<size_t>(top + 10) * 320 + left + 10], 0xFFFF);
    EXPECT_EQ(s[static_cast<size_t>(top + 5) * 320 + left + 5 * 6], 0xFFFF);
  }
  const int waits = host->headlessApp.WaitMessageCount();
  host->headlessApp.onPump = [&] {
    if (host->headlessApp.WaitMessageCount() > waits + 2) display().SetColorDepth(16);
  };
  draw.WaitFrame();
  EXPECT_EQ(host->headlessApp.WaitMessageCount(), waits + 3);
  // Full screen presents whatever the desktop's depth.
  display().SetColorDepth(8);
  draw.SetScreenMode(smFullScreen);
  const int before = display().PresentCount();
  draw.Present();
  EXPECT_EQ(display().PresentCount(), before + 1);
}

// An inactive program sleeps until a message comes and does not catch up.
TEST_F(NimbalDrawTest, InactiveWaitsForMessagesAndRebases) {
  Start(smWindow);
  draw.WaitFrame();
  EXPECT_TRUE(display().CursorHidden());
  host->headlessApp.PostActivate(false);
  host->headlessApp.PostActivate(true, 5000);
  draw.WaitFrame();
  EXPECT_GE(Now(), 5000);
  EXPECT_TRUE(host->headlessApp.Active());
  EXPECT_EQ(draw.FrameCount(), 1);
  EXPECT_GE(draw.FrameBase(), 5000);
  EXPECT_TRUE(display().CursorHidden());
  host->headlessApp.PostActivate(false);
  draw.ProcessMessages();
  EXPECT_FALSE(display().CursorHidden());
}

TEST_F(NimbalDrawTest, IdleHandlerGuardsAndSwallowsOnlyTheReset) {
  Start();
  int calls = 0;
  draw.OnMain = [&] {
    ++calls;
    bool inner = true;
    draw.AppIdle(inner);  // pumped from inside the game: ignored
    EXPECT_TRUE(inner);
    draw.Reset();
  };
  bool done = true;
  draw.AppIdle(done);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(draw.InMain());
  draw.OnMain = [&] { throw EGameError("x"); };
  EXPECT_THROW(draw.AppIdle(done), EGameError);
  EXPECT_FALSE(draw.InMain());
  EXPECT_FALSE(done);
}

// Any error that reaches the message loop: full screen back to a window, one
// box captioned with the title, the end with a non-zero status.
TEST_F(NimbalDrawTest, ErrorsEndTheProgramWithOneBox) {
  struct Case {
    bool outOfMemory;
    const char* text;
  };
  const Case cases[] = {{false, "指定了无效的开关。"}, {true, "记忆空间不足"}};
  for (const Case& c : cases) {
    auto h = platform::CreateHeadlessHost();
    h->boxes.SetQuiet(true);
    h->headlessApp.SetTitle("My Game");
    TNimbalDraw d(*h);
    d.SetScreenMode(smFullScreen);
    d.Initialize();
    bool windowAtBox = false;
    d.OnMain = [&] {
      windowAtBox = true;
      if (c.outOfMemory) throw std::bad_alloc();
      throw EGameError(c.text);
    };
    EXPECT_EQ(d.Run(), 1);
    ASSERT_EQ(h->boxes.Shown().size(), 1u);
    EXPECT_EQ(h->boxes.Shown()[0].caption, "My Game");
    EXPECT_EQ(h->boxes.Shown()[0].text, c.text);
    EXPECT_EQ(h->boxes.Shown()[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(windowAtBox);
    EXPECT_EQ(d.ScreenMode(), smWindow);
    EXPECT_FALSE(h->headlessDisplay.FullScreen());
  }
}

// Closing runs the form's handler first (which may refuse), restores the
// screen saver, stops presenting, and the next pump ends the game silently.
TEST_F(NimbalDrawTest, CloseEndsSilently) {
  Start();
  EXPECT_FALSE(host->headlessApp.ScreenSaverActive());
  int asked = 0, passes = 0;
  draw.FormCloseQuery = [&] { return ++asked > 1; };
  draw.OnMain = [&] {
    if (++passes == 1) draw.Reset();
    for (;;) draw.WaitFrame();
  };
  host->headlessApp.PostClose(100);
  host->headlessApp.PostClose(200);
  EXPECT_EQ(draw.Run(), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(passes, 2);
  EXPECT_GE(Now(), 200);
  EXPECT_TRUE(host->boxes.Shown().empty());
  EXPECT_TRUE(host->headlessApp.ScreenSaverActive());
  EXPECT_TRUE(draw.Closed());
  const int presents = display().PresentCount();
  draw.ScreenBoard().Clear();  // the board outlives the close
  draw.Present();
  EXPECT_EQ(display().PresentCount(), presents);
  EXPECT_THROW(draw.ProcessMessages(), ENimbalDrawAbort);
}

}  // namespace
