// The controller's view factory, on the window services it was given.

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

  // A controller made without window services has the headless ones: no platform view type,
  // and attaching fails cleanly.
  for (const char* type : {"HWND", "X11EmbedWindowID", "NSView"}) {
    EXPECT_EQ(first->isPlatformTypeSupported(type), Steinberg::kResultFalse) << type;
  }
  EXPECT_EQ(first->attached(reinterpret_cast<void*>(std::uintptr_t{0x40}), "HWND"), Steinberg::kResultFalse);

  // The host owns the one reference of each view; the last release gives the controller back.
  EXPECT_EQ(first->release(), 0u);
  EXPECT_EQ(second->release(), 0u);
}

TEST(ControllerViews, AreMadeOnTheWindowServicesTheControllerWasGiven) {
  FakeWindowServices services;
  Controller* controller = new Controller(services);
  ASSERT_EQ(controller->initialize(nullptr), Steinberg::kResultOk);
  Steinberg::IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(services.platformType()), Steinberg::kResultTrue);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(std::uintptr_t{0x40}), services.platformType()),
            Steinberg::kResultOk);
  EXPECT_EQ(services.count(ServiceCallKind::createWindow), 1);
  EXPECT_EQ(view->removed(), Steinberg::kResultOk);
  EXPECT_EQ(view->release(), 0u);
  controller->terminate();
  EXPECT_EQ(controller->release(), 0u);
}

}  // namespace
}  // namespace riser::test
