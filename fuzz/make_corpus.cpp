// Writes the fuzzers' seed corpus with our own encoders: preset blobs from encodePresetBlob
// (and the test suite's blob writer for layouts the encoder never writes), component state from
// writeComponentState, controller state from writeControllerState, display texts from
// formatParameterValue, number texts, host sessions for the process fuzzer as scripts, and
// .vstpreset files of those states written by the SDK's PresetFile.
//
//   make_corpus <corpus folder>   (writes <folder>/<fuzzer>/<seed>, replacing what is there)

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "blob_writer.h"
#include "controller/controller_state.h"
#include "fuzz_io.h"
#include "param_text_input.h"
#include "vst/component_state.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "params/value_text.h"
#include "presets/factory_bank.h"
#include "presets/preset_blob.h"
#include "public.sdk/source/vst/vstpresetfile.h"
#include "sdk/class_ids.h"
#include "process_script.h"
#include "streams.h"

namespace {

using namespace riser;
using namespace riser::fuzz;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Number of failed checks so far. A failure does not stop the run: the remaining seeds are still
// written, and main turns a count above zero into exit status 1.
int failures = 0;

// Reports a failed check and returns, so callers carry on with whatever they hold. After a failed
// encode, for example, blobOf still returns its blob and the seed is still written; only the
// message and the exit status tell that it is bad.
void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "make_corpus: %s\n", what);
  ++failures;
}

// Creates the folder if needed and replaces a seed of the same name. Binary mode matters because
// the seeds are raw bytes that a text stream could alter on some platforms. A file that cannot be
// opened also ends in the check below, since the stream is then in a failed state.
void writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  require(out.good(), "cannot write a seed");
}

// The index is not checked, so it must lie within the factory bank; 13 is the highest one used
// here.
PresetData factoryPreset(std::size_t index) {
  PresetData p;
  p.name = kFactoryPresets()[index].name;
  p.values = kFactoryPresets()[index].values;
  return p;
}

Bytes blobOf(const PresetData& preset) {
  Bytes blob;
  std::string error;
  require(encodePresetBlob(preset, blob, error), "a seed preset does not encode");
  return blob;
}

// The writer takes its values as atomics, which cannot be copied as an array, so they are stored
// one by one. Callers leave the rule at its default except for the seed that imitates the first
// release.
Bytes componentState(const std::array<double, kParamCount>& values, TriggerRule rule = kDefaultTriggerRule) {
  std::array<std::atomic<double>, kParamCount> staged;
  for (std::size_t id = 0; id < staged.size(); ++id) staged[id].store(values[id]);
  auto stream = emptyStream();
  require(writeComponentState(stream, staged, rule) == Steinberg::kResultOk,
          "component state not written");
  return contents(*stream);
}

Bytes controllerState(const PresetData& preset) {
  auto stream = emptyStream();
  require(writeControllerState(stream, preset) == Steinberg::kResultOk, "controller state not written");
  return contents(*stream);
}

// Turns a scenario into fuzzer input by running the format's transfer with a FuzzWriter. The input
// is a non-const reference because the same transfer also fills fields when it is given a reader.
// FuzzReader exists only where ASCENTRA_FUZZ_READER is defined, so this tool has to be built with
// it.
template <typename Input>
Bytes encode(Input& input) {
  FuzzWriter writer;
  transfer(writer, input);
  const Bytes bytes = writer.data();
  // The fuzzer must read back exactly what was written: decoding and encoding again gives the
  // same bytes.
  FuzzReader reader(bytes.data(), bytes.size());
  Input decoded;
  transfer(reader, decoded);
  // Comparing bytes rather than inputs needs no equality operator on the input types, and it also
  // works for fields holding NaN, which would never compare equal to themselves.
  FuzzWriter again;
  transfer(again, decoded);
  require(again.data() == bytes, "a seed does not read back as written");
  return bytes;
}

PresetData utf8Preset() {
  PresetData p = factoryPreset(11);
  // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
  // the "e" of "er" would be read as one. The name mixes ASCII with UTF-8 sequences of two, three
  // and four bytes.
  p.name = "Gr\xC3\xB6\xC3\x9F" "er Aufstieg \xE2\x80\x94 \xCE\xA9 \xF0\x9F\x8E\xB5";
  return p;
}

// ---- preset blobs and files ------------------------------------------------------------------

