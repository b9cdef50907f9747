#pragma once
// A real controller with a recording component handler, and window services that record.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "controller/controller.h"
#include "editor/editor.h"
#include "fake_window_services.h"
#include "host/component_handler.h"

namespace riser::test {

/// A source of the per-user data folder that tells none: an editor made with it neither reads
/// nor writes the user's own settings file.
inline std::optional<std::filesystem::path> noDataFolder(NativeWindow /*owner*/) { return std::nullopt; }

class ControllerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = new Controller();
    ASSERT_EQ(controller->initialize(nullptr), Steinberg::kResultOk);
    controller->setComponentHandler(&handler);
  }
  void TearDown() override {
    controller->terminate();
    EXPECT_EQ(controller->release(), 0u) << "a view kept its reference to the controller";
  }

  /// The edits the host saw of one kind for one parameter.
  int editCount(host::HandlerCallKind kind, std::uint32_t id) const {
    int n = 0;
    for (const host::HandlerCall& call : handler.calls()) {
      if (call.kind == kind && call.id == id) ++n;
    }
    return n;
  }

  host::RecordingComponentHandler handler;
  Controller* controller = nullptr;
};

/// One editor on the fixture's controller, with fake window services; released at the end.
class EditorFixture : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    editor = new Editor(*controller, services, settingsBase);
  }
  void TearDown() override {
    if (editor != nullptr) {
      EXPECT_EQ(editor->release(), 0u);
    }
    editor = nullptr;
    ControllerFixture::TearDown();
  }

  /// Attaches to a made-up parent window; the window the editor got.
  NativeWindow attach() {
    EXPECT_EQ(editor->attached(kParent, "HWND"), Steinberg::kResultOk);
    return editor->window();
  }

  /// Destroys the editor now, as the host's last release does.
  void destroyEditor() {
    EXPECT_EQ(editor->release(), 0u);
    editor = nullptr;
  }

  static inline NativeWindow const kParent = reinterpret_cast<NativeWindow>(std::uintptr_t{0xABC0});

  FakeWindowServices services;
  /// Where the editor's settings file lies: nowhere, unless a fixture sets a folder before SetUp.
  UserFolderBaseSource settingsBase = noDataFolder;
  Editor* editor = nullptr;
};

}  // namespace riser::test
