#pragma once
#include <iosfwd>
#include <span>
#include <string>

namespace zelkov {

// `zelkov mesh [-p PRECISION] [CODE ...]`: converts mesh code texts, given as
// arguments or one per line on standard input, into the point plotted at that
// precision. One line per code: CODE, longitude, latitude (6 decimals) and
// elevation in metres, separated by tabs, or CODE and "-" when the code does
// not reach the precision. Standard input is read as a data file's lines
// are, each at most as long. Exit status 0; 1 when a code could not be read
// (its message goes to standard error and the other codes are still
// converted), and when a line is refused or the output cannot be written
// (a message, and the conversion stops there); 2 for a bad command line.
int RunMesh(std::span<const std::string> args);
int RunMesh(std::span<const std::string> args, std::istream& in, std::ostream& out,
            std::ostream& err);

// `zelkov code LAT LON`: prints the third-order mesh code of the point.
// Exit status 0, 1 when the output cannot be written, 2 for a bad command
// line.
int RunCode(std::span<const std::string> args);
int RunCode(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The help texts, made from the commands' option tables.
std::string MeshHelp();
std::string CodeHelp();

}  // namespace zelkov
