// The MIDI output the sequencer sends to: a General MIDI synthesizer.
//
// ShortMsg takes the packed form: status in bits 0..7, first data byte in
// bits 8..15, second in bits 16..23. LongMsg takes a whole system-exclusive
// message, F0 included. Open may fail (no synthesizer, no soundfont); it
// then raises MidiOutError with the system's text.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class AudioDevice;
class Clock;

class MidiOutError : public std::runtime_error {
 public:
  explicit MidiOutError(const std::string& text) : std::runtime_error(text) {}
};

class MidiOut {
 public:
  virtual ~MidiOut() = default;
  virtual void Open() = 0;  // raises MidiOutError; cheap when open already
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual void ShortMsg(uint32_t msg) = 0;
  virtual void LongMsg(const uint8_t* data, size_t size) = 0;
  // Silences every channel at once (notes off, sustain released).
  virtual void Reset() = 0;
};

// The software synthesizer, rendering into the device's mixer. An empty
// soundfont name takes the system's General MIDI soundfont.
std::unique_ptr<MidiOut> CreateSynthMidiOut(AudioDevice& device, const std::string& soundfont = "");

// The soundfont the synthesizer would load: `preferred` when it exists, else
// the first of the system's usual General MIDI soundfonts; "" when none.
std::string FindGeneralMidiSoundfont(const std::string& preferred = "");

}  // namespace platform
