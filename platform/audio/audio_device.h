// The sound output: one stereo stream fed by the software mixer.
//
// Open starts the output (SDL's audio on the real host); it may fail, and the
// program then goes on silently. The headless twin renders only when a test
// asks for samples.
#pragma once

#include <memory>

#include "platform/audio/mixer.h"

namespace platform {

class AudioDevice {
 public:
  explicit AudioDevice(int rate = 44100) : mixer_(rate) {}
  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Starts the output once; true while it runs. Calling it again is cheap.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // True when the last Open failed: there is no sound device, and the
  // device has said so in the log.
  virtual bool OpenFailed() const = 0;

  Mixer& GetMixer() { return mixer_; }

 private:
  Mixer mixer_;
};

// platform_sdl: SDL2 audio, signed 16-bit stereo at 44100 Hz.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice();

}  // namespace platform
