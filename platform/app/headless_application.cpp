/*
 * Plays scripted events against a virtual clock. The Post methods fill one queue, PumpEvents hands
 * the due events to the base class's handlers, and the two waits only move the clock to where
 * something becomes due. Delivery is thus left to a pump after the wait.
 */
#include "platform/app/headless_application.h"

#include "platform/clock/clock.h"

namespace platform {

void HeadlessApplication::Post(Event e) { events_.push_back(e); }

void HeadlessApplication::PostKey(const KeyEvent& e, int64_t atMs) { Post(Event{atMs, Kind::Key, e, false}); }
void HeadlessApplication::PostClose(int64_t atMs) { Post(Event{atMs, Kind::Close, {}, false}); }
void HeadlessApplication::PostActivate(bool active, int64_t atMs) {
  Post(Event{atMs, Kind::Activate, {}, active});
}
void HeadlessApplication::PostPaint(int64_t atMs) { Post(Event{atMs, Kind::Paint, {}, false}); }

void HeadlessApplication::SetKeyHeld(int key, bool held) {
  if (held) held_.insert(key);
  else held_.erase(key);
}

bool HeadlessApplication::AnyDue() const {
  const int64_t now = clock_.NowMs();
  for (const Event& e : events_)
    if (e.at <= now) return true;
  return false;
}

// Both callers ask AnyDue first, so the earliest time found here still lies ahead of the clock.
int64_t HeadlessApplication::NextAt() const {
  int64_t best = -1;
  for (const Event& e : events_)
    if (best < 0 || e.at < best) best = e.at;
  return best;
}

void HeadlessApplication::PumpEvents() {
  ++pumps_;
  if (onPump) onPump();
  // Handlers may post more events or raise; take one due event at a time.
  for (;;) {
    // Read anew for each event, since a handler may have moved the clock and made more events due.
    const int64_t now = clock_.NowMs();
    // Posting order decides among due events: with the clock at 60, an event for 50 posted before
    // one for 20 is delivered first.
    auto it = events_.begin();
    while (it != events_.end() && it->at > now) ++it;
    if (it == events_.end()) return;
    // Copied and erased before delivery, because a handler that posts would invalidate the
    // iterator, and one that raises must not leave the event to be delivered again.
    Event e = *it;
    events_.erase(it);
    switch (e.kind) {
      case Kind::Key:
        DeliverKey(e.key);
        break;
      case Kind::Close:
        RequestClose();
        break;
      case Kind::Activate:
        SetActive(e.active);
        break;
      case Kind::Paint:
        DeliverPaint();
        break;
    }
  }
}

void HeadlessApplication::WaitMessage() {
  ++waits_;
  if (AnyDue()) return;
  const int64_t next = NextAt();
  // Nothing scripted: time passes in small steps, so a test can still end.
  if (next < 0) clock_.Advance(1);
  else clock_.Set(next);
}

// Moves the clock to the next event or the timeout, whichever is earlier. From 100 with a timeout
// of 50, an event at 120 gives 120 and one at 170 gives 150.
void HeadlessApplication::WaitMessageTimeout(int ms) {
  if (ms < 0) ms = 0;
  if (AnyDue()) return;
  const int64_t next = NextAt();
  const int64_t until = clock_.NowMs() + ms;
  if (next >= 0 && next < until) clock_.Set(next);
  else clock_.Set(until);
}

}  // namespace platform
