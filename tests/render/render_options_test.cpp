// The command line of ascentra-render: defaults, every option's reading, and a table of bad
// inputs that must each give one line of error.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "params/param_ids.h"
#include "render/render_options.h"

namespace {

using namespace riser;
using namespace riser::render;

// Feeds argument lists straight to the command-line reader, without starting the tool, and checks
// the ParseResult that comes back. A list holds just the arguments, with no program name in front.
// Tests of good input first assert ok(), with the error text as the failure message, and then look
// at the action and the options; the table of bad inputs expects the opposite and searches the
// error text. One test goes a step further and turns the options into the starting sound values.
ParseResult parse(std::vector<std::string> args) { return parseRenderOptions(args); }

// Gives the output path alone, so the other fields show what a render gets when nothing is asked
// for.
TEST(RenderOptions, DefaultsMatchTheDocumentedHostSettings) {
  const ParseResult r = parse({"out.wav"});
  ASSERT_TRUE(r.ok()) << r.error;
  const RenderOptions& o = r.options;
  EXPECT_EQ(r.action, CommandAction::render);
  EXPECT_FALSE(o.module.has_value());
  EXPECT_TRUE(o.params.empty());
  EXPECT_EQ(o.sampleRate, 48000);
  EXPECT_EQ(o.blockSize, 512);
  // ASSERT rather than EXPECT, since the next line dereferences the optional and must not run when
  // it is empty.
  ASSERT_TRUE(o.tempo.has_value());
  EXPECT_EQ(*o.tempo, 120.0);
  EXPECT_EQ(o.timeSigNumerator, 4);
  EXPECT_EQ(o.timeSigDenominator, 4);
  EXPECT_EQ(o.start, StartMode::trigger);
  EXPECT_FALSE(o.note.has_value());
  EXPECT_FALSE(o.releaseAt.has_value());
  EXPECT_FALSE(o.playing);
  EXPECT_TRUE(o.events.empty());
  EXPECT_FALSE(o.seconds.has_value());
  EXPECT_EQ(o.floatBits, 32);
  EXPECT_FALSE(o.png.has_value());
  EXPECT_EQ(o.out, "out.wav");
}

// The values here differ from the defaults checked above, so an option that was accepted but
// dropped would show.
TEST(RenderOptions, ReadsEveryOption) {
  const ParseResult r = parse({"--module", "/b/X.vst3", "--param", "9=0.25", "--rate", "44100", "--block", "64",
                               "--tempo", "98.5", "--timesig", "7/8", "--note", "67,0.8", "--release-at", "2.25",
                               "--playing", "--seconds", "3", "--float", "64", "--png", "pic.png", "--quiet",
                               "take.wav"});
  ASSERT_TRUE(r.ok()) << r.error;
  const RenderOptions& o = r.options;
  EXPECT_EQ(*o.module, "/b/X.vst3");
  ASSERT_EQ(o.params.size(), 1u);
  EXPECT_EQ(o.params[0].id, 9u);
  EXPECT_EQ(o.params[0].normalized, 0.25);
  EXPECT_EQ(o.sampleRate, 44100);
  EXPECT_EQ(o.blockSize, 64);
  EXPECT_EQ(*o.tempo, 98.5);
  EXPECT_EQ(o.timeSigNumerator, 7);
  EXPECT_EQ(o.timeSigDenominator, 8);
  ASSERT_TRUE(o.note.has_value());
  EXPECT_EQ(o.note->pitch, 67);
  // 0.8 has no exact binary form, hence the comparison within a few units in the last place; 0.25,
  // 98.5 and 2.25 are exact and can use plain equality.
  EXPECT_DOUBLE_EQ(o.note->velocity, 0.8);
  EXPECT_EQ(*o.releaseAt, 2.25);
  EXPECT_TRUE(o.playing);
  EXPECT_EQ(*o.seconds, 3.0);
  EXPECT_EQ(o.floatBits, 64);
  EXPECT_EQ(*o.png, "pic.png");
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.out, "take.wav");
}

