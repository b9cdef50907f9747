/*
 * Prepares the readers for a block and does the reads that move them on. Both hold their next item
 * already read, so takeDue and nextOffset can compare offsets without asking the host again.
 */
#include "processor/block_input.h"

namespace riser {

using namespace Steinberg;
using namespace Steinberg::Vst;

ParameterPointReader::ParameterPointReader(IParameterChanges* changes) {
  if (changes == nullptr) return;
  const int32 queues = changes->getParameterCount();
  for (int32 j = 0; j < queues && count < static_cast<int32>(cursors.size()); ++j) {
    IParamValueQueue* queue = changes->getParameterData(j);
    if (queue == nullptr) continue;
    const ParamID id = queue->getParameterId();
    if (!isProcessedParamId(id)) continue;
    const int32 points = queue->getPointCount();
    if (points < 1) continue;
    Cursor& cursor = cursors[static_cast<std::size_t>(count++)];
    cursor.queue = queue;
    cursor.id = id;
    cursor.count = points;
    cursor.index = 0;
    // With a count of 0, takeDue and nextOffset pass over this cursor, so its unread offset and
    // value are not used.
    if (!readPoint(cursor)) cursor.count = 0;
  }
}

bool ParameterPointReader::readPoint(Cursor& cursor) {
  return cursor.queue->getPoint(cursor.index, cursor.offset, cursor.value) == kResultOk;
}

EventReader::EventReader(IEventList* events) : list(events) {
  if (list == nullptr) return;
  count = list->getEventCount();
  // readNext increments before it reads, so -1 makes event 0 the first.
  index = -1;
  readNext();
}

void EventReader::readNext() {
  ++index;
  pending = index < count && list->getEvent(index, event) == kResultOk;
}

}  // namespace riser
