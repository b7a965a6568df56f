// The input device over both twins: keys pressed by hand on the headless
// twin, key events pushed into SDL's queue (which the SDL twin's event watch
// sees as they are pushed) on the other. Neither machine has a joystick.
#include "platform/input/input_device.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/platform/conformance/Twins.h"

namespace {

using namespace conformance;
using platform::VK_A;

template <typename Twin>
class InputDeviceConformance : public ::testing::Test {
 protected:
  Twin twin;
  platform::InputDevice& input = *twin.host.input;
};
TYPED_TEST_SUITE(InputDeviceConformance, BothTwins, TwinNames);

// "down" and "pressed" of a sample, as a pair to compare.
std::pair<bool, bool> Sample(platform::InputDevice& input, int vk) {
  const platform::KeySample k = input.SampleKey(vk);
  return {k.down, k.pressed};
}
using P = std::pair<bool, bool>;

TYPED_TEST(InputDeviceConformance, AKeyIsDownWhileHeldAndAShortPressIsSampledOnce) {
  EXPECT_TRUE(this->input.Active());
  EXPECT_FALSE(this->input.KeyDown(VK_A));
  EXPECT_EQ(Sample(this->input, VK_A), P(false, false));

  this->twin.PushKeyDown(VK_A);
  EXPECT_TRUE(this->input.KeyDown(VK_A));
  EXPECT_EQ(Sample(this->input, VK_A), P(true, true));
  EXPECT_EQ(Sample(this->input, VK_A), P(true, false));  // still held, pressed before
  this->twin.PushKeyUp(VK_A);
  EXPECT_FALSE(this->input.KeyDown(VK_A));
  EXPECT_EQ(Sample(this->input, VK_A), P(false, false));

  // Down and up again between two samples: a press seen by the next sample
  // only, and never a key down.
  this->twin.PushKeyDown(VK_A);
  this->twin.PushKeyUp(VK_A);
  EXPECT_FALSE(this->input.KeyDown(VK_A));
  EXPECT_EQ(Sample(this->input, VK_A), P(false, true));
  EXPECT_EQ(Sample(this->input, VK_A), P(false, false));
}

TYPED_TEST(InputDeviceConformance, CodesOutsideTheKeysAndMissingJoysticksReadNothing) {
  for (int vk : {0, -1, 256, 100000}) {
    EXPECT_FALSE(this->input.KeyDown(vk)) << vk;
    EXPECT_EQ(Sample(this->input, vk), P(false, false)) << vk;
  }
  EXPECT_EQ(this->input.JoystickCount(), 0);
  platform::JoystickCaps caps;
  platform::JoystickPos pos;
  for (int id : {0, 1, -1}) {
    EXPECT_FALSE(this->input.GetJoystickCaps(id, caps)) << id;
    EXPECT_FALSE(this->input.GetJoystickPos(id, pos)) << id;
  }
}

}  // namespace
