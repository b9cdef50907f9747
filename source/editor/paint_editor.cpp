/*
 * Paints the complete editor on each call and keeps nothing between calls. paintEditor clears the
 * canvas, maps design units to the window, then draws from back to front, so each part may cover
 * the ones before it. Fixed panels and captions come from constant tables filtered by the current
 * page. Parameter values are read from the controller while painting; page, hover, palette and an
 * open value entry come from the paint state.
 */
#include "editor/paint_editor.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "editor/editor_controller.h"
#include "editor/help_texts.h"
#include "editor/motion_graph.h"
#include "editor/resize_grip.h"
#include "params/value_text.h"

namespace riser {
namespace {

// --- Tables of the fixed elements -------------------------------------------------------------

enum class AccentName { green, orange };

// These boxes only draw. Presses and hovering are resolved by fixedRegionAt and presetButtonAt,
// which receive just a point, so a button that moves here has to move there too.
struct PresetButton {
  Rect box;
  const char* caption;
  bool greenCaption;  // otherwise `text`
};

// The order carries meaning: index + 1 is the button number that presetButtonAt returns, so
// reordering the rows would highlight the wrong button.
constexpr std::array<PresetButton, 3> kPresetButtons{{
    {{620, 74, 104, 21}, "SAVE AS...", true},
    {{734, 74, 64, 21}, "LOAD...", false},
    {{809, 74, 70, 21}, "FOLDER", false},
}};

// Indexed by page number. Raising kPageCount without adding a caption leaves a null pointer, which
// drawTabs would convert to a string_view, and that is undefined.
constexpr std::array<const char*, kPageCount> kTabCaptions{"SOURCES", "MOTION + ENVELOPE", "SPACE + DRIVE"};

struct PagePanel {
  int page;
  Rect box;
  const char* title;
  const char* number;
  AccentName accent;
};

// A page may own several rows. The three columns are 320 wide with gaps of 18, so they start at
// 22, 360 and 698 like the tabs above them, and a full-width panel is 3 * 320 + 2 * 18 = 996.
constexpr std::array<PagePanel, 5> kPagePanels{{
    {0, {22, 390, 320, 331}, "NOISE", "A", AccentName::green},
    {0, {360, 390, 320, 331}, "KEYS / SYNTH", "B", AccentName::green},
    {0, {698, 390, 320, 331}, "EFFECT TEXTURE", "C", AccentName::orange},
    {1, {22, 390, 996, 331}, "SHAPE THE MOTION", "03", AccentName::green},
    {2, {22, 390, 996, 331}, "SPACE + CHARACTER", "04", AccentName::orange},
}};

struct PageText {
  int page;
  Rect box;
  const char* text;
  float size;
  TextAlign align;
};

constexpr TextAlign kLeft = TextAlign::left;
constexpr TextAlign kCentre = TextAlign::centre;

// The declared size and the number of rows must change together: a surplus element would be
// zeroed, which makes it a row of page 0 with a null text.
constexpr std::array<PageText, 12> kPageTexts{{
    {0, {40, 642, 282, 22}, "White / pink / high-frequency air", 11, kCentre},
    {0, {40, 676, 282, 22}, "Mix all three layers freely.", 10, kCentre},
    {0, {378, 683, 278, 22}, "MIDI pitch sets the root note.", 10, kCentre},
    {0, {715, 650, 278, 22}, "Pitch range also bends the synth layer.", 10, kCentre},
    {0, {715, 680, 278, 22}, "DOWN reverses the motion of each layer", 10, kCentre},
    {1,
     {42, 552, 948, 25},
     "UP: start to end. DOWN: end to start. Direction is captured at the next trigger.",
     11,
     kLeft},
    {1,
     {42, 684, 948, 22},
     "ONE SHOT ignores note-off. NOTE GATE releases on note-off. CUT clears the drop; TAIL lets the sound fade.",
     10,
     kLeft},
    {2, {62, 634, 196, 24}, "Soft saturation", 11, kCentre},
    {2, {297, 634, 196, 24}, "0% = mono", 11, kCentre},
    {2, {542, 634, 196, 24}, "Dotted eighth / ping-pong", 11, kCentre},
    {2, {782, 634, 196, 24}, "Diffuse stereo room", 11, kCentre},
    {2,
     {42, 684, 948, 22},
     "Effects follow the crescendo. Choose TAIL in MOTION to keep ambience after the peak.",
     10,
     kCentre},
}};

// The maker's emblem, inside (25, 14, 44, 53): a V whose right arm rises on into an arrow
// over a baseline of three steps.
constexpr std::array<Point, 3> kEmblemV{{{29, 22}, {45, 58}, {62, 20}}};
constexpr std::array<Point, 3> kEmblemArrowHead{{{53, 21}, {62, 18}, {65, 27}}};
constexpr std::array<Point, 2> kEmblemBase{{{29, 64}, {65, 64}}};
constexpr std::array<Point, 2> kEmblemInner{{{38, 30}, {45, 44}}};

// --- Drawing helpers --------------------------------------------------------------------------

void text(Canvas& canvas, std::string_view s, const Rect& box, float size, Argb colour, bool bold, TextAlign align) {
  canvas.drawText(s, box, TextStyle{size, bold, colour, align});
}

// The constant tables hold accent names because the actual colours are known only once a paint
// brings its palette.
Argb accentColour(const EditorPalette& palette, AccentName accent) {
  return accent == AccentName::orange ? palette.orange : palette.green;
}

double value(EditorController& controller, ParamId id) { return controller.getParamNormalized(id); }

// The colour of a control's value arc and value text.
Argb controlAccent(const EditorPalette& palette, std::int32_t paramId, EditorController& controller) {
  // The parameter alone decides here, whatever panel the control stands in.
  if (paramId == kFxLevel || paramId == kPitchRange || paramId == kDrive) return palette.orange;
  // Tempo-synced timing does not use the free time.
  if (paramId == kFreeDuration && value(controller, kTiming) < 0.5) return palette.muted;
  // This includes the free time itself once the timing value is 0.5 or more.
  return palette.green;
}

// --- The parts of a paint, in drawing order ---------------------------------------------------

void drawHeader(Canvas& canvas, const EditorPaintState& state, EditorController& controller) {
  const EditorPalette& p = state.palette;
  canvas.drawPolyline(kEmblemV, p.green, 2.5f);
  canvas.drawPolyline(kEmblemArrowHead, p.green, 2.5f);
  canvas.drawPolyline(kEmblemBase, p.green, 2.5f);
  canvas.drawPolyline(kEmblemInner, p.green, 2.5f);

  text(canvas, "VELKOR ASCENTRA 1.1", {85, 20, 380, 42}, 27, p.text, true, kLeft);
  text(canvas, "NOISE / KEYS / FX   -   BUILD THE TENSION", {87, 59, 370, 22}, 10, p.muted, false, kLeft);

  // One panel from 478 to 879 holds the name and both arrows. The name's box ends at 800, short of
  // the first arrow's at 814.
  canvas.fillRect({478, 26, 401, 43}, p.panel);
  text(canvas, controller.presetDisplayName(), {494, 26, 306, 43}, 14, p.green, true, kLeft);
  text(canvas, "<", {814, 26, 28, 43}, 19, p.text, true, kCentre);
  text(canvas, ">", {846, 26, 28, 43}, 19, p.text, true, kCentre);
  // An empty name in the current preset means that no user preset is active.
  const bool userPreset = !controller.currentPreset().name.empty();
  text(canvas, userPreset ? "USER PRESET" : "20 FACTORY PRESETS", {478, 74, 138, 20}, 10, p.muted, false, kLeft);

  for (std::size_t i = 0; i < kPresetButtons.size(); ++i) {
    const PresetButton& button = kPresetButtons[i];
    // Button numbers start at 1 because 0 stands for no button hovered.
    const bool hovered = state.hoveredButton == static_cast<int>(i) + 1;
    canvas.fillRect(button.box, hovered ? kHighlightColour : p.panel);
    text(canvas, button.caption, button.box, 10, button.greenCaption ? p.green : p.text, true, kCentre);
  }
}

void drawMotionSection(Canvas& canvas, const EditorPaintState& state, EditorController& controller) {
  const EditorPalette& p = state.palette;
  drawSectionPanel(canvas, p, {22, 105, 660, 210}, "UP / DOWN", "01", p.green);
  drawSectionPanel(canvas, p, {698, 105, 320, 210}, "TIMING", "02", p.orange);

  for (int i = 0; i <= 4; ++i) {
    // Five lines mark the quarters of the phrase, at x = 42, 196.5, 351, 505.5 and 660.
    const float x = kGraphLeft + static_cast<float>(i) * (kGraphRight - kGraphLeft) / 4.0f;
    canvas.drawLine({x, kGraphTop}, {x, kGraphBottom}, p.rule, 1.0f);
  }
  for (const float y : {kGraphTop, (kGraphTop + kGraphBottom) / 2.0f, kGraphBottom}) {
    canvas.drawLine({kGraphLeft, y}, {kGraphRight, y}, p.rule, 1.0f);
  }

  // The curve is computed anew from the current values, so an edit shows with the next full
  // repaint. It goes over the grid and under the marker.
  const MotionGraphPoints curve =
      motionGraphPoints(value(controller, kMotionCurve), value(controller, kLowLevel), value(controller, kDirection));
  canvas.drawPolyline(curve, p.green, 2.5f);

  if (const std::optional<float> x = phraseMarkerX(value(controller, kPhrasePosition))) {
    // The pen reaches 1 unit to either side, within the 2 units of margin in phraseMarkerPixels. A
    // pen wider than that margin would leave traces when only that box is repainted.
    canvas.drawLine({*x, kGraphTop}, {*x, kGraphBottom}, p.orange, 2.0f);
  }

  canvas.fillRect({42, 272, 112, 27}, kTriggerFillColour);
  text(canvas, "TRIGGER", {42, 272, 112, 27}, 11, p.green, true, kCentre);
  canvas.fillRect({164, 272, 90, 27}, kStopFillColour);
  text(canvas, "STOP", {164, 272, 90, 27}, 11, p.orange, true, kCentre);
  text(canvas, "MIDI note = root  /  one phrase at a time", {270, 274, 390, 23}, 10, p.muted, false, kLeft);
}

void drawTabs(Canvas& canvas, const EditorPaintState& state) {
  const EditorPalette& p = state.palette;
  for (int j = 0; j < kPageCount; ++j) {
    // Tabs start at 22, 360 and 698; the step of 338 is a width of 320 plus a gap of 18.
    const float x = 22.0f + 338.0f * static_cast<float>(j);
    const bool current = j == state.currentPage;
    canvas.fillRect({x, 335, 320, 36}, current ? kHighlightColour : p.panel);
    // The underline fills the tab's last 3 units, 368 to 371, and has to follow the fill that
    // would cover it.
    if (current) canvas.fillRect({x, 368, 320, 3}, p.green);
    text(canvas, kTabCaptions[static_cast<std::size_t>(j)], {x, 335, 320, 36}, 12, current ? p.text : p.muted, true,
         kCentre);
  }
}

void drawPageContent(Canvas& canvas, const EditorPaintState& state) {
  const EditorPalette& p = state.palette;
  // The search goes through the whole table, since page 0 has three panels.
  for (const PagePanel& panel : kPagePanels) {
    if (panel.page == state.currentPage) {
      drawSectionPanel(canvas, p, panel.box, panel.title, panel.number, accentColour(p, panel.accent));
    }
  }
  // Texts come after all panels, whose fill would hide them.
  for (const PageText& t : kPageTexts) {
    if (t.page == state.currentPage) text(canvas, t.text, t.box, t.size, p.muted, false, t.align);
  }
}

void drawKnob(Canvas& canvas, const EditorPaintState& state, const ControlSpec& row, double v, Argb accent,
              bool hovered) {
  const EditorPalette& p = state.palette;
  const float cx = row.x;
  const float cy = row.y;
  const float r = row.w;
  canvas.fillEllipse({cx - r, cy - r, 2 * r, 2 * r}, kKnobBodyColour);
  // The arcs run on radius r + 4. Their pen of 3 covers r + 2.5 to r + 5.5, which leaves a narrow
  // gap around the dial.
  const Rect arcBox{cx - r - 4, cy - r - 4, 2 * r + 8, 2 * r + 8};
  canvas.drawArc(arcBox, 135.0f, 270.0f, p.rule, 3.0f);
  // The value arc lies over the full track and sweeps its share of 270 degrees: v = 0.5 gives 135
  // degrees, half the track.
  canvas.drawArc(arcBox, 135.0f, static_cast<float>(270.0 * v), accent, 3.0f);
  // The pointer uses the arcs' start and sweep, in radians. With y growing downward, v = 0 points
  // to the lower left, v = 0.5 (270 degrees) straight up and v = 1 to the lower right.
  const double a = (135.0 + 270.0 * v) * std::numbers::pi / 180.0;
  const auto at = [&](double fraction) {
    return Point{static_cast<float>(cx + fraction * r * std::cos(a)),
                 static_cast<float>(cy + fraction * r * std::sin(a))};
  };
  // The pointer is a short stroke off the centre: for r = 30 it runs from 14.4 to 24.9 units out.
  canvas.drawLine(at(0.48), at(0.83), p.text, 2.3f);
  // Reading the first character relies on the table's rule that a label may be empty but not null.
  if (row.label[0] != '\0') text(canvas, row.label, {cx - 73, cy - r - 26, 146, 18}, 10, p.muted, true, kCentre);
  text(canvas, formatParameterValue(static_cast<std::uint32_t>(row.paramId), v), {cx - 80, cy + r + 9, 160, 20}, 11,
       accent, false, kCentre);
  // At radius r + 8 the ring clears the value arc, whose outer edge is at r + 5.5.
  if (hovered) canvas.drawEllipse({cx - r - 8, cy - r - 8, 2 * r + 16, 2 * r + 16}, kHoverRingColour, 1.0f);
}

void drawSelector(Canvas& canvas, const EditorPaintState& state, const ControlSpec& row, double v, Argb accent) {
  const EditorPalette& p = state.palette;
  const Rect box{row.x, row.y, row.w, row.h};
  canvas.fillRect(box, kSelectorFillColour);
  // The label sits above the box and ends 2 units before it.
  if (row.label[0] != '\0') text(canvas, row.label, {row.x, row.y - 21, row.w, 19}, 9, p.muted, true, kLeft);
  // The trailing letter serves as the menu arrow and is centred together with the value as one
  // string.
  text(canvas, formatParameterValue(static_cast<std::uint32_t>(row.paramId), v) + "  v", box, 11, accent, true,
       kCentre);
}

void drawControls(Canvas& canvas, const EditorPaintState& state, EditorController& controller) {
  for (std::size_t i = 0; i < state.controls.size(); ++i) {
    const ControlSpec& row = state.controls[i];
    // The page test is the one that hit testing shares. The id test comes before the value is read
    // or formatted, so a row with an unknown id is left out entirely.
    if (!isShownOnPage(row, state.currentPage) || !isParamId(static_cast<std::uint32_t>(row.paramId))) continue;
    const double v = controller.getParamNormalized(static_cast<Steinberg::Vst::ParamID>(row.paramId));
    const Argb accent = controlAccent(state.palette, row.paramId, controller);
    if (row.kind == ControlKind::Knob) {
      // hoverIndex counts rows of the whole table, not just the shown ones, so i must do the same;
      // -1 matches no row. Selectors get no hover mark.
      drawKnob(canvas, state, row, v, accent, static_cast<int>(i) == state.hoverIndex);
    } else {
      drawSelector(canvas, state, row, v, accent);
    }
  }
}

void drawFooter(Canvas& canvas, const EditorPaintState& state) {
  const EditorPalette& p = state.palette;
  canvas.fillRect({22, 738, 996, 1}, p.rule);
  // The help line's box ends at 909, before the caption at 922.
  text(canvas, helpLineText(state.controls, state.hoverIndex), {24, 746, 885, 22}, 10, p.muted, false, kLeft);
  text(canvas, "VELKOR AUDIO", {922, 746, 96, 22}, 10, p.muted, false, kCentre);
}

void drawResizeGrip(Canvas& canvas, const EditorPaintState& state) {
  for (const GripLine& line : kResizeGripLines) {
    canvas.drawLine(line.from, line.to, state.palette.muted, kResizeGripPenWidth);
  }
}

}  // namespace

// Shared frame of a section: fill, accent stripe, title and number. The stripe lies on the panel's
// left edge, so it must follow the fill.
void drawSectionPanel(Canvas& canvas, const EditorPalette& palette, const Rect& box, std::string_view title,
                      std::string_view number, Argb accent) {
  canvas.fillRect(box, palette.panel);
  canvas.fillRect({box.x, box.y, 3, box.h}, accent);
  // The title's box ends 41 units before the right edge and the number starts at 39, so the two
  // boxes stay apart at any panel width.
  text(canvas, title, {box.x + 16, box.y + 8, box.w - 57, 21}, 13, palette.text, true, kLeft);
  text(canvas, number, {box.x + box.w - 39, box.y + 8, 26, 21}, 11, accent, true, kLeft);
}

void paintEditor(Canvas& canvas, const EditorPaintState& state, EditorController& controller,
                 const PicturePlacement& placement) {
  // The border around a picture that does not fill the window has the background too.
  canvas.clear(state.palette.background);
  // The offset is in window pixels, so it is applied before the scale. With offset 100 and scale
  // 2, design x = 10 lands on pixel 120, the same mapping phraseMarkerPixels uses; the reverse
  // order would give 220.
  canvas.translateWorld(static_cast<float>(placement.x), static_cast<float>(placement.y));
  // The scale stays in force after the return, which drawMessagePanel relies on.
  canvas.scaleWorld(static_cast<float>(placement.scale), static_cast<float>(placement.scale));
  drawHeader(canvas, state, controller);
  drawMotionSection(canvas, state, controller);
  drawTabs(canvas, state);
  drawPageContent(canvas, state);
  drawControls(canvas, state, controller);
  drawFooter(canvas, state);
  // The row is checked against both ends of the table before it is used as an index; an entry
  // naming no existing row is not drawn. Coming after the controls, the entry field lies over its
  // own control.
  if (state.entry && state.entry->row >= 0 && static_cast<std::size_t>(state.entry->row) < state.controls.size()) {
    drawValueEntry(canvas, state.palette, state.controls[static_cast<std::size_t>(state.entry->row)], *state.entry);
  }
  // Drawn last, so neither the footer nor an open entry can cover the grip.
  drawResizeGrip(canvas, state);
}

}  // namespace riser
