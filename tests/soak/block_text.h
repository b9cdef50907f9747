#pragma once
// A readable account of one block's process data (size, context, points and events), printed
// with a soak failure so that the block can be rebuilt as a regression test.

#include <string>

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace riser::test {

std::string describeBlock(const Steinberg::Vst::ProcessData& data);

}  // namespace riser::test
