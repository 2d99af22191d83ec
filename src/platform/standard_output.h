#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

namespace zelkov {

// How messages name standard output and standard input, in the user's
// language.
std::string StandardOutputShown();
std::string StandardInputShown();

// Throws UserError "標準出力 に書き込めません: <reason>" when a write to `out`
// has failed. Called right after the write, while errno still tells why: the
// C library drops what it could not write, and a later flush succeeds.
void CheckWritten(const std::ostream& out);

// Writes the whole output of a command that writes little (a help text, a
// code) and flushes it: 0, or 1 with "<command>: <message>" on `err` when
// standard output does not take it.
int WriteCommandOutput(std::ostream& out, std::ostream& err, std::string_view command,
                       std::string_view text);

// Ends a command's writes to standard output: flushes std::cout and stdout,
// checks that nothing failed, and closes the descriptor, whose close may be
// the first to report an error (a full disk over the network). Throws
// UserError as CheckWritten. Nothing may be written to standard output after
// it; a descriptor that was never open is no error.
void CloseStandardOutput();

}  // namespace zelkov
