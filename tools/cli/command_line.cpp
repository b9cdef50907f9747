#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/quoted_text.h"

namespace riser::cli {

namespace {

// Thrown out of CLI11's reading by the handlers, so that reading stops at the first of them.
struct Refused {
  std::string message;
};
struct HelpAsked {};

// The usage, then per option its first long name and value name with the description in a
// column (on a line of its own when the name reaches the column), then the footer.
class HelpLayout final : public CLI::FormatterBase {
 public:
  HelpLayout(std::string usage, std::string footer) : usage_(std::move(usage)), footer_(std::move(footer)) {}

  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    const std::size_t column = get_column_width();
    std::string text = usage_;
    for (const CLI::Option* option : app->get_options()) {
      if (option->get_lnames().empty()) continue;  // the file arguments
      std::string line = "  --" + option->get_lnames().front();
      if (const std::string valueName = option->get_type_name(); !valueName.empty()) {
        line += ' ';
        line += valueName;
      }
      if (line.size() < column) {
        line.append(column - line.size(), ' ');
      } else {
        line += '\n';
        line.append(column, ' ');
      }
      for (const char c : option->get_description()) {
        line += c;
        if (c == '\n') line.append(column, ' ');
      }
      text += line;
      text += '\n';
    }
    return text + footer_;
  }

 private:
  std::string usage_;
  std::string footer_;
};

std::string unexpected(const std::string& argument, bool optionsEnded) {
  if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
    return "unknown option " + inQuotes(argument.substr(0, argument.find('='))) + " (see --help)";
  }
  return "unexpected argument " + inQuotes(argument) + " (see --help)";
}

}  // namespace

CommandLine::CommandLine(std::string usage, std::string footer, std::size_t column)
    : app_(std::make_unique<CLI::App>()) {
  auto layout = std::make_shared<HelpLayout>(std::move(usage), std::move(footer));
  layout->column_width(column);
  app_->formatter(std::move(layout));
  app_->set_help_flag();  // declared by the tool, where its help line goes
  // Unknown options and surplus files are named by parse(), in the tools' wording.
  app_->allow_extras();
}

CommandLine::~CommandLine() = default;

void CommandLine::value(const std::string& names, const std::string& valueName, const std::string& help,
                        ValueHandler handler) {
  auto take = [handler = std::move(handler)](const CLI::results_t& results) {
    for (const std::string& result : results) {
      if (std::string error = handler(result); !error.empty()) throw Refused{std::move(error)};
    }
    return true;
  };
  app_->add_option(names, std::move(take), help)->type_name(valueName)->trigger_on_parse();
}

void CommandLine::flag(const std::string& names, const std::string& help, std::function<void()> handler) {
  app_->add_flag_callback(names, std::move(handler), help)->type_name("")->trigger_on_parse();
}

void CommandLine::help(const std::string& names, const std::string& help) {
  app_->add_flag_callback(names, [] { throw HelpAsked{}; }, help)->type_name("")->trigger_on_parse();
}

void CommandLine::files(std::size_t count, std::vector<std::string>& files) {
  // One positional argument each: CLI11 fills them in order and leaves the rest over.
  for (std::size_t i = 0; i < count; ++i) {
    auto take = [&files](const CLI::results_t& results) {
      files.insert(files.end(), results.begin(), results.end());
      return true;
    };
    app_->add_option("file" + std::to_string(i + 1), std::move(take))->type_name("");
  }
}

CommandLine::Result CommandLine::parse(std::span<const std::string> args) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app_->parse(reversed);
  } catch (const HelpAsked&) {
    return Result{true, {}};
  } catch (const Refused& refused) {
    return Result{false, refused.message};
  } catch (const CLI::ParseError& e) {
    return Result{false, e.what()};
  }
  // What CLI11 leaves over, in command-line order, with the "--" that ends the options.
  bool optionsEnded = false;
  for (const std::string& extra : app_->remaining()) {
    if (extra == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    return Result{false, unexpected(extra, optionsEnded)};
  }
  return Result{};
}

std::string CommandLine::helpText() const { return app_->help(); }

}  // namespace riser::cli
