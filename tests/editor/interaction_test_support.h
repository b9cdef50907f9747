#pragma once
// An attached editor whose user preset folder lies in a temporary base folder, with helpers
// that press, drag and click the way the window system delivers mouse input, and that read
// back what the host and the window services saw.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "temp_folder.h"

namespace riser::test {

class InteractionFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    editor->presets().setUserFolderBase([this](NativeWindow) -> std::optional<std::filesystem::path> { return base.path(); });
    window = attach();
    services.clearCalls();
    handler.clear();
  }

  /// The user preset folder below the temporary base.
  std::filesystem::path userFolder() const {
    return base.path() / "Velkor Audio" / "Velkor Ascentra 1.1" / "Presets";
  }

  /// Design units to client pixels at the editor's content scale.
  int client(double design) const { return static_cast<int>(std::lround(design * editor->contentScale())); }

  void press(double x, double y) { editor->onLeftButtonDown(client(x), client(y)); }
  void release(double x, double y) { editor->onLeftButtonUp(client(x), client(y)); }
  void click(double x, double y) {
    press(x, y);
    release(x, y);
  }
  /// Ticks of the editor's timer; by default as many as a tap of TRIGGER or STOP waits for.
  void tick(int count = MomentaryPress::kMinimumHoldTicks) {
    for (int i = 0; i < count; ++i) editor->onTimer();
  }

  /// The messages of the warning boxes shown so far, each checked for the presets' caption.
  std::vector<std::string> warnings() const {
    std::vector<std::string> messages;
    const std::string caption = "Velkor Ascentra 1.1 - Presets|";
    for (const ServiceCall& call : services.calls()) {
      if (call.kind != ServiceCallKind::showWarning) continue;
      EXPECT_EQ(call.text.rfind(caption, 0), 0u) << call.text;
      EXPECT_EQ(call.window, window) << "a warning not owned by the editor's window";
      messages.push_back(call.text.substr(caption.size()));
    }
    return messages;
  }

  /// The values the host received for one parameter, in order.
  std::vector<double> performedValues(std::uint32_t id) const {
    std::vector<double> values;
    for (const host::HandlerCall& call : handler.calls()) {
      if (call.kind == host::HandlerCallKind::performEdit && call.id == id) values.push_back(call.value);
    }
    return values;
  }

  /// The first call of a kind to the window services; a default call when there was none.
  ServiceCall firstCall(ServiceCallKind kind) const {
    for (const ServiceCall& call : services.calls()) {
      if (call.kind == kind) return call;
    }
    ADD_FAILURE() << "no such call";
    return ServiceCall{kind};
  }

  int repaints() const { return services.count(ServiceCallKind::invalidate); }

  TempFolder base;
  NativeWindow window = nullptr;
};

}  // namespace riser::test
