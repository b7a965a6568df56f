/*
 * Runs each timer on its own thread, which sleeps on a condition variable until the next due time
 * or a stop. Handle and thread share the state; the mutex guards the stop flag and is released
 * while a tick runs.
 */
#include "platform/clock/periodic_timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

class ThreadTimer : public PeriodicTimer {
 public:
  ThreadTimer(int64_t periodMs, std::function<void()> tick)
      : state_(std::make_shared<State>(periodMs, std::move(tick))) {
    thread_ = std::thread([state = state_] { Run(*state); });
  }
  ~ThreadTimer() override {
    {
      std::lock_guard<std::mutex> lock(state_->mu);
      state_->stop = true;
    }
    state_->cv.notify_all();
    // A timer stopped from its own tick cannot wait for itself: the thread
    // keeps the state alive and ends when that tick returns.
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }

 private:
  struct State {
    State(int64_t periodMs, std::function<void()> fn) : period(periodMs), tick(std::move(fn)) {}
    const std::chrono::milliseconds period;
    const std::function<void()> tick;
    std::mutex mu;
    std::condition_variable cv;
    bool stop = false;
  };

  static void Run(State& s) {
    using clock = std::chrono::steady_clock;
    auto due = clock::now() + s.period;
    std::unique_lock<std::mutex> lock(s.mu);
    while (!s.stop) {
      // Returns true only for a stop, which therefore ends the wait at once, however long the
      // period.
      if (s.cv.wait_until(lock, due, [&s] { return s.stop; })) break;
      lock.unlock();
      s.tick();
      lock.lock();
      // Steps from the due time, not from now, so the length of a tick does not shift the
      // schedule.
      due += s.period;
      const auto now = clock::now();
      // With period 10 and due at 20, a clock at 31 moves due to 41; at 30 it stays, and the next
      // tick follows at once.
      if (now > due + s.period) due = now + s.period;
    }
  }

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<PeriodicTimer> ThreadPeriodicTimers::Start(int64_t periodMs, std::function<void()> tick) {
  try {
    return std::make_unique<ThreadTimer>(periodMs < 1 ? 1 : periodMs, std::move(tick));
  } catch (const std::system_error&) {
    return nullptr;
  }
}

}  // namespace platform
