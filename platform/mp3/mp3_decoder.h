// MP3 files decoded to 16-bit PCM for a mixer voice.
//
// The whole file is decoded when a music starts, outside the audio callback.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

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

}  // namespace platform
