// The presentation component: the one 320x240 screen board, its window or
// full-screen display, the frame pacing, the main procedure run from the
// application's idle time, the screen keys (F4, Alt+Enter, F5, F12), the
// game reset and the error box that ends the program.
//
// Frame pacing: frame k after the frame base is due at base + k x period
// (the period is 1000 / FrameRate ms, never rounded). After FrameRate frames
// the base moves on by exactly 1000 ms, so rounding never accumulates. A
// wait that took longer than two periods, or a lag above MaxLag, re-bases the
// schedule: a stall is not made up by rushing the frames after it.
//
// Time is counted in 64-bit milliseconds.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "media/ControlFlow.h"
#include "platform/app/application.h"
#include "platform/video/display.h"

namespace platform {
struct Host;
}
class TNimbalBoard;
class TNimbalMovie;

enum TScreenMode : uint8_t { smWindow = 0, smFullScreen = 1 };

// The program is ending; leaves every loop silently.
class ENimbalDrawAbort : public EControlFlow {
 public:
  const char* Name() const override { return "ENimbalDrawAbort"; }
};

// Back to the title: unwinds every loop up to the idle handler.
class ENimbalDrawReset : public EControlFlow {
 public:
  const char* Name() const override { return "ENimbalDrawReset"; }
};

// Nothing for 0; E_OUTOFMEMORY raises std::bad_alloc; any other value raises
// EDirectDrawError with that code.
void CheckDirectDraw(int32_t result);
// Nothing when not negative; E_OUTOFMEMORY as above; else EDirectShowError.
void CheckDirectShow(int32_t result);
// Ends the application (exit status 0) and raises ENimbalDrawAbort.
[[noreturn]] void AbortDraw(platform::Application& app);

class TNimbalDraw {
 public:
  // Made by the main form: the board is made 320x240; nothing is shown yet.
  explicit TNimbalDraw(platform::Host& host);
  ~TNimbalDraw();
  TNimbalDraw(const TNimbalDraw&) = delete;
  TNimbalDraw& operator=(const TNimbalDraw&) = delete;

  // Properties (may be set before Initialize).
  int32_t FrameRate() const { return frameRate_; }
  void SetFrameRate(int32_t value);
  int32_t MaxLag() const { return maxLag_; }
  void SetMaxLag(int32_t value);
  TScreenMode ScreenMode() const { return screenMode_; }
  void SetScreenMode(TScreenMode value);
  bool ScreenZoom() const { return screenZoom_; }
  void SetScreenZoom(bool value);
  bool LowResolution() const { return lowResolution_; }
  void SetLowResolution(bool value);
  bool UseMovie() const { return useMovie_; }
  void SetUseMovie(bool value);

  // The game's main procedure, run from the idle handler.
  std::function<void()> OnMain;
  // After every screen-mode change.
  std::function<void()> OnModeChange;
  // The form's own close-query handler (false keeps the window open); the
  // component's close hook runs it first.
  std::function<bool()> FormCloseQuery;

  // Hooks the application's events, opens the display, switches the screen
  // saver off and applies the screen mode. Raises EDirectDrawError when the
  // window cannot be made.
  void Initialize();

  // The 320x240 board every scene draws on. It lives as long as the
  // component, so drawing after the window closed is harmless.
  TNimbalBoard& ScreenBoard() { return *board_; }

  // Shows the board; visible before it returns. Nothing after the close.
  void Present();
  // Returns at the next frame time, pumping messages meanwhile. May raise
  // ENimbalDrawAbort (ending) or ENimbalDrawReset (F12 during the wait).
  void WaitFrame();
  // Frames behind schedule, halves to even; negative while ahead.
  int32_t Lag();
  // Restarts the schedule now.
  void ResetTiming();
  // Pending messages; raises ENimbalDrawAbort once the application ends.
  void ProcessMessages();
  // Raises ENimbalDrawReset.
  [[noreturn]] void Reset();

  // The form's window caption and the application's title (error boxes are
  // captioned with it), both game text.
  void SetCaption(const std::string& text);
  void SetTitle(const std::string& text);
  // Asks the application to close the form: the close-query chain runs at
  // the next message pump.
  void RequestClose();
  // The host clock in milliseconds (the random generator is seeded from it).
  int64_t ClockMs();

  // Plays a movie file over the rectangle of the game screen and returns
  // when it has ended (media/NimbalMovie.h); nothing while UseMovie is off.
  void PlayMovie(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height);
  bool MoviePlaying() const;
  void InitMovie();
  void PlaceMovieWindow();
  TNimbalMovie& Movie() { return *movie_; }

  // The application's message loop: pumps, runs the idle handler while no
  // message waits, hands every exception that escapes to AppException, and
  // returns when the application has ended: 0, or 1 after an error box.
  int Run();

  // Hooks (public so the message loop and the tests can drive them).
  void AppIdle(bool& done);
  void AppException(const std::exception& e);
  void AppException(const EControlFlow& e);
  bool HookedCloseQuery();
  void KeyCatcherKeyDown(const platform::KeyEvent& e);
  void PaintBoxPaint();
  void UpdateCursor();

  void ToggleScreenMode();
  platform::Point GetGameCursorPos();
  void SetGameCursorPos(platform::Point p);
  int ScreenColorDepth();
  int64_t Elapsed();

  // State that tests, the harness and the benchmark look at.
  const platform::ViewRect& Viewport() const { return viewport_; }
  bool InMain() const { return inMain_; }
  bool Closed() const { return closed_; }
  int32_t FrameCount() const { return frameCount_; }
  int64_t FrameBase() const { return frameBase_; }
  double FramePeriod() const { return framePeriod_; }
  // Frame waits completed since Create.
  int64_t FramesWaited() const { return framesWaited_; }
  bool ErrorShown() const { return errorShown_; }

 private:
  // The movie player plays on the component's display, clock and audio; the
  // host is not handed out further, so that the code above reaches its
  // services only through the component.
  friend class TNimbalMovie;
  platform::Host& HostServices() { return host_; }

  void ApplyScreenMode();
  void LayoutWindow();
  void FullScreenViewport();
  void ShowError(const std::string& text);

  platform::Host& host_;
  platform::Display& display_;
  platform::Application& app_;
  std::unique_ptr<TNimbalBoard> board_;
  std::unique_ptr<TNimbalBoard> hintBoard_;  // the window's picture below 16 bits
  std::unique_ptr<TNimbalMovie> movie_;
  bool initialized_ = false;  // the display object exists
  bool closed_ = false;       // the close hook ran
  TScreenMode screenMode_ = smFullScreen;
  bool screenZoom_ = false;
  bool lowResolution_ = true;
  bool useMovie_ = true;
  bool inMain_ = false;
  bool savedScreenSaver_ = false;
  bool errorShown_ = false;
  platform::ViewRect viewport_;
  int64_t creationTime_ = 0;
  int64_t frameBase_ = 0;
  int32_t frameCount_ = 0;
  double framePeriod_ = 50.0;
  int32_t frameRate_ = 20;
  int32_t maxLag_ = 4;
  int64_t framesWaited_ = 0;
};
