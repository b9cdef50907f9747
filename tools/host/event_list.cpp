#include "host/event_list.h"

#include <algorithm>

namespace riser::host {

using Steinberg::int16;
using Steinberg::int32;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::Vst::Event;

EventList::EventList(int32 capacity)
    : events_(std::make_unique<Event[]>(static_cast<std::size_t>(std::max<int32>(capacity, 0)))),
      capacity_(std::max<int32>(capacity, 0)) {}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e) {
  if (index < 0 || index >= count_) return kResultFalse;
  e = events_[index];
  return kResultTrue;
}

tresult PLUGIN_API EventList::addEvent(Event& e) {
  if (count_ >= capacity_) return kResultFalse;
  int32 at = count_;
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

Event noteOnEvent(int32 sampleOffset, int16 pitch, float velocity, int16 channel, int32 noteId,
                  int32 busIndex) {
  Event e{};
  e.busIndex = busIndex;
  e.sampleOffset = sampleOffset;
  e.type = Event::kNoteOnEvent;
  e.noteOn.channel = channel;
  e.noteOn.pitch = pitch;
  e.noteOn.velocity = velocity;
  e.noteOn.noteId = noteId;
  return e;
}

Event noteOffEvent(int32 sampleOffset, int16 pitch, float velocity, int16 channel, int32 noteId,
                   int32 busIndex) {
  Event e{};
  e.busIndex = busIndex;
  e.sampleOffset = sampleOffset;
  e.type = Event::kNoteOffEvent;
  e.noteOff.channel = channel;
  e.noteOff.pitch = pitch;
  e.noteOff.velocity = velocity;
  e.noteOff.noteId = noteId;
  return e;
}

}  // namespace riser::host
