#include "media/MultiInput.h"

#include "media/GameErrors.h"
#include "platform/clock/periodic_timer.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "platform/input/virtual_keys.h"

using namespace platform;

TMultiInput::TMultiInput(platform::InputDevice& device, platform::PeriodicTimers* timers) : device_(device) {
  joystick_id_ = 0;
  repeat_interval_ = 4;
  SetDefaultKeys();
  SetUpJoystick();
  poll_on_thread_ = device_.PollOnThread();
  if (poll_on_thread_) {
    if (timers) poll_timer_ = timers->Start(10, [this] { Poll(); });
    if (!poll_timer_) throw EOutOfResources(kNoTimerText);
  }
}

TMultiInput::~TMultiInput() { poll_timer_.reset(); }

std::unique_ptr<TMultiInput> CreateMultiInput(platform::Host& host) {
  if (!host.input) return nullptr;
  return std::make_unique<TMultiInput>(*host.input, host.periodic);
}

bool TMultiInput::AsyncKeyDown(int vk) const { return device_.KeyDown(vk); }

void TMultiInput::SetDefaultKeys() {
  for (auto& button : keys_)
    for (auto& slot : button) slot.store(0);
  const int32_t table[5][kKeySlots] = {
      {VK_DOWN, VK_NUMPAD2, 'J'}, {VK_LEFT, VK_NUMPAD4, 'H'},    {VK_RIGHT, VK_NUMPAD6, 'L'},
      {VK_UP, VK_NUMPAD8, 'K'},   {VK_SPACE, VK_RETURN, 0, 'Z'},
  };
  for (int b = 0; b < 5; ++b)
    for (int s = 0; s < kKeySlots; ++s) keys_[b][s].store(table[b][s]);
  const int32_t cancel[kKeySlots] = {VK_ESCAPE, VK_NUMPAD0, VK_INSERT, 'X', 'C', 'V', 'B', 'N'};
  for (int s = 0; s < kKeySlots; ++s) keys_[btnCancel][s].store(cancel[s]);
  for (int d = 0; d <= 9; ++d) {
    keys_[btnDigit0 + d][0].store(VK_NUMPAD0 + d);
    keys_[btnDigit0 + d][1].store('0' + d);
  }
  keys_[btnPlus][0].store(VK_ADD);
  keys_[btnMinus][0].store(VK_SUBTRACT);
  keys_[btnMultiply][0].store(VK_MULTIPLY);
  keys_[btnDivide][0].store(VK_DIVIDE);
  keys_[btnDecimal][0].store(VK_DECIMAL);
}

void TMultiInput::SetUpJoystick() {
  joystick_unavailable_ = true;
  if (device_.JoystickCount() < 1) return;
  JoystickCaps caps;
  if (!device_.GetJoystickCaps(joystick_id_, caps)) return;
  // A range that runs backwards cannot be read.
  if (caps.xMax < caps.xMin || caps.yMax < caps.yMin) return;
  auto thresholds = [](uint32_t lo, uint32_t hi, uint32_t& low, uint32_t& high) {
    uint64_t centre = (uint64_t{hi} + lo) >> 1;
    uint64_t e = (uint64_t{hi - lo} >> 1) * 25 / 100;
    low = static_cast<uint32_t>(centre - e);
    high = static_cast<uint32_t>(centre + e);
  };
  thresholds(caps.xMin, caps.xMax, x_low_, x_high_);
  thresholds(caps.yMin, caps.yMax, y_low_, y_high_);
  JoystickPos pos;
  if (!device_.GetJoystickPos(joystick_id_, pos)) return;
  joystick_unavailable_ = false;
}

