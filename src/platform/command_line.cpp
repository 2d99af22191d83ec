/*
 * Fits CLI11 with a help layout of its own and turns the library's parse errors into UsageError.
 * SetUpCommand has to run before a command adds its options, because they take their group and
 * flag setting from the defaults it leaves on the app. ParseCommand then reads the arguments, and
 * CommandHelp renders through the formatter installed at set-up.
 */
#include "platform/command_line.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zelkov {
namespace {

constexpr const char* kLastGroup = "options";

// CLI11's layout with our usage line first and option names written
// "-o, --output" (a negated flag without its "{false}").
class HelpLayout : public CLI::Formatter {
 public:
  HelpLayout(std::string usage, std::string description)
      : usage_(std::move(usage)), description_(std::move(description)) {
    column_width(24);
    label("Positionals", "arguments");
  }
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::string out = "usage: " + usage_ + "\n";
    if (!description_.empty()) out += "\n" + description_ + "\n";
    out += make_positionals(app);
    // The help option comes last, and its group, whatever was defined first.
    std::vector<std::string> groups = app->get_groups();
    // The stable form keeps the other groups in their order: "options", "input", "output" become
    // "input", "output", "options".
    std::stable_partition(groups.begin(), groups.end(),
                          [](const std::string& g) { return g != kLastGroup; });
    for (const std::string& group : groups) {
      auto options = app->get_options(
          [&](const CLI::Option* o) { return o->get_group() == group && o->nonpositional(); });
      std::stable_partition(options.begin(), options.end(),
                            [&](const CLI::Option* o) { return o != app->get_help_ptr(); });
      // An empty group name is how CLI11 hides an option, so such options stay out of the help.
      if (!group.empty() && !options.empty()) out += make_group(group, false, options);
    }
    return out + make_footer(app);
  }
  std::string make_option_name(const CLI::Option* option, bool) const override {
    if (!option->nonpositional()) return option->get_name(true, false);
    std::string names;
    for (const std::string& s : option->get_snames()) names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : option->get_lnames()) names += (names.empty() ? "--" : ", --") + l;
    return names;
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    if (!option->nonpositional() || option->get_type_name().empty()) return {};
    return " " + option->get_type_name();
  }

 private:
  std::string usage_;
  std::string description_;
};

UsageError NotExpected(const std::string& arg) {
  return UsageError((arg.starts_with("-") ? "unknown option '" : "unexpected argument '") + arg +
                    "'");
}

}  // namespace

void SetUpCommand(CLI::App& app, const std::string& usage, const std::string& description) {
  app.formatter(std::make_shared<HelpLayout>(usage, description));
  // The help flag is created before the defaults below are set and would not pick up their group,
  // so it is given one here.
  app.set_help_flag("-h,--help", "this text")->group(kLastGroup);
  app.option_defaults()->group(kLastGroup);
  // A plain flag given a contrary value, as in "--quiet=false", is then a parse error.
  app.option_defaults()->disable_flag_override();
}

bool ParseCommand(CLI::App& app, std::span<const std::string> args) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // CallForHelp and ExtrasError both derive from ParseError, so their handlers must stand before
  // the general one. An exception of another type thrown by an option's callback matches none of
  // them and passes to the caller.
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // A mistyped option is reported even beside --help.
    if (!app.remaining().empty()) throw NotExpected(app.remaining().front());
    return true;
  } catch (const CLI::ExtrasError&) {
    throw NotExpected(app.remaining().front());
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  return false;
}

std::string CommandHelp(const CLI::App& app) { return app.help(); }

}  // namespace zelkov
