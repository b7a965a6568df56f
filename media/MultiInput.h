// The single input object: keyboard, mouse buttons and one joystick, sampled
// every 10 ms into 25 logical buttons, frozen once a frame into the sets the
// game reads.
//
// Buttons (bit i of a set is button i): 0 down, 1 left, 2 right, 3 up,
// 4 decision, 5 cancel, 6 left and 7 right mouse button, 8 shift, 9 control,
// 10..19 the digits 0..9, 20 plus, 21 minus, 22 multiply, 23 divide,
// 24 decimal point. Decision and cancel are read from Triggered, cursor
// movement from Repeated.
//
// Poll runs every 10 ms on the host's periodic timer when the device is fed
// in real time; otherwise Update takes one sample itself first. The live set
// and the pressed accumulator are atomics shared by the timer and the main
// thread; Update takes the accumulator with one exchange, so a press recorded
// while it runs belongs to the next frame instead of being lost. Held,
// Triggered, Repeated and Direction belong to the main thread alone, and the
// sources that held each button at the last sample to the poll.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "media/GameErrors.h"

namespace platform {
struct Host;
class InputDevice;
class PeriodicTimer;
class PeriodicTimers;
}  // namespace platform

class TMultiInput {
 public:
  static constexpr int kButtonCount = 25;
  static constexpr int kKeySlots = 8;

  enum Button : int {
    btnDown = 0,
    btnLeft = 1,
    btnRight = 2,
    btnUp = 3,
    btnDecision = 4,
    btnCancel = 5,
    btnMouseLeft = 6,
    btnMouseRight = 7,
    btnShift = 8,
    btnControl = 9,
    btnDigit0 = 10,  // ..19 the digits 0..9
    btnPlus = 20,
    btnMinus = 21,
    btnMultiply = 22,
    btnDivide = 23,
    btnDecimal = 24,
  };
  static constexpr uint32_t Bit(int button) { return 1u << button; }

  // Sets up the keys and the joystick and, for a device fed in real time,
  // starts the 10 ms poll on timers. Raises EOutOfResources "无法获取时间"
  // when the poll cannot be started.
  explicit TMultiInput(platform::InputDevice& device, platform::PeriodicTimers* timers = nullptr);
  ~TMultiInput();
  TMultiInput(const TMultiInput&) = delete;
  TMultiInput& operator=(const TMultiInput&) = delete;

  // The per-frame snapshot.
  void Update();
  // Update twice: a key pressed before it does not act afterwards.
  void Flush();
  // Fills the key table with the defaults.
  void SetDefaultKeys();
  // One sample of the devices (the 10 ms poll; any thread, one at a time).
  void Poll();
  // Whether the key (a virtual key code) is down at this moment, outside the
  // sampled buttons: the asynchronous key state.
  bool AsyncKeyDown(int vk) const;

  uint32_t Held = 0;
  uint32_t Triggered = 0;
  uint32_t Repeated = 0;
  int32_t Direction = 0;  // 0 none, 2 down, 4 left, 6 right, 8 up

  int32_t JoystickId() const { return joystick_id_; }
  int32_t RepeatInterval() const { return repeat_interval_; }
  // Frames; values below 1 are taken as 1.
  void SetRepeatInterval(int32_t frames) { repeat_interval_ = frames < 1 ? 1 : frames; }
  bool JoystickUnavailable() const { return joystick_unavailable_; }
  uint32_t XLow() const { return x_low_; }
  uint32_t XHigh() const { return x_high_; }
  uint32_t YLow() const { return y_low_; }
  uint32_t YHigh() const { return y_high_; }

  // The key table: virtual key codes, 0 for an empty slot.
  int32_t Key(int button, int slot) const { return keys_[button][slot]; }
  void SetKey(int button, int slot, int32_t vk) { keys_[button][slot] = vk; }

 private:
  void SetUpJoystick();

  platform::InputDevice& device_;
  int32_t joystick_id_ = 0;
  int32_t repeat_interval_ = 4;
  std::array<std::array<std::atomic<int32_t>, kKeySlots>, kButtonCount> keys_{};
  std::atomic<uint32_t> live_{0};
  std::atomic<uint32_t> pressed_{0};
  uint32_t x_low_ = 0, x_high_ = 0, y_low_ = 0, y_high_ = 0;
  uint8_t repeat_button_ = 0;
  int32_t repeat_counter_ = 0;
  uint8_t last_axis_ = 0;  // 1 horizontal, 0 vertical
  bool joystick_unavailable_ = true;
  // The sources of a button as the poll counts them: key slots 0..7, then the
  // button's own key (the mouse buttons, Shift, Control), the stick, and
  // joystick buttons 1..6.
  static constexpr int kFixedKeySource = kKeySlots;
  static constexpr int kStickSource = kFixedKeySource + 1;
  static constexpr int kJoystickSource = kStickSource + 1;
  static_assert(kJoystickSource + 6 <= 16);
  // Per button, the sources down at the last sample (the poll's own).
  std::array<uint16_t, kButtonCount> sources_{};

  bool poll_on_thread_ = false;
  // Last, so that it stops before anything the poll reads goes.
  std::unique_ptr<platform::PeriodicTimer> poll_timer_;
};

// Whether the button was newly pressed this frame (no input device: never).
inline bool ButtonTriggered(const TMultiInput* Input, int Button) {
  return Input && (Input->Triggered & TMultiInput::Bit(Button));
}

// The input object on the host's input device and timers; null when the host
// has no input device.
std::unique_ptr<TMultiInput> CreateMultiInput(platform::Host& host);
