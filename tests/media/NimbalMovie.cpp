// Movie playback on the headless host: a movie written by the test plays on
// the virtual clock; its frames, its sound, its place on the screen, the
// screen keys, the close and the pause while inactive, and the clean-up.
#include "media/NimbalMovie.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/DirectShow.h"
#include "media/GameErrors.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "platform/input/virtual_keys.h"

namespace {

namespace fs = std::filesystem;

// 1 s at 10 frames a second, 160 by 120, with a tone.
constexpr int kFrames = 10;

class NimbalMovieTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("nimbal_movie_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    movie = (dir / "Clip.avi").string();
    ASSERT_TRUE(platform::WriteTestMovie(movie, 160, 120, 10, kFrames, true));
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }

  NimbalMovieTest() : host(platform::CreateHeadlessHost()), draw(*host) {
    host->boxes.SetQuiet(true);
    // What the player would hear, rendered as the movie plays.
    host->headlessApp.onPump = [this] {
      for (int16_t s : host->headlessAudio.Render(256)) peak = std::max(peak, std::abs(int(s)));
      if (draw.MoviePlaying()) {
        dests.push_back(display().MovieDest());
        if (!host->headlessApp.Active()) {
          midCursorHidden = display().CursorHidden();
          midVoicePlaying = host->headlessAudio.GetMixer().IsPlaying(draw.Movie().SoundVoice());
        }
      }
    };
  }
  void Start(TScreenMode mode, bool zoom, bool lowRes = true) {
    draw.SetFrameRate(60);
    draw.SetLowResolution(lowRes);
    draw.SetScreenZoom(zoom);
    draw.SetScreenMode(mode);
    draw.Initialize();
    draw.ResetTiming();
  }
  int64_t Now() { return host->virtualClock.NowMs(); }
  platform::HeadlessDisplay& display() { return host->headlessDisplay; }
  void Key(int vk, int64_t at) {
    platform::KeyEvent e;
    e.key = vk;
    host->headlessApp.PostKey(e, at);
  }
  // The movie as the game's main procedure plays it: the screen keys act.
  void PlayInMain() {
    draw.OnMain = [this] {
      draw.PlayMovie(movie, 80, 60, 160, 120);
      lagAfter = draw.Lag();
    };
    bool done = true;
    draw.AppIdle(done);
  }
  // Nothing of the movie is left behind.
  void ExpectCleanedUp(bool viaMain = false) {
    EXPECT_FALSE(draw.MoviePlaying());
    EXPECT_EQ(draw.Movie().MovieRect(), platform::ViewRect{});
    EXPECT_FALSE(display().MovieShown());
    EXPECT_EQ(host->headlessAudio.GetMixer().VoiceCount(), 0);
    EXPECT_EQ(viaMain ? lagAfter : draw.Lag(), 0);
  }

  static inline fs::path dir;
  static inline std::string movie;
  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  int peak = 0;
  std::vector<platform::ViewRect> dests;
  bool midCursorHidden = true;
  bool midVoicePlaying = true;
  int lagAfter = 99;
};

TEST_F(NimbalMovieTest, PlaysToTheEndWithItsSoundAndRestartsTheTiming) {
  Start(smWindow, false);
  const int vblanks = display().VBlankWaits();
  draw.PlayMovie(movie, 80, 60, 160, 120);
  // Every frame of the file, each at its time; the last one is shown 100 ms.
  EXPECT_EQ(draw.Movie().FramesShown(), kFrames);
  EXPECT_EQ(draw.Movie().FramesDropped(), 0);
  EXPECT_EQ(display().MovieFrameCount(), kFrames);
  EXPECT_EQ(display().MovieFrameWidth(), 160);
  EXPECT_GE(Now(), 1000);
  EXPECT_LE(Now(), 1010);
  EXPECT_GT(peak, 4000) << "the tone reached the mixer";
  EXPECT_GT(display().VBlankWaits(), vblanks);
  EXPECT_EQ(draw.FrameCount(), 0);
  ExpectCleanedUp();
  // The frame timing starts now: the game does not catch up the movie's second.
  EXPECT_EQ(draw.FrameBase(), draw.Elapsed());
  draw.WaitFrame();
  EXPECT_LE(Now(), 1030);
}

