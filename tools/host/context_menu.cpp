/*
 * Keeps a context menu as two parallel lists: items_ holds the SDK structs that getItem returns,
 * entries_ the readable name, tag, flags and target that choose() searches. Index i means the same
 * item in both, so the constructor, addItem and removeItem change them together. popup() shows
 * nothing; it notes the position and, if chooseOnPopup is set, runs that item before returning.
 */
#include "host/context_menu.h"

#include <cstring>

#include "host/text.h"

namespace riser::host {

using namespace Steinberg;

namespace {

// Host items are numbered upwards from here: two of them get tags 1000 and 1001.
constexpr int32 kFirstHostTag = 1000;

// Copies at most 127 characters, which leaves room for the terminating zero in the 128-unit name;
// longer text is cut.
void setName(Vst::IContextMenuItem& item, const std::string& ascii) {
  std::size_t i = 0;
  for (; i < ascii.size() && i + 1 < 128; ++i) item.name[i] = static_cast<char16>(ascii[i]);
  item.name[i] = 0;
}

}  // namespace

RecordingContextMenu::RecordingContextMenu(const std::vector<std::string>& hostItems) {
  for (std::size_t i = 0; i < hostItems.size(); ++i) {
    Item item{};
    setName(item, hostItems[i]);
    item.tag = kFirstHostTag + static_cast<int32>(i);
    items_.push_back(item);
    // With a null target, host items are listed but choose() passes over them.
    entries_.push_back(ContextMenuEntry{hostItems[i], item.tag, 0, nullptr});
  }
}

// Runs the first entry with this tag that has a target and is no separator. True means a target
// was called, whatever it returned.
bool RecordingContextMenu::choose(int32 tag) {
  for (const ContextMenuEntry& entry : entries_) {
    if (entry.tag != tag || entry.target == nullptr || (entry.flags & Item::kIsSeparator) != 0) continue;
    // The menu may go while its item runs; the target stays for the call.
    const IPtr<Vst::IContextMenuTarget> target = entry.target;
    target->executeMenuItem(tag);
    return true;
  }
  return false;
}

int32 PLUGIN_API RecordingContextMenu::getItemCount() { return static_cast<int32>(items_.size()); }

tresult PLUGIN_API RecordingContextMenu::getItem(int32 index, Item& item, Vst::IContextMenuTarget** target) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return kInvalidArgument;
  item = items_[static_cast<std::size_t>(index)];
  if (target != nullptr) {
    *target = entries_[static_cast<std::size_t>(index)].target;
    // The caller receives its own reference and has to release it.
    if (*target != nullptr) (*target)->addRef();
  }
  return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::addItem(const Item& item, Vst::IContextMenuTarget* target) {
  items_.push_back(item);
  entries_.push_back(ContextMenuEntry{toUtf8(item.name), item.tag, item.flags, target});
  return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::removeItem(const Item& item, Vst::IContextMenuTarget* target) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Tag and target must both match, so an equal tag with another target stays; only the first
    // match goes.
    if (items_[i].tag == item.tag && entries_[i].target == target) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      return kResultOk;
    }
  }
  return kResultFalse;
}

tresult PLUGIN_API RecordingContextMenu::popup(UCoord x, UCoord y) {
  poppedAt_ = Position{x, y};
  if (chooseOnPopup) choose(*chooseOnPopup);
  return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::queryInterface(const TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, FUnknown::iid, Vst::IContextMenu)
  QUERY_INTERFACE(_iid, obj, Vst::IContextMenu::iid, Vst::IContextMenu)
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API RecordingContextMenu::release() {
  // The count is kept in a local because refs_ is gone after the delete.
  const int32 left = --refs_;
  if (left == 0) delete this;
  return static_cast<uint32>(left);
}

}  // namespace riser::host
