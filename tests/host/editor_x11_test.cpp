// The Linux bundle's editor in a real X window, driven as a Linux host drives it: the module's
// controller makes the view, the host's frame hands out the test host's poll() run loop, the
// view is attached to an X window of the host with "X11EmbedWindowID" under an Xvfb of the
// test's own, input comes through XTest and the window's pixels are read back with XGetImage.
// Each page is compared with the cairo snapshot of the same page, preset and scale (or window
// size), and written as a PNG screenshot into the build tree. The per-user data folder is one
// of the test's own, so that the editor's settings of the user running the tests stay out of it.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../editor/fake_plug_frame.h"
#include "../editor/gesture_pairing.h"
#include "bundle_fixture.h"
#include "handler_calls.h"
#include "gui_x11/menu_layout.h"
#include "host/run_loop_linux.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "presets/editor_settings.h"
#include "presets/factory_bank.h"
#include "presets/preset_file.h"
#include "snapshot/snapshot_options.h"
#include "snapshot/snapshot_render.h"
#include "support/stub_programs.h"
#include "support/x11_parent_window.h"
#include "support/x11_pixels.h"
#include "support/xtest_input.h"
#include "temp_folder.h"

// Last: Xlib's macros (None, Bool, Status) would clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace riser::hosttest {
namespace {

using namespace Steinberg;
using host::HandlerCall;
using host::HandlerCallKind;
using test::WindowPixels;

// Long enough for a run under valgrind; every wait ends as soon as what it waits for is there.
constexpr int kWait = 60000;
constexpr int kParentWidth = 1600;
constexpr int kParentHeight = 1200;
constexpr ParamID kOutputParam = kOutputId;
constexpr ParamID kLowLevelId = 4;
constexpr int kSnapshotPreset = 3;

// Colours the editor draws (0xRRGGBB).
constexpr std::uint32_t kHighlight = 0x2B3A3E;

std::filesystem::path buildDir() {
  const char* fromEnvironment = std::getenv("ASCENTRA_BUILD_DIR");
  return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : ASCENTRA_HOST_TEST_BUILD_DIR;
}

/// Writes a picture into the build tree's screenshots folder; false when it could not.
bool writeScreenshot(const WindowPixels& pixels, const std::string& name) {
  const std::filesystem::path folder = buildDir() / "screenshots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return test::writePngPixels(pixels, folder / (name + ".png"));
}

/// The cairo snapshot of the editor (ascentra-snapshot's picture), made once per setting.
const WindowPixels& snapshot(int page, float scale, std::optional<int> preset, double position = 0.0) {
  static std::map<std::tuple<int, float, int, double>, WindowPixels> made;
  const auto key = std::make_tuple(page, scale, preset.value_or(-1), position);
  const auto found = made.find(key);
  if (found != made.end()) return found->second;
  test::TempFolder folder;
  snapshot::SnapshotOptions options;
  options.page = page;
  options.scale = scale;
  options.preset = preset;
  options.position = position;
  options.out = folder.path() / "snapshot.png";
  std::string error;
  EXPECT_TRUE(snapshot::renderSnapshot(options, error)) << error;
  return made[key] = test::readPngPixels(options.out);
}

/// The cairo snapshot of the editor in a window of width x height, at the default sound.
const WindowPixels& windowSnapshot(int width, int height) {
  static std::map<std::pair<int, int>, WindowPixels> made;
  const auto found = made.find({width, height});
  if (found != made.end()) return found->second;
  test::TempFolder folder;
  snapshot::SnapshotOptions options;
  options.size = ViewSize{width, height};
  options.out = folder.path() / "snapshot.png";
  std::string error;
  EXPECT_TRUE(snapshot::renderSnapshot(options, error)) << error;
  return made[{width, height}] = test::readPngPixels(options.out);
}

/// Sets the sound of a factory preset from the host's side, as automation would.
void setFactorySound(Vst::IEditController& controller, int preset) {
  const SoundSettings& values = kFactoryPresets()[static_cast<std::size_t>(preset)].values;
  for (const ParamId id : kSoundParams) controller.setParamNormalized(id, values[id]);
}

/// Whether a process of this id still exists (a zombie counts).
bool processExists(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

/// The popup menus on the screen, the first opened first: override-redirect windows with the
/// popup menu window type, children of the root.
std::vector<Window> popupMenus(Display* display) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom popup = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> menus;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return menus;
  for (unsigned i = 0; i < count; ++i) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], type, 0, 1, False, XA_ATOM, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      if (items == 1 && *reinterpret_cast<const Atom*>(data) == popup) menus.push_back(children[i]);
      XFree(data);
    }
  }
  if (children != nullptr) XFree(children);
  return menus;
}

