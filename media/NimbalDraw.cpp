#include "media/NimbalDraw.h"

#include <new>

#include "media/DelphiMath.h"
#include "media/DirectDraw.h"
#include "media/DirectShow.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "media/NimbalMovie.h"
#include "media/ScopedFlag.h"
#include "platform/app/caption_text.h"
#include "platform/clock/clock.h"
#include "platform/codepage/code_page.h"
#include "platform/dialog/message_box.h"
#include "platform/events/main_thread.h"
#include "platform/font/glyph_source.h"
#include "platform/host.h"
#include "platform/input/virtual_keys.h"
#include "platform/log/log.h"

namespace {

constexpr const char* kSwitchToFullScreenHint = "请按 F4 键来切换到全屏模式";

// Writes code-page text in white onto a black board, centred: 6 pixels a
// byte, 12 pixels high, as the window's own text output would.
void DrawHint(TNimbalBoard& board, const std::string& text) {
  board.Clear();
  const int cp = platform::CodePage();
  const int64_t width = static_cast<int64_t>(text.size()) * 6;
  int64_t x = (board.Width() - width) / 2;
  const int64_t top = (board.Height() - platform::kGlyphCell) / 2;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const size_t n = platform::IsLeadByteIn(cp, bytes[i]) && i + 1 < text.size() ? 2 : 1;
    const platform::GlyphMask& mask = platform::Glyphs().Get(bytes + i, n, cp, platform::GlyphFace::Gothic);
    for (int r = 0; r < platform::kGlyphCell; ++r) {
      const int64_t y = top + r;
      if (y < 0 || y >= board.Height()) continue;
      for (int c = 0; c < platform::kGlyphCell; ++c) {
        const int64_t px = x + c;
        if (mask.Ink(c, r) && px >= 0 && px < board.Width())
          board.ScanLine(static_cast<int32_t>(y))[px] = 0xFFFF;
      }
    }
    i += n;
    x += 6 * static_cast<int64_t>(n);
  }
}

}  // namespace

void CheckDirectDraw(int32_t result) {
  if (result == 0) return;
  if (result == kE_OUTOFMEMORY) throw std::bad_alloc();
  throw EDirectDrawError(result);
}

void CheckDirectShow(int32_t result) {
  if (result >= 0) return;
  if (result == kE_OUTOFMEMORY) throw std::bad_alloc();
  throw EDirectShowError(result);
}

void AbortDraw(platform::Application& app) {
  app.Terminate();
  throw ENimbalDrawAbort();
}

TNimbalDraw::TNimbalDraw(platform::Host& host)
    : host_(host),
      display_(*host.display),
      app_(*host.app),
      board_(std::make_unique<TNimbalBoard>()),
      movie_(std::make_unique<TNimbalMovie>(*this)) {
  creationTime_ = host_.clock->NowMs();
  board_->SetSize(320, 240);
}

TNimbalDraw::~TNimbalDraw() {
  // The display objects go with the component.
  if (initialized_) display_.Close();
  app_.onKeyDown = nullptr;
  app_.onPaint = nullptr;
  app_.onActivate = nullptr;
  app_.onCloseQuery = nullptr;
}

// ---- properties ----

void TNimbalDraw::SetFrameRate(int32_t value) {
  if (value < 1) return;
  frameRate_ = value;
  framePeriod_ = 1000.0 / value;
}

void TNimbalDraw::SetMaxLag(int32_t value) { maxLag_ = value < 2 ? 1 : value; }

void TNimbalDraw::SetScreenMode(TScreenMode value) {
  if (value == screenMode_) return;
  // Both pages of the full-screen picture end black.
  if (initialized_ && !closed_ && screenMode_ == smFullScreen)
    for (int i = 0; i < 3; ++i) Present();
  const platform::Point cursor = GetGameCursorPos();
  screenMode_ = value;
  ApplyScreenMode();
  if (MoviePlaying()) PlaceMovieWindow();
  SetGameCursorPos(cursor);
  ResetTiming();
}

