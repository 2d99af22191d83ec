#include "cli/mesh_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/threads_option.h"
#include "data/points_out.h"
#include "mesh/double_code.h"
#include "mesh/mesh_cell.h"
#include "mesh/mesh_code.h"
#include "model/choices.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {

namespace {

struct MeshOptions {
  int precision = 1;
  bool geojson = false;
  bool jis_2km = false;
  std::vector<std::string> codes;
  bool help = false;
};

int ReadPrecision(const std::string& text) {
  const std::optional<int> value = ParseInt(text);
  if (value && FindPrecision(*value)) return *value;
  std::vector<int> codes;
  for (const PrecisionInfo& p : kPrecisions) codes.push_back(CodeOf(p.code));
  std::sort(codes.begin(), codes.end());
  std::string list;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == codes.size() ? " or " : ", ") + std::to_string(codes[i]);
  }
  throw UsageError("precision must be " + list + ", not '" + text + "'");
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
  AddThreadsOption(app);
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
               "the precision are left out, and named on standard error");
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

// The output of a run of codes, and the messages of those that could not be
// read with where in the output each stands.
struct Conversion {
  int precision = 1;
  DoubleCodeForm form = DoubleCodeForm::kPlain;
  bool cells = false;  // collect the codes' cells instead of writing lines
};

class Converted {
 public:
  // Appends the line of one code, or its cell.
  void Add(std::string_view code, const Conversion& how) {
    double lon = 0, lat = 0, elevation = 0;
    bool reached = false;
    try {
      reached = MeshToLatLon(code, how.precision, lon, lat, elevation, how.form);
    } catch (const UserError& e) {
      errors_.push_back({text_.size(), e.what()});
      return;
    }
    if (how.cells) {
      if (reached) {
        cells_.points.push_back({1, std::string(code), lon, lat, elevation,
                                 CellOfPlottedPoint(lon, lat, how.precision)});
      } else {
        dropped_.push_back(std::string(code));
      }
      return;
    }
    text_.append(code);
    char numbers[3 * kFixedRoom + 4];
    char* out = numbers;
    *out++ = '\t';
    if (reached) {
      out += WriteFixed6(lon, out);
      *out++ = '\t';
      out += WriteFixed6(lat, out);
      *out++ = '\t';
      out += WriteFixed0(elevation, out);
    } else {
      *out++ = '-';
    }
    *out++ = '\n';
    text_.append(numbers, static_cast<std::size_t>(out - numbers));
  }

  // Writes the lines to `out` with each message to `err` where it stands;
  // false when there was a message.
  bool WriteTo(std::ostream& out, std::ostream& err) const {
    std::size_t written = 0;
    for (const auto& [at, message] : errors_) {
      out.write(text_.data() + written, static_cast<std::streamsize>(at - written));
      written = at;
      out.flush();
      err << "zelkov mesh: " << message << '\n';
    }
    out.write(text_.data() + written, static_cast<std::streamsize>(text_.size() - written));
    return errors_.empty();
  }

  // Moves the cells collected so far to the end of `all`, and the codes
  // that reached no cell to the end of `dropped`.
  void TakeCells(PlottedPoints& all, std::vector<std::string>& dropped) {
    std::move(cells_.points.begin(), cells_.points.end(), std::back_inserter(all.points));
    cells_.points.clear();
    std::move(dropped_.begin(), dropped_.end(), std::back_inserter(dropped));
    dropped_.clear();
  }

  void Clear() {
    text_.clear();
    errors_.clear();
    cells_.points.clear();
    dropped_.clear();
  }

 private:
  std::string text_;
  std::vector<std::pair<std::size_t, std::string>> errors_;
  PlottedPoints cells_;
  std::vector<std::string> dropped_;  // codes that do not reach the precision
};

// Converts each line of `text`, which ends after a line end or at the end of
// the input: a CR before the LF is dropped, empty lines are skipped.
void ConvertLines(std::string_view text, const Conversion& how, Converted& out) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) out.Add(line, how);
  }
}

