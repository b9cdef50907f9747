// The Win32 window services over a real window, with every modal call (menus, file dialogs,
// message boxes, the shell) replaced by a recorder: what the editor would show, checked
// without showing it. And its paints: what a repaint of a part invalidates, draws and keeps,
// read from the picture the window keeps and compared with whole paints through WM_PRINTCLIENT.

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/motion_graph.h"
#include "editor/preset_menu.h"
#include "editor/selector_menu.h"
#include "editor/view_size.h"
#include "editor_test_support.h"
#include "gui_win32/back_buffer.h"
#include "gui_win32/window_services_win32.h"
#include "host_window_win32.h"
#include "params/param_ids.h"
#include "support/allocation_counter.h"
#include "temp_folder.h"

namespace riser::test {
namespace {

// AppendMenuW flags and OPENFILENAMEW values as the Win32 headers define them.
constexpr UINT kPlain = 0;
// The values are bits and combine in one word: an entry that is both checked and grayed carries 8
// | 1 = 9.
constexpr UINT kGrayed = 1;
constexpr UINT kChecked = 8;
constexpr UINT kPopup = 16;
constexpr UINT kSeparator = 0x800;

// One call of the popup menu recorder. The items are copies of what the menu held at that moment,
// so a test can read them after the call without touching a menu handle.
struct MenuShown {
  POINT screen{};
  HWND owner = nullptr;
  // The menu as the window system holds it, read back item by item.
  struct Item {
    UINT state = 0;
    UINT id = 0;
    std::wstring text;
    std::vector<Item> submenu;
  };
  std::vector<Item> items;
};

// Walks the menu by position, since separators and submenus have no command to find them by, and
// calls itself for each submenu. An entry that opens a submenu keeps id 0, because GetMenuItemID
// has no command to give for it.
std::vector<MenuShown::Item> readMenu(HMENU menu) {
  std::vector<MenuShown::Item> items;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MenuShown::Item item;
    // For an entry that opens a submenu, GetMenuState puts the flags in the low byte and the
    // number of its items in the high byte. A submenu of 8 items therefore reads back with the
    // 0x800 bit set, so kSeparator tells something only about entries without a submenu.
    item.state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    item.text = text;
    if (HMENU sub = GetSubMenu(menu, i)) {
      item.submenu = readMenu(sub);
    } else {
      item.id = GetMenuItemID(menu, i);
    }
    items.push_back(std::move(item));
  }
  return items;
}

// One call of a file dialog recorder. The copied fields still hold the caller's pointers, which
// may not outlive the call, so the strings are copied beside them; afterwards only the plain
// values in fields, such as Flags, nMaxFile and hwndOwner, should be read.
struct DialogShown {
  bool forSaving = false;
  OPENFILENAMEW fields{};
  std::wstring filter;  // up to and with the closing double NUL
  std::wstring title;
  std::wstring defaultExtension;
  std::wstring initialFolder;
  std::wstring initialName;
  // True when the name buffer holds nothing but zeros from the end of the proposed name up to
  // nMaxFile, so no leftovers follow the name.
  bool bufferZeroAfterName = false;
};

struct BoxShown {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT style = 0;
};

struct ShellCall {
  HWND owner = nullptr;
  std::wstring verb;
  std::wstring file;
  INT show = 0;
};

// Attaches a real editor window to a host window and gives the services recorders in place of the
// modal calls. Each recorder appends what it was asked to a vector and returns an answer member.
// The answers are read at the time of the call, so a test sets them before the action and may
// change them between two actions.
class Win32ServicesFixture : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    host = createHostWindow(1200, 900);
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs; hence its
    // null checks on the editor and the host.
    ASSERT_NE(host, nullptr);

    Win32ModalCalls modal;
    modal.trackPopupMenu = [this](HMENU menu, POINT screen, HWND owner) {
      // The menu is read back inside the call, while its handle is certain to be alive.
      menus.push_back(MenuShown{screen, owner, readMenu(menu)});
      return menuAnswer;
    };
    // Makes the recorder for one of the two dialogs. The returned lambda holds its own copy of
    // forSaving, so it stays valid after this local factory is gone.
    const auto dialog = [this](bool forSaving) {
      return [this, forSaving](OPENFILENAMEW& fields) -> BOOL {
        DialogShown shown;
        shown.forSaving = forSaving;
        shown.fields = fields;
        const wchar_t* f = fields.lpstrFilter;
        std::size_t n = 0;
        while (f != nullptr && !(f[n] == L'\0' && f[n + 1] == L'\0')) ++n;
        // The loop stops at the first of the two closing NULs, and n + 2 takes both. For "a", NUL,
        // "b", NUL, NUL it stops at n = 3 and copies 5 characters.
        if (f != nullptr) shown.filter.assign(f, n + 2);
        shown.title = fields.lpstrTitle != nullptr ? fields.lpstrTitle : L"";
        shown.defaultExtension = fields.lpstrDefExt != nullptr ? fields.lpstrDefExt : L"";
        shown.initialFolder = fields.lpstrInitialDir != nullptr ? fields.lpstrInitialDir : L"";
        shown.initialName = fields.lpstrFile;
        shown.bufferZeroAfterName = true;
        // Starts at the terminator of the name itself: a name of 9 characters is checked from
        // index 9 up to nMaxFile - 1.
        for (DWORD i = static_cast<DWORD>(shown.initialName.size()); i < fields.nMaxFile; ++i) {
          if (fields.lpstrFile[i] != L'\0') shown.bufferZeroAfterName = false;
        }
        dialogs.push_back(shown);
        // Runs after the request is recorded and before the answer is given, so it takes place for
        // a cancelled dialog as well.
        if (whileDialogOpen) whileDialogOpen();
        // FALSE alone does not tell a cancel from a failure. The caller learns which it was from
        // commDlgExtendedError, where 0 means that the user cancelled.
        if (!dialogAnswer) return FALSE;
        const std::wstring chosen = dialogAnswer->native();
        // The chosen path goes back through the caller's own buffer, as the real dialog returns
        // it. A test's answer must be shorter than nMaxFile to leave room for the terminator.
        std::copy(chosen.begin(), chosen.end(), fields.lpstrFile);
        fields.lpstrFile[chosen.size()] = L'\0';
        return TRUE;
      };
    };
    modal.getOpenFileName = dialog(false);
    modal.getSaveFileName = dialog(true);
    modal.commDlgExtendedError = [this] { return extendedError; };
    modal.messageBox = [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) {
      boxes.push_back(BoxShown{owner, text, caption, style});
      return IDOK;
    };
    modal.shellExecute = [this](HWND owner, const std::wstring& verb, const std::wstring& file, INT show) {
      shells.push_back(ShellCall{owner, verb, file, show});
      return shellAnswer;
    };
    // The recorders capture this and are moved into the services, so they refer to the fixture's
    // members for as long as the services live.
    services.emplace(std::move(modal));

