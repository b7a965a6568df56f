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
  void Advance(int64_t ms) { now_.fetch_add(ms); }
  void Set(int64_t ms) { now_.store(ms); }

 private:
  std::atomic<int64_t> now_;
};

}  // namespace platform
