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

// What happens between two frames, on a device with a joystick: keys struck,
// let go or tapped (struck and let go again), joystick buttons (1-based)
// likewise, and the joystick's vertical axis.
using Act = std::function<void(HeadlessInputDevice&)>;
Act P(int vk) {
  return [vk](HeadlessInputDevice& d) { d.Press(vk); };
}
Act R(int vk) {
  return [vk](HeadlessInputDevice& d) { d.Release(vk); };
}
Act T(int vk) {
  return [vk](HeadlessInputDevice& d) {
    d.Press(vk);
    d.Release(vk);
  };
}
Act JP(int button) {
  return [button](HeadlessInputDevice& d) { d.PressJoystickButton(button); };
}
Act JR(int button) {
  return [button](HeadlessInputDevice& d) { d.ReleaseJoystickButton(button); };
}
Act JT(int button) {
  return [button](HeadlessInputDevice& d) {
    d.PressJoystickButton(button);
    d.ReleaseJoystickButton(button);
  };
}
Act AxisY(uint32_t y) {
  return [y](HeadlessInputDevice& d) { d.SetJoystickAxes(32767, y); };
}

// A button is pressed when it goes down: by any of its keys or joystick
// buttons while none of them held it at the last sample, or by a tap between
// two samples. A second source of a button already held is no new press,
// whether it is held or tapped; the one source that held it, let go and
// struck again between two samples, is.
TEST(MultiInputSources, ASecondSourceOfAHeldButtonIsNoNewPress) {
  constexpr uint32_t kDown = B::Bit(B::btnDown), kLeft = B::Bit(B::btnLeft), kRight = B::Bit(B::btnRight),
                     kUp = B::Bit(B::btnUp), kDecision = B::Bit(B::btnDecision),
                     kCancel = B::Bit(B::btnCancel), kMouse = B::Bit(B::btnMouseLeft),
                     kShift = B::Bit(B::btnShift);
  // The keypad's cursor keys are its digits too.
  constexpr uint32_t kDigit2 = B::Bit(B::btnDigit0 + 2), kDigit4 = B::Bit(B::btnDigit0 + 4),
                     kDigit6 = B::Bit(B::btnDigit0 + 6), kDigit8 = B::Bit(B::btnDigit0 + 8);
  struct Frame {
    std::vector<Act> before;  // done before this frame's Update
    uint32_t triggered;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      // A second key of a held button, held or tapped.
      {"Z held, Enter struck", {{{P('Z')}, kDecision}, {{P(VK_RETURN)}, 0}, {{R(VK_RETURN)}, 0}, {{}, 0}}},
      {"Z held, Enter tapped", {{{P('Z')}, kDecision}, {{T(VK_RETURN)}, 0}, {{T(VK_RETURN)}, 0}}},
      {"Space held, Z struck, Space let go", {{{P(VK_SPACE)}, kDecision}, {{P('Z')}, 0}, {{R(VK_SPACE)}, 0}}},
      {"X held, C struck", {{{P('X')}, kCancel}, {{P('C')}, 0}}},
      {"Esc held, V B N tapped", {{{P(VK_ESCAPE)}, kCancel}, {{T('V'), T('B'), T('N')}, 0}}},
      {"Insert held, keypad 0 struck: digit 0 only",
       {{{P(VK_INSERT)}, kCancel}, {{P(VK_NUMPAD0)}, B::Bit(B::btnDigit0)}}},
      {"Down held, keypad 2 struck (digit 2 only), J tapped",
       {{{P(VK_DOWN)}, kDown}, {{P(VK_NUMPAD2)}, kDigit2}, {{T('J')}, 0}}},
      {"Left held, keypad 4 struck (digit 4 only), H tapped",
       {{{P(VK_LEFT)}, kLeft}, {{P(VK_NUMPAD4)}, kDigit4}, {{T('H')}, 0}}},
      {"Right held, keypad 6 struck (digit 6 only), L tapped",
       {{{P(VK_RIGHT)}, kRight}, {{P(VK_NUMPAD6)}, kDigit6}, {{T('L')}, 0}}},
      {"Up held, keypad 8 struck (digit 8 only), K tapped",
       {{{P(VK_UP)}, kUp}, {{P(VK_NUMPAD8)}, kDigit8}, {{T('K')}, 0}}},
      {"left Shift held, right Shift struck", {{{P(VK_LSHIFT)}, kShift}, {{P(VK_RSHIFT)}, 0}}},
      // The joystick as the first or the second source.
      {"joystick 1 held, 3 struck, 1 let go", {{{JP(1)}, kDecision}, {{JP(3)}, 0}, {{JR(1)}, 0}}},
      {"joystick 1 held, Z tapped", {{{JP(1)}, kDecision}, {{T('Z')}, 0}}},
      {"Enter held, joystick 3 tapped", {{{P(VK_RETURN)}, kDecision}, {{JT(3)}, 0}}},
      {"X held, joystick 2 struck", {{{P('X')}, kCancel}, {{JP(2)}, 0}}},
      {"Shift held, joystick 4 struck, 5 and 6 tapped",
       {{{P(VK_LSHIFT)}, kShift}, {{JP(4)}, 0}, {{JT(5), JT(6)}, 0}}},
      {"joystick 5 held, Shift struck", {{{JP(5)}, kShift}, {{P(VK_RSHIFT)}, 0}}},
      {"stick down, J struck", {{{AxisY(65535)}, kDown}, {{P('J')}, 0}, {{AxisY(32767)}, 0}}},
      // Two sources of the button in one sample: one press.
      {"Z and Enter struck together", {{{P('Z'), P(VK_RETURN)}, kDecision}, {{}, 0}}},
      {"Z and Enter tapped together", {{{T('Z'), T(VK_RETURN)}, kDecision}, {{}, 0}}},
      // Rolled from one key to another between two samples: held throughout.
      {"Z rolled over to Enter", {{{P('Z')}, kDecision}, {{P(VK_RETURN), R('Z')}, 0}, {{R(VK_RETURN)}, 0}}},
      {"Z struck again while Enter holds", {{{P('Z'), P(VK_RETURN)}, kDecision}, {{R('Z'), P('Z')}, 0}}},
      // A tap between two samples presses once.
      {"Z tapped", {{{T('Z')}, kDecision}, {{}, 0}}},
      {"Z tapped in two frames", {{{T('Z')}, kDecision}, {{T('Z')}, kDecision}}},
      {"Z tapped, then Enter tapped", {{{T('Z')}, kDecision}, {{T(VK_RETURN)}, kDecision}}},
      {"joystick 2 tapped", {{{JT(2)}, kCancel}, {{}, 0}}},
      {"left mouse button clicked", {{{T(VK_LBUTTON)}, kMouse}, {{}, 0}}},
      // Let go, then another key: a new press.
      {"Z let go, then Enter struck", {{{P('Z')}, kDecision}, {{R('Z')}, 0}, {{P(VK_RETURN)}, kDecision}}},
      {"X let go, then C tapped", {{{P('X')}, kCancel}, {{R('X')}, 0}, {{T('C')}, kCancel}}},
      {"Down let go, then J struck", {{{P(VK_DOWN)}, kDown}, {{R(VK_DOWN)}, 0}, {{P('J')}, kDown}}},
      {"joystick 1 let go, then 3 struck", {{{JP(1)}, kDecision}, {{JR(1)}, 0}, {{JP(3)}, kDecision}}},
      {"joystick 4 let go, then Shift", {{{JP(4)}, kShift}, {{JR(4)}, 0}, {{P(VK_LSHIFT)}, kShift}}},
      // The one source that held the button, let go and struck again between
      // two samples, presses it anew.
      {"Z let go and struck again",
       {{{P('Z')}, kDecision}, {{R('Z'), P('Z')}, kDecision}, {{R('Z'), T('Z')}, kDecision}}},
      {"left mouse button clicked again",
       {{{P(VK_LBUTTON)}, kMouse}, {{R(VK_LBUTTON), P(VK_LBUTTON)}, kMouse}}},
      {"joystick 2 let go and struck again", {{{JP(2)}, kCancel}, {{JR(2), JP(2)}, kCancel}}},
      // Alt lifted over a held key: the key's button goes down then.
      {"Alt let go over Z", {{{P('Z')}, kDecision}, {{P(VK_LMENU)}, 0}, {{R(VK_LMENU)}, kDecision}}},
  };
  for (const Case& c : cases) {
    HeadlessInputDevice dev;
    dev.SetJoystickCount(1);
    TMultiInput in(dev);
    in.Update();
    int f = 1;
    for (const Frame& frame : c.frames) {
      for (const Act& act : frame.before) act(dev);
      in.Update();
      EXPECT_EQ(in.Triggered, frame.triggered) << c.name << ", frame " << f;
      ++f;
    }
  }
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

// A key that a button names twice (in two slots, or a slot and its own key)
// is one source: let go and struck again, it presses the button anew.
TEST_F(MultiInputTest, AKeyNamedTwiceByAButtonIsOneSource) {
  in.SetKey(B::btnDecision, 2, 'Z');
  in.SetKey(B::btnShift, 0, VK_SHIFT);
  const std::pair<int, int> keys[] = {{'Z', B::btnDecision}, {VK_LSHIFT, B::btnShift}};
  for (auto [vk, button] : keys) {
    SCOPED_TRACE(vk);
    dev.Press(vk);
    in.Update();
    EXPECT_EQ(in.Triggered, B::Bit(button));
    dev.Release(vk);
    dev.Press(vk);
    in.Update();
    EXPECT_EQ(in.Triggered, B::Bit(button));
    dev.Release(vk);
    in.Update();
  }
}

// Other sources of the repeating button, struck, tapped, let go and struck
// again while it stays held, leave its rhythm alone.
TEST(MultiInputSources, ASecondSourceKeepsTheRepeatRhythm) {
  struct Case {
    const char* name;
    int button;
    Act first;                                // struck before frame 1
    std::vector<std::pair<int, Act>> during;  // before the frame given
  };
  const Case cases[] = {
      {"down",
       B::btnDown,
       P(VK_DOWN),
       {{5, P('J')},
        {10, AxisY(65535)},
        {12, AxisY(32767)},
        {15, R(VK_DOWN)},
        {18, P(VK_DOWN)},
        {22, R('J')},
        {26, T('J')}}},
      {"decision",
       B::btnDecision,
       P('Z'),
       {{3, JP(1)}, {7, JT(3)}, {12, T(VK_RETURN)}, {20, R('Z')}, {25, P(VK_SPACE)}, {33, JR(1)}}},
  };
  for (const Case& c : cases) {
    HeadlessInputDevice dev;
    dev.SetJoystickCount(1);
    TMultiInput in(dev);
    c.first(dev);
    std::vector<int> fired;
    for (int f = 1; f <= 40; ++f) {
      for (const auto& [at, act] : c.during)
        if (at == f) act(dev);
      in.Update();
      EXPECT_EQ(in.Held & B::Bit(c.button), B::Bit(c.button)) << c.name << ", frame " << f;
      if (in.Repeated & B::Bit(c.button)) fired.push_back(f);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 24, 28, 32, 36, 40})) << c.name;
  }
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
// It counts the samples of one key ('Z' unless told), so the test can wait
// for the poll instead of guessing how long it takes.
class RealTimeDevice : public HeadlessInputDevice {
 public:
  explicit RealTimeDevice(int watched = 'Z') : watched_(watched) {}
  bool PollOnThread() const override { return true; }
  KeySample SampleKey(int vk) override {
    const KeySample k = HeadlessInputDevice::SampleKey(vk);
    if (vk == watched_) {
      ++samples;  // counted before downSamples, which the test waits on
      if (k.down || k.pressed) ++downSamples;
    }
    return k;
  }
  std::atomic<int> samples{0}, downSamples{0};

