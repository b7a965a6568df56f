#include "platform/app/sdl_application.h"

#include <SDL.h>

#include <algorithm>

#include "platform/events/main_thread.h"

namespace platform {

namespace {

// Virtual key codes of the keys the window itself acts on, and of the
// modifier and letter keys a key-state query may ask about.
int VirtualKeyOf(SDL_Keycode k) {
  if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + (k - SDLK_F1);
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 0x0D;
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_SPACE:
      return 0x20;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
      return 0x12;
    default:
      return 0;
  }
}

SDL_Scancode ScancodeOf(int vk) {
  if (vk >= 0x70 && vk <= 0x7B) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - 0x70));
  if (vk >= 'A' && vk <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
  if (vk >= '1' && vk <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
  switch (vk) {
    case '0':
      return SDL_SCANCODE_0;
    case 0x0D:
      return SDL_SCANCODE_RETURN;
    case 0x1B:
      return SDL_SCANCODE_ESCAPE;
    case 0x20:
      return SDL_SCANCODE_SPACE;
    case 0x10:
      return SDL_SCANCODE_LSHIFT;
    case 0x11:
      return SDL_SCANCODE_LCTRL;
    case 0x12:
      return SDL_SCANCODE_LALT;
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

}  // namespace

SdlApplication::SdlApplication(WindowTimers& timers, MainThreadQueue& queue)
    : Application(timers, queue), timers_(timers), queue_(queue) {
  // Work posted by another thread (the MIDI tick) ends the event wait at once.
  queue_.SetWakeup([] {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  });
}

SdlApplication::~SdlApplication() { queue_.SetWakeup(nullptr); }

void SdlApplication::Handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      RequestClose();
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          RequestClose();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetActive(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetActive(false);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          DeliverPaint();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      KeyEvent e;
      e.key = VirtualKeyOf(ev.key.keysym.sym);
      const Uint16 mod = ev.key.keysym.mod;
      e.alt = (mod & KMOD_ALT) != 0;
      e.shift = (mod & KMOD_SHIFT) != 0;
      e.ctrl = (mod & KMOD_CTRL) != 0;
      e.repeat = ev.key.repeat != 0;
      if (e.key != 0) DeliverKey(e);
      break;
    }
    default:
      break;
  }
}

void SdlApplication::PumpEvents() {
  // Right after a wait that saw no event the queue was just found empty; an
  // event arriving since waits for the next wait, at most a millisecond.
  if (quietWait_) {
    quietWait_ = false;
    return;
  }
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Handle(ev);
}

void SdlApplication::WaitMessage() {
  // A due window timer or work posted by another thread must also end the
  // wait, so it lasts at most until the next timer and never above 10 ms.
  const int64_t due = timers_.NextDueIn();
  const int slice = due < 0 ? 10 : static_cast<int>(std::min<int64_t>(due, 10));
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, slice)) Handle(ev);
}

void SdlApplication::WaitMessageTimeout(int ms) {
  SDL_Event ev;
  quietWait_ = false;
  if (SDL_WaitEventTimeout(&ev, std::max(ms, 0))) Handle(ev);
  else quietWait_ = true;
}

bool SdlApplication::ScreenSaverActive() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void SdlApplication::SetScreenSaverActive(bool active) {
  if (active) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
}

bool SdlApplication::KeyHeld(int key) const {
  SDL_PumpEvents();
  SDL_Scancode sc = ScancodeOf(key);
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  int n = 0;
  const Uint8* state = SDL_GetKeyboardState(&n);
  if (sc == SDL_SCANCODE_LSHIFT) return state[SDL_SCANCODE_LSHIFT] || state[SDL_SCANCODE_RSHIFT];
  if (sc == SDL_SCANCODE_LCTRL) return state[SDL_SCANCODE_LCTRL] || state[SDL_SCANCODE_RCTRL];
  if (sc == SDL_SCANCODE_LALT) return state[SDL_SCANCODE_LALT] || state[SDL_SCANCODE_RALT];
  return sc < n && state[sc] != 0;
}

}  // namespace platform
