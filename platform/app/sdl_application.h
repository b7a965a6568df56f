// The application on SDL: the event pump of the one window.
#pragma once

#include "platform/app/application.h"

union SDL_Event;

namespace platform {

class SdlApplication : public Application {
 public:
  SdlApplication(WindowTimers& timers, MainThreadQueue& queue);
  ~SdlApplication() override;
  void WaitMessage() override;
  void WaitMessageTimeout(int ms) override;
  bool ScreenSaverActive() override;
  void SetScreenSaverActive(bool active) override;
  bool KeyHeld(int key) const override;

 protected:
  void PumpEvents() override;

 private:
  void Handle(const SDL_Event& ev);
  WindowTimers& timers_;
  bool quietWait_ = false;
  MainThreadQueue& queue_;
};

}  // namespace platform
