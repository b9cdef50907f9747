// The preset bar's actions over a real controller and a temporary user folder: the preset menu
// with its check marks and commands, stepping across the bank and the folder, the save and load
// dialogs with their names, settings and warnings, and opening the folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controller/controller_state.h"
#include "interaction_test_support.h"
#include "params/command_params.h"
#include "presets/factory_bank.h"
#include "presets/preset_blob.h"
#include "presets/preset_file.h"
#include "support/vst_preset_bytes.h"

namespace riser::test {
namespace {

namespace fs = std::filesystem;
using host::HandlerCallKind;

// Where the preset bar is, in design units.
constexpr double kPresetFieldX = 600, kPresetFieldY = 45;
// The arrows meet at x 846, so 830 lands on the previous arrow and 860 on the next one. Both share
// the row of the preset field.
constexpr double kNextX = 860, kPreviousX = 830, kArrowY = 45;
constexpr double kSaveAsX = 670, kLoadX = 760, kFolderX = 840, kButtonY = 85;

// u8string yields char8_t units, which are copied one by one into a plain string. The UTF-8 bytes
// stay as they are, whatever narrow encoding the platform uses, so expected names and paths
// compare the same way everywhere.
std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Only the noise level departs from the default sound, so reading that one parameter back tells
// which preset was loaded.
SoundSettings soundWithNoiseLevel(double level) {
  SoundSettings values = defaultSoundSettings();
  values[kNoiseLevel] = level;
  return values;
}

// Drives the editor by clicks in design units and reads the outcome from three places: the
// controller's sound and current preset, the calls recorded by the fake services, and the calls
// recorded by the host's handler. An answer for a menu or dialog must be in place before the click
// that opens it. The handler keeps its record until it is cleared, so a test that counts edits
// clears it after its own preparation.
class PresetActionsTest : public InteractionFixture {
 protected:
  // The folder is made after the base set-up and before the test body, so presets can be written
  // into it before the first click.
  void SetUp() override {
    InteractionFixture::SetUp();
    fs::create_directories(userFolder());
  }

  /// A valid preset file whose blob carries `blobName` and `values`.
  static void writePreset(const fs::path& file, const std::string& blobName, const SoundSettings& values) {
    std::vector<std::uint8_t> blob;
    std::string error;
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper.
    // The calling test carries on, but is already marked as failed.
    ASSERT_TRUE(encodePresetBlob(PresetData{blobName, values}, blob, error)) << error;
    writeBytes(file, blob);
  }

  /// Three user presets A, B and C, told apart by their noise level.
  void writeThreeUserPresets() {
    // Written in the order B, C, A, so a menu listing A, B, C cannot just be repeating the order
    // of creation. Sorted, A, B and C answer to commands 1000, 1001 and 1002.
    writePreset(userFolder() / "B.ascpreset", "B", soundWithNoiseLevel(0.22));
    writePreset(userFolder() / "C.ascpreset", "C", soundWithNoiseLevel(0.33));
    writePreset(userFolder() / "A.ascpreset", "A", soundWithNoiseLevel(0.11));
  }

  /// Opens the preset menu, answering it with `answer`; the menu shown.
  PopupMenu openPresetMenu(int answer = 0) {
    // Replaces whatever answers were left over. 0 stands for a menu dismissed without a choice.
    services.menuAnswers = {answer};
    // Counted before the click, so a click that misses the field or opens two menus fails here and
    // not in some later check.
    const std::size_t shown = services.shownMenus().size();
    click(kPresetFieldX, kPresetFieldY);
    EXPECT_EQ(services.shownMenus().size(), shown + 1);
    // Returned by value, so the copy stays valid while later menus are added. It shows the menu as
    // it was opened, before the answer took effect: a preset chosen by the answer is not yet
    // checked in it. The empty case is guarded because back() on an empty vector is undefined.
    return services.shownMenus().empty() ? PopupMenu{} : services.shownMenus().back();
  }

  /// The factory entries checked in a preset menu.
  static std::vector<int> checkedFactoryEntries(const PopupMenu& menu) {
    std::vector<int> checked;
    // at() throws on a menu without items, which fails the test instead of reading past the end.
    const std::vector<MenuItem>& items = menu.items.at(0).submenu;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The position in the submenu is the factory index, so the result compares directly with
      // what findFactoryPreset returns.
      if (items[i].checked) checked.push_back(static_cast<int>(i));
    }
    return checked;
  }

  /// The current preset as the editor's preset field would name it, with the controller's state.
  std::string current() const { return controller->currentPreset().name; }

  /// The file dialog answers `path` as the user's choice.
  void chooseInDialog(const fs::path& path) {
    // Holds for the next dialog. A test that sets no answer gets a cancelled dialog.
    services.dialogAnswers = {FileDialogResult{FileDialogOutcome::chosen, path}};
  }

