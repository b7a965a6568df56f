/*
 * Records each message in memory, then prints it unless quiet; it returns without waiting for
 * anyone.
 */
#include <cstdio>

#include "platform/dialog/message_box.h"

namespace platform {

void RecordingMessageBox::Show(const std::string& caption, const std::string& text, MessageIcon icon) {
  shown_.push_back(Entry{caption, text, icon});
  if (!quiet_) std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

}  // namespace platform
