// The periodic timers' twin on the virtual clock: a timer ticks on the thread
// that advances the clock, once for every period the clock passes, timers in
// the order their ticks fall due (in the order they were started when two
// fall due together). A jump of the clock (VirtualClock::Set) is no passage
// of time: every timer starts its period again from the new time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/periodic_timer.h"

namespace platform {

class HeadlessPeriodicTimers : public PeriodicTimers {
 public:
  // Becomes the clock's listener.
  explicit HeadlessPeriodicTimers(VirtualClock& clock);
  ~HeadlessPeriodicTimers() override;
  HeadlessPeriodicTimers(const HeadlessPeriodicTimers&) = delete;
  HeadlessPeriodicTimers& operator=(const HeadlessPeriodicTimers&) = delete;

  std::unique_ptr<PeriodicTimer> Start(int64_t periodMs, std::function<void()> tick) override;

  // Timers running now.
  int Count() const;

 private:
  struct Entry {
    int64_t period = 1;
    int64_t due = 0;
    uint64_t order = 0;
    std::function<void()> tick;
  };
  class Timer;
  void Moved(int64_t now, bool jumped);
  void Remove(const std::shared_ptr<Entry>& entry);

  VirtualClock& clock_;
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<Entry>> timers_;
  uint64_t started_ = 0;
  bool firing_ = false;
};

}  // namespace platform
