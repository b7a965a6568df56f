#include "media/MultiInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/clock/periodic_timer.h"
#include "platform/input/headless_input_device.h"
#include "platform/input/virtual_keys.h"

using namespace platform;
using B = TMultiInput;

namespace {

class MultiInputTest : public ::testing::Test {
 protected:
  HeadlessInputDevice dev;
  TMultiInput in{dev};

  void Tap(int vk) {
    dev.Press(vk);
    dev.Release(vk);
  }
};

TEST_F(MultiInputTest, DefaultKeyTable) {
  struct Row {
    int button;
    std::vector<int> keys;
  };
  const std::vector<Row> rows = {
      {B::btnDown, {VK_DOWN, VK_NUMPAD2, 'J', 0, 0, 0, 0, 0}},
      {B::btnLeft, {VK_LEFT, VK_NUMPAD4, 'H', 0, 0, 0, 0, 0}},
      {B::btnRight, {VK_RIGHT, VK_NUMPAD6, 'L', 0, 0, 0, 0, 0}},
      {B::btnUp, {VK_UP, VK_NUMPAD8, 'K', 0, 0, 0, 0, 0}},
      {B::btnDecision, {VK_SPACE, VK_RETURN, 0, 'Z', 0, 0, 0, 0}},
      {B::btnCancel, {VK_ESCAPE, VK_NUMPAD0, VK_INSERT, 'X', 'C', 'V', 'B', 'N'}},
      {B::btnMouseLeft, {0, 0, 0, 0, 0, 0, 0, 0}},
      {B::btnShift, {0, 0, 0, 0, 0, 0, 0, 0}},
      {B::btnControl, {0, 0, 0, 0, 0, 0, 0, 0}},
      {B::btnDigit0 + 0, {VK_NUMPAD0, '0', 0, 0, 0, 0, 0, 0}},
      {B::btnDigit0 + 7, {VK_NUMPAD7, '7', 0, 0, 0, 0, 0, 0}},
      {B::btnPlus, {VK_ADD, 0, 0, 0, 0, 0, 0, 0}},
      {B::btnMinus, {VK_SUBTRACT, 0, 0, 0, 0, 0, 0, 0}},
      {B::btnMultiply, {VK_MULTIPLY, 0, 0, 0, 0, 0, 0, 0}},
      {B::btnDivide, {VK_DIVIDE, 0, 0, 0, 0, 0, 0, 0}},
      {B::btnDecimal, {VK_DECIMAL, 0, 0, 0, 0, 0, 0, 0}},
  };
  in.SetKey(B::btnDecision, 2, 'Q');
  in.SetDefaultKeys();  // zeroes the whole table first
  for (const Row& r : rows)
    for (int s = 0; s < TMultiInput::kKeySlots; ++s)
      EXPECT_EQ(in.Key(r.button, s), r.keys[s]) << "button " << r.button << " slot " << s;
  EXPECT_EQ(in.RepeatInterval(), 4);
  EXPECT_EQ(in.JoystickId(), 0);
}

TEST_F(MultiInputTest, EachKeyOfTheTableSetsItsButton) {
  for (int b = 0; b < TMultiInput::kButtonCount; ++b)
    for (int s = 0; s < TMultiInput::kKeySlots; ++s) {
      int vk = in.Key(b, s);
      if (vk == 0) continue;
      dev.Press(vk);
      in.Update();
      EXPECT_TRUE(in.Held & B::Bit(b)) << "vk " << vk;
      dev.Release(vk);
      in.Flush();
    }
}

TEST_F(MultiInputTest, TriggeredOnlyInTheFrameOfThePress) {
  dev.Press('Z');
  in.Update();
  EXPECT_EQ(in.Held, B::Bit(B::btnDecision));
  EXPECT_EQ(in.Triggered, B::Bit(B::btnDecision));
  in.Update();
  EXPECT_EQ(in.Held, B::Bit(B::btnDecision));
  EXPECT_EQ(in.Triggered, 0u);
  dev.Release('Z');
  in.Update();
  EXPECT_EQ(in.Held, 0u);
  EXPECT_EQ(in.Triggered, 0u);
}

TEST_F(MultiInputTest, PressAndReleaseBetweenTwoFramesIsStillReported) {
  in.Update();
  Tap(VK_ESCAPE);
  in.Update();
  EXPECT_EQ(in.Triggered, B::Bit(B::btnCancel));
  in.Update();
  EXPECT_EQ(in.Triggered, 0u);
  EXPECT_EQ(in.Held, 0u);
}

// A tap let go before the frame is a press only: not held, so it neither
// repeats (a cursor step) nor gives a direction (a step on the map).
TEST_F(MultiInputTest, ATapBetweenTwoFramesIsPressedButNotHeld) {
  struct Case {
    int vk;
    int button;
    int32_t direction;  // while held
  };
  const Case cases[] = {{VK_DOWN, B::btnDown, 2},
                        {VK_LEFT, B::btnLeft, 4},
                        {'Z', B::btnDecision, 0},
                        {VK_LBUTTON, B::btnMouseLeft, 0},
                        {VK_LSHIFT, B::btnShift, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    in.Flush();
    Tap(c.vk);
    in.Update();
    EXPECT_EQ(in.Triggered, B::Bit(c.button));
    EXPECT_EQ(in.Held, 0u);
    EXPECT_EQ(in.Repeated, 0u);
    EXPECT_EQ(in.Direction, 0);
    // Held over the frame, the same key is held, repeats and steers.
    dev.Press(c.vk);
    in.Update();
    EXPECT_EQ(in.Triggered, B::Bit(c.button));
    EXPECT_EQ(in.Held, B::Bit(c.button));
    EXPECT_EQ(in.Repeated, B::Bit(c.button));
    EXPECT_EQ(in.Direction, c.direction);
    // Let go and struck again between two frames: pressed anew, still held.
    dev.Release(c.vk);
    dev.Press(c.vk);
    in.Update();
    EXPECT_EQ(in.Triggered, B::Bit(c.button));
    EXPECT_EQ(in.Held, B::Bit(c.button));
    dev.Release(c.vk);
  }
  // A joystick button tapped between two frames likewise.
  HeadlessInputDevice joy;
  joy.SetJoystickCount(1);
  TMultiInput pad(joy);
  pad.Update();
  joy.PressJoystickButton(2);
  joy.ReleaseJoystickButton(2);
  pad.Update();
  EXPECT_EQ(pad.Triggered, B::Bit(B::btnCancel));
  EXPECT_EQ(pad.Held, 0u);
  EXPECT_EQ(pad.Repeated, 0u);
}

TEST_F(MultiInputTest, AKeyOfTwoButtonsPressesBoth) {
  Tap(VK_NUMPAD0);  // cancel and digit 0
  in.Update();
  EXPECT_EQ(in.Triggered, B::Bit(B::btnCancel) | B::Bit(B::btnDigit0));
}

TEST_F(MultiInputTest, RepeatSchedule) {
  struct Case {
    int interval;
    std::vector<int> frames;  // 1-based frames in which the held key repeats, up to 40
  };
  const Case cases[] = {
      {4, {1, 24, 28, 32, 36, 40}},
      {2, {1, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40}},
      {7, {1}},  // the second fire would be at 6 x 7 = 42
  };
  for (const Case& c : cases) {
    HeadlessInputDevice d;
    TMultiInput t(d);
    t.SetRepeatInterval(c.interval);
    d.Press(VK_DOWN);
    std::vector<int> fired;
    for (int f = 1; f <= 40; ++f) {
      t.Update();
      if (t.Repeated & B::Bit(B::btnDown)) fired.push_back(f);
    }
    std::vector<int> want;
    for (int f : c.frames)
      if (f <= 40) want.push_back(f);
    EXPECT_EQ(fired, want) << "interval " << c.interval;
  }
}

TEST_F(MultiInputTest, NewPressRestartsRepeatWithTheHighestButton) {
  dev.Press(VK_DOWN);
  for (int f = 0; f < 10; ++f) in.Update();
  // Decision and cancel in one frame: cancel, the higher, repeats.
  dev.Press('Z');
  dev.Press('X');
  in.Update();
  EXPECT_EQ(in.Repeated, B::Bit(B::btnCancel));
  // Down is no longer the repeating button, though still held.
  int fires = 0;
  for (int f = 2; f <= 30; ++f) {
    in.Update();
    EXPECT_FALSE(in.Repeated & B::Bit(B::btnDown));
    if (in.Repeated & B::Bit(B::btnCancel)) ++fires;
  }
  EXPECT_EQ(fires, 2);  // frames 24 and 28 of cancel
  // Let go of cancel: no repeat while it is up, and the count pauses.
  dev.Release('X');
  in.Update();
  EXPECT_EQ(in.Repeated, 0u);
}

TEST_F(MultiInputTest, DirectionKeepsTheAxisThatWasNotTheLastSingleOne) {
  struct Step {
    std::vector<int> down;  // keys held in this frame
    int direction;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"right then down added", {{{VK_RIGHT}, 6}, {{VK_RIGHT, VK_DOWN}, 2}}},
      {"down then right added", {{{VK_DOWN}, 2}, {{VK_DOWN, VK_RIGHT}, 6}}},
      {"both after vertical", {{{VK_UP}, 8}, {{}, 0}, {{VK_DOWN, VK_RIGHT}, 6}}},
      {"both after horizontal", {{{VK_LEFT}, 4}, {{}, 0}, {{VK_DOWN, VK_RIGHT}, 2}}},
      {"left and right cancel", {{{VK_LEFT, VK_RIGHT}, 0}, {{VK_LEFT, VK_RIGHT, VK_UP}, 8}}},
      {"up and down cancel", {{{VK_UP, VK_DOWN}, 0}, {{VK_UP, VK_DOWN, VK_LEFT}, 4}}},
      {"both keep last axis", {{{VK_LEFT}, 4}, {{VK_LEFT, VK_UP}, 8}, {{VK_RIGHT, VK_DOWN}, 2}}},
  };
  for (const Case& c : cases) {
    HeadlessInputDevice d;
    TMultiInput t(d);
    int i = 0;
    for (const Step& s : c.steps) {
      d.ReleaseAll();
      for (int vk : s.down) d.Press(vk);
      t.Update();
      EXPECT_EQ(t.Direction, s.direction) << c.name << ", step " << i;
      ++i;
    }
  }
}

TEST_F(MultiInputTest, InactiveWindowReadsNothingAndHeldKeyPressesOnActivation) {
  dev.Press(VK_RETURN);
  in.Update();
  dev.SetActive(false);
  for (int f = 0; f < 3; ++f) {
    dev.Press(VK_LBUTTON);
    in.Update();
    EXPECT_EQ(in.Held, 0u);
    EXPECT_EQ(in.Triggered, 0u);
    EXPECT_EQ(in.Repeated, 0u);
    EXPECT_EQ(in.Direction, 0);
  }
  dev.Release(VK_LBUTTON);
  dev.SetActive(true);
  in.Update();
  EXPECT_EQ(in.Triggered, B::Bit(B::btnDecision));  // still held: pressed anew
}

TEST_F(MultiInputTest, AltBlocksTheKeyboardButtonsOnly) {
  dev.Press(VK_LMENU);
  dev.Press(VK_RETURN);
  dev.Press(VK_ESCAPE);
  dev.Press(VK_F4);
  dev.Press(VK_LSHIFT);
  dev.Press(VK_CONTROL);
  dev.Press(VK_RBUTTON);
  in.Update();
  EXPECT_EQ(in.Held, B::Bit(B::btnShift) | B::Bit(B::btnControl) | B::Bit(B::btnMouseRight));
  dev.ReleaseAll();
  in.Flush();
  // Alt+Enter struck between two frames, Alt let go first: no decision.
  dev.Press(VK_MENU);
  Tap(VK_RETURN);
  dev.Release(VK_MENU);
  in.Update();
  in.Update();
  EXPECT_EQ(in.Triggered, 0u);
  EXPECT_EQ(in.Held, 0u);
}

TEST_F(MultiInputTest, FlushLeavesNoPressBehind) {
  dev.Press('Z');
  Tap(VK_ESCAPE);
  in.Flush();
  EXPECT_EQ(in.Triggered, 0u);
  EXPECT_EQ(in.Repeated, 0u);
  EXPECT_EQ(in.Held, B::Bit(B::btnDecision));
}

TEST(MultiInputJoystick, ThresholdsAxesAndButtons) {
  HeadlessInputDevice dev;
  dev.SetJoystickCount(1, {0, 65535, 0, 65535});
  TMultiInput in(dev);
  ASSERT_FALSE(in.JoystickUnavailable());
  EXPECT_EQ(in.XLow(), 24576u);
  EXPECT_EQ(in.XHigh(), 40958u);
  EXPECT_EQ(in.YLow(), 24576u);
  EXPECT_EQ(in.YHigh(), 40958u);
  struct Case {
    uint32_t x, y;
    uint32_t held;
  };
  const Case cases[] = {
      {24575, 32767, B::Bit(B::btnLeft)},
      {24576, 32767, 0},
      {40958, 32767, 0},
      {40959, 32767, B::Bit(B::btnRight)},
      {32767, 24575, B::Bit(B::btnUp)},
      {32767, 40959, B::Bit(B::btnDown)},
      {0, 65535, B::Bit(B::btnLeft) | B::Bit(B::btnDown)},
  };
  for (const Case& c : cases) {
    dev.SetJoystickAxes(c.x, c.y);
    in.Update();
    EXPECT_EQ(in.Held, c.held) << c.x << "," << c.y;
  }
  dev.SetJoystickAxes(32767, 32767);
  const std::pair<int, uint32_t> buttons[] = {
      {1, B::Bit(B::btnDecision)},
      {2, B::Bit(B::btnCancel)},
      {3, B::Bit(B::btnDecision)},
      {4, B::Bit(B::btnShift)},
      {5, B::Bit(B::btnShift)},
      {6, B::Bit(B::btnShift)},
      {7, 0},
  };
  for (auto [button, held] : buttons) {
    dev.PressJoystickButton(button);
    in.Update();
    EXPECT_EQ(in.Held, held) << "button " << button;
    dev.ReleaseJoystickButton(button);
    in.Update();
  }
  // Alt does not block the joystick.
  dev.Press(VK_MENU);
  dev.PressJoystickButton(1);
  in.Update();
  EXPECT_EQ(in.Held, B::Bit(B::btnDecision));
}

TEST(MultiInputJoystick, UnusableJoysticksAreNeverRead) {
  struct Case {
    const char* name;
    int count;
    JoystickCaps caps;
    bool readable;
  };
  const Case cases[] = {
      {"none attached", 0, {0, 65535, 0, 65535}, true},
      {"position unreadable", 1, {0, 65535, 0, 65535}, false},
      {"range runs backwards", 1, {100, 10, 0, 65535}, true},
  };
  for (const Case& c : cases) {
    HeadlessInputDevice dev;
    dev.SetJoystickCount(c.count, c.caps);
    dev.SetJoystickReadable(c.readable);
    TMultiInput in(dev);
    EXPECT_TRUE(in.JoystickUnavailable()) << c.name;
    dev.SetJoystickReadable(true);
    dev.SetJoystickAxes(0, 0);
    dev.PressJoystickButton(1);
    in.Update();
    EXPECT_EQ(in.Held, 0u) << c.name;
  }
}

// A device fed in real time: the input object polls it on the host's timer.
// It counts the samples of 'Z', so the test can wait for the poll instead of
// guessing how long it takes.
class RealTimeDevice : public HeadlessInputDevice {
 public:
  bool PollOnThread() const override { return true; }
  KeySample SampleKey(int vk) override {
    const KeySample k = HeadlessInputDevice::SampleKey(vk);
    if (vk == 'Z') {
      ++samples;  // counted before downSamples, which the test waits on
      if (k.down || k.pressed) ++downSamples;
    }
    return k;
  }
  std::atomic<int> samples{0}, downSamples{0};
};

// Waits for an event of another thread; the deadline only keeps a broken
// poll from hanging the test.
bool WaitFor(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

// The poll on the timer's thread races the frames on this one: every tap is
// seen by exactly one frame. Each tap waits until a poll took it, a later
// poll saw the key up and a frame reported it, so two taps can never fall
// between the same two frames, however the threads are scheduled.
TEST(MultiInputThread, NoPressIsLostWhileFramesRunConcurrently) {
  RealTimeDevice dev;
  ThreadPeriodicTimers timers;
  TMultiInput in(dev, &timers);
  constexpr int kTaps = 12;
  std::atomic<int> seen{0};
  std::atomic<bool> done{false}, ok{true};
  std::thread keys([&] {
    for (int i = 0; i < kTaps && ok; ++i) {
      dev.Press('Z');
      dev.Release('Z');
      ok = WaitFor([&] { return dev.downSamples >= i + 1; });
      const int after = dev.samples;
      ok = ok && WaitFor([&] { return dev.samples > after; });
      ok = ok && WaitFor([&] { return seen >= i + 1; });
    }
    done = true;
  });
  // Frames run as fast as they can meanwhile, racing the poll.
  while (!done) {
    in.Update();
    if (in.Triggered & B::Bit(B::btnDecision)) ++seen;
  }
  keys.join();
  in.Update();
  if (in.Triggered & B::Bit(B::btnDecision)) ++seen;
  ASSERT_TRUE(ok) << "a tap was not seen (or the poll did not run)";
  EXPECT_EQ(seen, kTaps);
}

// Without a timer service a device fed in real time cannot be polled.
TEST(MultiInputThread, NoTimerNoInput) {
  RealTimeDevice dev;
  try {
    TMultiInput in(dev, nullptr);
    FAIL() << "made without a poll";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "无法获取时间");
  }
}

}  // namespace
