// The controller's getParamValueByString with any parameter id and any UTF-16 text. A value it
// gives must be a normalized value; its display text must read back, and that value must show
// the same text again (or a text of the same value). A failure leaves the output alone.

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "controller/controller.h"
#include "fuzz_check.h"
#include "param_text_input.h"
#include "params/command_params.h"
#include "pluginterfaces/base/ustring.h"

namespace {

using namespace riser;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Vst::ParamValue;
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;

constexpr double kUntouched = -7.25;

Controller& controller() {
  static Steinberg::IPtr<Controller> instance = [] {
    auto c = Steinberg::owned(new Controller());
    c->initialize(nullptr);
    return c;
  }();
  return *instance;
}

bool sameText(const TChar* a, const TChar* b) {
  for (std::size_t i = 0; i < 128; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzReader reader(data, size);
  fuzz::ParamTextInput input;
  transfer(reader, input);
  const std::uint32_t id = input.id;
  // A text of 127 units or more is handed over as exactly 127 units without a terminator:
  // reading must stop there.
  const std::size_t units = input.text.size() / 2;
  std::vector<TChar> text(units < 127 ? units + 1 : 127, 0);
  for (std::size_t i = 0; i < units && i < text.size(); ++i)
    text[i] = static_cast<TChar>(input.text[2 * i] | (input.text[2 * i + 1] << 8));

  ParamValue value = kUntouched;
  const Steinberg::tresult result = controller().getParamValueByString(id, text.data(), value);
  if (result != kResultOk) {
    FUZZ_CHECK(result == kResultFalse);
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(kUntouched));
    return 0;
  }
  FUZZ_CHECK(isProcessedParamId(id));
  FUZZ_CHECK(std::isfinite(value) && value >= 0.0 && value <= 1.0);

  String128 shown{};
  FUZZ_CHECK(controller().getParamStringByValue(id, value, shown) == kResultOk);
  ParamValue reread = kUntouched;
  FUZZ_CHECK(controller().getParamValueByString(id, shown, reread) == kResultOk);
  String128 shownAgain{};
  FUZZ_CHECK(controller().getParamStringByValue(id, reread, shownAgain) == kResultOk);
  // The same text, or at least the same value: a number just below zero shows as "-0.00 dB"
  // (the rounding keeps the sign, as printf's does), which reads back as 0 and then shows as "0.00 dB".
  if (!sameText(shown, shownAgain)) {
    ParamValue rereadAgain = kUntouched;
    FUZZ_CHECK(controller().getParamValueByString(id, shownAgain, rereadAgain) == kResultOk);
    FUZZ_CHECK(rereadAgain == reread);
  }
  return 0;
}