/// Where a window's top-left corner is on the screen.
std::pair<int, int> screenOrigin(Display* display, Window window) {
  int x = 0;
  int y = 0;
  Window child = None;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return {x, y};
}

/// One editor view of a plug-in instance as a Linux host holds it: a frame that answers a
/// resize with onSize and hands out the host's run loop, and an X window of the host's to
/// attach it to.
class HostedEditor {
 public:
  HostedEditor(Vst::IEditController& controller, host::PollRunLoop& loop, int x, int y, int width = kParentWidth,
               int height = kParentHeight)
      : parent(x, y, width, height), view_(controller.createView("editor")) {
    frame.answerWithOnSize = true;
    frame.runLoop = &loop;
    if (view_ != nullptr) view_->setFrame(&frame);
  }
  ~HostedEditor() {
    if (view_ == nullptr) return;
    if (attached_) view_->removed();
    view_->setFrame(nullptr);
    EXPECT_EQ(view_->release(), 0u) << "the host's reference was not the last";
  }
  HostedEditor(const HostedEditor&) = delete;
  HostedEditor& operator=(const HostedEditor&) = delete;

  IPlugView* view() const { return view_; }
  tresult attach() {
    const tresult result = view_->attached(parent.parentHandle(), "X11EmbedWindowID");
    attached_ = result == kResultOk;
    return result;
  }
  void remove() {
    ASSERT_EQ(view_->removed(), kResultOk);
    attached_ = false;
  }
  void setScale(float factor) {
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(view_);
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(factor), kResultOk);
    scale_ = factor;
  }

  /// The editor's X window, the one child of the host's window; 0 when there is none.
  Window window() const {
    Window root = None;
    Window parentOfIt = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(parent.display(), parent.id(), &root, &parentOfIt, &children, &count) == 0) return 0;
    const Window found = count == 1 ? children[0] : 0;
    if (children != nullptr) XFree(children);
    return found;
  }
  WindowPixels pixels() const {
    const Window editor = window();
    return editor != 0 ? test::readWindowPixels(parent.display(), editor) : WindowPixels{};
  }

  /// Design units to client pixels, and to the screen.
  int px(double design) const { return static_cast<int>(std::lround(design * scale_)); }
  int screenX(double design) const { return parent.x() + px(design); }
  int screenY(double design) const { return parent.y() + px(design); }

  test::X11ParentWindow parent;
  test::FakePlugFrame frame;

 private:
  IPlugView* view_;
  bool attached_ = false;
  float scale_ = 1.0f;
};

class EditorX11Test : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    ASSERT_TRUE(input.ok()) << "no XTest";
    pair = makePair();
    ASSERT_NE(pair, nullptr);
    editor = std::make_unique<HostedEditor>(*pair->controller(), loop, 0, 0);
    ASSERT_NE(editor->view(), nullptr);
    ASSERT_TRUE(editor->parent.ok());
  }

  void TearDown() override {
    editor.reset();
    other.reset();
    loop.runFor(30);
    EXPECT_EQ(loop.problems(), std::vector<std::string>{}) << "the run loop was misused or left registered";
    unsetenv("XDG_DATA_HOME");
    BundleTest::TearDown();
  }

  /// Attaches the editor, with the pointer away from it, and waits until it shows `expected`.
  void open(const WindowPixels& expected) {
    moveAway();
    ASSERT_EQ(editor->attach(), kResultOk);
    ASSERT_NE(editor->window(), 0u);
    ASSERT_TRUE(shows(*editor, expected));
    pair->handler().clear();
  }
  void open() { open(snapshot(0, 1.0f, std::nullopt)); }

  bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, kWait); }
  /// Runs the loop until the editor's window shows exactly the picture.
  bool shows(const HostedEditor& hosted, const WindowPixels& expected) {
    int differing = -1;
    const bool same = runUntil([&] {
      differing = test::pixelsDiffering(hosted.pixels(), expected);
      return differing == 0;
    });
    if (!same) {
      // Both pictures beside the screenshots, for a look at what differs.
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      writeScreenshot(hosted.pixels(), name + "-shown");
      writeScreenshot(expected, name + "-expected");
      ADD_FAILURE() << differing << " pixels differ from the snapshot; both are in the screenshots folder";
    }
    return same;
  }
  /// Runs the loop until the host has seen `count` calls of the handler.
  bool handlerCalls(std::size_t count) {
    return runUntil([&] { return pair->handler().calls().size() >= count; });
  }

  // Input at design points of the editor.
  void moveTo(double x, double y) { input.moveTo(editor->screenX(x), editor->screenY(y)); }
  void click(double x, double y) {
    moveTo(x, y);
    input.click();
  }
  /// The pointer away from the editor, over the host's window.
  void moveAway() { input.moveTo(editor->parent.x() + kParentWidth - 5, editor->parent.y() + kParentHeight - 5); }

  const std::vector<HandlerCall>& calls() { return pair->handler().calls(); }
  void expectCalls(const std::vector<HandlerCall>& expected) { expectHandlerCalls(calls(), expected); }

  /// Whether nothing of the editor is registered with the run loop, and nothing calls in.
  bool nothingRegisteredOrCalled() {
    if (loop.eventHandlerCount() != 0 || loop.timerCount() != 0) return false;
    const std::uint64_t before = loop.fdCalls() + loop.timerCalls();
    loop.runFor(80);
    return loop.fdCalls() + loop.timerCalls() == before;
  }
  /// Whether another client could take the pointer and the keyboard now.
  bool inputFree() {
    XSync(editor->parent.display(), False);
    return input.pointerFree() && input.keyboardFree();
  }

  // Made before the editor, which reads its settings from there.
  test::TempFolder dataHome;
  host::PollRunLoop loop;
  test::XTestInput input;
  host::PluginPair* pair = nullptr;
  std::unique_ptr<HostedEditor> editor;
  std::unique_ptr<HostedEditor> other;
};

