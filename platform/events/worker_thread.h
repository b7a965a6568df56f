// Work done off the main thread, a piece at a time, on a thread of its own:
// a long sound decoded while it already plays.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class WorkerThread {
 public:
  // Calls piece() on a new thread again and again until it returns false or
  // the work is stopped. piece must not throw.
  explicit WorkerThread(std::function<bool()> piece);
  // Stops the work.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Lets the piece in progress end and calls no more; when it returns, no
  // piece runs or will run.
  void Stop();
  // Waits until the work has ended by itself (or has been stopped).
  void Wait();

 private:
  struct Thread;
  std::atomic<bool> stop_{false};
  std::unique_ptr<Thread> thread_;
};

}  // namespace platform
