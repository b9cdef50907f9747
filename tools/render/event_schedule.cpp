/*
 * Turns the render options into one frame-ordered timeline and predicts from it where phrases
 * start and may end. buildSchedule collects the requests through requestedEntries, settles the
 * stop values in time order, then replays the items frame by frame into the phrase starts, end
 * candidates and longest release. planBlock later cuts the finished timeline into blocks, and
 * playingAt supplies each block's transport flag. Both rely on the items staying sorted by frame.
 * The replay and the block split follow the same rule for points of one frame: first appearance
 * sets the order, and the last value counts.
 */
#include "render/event_schedule.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "params/command_params.h"
#include "params/number_text.h"
#include "params/trigger_rule.h"
#include "presets/factory_bank.h"
#include "render/phrase_timing.h"

namespace riser::render {

namespace {

// A requested item before stop points get their values, which depend on what happened before
// them in time.
struct Entry {
  // Sort key; add and click keep it equal to item.frame, so either can be compared after sorting.
  std::int64_t frame = 0;
  ScheduleItem item;
  bool flips = false;    // a stop point: the value is the opposite of the current one
  bool release = false;  // the release of a trigger's click, a frame after its press
  std::string source;    // the option, for messages
};

// 0.5 counts as on, so 0.5 flips to 0 and 0.49 flips to 1.
double flipped(double current) { return current >= 0.5 ? 0.0 : 1.0; }

// Starts from six decimals and strips the padding: 1.500000 becomes 1.5 and 2.000000 becomes 2.
// The fixed decimals matter, because the zero stripping stops at the point and so cannot eat into
// a whole number such as 10.
std::string secondsText(double s) {
  std::string t = formatFixed(s, 6);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// Entries are added in order of precedence within a frame: program, start, release, then the timed
// events. The stable sort at the end keeps that order for equal frames.
std::vector<Entry> requestedEntries(const RenderOptions& o) {
  std::vector<Entry> entries;
  auto add = [&](double seconds, ScheduleItem item, bool flips, std::string source) {
    // Overwrites the frame, so the 0 that callers put first in each ScheduleItem is only a
    // placeholder.
    item.frame = frameAt(seconds, o.sampleRate);
    entries.push_back(Entry{item.frame, item, flips, false, std::move(source)});
  };
  // A click of TRIGGER, as the editor sends one: the press, and the release a frame later.
  auto click = [&](double seconds, std::string source) {
    add(seconds, ScheduleItem{0, ItemKind::point, kTrigger, 1.0, 0, false}, false, source);
    // The release needs a frame of its own: a parameter's queue keeps one point per frame, so a
    // release on the press's frame would replace the press. Being counted in frames, the gap does
    // not depend on the sample rate.
    ScheduleItem release{entries.back().frame + 1, ItemKind::point, kTrigger, 0.0, 0, false};
    entries.push_back(Entry{release.frame, release, false, true, std::move(source)});
  };
  // The pitch that --release-at lets go of: the requested note's, or 60 when none was given.
  const int rootPitch = o.note ? o.note->pitch : 60;
  // A program choice at frame 0 comes before the first phrase, which takes its length from it.
  if (o.program) {
    add(0.0, ScheduleItem{0, ItemKind::point, kProgramParamId, factoryProgramValue(*o.program), 0, false}, false,
        "--program");
  }
  switch (o.start) {
    case StartMode::trigger:
      click(0.0, "the start trigger");
      break;
    case StartMode::note: {
      const NoteSetting note = o.note.value_or(NoteSetting{});
      add(0.0, ScheduleItem{0, ItemKind::noteOn, 0, note.velocity, note.pitch, false}, false, "--note");
      break;
    }
    case StartMode::none:
      break;
  }
  if (o.releaseAt) {
    add(*o.releaseAt, ScheduleItem{0, ItemKind::noteOff, 0, 0.0, rootPitch, false}, false,
        "--release-at " + secondsText(*o.releaseAt));
  }
  for (const TimedEvent& e : o.events) {
    ScheduleItem item;
    bool flips = false;
    switch (e.kind) {
      case TimedEventKind::trigger:
        click(e.seconds, "--at " + e.text);
        // click has already added both entries, so the shared add after the switch must not run.
        continue;
      case TimedEventKind::stop:
        item = ScheduleItem{0, ItemKind::point, kStopAll, 0.0, 0, false};
        // The 0.0 above is provisional. buildSchedule fills in the value once the entries are in
        // time order.
        flips = true;
        break;
      case TimedEventKind::param:
        item = ScheduleItem{0, ItemKind::point, e.id, e.value, 0, false};
        break;
      case TimedEventKind::program:
        item = ScheduleItem{0, ItemKind::point, kProgramParamId, factoryProgramValue(e.program), 0, false};
        break;
      case TimedEventKind::noteOn:
        item = ScheduleItem{0, ItemKind::noteOn, 0, e.value, e.pitch, false};
        break;
      case TimedEventKind::noteOff:
        item = ScheduleItem{0, ItemKind::noteOff, 0, 0.0, e.pitch, false};
        break;
      case TimedEventKind::transportPlay:
      case TimedEventKind::transportStop:
        item = ScheduleItem{0, ItemKind::transport, 0, 0.0, 0, e.kind == TimedEventKind::transportPlay};
        break;
    }
    add(e.seconds, item, flips, "--at " + e.text);
  }
  // Stable: events of one frame keep their command-line order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
  return entries;
}

// Replays one frame's items the way the processor takes them: each parameter's queue holds one
// point per frame (the last), the queues apply in order of first appearance, then the notes.
void replayFrame(const std::vector<ScheduleItem>& items, std::size_t begin, std::size_t end,
                 const HostTiming& timing, int sampleRate, SoundValues& applied, EventSchedule& out) {
  // Needs a non-empty range whose items share one frame, and point ids below kProcessedParamCount,
  // since they index the array of last values directly.
  std::vector<std::uint32_t> order;
  std::array<double, kProcessedParamCount> last{};
  for (std::size_t i = begin; i < end; ++i) {
    const ScheduleItem& it = items[i];
    if (it.kind != ItemKind::point) continue;
    if (std::find(order.begin(), order.end(), it.id) == order.end()) order.push_back(it.id);
    last[it.id] = it.value;
  }
  const std::int64_t frame = items[begin].frame;
  auto startPhrase = [&] {
    // The length is fixed from the values applied so far, so later changes do not move this end. A
    // phrase of 1.5 s starting at frame 100 at 48000 Hz ends at frame 72100.
    const double length = phraseSeconds(applied, timing);
    const std::int64_t naturalEnd = frame + std::llround(length * sampleRate);
    out.starts.push_back(PhraseStart{frame, naturalEnd});
    out.endCandidates.push_back(naturalEnd);
  };
  for (std::uint32_t id : order) {
    // A program sets the factory preset's sound, as the processor does.
    if (id == kProgramParamId) {
      const SoundSettings& sound = kFactoryPresets()[static_cast<std::size_t>(factoryProgramIndex(last[id]))].values;
      // Only the sound parameters are overwritten. A point whose queue comes after the program's
      // in this frame is applied on top of the preset.
      for (const ParamId p : kSoundParams) applied[p] = sound[p];
      continue;
    }
    if (!isParamId(id)) continue;
    // Read before the overwrite, because the trigger rule compares the old value with the new one.
    const double old = applied[id];
    applied[id] = last[id];
    // The renders write states of the momentary trigger: a phrase starts where it is pressed.
    if (id == kTrigger && triggerStartsPhrase(TriggerRule::rise, old, last[id])) startPhrase();
    // Any Stop all point counts, whatever its value: the list holds frames where a phrase may end,
    // not where one must.
    if (id == kStopAll) out.endCandidates.push_back(frame);
  }
  // Notes come after all points of the frame, so a phrase started by a note takes its length from
  // the values just set.
  for (std::size_t i = begin; i < end; ++i) {
    const ScheduleItem& it = items[i];
    // A note-on with velocity 0 is a note-off by MIDI convention, so it falls through to the end
    // candidates.
    if (it.kind == ItemKind::noteOn && it.value > 0.0) {
      startPhrase();
    } else if (it.kind == ItemKind::noteOn || it.kind == ItemKind::noteOff) {
      out.endCandidates.push_back(frame);
    } else if (it.kind == ItemKind::transport && !it.playing) {
      out.endCandidates.push_back(frame);
    }
  }
  // Taken once the whole frame is applied, so a Release value replaced within the same frame does
  // not count.
  out.maxReleaseSeconds = std::max(out.maxReleaseSeconds, releaseSeconds(applied));
}

}  // namespace

std::int64_t frameAt(double seconds, int sampleRate) {
  return std::llround(seconds * static_cast<double>(sampleRate));
}

ScheduleResult buildSchedule(const RenderOptions& options) {
  ScheduleResult result;
  EventSchedule& s = result.schedule;
  s.initiallyPlaying = options.playing;
  // At least one frame, even when the requested time rounds to 0.
  if (options.seconds) s.fixedFrames = std::max<std::int64_t>(1, frameAt(*options.seconds, options.sampleRate));

  std::vector<Entry> entries = requestedEntries(options);
  SoundValues tracked = initialSoundValues(options);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    // A release that would come after the end changes nothing the render holds.
    if (e.release && s.fixedFrames && e.frame >= *s.fixedFrames) continue;
    if (e.release) {
      for (const Entry& other : entries) {
        // Clicks at frames 100 and 101 collide: the first release and the second press both fall
        // on 101, and only the later point would survive. Two clicks on the same frame pass, as
        // their releases are not compared with each other.
        if (other.frame == e.frame && !other.release && other.item.kind == ItemKind::point && other.item.id == kTrigger) {
          result.error = other.source + ": lies one frame after another trigger, whose release it would replace";
          return result;
        }
      }
    }
    if (s.fixedFrames && e.frame >= *s.fixedFrames) {
      // The end is exclusive: with 100 fixed frames the last usable frame is 99. The schedule is
      // only partly filled on this return.
      result.error = e.source + ": lies at or after the end of the render (--seconds " +
                     secondsText(*options.seconds) + ")";
      return result;
    }
    if (e.item.kind == ItemKind::point) {
      // Works because entries arrive in time order. Starting from 0, stop events at 1 s and 2 s
      // get the values 1 and 0.
      if (e.flips) e.item.value = flipped(tracked[e.item.id]);
      if (isParamId(e.item.id)) tracked[e.item.id] = e.item.value;
    }
    s.items.push_back(e.item);
  }
  s.lastItemFrame = s.items.empty() ? 0 : s.items.back().frame;

