// audioplay: plays a music or sound file through the flat audio interface,
// or renders it headless into a WAVE file.
#pragma once

#include <functional>
#include <string>

#include "media/AudioSonvel.h"

struct AudioPlayOptions {
  bool sound = false;  // a sound effect (WAVE) instead of music
  int volume = 100, tempo = 100, balance = 50;
  // How long to play; 0: until the music ends or first loops (a sound: until
  // it ends), at most kLongest.
  int seconds = 0;
  // The synthesizer at the full output rate (see platform::SynthQuality).
  bool fullRateSynth = false;
  static constexpr int kLongest = 600;
};

// Starts `file` through the flat interface on `services` and calls `step`
// with the milliseconds to let pass (it renders or waits, and pumps the
// timers) until the file is done. "" or the reason it cannot play.
std::string RunThroughFlatInterface(const std::string& file, const AudioPlayOptions& options,
                                    const TAudioServices& services, const std::function<void(int ms)>& step);

// The same on a headless device with the General MIDI synthesizer, every
// frame written to `wavePath` (16-bit stereo, 44100 Hz).
std::string RenderToWave(const std::string& file, const std::string& wavePath,
                         const AudioPlayOptions& options);
