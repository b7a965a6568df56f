// The keyboard, the mouse buttons and the joysticks as the input object reads
// them.
//
// Every query is safe from any thread (an input poll on a periodic timer runs
// beside the main thread that pumps the events feeding the state). Keys are
// named by virtual key codes (platform/input/virtual_keys.h); VK_LBUTTON and
// VK_RBUTTON are the mouse buttons, VK_SHIFT, VK_CONTROL and VK_MENU either
// key of the pair. Code 0 and codes outside 1..255 are never down.
//
//   SDL twin      : CreateSdlInputDevice() (platform_sdl); the state is kept
//                   in atomics by an event watch, so only the pump calls SDL.
//   headless twin : platform::HeadlessInputDevice (platform_headless), whose
//                   keys, buttons and axes tests set by hand.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// A joystick's axis ranges, unsigned as the input object compares them.
struct JoystickCaps {
  uint32_t xMin = 0, xMax = 0;
  uint32_t yMin = 0, yMax = 0;
};

// A joystick's position: axes in the range of its caps, the buttons down with
// bit 0 for button 1, bit 1 for button 2, and so on, and the buttons that
// went down since the last read (down or let go again since).
struct JoystickPos {
  uint32_t x = 0, y = 0;
  uint32_t buttons = 0;
  uint32_t pressed = 0;
};

// A key as one sample sees it: down at the moment, and whether it went down
// since the last sample of the same key (down or let go again since).
struct KeySample {
  bool down = false;
  bool pressed = false;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;

  // Whether the key is down now (the asynchronous key state).
  virtual bool KeyDown(int vk) const = 0;

  // The key now and whether it went down since the last SampleKey of the same
  // key; clears that mark. The input poll reads keys through this, so a key
  // pressed and released between two polls is still seen once, as a press
  // and not as a key held.
  virtual KeySample SampleKey(int vk) = 0;

  // Whether the application is active (its window has the keyboard focus).
  // While it is not, the input object reads no key.
  virtual bool Active() const = 0;

  // The number of joysticks attached when the device was made.
  virtual int JoystickCount() const = 0;
  // False when joystick `id` is not there.
  virtual bool GetJoystickCaps(int id, JoystickCaps& caps) const = 0;
  // False when joystick `id` cannot be read. Reading clears the marks of the
  // buttons that went down, like SampleKey.
  virtual bool GetJoystickPos(int id, JoystickPos& pos) = 0;

  // True when the input object should sample the device every 10 ms on a
  // periodic timer (a device that can tell only its state of the moment);
  // false when the samples are taken on the main thread at each frame: the
  // SDL twin, whose state comes from the events with every press marked until
  // it is sampled, so that each frame sees what a 10 ms poll would, and the
  // headless twin, so a scripted key press acts at exactly the frame it is
  // set.
  virtual bool PollOnThread() const = 0;
};

// The SDL twin (defined in platform_sdl). Opens the joystick subsystem and
// the first joystick, and installs the event watch; call it on the main
// thread after SDL_Init. The watch is removed when the device is destroyed.
std::unique_ptr<InputDevice> CreateSdlInputDevice();

}  // namespace platform
