/*
 * Gives each bundle test a freshly loaded module and, on request, processor and controller pairs
 * whose teardown is checked. SetUp loads the module, makePair adds pairs to a list the fixture
 * owns, and TearDown empties that list before it drops the factory and unloads the module. Beside
 * the fixture, one function writes component state bytes and another reads the same layout back.
 * HostBlock owns sample buffers and lends them to a ProcessData, whose pointers hold only while
 * the block lives.
 */
#include "bundle_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/factory_classes.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace riser::hosttest {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::filesystem::path buildDirectory() {
  const char* fromEnvironment = std::getenv("ASCENTRA_BUILD_DIR");
  // A variable that is set but empty counts as unset.
  return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : ASCENTRA_HOST_TEST_BUILD_DIR;
}

std::filesystem::path bundlePath() { return buildDirectory() / "VST3" / "Velkor Ascentra 1.1.vst3"; }

bool isTransient(ParamID id) { return id == kTriggerId || id == kStopAllId || id == kPhrasePositionId; }

namespace {

void appendU32(std::vector<char>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Starts at the last byte, so that it is shifted up the most: 02 01 00 00 gives 258. The caller
// checks that all `size` bytes are there.
std::uint64_t readLittleEndian(const std::vector<char>& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    // Without the cast a byte of 0x80 or more could be sign-extended and set every higher bit.
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

}  // namespace

// Neither the version nor the count is checked, so a test can also build streams that
// decodeComponentState refuses, such as version 3.
std::vector<char> componentState(const std::vector<double>& values, std::uint32_t version) {
  std::vector<char> bytes;
  appendU32(bytes, 0x564B5332);
  appendU32(bytes, version);
  appendU32(bytes, static_cast<std::uint32_t>(values.size()));
  for (double v : values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  }
  return bytes;
}

std::optional<std::vector<double>> decodeComponentState(const std::vector<char>& bytes) {
  if (bytes.size() < 12) return std::nullopt;
  const std::uint64_t version = readLittleEndian(bytes, 4, 4);
  if (readLittleEndian(bytes, 0, 4) != 0x564B5332 || (version != 1 && version != 2)) return std::nullopt;
  const std::uint64_t count = readLittleEndian(bytes, 8, 4);
  // The size must match exactly: 34 values take 12 + 272 = 284 bytes. This also keeps the reads in
  // the loop within the bytes.
  if (bytes.size() != 12 + 8 * count) return std::nullopt;
  std::vector<double> values;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t bits = readLittleEndian(bytes, static_cast<std::size_t>(12 + 8 * i), 8);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  return values;
}

void expectCleanTeardown(const host::TeardownResult& r) {
  EXPECT_EQ(r.stopResult, kResultOk);
  EXPECT_EQ(r.controllerTerminate, kResultOk);
  EXPECT_EQ(r.componentTerminate, kResultOk);
  EXPECT_EQ(r.audioProcessorRelease, 1u) << "only the IComponent reference should remain";
  EXPECT_EQ(r.componentRelease, 0u) << "the processor kept a reference to itself";
  EXPECT_EQ(r.controllerRelease, 0u) << "the controller kept a reference to itself";
  EXPECT_EQ(r.handlerRefCount, 1) << "the controller kept or over-released the component handler";
  // An extra reference shows in the maximum, an over-release in the minimum.
  EXPECT_EQ(r.outputChangesMaxRefCount, 1);
  EXPECT_EQ(r.outputChangesMinRefCount, 1);
  EXPECT_EQ(r.streamsWithWrongRefCount, 0);
}

void BundleTest::SetUp() {
  std::string error;
  module_ = host::Module::load(bundlePath(), error);
  // A failure here skips the test body, but GoogleTest still runs TearDown, which therefore
  // accepts a null module_.
  ASSERT_NE(module_, nullptr) << error;
  ASSERT_NE(module_->factory(), nullptr);
}

void BundleTest::TearDown() {
  for (auto& pair : pairs_) {
    SCOPED_TRACE("teardown of instance " + std::to_string(&pair - pairs_.data()));
    expectCleanTeardown(pair->teardown());
  }
  // The pairs must go while the module is loaded, since their code lies in it.
  pairs_.clear();
  if (module_ == nullptr || !module_->loaded()) return;
  EXPECT_EQ(module_->releaseFactory(), 0u) << "the factory outlived its last reference";
  std::string error;
  EXPECT_TRUE(module_->unload(error)) << "module exit failed";
  EXPECT_TRUE(error.empty()) << error;
}

// The fixture keeps ownership, and the pointer stays valid as pairs_ grows, because only the
// unique_ptrs move. EXPECT is used since ASSERT cannot return a value.
host::PluginPair* BundleTest::makePair() {
  if (module_ == nullptr || module_->factory() == nullptr) return nullptr;
  const auto processorClass = host::findClassByCategory(*module_->factory(), kVstAudioEffectClass);
  EXPECT_TRUE(processorClass.has_value());
  if (!processorClass) return nullptr;
  std::string error;
  auto pair = host::PluginPair::create(*module_->factory(), *processorClass, error);
  EXPECT_NE(pair, nullptr) << error;
  if (pair == nullptr) return nullptr;
  pairs_.push_back(std::move(pair));
  return pairs_.back().get();
}

std::vector<double> BundleTest::parameterDefaults(host::PluginPair& pair) {
  std::vector<double> values;
  for (int32 i = 0; i < kParameterCount; ++i) {
    ParameterInfo info{};
    EXPECT_EQ(pair.controller()->getParameterInfo(i, info), kResultOk);
    values.push_back(info.defaultNormalizedValue);
  }
  return values;
}

// Only the vectors of the chosen sample size get storage. The channel pointers and bus point into
// this object, so the vectors must not be resized later.
HostBlock::HostBlock(int32 frames, int32 symbolicSampleSize) : frames_(frames), sampleSize_(symbolicSampleSize) {
  for (int c = 0; c < 2; ++c) {
    if (sampleSize_ == kSample64) {
      samples64_[c].assign(static_cast<std::size_t>(frames_), 0.0);
      channels64_[c] = samples64_[c].data();
    } else {
      samples32_[c].assign(static_cast<std::size_t>(frames_), 0.0f);
      channels32_[c] = samples32_[c].data();
    }
  }
  bus.numChannels = 2;
  if (sampleSize_ == kSample64) {
    bus.channelBuffers64 = channels64_;
  } else {
    bus.channelBuffers32 = channels32_;
  }
}

// Each call overwrites the ProcessData returned before. `numSamples` is not checked against the
// frames allocated, so the caller keeps it within them.
ProcessData& HostBlock::data(int32 numSamples, IParameterChanges* inputChanges, IParameterChanges* outputChanges) {
  data_ = ProcessData{};
  data_.processMode = kRealtime;
  data_.symbolicSampleSize = sampleSize_;
  data_.numSamples = numSamples;
  data_.numOutputs = 1;
  data_.outputs = &bus;
  data_.inputParameterChanges = inputChanges;
  data_.outputParameterChanges = outputChanges;
  return data_;
}

void HostBlock::fill(double value) {
  for (int c = 0; c < 2; ++c) {
    for (float& s : samples32_[c]) s = static_cast<float>(value);
    for (double& s : samples64_[c]) s = value;
  }
}

double HostBlock::sample(int channel, int32 index) const {
  const auto at = static_cast<std::size_t>(index);
  return sampleSize_ == kSample64 ? samples64_[channel][at] : samples32_[channel][at];
}

double HostBlock::peak(int32 frames) const {
  double peak = 0.0;
  for (int c = 0; c < 2; ++c) {
    for (int32 s = 0; s < frames; ++s) {
      const double v = sample(c, s);
      // Tested before std::max, which would keep the old peak when given a NaN and so hide it.
      if (!std::isfinite(v)) return -1.0;
      peak = std::max(peak, std::fabs(v));
    }
  }
  return peak;
}

}  // namespace riser::hosttest
