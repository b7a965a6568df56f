// The state the input devices keep for a key and for a joystick's buttons:
// what is down, and what went down since the last sample. Both live in one
// atomic word, so a sample taken on another thread sees them from the same
// moment and a press is never taken twice (once as a new key down, once as
// its mark) nor missed between the two.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/input/input_device.h"

namespace platform {

// One key, held by up to 255 sources at once (both Shift keys hold VK_SHIFT).
class KeyState {
 public:
  bool Down() const { return (word_.load() & kCount) != 0; }
  // One more source holds the key; the first marks the press.
  void Press() {
    uint16_t old = word_.load();
    uint16_t next;
    do {
      if ((old & kCount) == kCount) return;
      next = static_cast<uint16_t>(((old & kCount) == 0 ? (old | kMark) : old) + 1);
    } while (!word_.compare_exchange_weak(old, next));
  }
  void Release() {
    uint16_t old = word_.load();
    do {
      if ((old & kCount) == 0) return;
    } while (!word_.compare_exchange_weak(old, static_cast<uint16_t>(old - 1)));
  }
  // Let go of by every source; a press not yet sampled stays marked.
  void ReleaseAll() { word_.fetch_and(kMark); }
  KeySample Sample() {
    const uint16_t old = word_.fetch_and(static_cast<uint16_t>(~kMark));
    return {(old & kCount) != 0, (old & kMark) != 0};
  }

 private:
  static constexpr uint16_t kCount = 0xFF, kMark = 0x100;
  std::atomic<uint16_t> word_{0};
};

// Up to 32 buttons: the buttons down in the low half of the word, the marks
// of those that went down in the high half.
class ButtonsState {
 public:
  uint32_t Held() const { return static_cast<uint32_t>(word_.load()); }
  // Button bits down from the start, without a mark.
  void Set(uint32_t held) { word_.store(held); }
  void Press(uint32_t bit) {
    uint64_t old = word_.load();
    uint64_t next;
    do {
      if (old & bit) return;
      next = old | bit | (uint64_t{bit} << 32);
    } while (!word_.compare_exchange_weak(old, next));
  }
  void Release(uint32_t bit) { word_.fetch_and(~uint64_t{bit}); }
  void ReleaseAll() { word_.fetch_and(~uint64_t{0xFFFFFFFFu}); }
  void Clear() { word_.store(0); }
  // The buttons down and those that went down since the last sample.
  void Sample(uint32_t& held, uint32_t& pressed) {
    const uint64_t old = word_.fetch_and(0xFFFFFFFFu);
    held = static_cast<uint32_t>(old);
    pressed = static_cast<uint32_t>(old >> 32);
  }

 private:
  std::atomic<uint64_t> word_{0};
};

}  // namespace platform
