#pragma once
// The host's parameter change lists: IParameterChanges with its IParamValueQueue entries.
//
// All storage is allocated by the constructor, so filling, reading and clearing a list during
// processing allocates nothing. A full list or queue refuses further entries. As a host fills
// them, queues come one per parameter and keep their points in sample order (addChange,
// addParameterData, addPoint). For tests that play a careless or failing host, queues and points
// can also be appended as given (addQueue, add), a slot can hold no queue, and reads or new
// queues can be made to fail.

#include <memory>

#include "host/host_ref_count.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace riser::host {

/// What addPoint does with a point.
enum class PointOrder {
  sorted,   // into sample order, one value per sample: a point at an offset already there replaces it
  asAdded,  // appended as given: what a plug-in wrote, exactly
};

class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
 public:
  ParamValueQueue() = default;
  ParamValueQueue(const ParamValueQueue&) = delete;
  ParamValueQueue& operator=(const ParamValueQueue&) = delete;
  virtual ~ParamValueQueue() = default;

  // Called once by the owning list: the id is set per use, the capacity and order for good.
  void allocate(Steinberg::int32 capacity, PointOrder order);
  /// Empties the queue and gives it an id; reads work again.
  void reset(Steinberg::Vst::ParamID id);

  /// Appends a point as given, whatever its offset (ignored when full).
  ParamValueQueue& add(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
  /// getPoint fails for this index and every later one, and writes junk into its outputs.
  void failGetPointFrom(Steinberg::int32 index) { failFrom_ = index; }
  /// getPointCount reports this many points whatever was added (reads beyond those fail).
  void reportPointCount(Steinberg::int32 pointCount) { reportedCount_ = pointCount; }

  Steinberg::int32 size() const { return count_; }
  Steinberg::int32 offsetAt(Steinberg::int32 index) const { return points_[index].sampleOffset; }
  Steinberg::Vst::ParamValue valueAt(Steinberg::int32 index) const { return points_[index].value; }

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return reportedCount_ >= 0 ? reportedCount_ : count_; }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  // As the queue's PointOrder says; the SDK's own host classes keep the sorted order.
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return refs_.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs_.remove(); }
  Steinberg::int32 refCount() const { return refs_.count(); }

 private:
  struct Point {
    Steinberg::int32 sampleOffset;
    Steinberg::Vst::ParamValue value;
  };

  HostRefCount refs_;
  Steinberg::Vst::ParamID id_ = 0;
  std::unique_ptr<Point[]> points_;
  Steinberg::int32 capacity_ = 0;
  Steinberg::int32 count_ = 0;
  PointOrder order_ = PointOrder::sorted;
  Steinberg::int32 failFrom_ = -1;       // -1: never fail
  Steinberg::int32 reportedCount_ = -1;  // -1: the real count
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges {
 public:
  static constexpr Steinberg::int32 kDefaultQueueCapacity = 64;
  static constexpr Steinberg::int32 kDefaultPointCapacity = 64;

  explicit ParameterChanges(Steinberg::int32 queueCapacity = kDefaultQueueCapacity,
                            Steinberg::int32 pointCapacity = kDefaultPointCapacity,
                            PointOrder order = PointOrder::sorted);
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;
  virtual ~ParameterChanges() = default;

  /// Empties the list for the next block; new queues are taken again.
  void clear();

  // Host side: one point on the queue for id (the queue is added when missing).
  // False when the list or the queue is full.
  bool addChange(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);

  /// Appends a queue for `id`, even when the list has one already. Null when full.
  ParamValueQueue* addQueue(Steinberg::Vst::ParamID id);
  /// Appends a slot for which getParameterData returns null.
  void addMissingQueue();
  /// addParameterData returns null while set.
  void refuseNewQueues(bool refuse) { refusing_ = refuse; }

  // Reading back (output changes): the last point of id's queue. False when there is none.
  bool lastPoint(Steinberg::Vst::ParamID id, Steinberg::int32& sampleOffset,
                 Steinberg::Vst::ParamValue& value) const;
  // The first queue for id, or null.
  ParamValueQueue* findQueue(Steinberg::Vst::ParamID id) const;

  Steinberg::int32 PLUGIN_API getParameterCount() override { return count_; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  // Returns the existing queue when one for id is already in the list.
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return refs_.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs_.remove(); }
  Steinberg::int32 refCount() const { return refs_.count(); }

  // The largest reference count of this list and its queues: 1 when no plug-in kept one.
  Steinberg::int32 maxRefCount() const;
  // The smallest: below 1 when a plug-in released one it did not own.
  Steinberg::int32 minRefCount() const;

 private:
  HostRefCount refs_;
  std::unique_ptr<ParamValueQueue[]> queues_;
  std::unique_ptr<bool[]> missing_;  // per slot: no queue there
  Steinberg::int32 capacity_ = 0;
  Steinberg::int32 count_ = 0;
  bool refusing_ = false;
};

}  // namespace riser::host
