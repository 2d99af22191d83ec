#include "cli/mesh_command.h"

#include <fmt/format.h>

#include <array>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "data/points_out.h"
#include "mesh/double_code.h"
#include "mesh/mesh_cell.h"
#include "mesh/mesh_code.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/number_conv.h"

namespace zelkov {

namespace {

constexpr std::array<int, 7> kPrecisions = {0, 1, 2, 5, 10, 12, 14};

struct MeshOptions {
  int precision = 1;
  bool geojson = false;
  bool jis_2km = false;
  std::vector<std::string> codes;
  bool help = false;
};

int ReadPrecision(const std::string& text) {
  const std::optional<int> value = ParseInt(text);
  for (const int p : kPrecisions) {
    if (value && *value == p) return p;
  }
  throw UsageError("precision must be 0, 1, 2, 5, 10, 12 or 14, not '" + text + "'");
}

void DefineMeshOptions(CLI::App& app, MeshOptions& o) {
  SetUpCommand(
      app, "zelkov mesh [-p PRECISION] [CODE ...]",
      "Converts regional mesh code texts (\"53394611\", \"N533946113.12\", ...) into the\n"
      "point a data file plots at the given precision. Without codes on the command\n"
      "line they are read from standard input, one per line.\n"
      "\n"
      "Output, one line per code, separated by tabs:\n"
      "  CODE  LONGITUDE  LATITUDE  ELEVATION   degrees to 6 decimals, metres\n"
      "  CODE  -                                the code does not reach the precision\n"
      "The elevation is the middle of the 100-m band of a \".NN\" suffix, 8888 without one.");
  app.add_option("CODE", o.codes, "mesh codes; after -- even one starting with -");
  app.add_option_function<std::string>(
         "-p,--precision", [&o](const std::string& v) { o.precision = ReadPrecision(v); },
         "0 south-west corner of the second-order cell,\n"
         "1 third-order (1 km, default), 2 double (2 km),\n"
         "5 five-fold (5 km), 10 second-order (10 km),\n"
         "12 half (500 m), 14 quarter (250 m) cell centre")
      ->type_name("P");
  app.add_flag("--jis-2km", o.jis_2km,
               "9-digit 2 km codes in the standard form (digits 7 and 8\n"
               "even, 0-8) instead of as row and column 0-4");
  app.add_flag("--geojson", o.geojson,
               "write the cells of the codes at the precision as one\n"
               "GeoJSON FeatureCollection (polygons in longitude and\n"
               "latitude) instead of lines; codes that do not reach\n"
               "the precision are left out");
  app.footer(
      "\nExit status: 0; 1 when a code could not be read (the others are still\n"
      "converted); 2 for a bad command line.");
}

// Throws UsageError.
MeshOptions ParseMeshOptions(std::span<const std::string> args) {
  MeshOptions options;
  CLI::App app;
  DefineMeshOptions(app, options);
  options.help = ParseCommand(app, args);
  return options;
}

struct CodeOptions {
  std::string lat, lon;
  bool help = false;
};

void DefineCodeOptions(CLI::App& app, CodeOptions& options) {
  SetUpCommand(app, "zelkov code LAT LON",
               "Prints the eight-digit third-order mesh code of a point given in decimal\n"
               "degrees north and east. A coordinate of zero or below gives stars in its\n"
               "digits.");
  app.add_option("LAT", options.lat, "latitude, degrees north")->required();
  app.add_option("LON", options.lon, "longitude, degrees east")->required();
}

CodeOptions ParseCodeOptions(std::span<const std::string> args) {
  CodeOptions options;
  CLI::App app;
  DefineCodeOptions(app, options);
  options.help = ParseCommand(app, args);
  return options;
}

double ReadDegrees(const std::string& text) {
  if (const std::optional<double> value = ParseFloat(text)) return *value;
  throw UsageError("'" + text + "' is not a number");
}

// Appends the line of one code to `out`, or with `cells` its cell to
// `cells`; the error message when the code cannot be read.
std::optional<std::string> ConvertCode(const std::string& code, int precision, DoubleCodeForm form,
                                       std::string& out, PlottedPoints* cells) {
  double lon = 0, lat = 0, elevation = 0;
  try {
    const bool reached = MeshToLatLon(code, precision, lon, lat, elevation, form);
    if (cells) {
      if (reached) {
        cells->points.push_back(
            {1, code, lon, lat, elevation, CellOfPlottedPoint(lon, lat, precision)});
      }
    } else if (reached) {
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
  } catch (const UsageError& e) {
    err << "zelkov mesh: " << e.what() << " (see zelkov mesh --help)\n";
    return 2;
  }
  if (options.help) {
    out << MeshHelp();
    return 0;
  }
  // Output is collected and written in blocks, and before every message, so
  // that the messages stand in order between the lines.
  bool all_read = true;
  std::string buffer;
  PlottedPoints cells;
  const auto convert = [&](const std::string& code) {
    const std::optional<std::string> error = ConvertCode(
        code, options.precision, options.jis_2km ? DoubleCodeForm::kJis : DoubleCodeForm::kPlain,
        buffer, options.geojson ? &cells : nullptr);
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
  if (options.geojson) out << PointsGeoJson(cells, false);
  out.flush();
  return all_read ? 0 : 1;
}

std::string MeshHelp() {
  MeshOptions unused;
  CLI::App app;
  DefineMeshOptions(app, unused);
  return CommandHelp(app);
}

std::string CodeHelp() {
  CodeOptions unused;
  CLI::App app;
  DefineCodeOptions(app, unused);
  return CommandHelp(app);
}

int RunMesh(std::span<const std::string> args) {
  return RunMesh(args, std::cin, std::cout, std::cerr);
}

int RunCode(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  double lat = 0, lon = 0;
  try {
    const CodeOptions options = ParseCodeOptions(args);
    if (options.help) {
      out << CodeHelp();
      return 0;
    }
    lat = ReadDegrees(options.lat);
    lon = ReadDegrees(options.lon);
  } catch (const UsageError& e) {
    err << "zelkov code: " << e.what() << " (see zelkov code --help)\n";
    return 2;
  }
  out << LatLonToMesh(lat, lon) << '\n';
  return 0;
}

int RunCode(std::span<const std::string> args) { return RunCode(args, std::cout, std::cerr); }

}  // namespace zelkov
