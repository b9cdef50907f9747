#pragma once
// Host-side parameter changes for tests: fixed-capacity queues (adding points allocates
// nothing, so they can stand in for the host inside an allocation check), with reads that can
// be made to fail on demand.

#include <array>
#include <cstdint>

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace riser::test {

class FakeParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
 public:
  static constexpr std::int32_t kCapacity = 64;

  FakeParamValueQueue() = default;
  explicit FakeParamValueQueue(Steinberg::Vst::ParamID queueId) : id(queueId) {}

  /// Empties the queue and gives it a new id; reads work again.
  void reset(Steinberg::Vst::ParamID newId);
  /// Appends a point (ignored when full).
  FakeParamValueQueue& add(std::int32_t sampleOffset, double value);
  /// getPoint fails for this index and every later one (writing junk into its outputs).
  void failGetPointFrom(std::int32_t index) { failFrom = index; }
  /// Pretends to hold this many points whatever was added (reads beyond the added ones fail).
  void reportPointCount(std::int32_t pointCount) { reportedCount = pointCount; }

  std::int32_t size() const { return count; }
  std::int32_t offsetAt(std::int32_t index) const { return points[static_cast<std::size_t>(index)].offset; }
  double valueAt(std::int32_t index) const { return points[static_cast<std::size_t>(index)].value; }

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
  Steinberg::int32 PLUGIN_API getPointCount() override;
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  struct Point {
    std::int32_t offset;
    double value;
  };
  Steinberg::Vst::ParamID id = 0;
  std::array<Point, kCapacity> points{};
  std::int32_t count = 0;
  std::int32_t failFrom = -1;       // -1: never fail
  std::int32_t reportedCount = -1;  // -1: the real count
};

class FakeParameterChanges final : public Steinberg::Vst::IParameterChanges {
 public:
  static constexpr std::int32_t kCapacity = 48;

  /// Removes every queue; new queues can be added again.
  void clear();
  /// Appends a queue for `id` (a second queue for the same id is allowed). Null when full.
  FakeParamValueQueue* addQueue(Steinberg::Vst::ParamID id);
  /// Appends a slot for which getParameterData returns null.
  void addMissingQueue();
  /// The first queue with this id, or null.
  FakeParamValueQueue* find(Steinberg::Vst::ParamID id);
  /// addParameterData returns null from now on.
  void refuseNewQueues(bool refuse) { refusing = refuse; }

  Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  std::array<FakeParamValueQueue, kCapacity> queues;
  std::array<bool, kCapacity> missing{};
  std::int32_t count = 0;
  bool refusing = false;
};

}  // namespace riser::test