// An argument such as --param=9=0.5 has to be split at its first equals sign, leaving 9=0.5 as the
// value, which is then split again into id 9 and 0.5.
TEST(RenderOptions, EqualsSignFormReadsLikeTheSeparateValue) {
  const ParseResult joined = parse({"--rate=96000", "--param=9=0.5", "--tempo=none", "o.wav"});
  ASSERT_TRUE(joined.ok()) << joined.error;
  EXPECT_EQ(joined.options.sampleRate, 96000);
  ASSERT_EQ(joined.options.params.size(), 1u);
  EXPECT_EQ(joined.options.params[0].id, 9u);
  EXPECT_EQ(joined.options.params[0].normalized, 0.5);
  // The word none is a valid tempo and empties the optional, which otherwise holds 120.
  EXPECT_FALSE(joined.options.tempo.has_value());
}

// After the double dash, -h is taken as the output name; without it the same word asks for help,
// as a later test shows.
TEST(RenderOptions, DoubleDashEndsTheOptions) {
  const ParseResult r = parse({"--seconds", "1", "--", "-h"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.action, CommandAction::render);
  EXPECT_EQ(r.options.out, "-h");
}

TEST(RenderOptions, NoteVelocityDefaultsToFull) {
  const ParseResult r = parse({"--note", "48", "o.wav"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.note->pitch, 48);
  EXPECT_EQ(r.options.note->velocity, 1.0);
}

// Without --start, a --note selects the note start and its absence the trigger start. A --start
// note without --note fills in pitch 60, and of two --start options the last one counts.
TEST(RenderOptions, StartFollowsTheNoteUnlessGiven) {
  struct Case {
    std::vector<std::string> args;
    StartMode start;
    int pitch;  // of the note-on at frame 0; -1: none
  };
  const Case cases[] = {
      {{}, StartMode::trigger, -1},
      {{"--note", "48"}, StartMode::note, 48},
      {{"--start", "note", "--note", "50,0.5"}, StartMode::note, 50},
      {{"--start", "note"}, StartMode::note, 60},
      {{"--start", "trigger"}, StartMode::trigger, -1},
      {{"--start=none", "--release-at", "1"}, StartMode::none, -1},
      {{"--start", "none", "--start", "trigger"}, StartMode::trigger, -1},
  };
  // The rows leave out the output name, which is added to a copy here. That also makes args[0]
  // valid for the empty first row, whose label is then o.wav.
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("o.wav");
    const ParseResult r = parse(args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.start, c.start) << args[0];
    // -1 stands for an empty optional and cannot be mistaken for a MIDI pitch, as those run from 0
    // to 127.
    EXPECT_EQ(r.options.note ? r.options.note->pitch : -1, c.pitch) << args[0];
  }
  EXPECT_EQ(parse({"--start", "note", "o.wav"}).options.note->velocity, 1.0);
}

// The times rise along the command line, so each index below is the position of its --at among the
// arguments.
TEST(RenderOptions, ReadsTheIssueExampleOfTimedEvents) {
  const ParseResult r = parse({"--playing", "--at", "2.5:param:9=0.2", "--at", "3:note-on:67,0.8", "--at",
                               "4:transport:stop", "--at", "5:trigger", "--at", "6:stop", "--at", "7:note-off:67",
                               "--at", "8:transport:play", "--at", "9:note-on:60", "--at", "10:program:19", "--program",
                               "3", "o.wav"});
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& e = r.options.events;
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[8].kind, TimedEventKind::program);
  EXPECT_EQ(e[8].program, 19);
  // The separate --program lands in its own field and adds no event: nine --at options give nine
  // events.
  EXPECT_EQ(r.options.program, 3);
  EXPECT_EQ(e[0].seconds, 2.5);
  EXPECT_EQ(e[0].kind, TimedEventKind::param);
  EXPECT_EQ(e[0].id, 9u);
  EXPECT_DOUBLE_EQ(e[0].value, 0.2);
  EXPECT_EQ(e[1].kind, TimedEventKind::noteOn);
  EXPECT_EQ(e[1].pitch, 67);
  // The value field is shared between kinds: a normalized value for a parameter event, a velocity
  // for a note-on.
  EXPECT_DOUBLE_EQ(e[1].value, 0.8);
  EXPECT_EQ(e[2].kind, TimedEventKind::transportStop);
  EXPECT_EQ(e[3].kind, TimedEventKind::trigger);
  EXPECT_EQ(e[4].kind, TimedEventKind::stop);
  EXPECT_EQ(e[5].kind, TimedEventKind::noteOff);
  EXPECT_EQ(e[5].pitch, 67);
  EXPECT_EQ(e[6].kind, TimedEventKind::transportPlay);
  EXPECT_EQ(e[7].value, 1.0);  // velocity left out
  // The text keeps the argument as typed, including its time.
  EXPECT_EQ(e[0].text, "2.5:param:9=0.2");
}