  // Counts value changes only. Begin and end of an edit, group markers and the dirty flag are left
  // out, so 0 means that no parameter value was sent to the host.
  int edits() const {
    int n = 0;
    for (const host::HandlerCall& call : handler.calls()) n += call.kind == HandlerCallKind::performEdit ? 1 : 0;
    return n;
  }
};

// Pins down the command numbers the other tests answer with: 1 to 3 for the file actions, 100 to
// 119 for the bank, and 0 for an entry that does nothing. User presets count up from 1000.
TEST_F(PresetActionsTest, TheMenuHoldsTheBankTheUserPresetsAndTheFileActions) {
  const PopupMenu menu = openPresetMenu();
  ASSERT_EQ(menu.items.size(), 6u);
  EXPECT_EQ(menu.items[0].kind, MenuItem::Kind::submenu);
  EXPECT_EQ(menu.items[0].text, "FACTORY PRESETS");
  EXPECT_EQ(menu.items[1].kind, MenuItem::Kind::submenu);
  EXPECT_EQ(menu.items[1].text, "USER PRESETS");
  EXPECT_EQ(menu.items[2].kind, MenuItem::Kind::separator);
  const char* const actions[] = {"Save as...", "Load file...", "Open user preset folder"};
  for (int i = 0; i < 3; ++i) {
    // The three actions follow the two submenus and the separator, so action i sits at item 3 + i.
    // "Load file..." with i = 1 is item 4 and has command 2.
    const MenuItem& item = menu.items[static_cast<std::size_t>(3 + i)];
    EXPECT_EQ(item.kind, MenuItem::Kind::command);
    EXPECT_EQ(item.text, actions[i]);
    EXPECT_EQ(item.command, 1 + i);
    EXPECT_FALSE(item.checked || item.grayed);
  }

  const std::vector<MenuItem>& factory = menu.items[0].submenu;
  // Asserted, not just expected, because index 19 is read further down.
  ASSERT_EQ(factory.size(), 20u);
  for (std::size_t i = 0; i < factory.size(); ++i) {
    EXPECT_EQ(factory[i].command, 100 + static_cast<int>(i));
    EXPECT_EQ(factory[i].text, kFactoryPresets()[i].name);
    EXPECT_FALSE(factory[i].checked) << "the default sound is no factory preset";
  }
  EXPECT_EQ(factory[0].text, "01 / White Horizon");
  EXPECT_EQ(factory[19].text, "20 / Long Fuse");

  // An empty folder: one disabled placeholder.
  ASSERT_EQ(menu.items[1].submenu.size(), 1u);
  const MenuItem& placeholder = menu.items[1].submenu[0];
  EXPECT_EQ(placeholder.text, "No presets yet - use SAVE AS...");
  // The same number as a dismissed menu, so the placeholder has no action of its own even apart
  // from being grayed.
  EXPECT_EQ(placeholder.command, 0);
  EXPECT_TRUE(placeholder.grayed);
  EXPECT_FALSE(placeholder.checked);

  // Opened just below the preset field; dismissing it only repaints.
  EXPECT_EQ(firstCall(ServiceCallKind::showPopupMenu), (ServiceCall{ServiceCallKind::showPopupMenu, window, 478, 72}));
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_TRUE(warnings().empty());
  EXPECT_GE(repaints(), 1);
}

// The anchor is the unscaled one, 478 and 72, times 1.5: 717 and 108. The menu carries the factor
// as well, so that its drawing matches the place where it opens.
TEST_F(PresetActionsTest, TheMenuOpensAtTheScaledAnchor) {
  ASSERT_EQ(editor->setContentScaleFactor(1.5f), Steinberg::kResultOk);
  EXPECT_EQ(openPresetMenu().scale, 1.5) << "menus drawn by the plug-in take the scale";
  EXPECT_EQ(firstCall(ServiceCallKind::showPopupMenu), (ServiceCall{ServiceCallKind::showPopupMenu, window, 717, 108}));
}

TEST_F(PresetActionsTest, TheFactoryEntryOfTheCurrentSoundIsCheckedUntilTheSoundMoves) {
  controller->applyFactoryPreset(2);
  const PopupMenu menu = openPresetMenu();
  // Indices start at 0 while the names start at 01, so index 2 is the entry named "03 / Airlock".
  EXPECT_EQ(checkedFactoryEntries(menu), std::vector<int>{2});
  EXPECT_EQ(menu.items[0].submenu[2].text, "03 / Airlock");

  controller->setParamNormalized(kReverbMix, controller->getParamNormalized(kReverbMix) + 0.01);
  // The check mark comes from comparing the sound with the bank, not from remembering the last
  // choice. A move of 0.01 in one parameter is enough to end the match.
  EXPECT_TRUE(checkedFactoryEntries(openPresetMenu()).empty());
}

TEST_F(PresetActionsTest, UserEntriesAreListedInOrderWithLiteralAmpersandsAndCheckedByName) {
  writePreset(userFolder() / "b.ascpreset", "b", soundWithNoiseLevel(0.2));
  // The blob name "Anything" must not appear anywhere, because entries are named after their
  // files. The values are those of factory preset 2, which gives the menu two possible entries to
  // check for one sound.
  writePreset(userFolder() / "Rock & Roll.ascpreset", "Anything", kFactoryPresets()[2].values);
  writePreset(userFolder() / "A.ascpreset", "A", soundWithNoiseLevel(0.1));

  // Choosing the third entry loads it.
  const PopupMenu first = openPresetMenu(1002);
  const std::vector<MenuItem>& users = first.items[1].submenu;
  ASSERT_EQ(users.size(), 3u);
  // The order ignores case. Compared by byte values, "Rock & Roll" would come before "b", since
  // capital letters have the lower codes.
  EXPECT_EQ(users[0].text, "A");
  EXPECT_EQ(users[1].text, "b");
  // Windows menus take a single ampersand as the mark of a shortcut letter, so the text doubles
  // it.
  EXPECT_EQ(users[2].text, "Rock && Roll") << "an ampersand shows as itself";
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(users[static_cast<std::size_t>(k)].command, 1000 + k);
    // Nothing is checked yet, although 1002 loads the third entry: this menu was built before its
    // answer was acted on.
    EXPECT_FALSE(users[static_cast<std::size_t>(k)].checked);
  }
  // The doubled ampersand belongs to the menu text only; the preset keeps its file's real name.
  EXPECT_EQ(current(), "Rock & Roll");

