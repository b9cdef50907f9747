#pragma once
// One page showing many render pictures (cairo): a title and a line under it, then the pictures
// scaled down in a grid, kOverviewColumns to a row, each with a caption and a detail line under it.

#include <filesystem>
#include <span>
#include <string>

namespace riser::render {

inline constexpr int kOverviewColumns = 4;
inline constexpr int kOverviewCellWidth = 400;   // a quarter of a picture's width
inline constexpr int kOverviewCellHeight = 250;  // and of its height

struct OverviewItem {
  std::filesystem::path picture;  // a PNG
  std::string caption;            // UTF-8
  std::string detail;             // UTF-8, drawn dimmer below the caption
};

/// Writes the page as a PNG; false with error filled when a picture cannot be read or the page
/// cannot be drawn or written.
bool writeOverview(const std::filesystem::path& path, const std::string& title, const std::string& subtitle,
                   std::span<const OverviewItem> items, std::string& error);

}  // namespace riser::render