// --plain goes through the shared mapping; the expected normalized values are the table's own
// arithmetic: linear (v - min) / (max - min), logarithmic ln(v / min) / ln(max / min), and the
// option index over the step count.
TEST(RenderOptions, PlainValuesAndOptionTextsMapToNormalized) {
  // Settings given with --plain end up in the same params list as --param, already converted, in
  // command-line order.
  const ParseResult r = parse({"--plain", "9=40", "--plain", "2=8", "--plain", "1=8 BARS", "--plain", "6=TAIL",
                               "--plain", "22=1/64", "--at", "1:plain:4=-30", "o.wav"});
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& p = r.options.params;
  ASSERT_EQ(p.size(), 5u);
  EXPECT_NEAR(p[0].normalized, 0.4, 1e-12);
  // The range is 0.25 to 60, so 8 / 0.25 = 32 and 60 / 0.25 = 240, which gives about 0.632.
  EXPECT_NEAR(p[1].normalized, std::log(32.0) / std::log(240.0), 1e-12);
  // 8 BARS is option 5 of 0..7, so seven steps divide the range.
  EXPECT_NEAR(p[2].normalized, 5.0 / 7.0, 1e-12);
  EXPECT_NEAR(p[3].normalized, 1.0, 1e-12);
  EXPECT_NEAR(p[4].normalized, 1.0, 1e-12);
  // A plain setting inside --at becomes a timed event and stays out of params, which is why that
  // list has five entries and not six.
  ASSERT_EQ(r.options.events.size(), 1u);
  EXPECT_EQ(r.options.events[0].id, static_cast<std::uint32_t>(kLowLevel));
  EXPECT_NEAR(r.options.events[0].value, 0.5, 1e-12);
}

// Parameter 9 is set twice, to 0.1 and then 0.6, and the later value must win.
TEST(RenderOptions, SoundValuesAreTheDefaultsWithTheLastSettingOfEachParameter) {
  const ParseResult r = parse({"--param", "9=0.1", "--param", "11=0.9", "--param", "9=0.6", "o.wav"});
  ASSERT_TRUE(r.ok()) << r.error;
  const SoundValues v = initialSoundValues(r.options);
  EXPECT_EQ(v[kNoiseLevel], 0.6);
  EXPECT_EQ(v[kToneLevel], 0.9);
  EXPECT_NEAR(v[kDuration], 4.0 / 7.0, 1e-12);  // untouched default
  // On this logarithmic range the maximum is 600 times the minimum, and the default lies 1600/3,
  // about 533, times above the minimum: roughly 0.98.
  EXPECT_NEAR(v[kFilterEnd], std::log(1600.0 / 3.0) / std::log(600.0), 1e-12);
  EXPECT_EQ(v[kTrigger], 0.0);
}

// Neither action needs an output file, and -h wins even when one is given. The parameter list
// refuses one, as the table below checks.
TEST(RenderOptions, HelpAndParameterListAreActions) {
  EXPECT_EQ(parse({"--help"}).action, CommandAction::help);
  EXPECT_EQ(parse({"o.wav", "-h"}).action, CommandAction::help);
  const ParseResult list = parse({"--list-params"});
  EXPECT_TRUE(list.ok()) << list.error;
  EXPECT_EQ(list.action, CommandAction::listParams);
}

// One row of the table; args is the complete command line, so the loop adds no output name to it.
struct BadInput {
  std::vector<std::string> args;
  const char* mentions;  // a part the message must name
};

