// The editor's life: construction, platform types, attach and removal with the window services,
// a knob drag that the host ends by removing or destroying the view, and the view's interfaces.

#include <gtest/gtest.h>

#include <cmath>

#include "editor_test_support.h"
#include "fake_plug_frame.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace riser::test {
namespace {

using host::HandlerCallKind;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::ViewRect;

// Row 8 of the control table: the NOISE LEVEL knob.
constexpr int kNoiseLevelRow = 8;

// Each test drives a real editor against recording fakes: the window services log their calls in
// order and the edit handler logs the edits it is sent. At the start of a test the editor exists
// but is detached, and its graphics start is already in the services log. Tests therefore clear a
// log just before the step they examine, then compare the whole list, which checks the order and
// also that nothing extra was sent.
class EditorLifecycleTest : public EditorFixture {};

TEST_F(EditorLifecycleTest, StartsDetachedAtTheDesignSizeWithItsGraphicsStarted) {
  ViewRect size;
  ASSERT_EQ(editor->getSize(&size), kResultTrue);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, 1040);
  EXPECT_EQ(size.bottom, 780);
  EXPECT_EQ(editor->window(), nullptr);
  EXPECT_EQ(editor->contentScale(), 1.0);
  // The token handed out by the services is kept by the editor, because the same value has to go
  // back when graphics is shut down at destruction.
  EXPECT_EQ(editor->graphicsToken(), services.graphicsToken);
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{{ServiceCallKind::startGraphics, nullptr, 0x5EED}}));

  EXPECT_EQ(editor->interaction().dragIndex(), -1);
  EXPECT_EQ(editor->interaction().hoverIndex(), -1);
  EXPECT_EQ(editor->interaction().currentPage(), 0);
  EXPECT_EQ(editor->interaction().hoveredButton(), 0);
  EXPECT_TRUE(editor->presetText().empty());
  // Before the first attach the cache holds 0.0; attaching changes each entry to -1.0, which the
  // attach test checks.
  for (const double cached : editor->valueCache()) EXPECT_EQ(cached, 0.0);
  // This is an ASSERT because the next lines index rows 15 and 20, which would read out of bounds
  // in a shorter table. Those two rows share one parameter, so a parameter id does not identify a
  // single row.
  ASSERT_EQ(editor->interaction().controls().size(), 31u);
  EXPECT_EQ(editor->interaction().controls()[15].paramId, kPitchRange);
  EXPECT_EQ(editor->interaction().controls()[20].paramId, kPitchRange);
}

TEST_F(EditorLifecycleTest, AnswersOnlyTheWindowSystemsOwnPlatformType) {
  EXPECT_EQ(editor->isPlatformTypeSupported("HWND"), kResultTrue);
  // The match is exact: a change of case, a trailing space or an empty string is enough to be
  // refused.
  for (const char* other : {"hwnd", "HWND ", "NSView", "X11EmbedWindowID", ""}) {
    EXPECT_EQ(editor->isPlatformTypeSupported(other), kResultFalse) << other;
  }
  EXPECT_EQ(editor->isPlatformTypeSupported(nullptr), kResultFalse);

  // The supported type comes from the services at the time of the question, so changing the answer
  // after construction turns "HWND" from accepted to refused, for the query and the attach alike.
  services.platformTypeAnswer = nullptr;  // a window system that holds no views
  EXPECT_EQ(editor->isPlatformTypeSupported("HWND"), kResultFalse);
  EXPECT_EQ(editor->attached(kParent, "HWND"), kResultFalse);
  EXPECT_EQ(services.count(ServiceCallKind::createWindow), 0);
}

TEST_F(EditorLifecycleTest, AttachCreatesTheWindowThenStartsTheTimer) {
  services.clearCalls();
  const NativeWindow window = attach();
  ASSERT_NE(window, nullptr);
  // The window has to come first because the timer is started on its handle. The size is the
  // stored view rectangle, here still the 1040 by 780 design size, and the timer's 1 is the id
  // that stopTimer is given later.
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{
                                  {ServiceCallKind::createWindow, kParent, 1040, 780},
                                  {ServiceCallKind::startTimer, window, 1, 50},
                              }));
  // The cast matters: the window is registered with the editor's WindowEvents base, whose address
  // may differ from that of the editor itself.
  EXPECT_EQ(services.eventsOf(window), static_cast<WindowEvents*>(editor));
  EXPECT_TRUE(editor->isAttached());
  // Normalized parameter values run from 0 to 1, so -1.0 cannot be mistaken for a real one, not
  // even for a parameter that stands at 0.0.
  for (const double cached : editor->valueCache()) EXPECT_EQ(cached, -1.0);
}

