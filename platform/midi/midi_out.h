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

// An instrument a song chooses: a program in a bank (controller 0), or a
// drum kit (on the drum channel, channel 10).
struct MidiProgram {
  int bank = 0;
  int program = 0;
  bool drums = false;
  bool operator==(const MidiProgram& o) const {
    return bank == o.bank && program == o.program && drums == o.drums;
  }
};

class MidiOut {
 public:
  virtual ~MidiOut() = default;
  virtual void Open() = 0;  // raises MidiOutError; cheap when open already
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The output can sound. An output may open at once and get ready later
  // (the synthesizer loads its soundfont on a thread of its own): messages
  // sent before are dropped, so a sequencer holds its song until then.
  virtual bool Ready() const { return IsOpen(); }
  // Blocks until the output is ready or can no longer get ready; true when
  // it is ready.
  virtual bool WaitReady() { return Ready(); }
  virtual void ShortMsg(uint32_t msg) = 0;
  virtual void LongMsg(const uint8_t* data, size_t size) = 0;
  // Silences every channel at once (notes off, sustain released).
  virtual void Reset() = 0;
  // The instruments the next song chooses (the first song's, then each new
  // one's). An output that reads its instruments on demand reads these now,
  // on the caller's thread, so that no program change in the song waits for
  // the disk; those of the song before may be let go.
  virtual void PrepareInstruments(const std::vector<MidiProgram>& programs) { (void)programs; }
};

// What the synthesizer spends on its sound.
//   halfRate : voices are rendered at half the output rate (from 32 kHz
//              outputs up) and doubled by interpolation: twice as cheap, with
//              the treble above a quarter of the output rate lost. Events
//              then land on 128-frame steps of the output instead of 64.
//   polyphony: voices sounding at once; the quietest give way beyond it, so
//              a dense song cannot cost more than that many voices.
//   samplesOnDemand: the soundfont's samples are read when an instrument is
//              first chosen (a song's instruments when the song is prepared,
//              see PrepareInstruments), not all at once: the General MIDI
//              soundfont then holds megabytes instead of its 148. Off, the
//              whole soundfont is read when the synthesizer opens.
// Every voice uses linear interpolation; reverb and chorus are off.
struct SynthQuality {
  bool halfRate = true;
  int polyphony = 64;
  bool samplesOnDemand = true;
};

// The software synthesizer, rendering into the device's mixer. An empty
// soundfont name takes the system's General MIDI soundfont. Open checks the
// soundfont and the device and returns; the library and the soundfont are
// loaded on a thread of its own, and the output is Ready when they are. When
// either cannot be loaded the output closes again (IsOpen false, WaitReady
// false, every later Open raises) and says why in the log, once.
std::unique_ptr<MidiOut> CreateSynthMidiOut(AudioDevice& device, const std::string& soundfont = "",
                                            SynthQuality quality = SynthQuality());

// The soundfont bytes the synthesizers of this process have read so far: a
// soundfont's list of instruments when it loads, then its samples (all of
// them then, or each instrument's when it is first chosen, and again when it
// is chosen after it was let go). What a synthesizer holds of its soundfont
// is at most what it read.
int64_t SoundfontBytesRead();

// The soundfont the synthesizer would load: `preferred` when it exists, else
// the first of the system's usual General MIDI soundfonts; "" when none.
std::string FindGeneralMidiSoundfont(const std::string& preferred = "");

}  // namespace platform
