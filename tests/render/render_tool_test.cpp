// Runs the built ascentra-render (its path is the first argument) and reads what it wrote with
// libsndfile: length, channels, sample format, 32- against 64-bit processing, the automatic
// length, the picture, presets as the starting sound, --all-presets, and bad inputs that must
// exit with status 2 and one line on stderr.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "presets/factory_bank.h"
#include "presets/preset_file.h"
#include "support/png_size.h"

namespace {

namespace fs = std::filesystem;

// Starts the built tool as a separate process for each render and judges it by its exit status,
// its captured output and the files it leaves. The fixture gives each test its own temporary
// folder; its render method quotes the arguments, runs the command through the shell, waits, and
// returns a ToolRun. Tests then load the WAV files as doubles and compare lengths, peaks or whole
// sample lists. The two paths here are shared by the tests, so main has to fill them before the
// tests run. Unless a rate is given, expected frame counts rest on 48000 frames a second.
std::string gTool;           // set by main
// Used to find the file that the program and .vstpreset test compares with the bank.
fs::path gVstPresets;        // the build tree's factory .vstpreset files, set by main

// The status stays -1 when there was no normal exit. That matches neither 0 nor 2, the two values
// the tests expect.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Inside single quotes the shell leaves each character alone except the single quote itself. That
// one is written by closing the quotes, adding an escaped quote and opening them again: a'b
// becomes 'a'\''b'. An empty argument becomes '' and so is still passed on.
std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes as they are,
// which the PNG and preset tests need.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct WavData {
  // Zeroed because libsndfile wants the format field to be 0 when a file is opened for reading.
  SF_INFO info{};
  // Channel c of frame f is at f * channels + c, so a stereo frame f occupies f * 2 and f * 2 + 1.
  std::vector<double> samples;  // interleaved
};

// Gives false both for a file that does not open and for one that holds fewer frames than its
// header claims.
bool readWav(const fs::path& p, WavData& wav) {
  SNDFILE* f = sf_open(p.c_str(), SFM_READ, &wav.info);
  if (f == nullptr) return false;
  wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
  // This call counts in frames, not samples, so the buffer has to hold frames times channels
  // values. Samples stored as 32-bit floats are widened to double.
  const sf_count_t read = sf_readf_double(f, wav.samples.data(), wav.info.frames);
  sf_close(f);
  return read == wav.info.frames;
}

// Takes the largest magnitude over both channels; the result is 0.0 for a file without frames.
double peakOf(const WavData& wav) {
  double peak = 0.0;
  for (double v : wav.samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

// Width and height from a PNG's header; 0 x 0 when it is no PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& p) {
  // The qualified name is needed: a plain pngSize would find this very function, since a string
  // converts to a path, and it would call itself without end.
  return riser::test::pngSize(readText(p));
}

// GoogleTest builds a new fixture object for each test, so files written by one test are not seen
// by the next.
class RenderTool : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time apart. A folder left
  // behind by an earlier process with the same id is cleared first.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("ascentra-render-test-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The error code form reports a failed removal without throwing, so leftover files do not fail a
  // test that passed.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Builds 'tool' 'arg' ... >'stdout.txt' 2>'stderr.txt' and returns after the tool has ended, so
  // its files can be read at once.
  ToolRun render(const std::vector<std::string>& args) {
    std::string command = shellQuoted(gTool);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + string.
    for (const std::string& a : args) {
      command += ' ';
      command += shellQuoted(a);
    }
    const fs::path out = dir_ / "stdout.txt";
    const fs::path err = dir_ / "stderr.txt";
    command += " >";
    command += shellQuoted(out.string());
    // The space before the 2 matters: joined to the quoted path it would become part of that
    // file's name, and stdout would be redirected a second time.
    command += " 2>";
    command += shellQuoted(err.string());
    ToolRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, so it has to be unpacked.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText(out);
    run.err = readText(err);
    // Both captures are read by now; removing them leaves just the tool's own files in the folder.
    fs::remove(out);
    fs::remove(err);
    return run;
  }

  // Only forms the path; nothing is created.
  fs::path file(const std::string& name) const { return dir_ / name; }

  fs::path dir_;
};

