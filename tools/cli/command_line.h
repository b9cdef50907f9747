#pragma once
// A tool's command line, read with CLI11. Each option is declared once: its names, the name of
// its value, its help text and a handler that takes the value as typed (numbers go through
// readNumber and readWhole, never through the locale). The help text is made from the
// declarations, in their order. Handlers run in command-line order as the options are read; the
// first error stops the reading.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace riser::cli {

class CommandLine {
 public:
  /// Takes a value; returns the error, one line, or an empty text when the value is used.
  using ValueHandler = std::function<std::string(std::string_view value)>;

  /// `usage` goes before the options in the help text and `footer` after them; the options'
  /// descriptions start at `column`, lines of a description after the first too.
  CommandLine(std::string usage, std::string footer, std::size_t column);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  /// An option with a value, "--name VALUE" or "--name=VALUE". `names` as CLI11 takes them
  /// ("--rate", "-q,--quiet"); the help shows the first long name.
  void value(const std::string& names, const std::string& valueName, const std::string& help, ValueHandler handler);
  /// An option without a value.
  void flag(const std::string& names, const std::string& help, std::function<void()> handler);
  /// The option that asks for the help text: reading stops there.
  void help(const std::string& names, const std::string& help);
  /// Arguments that are no options go to `files`, `count` at most; a further one is an error.
  void files(std::size_t count, std::vector<std::string>& files);

  struct Result {
    bool help = false;  // the help option was read (no error before it)
    std::string error;  // one line; empty on success
  };
  /// Reads the arguments after the program name. A command line is read once.
  Result parse(std::span<const std::string> args);

  /// The whole help text.
  std::string helpText() const;

 private:
  std::unique_ptr<CLI::App> app_;
};

}  // namespace riser::cli
