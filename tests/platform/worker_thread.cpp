// Work off the main thread: pieces run in turn until the work ends by itself
// or is stopped, and none runs once Stop has returned.
#include "platform/events/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace platform;

namespace {

TEST(WorkerThread, RunsPiecesOffTheCallingThreadUntilTheWorkEnds) {
  const std::thread::id caller = std::this_thread::get_id();
  int pieces = 0;  // written by the worker only, read after Wait
  bool elsewhere = true;
  WorkerThread w([&] {
    elsewhere = elsewhere && std::this_thread::get_id() != caller;
    return ++pieces < 100;
  });
  w.Wait();
  EXPECT_EQ(pieces, 100);
  EXPECT_TRUE(elsewhere);
  w.Stop();  // after the end: nothing more to do
  EXPECT_EQ(pieces, 100);
}

// The first piece waits for the test; Stop may come before or after it is
// let go, and returns only once it has ended.
TEST(WorkerThread, StopLetsThePieceInProgressEndAndRunsNoMore) {
  std::mutex mu;
  std::condition_variable cv;
  bool started = false, release = false;
  std::atomic<bool> inPiece{false}, stopped{false}, ranAfterStop{false};
  {
    WorkerThread w([&] {
      inPiece = true;
      if (stopped.load()) ranAfterStop = true;
      {
        std::unique_lock<std::mutex> g(mu);
        started = true;
        cv.notify_all();
        cv.wait(g, [&] { return release; });
      }
      inPiece = false;
      return true;
    });
    {
      std::unique_lock<std::mutex> g(mu);
      cv.wait(g, [&] { return started; });
    }
    std::thread releaser([&] {
      std::lock_guard<std::mutex> g(mu);
      release = true;
      cv.notify_all();
    });
    w.Stop();
    EXPECT_FALSE(inPiece.load());
    stopped = true;
    releaser.join();
    w.Wait();
  }
  EXPECT_FALSE(ranAfterStop.load());
  // Work that never ends by itself is stopped by its destructor.
  {
    WorkerThread spinning([] { return true; });
  }
}

}  // namespace