TEST_F(EditorLifecycleTest, AttachRefusesABadParentOrTypeWithoutMakingAWindow) {
  EXPECT_EQ(editor->attached(nullptr, "HWND"), kResultFalse);
  EXPECT_EQ(editor->attached(kParent, nullptr), kResultFalse);
  EXPECT_EQ(editor->attached(kParent, "NSView"), kResultFalse);
  EXPECT_EQ(services.count(ServiceCallKind::createWindow), 0);
  EXPECT_FALSE(editor->isAttached());
}

TEST_F(EditorLifecycleTest, AWindowThatCannotBeMadeFailsTheAttachWithoutATimer) {
  services.failWindowCreation = true;
  EXPECT_EQ(editor->attached(kParent, "HWND"), kResultFalse);
  // One creation call shows that the attach got past the parent and type checks and failed at the
  // window itself.
  EXPECT_EQ(services.count(ServiceCallKind::createWindow), 1);
  EXPECT_EQ(services.count(ServiceCallKind::startTimer), 0);
  EXPECT_EQ(editor->window(), nullptr);
  EXPECT_FALSE(editor->isAttached()) << "the base was told of an attach that failed";

  // The host may try again once a window can be made.
  services.failWindowCreation = false;
  EXPECT_NE(attach(), nullptr);
}

TEST_F(EditorLifecycleTest, AnAttachUsesTheServicesMadeForTheHostsFrameUntilRemoved) {
  FakePlugFrame frame;
  ASSERT_EQ(editor->setFrame(&frame), kResultTrue);
  std::vector<Steinberg::IPlugFrame*> askedFor;
  FakeWindowServices* made = nullptr;
  bool failCreation = false;
  // The caller owns the returned set, while `made` only observes it and is reset by onDestroyed,
  // so a null `made` means the set is gone. failCreation is captured by reference, which lets the
  // test change it later and have the next attach see the new value.
  services.servicesForFrameAnswer = [&](Steinberg::IPlugFrame* host) -> std::unique_ptr<WindowServices> {
    askedFor.push_back(host);
    auto own = std::make_unique<FakeWindowServices>();
    own->failWindowCreation = failCreation;
    own->onDestroyed = [&made] { made = nullptr; };
    made = own.get();
    return own;
  };
  services.clearCalls();

  const NativeWindow window = attach();
  EXPECT_EQ(askedFor, std::vector<Steinberg::IPlugFrame*>{&frame});
  ASSERT_NE(made, nullptr) << "kept while attached";
  EXPECT_EQ(made->eventsOf(window), static_cast<WindowEvents*>(editor));
  EXPECT_EQ(made->count(ServiceCallKind::startTimer), 1);
  // The window, its mouse and the preset actions' warnings all go to the services of the attach.
  editor->onLeftButtonDown(180, 559);
  // The point (180, 559) lies on the NOISE LEVEL knob, so the press starts a drag and captures the
  // mouse once; the release ends it before the view is removed.
  editor->onLeftButtonUp(180, 559);
  editor->presets().showPresetWarning("Cannot read this preset file.");
  EXPECT_EQ(made->count(ServiceCallKind::captureMouse), 1);
  EXPECT_EQ(made->count(ServiceCallKind::showWarning), 1);
  EXPECT_TRUE(services.calls().empty()) << "nothing went to the given services";

  editor->removed();
  EXPECT_EQ(made, nullptr) << "given back with the window";
  EXPECT_TRUE(services.calls().empty());

  // A set whose window cannot be made fails the attach and goes at once.
  failCreation = true;
  EXPECT_EQ(editor->attached(kParent, "HWND"), kResultFalse);
  // The second attach asked for a fresh set instead of reusing the first. This count is needed
  // beside the next check, since `made` was already null before the attach.
  EXPECT_EQ(askedFor.size(), 2u);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(editor->window(), nullptr);
  // The frame is a local of this test and the fixture's editor outlives it, so the editor must let
  // go of the pointer before the test returns.
  editor->setFrame(nullptr);
}

