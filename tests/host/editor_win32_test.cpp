// The Windows bundle's editor in a real window, driven as a host and the window system drive
// it: attached to a top-level window with "HWND", messages pumped, the refresh timer watched,
// real mouse messages sent, the content scale changed through the host's frame, the editor
// removed during a drag. Each page is also painted into a bitmap at scales 1 and 1.5 and
// written as a PNG screenshot into the build tree.

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../editor/fake_plug_frame.h"
#include "../editor/gesture_pairing.h"
#include "../editor/host_window_win32.h"
#include "../editor/random_input.h"
#include "bundle_fixture.h"
#include "handler_calls.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

// The SDK copy defines these interface IDs nowhere; a host defines what it uses.
namespace Steinberg {
DEF_CLASS_IID(IPlugFrame)
DEF_CLASS_IID(IPlugViewContentScaleSupport)
}  // namespace Steinberg

namespace riser::hosttest {
namespace {

using namespace Steinberg;
using host::HandlerCall;
using host::HandlerCallKind;

constexpr ParamID kDurationId = 1;
constexpr ParamID kLowLevelId = 4;

constexpr const wchar_t* kEditorClass = L"VelkorAscentraEditorV1_1";

// Colours of the picture (0x00RRGGBB as a 32-bit DIB holds them).
constexpr std::uint32_t kBackground = 0x0F1418;
constexpr std::uint32_t kPanel = 0x181F24;
constexpr std::uint32_t kHighlight = 0x2B3A3E;

using test::createHostWindow;
using test::kHostWindowStyle;

// Dispatches everything that arrives for `ms` milliseconds, as a host's message loop does.
void pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

// Dispatches only the window's timer ticks, so that a repaint it asks for stays pending.
int pumpTimers(HWND window, int ms) {
  int ticks = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    MSG msg;
    while (PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      DispatchMessageW(&msg);
      ++ticks;
    }
    Sleep(5);
  } while (std::chrono::steady_clock::now() < end);
  return ticks;
}

bool repaintPending(HWND window) { return GetUpdateRect(window, nullptr, FALSE) != FALSE; }

void setShift(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  keys[VK_LSHIFT] = keys[VK_SHIFT];
  SetKeyboardState(keys);
}

std::filesystem::path buildDir() {
  const char* fromEnvironment = std::getenv("ASCENTRA_BUILD_DIR");
  return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : ASCENTRA_HOST_TEST_BUILD_DIR;
}

// The client area painted into a 32-bit bitmap through WM_PRINTCLIENT.
class Screenshot {
 public:
  explicit Screenshot(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<const std::uint32_t*>(bits);
    if (bitmap_ == nullptr) return;
    old_ = SelectObject(dc_, bitmap_);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    GdiFlush();
  }
  ~Screenshot() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool ok() const { return bits_ != nullptr; }
  std::uint32_t pixel(int x, int y) const { return bits_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFFu; }

  /// Pixels of a box (client pixels) that differ from `colour`.
  int pixelsOtherThan(std::uint32_t colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pixel(x, y) != colour ? 1 : 0;
    }
    return n;
  }

  /// Pixels of a box (client pixels) other than its commonest colour: the ink of a text on
  /// its ground.
  int inkIn(int x0, int y0, int x1, int y1) const {
    std::map<std::uint32_t, int> counts;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) ++counts[pixel(x, y)];
    }
    int total = 0;
    int commonest = 0;
    for (const auto& [colour, count] : counts) {
      total += count;
      commonest = std::max(commonest, count);
    }
    return total - commonest;
  }

  /// Encodes the bitmap as PNG with GDI+.
  bool writePng(const std::filesystem::path& file) const {
    // {557CF406-1A04-11D3-9A73-0000F81EF32E}: the PNG encoder.
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    Gdiplus::GpBitmap* image = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap_, nullptr, &image) != Gdiplus::Ok) return false;
    const bool saved =
        Gdiplus::DllExports::GdipSaveImageToFile(image, file.wstring().c_str(), &png, nullptr) == Gdiplus::Ok;
    Gdiplus::DllExports::GdipDisposeImage(image);
    return saved;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  const std::uint32_t* bits_ = nullptr;
};