    editor = new Editor(*controller, *services);
    // Points the preset folder at a temporary one before a test touches presets, so saving and
    // listing stay away from the real user's files.
    editor->presets().setUserFolderBase([this](NativeWindow) -> std::optional<std::filesystem::path> { return base.path(); });
    ASSERT_EQ(editor->attached(host, "HWND"), Steinberg::kResultOk);
    window = static_cast<HWND>(editor->window());
    ASSERT_NE(window, nullptr);
  }

  // Takes things down from the inside out: the editor's window, the editor, the host window and
  // then the controller the editor refers to. The count of 0 from release() shows that nobody
  // still holds the editor. A test may have called removed() already, so a second call has to do
  // no harm.
  void TearDown() override {
    if (editor != nullptr) {
      editor->removed();
      EXPECT_EQ(editor->release(), 0u);
    }
    if (host != nullptr) DestroyWindow(host);
    ControllerFixture::TearDown();
  }

  // The folder the editor is expected to derive below the base given in SetUp. Tests save into it
  // and compare the dialog's and the shell's folder with it.
  std::filesystem::path userFolder() const {
    return base.path() / "Velkor Audio" / "Velkor Ascentra 1.1" / "Presets";
  }

  // The host window can stand anywhere on the desktop, so expected screen positions are worked out
  // from client pixels at the time of the check.
  POINT screenOf(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
  }

  TempFolder base;
  HWND host = nullptr;
  HWND window = nullptr;
  std::optional<Win32WindowServices> services;
  Editor* editor = nullptr;

  // 0 is what a popup menu that returns its command gives when it is closed without a choice, so a
  // test that sets nothing picks nothing.
  int menuAnswer = 0;
  std::optional<std::filesystem::path> dialogAnswer;
  std::function<void()> whileDialogOpen;  // what the user does while a file dialog is open
  DWORD extendedError = 0;
  // ShellExecute reports success with a value above 32; 42 stands for any such value.
  INT_PTR shellAnswer = 42;
  std::vector<MenuShown> menus;
  std::vector<DialogShown> dialogs;
  std::vector<BoxShown> boxes;
  std::vector<ShellCall> shells;
};

TEST(Win32MenuEntries, FlagsIdsAndTextsOfEveryKindOfItem) {
  PopupMenu menu;
  menu.items.push_back(MenuItem{MenuItem::Kind::command, "Plain", 7, false, false, {}});
  // The text goes in as UTF-8 and has to come out as UTF-16: the bytes C3 A9 become U+00E9 and E2
  // 86 91 become U+2191. Of the two booleans in an item, the first checks the entry and the second
  // grays it.
  menu.items.push_back(MenuItem{MenuItem::Kind::command, "Caf\xC3\xA9 \xE2\x86\x91", 8, true, false, {}});
  menu.items.push_back(MenuItem{MenuItem::Kind::command, "Off", 0, false, true, {}});
  menu.items.push_back(MenuItem{MenuItem::Kind::separator, "", 0, false, false, {}});
  menu.items.push_back(MenuItem{MenuItem::Kind::submenu, "More", 0, false, false,
                                {MenuItem{MenuItem::Kind::command, "A && B", 9, true, true, {}}}});

  const std::vector<Win32MenuEntry> entries = win32MenuEntries(menu);
  ASSERT_EQ(entries.size(), 5u);
  struct Expected {
    UINT flags;
    UINT command;
    std::wstring text;
  };
  const Expected expected[] = {
      {kPlain, 7, L"Plain"}, {kChecked, 8, L"Caf\u00E9 \u2191"}, {kGrayed, 0, L"Off"}, {kSeparator, 0, L""},
      {kPopup, 0, L"More"},
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].flags, expected[i].flags) << i;
    EXPECT_EQ(entries[i].command, expected[i].command) << i;
    EXPECT_EQ(entries[i].text, expected[i].text) << i;
  }
  // The submenu's own entry has only the popup flag and command 0; its items hang below it, with
  // their flags combined to 8 | 1 = 9.
  ASSERT_EQ(entries[4].submenu.size(), 1u);
  EXPECT_EQ(entries[4].submenu[0].flags, kChecked | kGrayed);
  EXPECT_EQ(entries[4].submenu[0].command, 9u);
  EXPECT_EQ(entries[4].submenu[0].text, L"A && B") << "the services double nothing themselves";
}

