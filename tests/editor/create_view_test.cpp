// The controller's view factory and the platform type of this build's editor.

#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace riser::test {
namespace {

TEST_F(ControllerFixture, CreateViewMakesANewEditorForEveryEditorRequest) {
  Steinberg::IPlugView* first = controller->createView("editor");
  Steinberg::IPlugView* second = controller->createView("editor");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(controller->createView("Editor"), nullptr);
  EXPECT_EQ(controller->createView("editor "), nullptr);
  EXPECT_EQ(controller->createView(nullptr), nullptr);

  Steinberg::ViewRect size;
  ASSERT_EQ(first->getSize(&size), Steinberg::kResultTrue);
  EXPECT_EQ(size.getWidth(), 1040);
  EXPECT_EQ(size.getHeight(), 780);

#if defined(_WIN32)
  EXPECT_EQ(first->isPlatformTypeSupported("HWND"), Steinberg::kResultTrue);
#else
  EXPECT_EQ(first->isPlatformTypeSupported("HWND"), Steinberg::kResultFalse);
  EXPECT_EQ(first->isPlatformTypeSupported("X11EmbedWindowID"), Steinberg::kResultFalse);
  EXPECT_EQ(first->attached(reinterpret_cast<void*>(std::uintptr_t{0x40}), "HWND"), Steinberg::kResultFalse);
#endif
  EXPECT_EQ(first->isPlatformTypeSupported("NSView"), Steinberg::kResultFalse);

  // The host owns the one reference of each view; the last release gives the controller back.
  EXPECT_EQ(first->release(), 0u);
  EXPECT_EQ(second->release(), 0u);
}

}  // namespace
}  // namespace riser::test
