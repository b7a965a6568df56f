// Services of the main thread's message loop that stand in for window
// timers and for messages posted to a hidden window.
//
// WindowTimers: timers that fire on the main thread while it pumps its
// messages (the presentation component's ProcessMessages and WaitFrame call
// Dispatch). A timer fires at most once per Dispatch, like a window timer.
//
// MainThreadQueue: other threads (the MIDI tick) post work here; the main
// thread runs it, in order, on its next Dispatch.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

class Clock;

class WindowTimers {
 public:
  explicit WindowTimers(Clock& clock) : clock_(clock) {}
  // Returns the timer's id (never 0).
  int Set(int64_t intervalMs, std::function<void()> onTimer);
  void Kill(int id);
  bool Active(int id) const;
  // Runs the timers that are due.
  void Dispatch();
  // Milliseconds until the next timer is due (-1 when there is none).
  int64_t NextDueIn();

 private:
  struct Timer {
    int64_t interval;
    int64_t due;
    std::function<void()> fn;
  };
  Clock& clock_;
  std::map<int, Timer> timers_;
  int nextId_ = 1;
};

class MainThreadQueue {
 public:
  // Wakes the main thread from its event wait after a Post (set by the host
  // whose event wait would otherwise sleep through posted work).
  void SetWakeup(std::function<void()> wake);
  void Post(std::function<void()> fn);
  // Runs everything posted so far; returns how many ran.
  int Dispatch();

 private:
  std::mutex mu_;
  std::vector<std::function<void()>> items_;
  std::function<void()> wake_;
};

}  // namespace platform
