/*
 * Runs one message pass, and drops repeated close requests after termination and activation
 * changes that alter nothing.
 */
#include "platform/app/application.h"

#include "platform/events/main_thread.h"

namespace platform {

void Application::ProcessMessages() {
  PumpEvents();
  timers_.Dispatch();
  queue_.Dispatch();
}

void Application::RequestClose() {
  if (terminated_) return;
  bool canClose = onCloseQuery ? onCloseQuery() : true;
  if (canClose) Terminate();
}

void Application::SetActive(bool active) {
  if (active == active_) return;
  // Set before the call, so onActivate reads the new state from Active().
  active_ = active;
  if (onActivate) onActivate();
}

}  // namespace platform
