#pragma once
// Reference count of an object the host owns by value (a member or a local).
//
// The owner's own reference is the initial 1. A plug-in may add and drop references while it
// uses the object, but the last release never deletes it: the owner does. After the plug-in
// is done, count() must be back to 1; anything else is a reference it kept or dropped twice.

#include <atomic>

#include "pluginterfaces/base/ftypes.h"

namespace riser::host {

class HostRefCount {
 public:
  Steinberg::uint32 add() { return static_cast<Steinberg::uint32>(++count_); }
  Steinberg::uint32 remove() { return static_cast<Steinberg::uint32>(--count_); }
  // Signed so that an extra release shows as 0 or below instead of wrapping.
  Steinberg::int32 count() const { return count_.load(); }

 private:
  std::atomic<Steinberg::int32> count_{1};
};

}  // namespace riser::host
