// Periodic timers of the host: a tick every so many milliseconds, off the
// main loop (the input poll every 10 ms).
//
//   ThreadPeriodicTimers  : the real service; every timer ticks on a thread of
//                           its own, paced by the steady clock.
//   HeadlessPeriodicTimers: the twin on the virtual clock
//                           (platform/clock/headless_periodic_timer.h); a
//                           timer ticks on the thread that advances the
//                           clock, once for every period the clock passes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A running timer. Destroying it stops it: when the destructor returns, no
// tick runs or will run.
class PeriodicTimer {
 public:
  virtual ~PeriodicTimer() = default;
};

class PeriodicTimers {
 public:
  virtual ~PeriodicTimers() = default;
  // Ticks every periodMs (at least 1) from one period after now; null when
  // the system gives no timer.
  virtual std::unique_ptr<PeriodicTimer> Start(int64_t periodMs, std::function<void()> tick) = 0;
};

class ThreadPeriodicTimers : public PeriodicTimers {
 public:
  // A tick that comes more than a period late starts the schedule again
  // instead of ticking in a burst to catch up.
  std::unique_ptr<PeriodicTimer> Start(int64_t periodMs, std::function<void()> tick) override;
};

}  // namespace platform