  // Its sound is factory preset 2's, but a current user preset checks only itself.
  const PopupMenu second = openPresetMenu();
  EXPECT_TRUE(second.items[1].submenu[2].checked);
  EXPECT_FALSE(second.items[1].submenu[0].checked);
  EXPECT_TRUE(checkedFactoryEntries(second).empty());

  // Edited since, it stays checked by its name.
  controller->setParamNormalized(kEchoMix, 0.9);
  EXPECT_TRUE(openPresetMenu().items[1].submenu[2].checked);
}

TEST_F(PresetActionsTest, MenuCommandsStartTheirActions) {
  writeThreeUserPresets();

  openPresetMenu(106);
  // Command 106 less the bank's base of 100 is index 6, the preset numbered 07.
  EXPECT_EQ(controller->findFactoryPreset(), 6);
  // Loading from the bank leaves no user preset current. The displayed name then comes from the
  // factory match.
  EXPECT_EQ(current(), "");
  EXPECT_EQ(controller->presetDisplayName(), "07 / Hypnotic Fifth");

  openPresetMenu(1001);
  EXPECT_EQ(current(), "B");
  EXPECT_EQ(controller->getParamNormalized(kNoiseLevel), 0.22);

  // No dialog answers are set, so both dialogs end as cancelled and B stays the current preset for
  // the checks below.
  openPresetMenu(1);
  openPresetMenu(2);
  ASSERT_EQ(services.dialogRequests().size(), 2u);
  EXPECT_EQ(services.dialogRequests()[0].kind, FileDialogKind::save);
  EXPECT_EQ(services.dialogRequests()[1].kind, FileDialogKind::open);

  openPresetMenu(3);
  const ServiceCall opened = firstCall(ServiceCallKind::openFolder);
  EXPECT_EQ(opened.window, window);
  EXPECT_EQ(opened.text, utf8(userFolder()));

  // Commands outside the menu do nothing.
  handler.clear();
  // Most of these sit just outside a valid range: 99 and 120 on either side of the bank's 100 to
  // 119, 999 and 1003 on either side of the three user presets, and 4 after the last file action.
  // With more user presets 1003 would be a valid command, so the list depends on there being
  // exactly three.
  for (const int stray : {99, 120, 1003, 4, 999, -1}) openPresetMenu(stray);
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_EQ(current(), "B");
  EXPECT_TRUE(warnings().empty());
}

TEST_F(PresetActionsTest, WithoutAUserFolderTheMenuWarnsAndStillOpens) {
  // An empty optional says that the system gave no user folder. The user submenu then shows the
  // same placeholder as for an empty folder.
  editor->presets().setUserFolderBase([](NativeWindow) { return std::optional<fs::path>(); });
  const PopupMenu menu = openPresetMenu();
  EXPECT_EQ(warnings(), std::vector<std::string>{"Cannot locate your Windows user folder."});
  ASSERT_EQ(menu.items.size(), 6u);
  EXPECT_EQ(menu.items[1].submenu.at(0).text, "No presets yet - use SAVE AS...");
  // The warning comes first.
  EXPECT_EQ(services.calls().front().kind, ServiceCallKind::showWarning);
}

TEST_F(PresetActionsTest, AFolderThatCannotBeCreatedIsReported) {
  TempFolder other;
  // The preset folder lies below a folder of this name. With a file already there, creating the
  // directories must fail.
  writeBytes(other.path() / "Velkor Audio", {});  // a file where a folder belongs
  // The lambda holds a reference to `other`, so the clicks have to happen while that folder object
  // is alive.
  editor->presets().setUserFolderBase([&](NativeWindow) { return std::optional<fs::path>(other.path()); });
  click(kFolderX, kButtonY);
  click(kSaveAsX, kButtonY);
  // One warning for each button, and neither goes on to its action. Unlike the menu, which opens
  // all the same, these two cannot do without the folder.
  EXPECT_EQ(warnings(), (std::vector<std::string>{"Cannot create your user preset folder.",
                                                  "Cannot create your user preset folder."}));
  EXPECT_EQ(services.count(ServiceCallKind::openFolder), 0);
  EXPECT_EQ(services.count(ServiceCallKind::showFileDialog), 0);
}

// The bank is a ring when the folder is empty: next from 19 gives 0, and previous from 0 gives 19.
TEST_F(PresetActionsTest, WithoutUserPresetsTheArrowsWrapAroundTheBank) {
  controller->applyFactoryPreset(19);
  click(kNextX, kArrowY);
  EXPECT_EQ(controller->findFactoryPreset(), 0);
  click(kPreviousX, kArrowY);
  EXPECT_EQ(controller->findFactoryPreset(), 19);
  EXPECT_TRUE(warnings().empty());

  // The arrows meet at x 846.
  controller->applyFactoryPreset(5);
  // 845 is the last unit of the previous arrow and 846 the first of the next one, so from preset 5
  // one click gives 4 and the other 6. Each click starts from 5 again, so that one result does not
  // lean on the other.
  click(845, kArrowY);
  EXPECT_EQ(controller->findFactoryPreset(), 4);
  controller->applyFactoryPreset(5);
  click(846, kArrowY);
  EXPECT_EQ(controller->findFactoryPreset(), 6);

  // Every step repaints.
  services.clearCalls();
  click(kNextX, kArrowY);
  EXPECT_GE(repaints(), 1);
}

