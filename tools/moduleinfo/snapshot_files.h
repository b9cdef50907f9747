#pragma once
// Host snapshots in a bundle: Contents/Resources/Snapshots/<CID>_snapshot.png for scale 1 and
// <CID>_snapshot_<S>x.png (e.g. _snapshot_2.0x.png) for scale S.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "moduleinfo/module_info.h"

namespace riser::moduleinfo {

/// The folder of the snapshots, relative to the bundle folder.
inline constexpr std::string_view kSnapshotFolder = "Contents/Resources/Snapshots";

/// The scale factor that a snapshot file name gives for the class `cid` (32 hex digits, either
/// case); none when the name is not a snapshot of that class. Pure.
std::optional<double> snapshotScaleFactor(std::string_view fileName, std::string_view cid);

/// The snapshots of class `cid` found in the bundle, by rising scale factor, with paths relative
/// to the bundle. A missing folder gives none.
std::vector<SnapshotEntry> findSnapshots(const std::filesystem::path& bundle, std::string_view cid);

}  // namespace riser::moduleinfo