TEST(Win32FileDialogFields, SaveAndLoadDialogsCarryEveryFieldAndZeroElsewhere) {
  // 152 bytes is the size of the structure in a 64-bit build, so a 32-bit build stops here instead
  // of failing on lStructSize below.
  static_assert(sizeof(OPENFILENAMEW) == 152);
  // An arbitrary handle value that belongs to no window; the test only looks for it in hwndOwner.
  const HWND owner = reinterpret_cast<HWND>(std::uintptr_t{0x1230});
  for (const bool forSaving : {true, false}) {
    FileDialogRequest request;
    request.kind = forSaving ? FileDialogKind::save : FileDialogKind::open;
    request.title = forSaving ? "Save \xC3\xA9" : "Load";
    request.filterDescription = "Presets (*.p, *.q)";
    request.extensions = {"p", "q"};
    request.initialFolder = std::filesystem::path(L"C:\\Users\\x\\Presets");
    request.initialName = forSaving ? std::filesystem::path(L"01 - W\u00E9.p") : std::filesystem::path();

    const auto dialog = win32FileDialog(owner, request);
    // The fields point into buffers held by the returned object, the name buffer among them, so
    // dialog must stay alive as long as f is read.
    const OPENFILENAMEW& f = dialog->fields;
    EXPECT_EQ(f.lStructSize, 152u);
    EXPECT_EQ(f.hwndOwner, owner);
    // One filter whose patterns are separated by semicolons.
    const std::wstring expectedFilter(L"Presets (*.p, *.q)\0*.p;*.q\0\0", 28);
    // Compared by length, because a comparison as a plain C string would end at the first NUL. The
    // 28 characters are 18 of description, a NUL, 7 of patterns and the two closing NULs.
    EXPECT_EQ(std::wstring(f.lpstrFilter, expectedFilter.size()), expectedFilter);
    EXPECT_EQ(f.nFilterIndex, 0u);
    EXPECT_EQ(f.nMaxFile, 32768u);
    ASSERT_EQ(dialog->fileBuffer.size(), 32768u);
    EXPECT_EQ(f.lpstrFile, dialog->fileBuffer.data());
    EXPECT_EQ(std::wstring(f.lpstrFile), forSaving ? L"01 - W\u00E9.p" : L"");
    // Counting the zeros over the whole buffer shows that nothing but the name was written: the
    // save name has 9 characters, which leaves 32759, and the empty load name leaves all 32768.
    EXPECT_EQ(std::count(dialog->fileBuffer.begin(), dialog->fileBuffer.end(), L'\0'),
              32768 - (forSaving ? 9 : 0));
    EXPECT_STREQ(f.lpstrInitialDir, L"C:\\Users\\x\\Presets");
    EXPECT_STREQ(f.lpstrTitle, forSaving ? L"Save \u00E9" : L"Load");
    EXPECT_STREQ(f.lpstrDefExt, L"p");
    // The two values differ in two bits only: 0x2 is set just for saving and 0x1000 just for
    // loading.
    EXPECT_EQ(f.Flags, forSaving ? 0x8080Eu : 0x8180Cu);
    // Nothing else is set.
    EXPECT_EQ(f.hInstance, nullptr);
    EXPECT_EQ(f.lpstrCustomFilter, nullptr);
    EXPECT_EQ(f.nMaxCustFilter, 0u);
    EXPECT_EQ(f.lpstrFileTitle, nullptr);
    EXPECT_EQ(f.nMaxFileTitle, 0u);
    EXPECT_EQ(f.nFileOffset, 0);
    EXPECT_EQ(f.nFileExtension, 0);
    EXPECT_EQ(f.lCustData, 0);
    EXPECT_EQ(f.lpfnHook, nullptr);
    EXPECT_EQ(f.lpTemplateName, nullptr);
    EXPECT_EQ(f.pvReserved, nullptr);
    EXPECT_EQ(f.dwReserved, 0u);
    EXPECT_EQ(f.FlagsEx, 0u);
  }
}

TEST(Win32FileDialogFields, AnInitialNameLongerThanTheBufferGetsABufferThatHoldsItTerminated) {
  FileDialogRequest request;
  // Ten characters more than the usual buffer holds. The name must not be cut, so nMaxFile grows
  // to the name plus its terminator, hence the 11 below.
  request.initialName = std::filesystem::path(std::wstring(kFileDialogBufferChars + 10, L'a'));
  const auto dialog = win32FileDialog(nullptr, request);
  EXPECT_EQ(std::wstring(dialog->fields.lpstrFile), request.initialName.native());
  EXPECT_EQ(dialog->fields.nMaxFile, kFileDialogBufferChars + 11);
}

