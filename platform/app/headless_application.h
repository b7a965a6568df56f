// The headless application: events are scripted (keys, close requests,
// activation, repaints), each at a time on the virtual clock or at once, and
// waiting for events advances the virtual clock instead of blocking.
#pragma once

#include <deque>
#include <functional>
#include <set>

#include "platform/app/application.h"

namespace platform {

class VirtualClock;

class HeadlessApplication : public Application {
 public:
  HeadlessApplication(VirtualClock& clock, WindowTimers& timers, MainThreadQueue& queue)
      : Application(timers, queue), clock_(clock) {}

  void WaitMessage() override;
  void WaitMessageTimeout(int ms) override;
  bool ScreenSaverActive() override { return screenSaver_; }
  void SetScreenSaverActive(bool active) override { screenSaver_ = active; }
  bool KeyHeld(int key) const override { return held_.count(key) != 0; }

  // Scripted events, delivered by the first pump at or after atMs (-1: the next pump).
  void PostKey(const KeyEvent& e, int64_t atMs = -1);
  void PostClose(int64_t atMs = -1);
  void PostActivate(bool active, int64_t atMs = -1);
  void PostPaint(int64_t atMs = -1);
  // The asynchronous key state.
  void SetKeyHeld(int key, bool held);
  // Called at the start of every pump, before the scripted events are delivered.
  std::function<void()> onPump;
  int PumpCount() const { return pumps_; }
  int WaitMessageCount() const { return waits_; }

 protected:
  void PumpEvents() override;

 private:
  enum class Kind { Key, Close, Activate, Paint };
  struct Event {
    int64_t at;
    Kind kind;
    KeyEvent key;
    bool active;
  };
  void Post(Event e);
  bool AnyDue() const;
  int64_t NextAt() const;  // -1 when none is waiting

  VirtualClock& clock_;
  std::deque<Event> events_;  // in posting order
  std::set<int> held_;
  bool screenSaver_ = true;
  int pumps_ = 0;
  int waits_ = 0;
};

}  // namespace platform