// Where the frames go: the viewport's corner plus the rectangle, doubled in
// a 640-wide viewport.
TEST_F(NimbalMovieTest, MovieWindowFollowsTheViewport) {
  const struct {
    TScreenMode mode;
    bool zoom, lowRes;
    platform::ViewRect want;
  } cases[] = {
      {smWindow, true, true, {160, 120, 480, 360}},  // 160x120 at (80, 60), zoomed: (160, 120), 320x240
      {smWindow, false, true, {80, 60, 240, 180}},
      {smFullScreen, false, false, {240, 180, 400, 300}},  // centred 320x240 in 640x480
      {smFullScreen, true, false, {160, 120, 480, 360}},
      {smFullScreen, false, true, {80, 60, 240, 180}},
  };
  for (const auto& c : cases) {
    auto h = platform::CreateHeadlessHost();
    TNimbalDraw d(*h);
    d.SetLowResolution(c.lowRes);
    d.SetScreenZoom(c.zoom);
    d.SetScreenMode(c.mode);
    d.Initialize();
    platform::ViewRect seen;
    h->headlessApp.onPump = [&] {
      if (d.MoviePlaying()) seen = h->headlessDisplay.MovieDest();
    };
    d.PlayMovie(movie, 80, 60, 160, 120);
    EXPECT_EQ(seen, c.want) << c.mode << c.zoom << c.lowRes;
    EXPECT_EQ(d.Movie().MovieWindow(),
              (platform::ViewRect{d.Viewport().left, d.Viewport().top, d.Viewport().left, d.Viewport().top}));
  }
}

// F12 goes back to the title and the close ends the program, both in the
// middle of the movie and both with the whole clean-up.
TEST_F(NimbalMovieTest, ResetAndCloseEndTheMovie) {
  for (bool close : {false, true}) {
    auto h = platform::CreateHeadlessHost();
    TNimbalDraw d(*h);
    d.SetScreenMode(smWindow);
    d.Initialize();
    d.OnMain = [&] { d.PlayMovie(movie, 0, 0, 160, 120); };
    if (close) h->headlessApp.PostClose(350);
    else {
      platform::KeyEvent e;
      e.key = platform::VK_F12;
      h->headlessApp.PostKey(e, 350);
    }
    bool done = true;
    if (close) {
      EXPECT_THROW(d.AppIdle(done), ENimbalDrawAbort);
      EXPECT_TRUE(h->headlessApp.Terminated());
    } else {
      d.AppIdle(done);  // the reset is the idle handler's
      EXPECT_FALSE(h->headlessApp.Terminated());
    }
    EXPECT_LT(h->virtualClock.NowMs(), 500) << close;
    EXPECT_EQ(d.Movie().FramesShown(), 4) << close;  // 0, 100, 200 and 300 ms
    EXPECT_FALSE(d.MoviePlaying());
    EXPECT_EQ(d.Movie().MovieRect(), platform::ViewRect{});
    EXPECT_FALSE(h->headlessDisplay.MovieShown());
    EXPECT_EQ(h->headlessAudio.GetMixer().VoiceCount(), 0);
    EXPECT_EQ(d.FrameCount(), 0);
    EXPECT_EQ(d.FrameBase(), d.Elapsed());
  }
}

// Another program in the foreground pauses picture and sound; the movie goes
// on where it stopped once the window is active again.
TEST_F(NimbalMovieTest, InactivePausesAndResumes) {
  Start(smWindow, false);
  host->headlessApp.PostActivate(false, 450);
  host->headlessApp.PostActivate(true, 2450);
  draw.PlayMovie(movie, 80, 60, 160, 120);
  EXPECT_FALSE(midCursorHidden);
  EXPECT_FALSE(midVoicePlaying);
  EXPECT_EQ(draw.Movie().FramesShown(), kFrames);
  EXPECT_GE(Now(), 3000);
  EXPECT_LE(Now(), 3010);
  ExpectCleanedUp();
  EXPECT_TRUE(display().CursorHidden());
}

