// The application: the main thread's message pump and the window's events.
//
// ProcessMessages handles every pending event (keys go to the key catcher,
// a close request runs the close-query chain and then terminates, activation
// and repaint requests go to their handlers), then runs the window timers
// that are due and the work other threads posted. The presentation component
// installs the handlers; everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class WindowTimers;
class MainThreadQueue;

// A key press as the key catcher sees it: a virtual key code and the state
// of the modifier keys. Repeats of a held key come with repeat set.
struct KeyEvent {
  int key = 0;
  bool alt = false;
  bool shift = false;
  bool ctrl = false;
  bool repeat = false;
};

class Application {
 public:
  Application(WindowTimers& timers, MainThreadQueue& queue) : timers_(timers), queue_(queue) {}
  virtual ~Application() = default;

  // Handlers (unset ones are skipped).
  std::function<void(const KeyEvent&)> onKeyDown;
  // Asked when the window is to close; false keeps it open.
  std::function<bool()> onCloseQuery;
  std::function<void()> onActivate;
  std::function<void()> onPaint;

  // Pending events, then due timers, then posted work.
  void ProcessMessages();
  // Blocks until an event arrives.
  virtual void WaitMessage() = 0;
  // Blocks at most ms milliseconds, or until an event arrives.
  virtual void WaitMessageTimeout(int ms) = 0;

  bool Active() const { return active_; }
  bool Terminated() const { return terminated_; }
  void Terminate() { terminated_ = true; }

  // The close request: the close-query chain, then termination when allowed.
  void RequestClose();

  void SetTitle(const std::string& utf8) { title_ = utf8; }
  const std::string& Title() const { return title_; }

  virtual bool ScreenSaverActive() = 0;
  virtual void SetScreenSaverActive(bool active) = 0;

  // Whether a key is down now, as far as the key events seen tell.
  virtual bool KeyHeld(int key) const = 0;

 protected:
  // Takes the pending window events and hands them to the handlers.
  virtual void PumpEvents() = 0;
  void SetActive(bool active);
  void DeliverKey(const KeyEvent& e) {
    if (onKeyDown) onKeyDown(e);
  }
  void DeliverPaint() {
    if (onPaint) onPaint();
  }

 private:
  WindowTimers& timers_;
  MainThreadQueue& queue_;
  bool active_ = true;
  bool terminated_ = false;
  std::string title_;
};

}  // namespace platform