void presetBlobs(const fs::path& root) {
  for (std::size_t index : {0u, 7u, 13u})
    writeSeed(root / "decode_preset_blob", "factory-" + std::to_string(index), blobOf(factoryPreset(index)));
  writeSeed(root / "decode_preset_blob", "utf8-name", blobOf(utf8Preset()));

  // Layouts a reader accepts but our encoder never writes: a few records, in any order.
  test::TestBlob subset;
  // With four records instead of the encoder's 30, inEncoderLayout in decode_preset_blob.cpp
  // returns false. The fuzzer then skips the byte-for-byte comparison and relies on decoding its
  // own encoding to the same preset.
  subset.name = "Subset";
  subset.records = {test::record(kDirection, 1.0), test::record(kOutput, 0.5), test::record(kEnding, 1.0),
                    test::record(kTiming, 0.0)};
  writeSeed(root / "decode_preset_blob", "records-out-of-order", subset.bytes());
  test::TestBlob single;
  single.name = "One";
  single.records = {test::record(kDirection, 1.0)};
  writeSeed(root / "decode_preset_blob", "single-record", single.bytes());

  writeSeed(root / "read_preset_file", "factory-2.ascpreset", blobOf(factoryPreset(2)));
  writeSeed(root / "read_preset_file", "utf8-name.ascpreset", blobOf(utf8Preset()));
  writeSeed(root / "read_preset_file", "records-out-of-order.ascpreset", subset.bytes());
}

// ---- state streams ----------------------------------------------------------------------------

void stateStreams(const fs::path& root) {
  std::array<double, kParamCount> defaults{};
  for (std::uint32_t id = 0; id < kParamCount; ++id) defaults[id] = defaultNormalized(id);
  writeSeed(root / "read_component_state", "defaults", componentState(defaults));
  writeSeed(root / "read_component_state", "factory-5", componentState(kFactoryPresets()[5].values));
  // As the first release wrote them.
  writeSeed(root / "read_component_state", "first-release",
            componentState(kFactoryPresets()[5].values, TriggerRule::everyChange));
  // The writer's stream cut after ten values, with the count saying so.
  Bytes shortened = componentState(kFactoryPresets()[9].values);
  // Keeps 12 bytes of header and ten values of eight bytes each, 92 bytes in all.
  shortened.resize(12 + 8 * 10);
  // Byte 8 is the low byte of the little-endian count. Setting it alone is enough as long as the
  // full count is below 256, so that the bytes above it are already zero.
  shortened[8] = 10;
  writeSeed(root / "read_component_state", "ten-values", shortened);

  // A default PresetData has an empty name, the case for which controller_set_state.cpp expects a
  // saved state of just 12 bytes, with no blob after the header.
  writeSeed(root / "controller_set_state", "no-user-preset", controllerState(PresetData{}));
  PresetData mine = factoryPreset(2);
  mine.name = "My Riser";
  writeSeed(root / "controller_set_state", "user-preset", controllerState(mine));
  writeSeed(root / "controller_set_state", "utf8-name", controllerState(utf8Preset()));
}

// ---- parameter texts --------------------------------------------------------------------------

Bytes utf16(const std::string& text) {
  // Each char becomes one code unit with a zero high byte, so "2" gives 32 00. That is right for
  // ASCII only: a multi-byte UTF-8 character would become several units.
  Bytes out;
  for (const char c : text) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

void parameterTexts(const fs::path& root) {
  const fs::path folder = root / "param_value_by_string";
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    ParamTextInput input{true, id, utf16(formatParameterValue(id, defaultNormalized(id)))};
    writeSeed(folder, "default-" + std::to_string(id), encode(input));
  }
  // Bare numbers in plain units, and one for an id no parameter has.
  const std::array<ParamTextInput, 4> numbers{{{true, kFilterStart, utf16("1000")},
                                               {true, kOutput, utf16(" -6.5e0 dB")},
                                               {true, kDuration, utf16("2")},
                                               {false, 34, utf16("1")}}};
  // The copy gives encode the non-const reference it needs. An entry with knownId false has its id
  // written as 32 raw bits, since choose can express only known ids. For id 34 and text "1" the
  // writer puts 31 00 in front, then the integers in reverse order: 22 00 00 00 for the id and 00
  // for the flag, seven bytes in all.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    ParamTextInput input = numbers[i];
    writeSeed(folder, "number-" + std::to_string(i), encode(input));
  }
}

// Numbers written the ways strtod reads them, then trailing text; the first nine bytes of the
// longer ones are a double and a count of decimals for the writer as well.
void numberTexts(const fs::path& root) {
  // Several texts end the number early: "1,5" stops at the comma, "0x.p1" yields only the "0"
  // because no hex digit follows, and "0x1p+-14" stops before the "p" because its exponent has no
  // digits. 1e-400 and -1e400 lie outside the range of double, and 0x1p-1074 is its smallest
  // positive value.
  const std::array<const char*, 11> texts{"138.5 BPM", "  -6.5e0 dB", "+0x1.8p3 s", "1e-400", "-1e400",   "0x1p-1074",
                                          "nan(12)",   "-Infinity",   "0x.p1",      "1,5",    "0x1p+-14"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string text = texts[i];
    writeSeed(root / "number_text", "text-" + std::to_string(i), Bytes(text.begin(), text.end()));
  }
}