 private:
  const int watched_;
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

// Enter struck again and again on the timer's thread while Z holds the
// decision: the decision is pressed once, however the poll and the frames
// interleave. Each strike waits until a poll saw Enter down, a later poll saw
// it up, and two frames began after that; then Z and Enter are let go and a
// tap of Enter is the second press.
TEST(MultiInputThread, ASecondKeyOfAHeldButtonIsNoPressWhileFramesRunConcurrently) {
  RealTimeDevice dev(VK_RETURN);
  ThreadPeriodicTimers timers;
  TMultiInput in(dev, &timers);
  constexpr int kStrikes = 12;
  std::atomic<int> seen{0}, frames{0};
  std::atomic<bool> done{false}, ok{true};
  std::thread keys([&] {
    dev.Press('Z');
    ok = WaitFor([&] { return seen >= 1; });
    for (int i = 0; i < kStrikes && ok; ++i) {
      dev.Press(VK_RETURN);
      ok = WaitFor([&] { return dev.downSamples >= i + 1; });
      dev.Release(VK_RETURN);
      const int after = dev.samples;
      ok = ok && WaitFor([&] { return dev.samples > after; });
      const int framesAfter = frames;
      ok = ok && WaitFor([&] { return frames >= framesAfter + 2; });
    }
    dev.Release('Z');
    const int after = dev.samples;
    ok = ok && WaitFor([&] { return dev.samples > after; });
    const int framesAfter = frames;
    ok = ok && WaitFor([&] { return frames >= framesAfter + 2; });
    dev.Press(VK_RETURN);
    dev.Release(VK_RETURN);
    ok = ok && WaitFor([&] { return seen >= 2; });
    done = true;
  });
  while (!done) {
    in.Update();
    if (in.Triggered & B::Bit(B::btnDecision)) ++seen;
    ++frames;
  }
  keys.join();
  in.Update();
  if (in.Triggered & B::Bit(B::btnDecision)) ++seen;
  EXPECT_TRUE(ok) << "a press was not seen (or the poll did not run)";
  EXPECT_EQ(seen, 2);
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