TEST_F(EditorX11Test, IsTheModulesViewForX11SizedBeforeItsAttachAndScaledThroughTheFrame) {
  IPlugView& view = *editor->view();
  EXPECT_EQ(view.isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
  EXPECT_EQ(view.isPlatformTypeSupported("HWND"), kResultFalse);
  EXPECT_EQ(view.canResize(), kResultTrue);
  ViewRect size;
  ASSERT_EQ(view.getSize(&size), kResultTrue);
  EXPECT_EQ(size.getWidth(), 1040);
  EXPECT_EQ(size.getHeight(), 780);

  // A scale before the attach: the frame is asked at once and answers with onSize.
  editor->setScale(1.5f);
  ASSERT_EQ(editor->frame.requests.size(), 1u);
  EXPECT_EQ(editor->frame.requests[0].getWidth(), 1560);
  EXPECT_EQ(editor->frame.requests[0].getHeight(), 1170);
  ASSERT_NO_FATAL_FAILURE(open(snapshot(0, 1.5f, std::nullopt)));
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(editor->parent.display(), editor->window(), &attributes), 0);
  EXPECT_EQ(attributes.width, 1560);
  EXPECT_EQ(attributes.height, 1170);

  // The editor uses no keys: the host keeps its shortcuts.
  EXPECT_EQ(view.onKeyDown(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(view.onKeyUp(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(view.onKeyDown(0, 0x7F, 0), kResultFalse);
}

TEST_F(EditorX11Test, WithoutARunLoopFromTheFrameTheAttachFailsCleanly) {
  test::FakePlugFrame withoutLoop;
  ASSERT_EQ(editor->view()->setFrame(&withoutLoop), kResultTrue);
  EXPECT_EQ(editor->attach(), kResultFalse);
  ASSERT_EQ(editor->view()->setFrame(nullptr), kResultTrue);
  EXPECT_EQ(editor->attach(), kResultFalse);
  EXPECT_EQ(editor->window(), 0u) << "no window was made in the host's";
  EXPECT_EQ(loop.eventHandlerCount(), 0u);

  // The host's own frame makes it work.
  ASSERT_EQ(editor->view()->setFrame(&editor->frame), kResultTrue);
  ASSERT_NO_FATAL_FAILURE(open());
}

TEST_F(EditorX11Test, EveryPageAtBothScalesShowsExactlyTheCairoSnapshotOfTheSameSettings) {
  setFactorySound(*pair->controller(), kSnapshotPreset);
  ASSERT_NO_FATAL_FAILURE(open(snapshot(0, 1.0f, kSnapshotPreset)));
  for (const float scale : {1.0f, 1.5f}) {
    editor->setScale(scale);
    for (int page = 0; page < 3; ++page) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", page " + std::to_string(page));
      click(22 + 338 * page + 160, 353);
      moveAway();
      ASSERT_TRUE(shows(*editor, snapshot(page, scale, kSnapshotPreset)));
      if (scale == 1.0f) {
        EXPECT_TRUE(writeScreenshot(editor->pixels(), "editor-x11-page-" + std::to_string(page)));
      }
    }
  }
  EXPECT_TRUE(calls().empty()) << "showing pages edits nothing";
}

TEST_F(EditorX11Test, APlayingPhraseMovesTheMarkerOnScreenExactlyAsASnapshotAtThatPositionShowsIt) {
  // The processor reports the position as an output parameter; only the graph repaints for it.
  setFactorySound(*pair->controller(), kSnapshotPreset);
  ASSERT_NO_FATAL_FAILURE(open(snapshot(0, 1.0f, kSnapshotPreset)));
  for (const float scale : {1.0f, 1.5f}) {
    editor->setScale(scale);
    moveAway();
    for (const double position : {0.25, 0.625, 1.0, 0.0}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", position " + std::to_string(position));
      pair->controller()->setParamNormalized(kPhrasePosition, position);
      ASSERT_TRUE(shows(*editor, snapshot(0, scale, kSnapshotPreset, position)));
    }
  }
  EXPECT_TRUE(calls().empty()) << "the marker edits nothing";
}

TEST_F(EditorX11Test, InAWindowTheHostSizedFreelyThePictureIsTheSnapshotOfThatWindowSize) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Taller, wider and smaller than the design's shape, as Ardour resizes without asking.
  for (const auto& [width, height] : {std::pair{1300, 1000}, std::pair{1500, 975}, std::pair{700, 560}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    ViewRect given(0, 0, width, height);
    ASSERT_EQ(editor->view()->onSize(&given), kResultOk);
    ASSERT_TRUE(shows(*editor, windowSnapshot(width, height)));
  }
  EXPECT_TRUE(writeScreenshot(editor->pixels(), "editor-x11-letterboxed"));
  EXPECT_TRUE(calls().empty());
}

TEST_F(EditorX11Test, TheGripResizesThroughTheFrameWithoutAnEditAndTheNextEditorOpensAtThatSize) {
  ASSERT_NO_FATAL_FAILURE(open());
  editor->frame.requests.clear();
  // 8 pixels in from the canvas's bottom-right corner, then 260 x 195 pixels further.
  moveTo(1032, 772);
  input.press();
  input.moveTo(editor->parent.x() + 1032 + 130, editor->parent.y() + 772 + 100);
  input.moveTo(editor->parent.x() + 1032 + 260, editor->parent.y() + 772 + 195);
  ASSERT_TRUE(runUntil([&] {
    return !editor->frame.requests.empty() && editor->frame.requests.back().getWidth() == 1300;
  }));
  EXPECT_FALSE(inputFree()) << "the drag holds the pointer";
  input.release();
  ASSERT_TRUE(runUntil([&] { return inputFree(); })) << "the drag's grab was released";
  EXPECT_EQ(editor->frame.requests.back().getHeight(), 975);
  for (const ViewRect& asked : editor->frame.requests) {
    EXPECT_EQ(asked.getWidth() * 3, asked.getHeight() * 4) << "a 4:3 size";
  }
  ASSERT_TRUE(shows(*editor, snapshot(0, 1.25f, std::nullopt)));
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(editor->parent.display(), editor->window(), &attributes), 0);
  EXPECT_EQ(attributes.width, 1300);
  EXPECT_EQ(attributes.height, 975);
  EXPECT_TRUE(calls().empty()) << "resizing edits nothing";
  EXPECT_EQ(readEditorSettings(editorSettingsFile(dataHome.path())).userScale, 1.25);

  editor.reset();
  editor = std::make_unique<HostedEditor>(*pair->controller(), loop, 0, 0);
  ViewRect first;
  ASSERT_EQ(editor->view()->getSize(&first), kResultTrue);
  EXPECT_EQ(first.getWidth(), 1300);
  EXPECT_EQ(first.getHeight(), 975);
  editor->setScale(1.25f);  // times the host's scale
  ASSERT_FALSE(editor->frame.requests.empty());
  EXPECT_EQ(editor->frame.requests.back().getWidth(), 1625);
  EXPECT_EQ(editor->frame.requests.back().getHeight(), 1218);
}

