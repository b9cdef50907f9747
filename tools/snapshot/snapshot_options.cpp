/*
 * Turns the snapshot tool's arguments into SnapshotOptions and produces the matching help text.
 * Both entry points build a CommandLine from the same declarations, so an option added there is
 * parsed and documented at once. Each declaration carries a callback that checks its value and
 * stores it through a reference to the options, returning an empty string or the error text. Rules
 * about an omitted option or a pair of options wait until the line is read.
 */
#include "snapshot/snapshot_options.h"

#include <span>

#include "cli/command_line.h"
#include "cli/number_text.h"
#include "cli/quoted_text.h"
#include "editor/editor_layout.h"
#include "presets/factory_bank.h"

namespace riser::snapshot {
namespace {

using cli::inQuotes;

constexpr const char* kUsage =
    "usage: ascentra-snapshot [options] --out FILE.png\n"
    "Renders the editor to a PNG picture.\n";
constexpr std::size_t kHelpColumn = 20;

// "--page wants 0, 1 or 2, not 'x'"
std::string wants(const char* option, const char* what, std::string_view value) {
  return std::string(option) + " wants " + what + ", not " + inQuotes(value);
}

// Every option, once: its name, value, help text and what its value does to `options`.
void declareOptions(cli::CommandLine& line, SnapshotOptions& options) {
  // An option whose value is a whole number lo..hi; `what` names those in the error.
  auto whole = [&line](const char* name, const char* valueName, const char* help, int lo, int hi, const char* what,
                       auto set) {
    // The callback runs during parsing, after this lambda has returned, so it copies the name,
    // bounds, text and setter instead of referring to them.
    line.value(name, valueName, help, [=](std::string_view v) {
      const std::optional<long long> n = cli::readWhole(v);
      // Both bounds are inclusive, and testing them as long long first means the cast to int
      // cannot change the number.
      if (!n || *n < lo || *n > hi) return wants(name, what, v);
      set(static_cast<int>(*n));
      return std::string();
    });
  };
  whole("--page", "N", "tab page: 0 SOURCES, 1 MOTION + ENVELOPE, 2 SPACE + DRIVE (default 0)", 0, kPageCount - 1,
        "0, 1 or 2", [&options](int page) { options.page = page; });
  line.value("--scale", "S", "content scale factor; the editor keeps it within 0.5..3 (default 1)",
             [&options](std::string_view v) {
               const auto scale = cli::readNumber(v);
               // The negated comparison also refuses a NaN, which a plain test for <= 0 would let
               // through.
               if (!scale || !(*scale > 0.0)) return wants("--scale", "a number above 0", v);
               options.scale = static_cast<float>(*scale);
               return std::string();
             });
  line.value("--size", "WxH", "window size in pixels, each 1..10000, the editor fitted into it (default: by --scale)",
             [&options](std::string_view v) {
               // A missing x or an unreadable half becomes 0, which the range test below refuses.
               // For 1200x800 the x is at index 4, giving 1200 and 800; for 1200 alone both become
               // 0.
               const std::size_t x = v.find('x');
               const long long w = x == std::string_view::npos ? 0 : cli::readWhole(v.substr(0, x)).value_or(0);
               const long long h = x == std::string_view::npos ? 0 : cli::readWhole(v.substr(x + 1)).value_or(0);
               if (w < 1 || w > 10000 || h < 1 || h > 10000) return wants("--size", "WIDTHxHEIGHT, each 1 to 10000", v);
               options.size = ViewSize{static_cast<int>(w), static_cast<int>(h)};
               return std::string();
             });
  whole("--preset", "I", "factory preset by bank index 0..19 (default: the parameter defaults)", 0,
        static_cast<int>(kFactoryPresetCount) - 1, "a factory preset index 0..19",
        [&options](int preset) { options.preset = preset; });
  whole("--hover-row", "R", "control row 0..30 under the pointer; it must be shown on the page", 0,
        static_cast<int>(kEditorControlCount) - 1, "a control row 0..30", [&options](int row) { options.hoverRow = row; });
  whole("--hover-button", "B", "preset bar button under the pointer: 1 SAVE AS..., 2 LOAD..., 3 FOLDER", 1, 3,
        "1, 2 or 3", [&options](int button) { options.hoverButton = button; });
  line.value("--position", "P", "phrase position 0..1 (default 0: no marker)", [&options](std::string_view v) {
    const auto position = cli::readNumber(v);
    if (!position || *position < 0.0 || *position > 1.0) return wants("--position", "a number from 0 to 1", v);
    options.position = *position;
    return std::string();
  });
  line.value("--out", "FILE", "the PNG file to write", [&options](std::string_view v) {
    if (v.empty()) return std::string("--out wants a file name");
    options.out = std::string(v);
    return std::string();
  });
  line.help("-h,--help", "this text");
}

}  // namespace

std::string snapshotUsage() {
  // Only a target for the callbacks to refer to; no argument is parsed here.
  SnapshotOptions options;
  cli::CommandLine line(kUsage, "", kHelpColumn);
  declareOptions(line, options);
  return line.helpText();
}

bool parseSnapshotOptions(const std::vector<std::string>& args, SnapshotOptions& options, std::string& error) {
  // Starts from the defaults, so values from an earlier call do not survive.
  options = SnapshotOptions{};
  cli::CommandLine line(kUsage, "", kHelpColumn);
  declareOptions(line, options);
  const cli::CommandLine::Result read = line.parse(args);
  // Answered before the checks below, so --help alone succeeds without --out.
  if (read.help) {
    options.help = true;
    return true;
  }
  if (!read.error.empty()) {
    error = read.error;
    return false;
  }
  if (options.out.empty()) {
    error = "no output file: give --out FILE.png";
    return false;
  }
  // Checked here and not in the callback because --page may follow --hover-row: with --hover-row 5
  // --page 2, row 5 must be tested against page 2. The test for 0 or more keeps the default -1
  // from becoming a huge index.
  if (options.hoverRow >= 0 &&
      !isShownOnPage(kEditorControls[static_cast<std::size_t>(options.hoverRow)], options.page)) {
    error = "control row " + std::to_string(options.hoverRow) + " is not shown on page " + std::to_string(options.page);
    return false;
  }
  return true;
}

}  // namespace riser::snapshot