class EditorWindowTest : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    if (HasFatalFailure()) return;
    pair = makePair();
    ASSERT_NE(pair, nullptr);

    host = createHostWindow(1700, 1300);
    ASSERT_NE(host, nullptr);

    view = pair->controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    frame.answerWithOnSize = true;
    ASSERT_EQ(view->setFrame(&frame), kResultTrue);
    ASSERT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
    ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
    attached = true;
    editor = FindWindowExW(host, nullptr, kEditorClass, nullptr);
    ASSERT_NE(editor, nullptr);
    pump(150);
    pair->handler().clear();
  }

  void TearDown() override {
    if (view != nullptr) {
      if (attached) {
        EXPECT_EQ(view->removed(), kResultOk);
      }
      view->setFrame(nullptr);
      EXPECT_EQ(view->release(), 0u);
    }
    if (host != nullptr) DestroyWindow(host);
    pump(20);
    BundleTest::TearDown();
  }

  double scale() const { return scale_; }
  int px(double design) const { return static_cast<int>(std::lround(design * scale_)); }

  void send(UINT message, WPARAM wparam, int x, int y) {
    SendMessageW(editor, message, wparam, MAKELPARAM(x, y));
  }
  void press(double x, double y) { send(WM_LBUTTONDOWN, MK_LBUTTON, px(x), px(y)); }
  void moveTo(double x, double y) { send(WM_MOUSEMOVE, MK_LBUTTON, px(x), px(y)); }
  void release(double x, double y) { send(WM_LBUTTONUP, 0, px(x), px(y)); }
  void click(double x, double y) {
    press(x, y);
    release(x, y);
  }
  void wheel(double x, double y, int delta, WPARAM keys = 0) {
    POINT screen{px(x), px(y)};
    ClientToScreen(editor, &screen);
    SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta))),
                 MAKELPARAM(screen.x, screen.y));
  }

  void setScale(float factor) {
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(view);
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(factor), kResultOk);
    scale_ = factor;
  }

  double value(ParamID id) const { return pair->controller()->getParamNormalized(id); }
  const std::vector<HandlerCall>& calls() { return pair->handler().calls(); }

  void expectCalls(const std::vector<HandlerCall>& expected) { expectHandlerCalls(calls(), expected); }

  host::PluginPair* pair = nullptr;
  HWND host = nullptr;
  HWND editor = nullptr;
  IPlugView* view = nullptr;
  bool attached = false;
  test::FakePlugFrame frame;
  double scale_ = 1.0;
};

TEST_F(EditorWindowTest, TheTimerRepaintsAfterAChangedValueAndStaysIdleWithout) {
  ValidateRect(editor, nullptr);
  EXPECT_GT(pumpTimers(editor, 250), 0) << "no refresh timer";
  EXPECT_FALSE(repaintPending(editor)) << "an idle tick asked for a repaint";

  // Host automation: nothing is pushed to the editor, the timer finds the change.
  pair->controller()->setParamNormalized(kNoiseLevelId, 0.2);
  EXPECT_FALSE(repaintPending(editor));
  pumpTimers(editor, 150);
  EXPECT_TRUE(repaintPending(editor));
  pump(100);
  EXPECT_FALSE(repaintPending(editor)) << "WM_PAINT did not validate the window";
  pumpTimers(editor, 150);
  EXPECT_FALSE(repaintPending(editor));
  EXPECT_TRUE(calls().empty()) << "the editor edited something by itself";
}

TEST_F(EditorWindowTest, AKnobDragWithAndWithoutShiftIsOneEditOfTheHost) {
  // NOISE LEVEL, centre (180, 559), default 0.75: 25 design units up give +0.1, or +0.0125
  // with Shift; pressing Shift mid-drag goes on from the value reached.
  press(180, 559);
  EXPECT_EQ(GetCapture(), editor);
  moveTo(180, 534);
  setShift(true);
  moveTo(180, 534);
  moveTo(180, 509);
  setShift(false);
  moveTo(180, 2000);  // far below: clamped at 0
  release(180, 2000);
  EXPECT_EQ(GetCapture(), nullptr);
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.85), perform(kNoiseLevelId, 0.85),
               perform(kNoiseLevelId, 0.8625), perform(kNoiseLevelId, 0.0), end(kNoiseLevelId)});
  EXPECT_EQ(value(kNoiseLevelId), 0.0);
}

