#pragma once
// The host's parameter change lists: IParameterChanges with its IParamValueQueue entries.
//
// All storage is allocated by the constructor, so filling, reading and clearing a list
// during processing allocates nothing. A full list or queue refuses further entries.

#include <memory>

#include "host/host_ref_count.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace riser::host {

class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
 public:
  ParamValueQueue() = default;
  ParamValueQueue(const ParamValueQueue&) = delete;
  ParamValueQueue& operator=(const ParamValueQueue&) = delete;
  virtual ~ParamValueQueue() = default;

  // Called once by the owning list: the id is set per use, the capacity for good.
  void allocate(Steinberg::int32 capacity);
  void reset(Steinberg::Vst::ParamID id);

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return count_; }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  // Keeps the points in sample order; a point at an offset already present replaces that
  // point's value (one value per sample), as the SDK's own host classes do.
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
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges {
 public:
  static constexpr Steinberg::int32 kDefaultQueueCapacity = 64;
  static constexpr Steinberg::int32 kDefaultPointCapacity = 64;

  explicit ParameterChanges(Steinberg::int32 queueCapacity = kDefaultQueueCapacity,
                            Steinberg::int32 pointCapacity = kDefaultPointCapacity);
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;
  virtual ~ParameterChanges() = default;

  // Empties the list for the next block.
  void clear() { count_ = 0; }

  // Host side: one point on the queue for id (the queue is added when missing).
  // False when the list or the queue is full.
  bool addChange(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);

  // Reading back (output changes): the last point of id's queue. False when there is none.
  bool lastPoint(Steinberg::Vst::ParamID id, Steinberg::int32& sampleOffset,
                 Steinberg::Vst::ParamValue& value) const;
  // The queue for id, or null.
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
  Steinberg::int32 capacity_ = 0;
  Steinberg::int32 count_ = 0;
};

}  // namespace riser::host
