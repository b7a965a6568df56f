// The message pump of the headless host: scripted events at their times,
// window timers and posted work run by the pump, the close-query chain.
#include "platform/app/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_host.h"

namespace {

TEST(Application, PumpRunsEventsTimersAndPostedWork) {
  auto h = platform::CreateHeadlessHost();
  auto& app = h->headlessApp;
  std::vector<std::string> log;
  app.onKeyDown = [&](const platform::KeyEvent& e) { log.push_back("key " + std::to_string(e.key)); };
  app.onPaint = [&] { log.push_back("paint"); };
  app.onActivate = [&] { log.push_back(app.Active() ? "active" : "inactive"); };
  h->windowTimers.Set(50, [&] { log.push_back("timer"); });
  h->mainQueue.Post([&] { log.push_back("posted"); });
  platform::KeyEvent k;
  k.key = 0x41;
  app.PostKey(k, 30);
  app.PostPaint();
  app.PostActivate(false, 60);

  app.ProcessMessages();  // at 0
  EXPECT_EQ(log, (std::vector<std::string>{"paint", "posted"}));
  app.WaitMessageTimeout(100);  // wakes for the key at 30
  EXPECT_EQ(h->virtualClock.NowMs(), 30);
  app.ProcessMessages();
  app.WaitMessageTimeout(1);
  EXPECT_EQ(h->virtualClock.NowMs(), 31);
  app.WaitMessage();  // sleeps to the next event, at 60
  EXPECT_EQ(h->virtualClock.NowMs(), 60);
  app.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"paint", "posted", "key 65", "inactive", "timer"}));
}

TEST(Application, CloseRunsTheQueryChain) {
  auto h = platform::CreateHeadlessHost();
  auto& app = h->headlessApp;
  int asked = 0;
  app.onCloseQuery = [&] { return ++asked >= 2; };
  app.PostClose();
  app.ProcessMessages();
  EXPECT_FALSE(app.Terminated());
  app.PostClose();
  app.ProcessMessages();
  EXPECT_TRUE(app.Terminated());
  app.RequestClose();  // once ended, nothing is asked again
  EXPECT_EQ(asked, 2);
}

}  // namespace