void TNimbalDraw::SetScreenZoom(bool value) {
  if (value == screenZoom_) return;
  screenZoom_ = value;
  if (screenMode_ == smFullScreen) FullScreenViewport();
  else LayoutWindow();
  if (MoviePlaying()) PlaceMovieWindow();
  ResetTiming();
}

void TNimbalDraw::SetLowResolution(bool value) {
  if (value == lowResolution_) return;
  lowResolution_ = value;
  if (screenMode_ == smFullScreen) ApplyScreenMode();
}

void TNimbalDraw::SetUseMovie(bool value) {
  if (value == useMovie_) return;
  useMovie_ = value;
  if (value) InitMovie();
  else movie_->ReleaseMovie();
}

void TNimbalDraw::ToggleScreenMode() { SetScreenMode(screenMode_ == smFullScreen ? smWindow : smFullScreen); }

// ---- set-up ----

void TNimbalDraw::Initialize() {
  app_.onKeyDown = [this](const platform::KeyEvent& e) { KeyCatcherKeyDown(e); };
  app_.onPaint = [this] { PaintBoxPaint(); };
  app_.onActivate = [this] { UpdateCursor(); };
  app_.onCloseQuery = [this] { return HookedCloseQuery(); };
  CheckDirectDraw(display_.Open());
  initialized_ = true;
  if (useMovie_) InitMovie();
  savedScreenSaver_ = app_.ScreenSaverActive();
  app_.SetScreenSaverActive(false);
  ApplyScreenMode();
  SetGameCursorPos(GetGameCursorPos());
}

void TNimbalDraw::FullScreenViewport() {
  if (lowResolution_) viewport_ = {0, 0, 320, 240};
  else if (screenZoom_) viewport_ = {0, 0, 640, 480};
  else viewport_ = {160, 120, 480, 360};
}

void TNimbalDraw::LayoutWindow() {
  viewport_ = screenZoom_ ? platform::ViewRect{0, 0, 640, 480} : platform::ViewRect{0, 0, 320, 240};
  // The window is centred on the desktop by the display.
  if (initialized_ && !closed_ && screenMode_ == smWindow)
    CheckDirectDraw(display_.SetWindowMode(viewport_.Width(), viewport_.Height()));
}

void TNimbalDraw::ApplyScreenMode() {
  movie_->ParkMovieWindow();
  if (initialized_ && !closed_) {
    if (screenMode_ == smFullScreen) {
      if (lowResolution_) {
        if (display_.SetFullScreenMode(320, 240, 60) != 0 && display_.SetFullScreenMode(320, 240, 0) != 0)
          lowResolution_ = false;
        else viewport_ = {0, 0, 320, 240};
      }
      if (!lowResolution_) {
        if (display_.SetFullScreenMode(640, 480, 60) != 0)
          CheckDirectDraw(display_.SetFullScreenMode(640, 480, 0));
        FullScreenViewport();
      }
    } else {
      CheckDirectDraw(display_.RestoreDisplayMode());
      LayoutWindow();
    }
    UpdateCursor();
  }
  if (OnModeChange) OnModeChange();
  movie_->RestoreMovieWindow();
}

// ---- presenting ----

void TNimbalDraw::Present() {
  if (closed_ || !initialized_) return;
  if (screenMode_ == smFullScreen || ScreenColorDepth() > 15)
    board_->StretchTo(display_, Rect(viewport_.left, viewport_.top, viewport_.right, viewport_.bottom));
}

void TNimbalDraw::PaintBoxPaint() {
  if (closed_ || !initialized_) return;
  // Uncovered: the next present draws even an unchanged board.
  display_.Invalidate();
  if (screenMode_ != smWindow) return;
  if (ScreenColorDepth() < 16) {
    // Black with the hint in white, in place of the game.
    const int32_t w = viewport_.right - viewport_.left, h = viewport_.bottom - viewport_.top;
    if (w <= 0 || h <= 0) return;
    if (!hintBoard_) hintBoard_ = std::make_unique<TNimbalBoard>();
    if (hintBoard_->Width() != w || hintBoard_->Height() != h) hintBoard_->SetSize(w, h);
    DrawHint(*hintBoard_, platform::Utf8ToCodePage(kSwitchToFullScreenHint));
    hintBoard_->StretchTo(display_, Rect(viewport_.left, viewport_.top, viewport_.right, viewport_.bottom));
  } else {
    Present();
  }
}

