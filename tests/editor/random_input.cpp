/*
 * Turns a seed into a repeatable list of events: a single generator feeds a weighted draw of the
 * kind and then the choice of a target. Two spots carry over from one event to the next: the
 * pointer, which every event copies as its position, and the last pressed spot, which wheel turns
 * may go back to. A kind without a case of its own, such as a release, happens wherever the
 * pointer was left.
 */
#include "random_input.h"

#include <array>
#include <random>

#include "editor/editor_layout.h"

namespace riser::test {
namespace {

struct Spot {
  double x;
  double y;
};

// Centres of fixed regions, in design units.
constexpr std::array<Spot, 3> kTabs{{{182, 353}, {520, 353}, {858, 353}}};
constexpr std::array<Spot, 3> kOtherButtons{{{98, 285}, {209, 285}, {350, 350}}};  // TRIGGER, STOP, a gap
constexpr std::array<Spot, 6> kPresetBar{{{600, 45}, {830, 45}, {860, 45}, {670, 85}, {760, 85}, {840, 85}}};

// The container must not be empty, since size() - 1 would wrap round; the result refers into it.
template <typename Container>
const typename Container::value_type& pick(std::mt19937& random, const Container& items) {
  return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
}

// Draws rows until one has the wanted kind, so each such row is equally likely; a kind absent from
// the table would loop for ever. A knob's x and y serve as its centre, while other kinds need half
// their size added.
Spot controlOf(std::mt19937& random, ControlKind kind) {
  for (;;) {
    const ControlSpec& row = pick(random, kEditorControls);
    if (row.kind != kind) continue;
    if (kind == ControlKind::Knob) return {row.x, row.y};
    return {row.x + row.w / 2.0, row.y + row.h / 2.0};
  }
}

}  // namespace

std::vector<InputEvent> randomInput(std::uint32_t seed, int count, bool presetActions) {
  std::mt19937 random(seed);
  // Weights of the kinds, in the order of InputKind: presses and moves are the most common.
  std::discrete_distribution<int> kinds({6, 8, 4, 4, 2, 2, 2, 1, 1, 1, presetActions ? 1.0 : 0.0, 0.5, 0.5, 1});
  std::uniform_int_distribution<int> travel(-60, 60);
  std::vector<InputEvent> events;
  events.reserve(static_cast<std::size_t>(count));
  Spot pointer{520, 400};
  // Gives a wheel turn that comes before the first press a knob to go back to.
  Spot pressed = controlOf(random, ControlKind::Knob);
  for (int i = 0; i < count; ++i) {
    // The drawn index is cast straight to the kind, so the weights must follow the enum. With
    // preset actions they add up to 34, which makes a move 8 draws in 34.
    InputEvent event{static_cast<InputKind>(kinds(random))};
    switch (event.kind) {
      case InputKind::press:
        pointer = random() % 4 == 0 ? pick(random, kOtherButtons) : controlOf(random, ControlKind::Knob);
        pressed = pointer;
        break;
      // Moves add up and are not clamped, so a long run can carry the pointer outside the editor.
      case InputKind::move: pointer.y += travel(random); break;
      case InputKind::wheel: {
        const ControlKind other = random() % 3 == 0 ? ControlKind::Selector : ControlKind::Knob;
        pointer = random() % 2 == 0 ? pressed : controlOf(random, other);
        event.delta = random() % 2 == 0 ? 120 : -120;
        break;
      }
      // Half the double clicks stay at the pointer, often on the control just pressed.
      case InputKind::doubleClick:
        if (random() % 2 == 0) pointer = pick(random, kOtherButtons);
        break;
      case InputKind::pageSwitch: pointer = pick(random, kTabs); break;
      case InputKind::selectorMenu: pointer = controlOf(random, ControlKind::Selector); break;
      case InputKind::presetAction: pointer = pick(random, kPresetBar); break;
      default: break;
    }
    event.x = pointer.x;
    event.y = pointer.y;
    events.push_back(event);
  }
  return events;
}

const char* inputName(InputKind kind) {
  switch (kind) {
    case InputKind::press: return "press";
    case InputKind::move: return "move";
    case InputKind::release: return "release";
    case InputKind::wheel: return "wheel";
    case InputKind::doubleClick: return "double click";
    case InputKind::shiftDown: return "Shift down";
    case InputKind::shiftUp: return "Shift up";
    case InputKind::captureLost: return "capture lost";
    case InputKind::pageSwitch: return "page switch";
    case InputKind::selectorMenu: return "Selector menu";
    case InputKind::presetAction: return "preset action";
    case InputKind::closeEditor: return "editor closed";
    case InputKind::leave: return "leave";
    case InputKind::timerTick: return "timer tick";
  }
  return "?";
}

}  // namespace riser::test
