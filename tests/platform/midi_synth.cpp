#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/headless_audio_device.h"
#include "platform/midi/midi_out.h"

namespace {

TEST(MidiSynth, ANoteOnTheGeneralMidiSynthesizerIsHeard) {
  if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  platform::HeadlessAudioDevice dev;
  auto out = platform::CreateSynthMidiOut(dev);
  ASSERT_NO_THROW(out->Open());
  EXPECT_TRUE(out->IsOpen());
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  out->LongMsg(gmOn, sizeof gmOn);
  out->ShortMsg(0x90 | 60 << 8 | 110 << 16);
  auto sound = dev.Render(4410);
  int peak = 0;
  for (int16_t s : sound) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 200);
  out->Reset();
  dev.Render(44100);  // the release dies away
  sound = dev.Render(4410);
  peak = 0;
  for (int16_t s : sound) peak = std::max(peak, std::abs(int(s)));
  EXPECT_LT(peak, 50);
  out->Close();
  EXPECT_FALSE(out->IsOpen());
}

TEST(MidiSynth, NoSoundfontOrNoDeviceFailsToOpen) {
  platform::HeadlessAudioDevice dev;
  dev.SetFailOpen(true);
  auto out = platform::CreateSynthMidiOut(dev);
  if (!platform::FindGeneralMidiSoundfont().empty()) {
    EXPECT_THROW(out->Open(), platform::MidiOutError);
  }
  EXPECT_FALSE(out->IsOpen());
  out->ShortMsg(0x90 | 60 << 8 | 100 << 16);  // ignored while closed
  // A named soundfont that does not exist falls back to the system's.
  EXPECT_EQ(platform::FindGeneralMidiSoundfont("/nonexistent/x.sf2"), platform::FindGeneralMidiSoundfont());
}

}  // namespace
