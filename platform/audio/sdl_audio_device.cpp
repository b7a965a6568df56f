// SDL2 audio output: the callback runs the mixer and nothing else.
#include <SDL.h>

#include "platform/audio/audio_device.h"

namespace platform {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice() : AudioDevice(44100) {}
  ~SdlAudioDevice() override { SdlAudioDevice::Close(); }

  bool Open() override {
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // 11.6 ms: MIDI events sent between blocks land within it
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    GetMixer().SetOutputRate(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsOpen() const override { return device_ != 0; }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    d->GetMixer().Render(reinterpret_cast<int16_t*>(stream), len / 4);
  }

  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace platform
