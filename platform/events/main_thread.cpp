/*
 * Runs timer handlers and posted work on the thread that calls Dispatch. The timers take no lock
 * and must stay on one thread; the queue locks only to move work in or out.
 */
#include "platform/events/main_thread.h"

#include "platform/clock/clock.h"

namespace platform {

int WindowTimers::Set(int64_t intervalMs, std::function<void()> onTimer) {
  if (intervalMs < 1) intervalMs = 1;
  int id = nextId_++;
  timers_[id] = Timer{intervalMs, clock_.NowMs() + intervalMs, std::move(onTimer)};
  return id;
}

void WindowTimers::Kill(int id) { timers_.erase(id); }

bool WindowTimers::Active(int id) const { return timers_.count(id) != 0; }

void WindowTimers::Dispatch() {
  int64_t now = clock_.NowMs();
  // The ids are collected first because a handler may set or kill timers, which would upset a walk
  // over the map.
  std::vector<int> due;
  for (auto& [id, t] : timers_)
    if (t.due <= now) due.push_back(id);
  for (int id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // killed by an earlier timer
    // Missed periods are dropped: interval 10, due at 10 and dispatched at 35, it fires once and
    // is next due at 45.
    it->second.due = now + it->second.interval;
    auto fn = it->second.fn;  // the handler may kill its own timer
    fn();
  }
}

int64_t WindowTimers::NextDueIn() {
  if (timers_.empty()) return -1;
  int64_t now = clock_.NowMs();
  int64_t best = INT64_MAX;
  for (auto& [id, t] : timers_) best = std::min(best, t.due - now);
  return best < 0 ? 0 : best;
}

void MainThreadQueue::SetWakeup(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(mu_);
  wake_ = std::move(wake);
}

void MainThreadQueue::Post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(mu_);
    items_.push_back(std::move(fn));
    wake = wake_;
  }
  if (wake) wake();
}

int MainThreadQueue::Dispatch() {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Work posted by a running item lands in the emptied list and waits for the next Dispatch.
    run.swap(items_);
  }
  for (auto& f : run) f();
  return static_cast<int>(run.size());
}

}  // namespace platform
