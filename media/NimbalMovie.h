// Movie playback for the presentation component: a movie file plays over a
// rectangle of the game screen, with its sound, and PlayMovie returns when it
// has ended. Messages (and with them the screen keys, F12 and the close) are
// handled meanwhile; the game neither updates nor draws.
//
// The "graph" is a movie decoder; every movie plays in a fresh one, which
// stays with its file until the next movie or until movies are switched off.
// The movie's window is the decoder's frames drawn by the display over the
// game's last picture, at the place PlaceMovieWindow works out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/movie/movie_decoder.h"
#include "platform/video/display.h"

class TNimbalDraw;

class TNimbalMovie {
 public:
  explicit TNimbalMovie(TNimbalDraw& draw);
  ~TNimbalMovie();
  TNimbalMovie(const TNimbalMovie&) = delete;
  TNimbalMovie& operator=(const TNimbalMovie&) = delete;

  // Makes the graph when there is none.
  void InitMovie();
  // Releases the graph (movies switched off).
  void ReleaseMovie();
  bool HasGraph() const { return graph_ != nullptr; }

  // Plays the file in the rectangle (x, y, x + width, y + height) of the
  // game screen; returns when it has ended. Nothing without a graph. A file
  // that cannot be played raises EDirectShowError; F12 and the close end the
  // movie through the component's exceptions. On every way out the movie is
  // stopped, its rectangle emptied and the frame timing restarted.
  void PlayMovie(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height);
  // Puts the movie's window over the movie rectangle of the viewport (twice
  // the size in a 640-wide viewport).
  void PlaceMovieWindow();
  // Around a screen-mode change: the window is taken off and the movie
  // paused, then it comes back and runs on.
  void ParkMovieWindow();
  void RestoreMovieWindow();

  bool Playing() const { return playing_; }
  // Game-screen coordinates (left, top, right, bottom); empty when no movie plays.
  const platform::ViewRect& MovieRect() const { return rect_; }
  // Where the frames are drawn, in the viewport's coordinates.
  const platform::ViewRect& MovieWindow() const { return window_; }
  // Of the movie playing or played last.
  int32_t FramesShown() const { return framesShown_; }
  int32_t FramesDropped() const { return framesDropped_; }
  int SoundVoice() const { return voice_; }

 private:
  struct Cleanup;
  int64_t Elapsed() const;
  void Pause();
  void Resume();
  void Show(platform::MovieFrame& frame);
  void WaitWhileInactive();
  void Stop();

  TNimbalDraw& draw_;
  std::unique_ptr<platform::MovieDecoder> graph_;
  platform::ViewRect rect_;
  platform::ViewRect window_;
  platform::MovieFrame shown_;
  bool playing_ = false;
  bool parked_ = false;
  int voice_ = 0;
  int pauseDepth_ = 0;
  int64_t startMs_ = 0;
  int64_t pausedAt_ = 0;
  int64_t pausedTotal_ = 0;
  int32_t framesShown_ = 0;
  int32_t framesDropped_ = 0;
};