// Bank and folder form one ring of 23 places: factory 0 to 19, then A, B and C, then factory 0
// again. The steps go four places forward from 19 and the same four back.
TEST_F(PresetActionsTest, WithThreeUserPresetsSteppingCrossesIntoTheFolderAndBack) {
  writeThreeUserPresets();
  struct Step {
    double x;
    const char* name;  // the user preset after the step; empty: the factory preset below
    // -1 leaves the factory match unchecked, because a user preset is expected and its name and
    // noise level already identify it.
    int factory;
    double noiseLevel;
  };
  controller->applyFactoryPreset(19);
  const Step steps[] = {
      {kNextX, "A", -1, 0.11},
      {kNextX, "B", -1, 0.22},
      {kNextX, "C", -1, 0.33},
      {kNextX, "", 0, 0.90},  // from the last user preset to the first of the bank
      {kPreviousX, "C", -1, 0.33},
      {kPreviousX, "B", -1, 0.22},
      {kPreviousX, "A", -1, 0.11},
      {kPreviousX, "", 19, 0.50},
  };
  for (const Step& step : steps) {
    click(step.x, kArrowY);
    EXPECT_EQ(current(), step.name);
    if (step.factory >= 0) {
      EXPECT_EQ(controller->findFactoryPreset(), step.factory);
    }
    // A small tolerance, since the level may have been through the blob and the parameter
    // conversions.
    EXPECT_NEAR(controller->getParamNormalized(kNoiseLevel), step.noiseLevel, 1e-12) << "to " << step.name;
  }

  // From the first factory preset, previous is the last user preset.
  controller->applyFactoryPreset(0);
  click(kPreviousX, kArrowY);
  EXPECT_EQ(current(), "C");
  EXPECT_TRUE(warnings().empty());
}

// A failed step leaves the sound and the current preset alone but still moves the place that the
// next step starts from. Without that, stepping back from C would run into the damaged B every
// time and never reach A.
TEST_F(PresetActionsTest, SteppingGoesPastAUserPresetThatCannotBeLoaded) {
  writeThreeUserPresets();
  std::vector<std::uint8_t> bytes = readBytes(userFolder() / "B.ascpreset");
  // Flipping one bit of the last byte leaves the length and the rest of the blob intact, so the
  // error must be the checksum one and not a complaint about the format.
  bytes.back() ^= 0x01;  // inside the checksum
  writeBytes(userFolder() / "B.ascpreset", bytes);
  const std::string damaged = "The preset is damaged (checksum mismatch).";

  struct Step {
    double x;
    const char* name;  // the current user preset after the step
    double noiseLevel;
    bool fails;
  };
  openPresetMenu(1002);  // C
  ASSERT_EQ(current(), "C");
  const Step steps[] = {
      {kPreviousX, "C", 0.33, true},   // B cannot be read: the sound stays, the error is shown once
      {kPreviousX, "A", 0.11, false},  // on from B
      {kNextX, "A", 0.11, true},       // B again
      {kNextX, "C", 0.33, false},
  };
  // The warnings pile up over the whole test, so the expected total grows by one with each failing
  // step.
  std::size_t shown = 0;
  for (const Step& step : steps) {
    // Cleared for each step, so that edits() speaks of this step alone.
    handler.clear();
    click(step.x, kArrowY);
    EXPECT_EQ(current(), step.name);
    EXPECT_NEAR(controller->getParamNormalized(kNoiseLevel), step.noiseLevel, 1e-12) << "to " << step.name;
    if (step.fails) ++shown;
    EXPECT_EQ(warnings().size(), shown) << "to " << step.name;
    // A failing step must send no edits and a working one must send some; both are checked by
    // comparing the two conditions.
    EXPECT_EQ(edits() == 0, step.fails) << "to " << step.name;
  }
  EXPECT_EQ(warnings(), (std::vector<std::string>{damaged, damaged}));

  // A preset chosen since the failed step is where the next step starts.
  click(kPreviousX, kArrowY);  // B fails, from C
  openPresetMenu(1000);        // A
  // Choosing A in the menu discards the remembered place at B. Had it been kept, next would have
  // gone on to C without a warning.
  click(kNextX, kArrowY);      // from A that is B again, not C
  EXPECT_EQ(current(), "A");
  // Two warnings from the table, one from the step back from C and one from the step on from A.
  EXPECT_EQ(warnings().size(), 4u);
}

TEST_F(PresetActionsTest, ACustomSoundStepsToTheFirstFactoryPresetEitherWay) {
  writeThreeUserPresets();
  // The sound is made custom again in each round, because the first step turns it into factory
  // preset 0.
  for (const double x : {kNextX, kPreviousX}) {
    controller->setParamNormalized(kNoiseLevel, 0.123);
    ASSERT_EQ(controller->findFactoryPreset(), -1);
    click(x, kArrowY);
    EXPECT_EQ(controller->findFactoryPreset(), 0);
    // Even with three user presets present, previous does not enter the folder: a custom sound has
    // no place in the ring to step back from.
    EXPECT_EQ(current(), "");
  }
}

TEST_F(PresetActionsTest, ACurrentPresetWhoseFileIsGoneStepsToTheFirstFactoryPreset) {
  writeThreeUserPresets();
  openPresetMenu(1001);  // B
  ASSERT_EQ(current(), "B");
  // The controller still names B as current; only the file is gone. The step looks for that name
  // in the folder as it is now.
  fs::remove(userFolder() / "B.ascpreset");
  click(kNextX, kArrowY);
  EXPECT_EQ(controller->findFactoryPreset(), 0);
  EXPECT_EQ(current(), "");

  // With B removed the folder is listed anew as A and C, so 1001 now means C.
  openPresetMenu(1001);  // C, now the second entry
  ASSERT_EQ(current(), "C");
  // The renamed file is still the second entry, so this would step on from it if places were
  // compared. The current preset is found by name, and C is no longer there.
  fs::rename(userFolder() / "C.ascpreset", userFolder() / "D.ascpreset");
  click(kPreviousX, kArrowY);
  EXPECT_EQ(controller->findFactoryPreset(), 0);

  // With no user preset left at all, the same.
  openPresetMenu(1000);  // A
  ASSERT_EQ(current(), "A");
  fs::remove(userFolder() / "A.ascpreset");
  fs::remove(userFolder() / "D.ascpreset");
  click(kPreviousX, kArrowY);
  EXPECT_EQ(controller->findFactoryPreset(), 0);
  EXPECT_EQ(current(), "");
}