TEST_F(Win32ServicesFixture, ThePresetMenuIsBuiltAsTheWindowSystemHoldsItAndOpensUnderThePresetField) {
  // The third factory preset, index 2, so exactly the entry with command 102 must come back
  // checked.
  controller->applyFactoryPreset(2);
  // The anchor (478, 72) in design units, truncated at each scale.
  const struct {
    float scale;
    int x;
    int y;
  } anchors[] = {{1.0f, 478, 72}, {1.5f, 717, 108}, {1.25f, 597, 90}, {0.5f, 239, 36}, {3.0f, 1434, 216}};
  // Scale 1.25 is the one that shows the truncation: 478 x 1.25 = 597.5 has to give 597. The
  // recorder is emptied each time, so one menu per call is proved at each scale, and the items
  // checked after the loop are those of the last scale.
  for (const auto& anchor : anchors) {
    menus.clear();
    ASSERT_EQ(editor->setContentScaleFactor(anchor.scale), Steinberg::kResultOk);
    editor->presets().showPresetMenu();
    ASSERT_EQ(menus.size(), 1u);
    const POINT expected = screenOf(anchor.x, anchor.y);
    EXPECT_EQ(menus[0].screen.x, expected.x) << anchor.scale;
    EXPECT_EQ(menus[0].screen.y, expected.y) << anchor.scale;
    EXPECT_EQ(menus[0].owner, window);
  }

  const std::vector<MenuShown::Item>& main = menus[0].items;
  ASSERT_EQ(main.size(), 6u);
  EXPECT_EQ(main[0].text, L"FACTORY PRESETS");
  EXPECT_EQ(main[1].text, L"USER PRESETS");
  // Safe to test this way because entry 2 opens no submenu; on one that does, the same bit belongs
  // to the item count.
  EXPECT_NE(main[2].state & kSeparator, 0u);
  const std::wstring files[] = {L"Save as...", L"Load file...", L"Open user preset folder"};
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(main[3 + i].text, files[i]);
    EXPECT_EQ(main[3 + i].id, i + 1);
  }
  ASSERT_EQ(main[0].submenu.size(), 20u);
  for (UINT i = 0; i < 20; ++i) {
    EXPECT_EQ(main[0].submenu[i].id, 100 + i);
    EXPECT_EQ((main[0].submenu[i].state & kChecked) != 0, i == 2) << i;
  }
  EXPECT_EQ(main[0].submenu[2].text, L"03 / Airlock");
  ASSERT_EQ(main[1].submenu.size(), 1u);
  EXPECT_EQ(main[1].submenu[0].text, L"No presets yet - use SAVE AS...");
  // The placeholder for an empty folder has command 0 and is grayed, so it can neither be picked
  // nor be taken for a user preset, whose commands start at 1000.
  EXPECT_EQ(main[1].submenu[0].id, 0u);
  EXPECT_NE(main[1].submenu[0].state & kGrayed, 0u);
}

TEST_F(Win32ServicesFixture, AChosenUserEntryLoadsItsFileAndAmpersandsShowAsThemselves) {
  // A file written by saving through the dialog, then listed and chosen from the menu.
  dialogAnswer = userFolder() / L"Rock & Roll.ascpreset";
  editor->presets().showPresetFileDialog(true);
  ASSERT_TRUE(std::filesystem::exists(*dialogAnswer));
  // Moves the controller to another preset first. Otherwise the name checked at the end would
  // still be there from the save, and the test would pass without loading anything.
  controller->applyFactoryPreset(5);
  menuAnswer = kPresetMenuUserBase;
  editor->presets().showPresetMenu();
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_EQ(menus[0].items[1].submenu.size(), 1u);
  // A single ampersand in a menu text marks the next letter as a shortcut and is not shown. The
  // text must therefore already be doubled when it reaches the services, which pass it on
  // unchanged, while the preset's name keeps one.
  EXPECT_EQ(menus[0].items[1].submenu[0].text, L"Rock && Roll");
  EXPECT_EQ(menus[0].items[1].submenu[0].id, 1000u);
  EXPECT_EQ(controller->currentPreset().name, "Rock & Roll");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Win32ServicesFixture, SelectorMenusHangFromTheBoxAndAChoiceBecomesOneEdit) {
  ASSERT_EQ(editor->setContentScaleFactor(1.5f), Steinberg::kResultOk);
  // Row 2 is the TIMING Selector (710, 163, 138, 28); its options are answered with command 201.
  menuAnswer = kSelectorMenuBase + 1;
  editor->interaction().openSelectorMenu(2);
  ASSERT_EQ(menus.size(), 1u);
  const POINT expected = screenOf(1065, 286);  // 710 x 1.5, (163 + 28) x 1.5 truncated
  EXPECT_EQ(menus[0].screen.x, expected.x);
  EXPECT_EQ(menus[0].screen.y, expected.y);
  ASSERT_EQ(menus[0].items.size(), 2u);
  EXPECT_EQ(menus[0].items[0].text, L"TEMPO SYNC");
  EXPECT_EQ(menus[0].items[0].id, 200u);
  // The marks are those of the moment the menu opened, before the choice took effect, so the first
  // option is still the checked one.
  EXPECT_NE(menus[0].items[0].state & kChecked, 0u);
  EXPECT_EQ(menus[0].items[1].text, L"SECONDS");
  EXPECT_EQ(menus[0].items[1].state & kChecked, 0u);
  // Command 201 less the base of 200 is option 1, the second of two, which is the top of the
  // normalized range.
  EXPECT_EQ(controller->getParamNormalized(kTiming), 1.0);
}

TEST_F(Win32ServicesFixture, TheSaveDialogProposesTheFactoryNameAndSavesTheChosenFile) {
  controller->applyFactoryPreset(0);
  dialogAnswer = userFolder() / L"Caf\u00E9.ascpreset";
  editor->presets().showPresetFileDialog(true);
  ASSERT_EQ(dialogs.size(), 1u);
  // The reference is good only until the next dialog is recorded, as push_back may move the
  // vector's contents. The second dialog is therefore read through dialogs[1].
  const DialogShown& shown = dialogs[0];
  EXPECT_TRUE(shown.forSaving);
  EXPECT_EQ(shown.fields.hwndOwner, window);
  EXPECT_EQ(shown.title, L"Save Velkor Ascentra 1.1 preset - choose a name");
  // The length counts 41 characters of description, a NUL, 11 of pattern and the two closing NULs,
  // 55 in all.
  EXPECT_EQ(shown.filter, std::wstring(L"Velkor Ascentra 1.1 presets (*.ascpreset)\0*.ascpreset\0\0", 55));
  // The menu shows factory presets with a slash, as in "03 / Airlock", which a file name cannot
  // contain; the proposed name has a dash in that place.
  EXPECT_EQ(shown.initialName, L"01 - White Horizon.ascpreset");
  EXPECT_TRUE(shown.bufferZeroAfterName);
  EXPECT_EQ(shown.fields.nMaxFile, 32768u);
  EXPECT_EQ(std::filesystem::path(shown.initialFolder), userFolder());
  EXPECT_EQ(shown.defaultExtension, L"ascpreset");
  EXPECT_EQ(shown.fields.Flags, 0x8080Eu);
  EXPECT_TRUE(std::filesystem::exists(*dialogAnswer));
  EXPECT_EQ(controller->currentPreset().name, "Caf\xC3\xA9");
  EXPECT_TRUE(boxes.empty());

  // With no answer the recorder returns FALSE while extendedError is still 0, which is a cancel
  // and must bring up no message box.
  dialogAnswer.reset();
  editor->presets().showPresetFileDialog(false);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_FALSE(dialogs[1].forSaving);
  EXPECT_EQ(dialogs[1].title, L"Load Velkor Ascentra 1.1 preset");
  EXPECT_EQ(dialogs[1].initialName, L"");
  EXPECT_EQ(dialogs[1].fields.Flags, 0x8180Cu);
  EXPECT_TRUE(boxes.empty()) << "a cancel says nothing";
}

