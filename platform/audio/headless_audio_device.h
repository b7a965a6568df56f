// The audio output of tests and tools: nothing plays until Render is asked
// for a number of frames, so what would be heard can be measured.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_device.h"

namespace platform {

class HeadlessAudioDevice : public AudioDevice {
 public:
  explicit HeadlessAudioDevice(int rate = 44100) : AudioDevice(rate) {}
  bool Open() override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  bool OpenFailed() const override { return openFailed_; }

  // A device that cannot be opened (a machine without sound).
  void SetFailOpen(bool fail) { failOpen_ = fail; }

  // Interleaved stereo frames, as the sound card would have played them.
  std::vector<int16_t> Render(int frames);

 private:
  bool open_ = false;
  bool failOpen_ = false;
  bool openFailed_ = false;
};

}  // namespace platform
