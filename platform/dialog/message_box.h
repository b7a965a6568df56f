// Message boxes: a caption, a text, an OK button and an icon. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { None, Information, Error };

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows the box and returns when it is dismissed.
  virtual void Show(const std::string& caption, const std::string& text, MessageIcon icon) = 0;
};

// The headless box: every box is recorded and written to standard error.
class RecordingMessageBox : public MessageBox {
 public:
  struct Entry {
    std::string caption;
    std::string text;
    MessageIcon icon;
  };
  void Show(const std::string& caption, const std::string& text, MessageIcon icon) override;
  const std::vector<Entry>& Shown() const { return shown_; }
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 private:
  std::vector<Entry> shown_;
  bool quiet_ = false;
};

}  // namespace platform