TEST_F(Win32ServicesFixture, AfterTheSaveDialogTheHoverFollowsThePointersRealPosition) {
  const POINT pointed = screenOf(123, 45);
  // This moves the real system pointer, so the test needs a desktop that allows it and is
  // disturbed by a mouse moved meanwhile.
  ASSERT_TRUE(SetCursorPos(pointed.x, pointed.y));
  const std::optional<Point> told = services->pointerPosition(window);
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->x, 123.0f);
  EXPECT_EQ(told->y, 45.0f);

  // The pointer rests on SAVE AS... (670, 85) and the window has seen it move there.
  const POINT onSaveAs = screenOf(670, 85);
  SetCursorPos(onSaveAs.x, onSaveAs.y);
  // The move is sent directly because the test runs no message loop that would deliver the one
  // caused by SetCursorPos.
  SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(670, 85));
  ASSERT_EQ(editor->interaction().hoveredButton(), 1);
  // While the dialog runs its own loop, the user moves away; the window hears nothing of it.
  whileDialogOpen = [this] {
    const POINT away = screenOf(300, 200);
    SetCursorPos(away.x, away.y);
  };
  // Press and release on the button make the click. The dialog opens and closes within these
  // calls, and the pointer moves in between without a mouse message.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(670, 85));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(670, 85));
  ASSERT_EQ(dialogs.size(), 1u);
  // The last position the window was told is still on the button, so this holds only if the hover
  // is worked out again from the real pointer after the dialog closes.
  EXPECT_EQ(editor->interaction().hoveredButton(), 0) << "SAVE AS... stays lit";
  EXPECT_EQ(editor->interaction().hoverIndex(), -1);
}

TEST_F(Win32ServicesFixture, FailuresOfTheDialogAndTheShellAreWarnedInTheOwnersBox) {
  // A nonzero code together with the FALSE answer makes this a failure of the dialog and not a
  // cancel, so a warning is due.
  extendedError = 0xFFFF;  // CDERR_DIALOGFAILURE
  editor->presets().showPresetFileDialog(false);
  // 32 is the highest value that still means failure, and 33, used further down, is the lowest
  // that means success; together they pin the limit.
  shellAnswer = 32;
  editor->presets().openUserPresetFolder();
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0].owner, window);
  EXPECT_EQ(shells[0].verb, L"open");
  EXPECT_EQ(std::filesystem::path(shells[0].file), userFolder());
  EXPECT_EQ(shells[0].show, 1);

  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"The file dialog could not be opened.");
  EXPECT_EQ(boxes[1].text, L"Cannot open the preset folder in Explorer.");
  for (const BoxShown& box : boxes) {
    EXPECT_EQ(box.owner, window);
    EXPECT_EQ(box.caption, L"Velkor Ascentra 1.1 - Presets");
    EXPECT_EQ(box.style, 0x30u);
  }

  shellAnswer = 33;
  editor->presets().openUserPresetFolder();
  EXPECT_EQ(boxes.size(), 2u) << "a result above 32 is success";
}

TEST_F(Win32ServicesFixture, TheChildWindowHasTheEditorsClassStylesAndSize) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, L"VelkorAscentraEditorV1_1");
  // Without this class style Windows sends a second press in place of a double-click message.
  EXPECT_NE(GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS, 0u);
  // Masked to the three styles that matter, so that other bits in the window's style do not fail
  // the comparison.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS));
  EXPECT_EQ(GetParent(window), host);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 1040);
  EXPECT_EQ(client.bottom, 780);

  // Both sides are 1.25 times the 1040 x 780 the window opened with.
  Steinberg::ViewRect size(0, 0, 1300, 975);
  ASSERT_EQ(editor->onSize(&size), Steinberg::kResultOk);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 1300);
  EXPECT_EQ(client.bottom, 975);

  // A second editor's class registration fails harmlessly; the last window's removal
  // unregisters the class, so a reloaded module can register its own procedure again.
  Editor* second = new Editor(*controller, *services);
  ASSERT_EQ(second->attached(host, "HWND"), Steinberg::kResultOk);
  second->removed();
  EXPECT_EQ(second->release(), 0u);
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"VelkorAscentraEditorV1_1", &info))
      << "still in use by the first editor";
  editor->removed();
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"VelkorAscentraEditorV1_1", &info));
  EXPECT_FALSE(IsWindow(window));
}

// --- Paints -----------------------------------------------------------------------------------

using Pixels = std::vector<std::uint32_t>;

