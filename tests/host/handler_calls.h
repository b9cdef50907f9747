#pragma once
// What a host test expects of the component handler: its calls compared with the expected ones
// (kinds and parameters exactly, values to 1e-9), and the calls of an edit gesture by name.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "host/component_handler.h"

namespace riser::hosttest {

inline void expectHandlerCalls(const std::vector<host::HandlerCall>& got,
                               const std::vector<host::HandlerCall>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << i;
    EXPECT_EQ(got[i].id, expected[i].id) << i;
    EXPECT_NEAR(got[i].value, expected[i].value, 1e-9) << i;
  }
}

inline host::HandlerCall begin(Steinberg::Vst::ParamID id) { return {host::HandlerCallKind::beginEdit, id}; }
inline host::HandlerCall perform(Steinberg::Vst::ParamID id, double v) {
  return {host::HandlerCallKind::performEdit, id, v};
}
inline host::HandlerCall end(Steinberg::Vst::ParamID id) { return {host::HandlerCallKind::endEdit, id}; }

}  // namespace riser::hosttest
