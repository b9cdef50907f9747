// The processor driven the way a careless host might drive it: set-ups at any rate and sample
// size, blocks of any length (empty, one frame, the set-up's maximum and beyond), parameter
// queues for any id with any offsets and values, MIDI and other events on any bus, process
// contexts with any tempo, time signature and flags, and state loads in between. Every sample
// written must be finite and within the output ceiling; nothing may be written where the host
// gave no buffer; the phrase position must be a fraction at the block's last frame; state
// written after a load must hold what was loaded.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "processor/processor.h"
#include "fuzz_check.h"
#include "vst/component_state.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "process_script.h"
#include "streams.h"
#include "support/process_block.h"

namespace {

using namespace riser;
using namespace riser::fuzz;
using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::test::ProcessBlock;

// Frames one input may render: enough for phrases to start, rise and end at low rates, few
// enough that an input takes milliseconds.
constexpr std::int64_t kFrameBudget = 1 << 14;
constexpr double kCeiling = 0.98;

using Values = std::array<double, kParamCount>;

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

std::vector<std::uint8_t> stateStream(const StateSpec& spec) {
  if (spec.raw) return spec.bytes;
  std::array<std::atomic<double>, kParamCount> values;
  for (std::size_t id = 0; id < values.size(); ++id) values[id].store(spec.values[id]);
  auto stream = emptyStream();
  FUZZ_CHECK(writeComponentState(stream, values, kDefaultTriggerRule) == kResultOk);
  return contents(*stream);
}

class Session {
 public:
  Session() : processor(owned(new Processor())) { FUZZ_CHECK(processor->initialize(nullptr) == kResultOk); }
  ~Session() {
    processor->setProcessing(false);
    processor->setActive(false);
    processor->terminate();
  }

  void run(Script& script) {
    if (script.stateBeforeSetup) loadState(script.initialState);
    setup(script.setup);
    FUZZ_CHECK(processor->setActive(true) == kResultOk);
    processor->setProcessing(true);
    for (Step& step : script.steps) {
      switch (step.kind) {
        case kSetState:
          loadState(step.state);
          break;
        case kGetState:
          checkSavedState();
          break;
        case kRestartProcessing:
          processor->setProcessing(false);
          if (step.reactivate) {
            processor->setActive(false);
            processor->setActive(true);
          }
          processor->setProcessing(true);
          break;
        case kNewSetup:
          processor->setProcessing(false);
          processor->setActive(false);
          setup(step.setup);
          processor->setActive(true);
          processor->setProcessing(true);
          break;
        default:
          process(step.block);
          break;
      }
    }
  }

 private:
  void setup(const SetupSpec& spec) {
    ProcessSetup setup{kRealtime, spec.sampleSize, spec.maxBlock, spec.sampleRate};
    const tresult result = processor->setupProcessing(setup);
    const bool rateOk = std::isfinite(spec.sampleRate) && spec.sampleRate >= 8000.0 && spec.sampleRate <= 384000.0;
    if (!rateOk) {
      FUZZ_CHECK(result == kInvalidArgument);
    } else if (!validSetup(spec)) {
      FUZZ_CHECK(result == kResultFalse);
    } else {
      FUZZ_CHECK(result == kResultOk);
      sampleSize = spec.sampleSize;
      maxBlock = usableMaxBlock(spec.maxBlock);
    }
    // Blocks up to twice the set-up's maximum, and one frame more to see that nothing is
    // written past the block.
    const std::int32_t capacity = 2 * maxBlock + 1;
    if (!block || block->capacity() != capacity || block->data().symbolicSampleSize != sampleSize)
      block = std::make_unique<ProcessBlock>(capacity, sampleSize, ProcessBlock::kMaxChannels);
  }

  void loadState(const StateSpec& spec) {
    const std::vector<std::uint8_t> bytes = stateStream(spec);
    Values read{};
    const bool readable = readComponentState(streamOver(bytes), read);
    if (!spec.raw) {
      // Our writer puts defaults in the transient slots; the reader refuses only non-finite values.
      bool finite = true;
      for (std::uint32_t id = 0; id < kParamCount; ++id)
        if (!isTransientParam(id) && !std::isfinite(spec.values[id])) finite = false;
      FUZZ_CHECK(readable == finite);
    }
    const tresult result = processor->setState(streamOver(bytes));
    FUZZ_CHECK(result == (readable ? kResultOk : kResultFalse));
    if (!readable) return;

    // Until the next block, getState gives back exactly what was loaded.
    auto saved = emptyStream();
    FUZZ_CHECK(processor->getState(saved) == kResultOk);
    Values reread{};
    FUZZ_CHECK(readComponentState(streamOver(contents(*saved)), reread));
    for (std::uint32_t id = 0; id < kParamCount; ++id) FUZZ_CHECK(sameBits(reread[id], read[id]));
  }

  void checkSavedState() {
    auto saved = emptyStream();
    FUZZ_CHECK(processor->getState(saved) == kResultOk);
    const std::vector<std::uint8_t> bytes = contents(*saved);
    FUZZ_CHECK(bytes.size() == 284);
    Values values{};
    FUZZ_CHECK(readComponentState(streamOver(bytes), values));
  }

