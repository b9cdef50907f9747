#pragma once
// The input of the getParamValueByString fuzzer: a parameter id (mostly a known one: the table's
// or a command's) and the text as UTF-16 code units, two bytes each, little-endian.

#include <cstdint>
#include <vector>

#include "fuzz_io.h"
#include "params/command_params.h"

namespace riser::fuzz {

struct ParamTextInput {
  bool knownId = true;
  std::uint32_t id = 0;
  std::vector<std::uint8_t> text;  // the code units' bytes
};

template <typename Io>
void transfer(Io& io, ParamTextInput& in) {
  io.flag(in.knownId);
  if (in.knownId) {
    io.choose(static_cast<std::uint32_t>(kProcessedParamCount), in.id);
  } else {
    io.bits(in.id);
  }
  io.rest(in.text);
}

}  // namespace riser::fuzz