TEST_F(EditorX11Test, WithoutAContentScaleTheFirstSizeFollowsTheXftDpiOfTheXServer) {
  Display* display = editor->parent.display();
  const Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
  const auto setResources = [&](const std::string& text) {
    XChangeProperty(display, DefaultRootWindow(display), resources, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XSync(display, False);
  };
  struct Case {
    const char* resources;
    int width;
    int height;
  };
  const Case cases[] = {
      {"Xft.dpi:\t144\nXft.antialias:\t1\n", 1560, 1170},
      {"Xcursor.size:\t24\nXft.dpi:\t120\n", 1300, 975},
      {"Xft.dpi:\t96\n", 1040, 780},
      {"Xcursor.size:\t24\n", 1040, 780},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resources);
    setResources(c.resources);
    HostedEditor hosted(*pair->controller(), loop, 0, 0);
    ViewRect first;
    ASSERT_EQ(hosted.view()->getSize(&first), kResultTrue);
    EXPECT_EQ(first.getWidth(), c.width);
    EXPECT_EQ(first.getHeight(), c.height);
    // A content scale from the host takes its place.
    hosted.setScale(1.0f);
    ASSERT_FALSE(hosted.frame.requests.empty());
    EXPECT_EQ(hosted.frame.requests.back().getWidth(), 1040);
  }
  XDeleteProperty(display, DefaultRootWindow(display), resources);
  XSync(display, False);
}

