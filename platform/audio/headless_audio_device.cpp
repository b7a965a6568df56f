/*
 * Imitates a sound output whose opening can be made to fail; Render pulls frames straight from the
 * mixer, open or not.
 */
#include "platform/audio/headless_audio_device.h"

namespace platform {

bool HeadlessAudioDevice::Open() {
  openFailed_ = failOpen_;
  if (failOpen_) return false;
  open_ = true;
  return true;
}

std::vector<int16_t> HeadlessAudioDevice::Render(int frames) {
  // Two samples per frame; a count of zero or less gives an empty vector.
  std::vector<int16_t> out(static_cast<size_t>(frames > 0 ? frames : 0) * 2);
  if (frames > 0) GetMixer().Render(out.data(), frames);
  return out;
}

}  // namespace platform