// The client area painted whole into a 32-bit DIB through WM_PRINTCLIENT, row by row from the
// top, a pixel as 0x00RRGGBB; empty when it could not be made.
Pixels printedClient(HWND window) {
  // Draws into a bitmap in memory, so the result depends neither on the screen nor on windows
  // lying over this one. It is the reference with which the kept pictures are compared.
  RECT client{};
  GetClientRect(window, &client);
  const BITMAPINFO info = topDownDibInfo(client.right, client.bottom);
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  Pixels pixels;
  if (bitmap != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may hold drawing calls back in a batch; they have to be carried out before the bitmap's
    // memory is read directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so the picture is one run of width x height values.
    // It is copied here because the bits go away with the bitmap.
    pixels.assign(first, first + static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom));
    // The top byte is no part of the colour and may differ between two pictures that look the
    // same.
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// What the window's paints left in the picture it keeps; empty when it has none.
Pixels keptPicture(HWND window) {
  // The picture is returned by value, so a test can hold one from before a paint and compare it
  // with the one after.
  const BackBuffer* picture = editorWindowPicture(window);
  return picture != nullptr ? picture->pixels() : Pixels{};
}

// How many pixels of two pictures of the same width differ inside and outside a box.
struct Differences {
  int inside = 0;
  int outside = 0;
};

// Turns the index back into a position: at width 400, index 32100 is x = 100, y = 80. The box
// takes its left and top edges in and leaves its right and bottom edges out. Pixels beyond the
// shorter picture are not counted, so the sizes need a check of their own.
Differences differences(const Pixels& a, const Pixels& b, int width, const PixelBox& box) {
  Differences found;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i % static_cast<std::size_t>(width));
    const int y = static_cast<int>(i / static_cast<std::size_t>(width));
    const bool in = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
    ++(in ? found.inside : found.outside);
  }
  return found;
}

// The window's update region; a null region when nothing is invalid.
struct UpdateRegion {
  // GetUpdateRgn copies into a region that must already exist, so an empty one is made first.
  // FALSE keeps the query from erasing the background, and kind keeps the answer, such as
  // NULLREGION or SIMPLEREGION.
  explicit UpdateRegion(HWND window) : region(CreateRectRgn(0, 0, 0, 0)) { kind = GetUpdateRgn(window, region, FALSE); }
  ~UpdateRegion() { DeleteObject(region); }
  // The destructor deletes the region, so a copy would delete the same handle twice.
  UpdateRegion(const UpdateRegion&) = delete;
  UpdateRegion& operator=(const UpdateRegion&) = delete;

  // Compares the shape itself. A region of several pieces could have the same bounds as the box
  // and would still not be equal to it.
  bool is(const RECT& box) const {
    HRGN expected = CreateRectRgnIndirect(&box);
    const bool same = EqualRgn(region, expected) != FALSE;
    DeleteObject(expected);
    return same;
  }
  RECT bounds() const {
    RECT box{};
    GetRgnBox(region, &box);
    return box;
  }

  HRGN region;
  int kind = ERROR;
};

std::string describe(const RECT& box) {
  return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ") to (" + std::to_string(box.right) +
         ", " + std::to_string(box.bottom) + ")";
}