TEST_F(EditorX11Test, ADragTheWheelADoubleClickAndAnotherPageArriveAsPairedEditsOfTheHost) {
  ASSERT_NO_FATAL_FAILURE(open());
  pair->controller()->setParamNormalized(kOutputParam, 0.3);
  // NOISE LEVEL (180, 559), default 0.75: 25 design units up give +0.1, or +0.0125 with Shift.
  moveTo(180, 559);
  input.press();
  moveTo(180, 534);
  ASSERT_TRUE(handlerCalls(2));
  input.keyDown("Shift_L");
  moveTo(180, 509);
  ASSERT_TRUE(handlerCalls(3));
  input.keyUp("Shift_L");
  input.release();
  ASSERT_TRUE(handlerCalls(4));
  moveTo(180, 559);
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.85), perform(kNoiseLevelId, 0.8625),
               end(kNoiseLevelId)});
  EXPECT_TRUE(inputFree()) << "the drag's grab was released";
  pair->handler().clear();

  // The wheel, with Shift for the fine step.
  input.wheel(true);
  input.keyDown("Shift_L");
  input.wheel(false);
  input.keyUp("Shift_L");
  ASSERT_TRUE(handlerCalls(6));
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.8775), end(kNoiseLevelId), begin(kNoiseLevelId),
               perform(kNoiseLevelId, 0.8765), end(kNoiseLevelId)});
  pair->handler().clear();

  // A double click on OUTPUT resets it; its first press is a drag that moved nothing.
  moveTo(971, 49);
  input.click();
  input.click();
  ASSERT_TRUE(handlerCalls(5));
  expectCalls({begin(kOutputParam), end(kOutputParam), begin(kOutputParam), perform(kOutputParam, 0.75),
               end(kOutputParam)});
  pair->handler().clear();

  // LOW LEVEL (105, 486) is on the second page only.
  moveTo(105, 486);
  input.wheel(true);
  click(500, 350);
  moveTo(105, 486);
  input.wheel(true);
  ASSERT_TRUE(handlerCalls(3));
  loop.runFor(50);
  expectCalls({begin(kLowLevelId), perform(kLowLevelId, 0.315), end(kLowLevelId)});

  test::GesturePairing pairing;
  EXPECT_TRUE(pairing.check(calls()));
  EXPECT_TRUE(pairing.open().empty());
}

