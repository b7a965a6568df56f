// The host's periodic timers: the virtual twin ticks once for every period
// the clock passes, the thread one ticks on its own and stops for good.
#include "platform/clock/periodic_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/headless_periodic_timer.h"

using namespace platform;

namespace {

TEST(HeadlessPeriodicTimers, TickOncePerPeriodPassedInDueOrder) {
  VirtualClock clock(1000);
  HeadlessPeriodicTimers timers(clock);
  std::string log;
  auto a = timers.Start(10, [&] { log += "a" + std::to_string(clock.NowMs() - 1000) + " "; });
  auto b = timers.Start(15, [&] { log += "b" + std::to_string(clock.NowMs() - 1000) + " "; });
  clock.Advance(9);
  EXPECT_EQ(log, "");
  // One advance over several periods: each tick in turn, a before b at 30.
  clock.Advance(21);
  EXPECT_EQ(log, "a30 b30 a30 a30 b30 ");
  log.clear();
  clock.SleepMs(10);
  EXPECT_EQ(log, "a40 ");
  b.reset();
  EXPECT_EQ(timers.Count(), 1);
  clock.Advance(20);
  EXPECT_EQ(log, "a40 a60 a60 ");
  // A jump starts the period again: no burst for the hours skipped.
  log.clear();
  clock.Set(1000 + 3600000);
  EXPECT_EQ(log, "");
  clock.Advance(10);
  EXPECT_EQ(log, "a3600010 ");
  a.reset();
  clock.Advance(100);
  EXPECT_EQ(log, "a3600010 ");
}

TEST(HeadlessPeriodicTimers, TicksMayMoveTheClockAndStopTheirTimer) {
  VirtualClock clock;
  HeadlessPeriodicTimers timers(clock);
  int ticks = 0;
  std::unique_ptr<PeriodicTimer> t;
  t = timers.Start(10, [&] {
    ++ticks;
    // Sleeping inside a tick passes time without ticking inside the tick.
    if (ticks == 1) clock.SleepMs(10);
    if (ticks == 3) t.reset();
  });
  clock.Advance(10);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(clock.NowMs(), 20);
  clock.Advance(50);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(timers.Count(), 0);
}

TEST(ThreadPeriodicTimers, TicksOnItsOwnThreadUntilStopped) {
  ThreadPeriodicTimers timers;
  std::atomic<int> ticks{0};
  std::atomic<bool> otherThread{true};
  const auto main = std::this_thread::get_id();
  auto t = timers.Start(1, [&] {
    if (std::this_thread::get_id() == main) otherThread = false;
    ++ticks;
  });
  ASSERT_NE(t, nullptr);
  while (ticks < 3) std::this_thread::yield();
  t.reset();
  const int stopped = ticks;
  // Nothing ticks once the destructor has returned.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ticks, stopped);
  EXPECT_TRUE(otherThread);
}

TEST(ThreadPeriodicTimers, ATimerMayStopItselfFromItsTick) {
  ThreadPeriodicTimers timers;
  std::unique_ptr<PeriodicTimer> t;
  std::atomic<bool> started{false}, stopped{false};
  std::atomic<int> ticks{0};
  t = timers.Start(1, [&] {
    while (!started) std::this_thread::yield();
    if (++ticks == 1) {
      t.reset();
      stopped = true;
    }
  });
  started = true;
  while (!stopped) std::this_thread::yield();
  EXPECT_EQ(ticks, 1);
}

}  // namespace
