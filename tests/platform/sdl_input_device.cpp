// The SDL input device on SDL's dummy drivers: its state comes from the
// events, and a press is kept until it is sampled, so the input object can
// sample it at each frame and still see a key pressed and let go between two
// frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input_device.h"
#include "platform/input/virtual_keys.h"

namespace {

void Key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

TEST(SdlInputDevice, APressLetGoBeforeTheSampleIsSeenOnce) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    auto device = platform::CreateSdlInputDevice();
    EXPECT_FALSE(device->PollOnThread());  // sampled at each frame
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_RETURN, false);
    SDL_PumpEvents();
    EXPECT_FALSE(device->KeyDown(platform::VK_RETURN));
    platform::KeySample k = device->SampleKey(platform::VK_RETURN);
    EXPECT_TRUE(k.pressed);
    EXPECT_FALSE(k.down);  // a press, never a key held
    EXPECT_FALSE(device->SampleKey(platform::VK_RETURN).pressed);
    // A key held is seen down at every sample until it is let go, and
    // pressed at the first.
    Key(SDL_SCANCODE_Z, true);
    SDL_PumpEvents();
    k = device->SampleKey('Z');
    EXPECT_TRUE(k.down && k.pressed);
    k = device->SampleKey('Z');
    EXPECT_TRUE(k.down && !k.pressed);
    Key(SDL_SCANCODE_Z, false);
    SDL_PumpEvents();
    k = device->SampleKey('Z');
    EXPECT_FALSE(k.down || k.pressed);
  }
  SDL_Quit();
}

}  // namespace