TEST_F(EditorX11Test, ThePresetMenuOpensUnderThePresetFieldAndAPickedPresetIsOneGroupOfPairedEdits) {
  ASSERT_NO_FATAL_FAILURE(open());
  Display* display = editor->parent.display();
  click(600, 45);
  ASSERT_TRUE(runUntil([&] { return popupMenus(display).size() == 1; })) << "no menu opened";
  const Window menu = popupMenus(display).front();
  EXPECT_EQ(screenOrigin(display, menu), std::make_pair(editor->screenX(478), editor->screenY(72)));
  EXPECT_FALSE(inputFree()) << "the menu holds the pointer and the keyboard";

  // FACTORY PRESETS is the first row; its submenu opens beside it; the seventh entry is picked.
  const MenuMetrics metrics = menuMetrics(1.0);
  const auto rowY = [&](int row) {
    return static_cast<int>(metrics.padding + metrics.rowHeight * static_cast<float>(row) + metrics.rowHeight / 2);
  };
  const auto [menuX, menuY] = screenOrigin(display, menu);
  input.moveTo(menuX + 40, menuY + rowY(0));
  ASSERT_TRUE(runUntil([&] { return popupMenus(display).size() == 2; })) << "no submenu opened";
  const auto [subX, subY] = screenOrigin(display, popupMenus(display).back());
  input.moveTo(subX + 40, subY + rowY(0));
  input.moveTo(subX + 40, subY + rowY(6));
  loop.runFor(100);
  // The editor with its menus as the screen shows them.
  EXPECT_TRUE(writeScreenshot(test::readScreenPixels(display, 0, 0, 1040, 780), "editor-x11-preset-menu"));
  input.click();
  // The group of edits, the project dirty, then the host reads every value again (its program
  // display among them).
  ASSERT_TRUE(runUntil([&] { return !calls().empty() && calls().back().kind == HandlerCallKind::restartComponent; }))
      << "no preset was applied";
  EXPECT_EQ(calls().back().flags, Steinberg::Vst::kParamValuesChanged);
  EXPECT_EQ(calls()[calls().size() - 2].kind, HandlerCallKind::setDirty);
  EXPECT_EQ(pair->controller()->getParamNormalized(kProgramId), 6.0 / 19.0) << "the host's program display";
  EXPECT_TRUE(popupMenus(display).empty());
  EXPECT_TRUE(inputFree());

  const SoundSettings& chosen = kFactoryPresets()[6].values;
  EXPECT_EQ(calls().front().kind, HandlerCallKind::startGroupEdit);
  EXPECT_EQ(calls()[calls().size() - 3].kind, HandlerCallKind::finishGroupEdit);
  test::GesturePairing pairing;
  EXPECT_TRUE(pairing.check(calls()));
  EXPECT_TRUE(pairing.open().empty());
  int performed = 0;
  for (const HandlerCall& call : calls()) {
    if (call.kind != HandlerCallKind::performEdit) continue;
    ++performed;
    EXPECT_NEAR(call.value, chosen[call.id], 1e-12) << "parameter " << call.id;
  }
  EXPECT_EQ(performed, static_cast<int>(kSoundParams.size()));
  for (const ParamId id : kSoundParams) EXPECT_NEAR(pair->controller()->getParamNormalized(id), chosen[id], 1e-12);
}

TEST_F(EditorX11Test, ARightClickOnAControlOpensTheEditorsMenuWhoseItemsResetOrTakeATypedValue) {
  ASSERT_NO_FATAL_FAILURE(open());
  Display* display = editor->parent.display();
  pair->controller()->setParamNormalized(kNoiseLevelId, 0.2);
  const MenuMetrics metrics = menuMetrics(1.0);
  const auto rowY = [&](int row) {
    return static_cast<int>(metrics.padding + metrics.rowHeight * static_cast<float>(row) + metrics.rowHeight / 2);
  };
  // The host has no menu of its own (no IComponentHandler3): the editor's opens at the click.
  const auto chooseRow = [&](int row) {
    moveTo(180, 559);
    input.click(3);
    ASSERT_TRUE(runUntil([&] { return popupMenus(display).size() == 1; })) << "no menu opened";
    const auto [menuX, menuY] = screenOrigin(display, popupMenus(display).front());
    EXPECT_EQ(std::make_pair(menuX, menuY), std::make_pair(editor->screenX(180), editor->screenY(559)));
    input.moveTo(menuX + 40, menuY + rowY(row));
    loop.runFor(50);
    input.click();
    ASSERT_TRUE(runUntil([&] { return popupMenus(display).empty(); }));
  };
  ASSERT_NO_FATAL_FAILURE(chooseRow(0));
  ASSERT_TRUE(handlerCalls(3));
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.75), end(kNoiseLevelId)});
  pair->handler().clear();

  // "Type a value...": the editor's window takes the keyboard focus, and the typed text is one edit.
  Window focusBefore = None;
  int revert = 0;
  XGetInputFocus(display, &focusBefore, &revert);
  ASSERT_NO_FATAL_FAILURE(chooseRow(1));
  ASSERT_TRUE(runUntil([&] {
    Window focus = None;
    XGetInputFocus(display, &focus, &revert);
    return focus == editor->window();
  })) << "the field did not take the focus";
  for (const char* key : {"4", "0", "Return"}) {
    input.keyDown(key);
    input.keyUp(key);
  }
  ASSERT_TRUE(handlerCalls(3));
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.4), end(kNoiseLevelId)});
  ASSERT_TRUE(runUntil([&] {
    Window focus = None;
    XGetInputFocus(display, &focus, &revert);
    return focus == focusBefore;
  })) << "the focus did not go back";
  EXPECT_TRUE(inputFree()) << "nothing grabbed the keyboard";

  // A right-click away from the controls opens nothing.
  moveTo(520, 30);
  input.click(3);
  loop.runFor(100);
  EXPECT_TRUE(popupMenus(display).empty());
}

