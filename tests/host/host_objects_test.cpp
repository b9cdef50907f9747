// The host's own objects: what a processor reads from them must be in sample order, within
// capacity, and unchanged by reading; the careless and failing host that tests play is there on
// demand; state streams survive a plug-in's references.

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "host/bundle_layout.h"
#include "host/event_list.h"
#include "host/host_memory_stream.h"
#include "host/parameter_changes.h"
#include "host/text.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::host::BundlePlatform;

// Reads the queue only through getPointCount and getPoint, so the tests compare what a processor
// would see. The checks inside are EXPECT, not ASSERT, because an ASSERT may only stand in a
// function returning void. A failed read is therefore reported, and whatever the outputs hold is
// still appended.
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

// Parameter 7 receives offsets 300, 100, 200 and 100 again. The fourth add replaces the value at
// 100, so three points remain, sorted by offset. Queues themselves are not sorted by id: parameter
// 7 came first and keeps index 0 ahead of parameter 2.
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

  // Asking for a parameter that already has a queue returns that queue and writes its index
  // instead of making another. Starting from -1 shows that the index really was written.
  int32 index = -1;
  EXPECT_EQ(changes.addParameterData(7, index), first);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes.getParameterData(2), nullptr);
  EXPECT_EQ(changes.getParameterData(-1), nullptr);

  // Index 3 is one past the three stored points.
  int32 offset = 0;
  ParamValue value = 0;
  EXPECT_EQ(first->getPoint(3, offset, value), kResultFalse);
  // The last point is the one with the highest offset, not the latest added, which was 0.15 at
  // offset 100. Exact comparison works because the value is stored and returned without
  // arithmetic.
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
  // The queue is full with offsets 0 and 1, but a change at offset 1 overwrites its point, so
  // capacity does not matter.
  EXPECT_TRUE(changes.addChange(1, 1, 0.5)) << "replacing needs no room";
  ASSERT_TRUE(changes.addChange(2, 0, 0.0));
  int32 index = -1;
  EXPECT_EQ(changes.addParameterData(3, index), nullptr) << "list over capacity";

  changes.clear();
  EXPECT_EQ(changes.getParameterCount(), 0);
  // Parameter 3 was refused just before; after clearing it finds room. Points left over from the
  // earlier use would show in the count or take up the capacity.
  ASSERT_TRUE(changes.addChange(3, 5, 0.7));
  ASSERT_EQ(changes.getParameterCount(), 1);
  EXPECT_EQ(changes.getParameterData(0)->getPointCount(), 1) << "a reused queue starts empty";
}

TEST(ParameterChangesTest, ListsThatRecordKeepEveryPointAsAdded) {
  // In this mode addChange neither sorts nor merges, so both points at offset 100 survive, in the
  // order they were made.
  riser::host::ParameterChanges changes(2, 4, riser::host::PointOrder::asAdded);
  ASSERT_TRUE(changes.addChange(7, 300, 0.3));
  ASSERT_TRUE(changes.addChange(7, 100, 0.1));
  ASSERT_TRUE(changes.addChange(7, 100, 0.15));
  ASSERT_EQ(changes.getParameterCount(), 1);
  const std::vector<std::pair<int32, ParamValue>> expected{{300, 0.3}, {100, 0.1}, {100, 0.15}};
  EXPECT_EQ(points(*changes.getParameterData(0)), expected);
}

