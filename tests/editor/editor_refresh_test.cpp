// The refresh timer: a repaint exactly when a value or the preset text changed since the last tick.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/motion_graph.h"
#include "editor_test_support.h"
#include "presets/factory_bank.h"

namespace riser::test {
namespace {

// These tests drive an editor attached to a fake window and count the repaints its refresh timer
// asks for. A test changes controller values or the preset, fires ticks by hand and compares the
// recorded service calls. The first tick after an attach repaints even when nothing has changed,
// so most tests spend one tick before the change they measure.
class EditorRefreshTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    window = attach();
    // Drops the calls made by the attach, so that exact call lists hold only what the ticks did.
    services.clearCalls();
  }

  /// Repaints asked for by one timer tick.
  int repaintsOfOneTick() {
    // Counts whole-window repaints only; a partial one is recorded as invalidatePart and leaves
    // this result at 0.
    const int before = services.count(ServiceCallKind::invalidate);
    services.tick(window);
    return services.count(ServiceCallKind::invalidate) - before;
  }

  NativeWindow window = nullptr;
};

TEST_F(EditorRefreshTest, TheFirstTickRepaintsAndAnIdleTickDoesNot) {
  EXPECT_EQ(repaintsOfOneTick(), 1);
  EXPECT_EQ(editor->presetText(), "CUSTOM / MODIFIED");
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    EXPECT_EQ(editor->valueCache()[id], controller->getParamNormalized(id)) << "id " << id;
  }
  EXPECT_EQ(repaintsOfOneTick(), 0);
  EXPECT_EQ(repaintsOfOneTick(), 0);
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{{ServiceCallKind::invalidate, window}}));
}

TEST_F(EditorRefreshTest, AnyChangedValueRepaintsOnce) {
  repaintsOfOneTick();
  // Transient parameters change no preset text: only their value does.
  for (const ParamId id : {kTrigger, kBypass, kNoiseLevel, kDirection}) {
    // Picks a value across 0.5 from the current one, so it is a real change whatever the default:
    // 0.5 becomes 0.75, 0.8 becomes 0.25.
    controller->setParamNormalized(id, controller->getParamNormalized(id) > 0.5 ? 0.25 : 0.75);
    EXPECT_EQ(repaintsOfOneTick(), 1) << "id " << id;
    EXPECT_EQ(repaintsOfOneTick(), 0) << "id " << id;
  }
  EXPECT_EQ(services.count(ServiceCallKind::invalidatePart), 0);
}

TEST_F(EditorRefreshTest, APhrasePositionAloneRepaintsTheGraphOnlyAndWithAnotherValueTheWhole) {
  repaintsOfOneTick();
  services.clearCalls();
  for (const double position : {0.25, 0.5, 0.0, 1.0}) {
    controller->setParamNormalized(kPhrasePosition, position);
    EXPECT_EQ(repaintsOfOneTick(), 0) << position;
    EXPECT_EQ(repaintsOfOneTick(), 0) << position;
  }
  // Four positions and eight ticks give four partial repaints, so the second tick at each position
  // asked for none.
  EXPECT_EQ(services.count(ServiceCallKind::invalidatePart), 4);
  const PixelBox graph = phraseMarkerPixels(PicturePlacement{}, kDesignWidth, kDesignHeight);
  EXPECT_EQ(services.invalidatedParts(), std::vector<PixelBox>(4, graph));

  services.clearCalls();
  controller->setParamNormalized(kPhrasePosition, 0.75);
  controller->setParamNormalized(kNoiseLevel, 0.125);
  // Both changes fall within one tick, and the whole repaint already covers the graph.
  EXPECT_EQ(repaintsOfOneTick(), 1);
  EXPECT_EQ(services.count(ServiceCallKind::invalidatePart), 0);
}

TEST_F(EditorRefreshTest, APhrasePositionRepaintsTheGraphWhereTheLetterboxedPictureShowsIt) {
  repaintsOfOneTick();
  Steinberg::ViewRect taller(0, 0, 1300, 1000);
  ASSERT_EQ(editor->onSize(&taller), Steinberg::kResultOk);
  services.clearCalls();
  controller->setParamNormalized(kPhrasePosition, 0.5);
  EXPECT_EQ(repaintsOfOneTick(), 0);
  ASSERT_EQ(services.invalidatedParts().size(), 1u);
  // The picture at 1.25 under 12 rows of border: the graph with its margin, 40..662 x 146..256
  // units, scaled out to whole pixels and moved down.
  EXPECT_EQ(services.invalidatedParts()[0], (PixelBox{50, 12 + 182, 828 - 50, 320 - 182}));
}

TEST_F(EditorRefreshTest, APresetTextChangeAloneRepaints) {
  repaintsOfOneTick();
  // The controller names the current sound as a user preset; no value moves.
  PresetData preset;
  preset.name = "My Riser";
  preset.values = controller->collectSoundSettings();
  controller->setCurrentPreset(preset);
  EXPECT_EQ(repaintsOfOneTick(), 1);
  EXPECT_EQ(editor->presetText(), "My Riser");
  EXPECT_EQ(repaintsOfOneTick(), 0);
}

TEST_F(EditorRefreshTest, ATextAndValueChangeTogetherRepaintOnce) {
  repaintsOfOneTick();
  // The index counts from 0 while the shown number counts from 1, so 6 reads as 07.
  controller->applyFactoryPreset(6);
  EXPECT_EQ(repaintsOfOneTick(), 1);
  EXPECT_EQ(editor->presetText(), "07 / Hypnotic Fifth");
}

TEST_F(EditorRefreshTest, ANaNValueCountsAsAChangeOnEveryTick) {
  repaintsOfOneTick();
  // NaN compares unequal even to itself, so storing it in the cache never settles the comparison.
  controller->setParamNormalized(kReverbMix, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(repaintsOfOneTick(), 1);
  EXPECT_EQ(repaintsOfOneTick(), 1);
}

TEST_F(EditorRefreshTest, ARefreshWithoutAWindowAsksForNoRepaint) {
  editor->removed();
  services.clearCalls();
  controller->setParamNormalized(kNoiseLevel, 0.1);
  // Called directly, as there is no window left to tick; the cache must still follow the
  // controller.
  editor->refreshFromController();
  EXPECT_EQ(services.count(ServiceCallKind::invalidate), 0);
  EXPECT_EQ(editor->valueCache()[kNoiseLevel], 0.1);
}

TEST_F(EditorRefreshTest, ReattachingRepaintsOnItsFirstTickAgain) {
  repaintsOfOneTick();
  editor->removed();
  // The helper ticks the stored window, so it has to be the new one. No value changed in between:
  // the repaint comes from attaching alone.
  window = attach();
  EXPECT_EQ(repaintsOfOneTick(), 1);
}

}  // namespace
}  // namespace riser::test