// The close while the program is in the background still ends the movie.
TEST_F(NimbalMovieTest, CloseWhileInactiveEndsTheMovie) {
  Start(smWindow, false);
  host->headlessApp.PostActivate(false, 250);
  host->headlessApp.PostClose(5000);
  EXPECT_THROW(draw.PlayMovie(movie, 0, 0, 160, 120), ENimbalDrawAbort);
  EXPECT_EQ(Now(), 5000);
  ExpectCleanedUp();
}

// F4 and F5 change the viewport under the movie; it goes on in the new mode,
// placed for it, without losing a frame or its time.
TEST_F(NimbalMovieTest, ScreenModeChangesDuringTheMovie) {
  Start(smWindow, true);
  Key(platform::VK_F4, 250);  // to full screen, 320x240
  Key(platform::VK_F5, 650);  // zoom off: no change at low resolution
  PlayInMain();
  EXPECT_EQ(draw.ScreenMode(), smFullScreen);
  EXPECT_EQ(draw.Movie().FramesShown(), kFrames);
  EXPECT_LE(Now(), 1010);
  ASSERT_FALSE(dests.empty());
  EXPECT_EQ(dests.front(), (platform::ViewRect{160, 120, 480, 360}));
  EXPECT_EQ(dests.back(), (platform::ViewRect{80, 60, 240, 180}));
  ExpectCleanedUp(true);
}

TEST_F(NimbalMovieTest, FilesThatCannotBePlayedRaiseTheGraphError) {
  std::ofstream(dir / "notes.avi") << std::string(3000, 'n');
  const struct {
    std::string name;
    const char* text;
  } cases[] = {
      {(dir / "notes.avi").string(), "DirectShow 错误(VFW_E_UNKNOWN_FILE_TYPE)"},
      {(dir / "gone.avi").string(), "DirectShow 错误(VFW_E_NOT_FOUND)"},
  };
  Start(smWindow, false);
  for (const auto& c : cases) {
    const int vblanks = display().VBlankWaits();
    try {
      draw.PlayMovie(c.name, 0, 0, 100, 100);
      ADD_FAILURE() << c.name;
    } catch (const EDirectShowError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_GT(display().VBlankWaits(), vblanks) << "the timing restarts";
    ExpectCleanedUp();
    EXPECT_EQ(display().MovieFrameCount(), 0);
  }
  // The graph is still there for the next movie.
  draw.PlayMovie(movie, 0, 0, 160, 120);
  EXPECT_EQ(display().MovieFrameCount(), kFrames);
}

// Names from game data use backslashes and any case.
TEST_F(NimbalMovieTest, FileNameGoesThroughTheResolver) {
  Start(smWindow, false);
  const std::string name = dir.string() + "\\CLIP.AVI";
  draw.PlayMovie(name, 0, 0, 160, 120);
  EXPECT_EQ(display().MovieFrameCount(), kFrames);
}

TEST_F(NimbalMovieTest, WithoutMoviesPlayMovieReturnsAtOnce) {
  Start(smWindow, false);
  draw.SetUseMovie(false);
  EXPECT_FALSE(draw.Movie().HasGraph());
  draw.PlayMovie(movie, 0, 0, 160, 120);
  EXPECT_EQ(Now(), 0);
  EXPECT_EQ(display().MovieFrameCount(), 0);
  draw.SetUseMovie(true);
  EXPECT_TRUE(draw.Movie().HasGraph());
  // Before Initialize there is no graph either.
  auto other = platform::CreateHeadlessHost();
  TNimbalDraw fresh(*other);
  EXPECT_FALSE(fresh.Movie().HasGraph());
  fresh.PlayMovie(movie, 0, 0, 160, 120);
  EXPECT_EQ(other->virtualClock.NowMs(), 0);
}

}  // namespace
