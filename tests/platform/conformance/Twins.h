// The two twins of the platform as the conformance suites drive them: the
// headless host of tests and tools, and the SDL host of the program on SDL's
// dummy video and audio drivers. Each suite is a typed test over both, so a
// contract that one twin keeps and the other drifts from fails here.
//
// Where the twins differ by design, the suites test what they share and say
// so; the twin says how it is driven:
//   Pass(ms)      lets time pass: the headless twin advances its virtual
//                 clock, the SDL twin sleeps on the steady one;
//   PushKey...    an event from the user: scripted on the headless twin,
//                 pushed into SDL's queue on the other (where the input
//                 device's event watch and the application's pump see it as
//                 they would a real one).
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/clock/clock.h"
#include "platform/headless_host.h"
#include "platform/host.h"
#include "platform/input/virtual_keys.h"

namespace conformance {

struct HeadlessTwin {
  HeadlessTwin() : owned(platform::CreateHeadlessHost()), host(*owned) {}

  void Pass(int64_t ms) { owned->virtualClock.Advance(ms); }
  // A key going down (seen by the application's key catcher and by the input
  // device) and coming up again.
  void PushKeyDown(int vk, bool alt = false) {
    platform::KeyEvent e;
    e.key = vk;
    e.alt = alt;
    owned->headlessApp.PostKey(e);
    owned->headlessInput.Press(vk);
  }
  void PushKeyUp(int vk) { owned->headlessInput.Release(vk); }
  void PushQuit() { owned->headlessApp.PostClose(); }

  std::unique_ptr<platform::HeadlessHost> owned;
  platform::Host& host;
};

struct SdlTwin {
  SdlTwin() : owned(MakeHost()), host(*owned) {}

  void Pass(int64_t ms) { host.clock->SleepMs(ms); }
  void PushKeyDown(int vk, bool alt = false) { PushKey(SDL_KEYDOWN, vk, alt); }
  void PushKeyUp(int vk) { PushKey(SDL_KEYUP, vk, false); }
  void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<platform::Host> owned;
  platform::Host& host;

 private:
  static std::unique_ptr<platform::Host> MakeHost() {
    // The dummy drivers, also when a suite is run by hand; and never a
    // message box on a desktop that a test would wait on.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return platform::CreateSdlHost();
  }
  // The few keys the suites press.
  static void PushKey(Uint32 type, int vk, bool alt) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    if (vk >= 'A' && vk <= 'Z') {
      e.key.keysym.sym = SDLK_a + (vk - 'A');
      e.key.keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
    } else if (vk >= platform::VK_F1 && vk <= platform::VK_F12) {
      e.key.keysym.sym = SDLK_F1 + (vk - platform::VK_F1);
      e.key.keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - platform::VK_F1));
    }
    e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&e);
  }
};

// Names the typed tests by their twin.
struct TwinNames {
  template <typename T>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<T, HeadlessTwin>) return "Headless";
    else return "Sdl";
  }
};

using BothTwins = ::testing::Types<HeadlessTwin, SdlTwin>;

// Lets time pass in steps until done() holds; false when it never did. The
// bound only keeps a broken twin from hanging the suite: a working one is
// done long before, however busy the machine.
template <typename Twin, typename Done>
bool PassUntil(Twin& twin, Done done, int64_t stepMs = 1, int maxSteps = 20000) {
  for (int i = 0; i < maxSteps; ++i) {
    if (done()) return true;
    twin.Pass(stepMs);
  }
  return done();
}

}  // namespace conformance
