/*
 * Reads the monotonic clock in whole milliseconds and sleeps the calling thread, taking a negative
 * sleep as zero.
 */
#include "platform/clock/clock.h"

#include <chrono>
#include <thread>

namespace platform {

int64_t SteadyClock::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepMs(int64_t ms) {
  if (ms < 0) ms = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
