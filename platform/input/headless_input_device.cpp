/*
 * Keeps keys, axes and buttons as a script sets them and answers the InputDevice queries from that
 * state. Press and Release feed the KeyState counters that KeyDown looks at and SampleKey reads
 * and unmarks; joystick buttons take the same path through ButtonsState.
 */
#include "platform/input/headless_input_device.h"

namespace platform {

namespace {

bool InRange(int vk) { return vk > 0 && vk < kVirtualKeyCount; }

}  // namespace

HeadlessInputDevice::HeadlessInputDevice() = default;

void HeadlessInputDevice::Press(int vk) {
  if (!InRange(vk) || keys_[vk].Down()) return;  // a held key does not press again
  keys_[vk].Press();
  // The generic key counts its holders: with both Shift keys pressed VK_SHIFT stands at 2, and
  // releasing one leaves it down.
  if (int g = GenericKeyOf(vk)) keys_[g].Press();
}

void HeadlessInputDevice::Release(int vk) {
  // A release without a press must not take away the generic key's count held by the other key of
  // the pair.
  if (!InRange(vk) || !keys_[vk].Down()) return;
  keys_[vk].Release();
  if (int g = GenericKeyOf(vk)) keys_[g].Release();
}

void HeadlessInputDevice::ReleaseAll() {
  for (auto& k : keys_) k.ReleaseAll();
}

void HeadlessInputDevice::SetActive(bool active) { active_.store(active); }

void HeadlessInputDevice::SetJoystickCount(int count, JoystickCaps caps) {
  joy_count_.store(count < 0 ? 0 : count);
  caps_ = caps;
  // Added in 64 bits so that large ranges cannot wrap; 0..65535 centres at 32767.
  joy_x_.store(static_cast<uint32_t>((uint64_t{caps.xMin} + caps.xMax) / 2));
  joy_y_.store(static_cast<uint32_t>((uint64_t{caps.yMin} + caps.yMax) / 2));
  joy_buttons_.Clear();
}

void HeadlessInputDevice::SetJoystickAxes(uint32_t x, uint32_t y) {
  joy_x_.store(x);
  joy_y_.store(y);
}

void HeadlessInputDevice::PressJoystickButton(int button) {
  // Keeps the shift within 0..31; button 1 is bit 0, button 32 is bit 31.
  if (button < 1 || button > 32) return;
  joy_buttons_.Press(1u << (button - 1));
}

void HeadlessInputDevice::ReleaseJoystickButton(int button) {
  if (button < 1 || button > 32) return;
  joy_buttons_.Release(1u << (button - 1));
}

void HeadlessInputDevice::SetJoystickReadable(bool readable) { joy_readable_.store(readable); }

bool HeadlessInputDevice::KeyDown(int vk) const { return InRange(vk) && keys_[vk].Down(); }

KeySample HeadlessInputDevice::SampleKey(int vk) { return InRange(vk) ? keys_[vk].Sample() : KeySample{}; }

bool HeadlessInputDevice::Active() const { return active_.load(); }

int HeadlessInputDevice::JoystickCount() const { return joy_count_.load(); }

bool HeadlessInputDevice::GetJoystickCaps(int id, JoystickCaps& caps) const {
  if (id < 0 || id >= joy_count_.load()) return false;
  caps = caps_;
  return true;
}

bool HeadlessInputDevice::GetJoystickPos(int id, JoystickPos& pos) {
  if (id < 0 || id >= joy_count_.load() || !joy_readable_.load()) return false;
  pos.x = joy_x_.load();
  pos.y = joy_y_.load();
  // Reached only once the read is sure to succeed, as sampling clears the press marks.
  joy_buttons_.Sample(pos.buttons, pos.pressed);
  return true;
}

}  // namespace platform