int TNimbalDraw::ScreenColorDepth() { return display_.ColorDepth(); }

// ---- pacing ----

int64_t TNimbalDraw::Elapsed() { return host_.clock->NowMs() - creationTime_; }

int32_t TNimbalDraw::Lag() {
  const double behind = static_cast<double>(Elapsed() - frameBase_) - frameCount_ * framePeriod_;
  return static_cast<int32_t>(delphi::Round(behind / framePeriod_));
}

void TNimbalDraw::ResetTiming() {
  if (initialized_ && !closed_) display_.WaitVerticalBlank();
  frameBase_ = Elapsed();
  frameCount_ = 0;
}

void TNimbalDraw::WaitFrame() {
  for (;;) {
    // The 1 ms sleep that starts every wait: when the frame is due more than
    // a millisecond from now it is the first millisecond of the wait below
    // (the lag is then negative and the schedule unchanged), so the wait
    // wakes once a frame instead of twice.
    int64_t t0 = Elapsed();
    const double dueNow = static_cast<double>(frameBase_) + frameCount_ * framePeriod_;
    if (static_cast<double>(t0 + 1) < dueNow) {
      t0 += 1;
    } else {
      host_.clock->SleepMs(1);
      if (Lag() > maxLag_) ResetTiming();
      t0 = Elapsed();
    }
    // The base and the count are read again on every pass: message handling
    // (a screen-mode change) may re-base them. While not yet due, the wait
    // blocks for events until the first whole millisecond past the due time,
    // or until the next window timer; an event or posted work ends it early.
    for (;;) {
      ProcessMessages();
      const double due = static_cast<double>(frameBase_) + frameCount_ * framePeriod_;
      const int64_t now = Elapsed();
      if (static_cast<double>(now) > due) break;
      int64_t wait = static_cast<int64_t>(due - static_cast<double>(now)) + 1;
      const int64_t timer = host_.timers ? host_.timers->NextDueIn() : -1;
      if (timer >= 0 && timer < wait) wait = timer < 1 ? 1 : timer;
      app_.WaitMessageTimeout(static_cast<int>(wait));
    }
    ++frameCount_;
    ++framesWaited_;
    if (frameCount_ >= frameRate_) {
      frameBase_ += 1000;
      frameCount_ = 0;
    }
    if (static_cast<double>(Elapsed()) > static_cast<double>(t0) + 2 * framePeriod_) ResetTiming();
    if (ScreenColorDepth() >= 16 && app_.Active()) return;
    // Inactive (or a desktop below 16 bits): sleep until a message comes,
    // and never catch up afterwards.
    app_.WaitMessage();
    ResetTiming();
  }
}

void TNimbalDraw::ProcessMessages() {
  app_.ProcessMessages();
  if (app_.Terminated()) AbortDraw(app_);
}

void TNimbalDraw::Reset() { throw ENimbalDrawReset(); }

void TNimbalDraw::SetCaption(const std::string& text) { display_.SetCaption(platform::GameTextToUtf8(text)); }

void TNimbalDraw::SetTitle(const std::string& text) { app_.SetTitle(platform::GameTextToUtf8(text)); }

void TNimbalDraw::RequestClose() { app_.RequestClose(); }

int64_t TNimbalDraw::ClockMs() { return host_.clock->NowMs(); }

void TNimbalDraw::PlayMovie(const std::string& fileName, int32_t x, int32_t y, int32_t width,
                            int32_t height) {
  movie_->PlayMovie(fileName, x, y, width, height);
}

bool TNimbalDraw::MoviePlaying() const { return movie_ && movie_->Playing(); }
void TNimbalDraw::InitMovie() { movie_->InitMovie(); }
void TNimbalDraw::PlaceMovieWindow() { movie_->PlaceMovieWindow(); }

