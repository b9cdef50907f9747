#pragma once
// The rule that hosts rely on for the edits they record as automation, checked call by call:
// for each parameter at most one open gesture; every endEdit closes an open one; every
// performEdit lies inside one.

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

#include "host/component_handler.h"

namespace riser::test {

class GesturePairing {
 public:
  /// Checks the calls after those checked before; a failure names the first that breaks the rule.
  ::testing::AssertionResult check(const std::vector<host::HandlerCall>& calls) {
    for (; seen_ < calls.size(); ++seen_) {
      const host::HandlerCall& call = calls[seen_];
      switch (call.kind) {
        case host::HandlerCallKind::beginEdit:
          if (!open_.insert(call.id).second) return broken(call, "beginEdit inside an open gesture");
          break;
        case host::HandlerCallKind::performEdit:
          if (open_.count(call.id) == 0) return broken(call, "performEdit outside a gesture");
          break;
        case host::HandlerCallKind::endEdit:
          if (open_.erase(call.id) == 0) return broken(call, "endEdit without a gesture");
          break;
        default: break;
      }
    }
    return ::testing::AssertionSuccess();
  }

  /// The parameters whose gesture is open.
  const std::set<Steinberg::Vst::ParamID>& open() const { return open_; }

  /// Forgets everything, for calls that start afresh.
  void reset() {
    open_.clear();
    seen_ = 0;
  }

 private:
  ::testing::AssertionResult broken(const host::HandlerCall& call, const char* what) const {
    return ::testing::AssertionFailure() << what << ": parameter " << call.id << ", call " << seen_;
  }

  std::set<Steinberg::Vst::ParamID> open_;
  std::size_t seen_ = 0;
};

}  // namespace riser::test
