// The host's own objects: what a processor reads from them must be in sample order, within
// capacity, and unchanged by reading.

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "host/bundle_layout.h"
#include "host/byte_stream.h"
#include "host/event_list.h"
#include "host/parameter_changes.h"
#include "host/text.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::host::BundlePlatform;

std::vector<std::pair<int32, ParamValue>> points(IParamValueQueue& queue) {
  std::vector<std::pair<int32, ParamValue>> result;
  for (int32 i = 0; i < queue.getPointCount(); ++i) {
    int32 offset = 0;
    ParamValue value = 0;
    EXPECT_EQ(queue.getPoint(i, offset, value), kResultTrue);
    result.emplace_back(offset, value);
  }
  return result;
}

TEST(ParameterChangesTest, QueuesKeepPointsInSampleOrderOnePerOffset) {
  riser::host::ParameterChanges changes(4, 4);
  ASSERT_TRUE(changes.addChange(7, 300, 0.3));
  ASSERT_TRUE(changes.addChange(7, 100, 0.1));
  ASSERT_TRUE(changes.addChange(2, 0, 0.9));
  ASSERT_TRUE(changes.addChange(7, 200, 0.2));
  ASSERT_TRUE(changes.addChange(7, 100, 0.15));  // same sample: replaces

  ASSERT_EQ(changes.getParameterCount(), 2);
  IParamValueQueue* first = changes.getParameterData(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getParameterId(), 7u);
  const std::vector<std::pair<int32, ParamValue>> expected{{100, 0.15}, {200, 0.2}, {300, 0.3}};
  EXPECT_EQ(points(*first), expected);

  int32 index = -1;
  EXPECT_EQ(changes.addParameterData(7, index), first);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes.getParameterData(2), nullptr);
  EXPECT_EQ(changes.getParameterData(-1), nullptr);

  int32 offset = 0;
  ParamValue value = 0;
  EXPECT_EQ(first->getPoint(3, offset, value), kResultFalse);
  ASSERT_TRUE(changes.lastPoint(7, offset, value));
  EXPECT_EQ(offset, 300);
  EXPECT_EQ(value, 0.3);
  EXPECT_FALSE(changes.lastPoint(5, offset, value));
}

TEST(ParameterChangesTest, FullListsRefuseAndClearingEmpties) {
  riser::host::ParameterChanges changes(2, 2);
  ASSERT_TRUE(changes.addChange(1, 0, 0.0));
  ASSERT_TRUE(changes.addChange(1, 1, 0.0));
  EXPECT_FALSE(changes.addChange(1, 2, 0.0)) << "queue over capacity";
  EXPECT_TRUE(changes.addChange(1, 1, 0.5)) << "replacing needs no room";
  ASSERT_TRUE(changes.addChange(2, 0, 0.0));
  int32 index = -1;
  EXPECT_EQ(changes.addParameterData(3, index), nullptr) << "list over capacity";

  changes.clear();
  EXPECT_EQ(changes.getParameterCount(), 0);
  ASSERT_TRUE(changes.addChange(3, 5, 0.7));
  ASSERT_EQ(changes.getParameterCount(), 1);
  EXPECT_EQ(changes.getParameterData(0)->getPointCount(), 1) << "a reused queue starts empty";
}

TEST(EventListTest, EventsComeBackInSampleOrderStableWithinASample) {
  riser::host::EventList events(3);
  Event late = riser::host::noteOnEvent(50, 60, 1.0f);
  Event earlyA = riser::host::noteOnEvent(10, 61, 1.0f);
  Event earlyB = riser::host::noteOffEvent(10, 61);
  ASSERT_EQ(events.addEvent(late), kResultTrue);
  ASSERT_EQ(events.addEvent(earlyA), kResultTrue);
  ASSERT_EQ(events.addEvent(earlyB), kResultTrue);
  Event extra = riser::host::noteOnEvent(0, 1, 1.0f);
  EXPECT_EQ(events.addEvent(extra), kResultFalse);

  ASSERT_EQ(events.getEventCount(), 3);
  Event e{};
  ASSERT_EQ(events.getEvent(0, e), kResultTrue);
  EXPECT_EQ(e.type, Event::kNoteOnEvent);
  EXPECT_EQ(e.noteOn.pitch, 61);
  ASSERT_EQ(events.getEvent(1, e), kResultTrue);
  EXPECT_EQ(e.type, Event::kNoteOffEvent);
  EXPECT_EQ(e.sampleOffset, 10);
  ASSERT_EQ(events.getEvent(2, e), kResultTrue);
  EXPECT_EQ(e.sampleOffset, 50);
  EXPECT_EQ(events.getEvent(3, e), kResultFalse);
}

TEST(ByteStreamTest, ReadsWhatWasWrittenAndReportsShortReads) {
  riser::host::ByteStream stream;
  char data[] = {1, 2, 3, 4, 5};
  int32 written = 0;
  ASSERT_EQ(stream.write(data, 5, &written), kResultOk);
  EXPECT_EQ(written, 5);

  int64 position = -1;
  ASSERT_EQ(stream.seek(1, IBStream::kIBSeekSet, &position), kResultOk);
  EXPECT_EQ(position, 1);
  char buffer[8] = {};
  int32 read = 0;
  ASSERT_EQ(stream.read(buffer, 8, &read), kResultOk);
  EXPECT_EQ(read, 4);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[3], 5);
  ASSERT_EQ(stream.read(buffer, 8, &read), kResultOk);
  EXPECT_EQ(read, 0);

  EXPECT_NE(stream.seek(-6, IBStream::kIBSeekEnd, &position), kResultOk);
  ASSERT_EQ(stream.seek(-2, IBStream::kIBSeekEnd, &position), kResultOk);
  EXPECT_EQ(position, 3);
  ASSERT_EQ(stream.tell(&position), kResultOk);
  EXPECT_EQ(position, 3);
}

TEST(BundleLayoutTest, BinaryLiesUnderThePlatformFolderNamedAfterTheBundle) {
  const std::filesystem::path bundle = std::filesystem::path("plugins") / "My Synth.vst3";
  EXPECT_EQ(riser::host::moduleBinaryPath(bundle, BundlePlatform::linuxX64),
            bundle / "Contents" / "x86_64-linux" / "My Synth.so");
  EXPECT_EQ(riser::host::moduleBinaryPath(bundle, BundlePlatform::windowsX64),
            bundle / "Contents" / "x86_64-win" / "My Synth.vst3");
  // A trailing separator names the same bundle.
  EXPECT_EQ(riser::host::moduleBinaryPath(bundle / "", BundlePlatform::linuxX64),
            bundle / "Contents" / "x86_64-linux" / "My Synth.so");
}

TEST(TextTest, Utf16BecomesUtf8) {
  const char16 text[] = {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0};
  EXPECT_EQ(riser::host::toUtf8(text), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  const char16 lone[] = {0xDC00, 0x42, 0};
  EXPECT_EQ(riser::host::toUtf8(lone),
            "\xEF\xBF\xBD"
            "B");
  // Stops at the unit limit even without a terminator.
  const char16 unterminated[] = {0x43, 0x44};
  EXPECT_EQ(riser::host::toUtf8(unterminated, 1), "C");
}

}  // namespace
