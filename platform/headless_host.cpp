/*
 * Points every service of Host at a member of the same HeadlessHost, so the services live exactly
 * as long as the host.
 */
#include "platform/headless_host.h"

namespace platform {

HeadlessHost::HeadlessHost() {
  clock = &virtualClock;
  display = &headlessDisplay;
  app = &headlessApp;
  messageBox = &boxes;
  timers = &windowTimers;
  queue = &mainQueue;
  periodic = &periodicTimers;
  input = &headlessInput;
  audio = &headlessAudio;
  midi = &recordingMidi;
}

std::unique_ptr<HeadlessHost> CreateHeadlessHost() { return std::make_unique<HeadlessHost>(); }

}  // namespace platform