TEST_F(PresetActionsTest, TheSaveDialogProposesTheCurrentNameAsAFileName) {
  struct NameCase {
    const char* userPreset;  // null: none; the sound is the factory preset below, or custom
    int factory;
    const char* proposed;
  };
  const NameCase cases[] = {
      {nullptr, -1, "My Riser.ascpreset"},
      {nullptr, 0, "01 - White Horizon.ascpreset"},
      {nullptr, 19, "20 - Long Fuse.ascpreset"},
      {"Lift: A/B <2> \"x\" | y? *\\", -1, "Lift- A-B -2- -x- - y- --.ascpreset"},
      {"\xC3\x84ther", 3, "\xC3\x84ther.ascpreset"},  // a user preset wins over the factory match
  };
  for (const NameCase& c : cases) {
    controller->applyFactoryPreset(c.factory >= 0 ? c.factory : 0);
    // Moves the sound away from factory preset 0, so that no bank name can be proposed.
    if (c.factory < 0) controller->setParamNormalized(kNoiseLevel, 0.123);
    if (c.userPreset != nullptr) {
      // Done last, because it takes the sound just prepared. In the final case this is still
      // factory preset 3, which puts the user name and the factory name in competition.
      controller->setCurrentPreset(PresetData{c.userPreset, controller->collectSoundSettings()});
    }
    click(kSaveAsX, kButtonY);
    ASSERT_FALSE(services.dialogRequests().empty());
    EXPECT_EQ(utf8(services.dialogRequests().back().initialName), c.proposed);
  }
  EXPECT_TRUE(warnings().empty());
  EXPECT_TRUE(TempFolder::entriesOf(userFolder()).empty()) << "a cancelled dialog writes nothing";
}

TEST_F(PresetActionsTest, TheDialogsCarryTheirKindTitlesFilterAndFolder) {
  click(kSaveAsX, kButtonY);
  click(kLoadX, kButtonY);
  ASSERT_EQ(services.dialogRequests().size(), 2u);
  // Both dialogs were cancelled here, so there was nothing new to draw.
  EXPECT_EQ(services.count(ServiceCallKind::invalidate), 0) << "the buttons repaint only after a change";
  for (const FileDialogRequest& request : services.dialogRequests()) {
    // The first extension is the one a typed name gets.
    ASSERT_FALSE(request.extensions.empty());
    EXPECT_EQ(request.extensions.front(), "ascpreset");
    EXPECT_EQ(utf8(request.initialFolder), utf8(userFolder()));
  }
  const FileDialogRequest& save = services.dialogRequests()[0];
  EXPECT_EQ(save.kind, FileDialogKind::save);
  EXPECT_EQ(save.filterDescription, "Velkor Ascentra 1.1 presets (*.ascpreset)");
  EXPECT_EQ(save.extensions, (std::vector<std::string>{"ascpreset"}));
  EXPECT_EQ(save.title, "Save Velkor Ascentra 1.1 preset - choose a name");
  const FileDialogRequest& load = services.dialogRequests()[1];
  EXPECT_EQ(load.kind, FileDialogKind::open);
  // Loading also takes the VST 3 preset files that hosts write.
  EXPECT_EQ(load.filterDescription, "Velkor Ascentra 1.1 presets (*.ascpreset, *.vstpreset)");
  EXPECT_EQ(load.extensions, (std::vector<std::string>{"ascpreset", "vstpreset"}));
  EXPECT_EQ(load.title, "Load Velkor Ascentra 1.1 preset");
  // Only saving proposes a name; an open dialog starts with an empty one.
  EXPECT_TRUE(load.initialName.empty());
}

TEST_F(PresetActionsTest, SavingStoresTheSoundUnderTheChosenNameAndMakesItCurrent) {
  controller->applyFactoryPreset(4);
  controller->setParamNormalized(kDrive, 0.4);
  // Taken before the save, so the comparison below would also notice a save that altered the sound
  // in the controller.
  const SoundSettings sound = controller->collectSoundSettings();
  // Drops the calls made while the sound was being prepared; what follows counts those of the save
  // alone.
  handler.clear();
  chooseInDialog(userFolder() / "Big Lift.ascpreset");
  click(kSaveAsX, kButtonY);

  EXPECT_TRUE(warnings().empty());
  PresetData saved;
  std::string error;
  ASSERT_TRUE(readPresetFile(userFolder() / "Big Lift.ascpreset", saved, error)) << error;
  // The preset's name is the chosen file's name without the extension, and it is stored in the
  // file's blob as well.
  EXPECT_EQ(saved.name, "Big Lift");
  EXPECT_TRUE(sameSound(saved.values, sound));
  EXPECT_EQ(current(), "Big Lift");
  EXPECT_EQ(controller->presetDisplayName(), "Big Lift");
  EXPECT_EQ(edits(), 0) << "saving sends no parameter";
  EXPECT_EQ(editCount(HandlerCallKind::setDirty, 0), 1);
  EXPECT_GE(repaints(), 1);
  // Compares the full listing, so a leftover working file beside the preset would fail the test
  // too.
  EXPECT_EQ(TempFolder::entriesOf(userFolder()), (std::set<fs::path>{"Big Lift.ascpreset"}));

  // The next menu lists and checks it.
  const PopupMenu menu = openPresetMenu();
  ASSERT_EQ(menu.items[1].submenu.size(), 1u);
  EXPECT_EQ(menu.items[1].submenu[0].text, "Big Lift");
  EXPECT_TRUE(menu.items[1].submenu[0].checked);
}

