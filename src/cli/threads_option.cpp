/*
 * Sets the process's thread count as soon as --threads is read, and gives a bad option value and a
 * bad ZELKOV_THREADS the same wording.
 */
#include "cli/threads_option.h"

#include <cstdlib>

#include "platform/command_line.h"
#include "platform/parallel.h"

namespace zelkov {
namespace {

std::string CountRule(const std::string& name, const std::string& value) {
  return name + " must be a whole number from 1 to " + std::to_string(kMaxThreads) + ", not '" +
         value + "'";
}

}  // namespace

void AddThreadsOption(CLI::App& app) {
  app.add_option_function<std::string>(
         "--threads",
         [](const std::string& v) {
           const std::optional<int> count = ThreadCountOf(v);
           if (!count) throw UsageError(CountRule("--threads", v));
           // Takes effect during the parse, so the count stays set even when a later argument is
           // refused.
           SetProcessThreads(*count);
         },
         "threads to draw, read and save on (default: ZELKOV_THREADS,\n"
         "else the processors this process may use)")
      ->type_name("N")
      ->trigger_on_parse();
}

std::optional<std::string> BadThreadsVariable() {
  const char* value = std::getenv("ZELKOV_THREADS");
  // An unset variable is no error.
  if (!value || ThreadCountOf(value)) return std::nullopt;
  return CountRule("ZELKOV_THREADS", value);
}

}  // namespace zelkov
