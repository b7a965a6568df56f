// Time as the player sees it.
//
// Nothing outside a Clock reads wall time. Milliseconds are counted in 64 bits
// (a 32-bit count would wrap after 24.8 days).
//   SteadyClock : the real one (monotonic, with 1 ms sleeps).
//   VirtualClock: moves only when slept on or advanced, so a thousand frames
//                 of pacing run in microseconds and every timing rule can be
//                 tested exactly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() = 0;
  virtual void SleepMs(int64_t ms) = 0;
};

class SteadyClock : public Clock {
 public:
  int64_t NowMs() override;
  void SleepMs(int64_t ms) override;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(int64_t startMs = 0) : now_(startMs) {}
  int64_t NowMs() override { return now_.load(); }
  void SleepMs(int64_t ms) override { Advance(ms < 0 ? 0 : ms); }
  void Advance(int64_t ms) {
    const int64_t now = now_.fetch_add(ms) + ms;
    if (listener_) listener_(now, false);
  }
  // A jump to another time, not a passage of time.
  void Set(int64_t ms) {
    now_.store(ms);
    if (listener_) listener_(ms, true);
  }

  // Told after every Advance or SleepMs (jumped false) and every Set (jumped
  // true), on the thread that moved the clock; one listener (the headless
  // periodic timers), set before the clock is shared with other threads.
  void SetListener(std::function<void(int64_t nowMs, bool jumped)> listener) {
    listener_ = std::move(listener);
  }

 private:
  std::atomic<int64_t> now_;
  std::function<void(int64_t, bool)> listener_;
};

}  // namespace platform