// ---- host sessions ----------------------------------------------------------------------------

ContextSpec playing(double tempo, std::int32_t numerator = 4, std::int32_t denominator = 4) {
  return {true, kPlayingWithTempo, tempo, numerator, denominator};
}

// The base of pointStep and noteStep, which each add one queue or one event to the block made
// here.
Step blockStep(std::int32_t frames, ContextSpec context) {
  Step step;
  step.kind = kProcessBlock;
  step.block.numSamples = frames;
  step.block.context = context;
  return step;
}

Step pointStep(std::int32_t frames, ContextSpec context, ParamId id, std::int32_t offset, double value) {
  Step step = blockStep(frames, context);
  step.block.queues.push_back({false, static_cast<std::uint32_t>(id), {{offset, value}}, kNoFault, 0});
  return step;
}

Step noteStep(std::int32_t frames, ContextSpec context, Steinberg::Vst::Event::EventTypes type, std::int32_t offset,
              std::int32_t pitch, double velocity) {
  Step step = blockStep(frames, context);
  step.block.events.push_back({type, 0, offset, 0, pitch, velocity, -1});
  return step;
}

Step stateStep(const std::array<double, kParamCount>& values) {
  Step step;
  step.kind = kSetState;
  step.state.values = values;
  return step;
}

void repeat(Script& s, int count, const Step& step) {
  for (int i = 0; i < count; ++i) s.steps.push_back(step);
}

// Scripts over the step limit are reported but still encoded and written.
void writeScript(const fs::path& root, const std::string& name, Script& script) {
  require(script.steps.size() <= kMaxSteps, "a seed script has too many steps");
  writeSeed(root / "processor_process", name, encode(script));
}