void TMultiInput::Poll() {
  // Each key once per sample: a key that stands in two buttons (NUMPAD0 is
  // cancel and digit 0) must not have its press taken by the first.
  std::array<int8_t, kVirtualKeyCount> seen;
  seen.fill(-1);
  auto sample = [&](int vk) -> KeySample {
    if (vk <= 0 || vk >= kVirtualKeyCount) return {};
    if (seen[vk] < 0) {
      const KeySample k = device_.SampleKey(vk);
      seen[vk] = static_cast<int8_t>((k.down ? 1 : 0) | (k.pressed ? 2 : 0));
    }
    return {(seen[vk] & 1) != 0, (seen[vk] & 2) != 0};
  };

  // Every source of every button, one bit each: down at this sample, and gone
  // down since the last one even when let go again already.
  std::array<uint16_t, kButtonCount> down{}, went{};
  auto add = [&](int button, int source, KeySample k) {
    if (k.down) down[button] |= static_cast<uint16_t>(1u << source);
    if (k.pressed) went[button] |= static_cast<uint16_t>(1u << source);
  };
  if (!joystick_unavailable_) {
    JoystickPos pos;
    if (device_.GetJoystickPos(joystick_id_, pos)) {
      const KeySample stick{true, false};
      if (pos.x < x_low_) add(btnLeft, kStickSource, stick);
      if (pos.x > x_high_) add(btnRight, kStickSource, stick);
      if (pos.y < y_low_) add(btnUp, kStickSource, stick);
      if (pos.y > y_high_) add(btnDown, kStickSource, stick);
      // Joystick buttons 1 and 3 decide, 2 cancels, 4 to 6 shift.
      const int buttonOf[6] = {btnDecision, btnCancel, btnDecision, btnShift, btnShift, btnShift};
      for (int j = 0; j < 6; ++j)
        add(buttonOf[j], kJoystickSource + j,
            {(pos.buttons & (1u << j)) != 0, (pos.pressed & (1u << j)) != 0});
    }
  }
  // Alt (down now or struck since) blocks the keyboard's buttons; their keys
  // are still taken, so the Enter of Alt+Enter never turns into a press once
  // Alt is let go.
  const KeySample altKey = sample(VK_MENU);
  const bool alt = altKey.down || altKey.pressed;
  std::array<std::array<int32_t, kKeySlots>, kButtonCount> vks{};
  for (int b = 0; b < kButtonCount; ++b)
    for (int s = 0; s < kKeySlots; ++s) {
      vks[b][s] = keys_[b][s].load(std::memory_order_relaxed);
      const KeySample k = sample(vks[b][s]);
      // A key in two slots of one button is one source of it.
      bool again = false;
      for (int t = 0; t < s; ++t) again = again || vks[b][t] == vks[b][s];
      if (!alt && !again) add(b, s, k);
    }
  // The mouse buttons, Shift and Control, whatever Alt does (once, when a
  // slot of the button counts the same key already).
  auto fixed = [&](int button, int vk) {
    const KeySample k = sample(vk);
    for (int s = 0; s < kKeySlots; ++s)
      if (!alt && vks[button][s] == vk) return;
    add(button, kFixedKeySource, k);
  };
  fixed(btnMouseLeft, VK_LBUTTON);
  fixed(btnMouseRight, VK_RBUTTON);
  fixed(btnShift, VK_SHIFT);
  fixed(btnControl, VK_CONTROL);

  if (!device_.Active()) {
    // Nothing acts in the background; a key still held when the window is
    // activated counts as pressed at the first sample after.
    sources_.fill(0);
    live_.store(0);
    pressed_.store(0);
    return;
  }
  // A button is pressed when it goes down. When none of its sources held it
  // at the last sample, any that is down now or went down since presses it:
  // a tap between two samples is a press and never a button held. When one
  // held it, another one struck or tapped is no press, nor is the one struck
  // again while another kept it down. Only the one source that held it alone,
  // let go and struck again since, with no other touched, presses it anew:
  // the button surely went up between. (Which came first of two sources
  // struck and let go between two samples is not known; the button is taken
  // as held throughout.)
  uint32_t now = 0, pressed = 0;
  for (int b = 0; b < kButtonCount; ++b) {
    const uint16_t before = sources_[b];
    if (down[b] != 0) now |= Bit(b);
    if (before == 0) {
      if ((down[b] | went[b]) != 0) pressed |= Bit(b);
    } else {
      const uint16_t touched = before | down[b] | went[b];
      const bool oneSource = (touched & (touched - 1)) == 0;
      if (oneSource && (went[b] & before) != 0) pressed |= Bit(b);
    }
    sources_[b] = down[b];
  }
  live_.store(now);
  pressed_.fetch_or(pressed);
}

void TMultiInput::Update() {
  if (!poll_on_thread_) Poll();
  Held = live_.load();
  // One exchange: a press recorded meanwhile stays for the next frame.
  Triggered = pressed_.exchange(0);

  if (Triggered != 0) {
    repeat_counter_ = 1;
    int highest = 31;
    while (!(Triggered & (1u << highest))) --highest;
    repeat_button_ = static_cast<uint8_t>(highest);
  }
  Repeated = 0;
  if (repeat_counter_ != 0 && (Held & Bit(repeat_button_))) {
    int32_t interval = repeat_interval_;
    if (repeat_counter_ == 1 || (repeat_counter_ >= 6 * interval && repeat_counter_ % interval == 0))
      Repeated |= Bit(repeat_button_);
    ++repeat_counter_;
    // A key held for years keeps its rhythm instead of overflowing.
    if (repeat_counter_ > 1000000000) repeat_counter_ -= interval * (500000000 / interval);
  }

  int v = ((Held & Bit(btnDown)) ? 1 : 0) - ((Held & Bit(btnUp)) ? 1 : 0);
  int h = ((Held & Bit(btnRight)) ? 1 : 0) - ((Held & Bit(btnLeft)) ? 1 : 0);
  if (v != 0 && h != 0) {
    // The axis that was not the last single one wins.
    if (last_axis_ == 0) v = 0;
    else h = 0;
  } else if (h != 0) {
    last_axis_ = 1;
  } else if (v != 0) {
    last_axis_ = 0;
  }
  if (v > 0) Direction = 2;
  else if (h < 0) Direction = 4;
  else if (h > 0) Direction = 6;
  else if (v < 0) Direction = 8;
  else Direction = 0;
}

void TMultiInput::Flush() {
  Update();
  Update();
}
