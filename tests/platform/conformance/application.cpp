// The application's pump with the window timers and the main-thread queue,
// and the message box, over both twins: the scripted headless application on
// the virtual clock, and the SDL event pump on the steady clock.
#include "platform/app/application.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/dialog/message_box.h"
#include "platform/events/main_thread.h"
#include "tests/platform/conformance/Twins.h"

namespace {

using namespace conformance;

template <typename Twin>
class ApplicationConformance : public ::testing::Test {
 protected:
  Twin twin;
  platform::Application& app = *twin.host.app;
  platform::WindowTimers& timers = *twin.host.timers;
  platform::MainThreadQueue& queue = *twin.host.queue;
};
TYPED_TEST_SUITE(ApplicationConformance, BothTwins, TwinNames);

TYPED_TEST(ApplicationConformance, APumpRunsDueTimersOnceAndPostedWorkInOrder) {
  std::vector<std::string> ran;
  std::thread other([&] {
    this->queue.Post([&] { ran.push_back("first"); });
    this->queue.Post([&] { ran.push_back("second"); });
  });
  other.join();
  this->app.ProcessMessages();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

  int fired = 0, hourly = 0;
  const int id = this->timers.Set(5, [&] { ++fired; });
  this->timers.Set(3600000, [&] { ++hourly; });
  this->twin.Pass(60);  // many intervals: still one tick a pump, as a window timer
  this->app.ProcessMessages();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(hourly, 0);
  this->timers.Kill(id);
  EXPECT_FALSE(this->timers.Active(id));
  this->twin.Pass(10);
  this->app.ProcessMessages();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(ran.size(), 2u);
}

TYPED_TEST(ApplicationConformance, KeysReachTheKeyCatcherWithTheirModifiers) {
  std::vector<platform::KeyEvent> keys;
  this->app.onKeyDown = [&](const platform::KeyEvent& e) { keys.push_back(e); };
  this->twin.PushKeyDown(platform::VK_F5, true);
  this->twin.PushKeyUp(platform::VK_F5);
  this->app.ProcessMessages();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, platform::VK_F5);
  EXPECT_TRUE(keys[0].alt);
  EXPECT_FALSE(keys[0].shift || keys[0].ctrl || keys[0].repeat);
}

TYPED_TEST(ApplicationConformance, ClosingAsksFirstAndARefusalKeepsTheProgramRunning) {
  int asked = 0;
  bool allow = false;
  this->app.onCloseQuery = [&] { return ++asked, allow; };
  this->twin.PushQuit();
  this->app.ProcessMessages();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(this->app.Terminated());
  allow = true;
  this->twin.PushQuit();
  this->app.ProcessMessages();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(this->app.Terminated());
}

// Work posted while the main thread waits for events ends the wait: a long
// timeout returns as soon as the work is there.
TYPED_TEST(ApplicationConformance, PostedWorkEndsTheEventWait) {
  bool ran = false;
  std::thread other([&] { this->queue.Post([&] { ran = true; }); });
  other.join();
  this->app.WaitMessageTimeout(600000);
  this->app.ProcessMessages();
  EXPECT_TRUE(ran);
}

TYPED_TEST(ApplicationConformance, TheScreenSaverSettingIsKept) {
  const bool before = this->app.ScreenSaverActive();
  this->app.SetScreenSaverActive(false);
  EXPECT_FALSE(this->app.ScreenSaverActive());
  this->app.SetScreenSaverActive(true);
  EXPECT_TRUE(this->app.ScreenSaverActive());
  this->app.SetScreenSaverActive(before);
}

// With nobody to dismiss a box (no desktop), Show returns and the text still
// reaches the user on standard error.
TYPED_TEST(ApplicationConformance, AMessageBoxWithoutADesktopReachesStandardError) {
  ::testing::internal::CaptureStderr();
  this->twin.host.messageBox->Show("Pellary", "没有设定", platform::MessageIcon::Error);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Pellary"), std::string::npos) << err;
  EXPECT_NE(err.find("没有设定"), std::string::npos) << err;
}

}  // namespace