TEST(ParameterChangesTest, ACarelessOrFailingHostOnDemand) {
  riser::host::ParameterChanges changes(4, 4);
  // Points as given, and a second queue for the same parameter.
  riser::host::ParamValueQueue* first = changes.addQueue(5);
  ASSERT_NE(first, nullptr);
  // Adding directly to the queue bypasses the ordering that addChange applies in this same list,
  // which would have given {10, 0.2}, {40, 0.4}.
  first->add(40, 0.4).add(10, 0.1).add(10, 0.2);
  const std::vector<std::pair<int32, ParamValue>> asGiven{{40, 0.4}, {10, 0.1}, {10, 0.2}};
  EXPECT_EQ(points(*first), asGiven);
  changes.addMissingQueue();
  riser::host::ParamValueQueue* second = changes.addQueue(5);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The missing queue takes index 1 and is counted, so the second queue for parameter 5 sits at
  // index 2. A processor looping up to the count has to expect null. Lookups by id return the
  // first match.
  ASSERT_EQ(changes.getParameterCount(), 3);
  EXPECT_EQ(changes.getParameterData(1), nullptr) << "the missing queue";
  EXPECT_EQ(changes.findQueue(5), first);
  int32 index = -1;
  EXPECT_EQ(changes.addParameterData(5, index), first);
  EXPECT_EQ(index, 0);

  // Reads that fail from an index on, with junk in the outputs, and a count that lies.
  first->failGetPointFrom(1);
  // Neither starting value is a real point or the junk, so the checks below prove the outputs were
  // written.
  int32 offset = -1;
  ParamValue value = -1.0;
  EXPECT_EQ(first->getPoint(0, offset, value), kResultTrue);
  EXPECT_EQ(offset, 40);
  // Index 1 really holds {10, 0.1}. The failing read writes offset 0 and value 1.0 instead, both
  // plausible, so a processor that ignores the result would apply a wrong change.
  EXPECT_NE(first->getPoint(1, offset, value), kResultTrue);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(value, 1.0);
  // This queue has no points, so even index 0 fails while the count claims nine.
  second->reportPointCount(9);
  EXPECT_EQ(second->getPointCount(), 9);
  EXPECT_NE(second->getPoint(0, offset, value), kResultTrue);

  changes.refuseNewQueues(true);
  EXPECT_EQ(changes.addParameterData(6, index), nullptr);
  // Refusal comes before the lookup matters: parameter 5 has queues here, yet the change is turned
  // down.
  EXPECT_FALSE(changes.addChange(5, 0, 0.5)) << "even for a parameter it holds";
  changes.clear();
  EXPECT_NE(changes.addParameterData(6, index), nullptr) << "clearing takes queues again";
  riser::host::ParamValueQueue* reused = changes.addQueue(8);
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->getPointCount(), 0) << "a reused queue reports its real count";
  reused->add(3, 0.3);
  EXPECT_EQ(reused->getPoint(0, offset, value), kResultTrue) << "and reads again";
}

