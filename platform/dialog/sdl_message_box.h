// The message box on SDL (works before the video subsystem is started).
#pragma once

#include "platform/dialog/message_box.h"

namespace platform {

class SdlMessageBox : public MessageBox {
 public:
  void Show(const std::string& caption, const std::string& text, MessageIcon icon) override;
};

}  // namespace platform
