// SDL2 audio output: the callback runs the mixer and nothing else.
#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "platform/audio/audio_device.h"
#include "platform/log/log.h"

namespace platform {
namespace {

// ALSA's library prints each of its errors to standard error itself, eight
// lines for one machine without a sound card. Its error handler is set to
// one that says nothing before SDL first uses it; the library stays loaded
// (SDL loads the same one), so the handler holds for the whole run.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&QuietAlsaError);
    return true;
  }();
  (void)done;
}

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice() : AudioDevice(44100) {}
  ~SdlAudioDevice() override { Close(); }

  bool Open() override {
    if (device_ != 0) return true;
    // Without a sound device the game plays silently; trying again on every
    // sound would only stall it.
    if (failed_) return false;
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail();
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // 11.6 ms: MIDI events sent between blocks land within it
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      const bool result = Fail();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return result;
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
  bool OpenFailed() const override { return failed_; }

 private:
  bool Fail() {
    failed_ = true;
    const char* why = SDL_GetError();
    Log(std::string("No sound device could be opened") + (why && *why ? std::string(" (") + why + ")" : "") +
        "; the game plays without sound.");
    return false;
  }

  static void Callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    d->GetMixer().Render(reinterpret_cast<int16_t*>(stream), len / 4);
  }

  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace platform