// None of the three lengths is a whole number of blocks (24000 / 256 = 93.75), so the last block
// has to be cut to reach the exact count.
TEST_F(RenderTool, FixedLengthWritesThatManyStereoFloatFrames) {
  struct Case {
    std::vector<std::string> args;
    int rate;
    sf_count_t frames;
  };
  const Case cases[] = {
      {{"--seconds", "0.5", "--block", "256"}, 48000, 24000},
      {{"--seconds", "0.25", "--rate", "44100"}, 44100, 11025},
      {{"--seconds", "0.3333", "--block", "1000"}, 48000, 15998},  // round(15998.4)
  };
  for (const Case& c : cases) {
    // The rows share one output name, so the second and third renders also have to replace an
    // existing file.
    std::vector<std::string> args = c.args;
    args.push_back("--quiet");
    args.push_back(file("fixed.wav").string());
    const ToolRun run = render(args);
    ASSERT_EQ(run.status, 0) << run.err;
    WavData wav;
    ASSERT_TRUE(readWav(file("fixed.wav"), wav));
    EXPECT_EQ(wav.info.frames, c.frames);
    EXPECT_EQ(wav.info.channels, 2);
    EXPECT_EQ(wav.info.samplerate, c.rate);
    // The format field packs the container and the sample type into one number; the two masks take
    // them apart.
    EXPECT_EQ(wav.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    EXPECT_EQ(wav.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    // A successful render must not leave its .partial companion behind.
    EXPECT_FALSE(fs::exists(file("fixed.wav.partial")));
  }
}

// Renders one sound twice, changing nothing but the sample width, and expects each 32-bit sample
// to be the rounded 64-bit one.
TEST_F(RenderTool, SixtyFourBitRenderAgreesWithThirtyTwoBitToFloatPrecision) {
  const std::vector<std::string> sound{"--seconds", "1", "--plain", "9=60", "--plain", "4=-12", "--quiet"};
  std::vector<std::string> a = sound;
  a.push_back(file("f32.wav").string());
  std::vector<std::string> b = sound;
  b.insert(b.end(), {"--float", "64", file("f64.wav").string()});
  ASSERT_EQ(render(a).status, 0);
  ASSERT_EQ(render(b).status, 0);

  WavData f32;
  WavData f64;
  ASSERT_TRUE(readWav(file("f32.wav"), f32));
  ASSERT_TRUE(readWav(file("f64.wav"), f64));
  EXPECT_EQ(f32.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
  EXPECT_EQ(f64.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_DOUBLE);
  // Equal lengths are asserted first because the loop below uses one index for both sample lists.
  ASSERT_EQ(f32.info.frames, 48000);
  ASSERT_EQ(f64.info.frames, 48000);

  double peak = 0.0;
  // Mismatches are counted and reported once, as a check per sample could print a failure for each
  // of some 96000 values.
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < f64.samples.size(); ++i) {
    // The 64-bit sample serves as the exact value. For 0.5 the allowed difference is 0.5 * 2^-24,
    // about 3e-8; the added 1e-38 covers values so near zero that a float loses its relative
    // precision.
    const double wide = f64.samples[i];
    peak = std::max(peak, std::fabs(wide));
    // Rounding a double to float moves it by at most half a float step: 2^-24 relative.
    if (std::fabs(f32.samples[i] - wide) > std::fabs(wide) * 0x1p-24 + 1e-38) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_GT(peak, 1e-4) << "the comparison needs a sounding render";
}

// No --seconds is given, so the tool has to find the end from the sound itself.
TEST_F(RenderTool, AutomaticLengthEndsHalfASecondAfterACutPhrase) {
  // "1/4 BAR" at 120 BPM: a 0.5 s rise, a 5 ms cut, then silence.
  const ToolRun run = render({"--plain", "1=1/4 BAR", "--quiet", file("short.wav").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  WavData wav;
  ASSERT_TRUE(readWav(file("short.wav"), wav));
  // One beat at 120 BPM lasts 0.5 s, which is 24000 frames.
  const sf_count_t phrase = 24000;
  const sf_count_t silence = 24000;
  EXPECT_GE(wav.info.frames, phrase + silence);
  // The upper limit adds the 5 ms cut, 240 frames, and one default block of 512, so the length
  // must lie between 48000 and 48752.
  EXPECT_LE(wav.info.frames, phrase + 240 + silence + 512);
  // The last half second is below -120 dBFS, the phrase before it is not.
  double tail = 0.0;
  // Scans the final 24000 frames in both channels.
  for (sf_count_t f = wav.info.frames - silence; f < wav.info.frames; ++f) {
    tail = std::max({tail, std::fabs(wav.samples[f * 2]), std::fabs(wav.samples[f * 2 + 1])});
  }
  double rise = 0.0;
  // Looks at the second half of the phrase, frames 12000 to 23999, in the left channel.
  for (sf_count_t f = phrase / 2; f < phrase; ++f) rise = std::max(rise, std::fabs(wav.samples[f * 2]));
  EXPECT_LT(tail, 1e-6);
  EXPECT_GT(rise, 1e-4);
  // The file ends exactly half a second after the last frame that sounds: the last block is cut
  // there, not written whole.
  const sf_count_t lastLoud = wav.info.frames - silence - 1;
  // Uses the same 1e-6 limit as the tail, which is -120 dBFS. With the frame before the tail at or
  // above it and the tail below it, the end is fixed to the exact frame.
  EXPECT_GE(std::max(std::fabs(wav.samples[lastLoud * 2]), std::fabs(wav.samples[lastLoud * 2 + 1])), 1e-6);
}

TEST_F(RenderTool, NoteGateReleaseEndsTheRenderBeforeThePhraseWould) {
  // A 4-bar phrase (8 s) released by the note-off at 1 s, no echo or reverb to ring on.
  const ToolRun run = render({"--plain", "5=NOTE GATE", "--plain", "7=0.02", "--plain", "25=0", "--plain", "26=0",
                          "--note", "64,0.9", "--release-at", "1", "--quiet", file("gate.wav").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  WavData wav;
  ASSERT_TRUE(readWav(file("gate.wav"), wav));
  // The shortest allowed result is the note-off at 1 s plus half a second of silence, 72000
  // frames.
  EXPECT_GE(wav.info.frames, 48000 + 24000);
  // Two seconds leave room for the 0.02 s release, yet stay far below the 8 s phrase, so a
  // note-off without effect would fail here.
  EXPECT_LT(wav.info.frames, 2 * 48000);
}

// The first render has no event at all, and the second has one note at 0.5 s, which is frame
// 24000.
TEST_F(RenderTool, StartNoneIsSilentUntilTheFirstAtEvent) {
  ASSERT_EQ(render({"--start", "none", "--quiet", file("silence.wav").string()}).status, 0);
  WavData silence;
  ASSERT_TRUE(readWav(file("silence.wav"), silence));
  EXPECT_EQ(silence.info.frames, 24000) << "half a second of silence, then the end";
  EXPECT_EQ(peakOf(silence), 0.0);

  const ToolRun run = render({"--start", "none", "--at", "0.5:note-on:60", "--seconds", "1.5", "--quiet",
                              file("late.wav").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  WavData late;
  ASSERT_TRUE(readWav(file("late.wav"), late));
  ASSERT_EQ(late.info.frames, 72000);
  double before = 0.0;
  double after = 0.0;
  for (sf_count_t i = 0; i < late.info.frames * 2; ++i) {
    // The reference picks which of the two peaks this sample updates. The index counts interleaved
    // samples, so the note starts at 24000 * 2.
    double& peak = i < 24000 * 2 ? before : after;
    peak = std::max(peak, std::fabs(late.samples[static_cast<std::size_t>(i)]));
  }
  EXPECT_EQ(before, 0.0) << "nothing sounds before the note";
  EXPECT_GT(after, 1e-4);
}

TEST_F(RenderTool, PictureIsAPngOfTheDocumentedSize) {
  const ToolRun run =
      render({"--seconds", "1", "--quiet", "--png", file("pic.png").string(), file("pic.wav").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string png = readText(file("pic.png"));
  // The checks below read up to byte 23, so a shorter file has to stop the test here.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // PNG stores its numbers with the highest byte first. Going through unsigned char keeps bytes of
  // 0x80 and above from turning negative where char is signed.
  auto be32 = [&](std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  // The 8-byte signature and a 4-byte chunk length come first, so the chunk type is at 12, the
  // width at 16 and the height at 20.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), 1600u);
  EXPECT_EQ(be32(20), 1000u);
}

// Run without --quiet: the progress text is expected on stderr and the summary on stdout, with 6 *
// 48000 = 288000 frames.
TEST_F(RenderTool, ProgressAndSummaryForLongerRenders) {
  const ToolRun run = render({"--seconds", "6", file("long.wav").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("of audio in"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("288000 frames"), std::string::npos) << run.out;
}

TEST_F(RenderTool, BadInputsExitWithStatusTwoAndOneLine) {
  // An existing but empty folder with the bundle's extension, as opposed to the missing path in
  // the row before it.
  const fs::path notABundle = file("empty.vst3");
  fs::create_directories(notABundle);
  const std::vector<std::vector<std::string>> cases{
      {"--frobnicate"},
      {"--rate", "fast"},
      {"--param", "77=0.5"},
      {"--param", "9=2"},
      {"--rate", "7999"},  // the plug-in refuses it
      {"--module", file("missing.vst3").string()},
      {"--module", notABundle.string()},
      {"--seconds", "1", "--at", "2:trigger"},
      {"--png", file("no/such/folder/p.png").string()},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c;
    args.push_back(file("bad.wav").string());
    const ToolRun run = render(args);
    std::string joined;
    for (const std::string& a : c) joined += a + " ";
    EXPECT_EQ(run.status, 2) << joined << run.err;
    // Has to stop the test on empty output: size() - 1 would then wrap round to npos, which is
    // also what find returns, and the next check would pass.
    ASSERT_FALSE(run.err.empty()) << joined;
    // The first line break must be the last character, which means one line and nothing after it.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << joined << run.err;
    EXPECT_FALSE(fs::exists(file("bad.wav"))) << joined;
    EXPECT_FALSE(fs::exists(file("bad.wav.partial"))) << joined;
  }
  // The loop adds its own writable output path, so a missing output folder and a call with no
  // arguments are run separately.
  const ToolRun noFolder = render({"--seconds", "1", file("no/such/folder/x.wav").string()});
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_EQ(noFolder.err.find('\n'), noFolder.err.size() - 1) << noFolder.err;
  const ToolRun noOutput = render({});
  EXPECT_EQ(noOutput.status, 2);
  EXPECT_EQ(noOutput.err.find('\n'), noOutput.err.size() - 1) << noOutput.err;
}

TEST_F(RenderTool, PresetReachesThePluginAndParamsOverrideIt) {
  // "01 / White Horizon" has no tone and no effect layer: without its noise nothing is left to
  // sound, while the defaults' tone layer still sounds without noise.
  const std::vector<std::string> common{"--seconds", "1", "--quiet"};
  // Renders to the given name and returns the peak. The file stays in the test's folder, which
  // lets the comparison further down read preset.wav again.
  auto peak = [&](std::vector<std::string> args, const std::string& name) {
    args.insert(args.end(), common.begin(), common.end());
    args.push_back(file(name).string());
    const ToolRun run = render(args);
    EXPECT_EQ(run.status, 0) << run.err;
    WavData wav;
    EXPECT_TRUE(readWav(file(name), wav)) << name;
    return peakOf(wav);
  };
  EXPECT_GT(peak({"--preset", "0"}, "preset.wav"), 1e-4);
  // Exactly zero is expected: the --plain setting has to replace the preset's noise level, not be
  // overwritten by it.
  EXPECT_EQ(peak({"--preset", "0", "--plain", "9=0"}, "preset-no-noise.wav"), 0.0);
  EXPECT_GT(peak({"--plain", "9=0"}, "defaults-no-noise.wav"), 1e-4);

  // The same sound from a user preset file renders the same samples.
  riser::PresetData copy;
  copy.name = "White Horizon copy";
  // Takes the values of the bank's first preset under another name, so equal samples show that the
  // values alone decide the sound.
  copy.values = riser::kFactoryPresets()[0].values;
  std::string error;
  ASSERT_TRUE(riser::savePresetFile(file("copy.ascpreset"), copy, error)) << error;
  EXPECT_GT(peak({"--preset-file", file("copy.ascpreset").string()}, "from-file.wav"), 1e-4);
  WavData fromBank;
  WavData fromFile;
  ASSERT_TRUE(readWav(file("preset.wav"), fromBank));
  ASSERT_TRUE(readWav(file("from-file.wav"), fromFile));
  // Vector equality covers the length as well as each sample, with no tolerance.
  EXPECT_EQ(fromFile.samples, fromBank.samples);
}

TEST_F(RenderTool, ProgramChangesAndVstPresetFilesReachThePlugin) {
  // Returns the whole WAV rather than its peak, as the tests below compare samples and lengths.
  const auto rendered = [&](std::vector<std::string> args, const std::string& name) {
    args.push_back("--quiet");
    args.push_back(file(name).string());
    const ToolRun run = render(args);
    EXPECT_EQ(run.status, 0) << run.err;
    WavData wav;
    EXPECT_TRUE(readWav(file(name), wav)) << name;
    return wav;
  };
  // A factory preset's file of the build renders as that preset.
  const WavData fromBank = rendered({"--preset", "16", "--seconds", "1"}, "bank.wav");
  // Indexes count from 0 and the names from 1, so --preset 16 belongs to the file numbered 17.
  const fs::path vstPreset = gVstPresets / "17 - Short Transition.vstpreset";
  ASSERT_TRUE(fs::exists(vstPreset)) << vstPreset;
  const WavData fromVstPreset = rendered({"--preset-file", vstPreset.string(), "--seconds", "1"}, "vstpreset.wav");
  EXPECT_GT(peakOf(fromBank), 1e-4);
  EXPECT_EQ(fromVstPreset.samples, fromBank.samples);

  // "17 / Short Transition" is shorter than the defaults' riser: a program change to it at
  // frame 0, as a host sends one, gives the render that preset's length.
  const WavData byPreset = rendered({"--preset", "16"}, "preset-length.wav");
  // Without --seconds the tool picks the length, so an equal frame count shows that the program
  // change was taken into account.
  const WavData byProgram = rendered({"--program", "16"}, "program-length.wav");
  const WavData byDefault = rendered({}, "default-length.wav");
  EXPECT_EQ(byProgram.info.frames, byPreset.info.frames);
  EXPECT_LT(byProgram.info.frames, byDefault.info.frames);
  // Chosen later, the program takes over where it comes: the defaults' first second, then the
  // preset's sound.
  const WavData later = rendered({"--at", "1:program:16", "--seconds", "2"}, "program-later.wav");
  const WavData defaults = rendered({"--seconds", "2"}, "defaults-2s.wav");
  // std::equal with three iterators reads as far into the second list as the first one goes, so
  // the sizes have to match before it is used.
  ASSERT_EQ(later.samples.size(), defaults.samples.size());
  // Counted in interleaved samples: two channels of 48000.
  const std::size_t oneSecond = 2 * 48000;
  EXPECT_TRUE(std::equal(later.samples.begin(), later.samples.begin() + oneSecond, defaults.samples.begin()));
  // Some sample after the change must differ, or the program change had no effect.
  EXPECT_FALSE(std::equal(later.samples.begin() + oneSecond, later.samples.end(), defaults.samples.begin() + oneSecond));

  // Refused: a program out of the bank, and a .vstpreset that is not ours.
  const std::vector<char> text{'V', 'S', 'T', '3', 'x'};
  // The file starts with VST3 and ends after five bytes. The temporary stream closes at the end of
  // the statement, so the content is on disk before the tool opens it.
  std::ofstream(file("broken.vstpreset"), std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--program", "20", file("x.wav").string()},
                                               std::vector<std::string>{"--at", "1:program:-1", file("x.wav").string()},
                                               std::vector<std::string>{"--preset-file", file("broken.vstpreset").string(),
                                                                        file("x.wav").string()}}) {
    const ToolRun run = render(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_FALSE(run.err.empty());
  }
  // Runs the last case again to check its message, as the loop looks at the status and at whether
  // there was output.
  EXPECT_NE(render({"--preset-file", file("broken.vstpreset").string(), file("x.wav").string()}).err.find(
                "This .vstpreset file is damaged."),
            std::string::npos);
}

TEST_F(RenderTool, PresetErrorsExitWithStatusTwoAndTheirMessage) {
  riser::PresetData preset;
  preset.name = "Damaged";
  std::string error;
  ASSERT_TRUE(riser::savePresetFile(file("damaged.ascpreset"), preset, error)) << error;
  std::string bytes = readText(file("damaged.ascpreset"));
  // Flipping one bit always changes the byte, whatever its value, while the length of the file
  // stays the same.
  bytes.back() = static_cast<char>(bytes.back() ^ 0x01);  // the checksum's last byte
  std::ofstream(file("damaged.ascpreset"), std::ios::binary | std::ios::trunc) << bytes;

  // The message is searched for inside stderr, so a row can give just the part that matters, such
  // as the range (0..19).
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--preset", "20"}, "--preset: '20' is not a factory preset index (0..19)"},
      {{"--preset", "-1"}, "(0..19)"},
      {{"--preset", "two"}, "(0..19)"},
      {{"--preset", "1", "--preset-file", file("damaged.ascpreset").string()}, "--preset and --preset-file"},
      {{"--preset-file", file("missing.ascpreset").string()}, "Cannot open this preset file."},
      {{"--preset-file", file("damaged.ascpreset").string()}, "The preset is damaged (checksum mismatch)."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(file("bad.wav").string());
    const ToolRun run = render(args);
    EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // A refused preset must not leave an output file behind.
    EXPECT_FALSE(fs::exists(file("bad.wav"))) << c.message;
  }
}

TEST_F(RenderTool, AllPresetsWritesAWavAndAPictureEachAndTheOverview) {
  const std::vector<std::string> stems{
      "01-White-Horizon",    "02-Warehouse-Pressure", "03-Airlock",          "04-Mainstage-Lift",
      "05-Minor-Skyline",    "06-Golden-Chord",       "07-Hypnotic-Fifth",   "08-Rave-Siren",
      "09-Laser-Spiral",     "10-Glass-Ascent",       "11-Steel-Tension",    "12-303-Takeoff",
      "13-Hard-Techno-Alarm", "14-Accelerating-Static", "15-Trance-Bloom",   "16-Cinematic-Lift",
      "17-Short-Transition", "18-Sub-To-Sky",         "19-Suspended-Keys",   "20-Long-Fuse"};
  // Two folder levels are missing here, so the tool has to create both.
  const fs::path out = file("new/presets");  // made by the tool
  const ToolRun run = render({"--all-presets", out.string(), "--seconds", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find((out / "overview.png").string()), std::string::npos) << run.out;

  for (const std::string& stem : stems) {
    WavData wav;
    ASSERT_TRUE(readWav(out / (stem + ".wav"), wav)) << stem;
    // 0.1 s at 48000 is 4800 frames, which shows that --seconds also applies when the whole bank
    // is rendered.
    EXPECT_EQ(wav.info.frames, 4800) << stem;
    EXPECT_EQ(wav.info.channels, 2) << stem;
    EXPECT_EQ(pngSize(out / (stem + ".png")), std::make_pair(1600u, 1000u)) << stem;
  }
  const auto overview = pngSize(out / "overview.png");
  // pngSize gives 0 x 0 for something that is no PNG, so a size above zero also confirms the file
  // type without fixing the dimensions.
  EXPECT_GT(overview.first, 0u);
  EXPECT_GT(overview.second, 0u);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(out)) ++entries;
  // Twenty sounds, twenty pictures and the overview make 41 entries; a leftover temporary file
  // would raise the count.
  EXPECT_EQ(entries, 2 * stems.size() + 1) << "only the renders and the overview";

  // Not a folder: refused before anything is rendered.
  std::ofstream(file("plain-file")) << "x";
  // The path exists but is a regular file, so it can neither be used nor created as the output
  // folder.
  const ToolRun onFile = render({"--all-presets", file("plain-file").string(), "--seconds", "0.1"});
  EXPECT_EQ(onFile.status, 2);
  EXPECT_EQ(onFile.err.find('\n'), onFile.err.size() - 1) << onFile.err;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags from argv, so the two paths are at positions
  // 1 and 2 even when options such as a test filter are given.
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_tool_test PATH/TO/ascentra-render FACTORY_VSTPRESET_FOLDER\n");
    return 2;
  }
  gTool = argv[1];
  gVstPresets = argv[2];
  return RUN_ALL_TESTS();
}