TEST_F(PresetActionsTest, AChosenFileWithoutThePresetExtensionIsRefused) {
  // The content is a valid preset, so the extension alone can be the reason for refusing to load
  // it.
  writePreset(userFolder() / "Riser.txt", "Riser", soundWithNoiseLevel(0.4));
  chooseInDialog(userFolder() / "Mine.txt");
  click(kSaveAsX, kButtonY);
  // Saving writes .ascpreset files only; loading takes .vstpreset files too.
  chooseInDialog(userFolder() / "Mine.vstpreset");
  click(kSaveAsX, kButtonY);
  chooseInDialog(userFolder() / "Riser.txt");
  click(kLoadX, kButtonY);
  EXPECT_EQ(warnings(), (std::vector<std::string>{"Please use the .ascpreset file extension.",
                                                  "Please use the .ascpreset file extension.",
                                                  "Please choose a .ascpreset or .vstpreset file."}));
  // Only the file the test wrote itself is there: the refused saves created nothing, and no
  // extension was added to the name to make it fit.
  EXPECT_EQ(TempFolder::entriesOf(userFolder()), (std::set<fs::path>{"Riser.txt"}));
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_EQ(current(), "");
}

TEST_F(PresetActionsTest, CancellingShowsNothingAndAFailedDialogIsReported) {
  click(kSaveAsX, kButtonY);
  click(kLoadX, kButtonY);
  EXPECT_EQ(services.count(ServiceCallKind::showFileDialog), 2);
  EXPECT_TRUE(warnings().empty());

  for (const double x : {kSaveAsX, kLoadX}) {
    // Set again in each round, so that the save and the load dialog both meet the failure.
    services.dialogAnswers = {FileDialogResult{FileDialogOutcome::failed, {}}};
    click(x, kButtonY);
  }
  EXPECT_EQ(warnings(), (std::vector<std::string>{"The file dialog could not be opened.",
                                                  "The file dialog could not be opened."}));
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_TRUE(TempFolder::entriesOf(userFolder()).empty());
}

TEST_F(PresetActionsTest, ADialogThatReportsLaterLoadsOnlyAfterADragBegunMeanwhileHasEnded) {
  writePreset(userFolder() / "Deep.ascpreset", "Deep", soundWithNoiseLevel(0.44));
  // The answer is held back until finishDialog, as with a dialog that does not block the editor
  // while it is open.
  services.reportLater = true;
  chooseInDialog(userFolder() / "Deep.ascpreset");
  click(kLoadX, kButtonY);
  ASSERT_TRUE(services.dialogOpen());

  // The editor goes on while the dialog is open: a knob is held when the dialog reports.
  press(180, 559);
  // Press and move leave two calls in the handler, at indices 0 and 1. That is why the calls
  // caused by the load are looked for from index 2.
  editor->onMouseMove(180, 534);
  // Clears the services' record only. The handler's record must stay, since the order of its calls
  // is what the test checks.
  services.clearCalls();
  ASSERT_TRUE(services.finishDialog());
  EXPECT_EQ(current(), "Deep");
  EXPECT_EQ(editor->interaction().dragIndex(), -1);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1);
  const std::vector<host::HandlerCall>& calls = handler.calls();
  ASSERT_GE(calls.size(), 4u);
  // The held knob is the noise level, which the preset also sets. Its open edit has to be closed
  // first, or the host would see the same parameter begun twice.
  EXPECT_EQ(calls[2], (host::HandlerCall{HandlerCallKind::endEdit, kNoiseLevel})) << "before the preset's edits";
  EXPECT_EQ(calls[3].kind, HandlerCallKind::startGroupEdit);
  // The preset's value stands, not the one the drag had reached.
  EXPECT_EQ(controller->getParamNormalized(kNoiseLevel), 0.44);
}

