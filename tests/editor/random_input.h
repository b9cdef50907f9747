#pragma once
// Random mouse and keyboard input for an editor, made from a seed: presses, moves, releases,
// wheel turns, double clicks, Shift, capture loss, page switches, Selector menus, the preset
// bar's actions, ticks of the editor's timer and closing the editor. Presses aim mostly at knobs and the wheel often at the
// knob last pressed, so that what overlaps a drag happens often.

#include <cstdint>
#include <vector>

namespace riser::test {

enum class InputKind {
  press,         // left button down on a knob, TRIGGER, STOP or nothing
  move,          // the pointer moves (up or down from where it was)
  release,       // left button up
  wheel,         // one turn of the wheel over a control
  doubleClick,   // the second press of a double click
  shiftDown,     // the Shift key goes down
  shiftUp,       // and up
  captureLost,   // another window takes the mouse capture
  pageSwitch,    // left button down on a tab
  selectorMenu,  // left button down on a Selector: its menu opens
  presetAction,  // left button down on the preset bar: a menu, a step, a dialog or the folder
  closeEditor,   // the host removes the editor and attaches it again
  leave,         // the pointer leaves the window
  timerTick,     // the editor's refresh timer fires
};

struct InputEvent {
  InputKind kind;
  double x = 0;  // design units
  double y = 0;
  int delta = 0;  // wheel: 120 a notch, either way
};

/// `count` events from `seed`; without `presetActions` none of the preset bar's.
std::vector<InputEvent> randomInput(std::uint32_t seed, int count, bool presetActions);

/// The event's kind as a word, for failure messages.
const char* inputName(InputKind kind);

}  // namespace riser::test
