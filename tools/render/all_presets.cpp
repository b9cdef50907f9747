/*
 * Renders the factory bank as a batch of ordinary single renders. allPresetJobs derives one set of
 * options per preset from the command's, and renderAllPresets runs them in that order, collecting
 * a picture path, a name and a caption from each. The overview page is composed from these at the
 * end, so it is written only when all the renders have succeeded.
 */
#include "render/all_presets.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include "cli/quoted_text.h"
#include "params/number_text.h"
#include "presets/factory_bank.h"
#include "render/overview_page.h"
#include "render/preset_sound.h"
#include "render/render_job.h"
#include "presets/file_names.h"
#include "render/settings_text.h"

namespace riser::render {

using cli::inQuotes;

namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& i : items) text += (text.empty() ? "" : ", ") + i;
  return text;
}

std::string seconds(double s) {
  return formatFixed(s, 2) + " s";
}

// Accepts an existing folder as it is and creates missing parents too. Something else under that
// name is reported separately, as creating the folder could not succeed there.
RenderStatus prepareFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return RenderStatus{};
  if (std::filesystem::exists(dir, ec)) return RenderStatus{2, inQuotes(dir.string()) + " is not a folder"};
  std::filesystem::create_directories(dir, ec);
  if (ec) return RenderStatus{2, "cannot create the folder " + inQuotes(dir.string()) + ": " + ec.message()};
  return RenderStatus{};
}

}  // namespace

std::vector<RenderOptions> allPresetJobs(const RenderOptions& options) {
  const std::filesystem::path dir = options.allPresetsDir.value_or(".");
  std::vector<RenderOptions> jobs;
  for (int i = 0; i < static_cast<int>(kFactoryPresetCount); ++i) {
    // Each job starts as a full copy, so sample rate, host settings and parameter changes carry
    // over. The batch folder and any preset file are cleared because the job stands for one render
    // with its sound from the bank.
    RenderOptions job = options;
    job.allPresetsDir.reset();
    job.preset = i;
    job.presetFile.reset();
    job.presetSound = factoryPresetSound(i);
    // The stem is the only thing that tells the files of two presets apart, so preset names must
    // stay distinct after this conversion.
    const std::string stem = asciiFileStem(job.presetSound->name);
    job.out = dir / (stem + ".wav");
    job.png = dir / (stem + ".png");
    job.quiet = true;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

RenderStatus renderAllPresets(const RenderOptions& options, const std::filesystem::path& bundle) {
  const auto begin = std::chrono::steady_clock::now();
  const std::filesystem::path dir = options.allPresetsDir.value_or(".");
  if (RenderStatus ready = prepareFolder(dir); !ready.ok()) return ready;

  const std::vector<RenderOptions> jobs = allPresetJobs(options);
  if (!options.quiet) std::printf("Rendering %zu factory presets into %s\n", jobs.size(), dir.string().c_str());
  std::vector<OverviewItem> items;
  double audioSeconds = 0.0;
  for (const RenderOptions& job : jobs) {
    const std::string& name = job.presetSound->name;
    const RenderJobResult r = renderToFiles(job, bundle);
    // The exit code of the failed render is passed on with the preset's name before its message.
    // Files of earlier presets stay in the folder.
    if (!r.status.ok()) return RenderStatus{r.status.exitCode, name + ": " + r.status.error};
    // Dividing as double keeps the fraction: 72000 frames at 48000 Hz are 1.50 s.
    const double length = static_cast<double>(r.frames) / job.sampleRate;
    audioSeconds += length;
    if (!options.quiet) {
      std::printf("  %-26s %8s of audio in %s: %s, .png\n", name.c_str(), seconds(length).c_str(),
                  seconds(r.wallSeconds).c_str(), job.out.filename().string().c_str());
      // Standard output into a pipe is usually buffered, which would hold back the progress lines.
      std::fflush(stdout);
    }
    // Dereferencing the picture path relies on allPresetJobs having set it for every job.
    items.push_back(OverviewItem{*job.png, name, job.out.filename().string() + "   " + seconds(length)});
  }

  const std::filesystem::path overview = dir / kOverviewFileName;
  // Described from the command's options and not from a job, since the page's subtitle must hold
  // for all presets.
  const SettingsDescription settings = describeSettings(options);
  const std::string title =
      bundle.stem().string() + "  -  the " + std::to_string(jobs.size()) + " factory presets";
  std::string subtitle = joined(settings.host);
  if (!options.params.empty()) subtitle += "; on top of each preset: " + joined(settings.sound);
  std::string error;
  if (!writeOverview(overview, title, subtitle, items, error)) return RenderStatus{2, error};
  if (!options.quiet) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("Overview: %s\n", overview.string().c_str());
    std::printf("%zu presets: %s of audio in %s\n", jobs.size(), seconds(audioSeconds).c_str(), seconds(wall).c_str());
  }
  return RenderStatus{};
}

}  // namespace riser::render
