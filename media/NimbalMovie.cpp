/*
 * Plays a movie over a rectangle of the game screen in a blocking loop that shows frames as they
 * fall due, plays the sound through a mixer voice and pumps messages. Frame times are measured on
 * a clock that stands still while paused; parking for a mode change and losing the foreground
 * pause it through one nesting counter. The last frame shown is kept so that it can be drawn again
 * when the window moves. Cleanup undoes the playing state whether PlayMovie returns or throws.
 */
#include "media/NimbalMovie.h"

#include <algorithm>

#include "media/DirectShow.h"
#include "media/NimbalDraw.h"
#include "platform/app/application.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/fs/path_resolver.h"
#include "platform/host.h"

namespace {

// The longest wait between two looks at the movie's state.
constexpr int kPollMs = 100;
// A frame this late is skipped when the next one is there to show instead.
constexpr int64_t kDropLateMs = 200;

int32_t CodeOf(platform::MovieError e) {
  switch (e) {
    case platform::MovieError::NotFound:
      return kVFW_E_NOT_FOUND;
    case platform::MovieError::UnknownFileType:
      return kVFW_E_UNKNOWN_FILE_TYPE;
    case platform::MovieError::CannotRender:
      return kVFW_E_CANNOT_RENDER;
    case platform::MovieError::None:
      break;
  }
  return 0;
}

}  // namespace

// Every way out of a movie, the ordinary end as well as an error, F12 or the
// close, leaves through here.
struct TNimbalMovie::Cleanup {
  TNimbalMovie& m;
  ~Cleanup() {
    // Cleared first so that PlaceMovieWindow ends the movie picture instead of drawing the kept
    // frame again.
    m.playing_ = false;
    m.Stop();
    m.rect_ = {};
    m.PlaceMovieWindow();
    m.draw_.UpdateCursor();
    m.draw_.ResetTiming();
  }
};

TNimbalMovie::TNimbalMovie(TNimbalDraw& draw) : draw_(draw) {}

TNimbalMovie::~TNimbalMovie() {
  if (voice_ != 0 && draw_.HostServices().audio) draw_.HostServices().audio->GetMixer().DestroyVoice(voice_);
}

void TNimbalMovie::InitMovie() {
  if (!graph_) graph_ = std::make_unique<platform::MovieDecoder>();
}

void TNimbalMovie::ReleaseMovie() {
  if (playing_) return;  // the playing movie keeps its graph until it ends
  graph_.reset();
}

int64_t TNimbalMovie::Elapsed() const {
  // While paused the time stands at pausedAt_. Started at 1000, paused at 1400 and resumed at
  // 1900, the movie is at 500 when the clock says 2000.
  const int64_t now = pauseDepth_ > 0 ? pausedAt_ : draw_.HostServices().clock->NowMs();
  return now - startMs_ - pausedTotal_;
}

void TNimbalMovie::Pause() {
  if (pauseDepth_++ > 0) return;
  pausedAt_ = draw_.HostServices().clock->NowMs();
  if (voice_ != 0) draw_.HostServices().audio->GetMixer().Stop(voice_);
}

void TNimbalMovie::Resume() {
  // Only the Resume that matches the outermost Pause restarts time and sound; one without a Pause
  // does nothing.
  if (pauseDepth_ == 0 || --pauseDepth_ > 0) return;
  pausedTotal_ += draw_.HostServices().clock->NowMs() - pausedAt_;
  if (voice_ != 0) draw_.HostServices().audio->GetMixer().Play(voice_, false);
}

void TNimbalMovie::Stop() {
  if (voice_ != 0) draw_.HostServices().audio->GetMixer().DestroyVoice(voice_);
  voice_ = 0;
  // An exception out of WaitWhileInactive skips its Resume, so the count goes back to 0 here.
  pauseDepth_ = 0;
  parked_ = false;
}

void TNimbalMovie::Show(platform::MovieFrame& frame) {
  shown_ = std::move(frame);
  ++framesShown_;
  if (!parked_ && window_.Width() > 0 && window_.Height() > 0)
    draw_.HostServices().display->PresentMovieFrame(shown_.pixels.data(), shown_.width, shown_.height,
                                                    shown_.width * 4, window_);
}

