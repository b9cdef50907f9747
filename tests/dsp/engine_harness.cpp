/*
 * Builds an engine from plain settings and steps it frame by frame. The constructor maps the
 * settings over the defaults and loads them into a prepared engine; the helpers then change
 * parameters and render, keeping or discarding the frames.
 */
#include "engine_harness.h"

#include "params/value_mapping.h"

namespace riser::test {

ParamValues normalizedSettings(std::span<const PlainSetting> settings) {
  ParamValues values{};
  for (std::uint32_t id = 0; id < values.size(); ++id) values[id] = defaultNormalized(id);
  // A later entry for an id overwrites an earlier one, so overrides can simply be appended.
  for (const PlainSetting& s : settings) values[static_cast<std::size_t>(s.id)] = plainToNormalized(s.id, s.plain);
  return values;
}

EngineHarness::EngineHarness(std::span<const PlainSetting> settings, double sampleRate) {
  engine_.prepare(sampleRate);
  engine_.loadValues(normalizedSettings(settings));
  engine_.reset();
}

void EngineHarness::advance(std::int64_t frames) {
  for (std::int64_t n = 0; n < frames; ++n) engine_.renderFrame();
}

Frames EngineHarness::render(std::int64_t frames) {
  Frames out;
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)));
  for (std::int64_t n = 0; n < frames; ++n) {
    const StereoFrame f = engine_.renderFrame();
    out.push_back({f.left, f.right});
  }
  return out;
}

void EngineHarness::setPlain(ParamId id, double plain, std::int64_t frames) {
  engine_.setParameter(static_cast<std::uint32_t>(id), plainToNormalized(id, plain));
  advance(frames);
}

void EngineHarness::trigger(std::int64_t frames) {
  engine_.setParameter(kTrigger, 1.0);
  // No frame is rendered between press and release, so the next frame follows the whole click.
  engine_.setParameter(kTrigger, 0.0);
  advance(frames);
}

}  // namespace riser::test
