// The SDL sound output where no sound device can be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/log/log.h"

namespace {

// Runs with SDL's audio driver set to name, as given to the player.
class SdlAudioWithDriver {
 public:
  explicit SdlAudioWithDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~SdlAudioWithDriver() { setenv("SDL_AUDIODRIVER", old_.c_str(), 1); }

 private:
  std::string old_ = "dummy";
};

TEST(SdlAudioDevice, WithoutASoundDeviceItSaysSoOnceAndStaysShut) {
  SdlAudioWithDriver driver("no-such-driver");
  platform::ScopedLogCapture log;
  auto device = platform::CreateSdlAudioDevice();
  EXPECT_FALSE(device->Open());
  EXPECT_FALSE(device->Open());
  EXPECT_FALSE(device->IsOpen());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("the game plays without sound"));
}

TEST(SdlAudioDevice, TheSoundLibraryPrintsNothingOfItsOwn) {
  // On a machine without a sound card ALSA's library fails to open its
  // default device and would print why; with a card the output opens.
  SdlAudioWithDriver driver("alsa");
  platform::ScopedLogCapture log;
  auto device = platform::CreateSdlAudioDevice();
  testing::internal::CaptureStderr();
  const bool opened = device->Open();
  const std::string printed = testing::internal::GetCapturedStderr();
  device->Close();
  EXPECT_EQ(printed, "");
  EXPECT_EQ(log.Contains("the game plays without sound"), !opened);
}

}  // namespace
