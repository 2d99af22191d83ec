#pragma once
#include <CLI/CLI.hpp>
#include <span>
#include <stdexcept>
#include <string>

namespace zelkov {

// A bad command line: printed as one line, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Prepares `app` for one command of the zelkov programs: the help text starts
// with "usage: " and `usage`, then `description`; "-h, --help" asks for it.
// Options are then added to `app` by the command, each once, and the help is
// generated from them.
void SetUpCommand(CLI::App& app, const std::string& usage, const std::string& description);

// Parses `args` (without the program and command names) into `app`, running
// the callbacks of the options. True when the help was asked for. Throws
// UsageError for a command line that cannot be read, and lets the callbacks'
// own exceptions through.
bool ParseCommand(CLI::App& app, std::span<const std::string> args);

// The help text of `app`.
std::string CommandHelp(const CLI::App& app);

}  // namespace zelkov