  const HostTiming timing{options.tempo, options.timeSigNumerator, options.timeSigDenominator};
  // A second, fresh set of values: tracked has already run to the end of the timeline. The release
  // is taken here too, so a timeline without items still has one.
  SoundValues applied = initialSoundValues(options);
  s.maxReleaseSeconds = releaseSeconds(applied);
  for (std::size_t begin = 0; begin < s.items.size();) {
    std::size_t end = begin;
    while (end < s.items.size() && s.items[end].frame == s.items[begin].frame) ++end;
    replayFrame(s.items, begin, end, timing, options.sampleRate, applied, s);
    begin = end;
  }
  // A phrase's natural end is pushed when it starts, ahead of earlier frames found later, so the
  // list is not yet in order.
  std::sort(s.endCandidates.begin(), s.endCandidates.end());
  return result;
}

bool playingAt(const EventSchedule& schedule, std::int64_t blockStart) {
  bool playing = schedule.initiallyPlaying;
  for (const ScheduleItem& it : schedule.items) {
    // A change exactly at the block's start counts. One inside the block shows only in a block
    // that starts at or after it.
    if (it.frame > blockStart) break;
    if (it.kind == ItemKind::transport) playing = it.playing;
  }
  return playing;
}

BlockPlan planBlock(const EventSchedule& schedule, std::int64_t start, std::int32_t maxLength) {
  BlockPlan plan;
  plan.start = start;
  plan.length = std::max<std::int32_t>(maxLength, 0);
  plan.playing = playingAt(schedule, start);

  const auto& items = schedule.items;
  // Items before start are left out, so blocks must follow each other without gaps for none to be
  // lost.
  auto it = std::lower_bound(items.begin(), items.end(), start,
                             [](const ScheduleItem& item, std::int64_t f) { return item.frame < f; });
  std::vector<std::uint32_t> queueOrder;  // as the host's change list will hold them
  while (it != items.end() && it->frame < start + plan.length) {
    const std::int64_t frame = it->frame;
    auto frameEnd = it;
    while (frameEnd != items.end() && frameEnd->frame == frame) ++frameEnd;

    // The queue positions this frame's parameters would get, in command-line order.
    std::vector<std::uint32_t> order = queueOrder;
    std::vector<std::size_t> positions;
    for (auto p = it; p != frameEnd; ++p) {
      if (p->kind != ItemKind::point) continue;
      auto found = std::find(order.begin(), order.end(), p->id);
      if (found == order.end()) {
        order.push_back(p->id);
        found = order.end() - 1;
      }
      const auto position = static_cast<std::size_t>(found - order.begin());
      // A repeated id counts once, at its first appearance.
      if (std::find(positions.begin(), positions.end(), position) == positions.end()) {
        positions.push_back(position);
      }
    }
    if (!std::is_sorted(positions.begin(), positions.end()) && frame > start) {
      // If frame 10 sets A then B and frame 20 sets B then A, the positions at 20 are 1, 0, so the
      // block ends before frame 20. A block starting at 20 begins with no queues and takes B
      // first. Requiring a frame past start keeps the length above zero.
      plan.length = static_cast<std::int32_t>(frame - start);
      break;
    }
    queueOrder = std::move(order);

    const auto offset = static_cast<std::int32_t>(frame - start);
    for (auto p = it; p != frameEnd; ++p) {
      if (p->kind == ItemKind::point) {
        plan.points.push_back(BlockPoint{p->id, offset, p->value});
      } else if (p->kind == ItemKind::noteOn || p->kind == ItemKind::noteOff) {
        // Offsets count from the block's start. Transport items are not copied, since plan.playing
        // carries their effect.
        plan.notes.push_back(BlockNote{p->kind == ItemKind::noteOn, offset, p->pitch, p->value});
      }
    }
    it = frameEnd;
  }
  return plan;
}

}  // namespace riser::render
