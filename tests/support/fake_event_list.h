#pragma once
// A host-side event list for tests: fixed capacity (adding allocates nothing), note helpers,
// and reads that can be made to fail on demand.

#include <array>
#include <cstdint>

#include "pluginterfaces/vst/ivstevents.h"

namespace riser::test {

class FakeEventList final : public Steinberg::Vst::IEventList {
 public:
  static constexpr std::int32_t kCapacity = 64;

  static Steinberg::Vst::Event noteOn(std::int32_t sampleOffset, std::int16_t pitch, float velocity,
                                      std::int32_t noteId = -1, std::int32_t busIndex = 0);
  static Steinberg::Vst::Event noteOff(std::int32_t sampleOffset, std::int16_t pitch, std::int32_t noteId = -1,
                                       std::int32_t busIndex = 0);

  /// Removes every event; reads work again.
  void clear();
  /// Appends an event (ignored when full).
  FakeEventList& add(const Steinberg::Vst::Event& event);
  /// getEvent fails for this index and every later one (writing a junk note-on into its output).
  void failGetEventFrom(std::int32_t index) { failFrom = index; }

  Steinberg::int32 PLUGIN_API getEventCount() override { return count; }
  Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
  Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  std::array<Steinberg::Vst::Event, kCapacity> events{};
  std::int32_t count = 0;
  std::int32_t failFrom = -1;  // -1: never fail
};

}  // namespace riser::test
