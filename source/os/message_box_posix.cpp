// Without a window system of our own the warning goes to standard error, where a host's
// console or log shows it; the caller goes on as if the user had closed the box.

#include <cstdio>
#include <string>

#include "os/message_box.h"

namespace riser {
namespace {

class StderrMessageBoxes final : public MessageBoxes {
 public:
  void showWarning(NativeWindow /*owner*/, const std::string& caption, const std::string& message) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
  }
};

}  // namespace

MessageBoxes& systemMessageBoxes() {
  static StderrMessageBoxes boxes;
  return boxes;
}

}  // namespace riser