TEST_F(EditorWindowTest, DoubleClickResetsTheWheelNudgesAndTabsChangeWhatIsHit) {
  pair->controller()->setParamNormalized(kOutputId, 0.3);
  // The window class delivers double clicks as their own message.
  EXPECT_NE(GetClassLongPtrW(editor, GCL_STYLE) & CS_DBLCLKS, 0u);
  press(971, 49);
  release(971, 49);
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, 971, 49);
  release(971, 49);
  expectCalls({begin(kOutputId), end(kOutputId), begin(kOutputId), perform(kOutputId, 0.75), end(kOutputId)});
  pair->handler().clear();

  wheel(180, 559, 120);                // +0.015
  wheel(180, 559, 120, MK_SHIFT);      // +0.001
  wheel(180, 559, -240);               // -0.030
  wheel(860 + 70, 163 + 14, 120);      // LENGTH: one option up, 4/7 to 5/7
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.765), end(kNoiseLevelId),
               begin(kNoiseLevelId), perform(kNoiseLevelId, 0.766), end(kNoiseLevelId),
               begin(kNoiseLevelId), perform(kNoiseLevelId, 0.736), end(kNoiseLevelId),
               begin(kDurationId), perform(kDurationId, 5.0 / 7.0), end(kDurationId)});
  pair->handler().clear();

  // LOW LEVEL (105, 486) is on page 1 only.
  wheel(105, 486, 120);
  EXPECT_TRUE(calls().empty());
  click(500, 350);  // tab 1
  EXPECT_TRUE(calls().empty()) << "a tab is no edit";
  wheel(105, 486, 120);
  expectCalls({begin(kLowLevelId), perform(kLowLevelId, 0.315), end(kLowLevelId)});
  pair->handler().clear();

  // TRIGGER, a momentary button: a tap's release waits for the refresh timer, so that its 1
  // stands for a whole interval.
  const std::vector<HandlerCall> tap{begin(kTriggerId), perform(kTriggerId, 1.0), perform(kTriggerId, 0.0),
                                     end(kTriggerId)};
  click(98, 285);
  expectCalls({begin(kTriggerId), perform(kTriggerId, 1.0)});
  pumpTimers(editor, 150);
  expectCalls(tap);
  pair->handler().clear();

  // Two fast clicks on TRIGGER, the second delivered as a double click: both count.
  press(98, 285);
  release(98, 285);
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, px(98), px(285));
  release(98, 285);
  pumpTimers(editor, 150);
  std::vector<HandlerCall> twice = tap;
  twice.insert(twice.end(), tap.begin(), tap.end());
  expectCalls(twice);
}

TEST_F(EditorWindowTest, TheContentScaleResizesTheWindowThroughTheFrameAndScalesTheMouse) {
  setScale(1.5f);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].getWidth(), 1560);
  EXPECT_EQ(frame.requests[0].getHeight(), 1170);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, 1560);
  EXPECT_EQ(client.bottom, 1170);
  pump(100);

  // 20 design units are 30 pixels now; still +0.08.
  press(180, 559);
  moveTo(180, 539);
  release(180, 539);
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.83), end(kNoiseLevelId)});
}

TEST_F(EditorWindowTest, RemovedDuringADragEndsTheEditOnceAndLeavesNothingBehind) {
  press(180, 559);
  moveTo(180, 549);
  ASSERT_EQ(view->removed(), kResultOk);
  attached = false;
  EXPECT_FALSE(IsWindow(editor));
  pump(150);  // no timer, no capture message may reach the editor any more
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.79), end(kNoiseLevelId)});

  // Attached again, it works as before.
  ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
  attached = true;
  editor = FindWindowExW(host, nullptr, kEditorClass, nullptr);
  ASSERT_NE(editor, nullptr);
  pair->handler().clear();
  click(98, 285);
  pumpTimers(editor, 150);
  expectCalls({begin(kTriggerId), perform(kTriggerId, 1.0), perform(kTriggerId, 0.0), end(kTriggerId)});
}

