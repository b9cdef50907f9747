/*
 * Draws a finished render as one PNG: a title block, a waveform lane for the first one or two
 * channels, a spectrogram with its level scale, and a time axis. writePicture sets the title
 * first, because its number of lines decides how much height the panels get, then hands the
 * helpers one cairo context and one TimeAxis so that times line up in every panel. Colour, font,
 * line width and dashes are state of that context and carry over from one call to the next. Later
 * drawing covers earlier drawing, so the order of the calls is part of the result.
 */
#include "render/render_picture.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "params/number_text.h"
#include "render/axis_ticks.h"
#include "render/cairo_draw.h"
#include "render/spectrogram.h"

namespace riser::render {


namespace {

struct Rgb {
  double r, g, b;
};

constexpr Rgb kBackground{0.075, 0.082, 0.098};
constexpr Rgb kPanel{0.11, 0.122, 0.145};
constexpr Rgb kGrid{0.26, 0.28, 0.32};
constexpr Rgb kText{0.86, 0.87, 0.89};
constexpr Rgb kDimText{0.62, 0.64, 0.68};
constexpr Rgb kWavePeak{0.30, 0.62, 0.86};
constexpr Rgb kWaveRms{0.62, 0.85, 1.0};
constexpr Rgb kStartMark{0.30, 0.85, 0.39};
constexpr Rgb kEndMark{1.0, 0.62, 0.04};

// Lower end of the frequency axis. The axis is logarithmic and cannot begin at 0 Hz, and hzAt
// divides by this value.
constexpr double kLowHz = 20.0;
// kFloorDb and kTopDb span the whole colour ramp; levels outside them take an end colour. The
// spectrogram's pixels and its scale bar both rely on this pair, which keeps them in agreement.
constexpr double kFloorDb = -120.0;
constexpr double kTopDb = 0.0;

constexpr double kMarginLeft = 86.0;
// The scale bar's labels begin 22 + 16 + 5 = 43 pixels right of the plot, which leaves 53 of these
// 96 for their text.
constexpr double kMarginRight = 96.0;
constexpr double kMarginBottom = 52.0;

void setColor(cairo_t* cr, const Rgb& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// align: 0 left, 0.5 centre, 1 right of x.
void text(cairo_t* cr, double x, double y, const std::string& t, double align = 0.0) {
  // The width depends on the font selected in the context, so font() has to be called first. y is
  // the baseline, not the top of the letters.
  cairo_move_to(cr, x - textWidth(cr, t) * align, y);
  cairo_show_text(cr, t.c_str());
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// A magma-like ramp from black through purple and orange to pale yellow.
Rgb levelColor(double t) {
  static constexpr std::array<Rgb, 9> kRamp{{{0.0, 0.0, 0.016},
                                             {0.11, 0.063, 0.267},
                                             {0.31, 0.071, 0.482},
                                             {0.506, 0.145, 0.506},
                                             {0.71, 0.212, 0.478},
                                             {0.898, 0.314, 0.392},
                                             {0.984, 0.529, 0.38},
                                             {0.996, 0.761, 0.529},
                                             {0.988, 0.992, 0.749}}};
  // Nine colours make eight segments, so t becomes 0..8. A level of -52.5 dB arrives as 0.5625 and
  // becomes 4.5, halfway between entries 4 and 5.
  t = std::clamp(t, 0.0, 1.0) * (kRamp.size() - 1);
  // Capped at the last segment so that i + 1 stays inside the ramp: t = 8 gives i = 7 and f = 1,
  // exactly the last colour.
  const auto i = std::min(static_cast<std::size_t>(t), kRamp.size() - 2);
  const double f = t - static_cast<double>(i);
  const Rgb& a = kRamp[i];
  const Rgb& b = kRamp[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// Lays the items out on lines no wider than width, joined by ", ".
std::vector<std::string> wrapItems(cairo_t* cr, const std::string& label, const std::vector<std::string>& items,
                                   double width) {
  std::vector<std::string> lines;
  std::string current = label;
  bool first = true;
  for (const std::string& item : items) {
    const std::string candidate = current + (first ? "" : ", ") + item;
    // The first item stays beside the label whatever its width, so a label never stands alone.
    // Items are not split: one that is too wide gets a line to itself.
    if (!first && textWidth(cr, candidate) > width) {
      lines.push_back(current + ",");
      current = "    " + item;
    } else {
      current = candidate;
    }
    first = false;
  }
  lines.push_back(current);
  return lines;
}

struct Frame {
  double x, y, w, h;
};

// Maps seconds to x. Only the plot's x and w are used, so an axis built on the spectrogram's frame
// also serves the waveform lanes, which share both.
struct TimeAxis {
  double seconds;
  Frame plot;
  // An empty render has zero seconds; every time then maps to the left edge instead of dividing by
  // zero.
  double xAt(double t) const { return plot.x + (seconds > 0.0 ? t / seconds : 0.0) * plot.w; }
};

void drawMarkers(cairo_t* cr, const TimeAxis& axis, const RenderedAudio& audio, double top, double bottom) {
  cairo_set_line_width(cr, 1.5);
  const double dashes[] = {6.0, 4.0};
  cairo_set_dash(cr, dashes, 2, 0.0);
  font(cr, 12.0, true);
  auto mark = [&](std::int64_t frame, const Rgb& color, const char* label) {
    // A stroke is centred on its coordinate, so the half pixel puts it in the middle of a pixel
    // column instead of blurring it across two.
    const double x = std::round(axis.xAt(static_cast<double>(frame) / audio.sampleRate)) + 0.5;
    setColor(cr, color, 0.9);
    line(cr, x, top, x, bottom);
    text(cr, x + 4.0, top + 13.0, label);
  };
  for (std::int64_t f : audio.phraseStarts) mark(f, kStartMark, "start");
  for (std::int64_t f : audio.phraseEnds) mark(f, kEndMark, "end");
  // Dashes persist in the context. Without this reset the time axis ticks that writePicture draws
  // next would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0.0);
}

void drawTimeGrid(cairo_t* cr, const TimeAxis& axis, const Frame& panel) {
  setColor(cr, kGrid, 0.6);
  cairo_set_line_width(cr, 1.0);
  // The same arguments as for the tick labels in writePicture, so that each grid line stands above
  // its label; change both together.
  for (double t : timeTicks(axis.seconds, 12)) {
    const double x = std::round(axis.xAt(t)) + 0.5;
    line(cr, x, panel.y, x, panel.y + panel.h);
  }
}

// Reads the samples unclamped, so the label can report a peak above 0 dBFS although the drawn
// waveform stops at full scale. Silence and an empty render give minus infinity, which
// drawWaveLane prints as "silent".
double peakDb(const RenderedAudio& audio, int channel) {
  double peak = 0.0;
  for (std::int64_t i = 0; i < audio.frames; ++i) peak = std::max(peak, std::fabs(audio.sample(i, channel)));
  return peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
}

void drawWaveLane(cairo_t* cr, const RenderedAudio& audio, int channel, const TimeAxis& axis, const Frame& lane,
                  const char* name) {
  setColor(cr, kPanel);
  cairo_rectangle(cr, lane.x, lane.y, lane.w, lane.h);
  cairo_fill(cr);
  drawTimeGrid(cr, axis, lane);

  const double mid = lane.y + lane.h / 2.0;
  // Full scale stops 2 pixels short of the lane's edges. In a lane 162 pixels high, half is 79 and
  // a sample of 0.5 lies 39.5 pixels above the middle.
  const double half = lane.h / 2.0 - 2.0;
  setColor(cr, kGrid);
  cairo_set_line_width(cr, 1.0);
  for (double a : {-0.5, 0.0, 0.5}) {
    const double y = std::round(mid - a * half) + 0.5;
    line(cr, lane.x, y, lane.x + lane.w, y);
  }

  const int columns = static_cast<int>(lane.w);
  const double framesPerColumn = static_cast<double>(audio.frames) / columns;
  for (int x = 0; x < columns && audio.frames > 0; ++x) {
    auto first = static_cast<std::int64_t>(std::floor(x * framesPerColumn));
    // Each column covers at least one frame, even when there are fewer frames than columns. With
    // 709 frames over 1418 columns, columns 0 and 1 both show frame 0.
    auto last = std::max(first + 1, static_cast<std::int64_t>(std::floor((x + 1) * framesPerColumn)));
    first = std::min(first, audio.frames - 1);
    last = std::min(last, audio.frames);
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    double sum = 0.0;
    for (std::int64_t i = first; i < last; ++i) {
      const double v = std::clamp(audio.sample(i, channel), -1.0, 1.0);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v * v;
    }
    // lo and hi keep their starting values when every sample of the column is NaN, since
    // comparisons with NaN are false; such a column stays blank.
    if (!(lo <= hi)) continue;
    const double rms = std::sqrt(sum / static_cast<double>(last - first));
    const double px = lane.x + x;
    setColor(cr, kWavePeak);
    // The bar runs from the highest to the lowest sample and is at least one pixel tall, so
    // silence still shows as a line. The RMS bar drawn over it is symmetric about the middle.
    cairo_rectangle(cr, px, mid - hi * half, 1.0, std::max(1.0, (hi - lo) * half));
    cairo_fill(cr);
    setColor(cr, kWaveRms);
    cairo_rectangle(cr, px, mid - rms * half, 1.0, std::max(1.0, 2.0 * rms * half));
    cairo_fill(cr);
  }

  font(cr, 11.0);
  setColor(cr, kDimText);
  text(cr, lane.x - 8.0, lane.y + 10.0, "+1", 1.0);
  text(cr, lane.x - 8.0, mid + 4.0, "0", 1.0);
  text(cr, lane.x - 8.0, lane.y + lane.h - 2.0, "-1", 1.0);
  const double db = peakDb(audio, channel);
  const std::string label =
      std::string(name) + (std::isfinite(db) ? "   peak " + formatFixed(db, 1) + " dBFS" : std::string("   silent"));
  font(cr, 12.0, true);
  setColor(cr, kText);
  text(cr, lane.x + 8.0, lane.y + lane.h - 8.0, label);
}

bool drawSpectrogram(cairo_t* cr, const RenderedAudio& audio, const TimeAxis& axis, const Frame& plot) {
  const int width = static_cast<int>(plot.w);
  const int height = static_cast<int>(plot.h);
  const double highHz = audio.sampleRate / 2.0;
  const int fftSize = spectrogramFftSize(audio.sampleRate);
  // The division rounds up, which limits the work on long renders to about two spectra per pixel
  // column; short renders stop at a sixteenth of the FFT size. For 480000 frames and 1418 columns
  // it gives 170.
  const auto hop = static_cast<int>(std::max<std::int64_t>(fftSize / 16, (audio.frames + 2 * width - 1) / (2 * width)));
  const Spectrogram s = computeSpectrogram(audio.samples, audio.sampleRate, fftSize, hop);

  Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return false;
  // Cairo requires a flush before the pixels are written directly and cairo_surface_mark_dirty
  // afterwards, or it may paint from stale contents.
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());

  // Per row (top = highest): the bins it covers, or the frequency to interpolate at.
  struct Row {
    int binLo, binHi;
    double hz;
  };
  std::vector<Row> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    auto hzAt = [&](double fromTop) { return kLowHz * std::pow(highHz / kLowHz, 1.0 - fromTop / height); };
    const double top = hzAt(y);
    const double bottom = hzAt(y + 1.0);
    // binLo is rounded up and binHi down, so only bins inside the row count. If bins were 5 Hz
    // apart, a row from 1000 to 1014 Hz would take bins 200 to 202, while one from 40 to 40.6 Hz
    // would hold only bin 8 and be interpolated at its centre. Low rows are narrow in Hz and
    // usually take the second way.
    rows[static_cast<std::size_t>(y)] = Row{static_cast<int>(std::ceil(bottom / s.binHz())),
                                            std::min(s.bins - 1, static_cast<int>(std::floor(top / s.binHz()))),
                                            hzAt(y + 0.5)};
  }

  const double framesPerSecond = audio.sampleRate / s.hop;
  for (int x = 0; x < width; ++x) {
    const double t0 = axis.seconds * x / width;
    const double t1 = axis.seconds * (x + 1) / width;
    // Takes the spectra whose time falls in [t0, t1), so neighbouring columns do not share one. A
    // column that holds none uses the spectrum nearest its centre.
    int k0 = static_cast<int>(std::ceil(t0 * framesPerSecond));
    int k1 = static_cast<int>(std::ceil(t1 * framesPerSecond)) - 1;
    if (k1 < k0) k0 = k1 = static_cast<int>(std::lround((t0 + t1) / 2.0 * framesPerSecond));
    k0 = std::clamp(k0, 0, s.frames - 1);
    k1 = std::clamp(k1, 0, s.frames - 1);
    for (int y = 0; y < height; ++y) {
      const Row& row = rows[static_cast<std::size_t>(y)];
      // The loudest value wins rather than the mean, so a short click or a thin partial stays
      // visible when many spectra or bins share a pixel.
      double level = -HUGE_VAL;
      for (int k = k0; k <= k1; ++k) {
        if (row.binHi > row.binLo) {
          for (int b = row.binLo; b <= row.binHi; ++b) level = std::max(level, static_cast<double>(s.level(k, b)));
        } else {
          level = std::max(level, s.levelAt(k, row.hz));
        }
      }
      const Rgb c = levelColor((level - kFloorDb) / (kTopDb - kFloorDb));
      // The stride is in bytes, so the row offset is applied before the cast to 32-bit pixels.
      // CAIRO_FORMAT_RGB24 keeps red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
      auto* pixel = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + x;
      *pixel = (static_cast<std::uint32_t>(std::lround(c.r * 255.0)) << 16) |
               (static_cast<std::uint32_t>(std::lround(c.g * 255.0)) << 8) |
               static_cast<std::uint32_t>(std::lround(c.b * 255.0));
    }
  }
  cairo_surface_mark_dirty(image.get());
  cairo_set_source_surface(cr, image.get(), plot.x, plot.y);
  cairo_paint(cr);

  // Frequency axis.
  font(cr, 11.0);
  cairo_set_line_width(cr, 1.0);
  for (double hz : frequencyTicks(kLowHz, highHz)) {
    const double y = std::round(plot.y + plot.h * (1.0 - logAxisPosition(hz, kLowHz, highHz))) + 0.5;
    setColor(cr, kText, 0.18);
    line(cr, plot.x, y, plot.x + plot.w, y);
    setColor(cr, kDimText);
    line(cr, plot.x - 5.0, y, plot.x, y);
    text(cr, plot.x - 8.0, y + 4.0, tickLabel(hz, true), 1.0);
  }
  // The restore undoes the shift and the quarter turn, and also the font and colour set in
  // between.
  cairo_save(cr);
  cairo_translate(cr, plot.x - 58.0, plot.y + plot.h / 2.0);
  cairo_rotate(cr, -std::numbers::pi / 2.0);
  font(cr, 12.0);
  setColor(cr, kText);
  text(cr, 0.0, 0.0, "frequency (Hz)", 0.5);
  cairo_restore(cr);

  // Level scale.
  const Frame bar{plot.x + plot.w + 22.0, plot.y, 16.0, plot.h};
  for (int y = 0; y < static_cast<int>(bar.h); ++y) {
    const Rgb c = levelColor(1.0 - (y + 0.5) / bar.h);
    setColor(cr, c);
    cairo_rectangle(cr, bar.x, bar.y + y, bar.w, 1.0);
    cairo_fill(cr);
  }
  font(cr, 11.0);
  setColor(cr, kDimText);
  for (double db = kFloorDb; db <= kTopDb; db += 20.0) {
    const double y = bar.y + bar.h * (kTopDb - db) / (kTopDb - kFloorDb);
    text(cr, bar.x + bar.w + 5.0, y + 4.0, tickLabel(db, false));
  }
  text(cr, bar.x - 4.0, bar.y - 8.0, "dBFS");
  return true;
}

}  // namespace

bool writePicture(const std::filesystem::path& path, const RenderedAudio& audio, const std::string& heading,
                  const SettingsDescription& settings, std::string& error) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight));
  Context context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  // cairo_create returns a context in an error state when its surface failed, so this one check
  // covers both objects.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot draw: ") + cairo_status_to_string(cairo_status(cr));
    return false;
  }
  setColor(cr, kBackground);
  cairo_paint(cr);

  // Title.
  const double textWidthLimit = kPictureWidth - kMarginLeft - kMarginRight;
  double y = 30.0;
  font(cr, 19.0, true);
  setColor(cr, kText);
  text(cr, kMarginLeft, y, heading);
  y += 8.0;
  font(cr, 13.0);
  std::vector<std::string> lines = wrapItems(cr, "", settings.host, textWidthLimit);
  for (const auto& l : wrapItems(cr, "Sound: ", settings.sound, textWidthLimit)) lines.push_back(l);
  if (!settings.events.empty()) {
    for (const auto& l : wrapItems(cr, "Events: ", settings.events, textWidthLimit)) lines.push_back(l);
  }
  // Keeps the panels from being squeezed: six lines bring y to 170, against 94 for two. Events
  // were appended last, so they are cut first.
  constexpr std::size_t kMaxTitleLines = 6;
  if (lines.size() > kMaxTitleLines) {
    lines.resize(kMaxTitleLines);
    lines.back() += " ...";
  }
  setColor(cr, kDimText);
  for (const std::string& l : lines) {
    y += 19.0;
    text(cr, kMarginLeft, y, l);
  }
  y += 18.0;

  // Panels: two waveform lanes, then the spectrogram, over one time axis.
  const double seconds = static_cast<double>(audio.frames) / audio.sampleRate;
  const double plotW = kPictureWidth - kMarginLeft - kMarginRight;
  const double available = kPictureHeight - y - kMarginBottom;
  const double laneGap = 8.0;
  const double panelGap = 22.0;
  // Rounding here and in the frames below keeps the panels on whole pixels. drawSpectrogram
  // truncates its frame to an image size and paints that image unscaled at the frame's corner.
  const double waveH = std::round((available - panelGap) * 0.40);
  const double laneH = std::floor((waveH - laneGap) / 2.0);
  const Frame laneL{kMarginLeft, y, plotW, laneH};
  const Frame laneR{kMarginLeft, y + laneH + laneGap, plotW, laneH};
  const Frame spec{kMarginLeft, y + waveH + panelGap, plotW, std::floor(available - waveH - panelGap)};
  const TimeAxis axis{seconds, spec};

  drawWaveLane(cr, audio, 0, axis, laneL, audio.channels > 1 ? "L" : "mono");
  // A mono render leaves the second lane's space empty; the spectrogram does not move up.
  if (audio.channels > 1) drawWaveLane(cr, audio, 1, axis, laneR, "R");
  if (!drawSpectrogram(cr, audio, axis, spec)) {
    error = "cannot draw the spectrogram";
    return false;
  }
  // Drawn after the panels, whose fills would otherwise hide the marks.
  drawMarkers(cr, axis, audio, laneL.y, spec.y + spec.h);

  // Time axis.
  font(cr, 11.0);
  cairo_set_line_width(cr, 1.0);
  const double axisY = spec.y + spec.h;
  for (double t : timeTicks(seconds, 12)) {
    const double x = std::round(axis.xAt(t)) + 0.5;
    setColor(cr, kDimText);
    line(cr, x, axisY, x, axisY + 5.0);
    text(cr, x, axisY + 18.0, tickLabel(t, false), 0.5);
  }
  font(cr, 12.0);
  setColor(cr, kText);
  text(cr, kMarginLeft + plotW / 2.0, axisY + 40.0, "time (s)", 0.5);

  return writePng(surface.get(), path, error);
}

}  // namespace riser::render
