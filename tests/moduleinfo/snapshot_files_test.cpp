// Host snapshot file names: which names belong to a class and at which scale, and what a
// bundle's snapshot folder yields.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "moduleinfo/snapshot_files.h"
#include "temp_folder.h"

namespace {

using riser::moduleinfo::findSnapshots;
using riser::moduleinfo::snapshotScaleFactor;

constexpr const char* kCid = "C81121294050447FA26EFEF113F5C01E";

// An empty scale means the name is not a snapshot of the class, which keeps it distinct from a
// scale of zero.
struct NameCase {
  std::string name;
  std::optional<double> scale;
};

TEST(SnapshotScaleFactor, ReadsTheScaleFromTheFileName) {
  const std::string cid = kCid;
  // A name without a scale part means 1.0, and "2x" and "2.0x" give the same value. The class ID
  // matches in either letter case. A scale must be above zero, start with a digit and end in x,
  // and nothing may follow the extension.
  const std::vector<NameCase> cases = {
      {cid + "_snapshot.png", 1.0},
      {cid + "_snapshot_2.0x.png", 2.0},
      {cid + "_snapshot_2x.png", 2.0},
      {cid + "_snapshot_1.5x.png", 1.5},
      {"c81121294050447fa26efef113f5c01e_snapshot.png", 1.0},
      {"97324DB49FBE494FAD1DD2773E8EB6D9_snapshot.png", std::nullopt},
      {cid + "_snapshot.jpg", std::nullopt},
      {cid + "_snapshot.png.bak", std::nullopt},
      {cid + "_snapshot_x.png", std::nullopt},
      {cid + "_snapshot_0x.png", std::nullopt},
      {cid + "_snapshot_0.0x.png", std::nullopt},
      {cid + "_snapshot_-1x.png", std::nullopt},
      {cid + "_snapshot_2..0x.png", std::nullopt},
      {cid + "_snapshot_.5x.png", std::nullopt},
      {cid + "_snapshot_2.0.png", std::nullopt},
      {cid + "_snapshot2x.png", std::nullopt},
      {cid + "_snap.png", std::nullopt},
      {cid + ".png", std::nullopt},
      {"X81121294050447FA26EFEF113F5C01E_snapshot.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(snapshotScaleFactor(c.name, kCid), c.scale) << c.name;
  }
  // The file name does begin with C811, but a shortened ID must not match by prefix.
  EXPECT_EQ(snapshotScaleFactor(cid + "_snapshot.png", "C811"), std::nullopt) << "a CID is 32 digits";
}

TEST(FindSnapshots, ListsTheClassesFilesByScale) {
  riser::test::TempFolder temp;
  const std::filesystem::path bundle = temp.path() / "Plug.vst3";
  const std::filesystem::path folder = bundle / "Contents" / "Resources" / "Snapshots";
  std::filesystem::create_directories(folder);
  const std::string cid = kCid;
  // The 2.0x file is written first, though the result must list 1.0 first. The other two names
  // differ in the extension or the class ID and must be left out.
  for (const std::string& name : {cid + "_snapshot_2.0x.png", cid + "_snapshot.png", cid + "_snapshot.txt",
                                  std::string("97324DB49FBE494FAD1DD2773E8EB6D9_snapshot.png")}) {
    // Four bytes are no complete image, so the search has to go by name and not by decoding the
    // file.
    riser::test::writeBytes(folder / name, {0x89, 'P', 'N', 'G'});
  }
  std::filesystem::create_directories(folder / (cid + "_snapshot_3.0x.png"));  // a folder is no snapshot

  const auto found = findSnapshots(bundle, kCid);
  // Fatal, because the lines below index both entries.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].scaleFactor, 1.0);
  // Paths are relative to the bundle and use forward slashes, whatever separator the platform
  // prefers.
  EXPECT_EQ(found[0].path, "Contents/Resources/Snapshots/" + cid + "_snapshot.png");
  EXPECT_EQ(found[1].scaleFactor, 2.0);
  EXPECT_EQ(found[1].path, "Contents/Resources/Snapshots/" + cid + "_snapshot_2.0x.png");
}

// The test doesn't create Plug.vst3 at all, so a missing folder has to give an empty list rather
// than an exception.
TEST(FindSnapshots, ABundleWithoutTheFolderHasNone) {
  riser::test::TempFolder temp;
  EXPECT_TRUE(findSnapshots(temp.path() / "Plug.vst3", kCid).empty());
}

}  // namespace
