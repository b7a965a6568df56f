// audioplay [--sound] [--volume V] [--tempo T] [--balance B] [--seconds S]
//           [--full-rate] [--render out.wav] <file>
// Plays a music file (MIDI, WAVE, MP3) or, with --sound, a sound effect
// through the game's audio functions on the sound card; with --render it
// plays nothing and writes what would be heard into a WAVE file.
// --full-rate runs the MIDI synthesizer at the output's full rate.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/Sonvel.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/midi/midi_out.h"
#include "tools/audioplay/AudioPlay.h"

int main(int argc, char** argv) {
  AudioPlayOptions o;
  std::string render, file;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto num = [&](int& into) {
      if (i + 1 >= argc) return false;
      into = std::atoi(argv[++i]);
      return true;
    };
    if (a == "--sound") o.sound = true;
    else if (a == "--full-rate") o.fullRateSynth = true;
    else if (a == "--render" && i + 1 < argc) render = argv[++i];
    else if ((a == "--volume" && num(o.volume)) || (a == "--tempo" && num(o.tempo)) ||
             (a == "--balance" && num(o.balance)) || (a == "--seconds" && num(o.seconds))) {
    } else if (file.empty() && a.rfind("--", 0) != 0) file = a;
    else file.clear(), i = argc;
  }
  if (file.empty()) {
    std::fprintf(stderr,
                 "usage: audioplay [--sound] [--volume V] [--tempo T] [--balance B] [--seconds S] "
                 "[--full-rate] [--render out.wav] <file>\n");
    return 2;
  }
  std::string error;
  if (!render.empty()) {
    error = RenderToWave(file, render, o);
  } else {
    platform::SteadyClock clock;
    platform::WindowTimers timers(clock);
    platform::MainThreadQueue queue;
    auto device = platform::CreateSdlAudioDevice();
    platform::SynthQuality quality;
    quality.halfRate = !o.fullRateSynth;
    auto synth = platform::CreateSynthMidiOut(*device, "", quality);
    if (!device->Open()) std::fprintf(stderr, "audioplay: no sound device; nothing will be heard\n");
    TAudioServices s;
    s.clock = &clock;
    s.timers = &timers;
    s.queue = &queue;
    s.device = device.get();
    s.midi = synth.get();
    error = RunThroughFlatInterface(file, o, s, [&](int ms) {
      clock.SleepMs(ms);
      timers.Dispatch();
      queue.Dispatch();
    });
  }
  if (!error.empty()) {
    std::fprintf(stderr, "audioplay: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