// ---- application events ----

void TNimbalDraw::AppIdle(bool& done) {
  if (inMain_) return;
  const ScopedFlag inMain(inMain_);
  done = false;
  try {
    if (OnMain) OnMain();
    WaitFrame();
  } catch (const ENimbalDrawReset&) {
    // The next idle call starts the main procedure afresh.
  }
}

void TNimbalDraw::ShowError(const std::string& text) {
  platform::Log("error shown: " + text);
  if (screenMode_ == smFullScreen && initialized_ && !closed_) SetScreenMode(smWindow);
  host_.messageBox->Show(app_.Title(), text, platform::MessageIcon::Error);
  errorShown_ = true;
}

void TNimbalDraw::AppException(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) ShowError(kOutOfMemoryText);
  else ShowError(e.what());
  app_.Terminate();
}

void TNimbalDraw::AppException(const EControlFlow& e) {
  // A reset is carried on to the idle handler; the abort is silent.
  if (dynamic_cast<const ENimbalDrawReset*>(&e)) Reset();
  if (!dynamic_cast<const ENimbalDrawAbort*>(&e)) ShowError(e.Name());
  app_.Terminate();
}

int TNimbalDraw::Run() {
  while (!app_.Terminated()) {
    try {
      app_.ProcessMessages();
      if (app_.Terminated()) break;
      bool done = true;
      AppIdle(done);
      if (done) app_.WaitMessage();
    } catch (const ENimbalDrawAbort&) {
      // The program is ending.
    } catch (const ENimbalDrawReset&) {
      // Raised outside the main procedure (no screen key acts there): the
      // next idle call starts it afresh, as the idle handler would.
    } catch (const EControlFlow& e) {
      AppException(e);
    } catch (const std::exception& e) {
      // One box; an error raised while showing it still ends the program.
      try {
        AppException(e);
      } catch (const std::exception&) {
        app_.Terminate();
      }
    }
  }
  return errorShown_ ? 1 : 0;
}

bool TNimbalDraw::HookedCloseQuery() {
  if (closed_) return true;
  if (FormCloseQuery && !FormCloseQuery()) return false;
  app_.SetScreenSaverActive(savedScreenSaver_);
  // The board is kept (scenes may still draw until the next message pump
  // ends them); only presenting stops.
  closed_ = true;
  if (initialized_) {
    if (screenMode_ == smFullScreen) {
      display_.WaitVerticalBlank();
      display_.RestoreDisplayMode();
    }
    display_.Close();
  }
  return true;
}

void TNimbalDraw::KeyCatcherKeyDown(const platform::KeyEvent& e) {
  if (!inMain_) return;
  // A held key acts once, not at every repeat of the keyboard.
  if (e.repeat) return;
  if (e.key == platform::VK_F4 && !e.alt) ToggleScreenMode();
  if (e.alt && e.key == platform::VK_RETURN) ToggleScreenMode();
  if (e.key == platform::VK_F5) SetScreenZoom(!screenZoom_);
  if (e.key == platform::VK_F12) Reset();
}

void TNimbalDraw::UpdateCursor() {
  if (!initialized_ || closed_) return;
  display_.SetCursorHidden(app_.Active());
}

// ---- cursor in game coordinates ----

platform::Point TNimbalDraw::GetGameCursorPos() {
  platform::Point p = display_.GetCursorPos();
  if (screenMode_ == smWindow || lowResolution_) return p;
  if (screenZoom_) return {p.x / 2, p.y / 2};
  return {p.x - 160, p.y - 120};
}

void TNimbalDraw::SetGameCursorPos(platform::Point p) {
  if (!initialized_ || closed_) return;
  if (screenMode_ == smWindow || lowResolution_) display_.SetCursorPos(p);
  else if (screenZoom_) display_.SetCursorPos({p.x * 2, p.y * 2});
  else display_.SetCursorPos({p.x + 160, p.y + 120});
}
