#include "cli/mesh_command.h"

#include <fmt/format.h>

#include <array>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "platform/number_conv.h"

namespace zelkov {

const char* const kMeshHelp =
    "usage: zelkov mesh [-p PRECISION] [CODE ...]\n"
    "\n"
    "Converts regional mesh code texts (\"53394611\", \"N533946113.12\", ...) into the\n"
    "point a data file plots at the given precision. Without codes on the command\n"
    "line they are read from standard input, one per line.\n"
    "\n"
    "Output, one line per code, separated by tabs:\n"
    "  CODE  LONGITUDE  LATITUDE  ELEVATION   degrees to 6 decimals, metres\n"
    "  CODE  -                                the code does not reach the precision\n"
    "The elevation is the middle of the 100-m band of a \".NN\" suffix, 8888 without one.\n"
    "\n"
    "  -p, --precision P   0 south-west corner of the second-order cell,\n"
    "                      1 third-order (1 km, default), 2 double (2 km),\n"
    "                      5 five-fold (5 km), 10 second-order (10 km),\n"
    "                      12 half (500 m), 14 quarter (250 m) cell centre\n"
    "  -h, --help          this text\n"
    "\n"
    "Exit status: 0; 1 when a code could not be read (the others are still\n"
    "converted); 2 for a bad command line.\n";

const char* const kCodeHelp =
    "usage: zelkov code LAT LON\n"
    "\n"
    "Prints the eight-digit third-order mesh code of a point given in decimal\n"
    "degrees north and east. A coordinate of zero or below gives stars in its\n"
    "digits.\n"
    "\n"
    "  -h, --help   this text\n";

namespace {

constexpr std::array<int, 7> kPrecisions = {0, 1, 2, 5, 10, 12, 14};

struct MeshOptions {
  int precision = 1;
  std::vector<std::string> codes;
  bool help = false;
};

int ReadPrecision(const std::string& text) {
  const std::optional<int> value = ParseInt(text);
  for (const int p : kPrecisions) {
    if (value && *value == p) return p;
  }
  throw std::invalid_argument("precision must be 0, 1, 2, 5, 10, 12 or 14, not '" + text + "'");
}

MeshOptions ParseMeshOptions(std::span<const std::string> args) {
  MeshOptions options;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_end || arg.empty() || arg[0] != '-') {
      options.codes.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-p" || arg == "--precision") {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " wants a precision");
      options.precision = ReadPrecision(args[++i]);
    } else if (arg.starts_with("--precision=")) {
      options.precision = ReadPrecision(arg.substr(12));
    } else if (arg.starts_with("-p")) {
      options.precision = ReadPrecision(arg.substr(2));
    } else {
      throw std::invalid_argument("unknown option '" + arg + "'");
    }
  }
  return options;
}

// Appends the line of one code to `out`; the error message when the code
// cannot be read.
std::optional<std::string> ConvertCode(const std::string& code, int precision, std::string& out) {
  double lon = 0, lat = 0, elevation = 0;
  try {
    if (MeshToLatLon(code, precision, lon, lat, elevation)) {
      fmt::format_to(std::back_inserter(out), "{}\t{:.6f}\t{:.6f}\t{:.0f}\n", code, lon, lat,
                     elevation);
    } else {
      fmt::format_to(std::back_inserter(out), "{}\t-\n", code);
    }
    return std::nullopt;
  } catch (const UserError& e) {
    return std::string(e.what());
  }
}

}  // namespace

int RunMesh(std::span<const std::string> args, std::istream& in, std::ostream& out,
            std::ostream& err) {
  MeshOptions options;
  try {
    options = ParseMeshOptions(args);
  } catch (const std::invalid_argument& e) {
    err << "zelkov mesh: " << e.what() << " (see zelkov mesh --help)\n";
    return 2;
  }
  if (options.help) {
    out << kMeshHelp;
    return 0;
  }
  // Output is collected and written in blocks, and before every message, so
  // that the messages stand in order between the lines.
  bool all_read = true;
  std::string buffer;
  const auto convert = [&](const std::string& code) {
    const std::optional<std::string> error = ConvertCode(code, options.precision, buffer);
    if (!error && buffer.size() < (1 << 16)) return;
    out << buffer;
    buffer.clear();
    if (error) {
      out.flush();
      err << "zelkov mesh: " << *error << '\n';
      all_read = false;
    }
  };
  if (!options.codes.empty()) {
    for (const std::string& code : options.codes) convert(code);
  } else {
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) convert(line);
    }
  }
  out << buffer;
  out.flush();
  return all_read ? 0 : 1;
}

int RunMesh(std::span<const std::string> args) {
  return RunMesh(args, std::cin, std::cout, std::cerr);
}

int RunCode(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::vector<double> values;
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") {
      out << kCodeHelp;
      return 0;
    }
  }
  for (const std::string& arg : args) {
    const std::optional<double> value = ParseFloat(arg);
    if (!value) {
      err << "zelkov code: '" << arg << "' is not a number (see zelkov code --help)\n";
      return 2;
    }
    values.push_back(*value);
  }
  if (values.size() != 2) {
    err << "zelkov code: wants a latitude and a longitude (see zelkov code --help)\n";
    return 2;
  }
  out << LatLonToMesh(values[0], values[1]) << '\n';
  return 0;
}

int RunCode(std::span<const std::string> args) { return RunCode(args, std::cout, std::cerr); }

}  // namespace zelkov
