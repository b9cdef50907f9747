#pragma once
// What the tests that load the built bundle share: where the bundle is, the parameter IDs they
// use, component state bytes built and read here byte by byte, a fixture that loads the module
// and hands out plug-in instances whose teardown it checks, and a block of host buffers that
// can take any shape a host gives process.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/module.h"
#include "host/plugin_pair.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace riser::hosttest {

using Steinberg::Vst::ParamID;

inline constexpr ParamID kTimingId = 0;
inline constexpr ParamID kFreeDurationId = 2;
inline constexpr ParamID kMidiModeId = 5;
inline constexpr ParamID kEndingId = 6;
inline constexpr ParamID kNoiseLevelId = 9;
inline constexpr ParamID kToneTypeId = 10;
inline constexpr ParamID kToneLevelId = 11;
inline constexpr ParamID kChordId = 12;
inline constexpr ParamID kFxLevelId = 14;
inline constexpr ParamID kFilterEndId = 18;
inline constexpr ParamID kResonanceId = 19;
inline constexpr ParamID kStereoWidthId = 24;
inline constexpr ParamID kOutputId = 27;
inline constexpr ParamID kTriggerId = 29;
inline constexpr ParamID kStopAllId = 30;
inline constexpr ParamID kBypassId = 31;
inline constexpr ParamID kPhrasePositionId = 32;
inline constexpr ParamID kDirectionId = 33;
/// The parameters of the table, which the component state holds.
inline constexpr int kParameterCount = 34;
/// The commands after them: the program change of the factory bank (also its program list's
/// ID) and the STOP button.
inline constexpr ParamID kProgramId = 34;
inline constexpr ParamID kStopButtonId = 35;

/// The build tree named by ASCENTRA_BUILD_DIR, or the one this test was built in.
std::filesystem::path buildDirectory();
/// The bundle of that build tree.
std::filesystem::path bundlePath();

/// True for the three parameters that a saved state never carries.
bool isTransient(ParamID id);

/// Component state bytes: "VKS2" (stored '2','S','K','V'), the version (2, the momentary
/// trigger's; 1, the first release's), the count, then each value as a little-endian double.
std::vector<char> componentState(const std::vector<double>& values, std::uint32_t version = 2);
/// The values of a well-formed component state stream of either version; nothing for anything else.
std::optional<std::vector<double>> decodeComponentState(const std::vector<char>& bytes);

/// Every count and result of a teardown is that of a plug-in that kept and dropped nothing.
void expectCleanTeardown(const host::TeardownResult& result);

/// Loads the bundle for each test; instances made with makePair are torn down and checked at the
/// end of the test, then the factory must go with its last reference and the module exit succeed.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A new processor and controller pair from the module's factory (null after a test failure).
  host::PluginPair* makePair();
  /// The default normalized value of every parameter, as the controller of `pair` describes them.
  static std::vector<double> parameterDefaults(host::PluginPair& pair);

  std::unique_ptr<host::Module> module_;
  std::vector<std::unique_ptr<host::PluginPair>> pairs_;
};

/// Host buffers of any size and shape for one stereo output bus, filled with a sentinel before a
/// block so that a sample the processor did not write shows.
class HostBlock {
 public:
  HostBlock(Steinberg::int32 frames, Steinberg::int32 symbolicSampleSize);

  /// The process data for a block of `numSamples` frames with the buffers attached.
  Steinberg::Vst::ProcessData& data(Steinberg::int32 numSamples, Steinberg::Vst::IParameterChanges* inputChanges,
                                    Steinberg::Vst::IParameterChanges* outputChanges);
  /// Every sample becomes `value`.
  void fill(double value);
  double sample(int channel, Steinberg::int32 index) const;
  /// Largest magnitude over both channels of the first `frames` frames; -1 if one is not finite.
  double peak(Steinberg::int32 frames) const;

  Steinberg::Vst::AudioBusBuffers bus{};

 private:
  Steinberg::int32 frames_;
  Steinberg::int32 sampleSize_;
  std::vector<float> samples32_[2];
  std::vector<double> samples64_[2];
  float* channels32_[2]{};
  double* channels64_[2]{};
  Steinberg::Vst::ProcessData data_{};
};

}  // namespace riser::hosttest
