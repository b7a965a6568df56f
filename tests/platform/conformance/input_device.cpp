// The input device over both twins: keys pressed by hand on the headless
// twin, key events pushed into SDL's queue (which the SDL twin's event watch
// sees as they are pushed) on the other. Neither machine has a joystick.
#include "platform/input/input_device.h"

#include <gtest/gtest.h>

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

TYPED_TEST(InputDeviceConformance, AKeyIsDownWhileHeldAndAShortPressIsSampledOnce) {
  EXPECT_TRUE(this->input.Active());
  EXPECT_FALSE(this->input.KeyDown(VK_A));
  EXPECT_FALSE(this->input.SampleKey(VK_A));

  this->twin.PushKeyDown(VK_A);
  EXPECT_TRUE(this->input.KeyDown(VK_A));
  EXPECT_TRUE(this->input.SampleKey(VK_A));
  EXPECT_TRUE(this->input.SampleKey(VK_A));  // still held
  this->twin.PushKeyUp(VK_A);
  EXPECT_FALSE(this->input.KeyDown(VK_A));
  EXPECT_FALSE(this->input.SampleKey(VK_A));

  // Down and up again between two samples: seen by the next one only.
  this->twin.PushKeyDown(VK_A);
  this->twin.PushKeyUp(VK_A);
  EXPECT_FALSE(this->input.KeyDown(VK_A));
  EXPECT_TRUE(this->input.SampleKey(VK_A));
  EXPECT_FALSE(this->input.SampleKey(VK_A));
}

TYPED_TEST(InputDeviceConformance, CodesOutsideTheKeysAndMissingJoysticksReadNothing) {
  for (int vk : {0, -1, 256, 100000}) {
    EXPECT_FALSE(this->input.KeyDown(vk)) << vk;
    EXPECT_FALSE(this->input.SampleKey(vk)) << vk;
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
