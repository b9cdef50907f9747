/*
 * Runs a schedule through a loaded plug-in and streams the resulting samples to a BlockSink.
 * renderRiser loads the bundle, creates the processor and controller pair and starts it, then
 * picks the block loop for the sample size. The loop turns each planned block into host lists,
 * processes it, and feeds peaks and the reported phrase position to a LengthTracker, which decides
 * when to stop. The lists, the process context and the output buffers are reused from block to
 * block, so each block must be filled, processed and written before the next begins.
 */
#include "render/render_loop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <type_traits>

#include "cli/quoted_text.h"
#include "host/event_list.h"
#include "host/factory_classes.h"
#include "host/host_memory_stream.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/plugin_pair.h"
#include "host/process_context.h"
#include "vst/component_state.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "render/render_length.h"

namespace riser::render {

using cli::inQuotes;

namespace {

using Steinberg::int32;
using Steinberg::kResultOk;
using Steinberg::tresult;
using Steinberg::Vst::ProcessContext;

std::string resultText(tresult r) {
  switch (r) {
    case Steinberg::kResultOk: return "kResultOk";
    case Steinberg::kResultFalse: return "kResultFalse";
    case Steinberg::kInvalidArgument: return "kInvalidArgument";
    case Steinberg::kNotImplemented: return "kNotImplemented";
    case Steinberg::kNotInitialized: return "kNotInitialized";
    case Steinberg::kInternalError: return "kInternalError";
    default: return "result " + std::to_string(r);
  }
}

RenderStatus refused(std::string why) { return RenderStatus{2, std::move(why)}; }
RenderStatus failed(std::string why) { return RenderStatus{1, std::move(why)}; }

// The writer takes atomics, and an array of them cannot be copied from plain doubles, so each
// value is stored singly. An empty result stands for a failed write; startPlugin checks for it
// before handing the bytes on.
std::vector<char> componentStateBytes(const SoundValues& values) {
  std::array<std::atomic<double>, kParamCount> staged;
  for (std::size_t i = 0; i < staged.size(); ++i) staged[i].store(values[i]);
  host::HostMemoryStream stream;
  if (writeComponentState(&stream, staged, kDefaultTriggerRule) != kResultOk) return {};
  return stream.bytes();
}

// Room in the host's lists for the case that every point and note of the schedule falls in
// one block (the lists allocate once and refuse what does not fit).
void listCapacities(const EventSchedule& schedule, int32& points, int32& notes) {
  // Counting from one keeps both capacities above zero for an empty schedule. Three points and one
  // note-on with its note-off give 4 and 3.
  points = 1;
  notes = 1;
  for (const ScheduleItem& it : schedule.items) {
    if (it.kind == ItemKind::point) ++points;
    if (it.kind == ItemKind::noteOn || it.kind == ItemKind::noteOff) ++notes;
  }
}


// What a host restoring a project does: set-up, the sound as component state to both halves,
// then activation.
RenderStatus startPlugin(host::PluginPair& pair, const RenderOptions& options) {
  host::ProcessSettings settings;
  settings.sampleRate = options.sampleRate;
  settings.maxSamplesPerBlock = options.blockSize;
  settings.symbolicSampleSize = options.floatBits == 64 ? Steinberg::Vst::kSample64 : Steinberg::Vst::kSample32;
  settings.processMode = Steinberg::Vst::kOffline;
  // Set-up comes first, and each step returns at once on failure, so activation is reached only
  // when the format and the sound were both accepted.
  if (const tresult r = pair.setupProcessing(settings); r != kResultOk) {
    return refused("the plug-in refused to process " + std::to_string(options.floatBits) + "-bit samples at " +
                   std::to_string(options.sampleRate) + " Hz in blocks of " + std::to_string(options.blockSize) +
                   " (" + resultText(r) + ")");
  }
  // One byte vector serves both halves, so processor and controller start from the same values.
  const std::vector<char> state = componentStateBytes(initialSoundValues(options));
  if (state.empty()) return failed("cannot write the component state");
  if (const tresult r = pair.setProcessorState(state); r != kResultOk) {
    return refused("the processor refused the sound (setState: " + resultText(r) + ")");
  }
  if (const tresult r = pair.setControllerComponentState(state); r != kResultOk) {
    return refused("the controller refused the sound (setComponentState: " + resultText(r) + ")");
  }
  if (const tresult r = pair.activate(); r != kResultOk) {
    return refused("the plug-in did not start processing (" + resultText(r) + ")");
  }
  return RenderStatus{};
}

// Song position 0, the tempo (unless none) and the time signature; the transport flag is set
// per block.
ProcessContext hostContext(const RenderOptions& options) {
  host::Transport transport;
  transport.tempo = options.tempo.value_or(0.0);
  transport.timeSigNumerator = options.timeSigNumerator;
  transport.timeSigDenominator = options.timeSigDenominator;
  transport.playing = false;
  ProcessContext context = host::makeProcessContext(options.sampleRate, transport);
  // With no tempo the 0.0 above is just a filler. Clearing the tempo flag tells the plug-in not to
  // read it, and the musical and bar positions, which are counted in quarter notes, are marked
  // invalid along with it.
  if (!options.tempo) {
    context.state &= ~(ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                       ProcessContext::kBarPositionValid);
  }
  return context;
}

bool fillBlockInput(const BlockPlan& plan, host::ParameterChanges& changes, host::EventList& events,
                    ProcessContext& context) {
  // The lists live as long as the render; without clearing them, the points and notes of the
  // previous block would be sent again.
  changes.clear();
  events.clear();
  for (const BlockPoint& p : plan.points) {
    // A full list ends the render with an error instead of silently dropping a change, which would
    // give a file that does not match the schedule.
    if (!changes.addChange(p.id, p.offset, p.value)) return false;
  }
  for (const BlockNote& n : plan.notes) {
    const auto pitch = static_cast<Steinberg::int16>(n.pitch);
    Steinberg::Vst::Event e = n.on ? host::noteOnEvent(n.offset, pitch, static_cast<float>(n.velocity))
                                   : host::noteOffEvent(n.offset, pitch);
    if (events.addEvent(e) != Steinberg::kResultTrue) return false;
  }
  // The context persists between blocks, so the flag has to be cleared as well as set; otherwise a
  // stopped transport would still read as playing.
  if (plan.playing) {
    context.state |= ProcessContext::kPlaying;
  } else {
    context.state &= ~ProcessContext::kPlaying;
  }
  return true;
}

// The host's output buffer of each of the plug-in's channels, for the render's sample size.
template <typename Sample>
std::vector<const Sample*> outputChannels(const host::AudioBuffers& buffers, int channels) {
  // Collected once before the loop and read after every block, so the host's buffers must stay in
  // place for the whole render. A missing buffer shows up as a null entry, which renderBlocks
  // looks for.
  std::vector<const Sample*> pointers;
  for (int32 c = 0; c < channels; ++c) {
    if constexpr (std::is_same_v<Sample, double>) {
      pointers.push_back(buffers.output64(0, c));
    } else {
      pointers.push_back(buffers.output32(0, c));
    }
  }
  return pointers;
}

// The larger magnitude of two samples; a NaN must count as sound, not as silence. Written without
// branches, so that the loops over a block vectorise.
template <typename Sample>
double largerMagnitude(double peak, Sample sample) {
  const double magnitude = std::fabs(static_cast<double>(sample));
  // NaN is the one value that differs from itself. It becomes infinity, which no later sample can
  // lower, so the frame stays above any silence threshold. For ordinary samples -0.25 and 0.1 the
  // result is 0.25.
  const double counted = magnitude != magnitude ? HUGE_VAL : magnitude;
  return counted > peak ? counted : peak;
}

// The largest magnitude over the channels of each frame of the block.
template <typename Sample>
void framePeaks(const std::vector<const Sample*>& channels, int32 frames, std::vector<double>& peaks) {
  const auto count = static_cast<std::size_t>(frames);
  peaks.resize(count);
  // Stereo is handled in one pass over the frames. Other channel counts start from zero and raise
  // the peaks one channel at a time, with the same result.
  if (channels.size() == 2) {
    const Sample* left = channels[0];
    const Sample* right = channels[1];
    for (std::size_t i = 0; i < count; ++i) peaks[i] = largerMagnitude(largerMagnitude(0.0, left[i]), right[i]);
    return;
  }
  std::fill(peaks.begin(), peaks.end(), 0.0);
  for (const Sample* channel : channels) {
    for (std::size_t i = 0; i < count; ++i) peaks[i] = largerMagnitude(peaks[i], channel[i]);
  }
}

// Block after block until the length rules say the render is complete; each block's kept frames
// go to the sink as they come.
template <typename Sample>
RenderStatus renderBlocks(host::PluginPair& pair, const RenderOptions& options, const EventSchedule& schedule,
                          BlockSink& sink, RenderedAudio& out, const ProgressCallback& progress) {
  const std::vector<const Sample*> channels = outputChannels<Sample>(pair.buffers(), out.channels);
  // Checked before the sink is opened, since the peak loops and the sink read through these
  // pointers.
  if (std::find(channels.begin(), channels.end(), nullptr) != channels.end()) {
    return failed("the host has no output buffer for every channel");
  }
  std::string error;
  if (!sink.begin(out.channels, error)) return refused(error);

  int32 pointCapacity = 1;
  int32 noteCapacity = 1;
  listCapacities(schedule, pointCapacity, noteCapacity);
  host::ParameterChanges changes(kParamCount, pointCapacity);
  host::EventList events(noteCapacity);
  // Made once and carried through all blocks: fillBlockInput changes its playing flag and
  // advanceProcessContext moves its position. The one-frame block below is not followed by an
  // advance, so frame 0 of the render still begins at song position 0.
  ProcessContext context = hostContext(options);

  // A host runs its first block before anyone can press anything; the trigger values a first
  // block carries are the host's own, and start nothing. This one is not part of the render.
  if (const tresult r = pair.process(1, &changes, &events, &context); r != kResultOk) {
    return failed("the first block failed (" + resultText(r) + ")");
  }

  LengthTracker tracker(lengthRules(schedule, options.sampleRate));
  std::vector<double> peaks;
  std::int64_t start = 0;
  while (!tracker.done()) {
    int32 length = options.blockSize;
    // Shortens the last block of a fixed-length render: 1200 frames in blocks of 512 are processed
    // as 512, 512 and 176.
    if (schedule.fixedFrames) length = static_cast<int32>(std::min<std::int64_t>(length, *schedule.fixedFrames - start));
    const BlockPlan plan = planBlock(schedule, start, length);
    if (!fillBlockInput(plan, changes, events, context)) return failed("too many points or events in one block");
    if (const tresult r = pair.process(plan.length, &changes, &events, &context); r != kResultOk) {
      return failed("process failed at frame " + std::to_string(start) + " (" + resultText(r) + ")");
    }
    if (tracker.needsPeaks()) {
      framePeaks(channels, plan.length, peaks);
    } else {
      // The values are not looked at here, but the size still matters: it is how addBlock learns
      // the number of frames in the block.
      peaks.resize(static_cast<std::size_t>(plan.length));
    }
    int32 offset = 0;
    double value = 0.0;
    std::optional<double> position;
    // Takes the block's last reported value. If the processor sent none, the position stays empty,
    // which the tracker must be able to tell from a reported 0.
    if (pair.outputChanges().lastPoint(kPhrasePosition, offset, value)) position = value;
    tracker.addBlock(start, peaks, position);

    // The block that completes the render may end it part way through.
    const auto kept = static_cast<int32>(
        tracker.done() ? std::min<std::int64_t>(plan.length, tracker.totalFrames() - start) : plan.length);
    // If the tracker sets the total at 1300 during a block of 512 frames starting at 1024, 276
    // frames are written.
    if (!sink.write(std::span<const Sample* const>(channels), kept, error)) return refused(error);

    // Advanced after processing, so that the next block gets the position right behind this one.
    // Context and `start` both move by the processed length, not by the kept one.
    host::advanceProcessContext(context, plan.length);
    start += plan.length;
    if (progress) progress(start, tracker.maxFrames());
  }

  out.frames = tracker.totalFrames();
  for (const PhraseStart& s : schedule.starts) {
    // Kept frames run from 0 to out.frames - 1, so a mark equal to out.frames already lies outside
    // the audio and is dropped.
    if (s.frame < out.frames) out.phraseStarts.push_back(s.frame);
  }
  for (std::int64_t e : tracker.phraseEnds()) {
    if (e < out.frames) out.phraseEnds.push_back(e);
  }
  return RenderStatus{};
}

}  // namespace

RenderStatus renderRiser(const RenderOptions& options, const std::filesystem::path& bundle,
                         const EventSchedule& schedule, BlockSink& sink, RenderedAudio& out,
                         const ProgressCallback& progress) {
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined gives false and
  // is reported as a missing bundle.
  if (!std::filesystem::exists(bundle, ec)) return refused("no bundle at " + inQuotes(bundle.string()));

  std::string error;
  std::unique_ptr<host::Module> module = host::Module::load(bundle, error);
  if (!module) return refused("cannot load the bundle " + inQuotes(bundle.string()) + ": " + error);

  {  // The pair lives in here: it must be gone before the module unloads.
    // An early return from this block destroys the pair on leaving the scope, and the module,
    // declared outside it, after that.
    const auto processorClass = host::findClassByCategory(*module->factory(), kVstAudioEffectClass);
    if (!processorClass) return refused("the bundle " + inQuotes(bundle.string()) + " has no audio processor class");
    std::unique_ptr<host::PluginPair> pair = host::PluginPair::create(*module->factory(), *processorClass, error);
    if (!pair) return refused("cannot create the plug-in: " + error);

    if (RenderStatus started = startPlugin(*pair, options); !started.ok()) return started;

    Steinberg::Vst::BusInfo bus{};
    if (pair->component()->getBusInfo(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, bus) != kResultOk ||
        bus.channelCount < 1) {
      return refused("the plug-in has no audio output");
    }
    // Cleared before use because renderBlocks appends the phrase marks; marks from an earlier
    // render would otherwise remain.
    out = RenderedAudio{};
    out.sampleRate = options.sampleRate;
    out.channels = bus.channelCount;
    out.floatBits = options.floatBits;
    // The template type has to agree with the symbolicSampleSize chosen in startPlugin from the
    // same option, because it decides which buffer pointers are read.
    const RenderStatus rendered = options.floatBits == 64
                                      ? renderBlocks<double>(*pair, options, schedule, sink, out, progress)
                                      : renderBlocks<float>(*pair, options, schedule, sink, out, progress);
    if (!rendered.ok()) return rendered;
    pair->teardown();
  }
  // The samples have already gone to the sink, so the outcome of unloading does not change the
  // status.
  module->unload(error);
  return RenderStatus{};
}

}  // namespace riser::render