// Bytes of standard input read at a time, and the least a thread converts.
constexpr std::size_t kReadBytes = std::size_t{4} << 20;
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// Converts the lines of `text` on all cores, in pieces cut at line ends, and
// writes them in order. False when a code could not be read.
bool ConvertInParallel(std::string_view text, const Conversion& how, std::vector<Converted>& pieces,
                       PlottedPoints& cells, std::vector<std::string>& dropped, std::ostream& out,
                       std::ostream& err) {
  std::vector<std::string_view> parts;
  const std::size_t want = std::max(kPieceBytes, text.size() / ProcessExecutor().Threads() + 1);
  while (!text.empty()) {
    std::size_t cut = std::min(want, text.size());
    const std::size_t line_end = text.find('\n', cut - 1);
    cut = line_end == std::string_view::npos ? text.size() : line_end + 1;
    parts.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  if (pieces.size() < parts.size()) pieces.resize(parts.size());
  ProcessExecutor().RunParallel(static_cast<int>(parts.size()), [&](int i) {
    pieces[i].Clear();
    ConvertLines(parts[i], how, pieces[i]);
  });
  bool all_read = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    all_read &= pieces[i].WriteTo(out, err);
    pieces[i].TakeCells(cells, dropped);
  }
  return all_read;
}

// Standard input in blocks; each block's whole lines are converted while the
// rest waits for the next block.
bool ConvertInput(std::istream& in, const Conversion& how, PlottedPoints& cells,
                  std::vector<std::string>& dropped, std::ostream& out, std::ostream& err) {
  std::string block;
  std::vector<Converted> pieces;
  std::size_t kept = 0;  // bytes of an unfinished last line, at the start
  bool all_read = true;
  while (in) {
    block.resize(kept + kReadBytes);
    in.read(block.data() + kept, static_cast<std::streamsize>(kReadBytes));
    const std::size_t size = kept + static_cast<std::size_t>(in.gcount());
    const std::size_t last_end = std::string_view(block.data(), size).rfind('\n');
    const std::size_t whole = !in ? size : last_end == std::string_view::npos ? 0 : last_end + 1;
    all_read &= ConvertInParallel(std::string_view(block.data(), whole), how, pieces, cells,
                                  dropped, out, err);
    kept = size - whole;
    std::memmove(block.data(), block.data() + whole, kept);
  }
  return all_read;
}

// The codes a GeoJSON leaves out and why, the first few of them by name.
std::string DroppedCodesMessage(const std::vector<std::string>& dropped, int precision) {
  constexpr std::size_t kNamed = 10;
  std::string names;
  for (std::size_t i = 0; i < dropped.size() && i < kNamed; ++i) {
    names += (i ? ", " : "") + MessageExcerpt(dropped[i]);
  }
  if (dropped.size() > kNamed) names += Tr(" ほか {} 個", dropped.size() - kNamed);
  return Tr(
      "zelkov mesh: 精度 {} の区画に届かない (桁が足りない) コード {} 個を GeoJSON から除きました: "
      "{}",
      precision, dropped.size(), names);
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
  const Conversion how{options.precision,
                       options.jis_2km ? DoubleCodeForm::kJis : DoubleCodeForm::kPlain,
                       options.geojson};
  bool all_read = true;
  PlottedPoints cells;
  std::vector<std::string> dropped;
  if (!options.codes.empty()) {
    Converted converted;
    for (const std::string& code : options.codes) converted.Add(code, how);
    all_read = converted.WriteTo(out, err);
    converted.TakeCells(cells, dropped);
  } else {
    all_read = ConvertInput(in, how, cells, dropped, out, err);
  }
  if (options.geojson) out << PointsGeoJson(cells, false);
  if (!dropped.empty()) err << DroppedCodesMessage(dropped, options.precision) << '\n';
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
