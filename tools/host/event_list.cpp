/*
 * Implements a fixed array of events with a fill count, plus two helpers that build note events.
 * addEvent inserts by sample offset while add appends unsorted, and both feed the same array that
 * getEvent reads. The failure index set on the list overrides normal reads until clear() resets
 * it.
 */
#include "host/event_list.h"

#include <algorithm>

namespace riser::host {

using Steinberg::int16;
using Steinberg::int32;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::Vst::Event;

// A negative capacity counts as 0, which gives a list that refuses every event.
EventList::EventList(int32 capacity)
    : events_(std::make_unique<Event[]>(static_cast<std::size_t>(std::max<int32>(capacity, 0)))),
      capacity_(std::max<int32>(capacity, 0)) {}

// Only the count goes back to 0; old events stay in the array, out of reach of getEvent, until
// they are overwritten.
void EventList::clear() {
  count_ = 0;
  failFrom_ = -1;
}

EventList& EventList::add(const Event& e) {
  if (count_ < capacity_) events_[count_++] = e;
  return *this;
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e) {
  if (failFrom_ >= 0 && index >= failFrom_) {
    // A failing host may still scribble on the output: nothing may be taken from it.
    e = noteOnEvent(0, 99, 1.0f);
    return kResultFalse;
  }
  if (index < 0 || index >= count_) return kResultFalse;
  e = events_[index];
  return kResultTrue;
}

tresult PLUGIN_API EventList::addEvent(Event& e) {
  if (count_ >= capacity_) return kResultFalse;
  int32 at = count_;
  // Shifts later events up one slot from the end. With offsets 0, 10, 20, a new 10 moves 20 to
  // slot 3 and lands in slot 2. The strict comparison keeps events of equal offset in arrival
  // order. The walk relies on the list being sorted already, which add() does not ensure.
  while (at > 0 && events_[at - 1].sampleOffset > e.sampleOffset) {
    events_[at] = events_[at - 1];
    --at;
  }
  events_[at] = e;
  ++count_;
  return kResultTrue;
}

tresult PLUGIN_API EventList::queryInterface(const Steinberg::TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IEventList)
  QUERY_INTERFACE(_iid, obj, Steinberg::Vst::IEventList::iid, Steinberg::Vst::IEventList)
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

Event noteOnEvent(int32 sampleOffset, int16 pitch, float velocity, int32 noteId, int32 busIndex) {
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

Event noteOffEvent(int32 sampleOffset, int16 pitch, int32 noteId, int32 busIndex) {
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

}  // namespace riser::host
