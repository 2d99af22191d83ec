#pragma once
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace zelkov {

// Adds --threads N to a command: the threads it draws, reads and saves on
// from the parse on, in place of ZELKOV_THREADS or the processors the
// process may use. A count that is not 1 to kMaxThreads is a UsageError.
void AddThreadsOption(CLI::App& app);

// The message for ZELKOV_THREADS when it is set to no thread count, else
// nullopt.
std::optional<std::string> BadThreadsVariable();

}  // namespace zelkov
