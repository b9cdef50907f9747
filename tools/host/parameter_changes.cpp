/*
 * Implements the parameter lists on storage reserved up front: a list holds an array of queues,
 * each queue an array of points, and fill counts mark the part in use. addChange goes through
 * addParameterData to find or add a queue and then through addPoint to place the point. clear()
 * only resets the list's count and its refusal flag; a queue is emptied when addQueue hands out
 * its slot again.
 */
#include "host/parameter_changes.h"

#include <algorithm>

namespace riser::host {

using Steinberg::int32;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

// Replaces the point storage, so earlier points are lost. A negative capacity counts as 0.
void ParamValueQueue::allocate(int32 capacity, PointOrder order) {
  capacity_ = std::max<int32>(capacity, 0);
  points_ = std::make_unique<Point[]>(static_cast<std::size_t>(capacity_));
  order_ = order;
  count_ = 0;
}

// Also drops the simulated failures, so a reused queue does not carry over a failing index or a
// false count from its last use.
void ParamValueQueue::reset(ParamID id) {
  id_ = id;
  count_ = 0;
  failFrom_ = -1;
  reportedCount_ = -1;
}

ParamValueQueue& ParamValueQueue::add(int32 sampleOffset, ParamValue value) {
  if (count_ < capacity_) points_[count_++] = Point{sampleOffset, value};
  return *this;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  // Tested before the range check, so an index past the last point also gets the junk values once
  // failures are on.
  if (failFrom_ >= 0 && index >= failFrom_) {
    // A failing host may still scribble on the outputs: nothing may be taken from them.
    sampleOffset = 0;
    value = 1.0;
    return kResultFalse;
  }
  if (index < 0 || index >= count_) return kResultFalse;
  sampleOffset = points_[index].sampleOffset;
  value = points_[index].value;
  return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  int32 at = count_;
  // Sorted order looks for the first later offset. With points at 0, 10, 20, adding 15 stops at
  // index 2, moves 20 to index 3 and returns index 2. Adding 10 instead overwrites the value at
  // index 1. When nothing is later, at keeps count_ and the point is appended.
  if (order_ == PointOrder::sorted) {
    for (int32 i = 0; i < count_; ++i) {
      if (points_[i].sampleOffset == sampleOffset) {
        points_[i].value = value;
        index = i;
        return kResultTrue;
      }
      if (points_[i].sampleOffset > sampleOffset) {
        at = i;
        break;
      }
    }
  }
  // Comes after the search, so a full sorted queue still accepts a new value at an offset it
  // already holds. On refusal index is left untouched.
  if (count_ >= capacity_) return kResultFalse;
  // Runs from the end down so that each point is copied before its slot is overwritten.
  for (int32 i = count_; i > at; --i) points_[i] = points_[i - 1];
  points_[at] = Point{sampleOffset, value};
  ++count_;
  index = at;
  return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const Steinberg::TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IParamValueQueue)
  QUERY_INTERFACE(_iid, obj, Steinberg::Vst::IParamValueQueue::iid, Steinberg::Vst::IParamValueQueue)
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

ParameterChanges::ParameterChanges(int32 queueCapacity, int32 pointCapacity, PointOrder order)
    : queues_(std::make_unique<ParamValueQueue[]>(static_cast<std::size_t>(std::max<int32>(queueCapacity, 0)))),
      missing_(std::make_unique<bool[]>(static_cast<std::size_t>(std::max<int32>(queueCapacity, 0)))),
      capacity_(std::max<int32>(queueCapacity, 0)) {
  for (int32 i = 0; i < capacity_; ++i) queues_[i].allocate(pointCapacity, order);
}

void ParameterChanges::clear() {
  count_ = 0;
  refusing_ = false;
}

// Also false while new queues are refused. When the point does not fit, a queue added for it stays
// in the list, empty.
bool ParameterChanges::addChange(ParamID id, int32 sampleOffset, ParamValue value) {
  int32 queueIndex = 0;
  Steinberg::Vst::IParamValueQueue* queue = addParameterData(id, queueIndex);
  int32 pointIndex = 0;
  return queue != nullptr && queue->addPoint(sampleOffset, value, pointIndex) == kResultTrue;
}

ParamValueQueue* ParameterChanges::addQueue(ParamID id) {
  if (count_ >= capacity_) return nullptr;
  // The slot may have been a missing one before clear(), so the mark has to be removed or
  // getParameterData would go on returning null for it.
  missing_[count_] = false;
  queues_[count_].reset(id);
  return &queues_[count_++];
}

// The queue in this slot is not reset and may still hold an old id and points, which is why
// readers check missing_ first.
void ParameterChanges::addMissingQueue() {
  if (count_ < capacity_) missing_[count_++] = true;
}

ParamValueQueue* ParameterChanges::findQueue(ParamID id) const {
  for (int32 i = 0; i < count_; ++i) {
    if (!missing_[i] && queues_[i].getParameterId() == id) return &queues_[i];
  }
  return nullptr;
}

bool ParameterChanges::lastPoint(ParamID id, int32& sampleOffset, ParamValue& value) const {
  ParamValueQueue* queue = findQueue(id);
  if (queue == nullptr || queue->getPointCount() < 1) return false;
  // Goes by the reported count: a queue with 2 points that reports 5 is read at index 4, which
  // fails, so the result is false. In asAdded order the last point is the last one written, not
  // necessarily the latest offset.
  return queue->getPoint(queue->getPointCount() - 1, sampleOffset, value) == kResultTrue;
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= count_ || missing_[index]) return nullptr;
  return &queues_[index];
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // Checked before the search, so even a parameter that already has a queue gets null.
  if (refusing_) return nullptr;
  if (ParamValueQueue* queue = findQueue(id)) {
    // The distance from the start of the array is the slot index, which is also the index
    // getParameterData takes.
    index = static_cast<int32>(queue - queues_.get());
    return queue;
  }
  ParamValueQueue* queue = addQueue(id);
  if (queue != nullptr) index = count_ - 1;
  return queue;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const Steinberg::TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IParameterChanges)
  QUERY_INTERFACE(_iid, obj, Steinberg::Vst::IParameterChanges::iid, Steinberg::Vst::IParameterChanges)
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

// Covers all allocated queues, not just those in use, so a reference kept on a queue from an
// earlier block still shows after clear().
Steinberg::int32 ParameterChanges::maxRefCount() const {
  int32 most = refs_.count();
  for (int32 i = 0; i < capacity_; ++i) most = std::max(most, queues_[i].refCount());
  return most;
}

Steinberg::int32 ParameterChanges::minRefCount() const {
  int32 least = refs_.count();
  for (int32 i = 0; i < capacity_; ++i) least = std::min(least, queues_[i].refCount());
  return least;
}

}  // namespace riser::host
