#pragma once
// The standard message box (the top-level error handler shows errors in one).
#include <string>

namespace gk {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows the text under the title and returns when the user dismissed it.
  virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
};

}  // namespace gk
