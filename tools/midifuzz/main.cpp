// Fuzz target for standard MIDI files. A file that parses into a song is
// also played for a simulated second and a half, so the start-up, the
// tempo changes and the loop jumps run on whatever the file holds.
#include <cstdint>
#include <vector>

#include "media/GameErrors.h"
#include "media/MidiPlay.h"
#include "platform/clock/clock.h"
#include "platform/midi/midi_out.h"

namespace {

// Takes every message and keeps none.
class NullMidiOut : public platform::MidiOut {
 public:
  void Open() override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  void ShortMsg(uint32_t) override {}
  void LongMsg(const uint8_t*, size_t) override {}
  void Reset() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::VirtualClock clock(0);
  static NullMidiOut out;
  static TMidiPlayer* player = new TMidiPlayer(out, clock);
  try {
    player->LoadFromMemory(data, size);
  } catch (const EGameError&) {
    return 0;
  }
  if (player->EventCount() == 0) return 0;
  player->Play();
  player->SetTempo(size % 2 ? 10000 : 100);
  for (int ms = 0; ms < 1500; ++ms) {
    clock.Advance(1);
    player->Tick();
  }
  player->Stop();
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "tools/dbfuzz/RandomDriver.h"

namespace {

void Track(std::vector<uint8_t>& f, const std::vector<uint8_t>& t) {
  const uint32_t n = static_cast<uint32_t>(t.size());
  f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  f.insert(f.end(), t.begin(), t.end());
}

// Two tracks: tempo changes, a system-exclusive message, running status,
// a text event, controller 111 and a program change.
std::vector<uint8_t> Seed() {
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
  Track(f, {0,  0xFF, 0x51, 3,    0x06, 0x1A, 0x80, 0, 0xF0, 3,  0x43, 0x10, 0xF7, 10, 0x90, 60,   100, 5,
            62, 90,   20,   0xFF, 0x51, 3,    0x01, 0, 0,    30, 0x80, 60,   0,    0,  0xFF, 0x2F, 0});
  Track(f, {3, 0xB0, 111, 0, 7, 0xFF, 0x01, 2, 'h', 'i', 0, 0xC0, 3, 40, 0x91, 64, 80, 0, 0xFF, 0x2F, 0});
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  return fuzzdriver::RunWholeInput(argc, argv, {Seed()}, LLVMFuzzerTestOneInput);
}
#endif
