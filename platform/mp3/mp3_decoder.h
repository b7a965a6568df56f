// MP3 files decoded to 16-bit PCM for a mixer voice.
//
// The whole file is decoded when a music starts, outside the audio callback.
#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/audio/mixer.h"

namespace platform {

class Mp3Error : public std::runtime_error {
 public:
  enum Kind { kNotFound, kUnsupported };
  Mp3Error(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Raises Mp3Error for a missing file or one that holds no MPEG audio.
// Decoding stops after `maxSeconds` of sound.
std::shared_ptr<PcmSound> DecodeMp3File(const std::string& path, int maxSeconds = 20 * 60);

// A file decoded while it plays: the file is scanned for its exact length,
// the first second is decoded at once and the rest by a thread of its own,
// which publishes its progress in the sound's `ready` count. Destroying the
// object stops the thread. Raises Mp3Error like DecodeMp3File.
class Mp3Decoding {
 public:
  static std::unique_ptr<Mp3Decoding> Start(const std::string& path, int maxSeconds = 20 * 60);
  ~Mp3Decoding();
  Mp3Decoding(const Mp3Decoding&) = delete;
  Mp3Decoding& operator=(const Mp3Decoding&) = delete;

  const std::shared_ptr<PcmSound>& Sound() const { return sound_; }
  bool Finished() const { return sound_->ready.load() == INT64_MAX; }
  // Blocks until the whole file is decoded.
  void Wait();

 private:
  Mp3Decoding() = default;
  std::shared_ptr<PcmSound> sound_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace platform