TEST_F(EditorLifecycleTest, RemovedStopsTheTimerThenDestroysTheWindow) {
  const NativeWindow window = attach();
  services.clearCalls();
  EXPECT_EQ(editor->removed(), kResultOk);
  // The timer belongs to the window, so it is stopped while the handle is still valid.
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{
                                  {ServiceCallKind::stopTimer, window, 1},
                                  {ServiceCallKind::destroyWindow, window},
                              }));
  EXPECT_EQ(editor->window(), nullptr);
  EXPECT_FALSE(editor->isAttached());
  EXPECT_TRUE(services.openWindows().empty());

  // A second removed has no window left to close.
  services.clearCalls();
  EXPECT_EQ(editor->removed(), kResultOk);
  EXPECT_TRUE(services.calls().empty());
}

TEST_F(EditorLifecycleTest, ReattachingMakesANewWindowAndRestartsTheTimer) {
  const NativeWindow first = attach();
  // The pointer rests on NOISE LEVEL when the host closes the editor; it is not there on
  // the new window until it moves there.
  editor->onMouseMove(180, 559);
  // Without this precondition the later check for -1 would also pass if the pointer had never hit
  // a knob.
  ASSERT_EQ(editor->interaction().hoverIndex(), kNoiseLevelRow);
  editor->removed();
  EXPECT_EQ(editor->interaction().hoverIndex(), -1);
  services.clearCalls();
  const NativeWindow second = attach();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(services.count(ServiceCallKind::createWindow), 1);
  EXPECT_EQ(services.calls().back(), (ServiceCall{ServiceCallKind::startTimer, second, 1, 50}));
}

TEST_F(EditorLifecycleTest, ASecondAttachWithoutRemovedMakesNoSecondWindow) {
  const NativeWindow window = attach();
  // The refusal leaves the first window in place and still known to the editor, so a later removed
  // can close it.
  EXPECT_EQ(editor->attached(kParent, "HWND"), kResultFalse);
  EXPECT_EQ(services.openWindows(), std::vector<NativeWindow>{window});
  EXPECT_EQ(editor->window(), window);
}

TEST_F(EditorLifecycleTest, RemovedDuringAKnobDragEndsTheEditExactlyOnce) {
  attach();
  // The value is set before the log is cleared, so that only the drag's own edits are counted. The
  // drag then reads 0.5 from the controller as its start value.
  controller->setParamNormalized(kNoiseLevel, 0.5);
  handler.clear();
  editor->interaction().startDrag(kNoiseLevelRow, 300);
  EXPECT_EQ(editor->interaction().dragIndex(), kNoiseLevelRow);
  EXPECT_EQ(editor->interaction().dragStartY(), 300);
  EXPECT_EQ(editor->interaction().dragStartValue(), 0.5);
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 1);
  EXPECT_EQ(handler.calls(), (std::vector<host::HandlerCall>{{HandlerCallKind::beginEdit, kNoiseLevel}}));

  editor->removed();
  // A host expects each beginEdit to be paired with one endEdit, so a removal in mid-drag has to
  // close the open edit itself.
  EXPECT_EQ(handler.calls(), (std::vector<host::HandlerCall>{{HandlerCallKind::beginEdit, kNoiseLevel},
                                                             {HandlerCallKind::endEdit, kNoiseLevel}}));
  EXPECT_EQ(editor->interaction().dragIndex(), -1);

  // The capture lost with the window and the view's destruction send nothing more.
  EXPECT_FALSE(editor->interaction().finishDrag());
  // The removal already ended the drag, so the destructor must find none to end; a second endEdit
  // would raise the count below to 2.
  destroyEditor();
  EXPECT_EQ(editCount(HandlerCallKind::endEdit, kNoiseLevel), 1);
  // The pointer never moved during the drag, so no value was sent.
  EXPECT_EQ(editCount(HandlerCallKind::performEdit, kNoiseLevel), 0);
}

TEST_F(EditorLifecycleTest, DestroyingAnAttachedEditorClosesItsWindowAndEndsTheDrag) {
  const NativeWindow window = attach();
  editor->interaction().startDrag(kNoiseLevelRow, 10);
  services.clearCalls();
  handler.clear();
  // The host never called removed here, so destruction has to do that work too: end the edit, stop
  // the timer, close the window. Graphics goes last, after the window that draws with it, using
  // the token from the start.
  destroyEditor();
  EXPECT_EQ(handler.calls(), (std::vector<host::HandlerCall>{{HandlerCallKind::endEdit, kNoiseLevel}}));
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{
                                  {ServiceCallKind::stopTimer, window, 1},
                                  {ServiceCallKind::destroyWindow, window},
                                  {ServiceCallKind::shutdownGraphics, nullptr, 0x5EED},
                              }));
}