TEST_F(Win32ServicesFixture, InvalidatePartLeavesExactlyThatBoxOfTheClientAreaInvalid) {
  struct Case {
    const char* what;
    PixelBox box;
    std::optional<RECT> invalid;  // none: nothing becomes invalid
  };
  // Boxes reaching past the window are expected cut to the 1040 x 780 client area: 1000 + 100 ends
  // at 1040, and -20 + 30 ends at 10. An empty box must leave nothing invalid, not fall back to
  // the whole window.
  const Case cases[] = {
      {"the phrase marker's part", phraseMarkerPixels(fittedPlacement(1040, 780), 1040, 780), RECT{40, 146, 662, 256}},
      {"one pixel", {517, 3, 1, 1}, RECT{517, 3, 518, 4}},
      {"a box over the bottom-right corner", {1000, 700, 100, 200}, RECT{1000, 700, 1040, 780}},
      {"a box over the top-left corner", {-20, -10, 30, 20}, RECT{0, 0, 10, 10}},
      {"a box without width", {10, 10, 0, 50}, std::nullopt},
      {"a box without height", {10, 10, 50, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Invalid areas add up until they are painted or validated, so each case starts from none.
    ValidateRect(window, nullptr);
    services->invalidatePart(window, c.box);
    const UpdateRegion update(window);
    if (!c.invalid) {
      EXPECT_EQ(update.kind, NULLREGION) << c.what << ": " << describe(update.bounds());
      continue;
    }
    EXPECT_EQ(update.kind, SIMPLEREGION) << c.what;
    EXPECT_TRUE(update.is(*c.invalid)) << c.what << ": " << describe(update.bounds());
  }
  ValidateRect(window, nullptr);
}

TEST_F(Win32ServicesFixture, AMovedPhraseMarkerRepaintsOnlyItsPartAndLeavesAWholePaintsPicture) {
  // Room for the editor at 1.5 in the host window.
  SetWindowPos(host, nullptr, 0, 0, 1700, 1300, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  struct Case {
    int width;
    int height;
    double from;  // phrase positions
    double to;
  };
  // The sizes are 1, 1.5 and 1.25 times the design. Each case starts where the one before ended,
  // and the last one moves the marker backwards, to the very start.
  const Case cases[] = {{1040, 780, 0.2, 0.35}, {1560, 1170, 0.35, 0.8}, {1300, 975, 0.8, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Steinberg::ViewRect size(0, 0, c.width, c.height);
    ASSERT_EQ(editor->onSize(&size), Steinberg::kResultOk);
    controller->setParamNormalized(kPhrasePosition, c.from);
    editor->onTimer();
    // UpdateWindow paints at once, without a message loop, and does nothing when no part is
    // invalid. After it the update region is empty, so what is found below comes from the next
    // timer alone.
    UpdateWindow(window);
    const Pixels before = keptPicture(window);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));

    controller->setParamNormalized(kPhrasePosition, c.to);
    editor->onTimer();
    // The part is worked out from the window's size and not from the phrase position, so the same
    // box covers the marker's old place, which has to be cleaned, and its new one.
    const PixelBox part = phraseMarkerPixels(fittedPlacement(c.width, c.height), c.width, c.height);
    {
      // Read before the paint, which empties the update region.
      const UpdateRegion update(window);
      EXPECT_TRUE(update.is(RECT{part.x, part.y, part.x + part.width, part.y + part.height}))
          << describe(update.bounds());
    }
    UpdateWindow(window);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "the paint validated the part";
    const Pixels after = keptPicture(window);

    const Differences moved = differences(before, after, c.width, part);
    EXPECT_GT(moved.inside, 0) << "the marker moved";
    EXPECT_EQ(moved.outside, 0) << "the rest stays as the last paint left it";
    const Pixels whole = printedClient(window);
    ASSERT_EQ(whole.size(), after.size());
    const Differences fromWhole = differences(after, whole, c.width, part);
    EXPECT_EQ(fromWhole.inside, 0) << "the part is painted as a whole paint paints it";
    EXPECT_EQ(fromWhole.outside, 0);
  }
}

TEST_F(Win32ServicesFixture, AResizedWindowKeepsAPictureOfItsNewSizeThatFillsTheClientArea) {
  SetWindowPos(host, nullptr, 0, 0, 1700, 1300, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  UpdateWindow(window);
  // The sizes go up, down and up again, so the picture is seen to follow the window both ways and
  // not only to grow.
  for (const auto& [width, height] : {std::pair{1300, 975}, std::pair{800, 600}, std::pair{1040, 780}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Steinberg::ViewRect size(0, 0, width, height);
    ASSERT_EQ(editor->onSize(&size), Steinberg::kResultOk);
    UpdateWindow(window);
    const BackBuffer* picture = editorWindowPicture(window);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), width);
    EXPECT_EQ(picture->height(), height);
    const Pixels kept = picture->pixels();
    const Pixels whole = printedClient(window);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // An empty box has no inside, so every pixel that differs is counted as outside.
    EXPECT_EQ(differences(kept, whole, width, PixelBox{}).outside, 0) << "the design drawn over the new size";
  }
}

// Draws a background and whatever the test asks, at a world scale.
class TestPainter final : public WindowEvents {
 public:
  void onPaint(Canvas& canvas, int /*width*/, int /*height*/) override {
    ++paints;
    // The background is cleared and the test's drawing made through the scaled canvas, which is
    // why a test that wants fixed pixels must divide its measures by the scale.
    canvas.scaleWorld(scale, scale);
    canvas.clear(background);
    if (draw) draw(canvas);
  }
  void onTimer() override {}

  Argb background = 0xFF102030u;
  float scale = 1.0f;
  std::function<void(Canvas&)> draw;
  int paints = 0;
};

// A window of the services with a painter of the test's in a host window.
class Win32PaintFixture : public ::testing::Test {
 protected:
  // The graphics are started before the window that paints with them, and TearDown ends them only
  // after the window is destroyed.
  void SetUp() override {
    graphics = services.startGraphics();
    ASSERT_NE(graphics, 0u);
    host = createHostWindow(900, 700);
    ASSERT_NE(host, nullptr);
    window = static_cast<HWND>(services.createWindow(host, kWidth, kHeight, painter));
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (window != nullptr) services.destroyWindow(window);
    if (host != nullptr) DestroyWindow(host);
    services.shutdownGraphics(graphics);
  }

  void paintWhole() {
    services.invalidate(window);
    UpdateWindow(window);
  }
  // Paints just the box only if nothing else is waiting to be painted, as pending areas are
  // joined. A new window is invalid all over, so a whole paint has to come first.
  void paintPart(const PixelBox& box) {
    services.invalidatePart(window, box);
    UpdateWindow(window);
  }

  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;
  Win32WindowServices services;
  std::uintptr_t graphics = 0;
  // The window is given this painter in createWindow and calls back into it, so TearDown destroys
  // the window while the fixture's members still exist.
  TestPainter painter;
  HWND host = nullptr;
  HWND window = nullptr;
};

TEST_F(Win32PaintFixture, APartRepaintsEveryDrawingThatReachesIntoItAndNothingElse) {
  // The part: x 100 to 220, y 80 to 170. Each drawing lies outside it but for its pen, its join
  // or its letters; a drawing that was left out of the part would leave the new background
  // where a whole paint draws it.
  const PixelBox part{100, 80, 120, 90};
  constexpr Argb kInk = 0xFFE0C040u;
  struct Case {
    const char* what;
    // The caller passes 1 / scale, so 75 * u comes out at pixel 75 at either scale and the
    // drawings keep their place relative to the part.
    std::function<void(Canvas&, float unit)> draw;  // unit: world units a pixel
    std::optional<bool> reachesIn;                  // none: up to the GDI+ at hand
  };
  // The measures only just cross the part's edges. The line at y 75 with a pen of 12 reaches 81,
  // past the top at 80; the ellipse ends at x 96, and half its pen of 10 brings it to 101, past
  // the left edge at 100. The arc covers the right side of the same circle, from -60 to 60
  // degrees. The fill ends at 99, one pixel short.
  const Case cases[] = {
      {"a thick line above the part",
       [](Canvas& c, float u) { c.drawLine({60 * u, 75 * u}, {300 * u, 75 * u}, kInk, 12 * u); }, true},
      {"a sharp join of a polyline above the part",
       [](Canvas& c, float u) {
         // The corner lies at y 70 and half the pen is 4, so a rounded join would end at 74. Only
         // the long point of a mitred join gets below 80 and into the part.
         const Point points[] = {{150 * u, 14 * u}, {160 * u, 70 * u}, {170 * u, 14 * u}};
         c.drawPolyline(points, kInk, 8 * u);
       },
       true},
      {"an ellipse's outline left of the part",
       [](Canvas& c, float u) { c.drawEllipse({16 * u, 85 * u, 80 * u, 80 * u}, kInk, 10 * u); }, true},
      {"an arc's outline left of the part",
       [](Canvas& c, float u) { c.drawArc({16 * u, 85 * u, 80 * u, 80 * u}, -60, 120, kInk, 10 * u); }, true},
      {"a text across the part's edge",
       [](Canvas& c, float u) {
         c.drawText("WWWWWW", {60 * u, 100 * u, 100 * u, 30 * u}, TextStyle{24 * u, true, kInk, TextAlign::left});
       },
       true},
      // GDI+ clips a text to its box; Wine's lets letters taller than the box out of it.
      {"large letters in a low box above the part",
       [](Canvas& c, float u) {
         // The box ends at y 75, above the part, but the letters at size 40 are far taller than
         // its 15 pixels.
         c.drawText("WgWgW", {60 * u, 60 * u, 100 * u, 15 * u}, TextStyle{40 * u, false, kInk, TextAlign::centre});
       },
       std::nullopt},
      {"a fill beside the part",
       [](Canvas& c, float u) { c.fillRect({20 * u, 90 * u, 79 * u, 40 * u}, kInk); }, false},
  };
  for (const float scale : {1.0f, 1.5f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale));
      painter.scale = scale;
      painter.draw = [&c, scale](Canvas& canvas) { c.draw(canvas, 1.0f / scale); };
      painter.background = 0xFF102030u;
      paintWhole();
      const Pixels before = keptPicture(window);
      ASSERT_EQ(before.size(), static_cast<std::size_t>(kWidth * kHeight));

      // A new background tells the two paints apart: inside the part it must replace the old one,
      // and a pixel outside that changes shows drawing beyond the part.
      painter.background = 0xFF304050u;
      paintPart(part);
      const Pixels after = keptPicture(window);
      const Pixels whole = printedClient(window);
      ASSERT_EQ(whole.size(), after.size());
      EXPECT_EQ(differences(after, whole, kWidth, part).inside, 0) << "the part is painted as a whole paint paints it";
      EXPECT_EQ(differences(after, before, kWidth, part).outside, 0) << "nothing is drawn outside the part";

      int drawnInside = 0;
      for (int y = part.y; y < part.y + part.height; ++y) {
        for (int x = part.x; x < part.x + part.width; ++x) {
          // Whatever differs from the new background in the whole paint was put there by the
          // drawing.
          if (whole[static_cast<std::size_t>(y * kWidth + x)] != 0x304050u) ++drawnInside;
        }
      }
      // An empty optional equals neither true nor false, so the case left open skips both checks.
      if (c.reachesIn == true) {
        EXPECT_GT(drawnInside, 0) << "the case shows nothing if the drawing does not reach into the part";
      } else if (c.reachesIn == false) {
        EXPECT_EQ(drawnInside, 0) << "the drawing stays out of the part";
      }
    }
  }
}

