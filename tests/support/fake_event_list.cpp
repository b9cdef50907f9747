/*
 * Stands in for the host's event list with a fixed array and a count. The note helpers build
 * events, add or addEvent stores them in call order, and getEvent hands them out by index without
 * sorting by sample offset. A fail-from index, checked ahead of the range, makes reads fail on
 * demand.
 */
#include "support/fake_event_list.h"

namespace riser::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

Event FakeEventList::noteOn(std::int32_t sampleOffset, std::int16_t pitch, float velocity, std::int32_t noteId,
                            std::int32_t busIndex) {
  Event e{};
  e.busIndex = busIndex;
  e.sampleOffset = sampleOffset;
  e.type = Event::kNoteOnEvent;
  e.noteOn.channel = 0;
  e.noteOn.pitch = pitch;
  e.noteOn.velocity = velocity;
  e.noteOn.noteId = noteId;
  return e;
}

Event FakeEventList::noteOff(std::int32_t sampleOffset, std::int16_t pitch, std::int32_t noteId,
                             std::int32_t busIndex) {
  Event e{};
  e.busIndex = busIndex;
  e.sampleOffset = sampleOffset;
  e.type = Event::kNoteOffEvent;
  e.noteOff.channel = 0;
  e.noteOff.pitch = pitch;
  e.noteOff.velocity = 0.0f;
  e.noteOff.noteId = noteId;
  return e;
}

// The array keeps its old events, but getEvent checks count, so they can't be read.
void FakeEventList::clear() {
  count = 0;
  failFrom = -1;
}

FakeEventList& FakeEventList::add(const Event& event) {
  if (count < kCapacity) events[static_cast<std::size_t>(count++)] = event;
  return *this;
}

tresult PLUGIN_API FakeEventList::getEvent(int32 index, Event& e) {
  if (failFrom >= 0 && index >= failFrom) {
    // A failing host may still scribble on the output: nothing may be taken from it.
    e = noteOn(0, 99, 1.0f);
    return kResultFalse;
  }
  // Reached with a negative index or one past the end; e is left as it was, unlike in the forced
  // failure above.
  if (index < 0 || index >= count) return kResultFalse;
  e = events[static_cast<std::size_t>(index)];
  return kResultOk;
}

tresult PLUGIN_API FakeEventList::addEvent(Event& e) {
  // Tested here because add drops an event silently when full, which would be reported as success.
  if (count >= kCapacity) return kResultFalse;
  add(e);
  return kResultOk;
}

tresult PLUGIN_API FakeEventList::queryInterface(const TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, FUnknown::iid, IEventList)
  QUERY_INTERFACE(_iid, obj, IEventList::iid, IEventList)
  *obj = nullptr;
  return kNoInterface;
}

}  // namespace riser::test
