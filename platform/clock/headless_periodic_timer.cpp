/*
 * Fires timers from inside the virtual clock's listener, so whoever moves the clock also runs the
 * ticks that came due. The list and each timer handle share one entry, and destroying the handle
 * takes the entry off the list. Handles refer back to their owner and the owner to the clock, so
 * the clock must outlive the owner and the owner its handles.
 */
#include "platform/clock/headless_periodic_timer.h"

namespace platform {

class HeadlessPeriodicTimers::Timer : public PeriodicTimer {
 public:
  Timer(HeadlessPeriodicTimers& owner, std::shared_ptr<Entry> entry)
      : owner_(owner), entry_(std::move(entry)) {}
  ~Timer() override { owner_.Remove(entry_); }

 private:
  HeadlessPeriodicTimers& owner_;
  std::shared_ptr<Entry> entry_;
};

HeadlessPeriodicTimers::HeadlessPeriodicTimers(VirtualClock& clock) : clock_(clock) {
  clock_.SetListener([this](int64_t now, bool jumped) { Moved(now, jumped); });
}

HeadlessPeriodicTimers::~HeadlessPeriodicTimers() { clock_.SetListener(nullptr); }

std::unique_ptr<PeriodicTimer> HeadlessPeriodicTimers::Start(int64_t periodMs, std::function<void()> tick) {
  auto entry = std::make_shared<Entry>();
  entry->period = periodMs < 1 ? 1 : periodMs;
  entry->due = clock_.NowMs() + entry->period;
  entry->tick = std::move(tick);
  {
    std::lock_guard<std::mutex> lock(mu_);
    entry->order = started_++;
    timers_.push_back(entry);
  }
  return std::make_unique<Timer>(*this, std::move(entry));
}

int HeadlessPeriodicTimers::Count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return static_cast<int>(timers_.size());
}

void HeadlessPeriodicTimers::Remove(const std::shared_ptr<Entry>& entry) {
  std::lock_guard<std::mutex> lock(mu_);
  for (size_t i = 0; i < timers_.size(); ++i)
    if (timers_[i] == entry) {
      timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
}

void HeadlessPeriodicTimers::Moved(int64_t now, bool jumped) {
  std::unique_lock<std::mutex> lock(mu_);
  if (jumped) {
    for (auto& t : timers_) t->due = now + t->period;
    return;
  }
  // A tick that moves the clock itself does not tick again inside: the loop
  // below goes on to the clock's new time when it returns.
  if (firing_) return;
  firing_ = true;
  for (;;) {
    now = clock_.NowMs();
    std::shared_ptr<Entry> next;
    for (auto& t : timers_)
      if (t->due <= now && (!next || t->due < next->due || (t->due == next->due && t->order < next->order)))
        next = t;
    if (!next) break;
    // Moved on before the tick runs, and by one period from the old due time: with period 10, a
    // clock going from 0 to 35 ticks for 10, 20 and 30 and leaves 40.
    next->due += next->period;
    // The tick runs unlocked, so it can start or destroy timers; next keeps the entry alive
    // meanwhile.
    lock.unlock();
    next->tick();
    lock.lock();
  }
  firing_ = false;
}

}  // namespace platform
