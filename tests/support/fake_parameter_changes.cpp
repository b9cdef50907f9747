/*
 * Plays the host's side of parameter automation from fixed storage: a list of queues, each holding
 * the points of one parameter. Tests fill queues through addQueue and add, while code under test
 * goes through the interface methods, which land in the same arrays. Slots are reused after clear,
 * so a queue pointer is good only until then.
 */
#include "support/fake_parameter_changes.h"

namespace riser::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

void FakeParamValueQueue::reset(ParamID newId) {
  id = newId;
  count = 0;
  failFrom = -1;
  reportedCount = -1;
}

FakeParamValueQueue& FakeParamValueQueue::add(std::int32_t sampleOffset, double value) {
  if (count < kCapacity) points[static_cast<std::size_t>(count++)] = {sampleOffset, value};
  return *this;
}

// With 3 points added and reportPointCount(5), this returns 5; getPoint then refuses indexes 3 and
// 4 and leaves their outputs alone.
int32 PLUGIN_API FakeParamValueQueue::getPointCount() { return reportedCount >= 0 ? reportedCount : count; }

tresult PLUGIN_API FakeParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (failFrom >= 0 && index >= failFrom) {
    // A failing host may still scribble on the outputs: nothing may be taken from them.
    sampleOffset = 0;
    value = 1.0;
    return kResultFalse;
  }
  if (index < 0 || index >= count) return kResultFalse;
  sampleOffset = points[static_cast<std::size_t>(index)].offset;
  value = points[static_cast<std::size_t>(index)].value;
  return kResultOk;
}

tresult PLUGIN_API FakeParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  if (count >= kCapacity) return kResultFalse;
  // Taken before add raises count, so it is the new point's own index: 0 for the first.
  index = count;
  add(sampleOffset, value);
  return kResultOk;
}

tresult PLUGIN_API FakeParamValueQueue::queryInterface(const TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, FUnknown::iid, IParamValueQueue)
  QUERY_INTERFACE(_iid, obj, IParamValueQueue::iid, IParamValueQueue)
  *obj = nullptr;
  return kNoInterface;
}

void FakeParameterChanges::clear() {
  count = 0;
  refusing = false;
}

FakeParamValueQueue* FakeParameterChanges::addQueue(ParamID id) {
  if (count >= kCapacity) return nullptr;
  const auto slot = static_cast<std::size_t>(count++);
  missing[slot] = false;
  // The slot may hold points and failure settings from before a clear, so it is reset on every
  // use.
  queues[slot].reset(id);
  return &queues[slot];
}

// The slot counts in getParameterCount, so a caller looping over the count meets a null in the
// middle of valid queues.
void FakeParameterChanges::addMissingQueue() {
  if (count >= kCapacity) return;
  missing[static_cast<std::size_t>(count++)] = true;
}

FakeParamValueQueue* FakeParameterChanges::find(ParamID id) {
  for (std::int32_t i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (!missing[slot] && queues[slot].getParameterId() == id) return &queues[slot];
  }
  return nullptr;
}

IParamValueQueue* PLUGIN_API FakeParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= count || missing[static_cast<std::size_t>(index)]) return nullptr;
  return &queues[static_cast<std::size_t>(index)];
}

IParamValueQueue* PLUGIN_API FakeParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // Comes before the search, so a refusing list returns null even for an id it already holds.
  if (refusing) return nullptr;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (!missing[slot] && queues[slot].getParameterId() == id) {
      index = i;
      return &queues[slot];
    }
  }
  FakeParamValueQueue* queue = addQueue(id);
  // addQueue has already raised count, so the new slot is count - 1. When the list is full, index
  // stays untouched.
  if (queue != nullptr) index = count - 1;
  return queue;
}

tresult PLUGIN_API FakeParameterChanges::queryInterface(const TUID _iid, void** obj) {
  QUERY_INTERFACE(_iid, obj, FUnknown::iid, IParameterChanges)
  QUERY_INTERFACE(_iid, obj, IParameterChanges::iid, IParameterChanges)
  *obj = nullptr;
  return kNoInterface;
}

}  // namespace riser::test