TEST_F(EditorWindowTest, ARightClickOnAControlOpensTheEditorsMenuWhoseItemsResetOrTakeATypedValue) {
  pair->controller()->setParamNormalized(kNoiseLevelId, 0.2);
  // The host has no menu of its own (no IComponentHandler3): the system menu of the editor's
  // items opens, and its loop takes the keys that wait in the queue.
  const auto choose = [&](int row) {
    for (int i = 0; i <= row; ++i) PostMessageW(editor, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
    send(WM_RBUTTONDOWN, MK_RBUTTON, px(180), px(559));
  };
  choose(0);
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.75), end(kNoiseLevelId)});
  pair->handler().clear();

  // "Type a value...": the window takes the keyboard focus, and the typed text is one edit.
  SetFocus(host);
  choose(1);
  EXPECT_EQ(GetFocus(), editor);
  EXPECT_TRUE(calls().empty());
  // Keys the field does not use go on to the host's window, whose shortcuts keep working.
  test::hostKeyMessages().clear();
  SendMessageW(editor, WM_KEYDOWN, VK_F5, 0);
  SendMessageW(editor, WM_CHAR, L'4', 0);
  SendMessageW(editor, WM_CHAR, L'0', 0);
  EXPECT_EQ(test::hostKeyMessages(), (std::vector<test::HostKeyMessage>{{WM_KEYDOWN, VK_F5}}));
  SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
  expectCalls({begin(kNoiseLevelId), perform(kNoiseLevelId, 0.4), end(kNoiseLevelId)});
  EXPECT_EQ(GetFocus(), host) << "the focus went back";

  // Escape cancels; a right-click away from the controls opens nothing.
  pair->handler().clear();
  choose(1);
  SendMessageW(editor, WM_CHAR, L'9', 0);
  SendMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0);
  send(WM_RBUTTONDOWN, MK_RBUTTON, px(520), px(30));
  pump(50);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(GetFocus(), host);
}

TEST_F(EditorWindowTest, RandomInputThroughTheWindowKeepsTheGesturesPairedAndUnnested) {
  test::GesturePairing pairing;
  bool shift = false;
  const auto deliver = [&](const test::InputEvent& event) {
    switch (event.kind) {
      case test::InputKind::press:
      case test::InputKind::pageSwitch: press(event.x, event.y); break;
      case test::InputKind::selectorMenu:
        // The menu's loop takes the Escape key that waits in the queue and closes the menu.
        PostMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0);
        press(event.x, event.y);
        break;
      case test::InputKind::move: moveTo(event.x, event.y); break;
      case test::InputKind::release: release(event.x, event.y); break;
      case test::InputKind::wheel: wheel(event.x, event.y, event.delta, shift ? MK_SHIFT : 0); break;
      case test::InputKind::doubleClick: send(WM_LBUTTONDBLCLK, MK_LBUTTON, px(event.x), px(event.y)); break;
      case test::InputKind::shiftDown:
      case test::InputKind::shiftUp:
        shift = event.kind == test::InputKind::shiftDown;
        setShift(shift);
        break;
      case test::InputKind::captureLost:
        SetCapture(host);
        ReleaseCapture();
        break;
      case test::InputKind::closeEditor:
        ASSERT_EQ(view->removed(), kResultOk);
        ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
        editor = FindWindowExW(host, nullptr, kEditorClass, nullptr);
        ASSERT_NE(editor, nullptr);
        break;
      case test::InputKind::leave: send(WM_MOUSELEAVE, 0, 0, 0); break;
      case test::InputKind::timerTick: pumpTimers(editor, 60); break;
      case test::InputKind::presetAction: break;  // not asked for: its dialogs would open
    }
  };
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    const std::vector<test::InputEvent> events = test::randomInput(seed, 40, false);
    for (std::size_t i = 0; i < events.size(); ++i) {
      deliver(events[i]);
      ASSERT_TRUE(pairing.check(calls()))
          << "seed " << seed << ", event " << i << " (" << test::inputName(events[i].kind) << ")";
    }
    ASSERT_EQ(view->removed(), kResultOk);
    ASSERT_TRUE(pairing.check(calls())) << "seed " << seed << ", removal";
    ASSERT_TRUE(pairing.open().empty()) << "seed " << seed << ": a gesture outlived the editor";
    ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
    editor = FindWindowExW(host, nullptr, kEditorClass, nullptr);
    ASSERT_NE(editor, nullptr);
  }
  setShift(false);
}

