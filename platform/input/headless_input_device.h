// The headless twin of the input device: tests and the play harness press
// keys, mouse buttons and joystick buttons and move the axes by hand.
//
// A Press followed by a Release before the next sample is still sampled once
// as a press (not as a key down), as on the real device.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/input/input_device.h"
#include "platform/input/key_state.h"
#include "platform/input/virtual_keys.h"

namespace platform {

class HeadlessInputDevice : public InputDevice {
 public:
  HeadlessInputDevice();

  // Keys (also VK_LBUTTON, VK_RBUTTON). VK_LSHIFT/VK_RSHIFT, VK_LCONTROL/
  // VK_RCONTROL and VK_LMENU/VK_RMENU also press VK_SHIFT, VK_CONTROL or
  // VK_MENU.
  void Press(int vk);
  void Release(int vk);
  void ReleaseAll();
  void SetActive(bool active);

  // Attaches a joystick with these ranges (0 for none); it starts centred.
  void SetJoystickCount(int count, JoystickCaps caps = {0, 65535, 0, 65535});
  void SetJoystickAxes(uint32_t x, uint32_t y);
  void PressJoystickButton(int button);  // 1-based
  void ReleaseJoystickButton(int button);
  // Makes reading the position fail.
  void SetJoystickReadable(bool readable);

  bool KeyDown(int vk) const override;
  KeySample SampleKey(int vk) override;
  bool Active() const override;
  int JoystickCount() const override;
  bool GetJoystickCaps(int id, JoystickCaps& caps) const override;
  bool GetJoystickPos(int id, JoystickPos& pos) override;
  bool PollOnThread() const override { return false; }

 private:
  std::array<KeyState, kVirtualKeyCount> keys_{};
  std::atomic<bool> active_{true};
  std::atomic<int> joy_count_{0};
  JoystickCaps caps_{};
  std::atomic<uint32_t> joy_x_{0}, joy_y_{0};
  ButtonsState joy_buttons_;
  std::atomic<bool> joy_readable_{true};
};

}  // namespace platform
