// The headless host, with its concrete parts open to tests and tools.
#pragma once

#include <memory>

#include "platform/app/headless_application.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/clock/clock.h"
#include "platform/clock/headless_periodic_timer.h"
#include "platform/dialog/message_box.h"
#include "platform/events/main_thread.h"
#include "platform/host.h"
#include "platform/input/headless_input_device.h"
#include "platform/midi/headless_midi_out.h"
#include "platform/video/headless_display.h"

namespace platform {

// Owns all its services by value; the constructor sets the base's pointers to them.
struct HeadlessHost : Host {
  HeadlessHost();
  // Must stay ahead of the timers, the application and the MIDI output: members are built in the
  // order declared, and those take a reference to this clock.
  VirtualClock virtualClock;
  HeadlessPeriodicTimers periodicTimers{virtualClock};
  WindowTimers windowTimers{virtualClock};
  MainThreadQueue mainQueue;
  HeadlessDisplay headlessDisplay;
  // Declared after the clock, window timers and queue it is given.
  HeadlessApplication headlessApp{virtualClock, windowTimers, mainQueue};
  RecordingMessageBox boxes;
  HeadlessInputDevice headlessInput;
  HeadlessAudioDevice headlessAudio;
  RecordingMidiOut recordingMidi{virtualClock};
};

}  // namespace platform