// The note-on and note-off for pitch 61 share offset 10 and must keep the order they were added
// in; swapped, the note would end before it starts and then hang.
TEST(EventListTest, EventsComeBackInSampleOrderStableWithinASample) {
  riser::host::EventList events(3);
  Event late = riser::host::noteOnEvent(50, 60, 1.0f);
  Event earlyA = riser::host::noteOnEvent(10, 61, 1.0f);
  Event earlyB = riser::host::noteOffEvent(10, 61);
  ASSERT_EQ(events.addEvent(late), kResultTrue);
  ASSERT_EQ(events.addEvent(earlyA), kResultTrue);
  ASSERT_EQ(events.addEvent(earlyB), kResultTrue);
  // Offset 0 would sort to the front, but a full list refuses the event rather than dropping a
  // stored one.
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

TEST(EventListTest, ACarelessOrFailingHostOnDemand) {
  riser::host::EventList events(2);
  // Unlike addEvent, this appends without sorting and returns the list for chaining, so the third
  // event is dropped without a result to check.
  events.add(riser::host::noteOnEvent(50, 60, 1.0f)).add(riser::host::noteOffEvent(10, 60)).add(
      riser::host::noteOnEvent(0, 1, 1.0f));
  ASSERT_EQ(events.getEventCount(), 2) << "appended as given, within capacity";
  Event e{};
  ASSERT_EQ(events.getEvent(0, e), kResultTrue);
  EXPECT_EQ(e.sampleOffset, 50);
  ASSERT_EQ(events.getEvent(1, e), kResultTrue);
  EXPECT_EQ(e.sampleOffset, 10);

  events.failGetEventFrom(1);
  EXPECT_EQ(events.getEvent(0, e), kResultTrue);
  // The stored event at index 1 is a note-off for pitch 60. The failing read hands back a note-on
  // for pitch 99, which a processor ignoring the result would play.
  EXPECT_NE(events.getEvent(1, e), kResultTrue);
  EXPECT_EQ(e.type, Event::kNoteOnEvent) << "junk in the output";
  EXPECT_EQ(e.noteOn.pitch, 99);
  events.clear();
  // The last two arguments are the note id and the bus index, read back below.
  Event late = riser::host::noteOnEvent(7, 62, 0.5f, 3, 1);
  ASSERT_EQ(events.addEvent(late), kResultTrue);
  ASSERT_EQ(events.getEvent(0, e), kResultTrue) << "clearing ends the failures";
  EXPECT_EQ(e.noteOn.noteId, 3);
  EXPECT_EQ(e.busIndex, 1);
}

TEST(HostMemoryStreamTest, HoldsTheStateAndSurvivesThePluginsReferences) {
  const std::vector<char> bytes{1, 2, 3, 4, 5};
  riser::host::HostMemoryStream stream(bytes);
  char buffer[8] = {};
  int32 read = 0;
  // Asking for eight bytes when five are left still succeeds, so the caller has to look at the
  // returned count.
  ASSERT_EQ(stream.read(buffer, 8, &read), kResultOk);
  EXPECT_EQ(read, 5);
  EXPECT_EQ(buffer[4], 5);
  char more[] = {6, 7};
  // The read left the position at 5, so these bytes land after the existing ones and the stream
  // grows. A null count pointer is accepted.
  ASSERT_EQ(stream.write(more, 2, nullptr), kResultOk);
  EXPECT_EQ(stream.bytes(), (std::vector<char>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(riser::host::HostMemoryStream().bytes().empty());

  // What a plug-in may do: hold a reference through queryInterface and drop it, or drop one it
  // never had. The stream stays (the host owns it) and the count shows what happened.
  void* asStream = nullptr;
  // A successful query adds a reference, taking the count from 1 to 2, which the caller must
  // release.
  ASSERT_EQ(stream.queryInterface(IBStream::iid, &asStream), kResultOk);
  EXPECT_EQ(stream.refCount(), 2);
  static_cast<IBStream*>(asStream)->release();
  EXPECT_EQ(stream.refCount(), 1);
  // This drops the host's own reference. The stream is a local variable, so deleting itself at
  // zero would be undefined behaviour; its bytes must stay readable.
  stream.release();
  EXPECT_EQ(stream.refCount(), 0);
  EXPECT_EQ(stream.bytes().size(), 7u) << "not deleted by its last release";
}

// On Linux the bundle's extension gives way to .so, while on Windows the binary keeps the full
// bundle name. With a trailing separator, the path's filename() is empty, so the name cannot be
// taken from it directly.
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
  // These cover UTF-8 lengths of one to four bytes. The pair 0xD83D, 0xDE00 combines to 0x10000 +
  // (0x3D << 10) + 0x200 = 0x1F600, which takes four.
  const char16 text[] = {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0};
  EXPECT_EQ(riser::host::toUtf8(text), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A low surrogate with no high one before it becomes U+FFFD, and the unit after it is kept. The
  // expected literal is split because B is a hex digit and would otherwise extend the \xBD escape.
  const char16 lone[] = {0xDC00, 0x42, 0};
  EXPECT_EQ(riser::host::toUtf8(lone),
            "\xEF\xBF\xBD"
            "B");
  // Stops at the unit limit even without a terminator.
  const char16 unterminated[] = {0x43, 0x44};
  // The limit counts UTF-16 units: with 1, the 0x44 is never converted, and no terminating zero is
  // needed.
  EXPECT_EQ(riser::host::toUtf8(unterminated, 1), "C");
}

}  // namespace
