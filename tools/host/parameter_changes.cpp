#include "host/parameter_changes.h"

#include <algorithm>

namespace riser::host {

using Steinberg::int32;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

void ParamValueQueue::allocate(int32 capacity) {
  capacity_ = std::max<int32>(capacity, 0);
  points_ = std::make_unique<Point[]>(static_cast<std::size_t>(capacity_));
  count_ = 0;
}

void ParamValueQueue::reset(ParamID id) {
  id_ = id;
  count_ = 0;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= count_) return kResultFalse;
  sampleOffset = points_[index].sampleOffset;
  value = points_[index].value;
  return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  int32 at = count_;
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
  if (count_ >= capacity_) return kResultFalse;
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

ParameterChanges::ParameterChanges(int32 queueCapacity, int32 pointCapacity)
    : queues_(
          std::make_unique<ParamValueQueue[]>(static_cast<std::size_t>(std::max<int32>(queueCapacity, 0)))),
      capacity_(std::max<int32>(queueCapacity, 0)) {
  for (int32 i = 0; i < capacity_; ++i) queues_[i].allocate(pointCapacity);
}

bool ParameterChanges::addChange(ParamID id, int32 sampleOffset, ParamValue value) {
  int32 queueIndex = 0;
  Steinberg::Vst::IParamValueQueue* queue = addParameterData(id, queueIndex);
  int32 pointIndex = 0;
  return queue != nullptr && queue->addPoint(sampleOffset, value, pointIndex) == kResultTrue;
}

ParamValueQueue* ParameterChanges::findQueue(ParamID id) const {
  for (int32 i = 0; i < count_; ++i) {
    if (queues_[i].getParameterId() == id) return &queues_[i];
  }
  return nullptr;
}

bool ParameterChanges::lastPoint(ParamID id, int32& sampleOffset, ParamValue& value) const {
  ParamValueQueue* queue = findQueue(id);
  if (queue == nullptr || queue->getPointCount() < 1) return false;
  return queue->getPoint(queue->getPointCount() - 1, sampleOffset, value) == kResultTrue;
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= count_) return nullptr;
  return &queues_[index];
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id,
                                                                                int32& index) {
  for (int32 i = 0; i < count_; ++i) {
    if (queues_[i].getParameterId() == id) {
      index = i;
      return &queues_[i];
    }
  }
  if (count_ >= capacity_) return nullptr;
  queues_[count_].reset(id);
  index = count_;
  return &queues_[count_++];
}

tresult PLUGIN_API ParameterChanges::queryInterface(const Steinberg::TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IParameterChanges)
  QUERY_INTERFACE(_iid, obj, Steinberg::Vst::IParameterChanges::iid, Steinberg::Vst::IParameterChanges)
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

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
