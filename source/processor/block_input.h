#pragma once
// Reads a block's parameter points and MIDI events in sample order, so that process can apply
// each one just before the frame at its offset. Nothing is copied or sorted: the readers walk
// the host's queues and event list in place, one cursor per queue.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "params/command_params.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace riser {

class ParameterPointReader {
 public:
  /// Collects up to one queue per parameter id it takes in the host's order, skipping missing
  /// ones, ids it does not take and queues without points. A queue whose first point cannot be
  /// read is kept but stays empty.
  explicit ParameterPointReader(Steinberg::Vst::IParameterChanges* changes);

  /// Calls apply(id, value) for every point due at frame `frame` (every remaining point when
  /// `flush`), queue by queue. A point that cannot be read ends its queue for this block.
  template <typename Apply>
  void takeDue(std::int32_t frame, bool flush, Apply&& apply) {
    for (std::int32_t c = 0; c < count; ++c) {
      Cursor& cursor = cursors[static_cast<std::size_t>(c)];
      while (cursor.index < cursor.count && (flush || cursor.offset <= frame)) {
        apply(cursor.id, cursor.value);
        ++cursor.index;
        if (cursor.index < cursor.count && !readPoint(cursor)) cursor.index = cursor.count;
      }
    }
  }

  /// The offset of the earliest point still to come, or the largest int32 when none is left.
  /// Until that frame, takeDue has nothing to apply.
  std::int32_t nextOffset() const {
    std::int32_t next = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t c = 0; c < count; ++c) {
      const Cursor& cursor = cursors[static_cast<std::size_t>(c)];
      if (cursor.index < cursor.count) next = std::min(next, cursor.offset);
    }
    return next;
  }

 private:
  struct Cursor {
    Steinberg::Vst::IParamValueQueue* queue = nullptr;
    Steinberg::Vst::ParamID id = 0;
    std::int32_t count = 0;
    std::int32_t index = 0;
    std::int32_t offset = 0;
    Steinberg::Vst::ParamValue value = 0.0;
  };

  static bool readPoint(Cursor& cursor);

  std::array<Cursor, kProcessedParamCount> cursors{};
  std::int32_t count = 0;
};

class EventReader {
 public:
  /// Reads the first event; without one, or when it cannot be read, nothing is pending.
  explicit EventReader(Steinberg::Vst::IEventList* events);

  /// Calls handle(event) for every event due at frame `frame` (every remaining one when
  /// `flush`). An event that cannot be read ends the list for this block.
  template <typename Handle>
  void takeDue(std::int32_t frame, bool flush, Handle&& handle) {
    while (pending && (flush || event.sampleOffset <= frame)) {
      handle(static_cast<const Steinberg::Vst::Event&>(event));
      readNext();
    }
  }

  /// The offset of the next event, or the largest int32 when none is left.
  std::int32_t nextOffset() const {
    return pending ? event.sampleOffset : std::numeric_limits<std::int32_t>::max();
  }

 private:
  void readNext();

  Steinberg::Vst::IEventList* list = nullptr;
  std::int32_t count = 0;
  std::int32_t index = 0;
  bool pending = false;
  Steinberg::Vst::Event event{};
};

}  // namespace riser
