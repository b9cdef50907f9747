#pragma once
// What a change of the trigger parameter does. The first release had the editor's button flip
// the parameter once per click, so every change started a phrase; automation lanes written
// then hold each flip. The button is now momentary, 1 on press and 0 on release, and a phrase
// starts where the value rises. A loaded state says which rule its lanes were written for.

#include <cstdint>

namespace riser {

enum class TriggerRule : std::uint8_t {
  everyChange,  // the first release's: every change of the value starts a phrase
  rise,         // a momentary button: a phrase starts where the value goes from off to on
};

/// The rule of an instance that has loaded no state.
inline constexpr TriggerRule kDefaultTriggerRule = TriggerRule::rise;

/// The rule an instance follows after loading a state written for `loaded`. A state of the
/// first release makes the instance keep that release's rule for good; a newer state leaves the
/// rule as it is. So a preset of either version loaded into an old project keeps its lanes
/// playing as they always did.
constexpr TriggerRule triggerRuleAfterLoad(TriggerRule current, TriggerRule loaded) {
  return loaded == TriggerRule::everyChange ? TriggerRule::everyChange : current;
}

/// True when a momentary button's value moves from `old` to `value` (normalized, sanitised) is
/// its press: from off to on, on being the upper half of the range, where the value rounds to 1.
constexpr bool isPress(double old, double value) { return !(old >= 0.5) && value >= 0.5; }

/// True when the trigger's move from `old` to `value` starts a phrase under `rule`.
constexpr bool triggerStartsPhrase(TriggerRule rule, double old, double value) {
  if (rule == TriggerRule::everyChange) return !(old == value);  // a NaN old value differs
  return isPress(old, value);
}

}  // namespace riser
