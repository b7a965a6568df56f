#include "platform/input/headless_input_device.h"

namespace platform {

namespace {

bool InRange(int vk) { return vk > 0 && vk < kVirtualKeyCount; }

}  // namespace

HeadlessInputDevice::HeadlessInputDevice() = default;

void HeadlessInputDevice::Change(int vk, bool down) {
  if (!InRange(vk)) return;
  if (down) {
    if (down_[vk].fetch_add(1) == 0) went_down_[vk].store(1);
  } else {
    uint8_t n = down_[vk].load();
    if (n > 0) down_[vk].store(static_cast<uint8_t>(n - 1));
  }
}

void HeadlessInputDevice::Press(int vk) {
  if (!InRange(vk) || down_[vk].load() > 0) return;  // a held key does not press again
  Change(vk, true);
  if (int g = GenericKeyOf(vk)) Change(g, true);
}

void HeadlessInputDevice::Release(int vk) {
  if (!InRange(vk) || down_[vk].load() == 0) return;
  Change(vk, false);
  if (int g = GenericKeyOf(vk)) Change(g, false);
}

void HeadlessInputDevice::ReleaseAll() {
  for (auto& d : down_) d.store(0);
}

void HeadlessInputDevice::SetActive(bool active) { active_.store(active); }

void HeadlessInputDevice::SetJoystickCount(int count, JoystickCaps caps) {
  joy_count_.store(count < 0 ? 0 : count);
  caps_ = caps;
  joy_x_.store(static_cast<uint32_t>((uint64_t{caps.xMin} + caps.xMax) / 2));
  joy_y_.store(static_cast<uint32_t>((uint64_t{caps.yMin} + caps.yMax) / 2));
  joy_buttons_.store(0);
  joy_went_down_.store(0);
}

void HeadlessInputDevice::SetJoystickAxes(uint32_t x, uint32_t y) {
  joy_x_.store(x);
  joy_y_.store(y);
}

void HeadlessInputDevice::PressJoystickButton(int button) {
  if (button < 1 || button > 32) return;
  uint32_t bit = 1u << (button - 1);
  if (!(joy_buttons_.fetch_or(bit) & bit)) joy_went_down_.fetch_or(bit);
}

void HeadlessInputDevice::ReleaseJoystickButton(int button) {
  if (button < 1 || button > 32) return;
  joy_buttons_.fetch_and(~(1u << (button - 1)));
}

void HeadlessInputDevice::SetJoystickReadable(bool readable) { joy_readable_.store(readable); }

bool HeadlessInputDevice::KeyDown(int vk) const { return InRange(vk) && down_[vk].load() > 0; }

bool HeadlessInputDevice::SampleKey(int vk) {
  if (!InRange(vk)) return false;
  bool went = went_down_[vk].exchange(0) != 0;
  return went || down_[vk].load() > 0;
}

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
  pos.buttons = joy_buttons_.load() | joy_went_down_.exchange(0);
  return true;
}

}  // namespace platform