// The user preset folder below a data home of the test's own, and a PATH of stub programs.
class EditorDialogTest : public EditorX11Test {
 protected:
  void SetUp() override {
    EditorX11Test::SetUp();
    if (HasFatalFailure()) return;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // As Ardour sets it for its own libraries; the dialog program must not get it.
    setenv("LD_LIBRARY_PATH", "/opt/host/lib", 1);
  }
  void TearDown() override {
    EditorX11Test::TearDown();
    unsetenv("XDG_DATA_HOME");
    unsetenv("LD_LIBRARY_PATH");
  }

  std::filesystem::path userFolder() const {
    return data.path() / "Velkor Audio" / "Velkor Ascentra 1.1" / "Presets";
  }

  test::TempFolder data;
  test::StubPath stubs;
};

TEST_F(EditorDialogTest, SaveAsRunsZenityAboveTheHostsWindowAndSavesThePresetItChose) {
  setFactorySound(*pair->controller(), 0);
  const std::filesystem::path chosen = userFolder() / "Big Lift.ascpreset";
  stubs.write("zenity", "printf '%s\\n' '" + chosen.string() + "'");
  ASSERT_NO_FATAL_FAILURE(open(snapshot(0, 1.0f, 0)));
  click(670, 85);
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(chosen); })) << "nothing was saved";

  PresetData saved;
  std::string error;
  ASSERT_TRUE(readPresetFile(chosen, saved, error)) << error;
  EXPECT_EQ(saved.name, "Big Lift");
  EXPECT_TRUE(sameSound(saved.values, kFactoryPresets()[0].values));
  for (const HandlerCall& call : calls()) EXPECT_NE(call.kind, HandlerCallKind::performEdit) << "saving edits nothing";

  const std::vector<std::string> args = test::lines(test::readText(stubs.file("args")));
  const std::vector<std::string> expected = {
      "--file-selection",
      "--title=Save Velkor Ascentra 1.1 preset - choose a name",
      "--save",
      "--confirm-overwrite",
      "--filename=" + (userFolder() / "01 - White Horizon.ascpreset").string(),
      "--file-filter=Velkor Ascentra 1.1 presets (*.ascpreset) | *.ascpreset",
      "--attach=" + std::to_string(editor->parent.id()),
  };
  EXPECT_EQ(args, expected);
  const std::string environment = test::readText(stubs.file("env"));
  EXPECT_EQ(environment.find("LD_LIBRARY_PATH="), std::string::npos) << environment;
  EXPECT_NE(environment.find("DISPLAY="), std::string::npos);

  // The controller's state names the saved preset as the active one.
  std::vector<char> state;
  ASSERT_EQ(pair->getControllerState(state), kResultOk);
  EXPECT_NE(std::string(state.begin(), state.end()).find("Big Lift"), std::string::npos);
}

TEST_F(EditorDialogTest, ADialogThatFailsOrIsMissingIsWarnedAboutInTheEditorWhereOnlyOkActs) {
  struct Case {
    const char* label;
    const char* zenity;  // the stub's body; null: no dialog program at all
    double buttonX;      // SAVE AS... or LOAD...
    const char* message;
  };
  const Case cases[] = {
      {"a failing zenity", "exit 5", 670, "The file dialog could not be opened."},
      {"no dialog program", nullptr, 760, "No file dialog program was found. Install the package zenity or kdialog."},
  };
  ASSERT_NO_FATAL_FAILURE(open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(stubs.bin() / "zenity");
    if (c.zenity != nullptr) stubs.write("zenity", c.zenity);
    testing::internal::CaptureStderr();
    click(c.buttonX, 85);
    // The panel's OK button, in the highlight colour beside its caption, in the middle of the
    // editor where a Selector's label lies otherwise.
    const bool shown = runUntil([&] {
      const WindowPixels pixels = editor->pixels();
      return !pixels.rgb.empty() && pixels.at(676, 434) == kHighlight;
    });
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shown) << "no panel";
    EXPECT_TRUE(writeScreenshot(editor->pixels(), std::string("editor-x11-warning-") + (c.zenity ? "dialog" : "none")));
    EXPECT_NE(logged.find(std::string("Velkor Ascentra 1.1 - Presets: ") + c.message + "\n"), std::string::npos)
        << logged;

    // Only OK acts: a knob, the wheel and the preset menu do nothing.
    click(180, 559);
    input.wheel(true);
    click(600, 45);
    loop.runFor(100);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(popupMenus(editor->parent.display()).empty());
    click(718, 445);
    moveAway();
    EXPECT_TRUE(shows(*editor, snapshot(0, 1.0f, std::nullopt))) << "the panel went with OK";
  }
}

