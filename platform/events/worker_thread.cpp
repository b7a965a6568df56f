/*
 * Calls the piece in a loop on one thread. The stop flag is read only between pieces, so stopping
 * takes as long as the piece in progress.
 */
#include "platform/events/worker_thread.h"

#include <thread>
#include <utility>

namespace platform {

struct WorkerThread::Thread {
  std::thread thread;
};

WorkerThread::WorkerThread(std::function<bool()> piece) : thread_(std::make_unique<Thread>()) {
  thread_->thread = std::thread([this, piece = std::move(piece)] {
    while (!stop_.load(std::memory_order_acquire) && piece()) {}
  });
}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Stop() {
  stop_.store(true, std::memory_order_release);
  Wait();
}

void WorkerThread::Wait() {
  // A second call finds nothing to join and returns.
  if (thread_->thread.joinable()) thread_->thread.join();
}

}  // namespace platform
