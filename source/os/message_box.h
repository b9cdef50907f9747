#pragma once
// Modal warning boxes, behind a seam so that code which warns can be tested without a window system.

#include <string>

#include "os/native_window.h"

namespace riser {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  /// Shows `message` in a modal warning box with one OK button, titled `caption`, owned by
  /// `owner`; returns when the user has closed it. Both texts are UTF-8.
  virtual void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) = 0;
};

/// The system's boxes: MessageBoxW on Windows, a line on standard error elsewhere.
MessageBoxes& systemMessageBoxes();

}  // namespace riser
