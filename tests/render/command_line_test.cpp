// The tools' shared command line: values in command-line order, the first error ending the
// reading, help, files and what is left over, the help layout, and numbers read whatever the
// locale.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/number_text.h"

namespace {

using riser::cli::CommandLine;
using riser::cli::readNumber;
using riser::cli::readWhole;

// A command line of two values, a flag and the help, that records what its handlers saw.
struct Recorder {
  // One line per handler call, in call order, so a test sees both which handlers ran and when.
  std::vector<std::string> seen;
  std::vector<std::string> files;
  CommandLine line{"usage: tool [options] FILE\n\n", "\nfooter\n", 16};

  // The handlers capture this, so a Recorder has to stay where it was built and must not be copied
  // or moved.
  Recorder() {
    line.value("--size", "N", "a value", [this](std::string_view v) {
      seen.push_back("size " + std::string(v));
      // A value handler answers with an error text, and an empty string means the value was
      // accepted. The call is recorded first, so a refused value still appears in seen.
      return v == "bad" ? std::string("--size: 'bad' is no size") : std::string();
    });
    line.value("-c,--colour", "NAME", "another value", [this](std::string_view v) {
      seen.push_back("colour " + std::string(v));
      return std::string();
    });
    line.flag("-v,--verbose", "a flag", [this] { seen.push_back("verbose"); });
    line.help("-h,--help", "this text");
    // Room for one file; a second one becomes an unexpected argument.
    line.files(1, files);
  }
};

TEST(CommandLine, HandlersRunInCommandLineOrderOncePerOccurrence) {
  Recorder r;
  // Covers both spellings of a value, the next argument and the "=" form. An option that needs a
  // value takes the next argument even if it looks like an option: "-1" goes to -c, and the last
  // "--colour" is the value of --size.
  const std::vector<std::string> args{"--colour", "red", "--size=3", "-v", "f.txt", "-c", "-1", "--size", "--colour"};
  const CommandLine::Result result = r.line.parse(args);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_FALSE(result.help);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"colour red", "size 3", "verbose", "colour -1", "size --colour"}));
  EXPECT_EQ(r.files, (std::vector<std::string>{"f.txt"}));
}

TEST(CommandLine, TheFirstErrorEndsTheReading) {
  Recorder r;
  // The valid --colour and the unknown option after the bad size must leave no trace: neither a
  // handler call nor a second error.
  const std::vector<std::string> args{"--size", "bad", "--colour", "red", "--frobnicate"};
  EXPECT_EQ(r.line.parse(args).error, "--size: 'bad' is no size");
  EXPECT_EQ(r.seen, (std::vector<std::string>{"size bad"}));
}

TEST(CommandLine, HelpEndsTheReadingUnlessAnErrorCameFirst) {
  Recorder helpFirst;
  // The bad size stands after --help and is never read, so there is no error, while the -v before
  // it has already run its handler.
  const std::vector<std::string> a{"-v", "--help", "--size", "bad"};
  const CommandLine::Result help = helpFirst.line.parse(a);
  EXPECT_TRUE(help.help);
  EXPECT_TRUE(help.error.empty());
  EXPECT_EQ(helpFirst.seen, (std::vector<std::string>{"verbose"}));

  Recorder errorFirst;
  const std::vector<std::string> b{"--size", "bad", "-h"};
  EXPECT_FALSE(errorFirst.line.parse(b).help);
}

TEST(CommandLine, WhatIsLeftOverIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // An unknown option is named without its "=2" part. After "--" everything is a file: "-v" fills
  // the only place, so "--size" is reported as an unexpected argument and not as an option lacking
  // its value.
  const Case cases[] = {
      {{"--frobnicate=2"}, "unknown option '--frobnicate' (see --help)"},
      {{"-x", "f.txt"}, "unknown option '-x' (see --help)"},
      {{"a.txt", "b.txt"}, "unexpected argument 'b.txt' (see --help)"},
      {{"--size"}, "--size: 1 required N missing"},
      {{"--", "-v"}, ""},
      {{"--", "-v", "--size"}, "unexpected argument '--size' (see --help)"},
  };
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_EQ(r.line.parse(c.args).error, c.error) << c.args[0];
  }
  // An empty error alone would not show where "-v" went, so this run checks that it became a file
  // and that the flag's handler stayed silent.
  Recorder r;
  const std::vector<std::string> args{"--", "-v"};
  ASSERT_TRUE(r.line.parse(args).error.empty());
  EXPECT_EQ(r.files, (std::vector<std::string>{"-v"})) << "after --, a file";
  EXPECT_TRUE(r.seen.empty());
}

// Descriptions start at column 16. "  --size N" is 10 wide and is padded by 6, while "
// --a-long-name VALUE" is 21 wide, so its text moves to the next line. Further lines of a
// description get the same 16 spaces in front of their own indentation.
TEST(CommandLine, HelpListsTheLongNamesWithTheirValuesInAColumn) {
  CommandLine line("usage: tool\n", "\nthe end\n", 16);
  line.value("--size", "N", "one line", [](std::string_view) { return std::string(); });
  line.value("--a-long-name", "VALUE", "first line\nsecond line\n  indented", [](std::string_view) { return std::string(); });
  line.flag("-v,--verbose", "a flag", [] {});
  line.help("-h,--help", "this text");
  EXPECT_EQ(line.helpText(),
            "usage: tool\n"
            "  --size N      one line\n"
            "  --a-long-name VALUE\n"
            "                first line\n"
            "                second line\n"
            "                  indented\n"
            "  --verbose     a flag\n"
            "  --help        this text\n"
            "\nthe end\n");
}

TEST(NumberText, TheWholeTextIsTheNumber) {
  // These values have exact binary forms, or are whole numbers, so plain equality is enough.
  EXPECT_EQ(readNumber("2.5"), 2.5);
  EXPECT_EQ(readNumber("-0.125"), -0.125);
  EXPECT_EQ(readNumber("1e3"), 1000.0);
  EXPECT_EQ(readNumber("7"), 7.0);
  // No sign but minus, no spaces, no rest after the number, no comma as decimal point. Infinity
  // and NaN are refused by name, and so is 1e400, which is too large for a double.
  for (const char* bad : {"", "+1", " 1", "1 ", "2,5", "1.5x", "0x10", "inf", "-inf", "nan", "1e400", "."}) {
    EXPECT_FALSE(readNumber(bad).has_value()) << "'" << bad << "'";
  }
  EXPECT_EQ(readWhole("42"), 42);
  EXPECT_EQ(readWhole("-7"), -7);
  // The largest long long is still read; one more, in the list below, is refused instead of being
  // cut to the limit.
  EXPECT_EQ(readWhole("9223372036854775807"), std::numeric_limits<long long>::max());
  for (const char* bad : {"", "+3", " 3", "3.0", "1e1", "0x1F", "9223372036854775808", "12a"}) {
    EXPECT_FALSE(readWhole(bad).has_value()) << "'" << bad << "'";
  }
}

}  // namespace