TEST_F(PresetActionsTest, WithoutADialogProgramTheWarningNamesThePackagesToInstall) {
  for (const double x : {kSaveAsX, kLoadX}) {
    // A different outcome from a dialog that failed to open: here the user can do something about
    // it, so the message says what to install.
    services.dialogAnswers = {FileDialogResult{FileDialogOutcome::unavailable, {}}};
    click(x, kButtonY);
  }
  const std::string named = "No file dialog program was found. Install the package zenity or kdialog.";
  EXPECT_EQ(warnings(), (std::vector<std::string>{named, named}));
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(PresetActionsTest, AFailedSaveIsReportedAndChangesNothing) {
  // Gives the failed save a current name that it could wrongly replace.
  controller->setCurrentPreset(PresetData{"Kept", controller->collectSoundSettings()});
  handler.clear();
  // The extension is right, so the request passes that check and fails at writing. The save does
  // not create the missing folder.
  chooseInDialog(userFolder() / "missing" / "New.ascpreset");
  click(kSaveAsX, kButtonY);
  EXPECT_EQ(warnings(), std::vector<std::string>{"Cannot save in this folder. Choose a writable location."});
  EXPECT_EQ(current(), "Kept");
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(PresetActionsTest, ALoadedFileIsNamedAfterItsFileNotItsBlob) {
  // File name and blob name differ on purpose, so the checks below can tell which of the two was
  // used.
  writePreset(userFolder() / "Deep.ascpreset", "Other", soundWithNoiseLevel(0.44));
  chooseInDialog(userFolder() / "Deep.ascpreset");
  click(kLoadX, kButtonY);

  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(current(), "Deep");
  EXPECT_EQ(controller->presetDisplayName(), "Deep");
  EXPECT_EQ(controller->getParamNormalized(kNoiseLevel), 0.44);
  // One group of 30 edits, then the project is dirty.
  ASSERT_FALSE(handler.calls().empty());
  EXPECT_EQ(handler.calls().front().kind, HandlerCallKind::startGroupEdit);
  // All 30 parameters are sent, although the preset differs from the default sound in the noise
  // level alone. A load does not skip values that stay the same.
  EXPECT_EQ(edits(), 30);
  EXPECT_GE(repaints(), 1);

  const PopupMenu menu = openPresetMenu();
  ASSERT_EQ(menu.items[1].submenu.size(), 1u);
  EXPECT_EQ(menu.items[1].submenu[0].text, "Deep");
  EXPECT_TRUE(menu.items[1].submenu[0].checked);
}

TEST_F(PresetActionsTest, LoadTakesTheVstPresetFilesHostsWriteForUs) {
  SoundSettings custom = soundWithNoiseLevel(0.44);
  custom[kFilterEnd] = 0.3;
  // Builds a file the way a host does: the component's state in the chunk "Comp" and the
  // controller's state, with the user preset's name, in the chunk "Cont".
  const auto hostFile = [&](const SoundSettings& sound, const std::string& userPreset) {
    Steinberg::MemoryStream controllerState;
    // EXPECT_EQ, because the ASSERT forms cannot be used in a lambda that returns a value.
    EXPECT_EQ(writeControllerState(&controllerState, PresetData{userPreset, sound}), Steinberg::kResultOk);
    return test::vstPresetBytes(test::processorClassText(), {{"Comp", test::componentStateOf(sound)},
                                                             {"Cont", test::streamBytes(controllerState)}});
  };
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    std::string userPreset;  // the active user preset afterwards
    std::string shown;       // the editor's preset text
    SoundSettings sound;
  };
  const SoundSettings& factory = kFactoryPresets()[7].values;
  // The name inside the file comes first, then a match with the bank, and the file's own name
  // last. This differs from .ascpreset files, which are named after the file whatever the blob
  // says. The last case also shows that the extension is accepted in capitals.
  const std::vector<Case> cases = {
      {"Saved By A Host.vstpreset", hostFile(custom, "Mine"), "Mine", "Mine", custom},
      // A factory preset's sound and no user preset: that factory preset again.
      {"08 - Rave Siren.vstpreset", hostFile(factory, ""), "", kFactoryPresets()[7].name, factory},
      // Any other sound without a user preset is named after the file.
      {"Night Lift.VSTPRESET", hostFile(custom, ""), "Night Lift", "Night Lift", custom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Every case starts from the same factory preset, so nothing shown afterwards can be left from
    // the case before.
    controller->applyFactoryPreset(0);
    handler.clear();
    writeBytes(userFolder() / c.file, c.bytes);
    chooseInDialog(userFolder() / c.file);
    click(kLoadX, kButtonY);
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(current(), c.userPreset);
    EXPECT_EQ(controller->presetDisplayName(), c.shown);
    EXPECT_TRUE(sameSound(controller->collectSoundSettings(), c.sound));
    EXPECT_EQ(edits(), 30) << "one group of edits";
  }
  // After the last case, a custom sound, the program parameter reads as index 0. The load below
  // therefore has to move it.
  EXPECT_EQ(controller->getParamNormalized(kProgramParamId), 0.0);
  // The factory preset moved the host's program display.
  chooseInDialog(userFolder() / "08 - Rave Siren.vstpreset");
  click(kLoadX, kButtonY);
  // Twenty programs are spread over 0 to 1 in 19 steps, so index 7 is 7/19.
  EXPECT_EQ(controller->getParamNormalized(kProgramParamId), 7.0 / 19.0);
}

TEST_F(PresetActionsTest, AVstPresetFileThatIsNotOursIsRefusedAndTheSoundStays) {
  std::string otherClass = test::processorClassText();
  // Swaps one character for another valid digit, so the class text keeps its length and form but
  // names a different class.
  otherClass[5] = otherClass[5] == '0' ? '1' : '0';
  const std::vector<std::uint8_t> comp = test::componentStateOf(soundWithNoiseLevel(0.44));
  writeBytes(userFolder() / "Other.vstpreset", test::vstPresetBytes(otherClass, {{"Comp", comp}}));
  std::vector<std::uint8_t> cut = test::vstPresetBytes(test::processorClassText(), {{"Comp", comp}});
  // Only the end is lost. The start still looks like a preset file, which separates "damaged" from
  // "not a .vstpreset file".
  cut.resize(cut.size() - 10);
  writeBytes(userFolder() / "Cut.vstpreset", cut);
  writeBytes(userFolder() / "Text.vstpreset", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});
  // A value set this way is not reported back to the handler, so its record is still empty and
  // needs no clearing before the check below.
  controller->setParamNormalized(kNoiseLevel, 0.3);
  // The order matters: the expected warnings below are listed file by file in the same sequence.
  for (const char* file : {"Other.vstpreset", "Cut.vstpreset", "Text.vstpreset", "Absent.vstpreset"}) {
    chooseInDialog(userFolder() / file);
    click(kLoadX, kButtonY);
  }
  EXPECT_EQ(warnings(), (std::vector<std::string>{"This .vstpreset file is a preset of another plug-in.",
                                                  "This .vstpreset file is damaged.", "This is not a .vstpreset file.",
                                                  "Cannot open this preset file."}));
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_EQ(controller->getParamNormalized(kNoiseLevel), 0.3);
  EXPECT_EQ(current(), "");
}

TEST_F(PresetActionsTest, AFileThatCannotBeReadIsReportedAndTheSoundStays) {
  writePreset(userFolder() / "Damaged.ascpreset", "Damaged", soundWithNoiseLevel(0.44));
  std::vector<std::uint8_t> bytes = readBytes(userFolder() / "Damaged.ascpreset");
  bytes.back() ^= 0x01;  // inside the checksum
  writeBytes(userFolder() / "Damaged.ascpreset", bytes);
  controller->setParamNormalized(kNoiseLevel, 0.3);

  chooseInDialog(userFolder() / "Damaged.ascpreset");
  click(kLoadX, kButtonY);
  // This file was never written. It has the right extension, so the error comes from opening it.
  chooseInDialog(userFolder() / "Absent.ascpreset");
  click(kLoadX, kButtonY);
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"The preset is damaged (checksum mismatch).", "Cannot open this preset file."}));
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_EQ(controller->getParamNormalized(kNoiseLevel), 0.3);
  EXPECT_EQ(current(), "");
}