// The expected parts are the option's name, the rejected text in quotes or the parameter's title,
// so a row fails if the input is refused for an unrelated reason that names something else.
const BadInput kBadInputs[] = {
    {{"--rate"}, "--rate: 1 required HZ missing"},  // CLI11's own words
    {{"--rate", "abc", "o.wav"}, "--rate"},
    {{"--rate", "0", "o.wav"}, "--rate"},
    {{"--rate", "44100.5", "o.wav"}, "--rate"},
    {{"--rate", "-48000", "o.wav"}, "--rate"},
    {{"--block", "0", "o.wav"}, "--block"},
    {{"--block", "2000000", "o.wav"}, "--block"},
    {{"--tempo", "-1", "o.wav"}, "--tempo"},
    {{"--tempo", "0", "o.wav"}, "--tempo"},
    {{"--tempo", "fast", "o.wav"}, "--tempo"},
    {{"--tempo", "nan", "o.wav"}, "--tempo"},
    {{"--tempo", "inf", "o.wav"}, "--tempo"},
    {{"--timesig", "4", "o.wav"}, "--timesig"},
    {{"--timesig", "0/4", "o.wav"}, "--timesig"},
    {{"--timesig", "4/0", "o.wav"}, "--timesig"},
    {{"--timesig", "4/x", "o.wav"}, "--timesig"},
    {{"--param", "9", "o.wav"}, "ID=NORMALIZED"},
    {{"--param", "34=0.5", "o.wav"}, "'34'"},
    {{"--param", "-1=0.5", "o.wav"}, "'-1'"},
    {{"--param", "x=0.5", "o.wav"}, "'x'"},
    {{"--param", "9=1.5", "o.wav"}, "'1.5'"},
    {{"--param", "9=-0.1", "o.wav"}, "'-0.1'"},
    {{"--param", "9=abc", "o.wav"}, "'abc'"},
    {{"--param", "9=", "o.wav"}, "normalized"},
    {{"--param", "29=1", "o.wav"}, "Trigger"},
    {{"--param", "30=1", "o.wav"}, "Stop all"},
    {{"--param", "32=0.5", "o.wav"}, "read-only"},
    {{"--plain", "9=101", "o.wav"}, "Noise level"},
    {{"--plain", "1=9 BARS", "o.wav"}, "Duration"},
    {{"--plain", "17=10", "o.wav"}, "Filter start"},
    {{"--note", "128", "o.wav"}, "--note"},
    {{"--note", "60,1.5", "o.wav"}, "velocity"},
    {{"--note", "60,0", "o.wav"}, "velocity"},
    {{"--note", "C4", "o.wav"}, "--note"},
    {{"--release-at", "-1", "o.wav"}, "--release-at"},
    {{"--start", "silence", "o.wav"}, "'silence' is not trigger, note or none"},
    {{"--start", "trigger", "--note", "60", "o.wav"}, "--start trigger and --note cannot be combined"},
    {{"--note", "60", "--start", "none", "o.wav"}, "--start none and --note cannot be combined"},
    {{"--at", "2", "o.wav"}, "SECONDS:EVENT"},
    {{"--at", "x:trigger", "o.wav"}, "--at"},
    {{"--at", "-1:trigger", "o.wav"}, "--at"},
    {{"--at", "1:jump", "o.wav"}, "'jump'"},
    {{"--at", "1:param:32=0.5", "o.wav"}, "read-only"},
    {{"--at", "1:param:9=2", "o.wav"}, "'2'"},
    {{"--at", "1:note-on:200", "o.wav"}, "MIDI pitch"},
    {{"--at", "1:note-on:60,1.2", "o.wav"}, "velocity"},
    {{"--at", "1:note-off:60,0.5", "o.wav"}, "MIDI pitch"},
    {{"--at", "1:transport:pause", "o.wav"}, "'transport:pause'"},
    {{"--at", "1:program:20", "o.wav"}, "program"},
    {{"--program", "x", "o.wav"}, "--program"},
    {{"--all-presets", "d", "--program", "2"}, "--program"},
    {{"--seconds", "0", "o.wav"}, "--seconds"},
    {{"--seconds", "4000", "o.wav"}, "--seconds"},
    {{"--float", "16", "o.wav"}, "--float"},
    {{"--png", "", "o.wav"}, "--png"},
    {{"--module", "", "o.wav"}, "--module"},
    {{"--frobnicate", "o.wav"}, "'--frobnicate'"},
    {{}, "no output file"},
    {{"a.wav", "b.wav"}, "'a.wav' and 'b.wav'"},
    {{"--list-params", "o.wav"}, "--list-params"},
};

// Uses EXPECT throughout, so one failing row does not hide those after it.
TEST(RenderOptions, BadInputsGiveOneLineNamingTheProblem) {
  for (const BadInput& bad : kBadInputs) {
    std::string joined;
    // The brackets make an empty argument visible in the failure message, as [] for the empty
    // --png path.
    for (const std::string& a : bad.args) joined += "[" + a + "] ";
    const ParseResult r = parse(bad.args);
    EXPECT_FALSE(r.ok()) << joined;
    EXPECT_NE(r.error.find(bad.mentions), std::string::npos) << joined << "-> " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined << "-> " << r.error;
  }
}

}  // namespace
