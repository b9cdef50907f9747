#include "snapshot/snapshot_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "editor/editor_layout.h"
#include "presets/factory_bank.h"

namespace riser::snapshot {
namespace {

bool readInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size() || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

bool readNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

const char* snapshotUsage() {
  return "usage: ascentra-snapshot [options] --out FILE.png\n"
         "Renders the editor to a PNG picture.\n"
         "  --page N          tab page: 0 SOURCES, 1 MOTION + ENVELOPE, 2 SPACE + DRIVE (default 0)\n"
         "  --scale S         content scale factor; the editor keeps it within 0.5..3 (default 1)\n"
         "  --preset I        factory preset by bank index 0..19 (default: the parameter defaults)\n"
         "  --hover-row R     control row 0..30 under the pointer; it must be shown on the page\n"
         "  --hover-button B  preset bar button under the pointer: 1 SAVE AS..., 2 LOAD..., 3 FOLDER\n"
         "  --position P      phrase position 0..1 (default 0: no marker)\n"
         "  --out FILE        the PNG file to write\n"
         "  --help            this text\n";
}

bool parseSnapshotOptions(const std::vector<std::string>& args, SnapshotOptions& options, std::string& error) {
  options = SnapshotOptions{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      options.help = true;
      return true;
    }
    if (i + 1 >= args.size()) {
      error = name.rfind("--", 0) == 0 ? "missing value after " + name : "unknown argument '" + name + "'";
      return false;
    }
    const std::string& value = args[++i];
    int whole = 0;
    double number = 0.0;
    if (name == "--page") {
      if (!readInt(value, whole) || whole < 0 || whole >= kPageCount) {
        error = "--page wants 0, 1 or 2, not '" + value + "'";
        return false;
      }
      options.page = whole;
    } else if (name == "--scale") {
      if (!readNumber(value, number) || !(number > 0.0)) {
        error = "--scale wants a number above 0, not '" + value + "'";
        return false;
      }
      options.scale = static_cast<float>(number);
    } else if (name == "--preset") {
      if (!readInt(value, whole) || whole < 0 || whole >= static_cast<int>(kFactoryPresetCount)) {
        error = "--preset wants a factory preset index 0..19, not '" + value + "'";
        return false;
      }
      options.preset = whole;
    } else if (name == "--hover-row") {
      if (!readInt(value, whole) || whole < 0 || whole >= static_cast<int>(kEditorControlCount)) {
        error = "--hover-row wants a control row 0..30, not '" + value + "'";
        return false;
      }
      options.hoverRow = whole;
    } else if (name == "--hover-button") {
      if (!readInt(value, whole) || whole < 1 || whole > 3) {
        error = "--hover-button wants 1, 2 or 3, not '" + value + "'";
        return false;
      }
      options.hoverButton = whole;
    } else if (name == "--position") {
      if (!readNumber(value, number) || number < 0.0 || number > 1.0) {
        error = "--position wants a number from 0 to 1, not '" + value + "'";
        return false;
      }
      options.position = number;
    } else if (name == "--out") {
      if (value.empty()) {
        error = "--out wants a file name";
        return false;
      }
      options.out = value;
    } else {
      error = "unknown option '" + name + "'";
      return false;
    }
  }
  if (options.out.empty()) {
    error = "no output file: give --out FILE.png";
    return false;
  }
  if (options.hoverRow >= 0 &&
      !isShownOnPage(kEditorControls[static_cast<std::size_t>(options.hoverRow)], options.page)) {
    error = "control row " + std::to_string(options.hoverRow) + " is not shown on page " + std::to_string(options.page);
    return false;
  }
  return true;
}

}  // namespace riser::snapshot
