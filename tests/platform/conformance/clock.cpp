// The clock and the periodic timers, over both twins: the virtual clock with
// the timers that tick as it is advanced, and the steady clock with the
// timers that tick on threads of their own.
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock/periodic_timer.h"
#include "tests/platform/conformance/Twins.h"

namespace {

using namespace conformance;

template <typename Twin>
class ClockConformance : public ::testing::Test {
 protected:
  Twin twin;
  platform::Clock& clock = *twin.host.clock;
  platform::PeriodicTimers& timers = *twin.host.periodic;
};
TYPED_TEST_SUITE(ClockConformance, BothTwins, TwinNames);

TYPED_TEST(ClockConformance, TimeNeverGoesBackAndASleepLastsAtLeastItsLength) {
  const int64_t start = this->clock.NowMs();
  this->clock.SleepMs(3);
  const int64_t slept = this->clock.NowMs();
  EXPECT_GE(slept - start, 3);
  this->clock.SleepMs(0);
  this->clock.SleepMs(-5);  // returns at once, never back
  EXPECT_GE(this->clock.NowMs(), slept);
}

TYPED_TEST(ClockConformance, ATimerTicksEveryPeriodUntilItIsDestroyed) {
  std::atomic<int> ticks{0};
  auto timer = this->timers.Start(2, [&] { ++ticks; });
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(PassUntil(
      this->twin, [&] { return ticks.load() >= 3; }, 2));
  timer.reset();  // no tick runs or will run once this returns
  const int stopped = ticks.load();
  this->twin.Pass(20);
  EXPECT_EQ(ticks.load(), stopped);
}

TYPED_TEST(ClockConformance, NoTickBeforeTheFirstPeriodAndAZeroPeriodIsOneMillisecond) {
  std::atomic<int> slow{0}, fast{0};
  auto hourly = this->timers.Start(3600000, [&] { ++slow; });
  auto zero = this->timers.Start(0, [&] { ++fast; });
  EXPECT_TRUE(PassUntil(this->twin, [&] { return fast.load() >= 2; }));
  EXPECT_EQ(slow.load(), 0);
}

}  // namespace
