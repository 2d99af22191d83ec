/*
 * Carries out two commands: one turns mesh codes into points or GeoJSON cells, the other turns a
 * latitude and longitude into a code. Each parses its arguments into an options struct, answers a
 * request for help, and only then does its work. A UsageError ends in status 2, while a UserError
 * during the conversion of codes ends in status 1. The overloads that take streams do the work,
 * and the short ones bind them to the standard streams. One function per command defines its
 * options for both parsing and help, so the two stay in step.
 */
#include "cli/mesh_command.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "cli/mesh_conversion.h"
#include "cli/threads_option.h"
#include "data/points_out.h"
#include "mesh/mesh_code.h"
#include "model/choices.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/standard_output.h"
#include "text/catalogue.h"
#include "text/line_reader.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {

namespace {

// The initial values hold for options that are not given. Empty `codes` means that the codes come
// from standard input.
struct MeshOptions {
  int precision = 1;
  bool geojson = false;
  bool jis_2km = false;
  std::vector<std::string> codes;
  bool help = false;
};

// Accepts only a number that FindPrecision knows. The error text is built from kPrecisions, so a
// new entry there shows up in it without a change here.
int ReadPrecision(const std::string& text) {
  const std::optional<int> value = ParseInt(text);
  if (value && FindPrecision(*value)) return *value;
  std::vector<int> codes;
  for (const PrecisionInfo& p : kPrecisions) codes.push_back(CodeOf(p.code));
  std::sort(codes.begin(), codes.end());
  std::string list;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Joins the sorted codes as a phrase: 0, 1 and 2 would give "0, 1 or 2". The test for the
    // first entry comes first, so a single code gets no "or".
    list += (i == 0 ? "" : i + 1 == codes.size() ? " or " : ", ") + std::to_string(codes[i]);
  }
  throw UsageError("precision must be " + list + ", not '" + text + "'");
}

// The options are bound to `o` by reference and filled in during parsing, so `o` must outlive
// `app`.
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
  // Goes through ReadPrecision instead of binding an int, so that a number without a matching
  // precision is refused too.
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
      "converted), or a line of standard input was too long or the output could\n"
      "not be written; 2 for a bad command line.");
}

// Throws UsageError.
MeshOptions ParseMeshOptions(std::span<const std::string> args) {
  MeshOptions options;
  CLI::App app;
  DefineMeshOptions(app, options);
  options.help = ParseCommand(app, args);
  return options;
}

// Coordinates stay as text here, so that ReadDegrees can quote them in its messages just as they
// were typed.
struct CodeOptions {
  std::string lat, lon;
  bool help = false;
};

void DefineCodeOptions(CLI::App& app, CodeOptions& options) {
  SetUpCommand(app, "zelkov code LAT LON",
               "Prints the eight-digit third-order mesh code of a point given in decimal\n"
               "degrees north and east. A coordinate of zero or below gives stars in its\n"
               "digits; codes exist for latitudes from 6.67 up to 66.67 and longitudes from\n"
               "110 up to 200 degrees, and a point beyond them is refused.");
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

// A coordinate of the point: its text as a number whose part of the code,
// `degrees` x `scale` - `offset`, has two digits, or zero and below.
double ReadDegrees(const std::string& what, const std::string& text, double scale, double offset,
                   const char* range) {
  const std::optional<double> value = ParseFloat(text);
  if (!value) throw UsageError("'" + text + "' is not a number");
  // Latitude 35.7 gives 35.7 x 1.5 - 0 = 53.55 and longitude 139.7 gives 139.7 x 1 - 100 = 39.7;
  // both have two digits before the point. The latitude limits follow from the same scale: 10 /
  // 1.5 = 6.67 and 100 / 1.5 = 66.67.
  const double part = *value * scale - offset;
  // Zero and negative values pass on purpose: their digits become stars in the code. The upper
  // bound is exclusive, so longitude 200 is refused.
  if (*value > 0 && !(part >= 10 && part < 100)) {
    throw UsageError(what + " " + text + " lies outside the mesh codes (" + range + " degrees)");
  }
  return *value;
}

// Standard input as the line reader takes it.
class StreamBytes : public ByteSource {
 public:
  // Only a reference is kept; the stream must outlive this object.
  explicit StreamBytes(std::istream& in) : in_(in) {}
  std::size_t Read(char* out, std::size_t size) override {
    // A short read at the end of input sets the stream's fail state, so the next call returns 0.
    if (!in_) return 0;
    in_.read(out, static_cast<std::streamsize>(size));
    // Tests bad() and not fail(), because a last, partly filled block also sets fail; its bytes
    // still count through gcount().
    if (in_.bad()) throw UserError(Tr("{}: 読めません", StandardInputShown()));
    return static_cast<std::size_t>(in_.gcount());
  }

 private:
  std::istream& in_;
};

// The codes a GeoJSON leaves out and why, the first few of them by name.
std::string DroppedCodesMessage(const std::vector<std::string>& dropped, int precision) {
  // Caps the message however many codes were dropped: with 12 of them, ten are named and the
  // remaining 2 are given as a number.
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
  if (options.help) return WriteCommandOutput(out, err, "zelkov mesh", MeshHelp());
  const MeshConversion how{options.precision,
                           options.jis_2km ? DoubleCodeForm::kJis : DoubleCodeForm::kPlain,
                           options.geojson};
  // Turns false when a code could not be read. That does not stop the run; it only makes the final
  // status 1.
  bool all_read = true;
  MeshCells cells;
  try {
    // Codes on the command line take precedence, and standard input is then not read at all.
    if (!options.codes.empty()) {
      all_read = ConvertCodes(options.codes, how, cells, out, err);
    } else {
      LineReader lines(std::make_unique<StreamBytes>(in), StandardInputShown(), MeshInputRules());
      all_read = ConvertCodeLines(lines, how, cells, out, err);
    }
    // Written once, after the last code, because the cells form a single collection. Unreadable
    // codes do not prevent it, but a UserError from the conversion skips it.
    if (options.geojson) out << PointsGeoJson(cells.cells, false);
    // Dropped codes are reported but leave the exit status alone, unlike codes that could not be
    // read.
    if (!cells.dropped.empty()) {
      err << DroppedCodesMessage(cells.dropped, options.precision) << '\n';
    }
    // Flushing comes before the check, so that a failure to write the last buffered bytes is
    // noticed here and gives status 1.
    out.flush();
    CheckWritten(out);
  } catch (const UserError& e) {
    err << "zelkov mesh: " << e.what() << '\n';
    return 1;
  }
  return all_read ? 0 : 1;
}

// Nothing is parsed here: the options struct only gives the definitions something to bind to.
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

// Both coordinates are checked before anything is printed, so a bad longitude after a good
// latitude leaves `out` untouched.
int RunCode(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  double lat = 0, lon = 0;
  try {
    const CodeOptions options = ParseCodeOptions(args);
    if (options.help) return WriteCommandOutput(out, err, "zelkov code", CodeHelp());
    lat = ReadDegrees("latitude", options.lat, 1.5, 0, "6.67 up to 66.67");
    lon = ReadDegrees("longitude", options.lon, 1, 100, "110 up to 200");
  } catch (const UsageError& e) {
    err << "zelkov code: " << e.what() << " (see zelkov code --help)\n";
    return 2;
  }
  return WriteCommandOutput(out, err, "zelkov code", LatLonToMesh(lat, lon) + "\n");
}

int RunCode(std::span<const std::string> args) { return RunCode(args, std::cout, std::cerr); }

}  // namespace zelkov