// Also run in a prefix without the copied fonts, where none of the faces the editor names is
// installed and GDI+ has no generic sans-serif family either.
TEST_F(EditorWindowTest, TextIsDrawnInEveryLabelAreaWhateverFontsAreInstalled) {
  send(WM_MOUSELEAVE, 0, 0, 0);
  Screenshot shot(editor);
  ASSERT_TRUE(shot.ok());
  struct Label {
    const char* what;
    double x, y, w, h;  // design units
  };
  const Label labels[] = {
      {"title", 85, 20, 380, 42},
      {"preset name", 494, 26, 306, 43},
      {"SAVE AS...", 620, 74, 104, 21},
      {"TRIGGER", 42, 272, 112, 27},
      {"second tab", 360, 335, 320, 36},
      {"NOISE LEVEL label", 107, 491, 146, 18},
      {"NOISE LEVEL value", 100, 610, 160, 20},
      {"LENGTH value", 860, 163, 140, 28},
      {"maker", 922, 746, 96, 22},
  };
  for (const Label& label : labels) {
    EXPECT_GT(shot.inkIn(px(label.x), px(label.y), px(label.x + label.w), px(label.y + label.h)), 20)
        << "no text in the " << label.what << " area";
  }
}

TEST_F(EditorWindowTest, EveryPageIsPaintedAtBothScalesAndWrittenAsScreenshots) {
  const std::filesystem::path folder = buildDir() / "screenshots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);

  for (const float factor : {1.0f, 1.5f}) {
    setScale(factor);
    pump(50);
    for (int page = 0; page < 3; ++page) {
      SCOPED_TRACE("scale " + std::to_string(factor) + ", page " + std::to_string(page));
      click(22 + 338 * page + 160, 353);
      send(WM_MOUSELEAVE, 0, 0, 0);  // no hover ring in the picture
      Screenshot shot(editor);
      ASSERT_TRUE(shot.ok());
      EXPECT_EQ(shot.width(), px(1040));
      EXPECT_EQ(shot.height(), px(780));

      EXPECT_EQ(shot.pixel(px(4), px(4)), kBackground);
      for (int tab = 0; tab < 3; ++tab) {
        EXPECT_EQ(shot.pixel(px(30 + 338 * tab), px(340)), tab == page ? kHighlight : kPanel) << "tab " << tab;
      }
      // Between the panels of page 0 lies background; pages 1 and 2 have one wide panel there.
      EXPECT_EQ(shot.pixel(px(351), px(500)), page == 0 ? kBackground : kPanel);
      // The title is drawn (fonts found), and the preset field holds its text.
      EXPECT_GT(shot.pixelsOtherThan(kBackground, px(85), px(20), px(465), px(62)), 0) << "no title text";
      EXPECT_GT(shot.pixelsOtherThan(kPanel, px(494), px(30), px(800), px(65)), 0) << "no preset name";

      const std::string name = "editor-win32-page-" + std::to_string(page) + "-scale-" +
                               (factor == 1.0f ? std::string("1") : std::string("1.5")) + ".png";
      EXPECT_TRUE(shot.writePng(folder / name)) << (folder / name).string();
      EXPECT_GT(std::filesystem::file_size(folder / name, error), 1000u);
    }
  }
  Gdiplus::GdiplusShutdown(token);
}

TEST_F(EditorWindowTest, InAWindowOfAnotherShapeThePictureIsCentredOnTheBackground) {
  ViewRect taller(0, 0, 1300, 1000);  // the picture at 1.25, 25 rows to spare
  ASSERT_EQ(view->onSize(&taller), kResultOk);
  pump(50);
  send(WM_MOUSELEAVE, 0, 0, 0);
  Screenshot shot(editor);
  ASSERT_TRUE(shot.ok());
  ASSERT_EQ(shot.width(), 1300);
  ASSERT_EQ(shot.height(), 1000);
  EXPECT_EQ(shot.pixelsOtherThan(kBackground, 0, 0, 1300, 12), 0) << "12 rows above";
  EXPECT_EQ(shot.pixelsOtherThan(kBackground, 0, 988, 1300, 1000), 0) << "12 rows below, and the picture's last";
  // The tabs, 335 to 371 units high (418.75 to 463.75 pixels), 12 rows lower; the first is
  // current, the second (x 450 to 850 pixels) and third (872.5 to 1272.5) are not.
  EXPECT_EQ(shot.pixel(40, 425), kBackground);
  EXPECT_EQ(shot.pixel(40, 435), kHighlight);
  EXPECT_EQ(shot.pixel(40, 465), kHighlight);
  EXPECT_EQ(shot.pixel(40, 480), kBackground);
  EXPECT_EQ(shot.pixel(500, 435), kPanel);
  EXPECT_EQ(shot.pixel(900, 435), kPanel);
  // A press lands where the picture shows it: on the third tab's lowest rows, which would lie
  // below the tabs without the border.
  send(WM_LBUTTONDOWN, MK_LBUTTON, 1072, 470);
  send(WM_LBUTTONUP, 0, 1072, 470);
  pump(50);
  Screenshot third(editor);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(third.pixel(40, 435), kPanel);
  EXPECT_EQ(third.pixel(900, 435), kHighlight);
  EXPECT_TRUE(calls().empty());
}