TEST_F(PresetActionsTest, APresetTheControllerRefusesKeepsTheSound) {
  // A valid file whose name, three blanks, is no preset name.
  writePreset(userFolder() / "   .ascpreset", "Fine", soundWithNoiseLevel(0.44));
  chooseInDialog(userFolder() / "   .ascpreset");
  click(kLoadX, kButtonY);
  // The file reads without error and its blob name would be acceptable. The refusal comes only
  // when the controller is given the name taken from the file.
  EXPECT_EQ(warnings(), std::vector<std::string>{"Invalid preset name or settings. The current sound was kept."});
  EXPECT_EQ(edits(), 0);
  EXPECT_EQ(current(), "");
}

// The fake services name the file manager as the window systems without a name of their own do.
constexpr const char* kFolderNotOpenedMessage = "Cannot open the preset folder in the file manager.";

TEST_F(PresetActionsTest, TheFolderButtonAndMenuEntryOpenTheUserFolder) {
  click(kFolderX, kButtonY);
  // Compares the whole record, so any extra call, such as a repaint or a second attempt, would
  // show up.
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{{ServiceCallKind::openFolder, window, 1, 0, utf8(userFolder())},
                                                       {ServiceCallKind::pointerPosition, window}}))
      << "no repaint, no warning";

  services.openFolderAnswer = false;
  click(kFolderX, kButtonY);
  openPresetMenu(3);
  // Button and menu entry lead to the same action, so both fail with the same message.
  EXPECT_EQ(warnings(), (std::vector<std::string>{kFolderNotOpenedMessage, kFolderNotOpenedMessage}));
  EXPECT_TRUE(handler.calls().empty());
}

// A name the preset cannot carry: on Windows an unpaired surrogate, which has no UTF-8 form;
// elsewhere bytes that are no UTF-8, which the preset name rule refuses.
#ifdef _WIN32
const fs::path kUnusableStem = fs::path(std::wstring(L"Bad\xD800Name"));
constexpr const char* kUnusableSaveMessage = "This file name cannot be used as a preset name. Choose another name.";
#else
// The byte FF never occurs in UTF-8. The hex escape ends before the N, which is no hex digit.
const fs::path kUnusableStem = fs::path("Bad\xFFName");
constexpr const char* kUnusableSaveMessage =
    "Use a non-empty name (up to 512 UTF-8 bytes), without control characters.";
#endif

TEST_F(PresetActionsTest, ASaveNameWithoutAUtf8FormIsReportedAndWritesNothing) {
  controller->setCurrentPreset(PresetData{"Kept", controller->collectSoundSettings()});
  handler.clear();
  fs::path chosen = userFolder() / kUnusableStem;
  // += appends to the file name itself, where / would have added another path component.
  chosen += ".ascpreset";
  chooseInDialog(chosen);
  click(kSaveAsX, kButtonY);
  EXPECT_EQ(warnings(), std::vector<std::string>{kUnusableSaveMessage});
  EXPECT_TRUE(TempFolder::entriesOf(userFolder()).empty());
  // The refusal comes before anything is written or renamed, so the old current preset stays and
  // the host hears nothing.
  EXPECT_EQ(current(), "Kept");
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(PresetActionsTest, ALoadedFileNameWithoutAUtf8FormKeepsTheSound) {
  fs::path file = userFolder() / kUnusableStem;
  file += ".ascpreset";
  // The blob is valid and carries a usable name, so only the file's name can be the cause of the
  // refusal.
  std::vector<std::uint8_t> blob;
  std::string error;
  ASSERT_TRUE(encodePresetBlob(PresetData{"Fine", soundWithNoiseLevel(0.44)}, blob, error)) << error;
  {
    // A plain stream reports no error to the test when the file cannot be created; the check for
    // existence below decides whether to skip. The inner block closes the file before the editor
    // reads it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
  }
  // NTFS holds such names; Wine's mapping onto a Unix file system cannot.
  if (!fs::exists(file)) GTEST_SKIP() << "this file system cannot hold a name without a UTF-8 form";
  chooseInDialog(file);
  click(kLoadX, kButtonY);
  EXPECT_EQ(warnings(), std::vector<std::string>{"Invalid preset name or settings. The current sound was kept."});
  EXPECT_EQ(edits(), 0);
  EXPECT_EQ(current(), "");
}

}  // namespace
}  // namespace riser::test
