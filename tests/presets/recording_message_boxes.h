#pragma once
// A MessageBoxes that remembers every warning instead of showing it.

#include <string>
#include <vector>

#include "os/message_box.h"

namespace riser::test {

struct ShownWarning {
  NativeWindow owner;
  std::string caption;
  std::string message;
};

class RecordingMessageBoxes final : public MessageBoxes {
 public:
  void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override {
    shown.push_back({owner, caption, message});
  }

  std::vector<ShownWarning> shown;
};

}  // namespace riser::test