// --- The editor at the screen's DPI in a host window like the VST 3 SDK's editorhost --------

// A top-level window whose client area holds the view, sized from the view's getSize before
// the view has a frame. Its resizeView resizes the client area and then tells the view with
// onSize unless the view has that size already; a request for the size the view reports is
// skipped.
class TopLevelHost final : public IPlugFrame {
 public:
  TopLevelHost(IPlugView* view, int width, int height) : view_(view) {
    const SIZE outer = outerSize(width, height);
    window_ = createHostWindow(outer.cx, outer.cy);
  }
  ~TopLevelHost() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  TopLevelHost(const TopLevelHost&) = delete;
  TopLevelHost& operator=(const TopLevelHost&) = delete;

  HWND window() const { return window_; }
  SIZE clientSize() const {
    RECT client{};
    GetClientRect(window_, &client);
    return SIZE{client.right, client.bottom};
  }

  tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override {
    if (view != view_ || newSize == nullptr) return kInvalidArgument;
    ViewRect current;
    if (view_->getSize(&current) != kResultTrue) return kInternalError;
    if (current.getWidth() == newSize->getWidth() && current.getHeight() == newSize->getHeight()) return kResultTrue;
    const SIZE outer = outerSize(newSize->getWidth(), newSize->getHeight());
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (view_->getSize(&current) != kResultTrue) return kInternalError;
    if (current.getWidth() != newSize->getWidth() || current.getHeight() != newSize->getHeight()) {
      view_->onSize(newSize);
    }
    return kResultTrue;
  }
  tresult PLUGIN_API queryInterface(const TUID _iid, void** obj) override {
    if (FUnknownPrivate::iidEqual(_iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(_iid, FUnknown::iid)) {
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }

 private:
  static SIZE outerSize(int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, kHostWindowStyle, FALSE, 0);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
  }

  IPlugView* view_;
  HWND window_ = nullptr;
};

// The screen DPI is read once per process, from the registry of the prefix: the test sets it
// and runs its own program again to open the editor there. The plain prefix is the place for
// it, since other tests share the usual one at the same time.
class EditorAtTheSystemDpi : public BundleTest {
 protected:
  static constexpr const wchar_t* kChildTest = L"EditorAtTheSystemDpi.DISABLED_FillsItsHostWindowAtTheScreensScale";
};

// One DWORD value under HKEY_CURRENT_USER, put back as it was at the end.
class UserRegistryValue {
 public:
  UserRegistryValue(const wchar_t* key, const wchar_t* name) : name_(name) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr) !=
        ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof old_;
    DWORD type = 0;
    hadValue_ = RegQueryValueExW(key_, name_, nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD;
  }
  ~UserRegistryValue() {
    if (key_ == nullptr) return;
    if (hadValue_) {
      set(old_);
    } else {
      RegDeleteValueW(key_, name_);
    }
    RegCloseKey(key_);
  }
  UserRegistryValue(const UserRegistryValue&) = delete;
  UserRegistryValue& operator=(const UserRegistryValue&) = delete;

  bool set(DWORD value) {
    return key_ != nullptr && RegSetValueExW(key_, name_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                             sizeof value) == ERROR_SUCCESS;
  }

 private:
  HKEY key_ = nullptr;
  const wchar_t* name_;
  DWORD old_ = 0;
  bool hadValue_ = false;
};

