#include <SDL.h>

#include "platform/app/sdl_application.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/clock/periodic_timer.h"
#include "platform/dialog/sdl_message_box.h"
#include "platform/events/main_thread.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "platform/midi/midi_out.h"
#include "platform/video/sdl_display.h"

namespace platform {

namespace {

struct SdlHost : Host {
  SdlHost() {
    // The screen-saver setting is the system's until the player switches it
    // off, so that it can be given back as it was.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A failure leaves the video subsystem down; opening the window then
    // reports it.
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    clock = &steadyClock;
    display = &sdlDisplay;
    app = &sdlApp;
    messageBox = &box;
    timers = &windowTimers;
    queue = &mainQueue;
    periodic = &periodicTimers;
    // The devices of their own layers; each opens its SDL subsystem itself.
    inputDevice = CreateSdlInputDevice();
    audioDevice = CreateSdlAudioDevice();
    midiOut = CreateSynthMidiOut(*audioDevice);
    input = inputDevice.get();
    audio = audioDevice.get();
    midi = midiOut.get();
  }
  ~SdlHost() override {
    midiOut.reset();
    audioDevice.reset();
    inputDevice.reset();
    sdlDisplay.Close();
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  bool started = false;
  SteadyClock steadyClock;
  WindowTimers windowTimers{steadyClock};
  MainThreadQueue mainQueue;
  ThreadPeriodicTimers periodicTimers;
  SdlDisplay sdlDisplay;
  SdlApplication sdlApp{windowTimers, mainQueue};
  SdlMessageBox box;
  std::unique_ptr<InputDevice> inputDevice;
  std::unique_ptr<AudioDevice> audioDevice;
  std::unique_ptr<MidiOut> midiOut;
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost() { return std::make_unique<SdlHost>(); }

}  // namespace platform
