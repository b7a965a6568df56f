/*
 * Keeps MIDI messages in memory, stamped with the clock's time, instead of sounding them. ShortMsg
 * and LongMsg append to one list under a mutex that also guards the reset count and the prepared
 * instruments; the getters return copies taken under it, so a caller's list doesn't change as more
 * messages arrive.
 */
#include "platform/midi/headless_midi_out.h"

namespace platform {

void RecordingMidiOut::Open() {
  if (failOpen_) throw MidiOutError("No MIDI output device is available.");
  open_ = true;
}

void RecordingMidiOut::ShortMsg(uint32_t msg) {
  Message m{clock_.NowMs(), {}};
  uint8_t status = static_cast<uint8_t>(msg & 0xFF);
  m.bytes.push_back(status);
  // Statuses C0 to DF carry one data byte, and F0 up is stored as the status alone: 0x403C90
  // becomes 90 3C 40, 0x05C1 becomes C1 05.
  int len = 3;
  if (status >= 0xC0 && status <= 0xDF) len = 2;
  if (status >= 0xF0) len = 1;
  if (len >= 2) m.bytes.push_back(static_cast<uint8_t>((msg >> 8) & 0xFF));
  if (len >= 3) m.bytes.push_back(static_cast<uint8_t>((msg >> 16) & 0xFF));
  std::lock_guard<std::mutex> g(mu_);
  messages_.push_back(std::move(m));
}

void RecordingMidiOut::LongMsg(const uint8_t* data, size_t size) {
  Message m{clock_.NowMs(), std::vector<uint8_t>(data, data + size)};
  std::lock_guard<std::mutex> g(mu_);
  messages_.push_back(std::move(m));
}

void RecordingMidiOut::Reset() {
  std::lock_guard<std::mutex> g(mu_);
  ++resets_;
}

std::vector<RecordingMidiOut::Message> RecordingMidiOut::Messages() const {
  std::lock_guard<std::mutex> g(mu_);
  return messages_;
}

void RecordingMidiOut::ClearMessages() {
  std::lock_guard<std::mutex> g(mu_);
  messages_.clear();
}

int RecordingMidiOut::ResetCount() const {
  std::lock_guard<std::mutex> g(mu_);
  return resets_;
}

void RecordingMidiOut::PrepareInstruments(const std::vector<MidiProgram>& programs) {
  std::lock_guard<std::mutex> g(mu_);
  prepared_ = programs;
}

std::vector<MidiProgram> RecordingMidiOut::Prepared() const {
  std::lock_guard<std::mutex> g(mu_);
  return prepared_;
}

}  // namespace platform
