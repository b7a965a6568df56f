// A MIDI output that records every message with the time it was sent.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/midi/midi_out.h"

namespace platform {

class RecordingMidiOut : public MidiOut {
 public:
  struct Message {
    int64_t timeMs;
    std::vector<uint8_t> bytes;  // status first; short messages have 1..3 bytes
    bool Is(uint8_t status, int data1 = -1) const {
      return !bytes.empty() && bytes[0] == status && (data1 < 0 || (bytes.size() > 1 && bytes[1] == data1));
    }
  };

  explicit RecordingMidiOut(Clock& clock) : clock_(clock) {}
  void Open() override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  bool Ready() const override { return open_ && ready_; }
  void ShortMsg(uint32_t msg) override;
  void LongMsg(const uint8_t* data, size_t size) override;
  void Reset() override;
  void PrepareInstruments(const std::vector<MidiProgram>& programs) override;

  void SetFailOpen(bool fail) { failOpen_ = fail; }
  // An output that opens at once and gets ready later, like a synthesizer
  // loading its soundfont.
  void SetReady(bool ready) { ready_ = ready; }
  std::vector<Message> Messages() const;
  void ClearMessages();
  int ResetCount() const;
  // The instruments of the last PrepareInstruments.
  std::vector<MidiProgram> Prepared() const;

 private:
  Clock& clock_;
  bool open_ = false;
  bool failOpen_ = false;
  std::atomic<bool> ready_{true};
  mutable std::mutex mu_;
  std::vector<Message> messages_;
  int resets_ = 0;
  std::vector<MidiProgram> prepared_;
};

}  // namespace platform
