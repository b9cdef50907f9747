/*
 * Lists a stepped parameter's options as a menu and converts a chosen command back to a normalized
 * value. Both directions go through the same option count and value helpers, so the text shown and
 * the value chosen agree.
 */
#include "editor/selector_menu.h"

#include <algorithm>
#include <utility>

#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "params/value_text.h"

namespace riser {
namespace {

// A step count of 3 means four options, 0 to 3. An unknown id has none, which yields an empty menu
// and refuses every command.
int optionCount(std::uint32_t id) { return isParamId(id) ? kParameterSpecs[id].stepCount + 1 : 0; }

// Indexes the table unchecked, so callers must first have a nonzero optionCount for the id.
double optionValue(std::uint32_t id, int option) {
  const ParameterSpec& spec = kParameterSpecs[id];
  const double plain = std::clamp(static_cast<double>(option), spec.minValue, spec.maxValue);
  return plainToNormalized(id, plain);
}

}  // namespace

PopupMenu selectorMenu(std::uint32_t id, double currentNormalized) {
  PopupMenu menu;
  const int count = optionCount(id);
  if (count == 0) return menu;
  // The cast drops any fraction: a plain value of 2.7 checks option 2.
  const auto current = static_cast<int>(normalizedToPlain(id, currentNormalized));
  for (int i = 0; i < count; ++i) {
    MenuItem item;
    item.text = formatParameterValue(id, optionValue(id, i));
    item.command = kSelectorMenuBase + i;
    item.checked = i == current;
    menu.items.push_back(std::move(item));
  }
  return menu;
}

std::optional<double> selectorChoice(std::uint32_t id, int command) {
  if (command < kSelectorMenuBase || command - kSelectorMenuBase >= optionCount(id)) return std::nullopt;
  return optionValue(id, command - kSelectorMenuBase);
}

}  // namespace riser
