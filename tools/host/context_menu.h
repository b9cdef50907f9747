#pragma once
// A host's context menu for a parameter (IContextMenu), as hosts that implement
// IComponentHandler3 hand it out: filled with the host's own items first, recording what the
// plug-in adds and where it asks the menu to pop up, and choosing an item the way the host
// does, through the item's target.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"

namespace riser::host {

struct ContextMenuEntry {
  std::string name;  // UTF-8 of the item's name
  Steinberg::int32 tag = 0;
  Steinberg::int32 flags = 0;
  Steinberg::IPtr<Steinberg::Vst::IContextMenuTarget> target;  // null for the host's own items
};

class RecordingContextMenu final : public Steinberg::Vst::IContextMenu {
 public:
  /// A menu holding the host's items, tagged 1000, 1001 and so on.
  explicit RecordingContextMenu(const std::vector<std::string>& hostItems);
  RecordingContextMenu(const RecordingContextMenu&) = delete;
  RecordingContextMenu& operator=(const RecordingContextMenu&) = delete;

  const std::vector<ContextMenuEntry>& entries() const { return entries_; }
  /// Where popup was asked for, in the view's coordinates; none before.
  struct Position {
    Steinberg::UCoord x = 0;
    Steinberg::UCoord y = 0;
  };
  const std::optional<Position>& poppedAt() const { return poppedAt_; }
  /// The item the user chooses while popup runs, as a modal host menu reports; none: popup
  /// returns with nothing chosen, and the test may choose later, as a host whose menu stays open.
  std::optional<Steinberg::int32> chooseOnPopup;
  /// Chooses the item of `tag` through its target; false when no item of the plug-in has it.
  bool choose(Steinberg::int32 tag);

  Steinberg::int32 PLUGIN_API getItemCount() override;
  Steinberg::tresult PLUGIN_API getItem(Steinberg::int32 index, Item& item,
                                        Steinberg::Vst::IContextMenuTarget** target) override;
  Steinberg::tresult PLUGIN_API addItem(const Item& item, Steinberg::Vst::IContextMenuTarget* target) override;
  Steinberg::tresult PLUGIN_API removeItem(const Item& item, Steinberg::Vst::IContextMenuTarget* target) override;
  Steinberg::tresult PLUGIN_API popup(Steinberg::UCoord x, Steinberg::UCoord y) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32>(++refs_); }
  Steinberg::uint32 PLUGIN_API release() override;

 private:
  ~RecordingContextMenu() = default;

  std::vector<ContextMenuEntry> entries_;
  std::vector<Item> items_;
  std::optional<Position> poppedAt_;
  std::atomic<Steinberg::int32> refs_{1};
};

}  // namespace riser::host