// This test builds its own editor on the plain controller fixture because the token must be 0
// before the constructor runs, and EditorFixture has made its editor by then.
TEST_F(ControllerFixture, AnEditorWithoutAGraphicsTokenShutsNothingDown) {
  FakeWindowServices services;
  services.graphicsToken = 0;
  auto* editor = new Editor(*controller, services, noDataFolder);
  // A result of 0 means this was the last reference and the editor has destroyed itself. The
  // services are a local that outlives it, so their log can still be read.
  EXPECT_EQ(editor->release(), 0u);
  EXPECT_EQ(services.count(ServiceCallKind::shutdownGraphics), 0);
}

TEST_F(EditorLifecycleTest, OnSizeStoresTheRectangleAndResizesTheWindow) {
  // A size given while detached is only stored, and the next attach uses it: the window below is
  // created at 800 by 600, not at the design size.
  ViewRect detached(0, 0, 800, 600);
  EXPECT_EQ(editor->onSize(&detached), kResultOk);
  ViewRect size;
  editor->getSize(&size);
  EXPECT_EQ(size.getWidth(), 800);
  EXPECT_EQ(size.getHeight(), 600);
  EXPECT_EQ(services.count(ServiceCallKind::setWindowSize), 0) << "no window to resize yet";

  const NativeWindow window = attach();
  EXPECT_EQ(services.calls().back(), (ServiceCall{ServiceCallKind::startTimer, window, 1, 50}));
  // The log was not cleared in this test and still begins with the graphics start, so the two
  // attach calls are read from its end.
  EXPECT_EQ(services.calls()[services.calls().size() - 2],
            (ServiceCall{ServiceCallKind::createWindow, kParent, 800, 600}));
  services.clearCalls();
  ViewRect resized(0, 0, 1300, 975);
  EXPECT_EQ(editor->onSize(&resized), kResultOk);
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{
                                  {ServiceCallKind::setWindowSize, window, 1300, 975},
                                  {ServiceCallKind::invalidate, window},
                              }));

  services.clearCalls();
  // A null rectangle is refused before anything changes: no call reaches the window and the stored
  // width stays 1300.
  EXPECT_EQ(editor->onSize(nullptr), Steinberg::kInvalidArgument);
  EXPECT_TRUE(services.calls().empty());
  editor->getSize(&size);
  EXPECT_EQ(size.getWidth(), 1300);
}

TEST_F(EditorLifecycleTest, AnswersTheViewInterfacesAndItsTypeChain) {
  void* scaleSupport = nullptr;
  ASSERT_EQ(editor->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, &scaleSupport), kResultOk);
  EXPECT_EQ(scaleSupport, static_cast<Steinberg::IPlugViewContentScaleSupport*>(editor));
  // A successful queryInterface adds a reference, which must be released or the editor would
  // outlive the fixture's own release.
  static_cast<Steinberg::IPlugViewContentScaleSupport*>(scaleSupport)->release();

  void* view = nullptr;
  ASSERT_EQ(editor->queryInterface(Steinberg::IPlugView::iid, &view), kResultOk);
  EXPECT_EQ(view, static_cast<Steinberg::IPlugView*>(editor));
  static_cast<Steinberg::IPlugView*>(view)->release();

  void* frame = nullptr;
  // The editor uses a plug frame but is not one, so the query fails and leaves the pointer null.
  EXPECT_NE(editor->queryInterface(Steinberg::IPlugFrame::iid, &frame), kResultOk);
  EXPECT_EQ(frame, nullptr);

  EXPECT_STREQ(editor->isA(), "Editor");
  // isTypeOf also accepts the names of base classes, whereas isA gives only the class's own name.
  EXPECT_TRUE(editor->isTypeOf("CPluginView"));
  EXPECT_TRUE(editor->isTypeOf("FObject"));
  EXPECT_FALSE(editor->isTypeOf("EditController"));
}

}  // namespace
}  // namespace riser::test
