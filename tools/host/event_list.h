#pragma once
// The host's event list (IEventList), with a fixed capacity taken at construction: filling,
// reading and clearing it allocates nothing. addEvent keeps the events in sample order, as a host
// hands them over. For tests that play a careless or failing host, add() appends events as
// given and getEvent can be made to fail.

#include <memory>

#include "host/host_ref_count.h"
#include "pluginterfaces/vst/ivstevents.h"

namespace riser::host {

class EventList final : public Steinberg::Vst::IEventList {
 public:
  static constexpr Steinberg::int32 kDefaultCapacity = 512;

  explicit EventList(Steinberg::int32 capacity = kDefaultCapacity);
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;
  virtual ~EventList() = default;

  /// Removes every event; reads work again.
  void clear();
  /// Appends an event as given, whatever its offset (ignored when full).
  EventList& add(const Steinberg::Vst::Event& e);
  /// getEvent fails for this index and every later one, and writes a junk note-on into its output.
  void failGetEventFrom(Steinberg::int32 index) { failFrom_ = index; }

  Steinberg::int32 PLUGIN_API getEventCount() override { return count_; }
  Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
  // Keeps the list in sample order: an event goes after every event at or before its offset.
  // kResultFalse when the list is full.
  Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return refs_.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs_.remove(); }
  Steinberg::int32 refCount() const { return refs_.count(); }

 private:
  HostRefCount refs_;
  std::unique_ptr<Steinberg::Vst::Event[]> events_;
  Steinberg::int32 capacity_ = 0;
  Steinberg::int32 count_ = 0;
  Steinberg::int32 failFrom_ = -1;  // -1: never fail
};

// A note-on on event bus 0 unless told otherwise, channel 0; velocity 0..1; noteId -1 = none.
Steinberg::Vst::Event noteOnEvent(Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity,
                                  Steinberg::int32 noteId = -1, Steinberg::int32 busIndex = 0);
// The matching note-off, velocity 0.
Steinberg::Vst::Event noteOffEvent(Steinberg::int32 sampleOffset, Steinberg::int16 pitch, Steinberg::int32 noteId = -1,
                                   Steinberg::int32 busIndex = 0);

}  // namespace riser::host