  void prepareOutput(const BlockSpec& spec) {
    block->setOutputBusPresent(true);
    for (std::int32_t c = 0; c < ProcessBlock::kMaxChannels; ++c) block->setChannelPresent(c, true);
    AudioBusBuffers& bus = *block->data().outputs;
    bus.numChannels = 2;
    bus.silenceFlags = ~uint64{0};
    switch (spec.output) {
      case kNoOutputBus:
        block->setOutputBusPresent(false);
        break;
      case kBusWithoutBuffers:
        block->setOutputBusPresent(false);
        block->data().numOutputs = 1;
        break;
      case kMono:
        bus.numChannels = 1;
        break;
      case kNoChannels:
        bus.numChannels = 0;
        break;
      case kFourChannels:
        bus.numChannels = 4;
        break;
      case kLeftMissing:
        block->setChannelPresent(0, false);
        break;
      case kRightMissing:
        block->setChannelPresent(1, false);
        break;
      default:
        break;
    }
    // NaN marks every sample the processor has not written.
    block->fillOutputs(std::nan(""));
  }

  void fillInputs(const BlockSpec& spec) {
    block->clearChanges();
    for (const QueueSpec& q : spec.queues) {
      if (q.missing) {
        block->inputChanges.addMissingQueue();
        continue;
      }
      host::ParamValueQueue* queue = block->inputChanges.addQueue(q.id);
      if (queue == nullptr) break;
      for (const PointSpec& p : q.points) queue->add(p.offset, p.value);
      if (q.fault == kFailGetPointFrom) queue->failGetPointFrom(q.faultArgument);
      if (q.fault == kReportPointCount) queue->reportPointCount(q.faultArgument);
    }
    for (const EventSpec& e : spec.events) {
      Event event{};
      event.busIndex = e.bus;
      event.sampleOffset = e.offset;
      event.type = static_cast<uint16>(e.type);
      // The note fields; other types read the same bytes as their own fields, and are ignored.
      event.noteOn.channel = static_cast<int16>(e.channel);
      event.noteOn.pitch = static_cast<int16>(e.pitch);
      event.noteOn.velocity = static_cast<float>(e.velocity);
      event.noteOn.noteId = e.noteId;
      block->events.add(event);
    }
    if (spec.eventFailFrom >= 0) block->events.failGetEventFrom(spec.eventFailFrom);
    block->outputChanges.refuseNewQueues(spec.refuseOutputQueue);

    ProcessData& data = block->data();
    data.inputParameterChanges = spec.inputChanges ? &block->inputChanges : nullptr;
    data.inputEvents = spec.inputEvents ? &block->events : nullptr;
    data.outputParameterChanges = spec.outputChanges ? &block->outputChanges : nullptr;

    block->setContextPresent(spec.context.present);
    block->context.state = spec.context.state;
    block->context.tempo = spec.context.tempo;
    block->context.timeSigNumerator = spec.context.numerator;
    block->context.timeSigDenominator = spec.context.denominator;
  }

  void process(const BlockSpec& spec) {
    // Frames come out of the input's budget; a block beyond it is cut to what is left.
    std::int32_t frames = std::min(spec.numSamples, 2 * maxBlock);
    if (frames > framesLeft) frames = static_cast<std::int32_t>(framesLeft);
    if (frames > 0) framesLeft -= frames;

    prepareOutput(spec);
    fillInputs(spec);
    ProcessData& data = block->data();
    data.numSamples = frames;
    FUZZ_CHECK(processor->process(data) == kResultOk);
    checkOutput(spec, frames);
    checkPhrasePosition(spec, frames);
  }

  void checkOutput(const BlockSpec& spec, std::int32_t frames) {
    const bool bus = spec.output != kNoOutputBus && spec.output != kBusWithoutBuffers;
    const bool enoughChannels = bus && spec.output != kMono && spec.output != kNoChannels;
    const bool writing = enoughChannels && spec.output != kLeftMissing && spec.output != kRightMissing;
    if (bus) FUZZ_CHECK(block->data().outputs[0].silenceFlags == (enoughChannels ? 0 : ~uint64{0}));

    const std::int32_t rendered = std::max(frames, 0);
    for (std::int32_t c = 0; c < 2; ++c) {
      for (std::int32_t s = 0; s < rendered; ++s) {
        const double v = block->sample(c, s);
        if (writing) {
          FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= kCeiling);
        } else {
          FUZZ_CHECK(std::isnan(v));
        }
      }
      FUZZ_CHECK(std::isnan(block->sample(c, rendered)));  // nothing past the block
    }
    // Channels beyond the stereo pair are never touched.
    for (std::int32_t c = 2; c < ProcessBlock::kMaxChannels; ++c) {
      FUZZ_CHECK(std::isnan(block->sample(c, 0)));
      FUZZ_CHECK(std::isnan(block->sample(c, rendered)));
    }
  }

  void checkPhrasePosition(const BlockSpec& spec, std::int32_t frames) {
    const auto point = block->reportedPhrasePosition();
    if (!spec.outputChanges || spec.refuseOutputQueue) {
      FUZZ_CHECK(!point);
      return;
    }
    FUZZ_CHECK(point.has_value());
    FUZZ_CHECK(point->sampleOffset == (frames > 0 ? frames - 1 : 0));
    FUZZ_CHECK(std::isfinite(point->value) && point->value >= 0.0 && point->value <= 1.0);
  }

  IPtr<Processor> processor;
  std::unique_ptr<ProcessBlock> block;
  // A processor never set up runs at its defaults; the buffers then follow a usual host's.
  std::int32_t sampleSize = kSample32;
  std::int32_t maxBlock = 512;
  std::int64_t framesLeft = kFrameBudget;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReader reader(data, size);
  Script script;
  transfer(reader, script);
  Session session;
  session.run(script);
  return 0;
}