TEST_F(Win32PaintFixture, APaintAllocatesNothingOnceThePictureIsMade) {
  MotionGraphPoints curve = motionGraphPoints(0.5, 0.2, 0.0);
  painter.scale = 0.625f;
  // The curve is made once outside and captured by reference, so the drawing itself has nothing to
  // build during the counted paints.
  painter.draw = [&curve](Canvas& c) {
    c.fillRect({22, 105, 660, 210}, 0xFF181F24u);
    c.fillEllipse({100, 300, 60, 60}, 0xFF1A2024u);
    c.drawEllipse({90, 290, 80, 80}, 0xFF7FE0A0u, 1.0f);
    c.drawArc({96, 296, 68, 68}, 135.0f, 200.0f, 0xFF7FE0A0u, 3.0f);
    c.drawLine({42, 148}, {42, 254}, 0xFF2B3A3Eu, 1.0f);
    c.drawPolyline(curve, 0xFF7FE0A0u, 2.5f);
    c.drawText("VELKOR ASCENTRA 1.1", {85, 20, 380, 42}, TextStyle{27, true, 0xFFE0E8E8u, TextAlign::left});
    c.drawText("A longer text than any short string holds: 100 %", {42, 552, 948, 25},
               TextStyle{11, false, 0xFF8090A0u, TextAlign::centre});
  };
  const PixelBox part = phraseMarkerPixels(fittedPlacement(kWidth, kHeight), kWidth, kHeight);
  // The first paints make the picture, the fonts and the buffers they reuse.
  paintWhole();
  paintPart(part);
  // Kept so that the end of the test can prove that paints took place; with none, the allocation
  // count would be zero as well.
  const int paintsBefore = painter.paints;
  {
    // Counts what is allocated while it lives. UpdateWindow runs the paint within the call, so the
    // three rounds are finished before the count is read.
    AllocationScope scope;
    for (int i = 0; i < 3; ++i) {
      paintWhole();
      paintPart(part);
    }
    EXPECT_EQ(scope.count(), 0u);
  }
  // Three rounds of one whole and one part paint make 6.
  EXPECT_EQ(painter.paints, paintsBefore + 6) << "every invalidation was painted";
}
}  // namespace
}  // namespace riser::test