// This program again with one test, in the same environment plus `name`=`value`; its exit code.
DWORD runThisProgram(const std::wstring& test, const wchar_t* name, const std::wstring& value) {
  wchar_t program[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, program, MAX_PATH) == 0) return ~DWORD{0};
  std::wstring commandLine =
      L"\"" + std::wstring(program) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
  SetEnvironmentVariableW(name, value.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(name, nullptr);
  if (!started) return ~DWORD{0};
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = ~DWORD{0};
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST_F(EditorAtTheSystemDpi, OpensScaledAt120And144DpiInAHostLikeTheSdksEditorhost) {
  UserRegistryValue logPixels(L"Control Panel\\Desktop", L"LogPixels");
  for (const DWORD dpi : {120u, 144u}) {
    ASSERT_TRUE(logPixels.set(dpi));
    EXPECT_EQ(runThisProgram(kChildTest, L"ASCENTRA_EXPECTED_DPI", std::to_wstring(dpi)), 0u) << dpi << " DPI";
  }
}

// Run by the test above, with the screen DPI it set.
TEST_F(EditorAtTheSystemDpi, DISABLED_FillsItsHostWindowAtTheScreensScale) {
  const char* expected = std::getenv("ASCENTRA_EXPECTED_DPI");
  ASSERT_NE(expected, nullptr) << "run by OpensScaledAt120And144DpiInAHostLikeTheSdksEditorhost";
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(dpi, std::atoi(expected)) << "the screen DPI was not taken from the registry";
  const float factor = static_cast<float>(dpi) / 96.0f;
  const int width = static_cast<int>(1040.0 * factor);
  const int height = static_cast<int>(780.0 * factor);

  host::PluginPair* pair = makePair();
  ASSERT_NE(pair, nullptr);
  for (const bool scaleFirst : {true, false}) {
    SCOPED_TRACE(scaleFirst ? "scale, then attach" : "attach, then scale");
    IPlugView* view = pair->controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    ViewRect initial;
    ASSERT_EQ(view->getSize(&initial), kResultTrue);
    {
      FUnknownPtr<IPlugViewContentScaleSupport> scaling(view);
      ASSERT_TRUE(scaling);
      TopLevelHost host(view, initial.getWidth(), initial.getHeight());
      ASSERT_EQ(host.clientSize().cx, initial.getWidth());
      ASSERT_NE(host.window(), nullptr);
      if (scaleFirst) {
        ASSERT_EQ(scaling->setContentScaleFactor(factor), kResultOk);
      }
      ASSERT_EQ(view->setFrame(&host), kResultTrue);
      ASSERT_EQ(view->attached(host.window(), "HWND"), kResultOk);
      if (!scaleFirst) {
        ASSERT_EQ(scaling->setContentScaleFactor(factor), kResultOk);
      }
      pump(100);

      const HWND editor = FindWindowExW(host.window(), nullptr, kEditorClass, nullptr);
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(host.clientSize().cx, width) << "the host's window was not asked to grow";
      EXPECT_EQ(host.clientSize().cy, height);
      RECT client{};
      GetClientRect(editor, &client);
      EXPECT_EQ(client.right, width);
      EXPECT_EQ(client.bottom, height);
      ViewRect now;
      view->getSize(&now);
      EXPECT_EQ(now.getWidth(), width);
      EXPECT_EQ(now.getHeight(), height);

      // Down to the right and bottom edges the canvas is drawn to scale: FOLDER, the third
      // tab's caption and the maker's name.
      Screenshot shot(editor);
      ASSERT_TRUE(shot.ok());
      const auto ink = [&](double x, double y, double w, double h) {
        const auto at = [&](double design) { return static_cast<int>(std::lround(design * factor)); };
        return shot.inkIn(at(x), at(y), at(x + w), at(y + h));
      };
      EXPECT_GT(ink(809, 74, 70, 21), 20) << "FOLDER";
      EXPECT_GT(ink(698, 335, 320, 36), 20) << "third tab";
      EXPECT_GT(ink(922, 746, 96, 22), 20) << "maker";

      EXPECT_EQ(view->removed(), kResultOk);
      view->setFrame(nullptr);
    }
    EXPECT_EQ(view->release(), 0u);
  }
}

}  // namespace
}  // namespace riser::hosttest