void TNimbalMovie::PlaceMovieWindow() {
  const platform::ViewRect& v = draw_.Viewport();
  const int32_t x = rect_.left, y = rect_.top, w = rect_.Width(), h = rect_.Height();
  // In a 640-wide viewport at 0, 0 the rectangle (10, 20, 110, 80) gives the window (20, 40, 220,
  // 160).
  if (v.Width() == 640)
    window_ = {v.left + 2 * x, v.top + 2 * y, v.left + 2 * x + 2 * w, v.top + 2 * y + 2 * h};
  else window_ = {v.left + x, v.top + y, v.left + x + w, v.top + y + h};
  platform::Display& display = *draw_.HostServices().display;
  if (parked_ || window_.Width() <= 0 || window_.Height() <= 0 || !playing_) display.EndMovieFrame();
  else if (!shown_.pixels.empty())
    display.PresentMovieFrame(shown_.pixels.data(), shown_.width, shown_.height, shown_.width * 4, window_);
}

void TNimbalMovie::ParkMovieWindow() {
  if (!playing_ || parked_) return;
  parked_ = true;
  draw_.HostServices().display->EndMovieFrame();
  Pause();
}

void TNimbalMovie::RestoreMovieWindow() {
  if (!playing_ || !parked_) return;
  // Cleared before PlaceMovieWindow, which would otherwise take the picture off again.
  parked_ = false;
  Resume();
  PlaceMovieWindow();
}

// While another program has the foreground the movie waits, paused, with the
// pointer shown; events are waited for and handled, so a close still ends it.
void TNimbalMovie::WaitWhileInactive() {
  platform::Host& host = draw_.HostServices();
  // A mode change handled in this loop pauses and resumes one level deeper, so the movie stays
  // paused until the program is active.
  Pause();
  host.display->SetCursorHidden(false);
  while (!host.app->Active()) {
    host.app->WaitMessage();
    draw_.ProcessMessages();
  }
  Resume();
  host.display->SetCursorHidden(true);
}

void TNimbalMovie::PlayMovie(const std::string& fileName, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  if (!graph_ || playing_) return;
  // Every movie plays in a fresh graph.
  graph_.reset();
  InitMovie();
  platform::Host& host = draw_.HostServices();
  framesShown_ = 0;
  framesDropped_ = 0;
  shown_ = {};
  // Made before the file is opened, so a failed open is cleaned up as well.
  Cleanup cleanup{*this};
  rect_ = {x, y, x + width, y + height};
  const platform::MovieError opened = graph_->Open(platform::ResolvePath(fileName));
  if (opened != platform::MovieError::None) CheckDirectShow(CodeOf(opened));

  if (graph_->HasSound() && host.audio) {
    platform::Mixer& mixer = host.audio->GetMixer();
    voice_ = mixer.CreateVoice(graph_->Sound());
    if (voice_ != 0) mixer.SetFrequency(voice_, graph_->Sound()->rate);
  }
  if (!graph_->HasVideo()) graph_->DecodeRemainingSound();

  host.display->SetCursorHidden(true);
  playing_ = true;
  PlaceMovieWindow();
  pauseDepth_ = 0;
  pausedTotal_ = 0;
  // Time starts next to the sound, so the opening and decoding done before this do not make the
  // first frames late.
  startMs_ = host.clock->NowMs();
  if (voice_ != 0) host.audio->GetMixer().Play(voice_, false);

  platform::MovieFrame next;
  bool haveNext = graph_->NextFrame(next);
  int64_t endMs = -1;  // known once the last frame is out
  int64_t lastPts = 0;
  for (;;) {
    const int64_t t = Elapsed();
    if (haveNext && next.ptsMs <= t) {
      platform::MovieFrame following;
      const bool haveFollowing = graph_->NextFrame(following);
      // A frame is dropped only when another follows, so the last one is never dropped. At 1000 ms
      // a frame due at 750 is dropped, while one due at 800 is still shown.
      if (haveFollowing && t - next.ptsMs > kDropLateMs) {
        ++framesDropped_;
      } else {
        lastPts = next.ptsMs;
        Show(next);
      }
      haveNext = haveFollowing;
      if (haveFollowing) next = std::move(following);
      continue;
    }
    if (!haveNext && endMs < 0) {
      graph_->DecodeRemainingSound();
      // The last frame stays for its own interval: at 4960 with 40 ms a frame the video ends at
      // 5000, but 5200 ms of sound keep the movie going until 5200.
      const int64_t videoEnd =
          graph_->HasVideo() ? lastPts + static_cast<int64_t>(graph_->FrameIntervalMs()) : 0;
      endMs = std::max(videoEnd, graph_->SoundMs());
    }
    if (!haveNext && t >= endMs) break;
    int64_t wait = haveNext ? next.ptsMs - t : endMs - t;
    wait = std::clamp<int64_t>(wait, 1, kPollMs);
    host.app->WaitMessageTimeout(static_cast<int>(wait));
    draw_.ProcessMessages();
    if (!host.app->Active()) WaitWhileInactive();
  }
}
