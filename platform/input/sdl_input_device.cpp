// The input device on SDL.
//
// An event watch sees every event as the main thread's pump takes it from the
// system and keeps the key, mouse-button and joystick state in atomics, so
// the input poll (another thread) never calls SDL. Each key event names the
// virtual key it pressed; its release lifts that same key even when NumLock
// changed in between.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/input/input_device.h"
#include "platform/input/key_state.h"
#include "platform/input/virtual_keys.h"

namespace platform {

namespace {

// Keypad keys name digits with NumLock on, and the cursor block without.
int KeypadKey(SDL_Scancode sc, bool numLock) {
  switch (sc) {
    case SDL_SCANCODE_KP_0:
      return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_1:
      return numLock ? VK_NUMPAD1 : VK_END;
    case SDL_SCANCODE_KP_2:
      return numLock ? VK_NUMPAD2 : VK_DOWN;
    case SDL_SCANCODE_KP_3:
      return numLock ? VK_NUMPAD3 : VK_NEXT;
    case SDL_SCANCODE_KP_4:
      return numLock ? VK_NUMPAD4 : VK_LEFT;
    case SDL_SCANCODE_KP_5:
      return numLock ? VK_NUMPAD5 : VK_CLEAR;
    case SDL_SCANCODE_KP_6:
      return numLock ? VK_NUMPAD6 : VK_RIGHT;
    case SDL_SCANCODE_KP_7:
      return numLock ? VK_NUMPAD7 : VK_HOME;
    case SDL_SCANCODE_KP_8:
      return numLock ? VK_NUMPAD8 : VK_UP;
    case SDL_SCANCODE_KP_9:
      return numLock ? VK_NUMPAD9 : VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? VK_DECIMAL : VK_DELETE;
    default:
      // Tells VirtualKeyOf that this is no keypad key, so it goes on looking.
      return 0;
  }
}

// Letters and the main row's digits follow the keyboard layout; every other
// key is named by its place.
int VirtualKeyOf(const SDL_Keysym& ks) {
  SDL_Keycode kc = ks.sym;
  // On a French layout the key in the place of Q types "a" and so gives 'A'.
  if (kc >= SDLK_a && kc <= SDLK_z) return 'A' + static_cast<int>(kc - SDLK_a);
  if (kc >= SDLK_0 && kc <= SDLK_9) return '0' + static_cast<int>(kc - SDLK_0);
  SDL_Scancode sc = ks.scancode;
  // Keypad keys have key codes of their own, outside the digit range above, so they do get here.
  if (int k = KeypadKey(sc, (ks.mod & KMOD_NUM) != 0)) return k;
  // Reached by layouts whose keys give no Latin letter, such as a Cyrillic one; the key's place
  // then names the letter.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  // Does the same for a main row that gives other signs unshifted, as the French one does. SDL
  // numbers the place of 0 after 9, so 0 has its own case below.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_0:
      return '0';
    // Several places share one virtual key here. Each counts as a holder in KeyState, so VK_RETURN
    // stays down until the last of them is let go.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_RETURN2:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
      return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
      return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
      return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
      return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
      return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
      return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
      return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
      return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK:
      return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
      return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
      return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
      return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    case SDL_SCANCODE_APPLICATION:
      return VK_APPS;
    case SDL_SCANCODE_LCTRL:
      return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
      return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT:
      return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
      return VK_RSHIFT;
    case SDL_SCANCODE_LALT:
      return VK_LMENU;
    case SDL_SCANCODE_RALT:
      return VK_RMENU;
    case SDL_SCANCODE_LGUI:
      return VK_LWIN;
    case SDL_SCANCODE_RGUI:
      return VK_RWIN;
    default:
      return 0;
  }
}

// Turns SDL events into key, button and axis state. Watch hands each event to OnEvent, which
// updates the atomics; the query methods read only those and fields fixed by the constructor.
class SdlInputDevice : public InputDevice {
 public:
  SdlInputDevice() {
    // Without the subsystem the device still works for keys and mouse, with a joystick count of 0.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
      joystick_subsystem_ = true;
      SDL_JoystickEventState(SDL_ENABLE);
      int n = SDL_NumJoysticks();
      joy_count_ = n > 0 ? n : 0;
      // Only the first joystick is opened, whatever the count says, so the joystick queries refuse
      // every id but 0.
      if (joy_count_ > 0) joystick_ = SDL_JoystickOpen(0);
      if (joystick_) {
        joy_instance_ = SDL_JoystickInstanceID(joystick_);
        // Events tell only of changes, so the position and buttons of the moment are read once
        // here.
        joy_x_.store(AxisValue(SDL_JoystickGetAxis(joystick_, 0)));
        joy_y_.store(AxisValue(SDL_JoystickGetAxis(joystick_, 1)));
        uint32_t buttons = 0;
        int nb = SDL_JoystickNumButtons(joystick_);
        // The mask has 32 bits; further buttons are left out.
        for (int b = 0; b < nb && b < 32; ++b)
          if (SDL_JoystickGetButton(joystick_, b)) buttons |= 1u << b;
        // Set leaves no press mark, so a button already held at the start is not taken for a new
        // press.
        joy_buttons_.Set(buttons);
        joy_readable_.store(true);
      }
    }
    // Comes last, so that no event reaches the object before its joystick fields are filled.
    SDL_AddEventWatch(&SdlInputDevice::Watch, this);
  }