TEST_F(EditorX11Test, OpenedTenTimesItPaintsAtOnceWithoutInputAndLeavesNothingRegistered) {
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("opening " + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_GT(loop.eventHandlerCount(), 0u);
    EXPECT_GT(loop.timerCount(), 0u);
    editor->remove();
    EXPECT_EQ(editor->window(), 0u) << "the window went with removed";
    EXPECT_TRUE(nothingRegisteredOrCalled());
  }
}

TEST_F(EditorX11Test, TwoInstancesHaveAnEditorEachAtTheSameTime) {
  host::PluginPair* second = makePair();
  ASSERT_NE(second, nullptr);
  // Two host windows side by side, neither covering the other.
  editor = std::make_unique<HostedEditor>(*pair->controller(), loop, 0, 0, 1040, 780);
  other = std::make_unique<HostedEditor>(*second->controller(), loop, 1100, 0, 1040, 780);
  setFactorySound(*second->controller(), 5);
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_EQ(other->attach(), kResultOk);
  ASSERT_TRUE(shows(*other, snapshot(0, 1.0f, 5)));
  ASSERT_TRUE(shows(*editor, snapshot(0, 1.0f, std::nullopt)));
  second->handler().clear();

  // NOISE LEVEL of each: the left half of each editor lies on the screen beside the other.
  moveTo(180, 559);
  input.wheel(true);
  input.moveTo(other->screenX(180), other->screenY(559));
  input.wheel(false);
  ASSERT_TRUE(runUntil([&] { return calls().size() == 3 && second->handler().calls().size() == 3; }));
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.765), end(kNoiseLevelId)});
  const std::vector<HandlerCall>& secondCalls = second->handler().calls();
  EXPECT_EQ(secondCalls[0], begin(kNoiseLevelId));
  EXPECT_EQ(secondCalls[1].kind, HandlerCallKind::performEdit);
  EXPECT_NEAR(secondCalls[1].value, kFactoryPresets()[5].values[kNoiseLevelId] - 0.015, 1e-12);
  EXPECT_EQ(secondCalls[2], end(kNoiseLevelId));

  // Closing one leaves the other working.
  editor->remove();
  pair->handler().clear();
  second->handler().clear();
  input.wheel(false);
  ASSERT_TRUE(runUntil([&] { return second->handler().calls().size() == 3; }));
  EXPECT_TRUE(calls().empty());
  other.reset();
}

TEST_F(EditorDialogTest, ClosedDuringADragAnOpenMenuOrAnOpenDialogItEndsThemAndLeavesNothingBehind) {
  stubs.write("zenity", "exec /bin/sleep 60");
  Display* display = editor->parent.display();

  // A drag: its gesture ends once, and the pointer is free.
  ASSERT_NO_FATAL_FAILURE(open());
  moveTo(180, 559);
  input.press();
  moveTo(180, 534);
  ASSERT_TRUE(handlerCalls(2));
  editor->remove();
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.85), end(kNoiseLevelId)});
  input.release();
  EXPECT_TRUE(inputFree());
  EXPECT_TRUE(nothingRegisteredOrCalled());
  pair->controller()->setParamNormalized(kNoiseLevelId, 0.75);

  // An open menu: it goes without choosing, with its grabs.
  ASSERT_NO_FATAL_FAILURE(open());
  click(600, 45);
  ASSERT_TRUE(runUntil([&] { return popupMenus(display).size() == 1; }));
  editor->remove();
  EXPECT_TRUE(popupMenus(display).empty());
  EXPECT_TRUE(inputFree());
  EXPECT_TRUE(nothingRegisteredOrCalled());
  EXPECT_TRUE(calls().empty());

  // An open dialog: its program is ended.
  ASSERT_NO_FATAL_FAILURE(open());
  click(670, 85);
  ASSERT_TRUE(runUntil([&] { return !test::readText(stubs.file("pid")).empty(); })) << "zenity did not start";
  const int pid = std::stoi(test::readText(stubs.file("pid")));
  EXPECT_TRUE(processExists(pid));
  editor->remove();
  EXPECT_FALSE(processExists(pid)) << "the dialog program outlived the editor";
  EXPECT_TRUE(nothingRegisteredOrCalled());
  EXPECT_TRUE(std::filesystem::is_empty(userFolder()));

  // Open again, it works as before.
  ASSERT_NO_FATAL_FAILURE(open());
  click(98, 285);  // TRIGGER
  ASSERT_TRUE(handlerCalls(4));
  expectCalls({begin(kTriggerId), perform(kTriggerId, 1.0), perform(kTriggerId, 0.0), end(kTriggerId)});
}

}  // namespace
}  // namespace riser::hosttest
