// The movie decoder: reads a movie file (AVI, MPEG and whatever else the
// installed demuxers know), decodes its video frames into 32-bit pixels
// (0x00RRGGBB, in memory B, G, R, 0) with their presentation times, and its
// sound track into 16-bit PCM (mono, or everything else mixed to stereo) that
// a mixer voice can play while the decoding goes on.
//
// The decoder keeps no clock of its own: the caller asks for the next frame
// and shows it when its time has come, so the same code runs on the real
// clock and on a virtual one.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace platform {

enum class MovieError {
  None,
  NotFound,         // no such file
  UnknownFileType,  // not a file of any known container
  CannotRender,     // a container without a stream that can be decoded
};

struct MovieFrame {
  int width = 0, height = 0;
  int64_t ptsMs = 0;             // from the movie's start
  std::vector<uint32_t> pixels;  // width x height, tightly packed
};

class MovieDecoder {
 public:
  // Sound tracks longer than this are cut there (the whole track is held
  // in memory while it plays).
  static constexpr int64_t kMaxSoundMs = int64_t{15} * 60 * 1000;
  static constexpr int kMaxSide = 4096;

  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens a file by its file-system path; closes what was open before.
  MovieError Open(const std::string& path);
  void Close();
  bool IsOpen() const;

  bool HasVideo() const;
  bool HasSound() const;
  int Width() const;
  int Height() const;
  // The container's length, 0 when it does not say.
  int64_t DurationMs() const;
  // Milliseconds between frames (from the stream's frame rate; 40 when unknown).
  double FrameIntervalMs() const;

  // The next video frame in presentation order; false at the end of the
  // video (or when there is none). The sound met on the way is decoded too.
  bool NextFrame(MovieFrame& out);
  // Decodes the rest of the file's sound (for movies without video, and to
  // finish the track once the last frame is out).
  void DecodeRemainingSound();
  bool AtEnd() const;

  // The sound track as the mixer plays it: sized in advance, its ready
  // frames published as they are decoded. Null without sound.
  std::shared_ptr<const PcmSound> Sound() const;
  // Frames of sound decoded so far, and their length in milliseconds.
  int64_t SoundFramesDecoded() const;
  int64_t SoundMs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether the movie libraries (FFmpeg) are in this process: they are opened
// on the first movie, never with the program.
bool MovieLibrariesLoaded();

// Writes a movie for tests and benchmarks: `frames` frames of width x height
// at `fps` frames a second (MPEG-4 video in AVI; every frame a different
// colour ramp), with a 440 Hz tone as 16-bit PCM at 22050 Hz when withSound
// is set. False when the file cannot be written.
bool WriteTestMovie(const std::string& path, int width, int height, int fps, int frames, bool withSound);

// Writes an MP3 file for tests (MPEG layer III at 128 kbit/s): `frames`
// frames of a rising tone at `rate` with one or two channels. False when the
// file cannot be written or no MP3 encoder is at hand.
bool WriteTestMp3(const std::string& path, int rate, int channels, int frames);

}  // namespace platform