void hostSessions(const fs::path& root) {
  // The TRIGGER button at 48 kHz: a phrase rises over a bar at 128 BPM, then the transport stops.
  {
    Script s;
    s.setup = {48000.0, Steinberg::Vst::kSample32, 512};
    s.steps.push_back(pointStep(512, playing(128.0), kTrigger, 0, 1.0));
    // With the trigger block this makes 25 blocks, or 12800 frames. A 4/4 bar at 128 BPM lasts
    // 1.875 s, or 90000 frames at 48 kHz, so the transport stops about a seventh of the way into
    // the bar.
    repeat(s, 24, blockStep(512, playing(128.0)));
    s.steps.push_back(blockStep(512, ContextSpec{true, 0, 128.0, 4, 4}));
    repeat(s, 4, blockStep(512, ContextSpec{true, 0, 128.0, 4, 4}));
    writeScript(root, "trigger-48k", s);
  }
  // A factory sound loaded before set-up, 64-bit at 384 kHz, played with a note and released.
  {
    Script s;
    s.stateBeforeSetup = true;
    s.initialState.values = kFactoryPresets()[4].values;
    s.setup = {384000.0, Steinberg::Vst::kSample64, 4096};
    // The note starts at frame 100 of this block and ends at frame 0 of the fourth block after it,
    // so it is held for 4 * 4096 - 100 = 16284 frames, about 42 ms at 384 kHz.
    s.steps.push_back(noteStep(4096, playing(140.0, 7, 8), Steinberg::Vst::Event::kNoteOnEvent, 100, 64, 0.8));
    repeat(s, 3, blockStep(4096, playing(140.0, 7, 8)));
    s.steps.push_back(noteStep(4096, playing(140.0, 7, 8), Steinberg::Vst::Event::kNoteOffEvent, 0, 64, 0.0));
    repeat(s, 2, blockStep(4096, playing(140.0, 7, 8)));
    writeScript(root, "note-384k-double", s);
  }
  // A phrase in seconds with a ringing tail at 8 kHz, through blocks of every awkward length,
  // bad values and events, a state load and a new set-up.
  {
    std::array<double, kParamCount> seconds{};
    for (std::uint32_t id = 0; id < kParamCount; ++id) seconds[id] = defaultNormalized(id);
    seconds[kTiming] = 1.0;
    // State values are normalized, so durations given in plain units have to be converted first.
    seconds[kFreeDuration] = plainToNormalized(kFreeDuration, 0.25);
    seconds[kEnding] = 1.0;
    seconds[kRelease] = plainToNormalized(kRelease, 0.05);
    seconds[kGateDepth] = 1.0;

    Script s;
    s.setup = {8000.0, Steinberg::Vst::kSample32, 64};
    s.steps.push_back(stateStep(seconds));
    // A block of zero frames that carries a parameter change is how a VST3 host passes on changes
    // without asking for audio.
    s.steps.push_back(pointStep(0, ContextSpec{false}, kTrigger, 0, 1.0));
    // The set-up above names 64 frames, so 65 and 128 go beyond it. The time signature also has a
    // denominator of 0.
    for (std::int32_t frames : {1, 64, 65, 128, 0, 63})
      s.steps.push_back(blockStep(frames, playing(90.0, 3, 0)));
    Step bad = pointStep(64, ContextSpec{false}, kNoiseLevel, 10, kNaN);
    // Offsets -1 and 70 both fall outside the 64-frame block, and the first point carries
    // infinity. The queue after it names an id outside the parameters, and the last event has type
    // 999, which VST3 does not define.
    bad.block.queues.push_back({false, kOutput, {{-1, kInf}, {70, 0.5}}, kNoFault, 0});
    bad.block.queues.push_back({false, 40, {{0, 1.0}}, kNoFault, 0});
    bad.block.events.push_back({Steinberg::Vst::Event::kNoteOnEvent, 1, 5, 0, 72, 1.0, 3});
    bad.block.events.push_back({999, 0, 6, 0, 72, 1.0, 3});
    s.steps.push_back(bad);
    // Since the trigger 321 + 64 + 2560 = 2945 frames have been asked for, more than the 2000 that
    // a 0.25 s phrase takes at 8 kHz, so the run reaches the tail.
    repeat(s, 20, blockStep(128, ContextSpec{false}));
    s.steps.push_back(pointStep(64, playing(0.0), kStopAll, 32, 0.0));
    Step getState;
    getState.kind = kGetState;
    s.steps.push_back(getState);
    Step resetup;
    resetup.kind = kNewSetup;
    resetup.setup = {44100.0, Steinberg::Vst::kSample64, 1024};
    s.steps.push_back(resetup);
    // The blocks are now 1024 frames long, which fits only the new set-up; the earlier one named
    // 64.
    s.steps.push_back(pointStep(1024, playing(174.0), kTrigger, 512, 0.0));
    repeat(s, 6, blockStep(1024, playing(174.0)));
    writeScript(root, "seconds-tail-8k", s);
  }
}

}  // namespace

void vstPresets(const fs::path& root) {
  // A null controller pointer selects the savePreset overload without a controller stream, giving
  // a file that holds component state only.
  const auto file = [](const Bytes& component, const Bytes* controller) {
    auto componentStream = streamOver(component);
    auto out = emptyStream();
    if (controller != nullptr) {
      auto controllerStream = streamOver(*controller);
      require(Steinberg::Vst::PresetFile::savePreset(out, kProcessorUID, componentStream, controllerStream),
              "a .vstpreset seed not written");
    } else {
      require(Steinberg::Vst::PresetFile::savePreset(out, kProcessorUID, componentStream),
              "a .vstpreset seed not written");
    }
    return contents(*out);
  };
  const Bytes factory = componentState(kFactoryPresets()[7].values);
  const Bytes noUserPreset = controllerState(PresetData{});
  PresetData mine = factoryPreset(3);
  mine.name = "My Riser";
  const Bytes userPreset = controllerState(mine);
  writeSeed(root / "read_vst_preset", "factory-7", file(factory, &noUserPreset));
  // Both states come from the same preset, so the processor's values and the named user preset
  // agree.
  writeSeed(root / "read_vst_preset", "user-preset", file(componentState(mine.values), &userPreset));
  writeSeed(root / "read_vst_preset", "no-controller-state", file(factory, nullptr));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus <corpus folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  // Old seeds go before new ones are written, so a renamed seed leaves no stale file behind. Only
  // these folders are emptied, and other content of the corpus folder stays. The names must match
  // those the functions below write to: a new fuzzer folder missing here would keep its outdated
  // seeds.
  for (const char* fuzzer : {"decode_preset_blob", "read_preset_file", "read_component_state", "controller_set_state",
                             "param_value_by_string", "processor_process", "number_text", "read_vst_preset"})
    fs::remove_all(root / fuzzer);
  presetBlobs(root);
  stateStreams(root);
  parameterTexts(root);
  numberTexts(root);
  hostSessions(root);
  vstPresets(root);
  return failures == 0 ? 0 : 1;
}