  ~SdlInputDevice() override {
    // The watch holds a bare pointer to this object, so it goes before anything else is taken
    // down.
    SDL_DelEventWatch(&SdlInputDevice::Watch, this);
    if (joystick_) SDL_JoystickClose(joystick_);
    if (joystick_subsystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  bool KeyDown(int vk) const override { return vk > 0 && vk < kVirtualKeyCount && keys_[vk].Down(); }

  KeySample SampleKey(int vk) override {
    return vk > 0 && vk < kVirtualKeyCount ? keys_[vk].Sample() : KeySample{};
  }

  bool Active() const override { return active_.load(); }
  int JoystickCount() const override { return joy_count_; }

  bool GetJoystickCaps(int id, JoystickCaps& caps) const override {
    // Goes on succeeding after the joystick is unplugged; only GetJoystickPos fails then.
    if (id != 0 || !joystick_) return false;
    caps = JoystickCaps{0, 65535, 0, 65535};
    return true;
  }

  bool GetJoystickPos(int id, JoystickPos& pos) override {
    if (id != 0 || !joystick_ || !joy_readable_.load()) return false;
    pos.x = joy_x_.load();
    pos.y = joy_y_.load();
    // Clears the press marks, so two readers would take presses from each other.
    joy_buttons_.Sample(pos.buttons, pos.pressed);
    return true;
  }

  // The state is kept from the events as they come, with every press marked
  // until it is sampled, so sampling at each frame sees what a poll every
  // 10 ms would, without a thread waking a hundred times a second.
  bool PollOnThread() const override { return false; }

 private:
  // SDL's axes run -32768..32767; the input object compares 0..65535.
  static uint32_t AxisValue(Sint16 v) { return static_cast<uint32_t>(static_cast<int32_t>(v) + 32768); }

  // The range check also lets OnKey pass on a 0 from GenericKeyOf without a test of its own.
  void Down(int vk) {
    if (vk > 0 && vk < kVirtualKeyCount) keys_[vk].Press();
  }
  void Up(int vk) {
    if (vk > 0 && vk < kVirtualKeyCount) keys_[vk].Release();
  }
  void ReleaseEverything() {
    for (auto& k : keys_) k.ReleaseAll();
    // A key let go while another window had the focus may send no release here. A code left in its
    // slot would make OnKey ignore the next press of that key.
    pressed_by_.fill(0);
  }

  // Pairs each press with its release through pressed_by_, indexed by scancode: a press stores the
  // virtual key, the release reads it back and empties the slot.
  void OnKey(const SDL_KeyboardEvent& k, bool down) {
    int sc = static_cast<int>(k.keysym.scancode);
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    if (down) {
      // An auto-repeat or a second down event must not add a count, since the one release to come
      // takes away only one.
      if (k.repeat || pressed_by_[sc] != 0) return;
      int vk = VirtualKeyOf(k.keysym);
      if (vk == 0) return;
      // Virtual key codes lie below 256, so a byte holds them, and 0 is free to mean "not
      // pressed".
      pressed_by_[sc] = static_cast<uint8_t>(vk);
      Down(vk);
      // Left Shift presses VK_LSHIFT and VK_SHIFT; with right Shift added VK_SHIFT counts 2, and
      // it comes up only when both have been released.
      Down(GenericKeyOf(vk));
    } else {
      int vk = pressed_by_[sc];
      // No press is on record: the key has no virtual code, or a loss of focus has already lifted
      // it.
      if (vk == 0) return;
      pressed_by_[sc] = 0;
      Up(vk);
      Up(GenericKeyOf(vk));
    }
  }

  static int MouseKey(Uint8 button) {
    switch (button) {
      case SDL_BUTTON_LEFT:
        return VK_LBUTTON;
      case SDL_BUTTON_RIGHT:
        return VK_RBUTTON;
      case SDL_BUTTON_MIDDLE:
        return VK_MBUTTON;
      default:
        return 0;
    }
  }

  // SDL ignores what a watch returns, so the 1 does not filter anything.
  static int SDLCALL Watch(void* self, SDL_Event* e) {
    static_cast<SdlInputDevice*>(self)->OnEvent(*e);
    return 1;
  }

  void OnEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
        active_.store(true);  // keys come only to the window with the focus
        OnKey(e.key, true);
        break;
      case SDL_KEYUP:
        OnKey(e.key, false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // mouse_down_ lets a button add one count at most, and the release below take away only a
        // count that was added. Buttons MouseKey does not know give 0 and are dropped.
        if (int vk = MouseKey(e.button.button); vk != 0 && !mouse_down_[vk]) {
          mouse_down_[vk] = true;
          Down(vk);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (int vk = MouseKey(e.button.button); vk != 0 && mouse_down_[vk]) {
          mouse_down_[vk] = false;
          Up(vk);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          active_.store(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          active_.store(false);
          // Releases that happen in another window are not sure to arrive, so everything held is
          // lifted here; otherwise a key could stay down for good. Presses not yet sampled keep
          // their marks.
          ReleaseEverything();
          mouse_down_.fill(false);
        }
        break;
      case SDL_JOYAXISMOTION:
        // Events name a joystick by its instance id, not by the index 0 it was opened with.
        if (joystick_ && e.jaxis.which == joy_instance_) {
          if (e.jaxis.axis == 0) joy_x_.store(AxisValue(e.jaxis.value));
          if (e.jaxis.axis == 1) joy_y_.store(AxisValue(e.jaxis.value));
        }
        break;
      case SDL_JOYBUTTONDOWN:
        // SDL counts buttons from 0, so its button 0 becomes bit 0, which JoystickPos calls button
        // 1.
        if (joystick_ && e.jbutton.which == joy_instance_ && e.jbutton.button < 32)
          joy_buttons_.Press(1u << e.jbutton.button);
        break;
      case SDL_JOYBUTTONUP:
        if (joystick_ && e.jbutton.which == joy_instance_ && e.jbutton.button < 32)
          joy_buttons_.Release(1u << e.jbutton.button);
        break;
      case SDL_JOYDEVICEREMOVED:
        if (joystick_ && e.jdevice.which == joy_instance_) {
          // Nothing sets this back to true, so a joystick plugged in again is not read by this
          // device.
          joy_readable_.store(false);
          joy_buttons_.ReleaseAll();
        }
        break;
      default:
        break;
    }
  }

  std::array<KeyState, kVirtualKeyCount> keys_{};
  // Touched by the event watch alone.
  std::array<uint8_t, SDL_NUM_SCANCODES> pressed_by_{};
  // Indexed by virtual key; the three mouse codes are 1, 2 and 4, so 8 entries are enough.
  std::array<bool, 8> mouse_down_{};
  std::atomic<bool> active_{true};

  bool joystick_subsystem_ = false;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID joy_instance_ = -1;
  // Set in the constructor and left alone, so later plugging and unplugging does not change it.
  int joy_count_ = 0;
  // 32768 is the centre, what AxisValue gives for 0.
  std::atomic<uint32_t> joy_x_{32768}, joy_y_{32768};
  ButtonsState joy_buttons_;
  // Stays false until a joystick has been opened and its first state stored.
  std::atomic<bool> joy_readable_{false};
};

}  // namespace

std::unique_ptr<InputDevice> CreateSdlInputDevice() { return std::make_unique<SdlInputDevice>(); }

}  // namespace platform
