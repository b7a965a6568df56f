// The sound output and the MIDI output over both twins. The headless device
// plays only when a test asks it to render, the SDL device (on the dummy
// audio driver) plays on its own thread in real time: the suite lets time
// pass on each and tests that what was started plays to its end. The MIDI
// twins are the recording output and the software synthesizer; what a note
// sounds like is tested with the synthesizer itself.
#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/headless_audio_device.h"
#include "platform/midi/headless_midi_out.h"
#include "platform/midi/midi_out.h"
#include "tests/platform/conformance/Twins.h"

namespace {

using namespace conformance;

template <typename Twin>
class AudioConformance : public ::testing::Test {
 protected:
  // Lets the output play for about ms milliseconds.
  void Play(int64_t ms) {
    if (auto* headless = dynamic_cast<platform::HeadlessAudioDevice*>(&audio))
      headless->Render(static_cast<int>(audio.GetMixer().OutputRate() * ms / 1000));
    else twin.Pass(ms);
  }
  // A MIDI output whose sound output cannot be opened.
  std::unique_ptr<platform::MidiOut> MidiWithoutSound(platform::HeadlessAudioDevice& silent) {
    silent.SetFailOpen(true);
    if constexpr (std::is_same_v<Twin, HeadlessTwin>) {
      auto out = std::make_unique<platform::RecordingMidiOut>(*twin.host.clock);
      out->SetFailOpen(true);
      return out;
    } else {
      return platform::CreateSynthMidiOut(silent);
    }
  }

  Twin twin;
  platform::AudioDevice& audio = *twin.host.audio;
  platform::MidiOut& midi = *twin.host.midi;
};
TYPED_TEST_SUITE(AudioConformance, BothTwins, TwinNames);

TYPED_TEST(AudioConformance, TheOutputOpensOnceClosesAndOpensAgain) {
  EXPECT_FALSE(this->audio.IsOpen());
  ASSERT_TRUE(this->audio.Open());
  EXPECT_TRUE(this->audio.IsOpen());
  EXPECT_TRUE(this->audio.Open());
  EXPECT_GT(this->audio.GetMixer().OutputRate(), 0);
  this->audio.Close();
  EXPECT_FALSE(this->audio.IsOpen());
  this->audio.Close();
  EXPECT_TRUE(this->audio.Open());
}

TYPED_TEST(AudioConformance, AStartedSoundPlaysToItsEnd) {
  ASSERT_TRUE(this->audio.Open());
  platform::Mixer& mixer = this->audio.GetMixer();
  auto sound = std::make_shared<platform::PcmSound>();
  sound->channels = 1;
  sound->rate = 22050;
  sound->samples.assign(2205, 1000);  // 0.1 s
  const int voice = mixer.CreateVoice(sound);
  ASSERT_NE(voice, 0);
  const int64_t before = mixer.RenderedMs();
  mixer.Play(voice, false);
  EXPECT_TRUE(PassUntil(this->twin, [&] {
    this->Play(10);
    return !mixer.IsPlaying(voice);
  }));
  EXPECT_GE(mixer.RenderedMs() - before, 100);
  mixer.DestroyVoice(voice);
}

TYPED_TEST(AudioConformance, MidiOutputTakesMessagesOnlyWhileOpen) {
  if constexpr (std::is_same_v<TypeParam, SdlTwin>) {
    if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  }
  platform::MidiOut& midi = this->midi;
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  EXPECT_FALSE(midi.IsOpen());
  midi.ShortMsg(0x7F3C90);  // closed: nothing happens
  midi.LongMsg(gmOn, sizeof gmOn);
  midi.Reset();
  ASSERT_NO_THROW(midi.Open());
  EXPECT_TRUE(midi.IsOpen());
  ASSERT_NO_THROW(midi.Open());  // open already
  midi.LongMsg(gmOn, sizeof gmOn);
  midi.ShortMsg(0x7F3C90);
  this->Play(20);
  midi.Reset();
  midi.Close();
  EXPECT_FALSE(midi.IsOpen());
  midi.ShortMsg(0x7F3C90);
  ASSERT_NO_THROW(midi.Open());
  midi.Close();
}

TYPED_TEST(AudioConformance, MidiOutputWithoutSoundFailsToOpenWithItsError) {
  platform::HeadlessAudioDevice silent;
  auto out = this->MidiWithoutSound(silent);
  EXPECT_THROW(out->Open(), platform::MidiOutError);
  EXPECT_FALSE(out->IsOpen());
  out->ShortMsg(0x7F3C90);
  out->Close();
}

}  // namespace
