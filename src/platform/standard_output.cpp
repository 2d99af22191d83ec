/*
 * Reports failed writes to standard output, as an exit code for one short text or as a UserError
 * when a command ends. CloseStandardOutput comes last, since it closes the descriptor.
 */
#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/language.h"

namespace zelkov {

std::string StandardOutputShown() { return PlatformText("標準出力", {}); }
std::string StandardInputShown() { return PlatformText("標準入力", {}); }

namespace {

[[noreturn]] void Fail(int error) {
  throw UserError(CannotWriteMessage(StandardOutputShown()) + ": " +
                  (error ? std::strerror(error) : "I/O error"));
}

}  // namespace

void CheckWritten(const std::ostream& out) {
  if (!out.fail()) return;
  Fail(errno);
}

int WriteCommandOutput(std::ostream& out, std::ostream& err, std::string_view command,
                       std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  try {
    CheckWritten(out);
  } catch (const UserError& e) {
    err << command << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}

void CloseStandardOutput() {
  // A failure from before this call has lost its errno, so it is shown as a plain "I/O error"
  // instead of with an unrelated reason.
  const bool failed_before = std::cout.fail() || std::ferror(stdout);
  errno = 0;
  // std::cout goes first, as its bytes may pass through the buffer of stdout.
  std::cout.flush();
  if (std::fflush(stdout) != 0 || std::cout.fail() || std::ferror(stdout)) {
    Fail(failed_before ? 0 : errno);
  }
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR && errno != EBADF) Fail(errno);
}

}  // namespace zelkov
