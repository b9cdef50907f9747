#pragma once
// The picture of a render (cairo): a title naming the settings, both channels' waveforms with
// the phrase starts and ends marked, and below them a spectrogram on a logarithmic frequency
// axis, all over one time axis in seconds.

#include <filesystem>
#include <string>

#include "render/render_loop.h"
#include "render/settings_text.h"

namespace riser::render {

inline constexpr int kPictureWidth = 1600;
inline constexpr int kPictureHeight = 1000;

/// Writes the PNG; false with error filled when drawing or writing fails.
bool writePicture(const std::filesystem::path& path, const RenderedAudio& audio, const std::string& heading,
                  const SettingsDescription& settings, std::string& error);

}  // namespace riser::render
