/*
 * Turns command-line arguments into a terrain file and an exit status. RunTerrainTool parses the
 * arguments, then either prints the help or calls BuildTerrainFile, and maps exceptions to
 * statuses. One function defines the options for both parsing and help; its callbacks write into a
 * TerrainToolOptions held by reference, which must therefore stay in place while the parser is in
 * use. The build streams four sections in a fixed order through one TerrainWriter into a temporary
 * file, and commits it only after everything has been written.
 */
#include "terrain_tool/terrain_tool.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>

#include "basemap/terrain_profile.h"
#include "platform/atomic_stream.h"
#include "platform/error.h"
#include "platform/standard_output.h"
#include "terrain_tool/polyline_input.h"
#include "terrain_tool/profile_input.h"
#include "text/number_conv.h"

namespace zelkov {

namespace {

// Infinities and NaN are refused along with text that is no number, so the comparisons made on the
// results by ParseBounds and --simplify can be plain ones.
double ParseNumber(const std::string& option, const std::string& text) {
  if (auto v = ParseFloat(text); v && std::isfinite(*v)) return *v;
  throw UsageError(option + ": '" + text + "' is not a number");
}

// Reads W,E,S,N in that order, the field order of GeoBounds.
GeoBounds ParseBounds(const std::string& text) {
  std::vector<double> v;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For "130,140,30,40" the first comma is at 3, giving "130", and the search goes on from 4.
    // After the last number no comma is found, and npos as the length takes the rest.
    v.push_back(ParseNumber(
        "--bounds", text.substr(start, comma == std::string::npos ? comma : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Must stand before v[0] to v[3] are used. The loop collects however many numbers there are, so
  // too many are caught as well as too few.
  if (v.size() != 4) throw UsageError("--bounds wants four numbers W,E,S,N, not '" + text + "'");
  const GeoBounds b{v[0], v[1], v[2], v[3]};
  // Longitudes have no range check here, only an order. A box across the 180th meridian therefore
  // passes as 170,190 but not as 170,-170.
  if (!(b.west < b.east))
    throw UsageError("--bounds: west " + FloatToStr(b.west) + " is not below east " +
                     FloatToStr(b.east));
  if (!(b.south < b.north))
    throw UsageError("--bounds: south " + FloatToStr(b.south) + " is not below north " +
                     FloatToStr(b.north));
  // South is already known to be below north, so one limit on each is enough to keep both within
  // the range.
  if (b.south < -90 || b.north > 90) throw UsageError("--bounds: latitudes lie between -90 and 90");
  return b;
}

std::string Describe(const TerrainSectionCounts& c, const char* unit) {
  return fmt::format("{} {}, {} records", c.polylines, unit, c.points);
}

}  // namespace

namespace {

// The options of the converter, each defined once: the parser and the help
// text both come from here.
void DefineTerrainToolOptions(CLI::App& app, TerrainToolOptions& o) {
  SetUpCommand(app,
               "zelkov terrain [options] -o OUT.mdt\n"
               "       (the same program runs as zelkov-terrain)",
               "Builds a terrain map file (.mdt) for the base map: coastline, administrative\n"
               "boundaries and the west-east and south-north elevation profiles.");
  // An option read by `take(NAME, VALUE)` at each occurrence.
  const auto option = [&](const std::string& name, const char* value_name, const char* help,
                          std::function<void(const std::string&, const std::string&)> take) {
    // Messages use the first spelling only: "-o,--output" is reported as "-o".
    const std::string first_name = name.substr(0, name.find(','));
    // trigger_on_parse runs the callback at each occurrence instead of once after parsing;
    // repeated options and the "given twice" checks need this. The name and `take` are captured by
    // value because the callback runs after this function has returned.
    app.add_option_function<std::string>(
           name, [first_name, take](const std::string& v) { take(first_name, v); }, help)
        ->type_name(value_name)
        ->trigger_on_parse();
  };
  // Refuses a second use of an option. The returned callback keeps a reference to a member of `o`,
  // not a copy.
  const auto once = [](std::optional<std::string>& slot) {
    return [&slot](const std::string& name, const std::string& v) {
      if (slot) throw UsageError(name + " is given twice");
      slot = v;
    };
  };
  // Files are kept in the order given, which is the order in which BuildTerrainFile reads them.
  option("--coast", "FILE", "coastline polylines; may be repeated",
         [&o](const std::string&, const std::string& v) { o.coast_files.push_back(v); });
  option("--admin", "FILE",
         "administrative boundary polylines; may be repeated\n"
         "Both take GMT multi-segment text (\">\" opens a segment,\n"
         "then \"lon lat\" per line) or any vector file GDAL reads\n"
         "(Shapefile, GeoJSON, GeoPackage, ...): lines and the\n"
         "rings of polygons",
         [&o](const std::string&, const std::string& v) { o.admin_files.push_back(v); });
  option("--dem", "FILE",
         "elevation grid GDAL reads, in longitude and latitude\n"
         "(GeoTIFF, an EHdr .i16/.bil with its .hdr, ...); the\n"
         "profiles hold the highest elevation of each 1/80 degree\n"
         "column and 1/120 degree row inside the bounds, cells\n"
         "without data counting as 0",
         once(o.dem_file));
  option("--profile-we", "FILE", "west-east profile table: lines \"west_edge elevation\"",
         once(o.profile_we_file));
  option("--profile-sn", "FILE",
         "south-north profile table: lines \"south_edge elevation\"\n"
         "(instead of --dem)",
         once(o.profile_sn_file));
  // Unlike the file options below and above that use `once`, a repeated --bounds replaces the
  // earlier one.
  option("--bounds", "W,E,S,N",
         "clip everything to this box, degrees; polylines leaving\n"
         "it are cut at its edge (default: no clipping; profiles\n"
         "from --dem cover the grid)",
         [&o](const std::string&, const std::string& v) { o.bounds = ParseBounds(v); });
  option("--simplify", "METRES",
         "Douglas-Peucker simplification of the polylines with\n"
         "this tolerance (default: off)",
         [&o](const std::string& name, const std::string& v) {
           o.simplify_metres = ParseNumber(name, v);
           if (o.simplify_metres < 0)
             throw UsageError("--simplify wants a tolerance of 0 metres or more");
         });
  app.add_flag("--index", o.index,
               "write an index of where the polylines lie after *END, so\n"
               "that a sheet of part of the map reads only that part; the\n"
               "polylines are then cut into pieces and reordered");
  option("--source", "TEXT",
         "a comment line at the top of the file naming a source\n"
         "and its licence; may be repeated",
         [&o](const std::string&, const std::string& v) { o.sources.push_back(v); });
  option("-o,--output", "OUT.mdt", "the terrain file to write (required)",
         [&o](const std::string& name, const std::string& v) {
           // An empty string stands for "not given", both here and in ParseTerrainToolOptions.
           // This is why an empty value has to be refused below: it would look as if -o were
           // absent.
           if (!o.output.empty()) throw UsageError(name + " is given twice");
           if (v.empty()) throw UsageError(name + " wants a file name");
           o.output = v;
         });
  app.footer("\nExit status: 0 done, 1 failed (the message names the file and line), 2 bad usage.");
}

}  // namespace

// Rules that concern a single option are enforced in its callback during parsing; those that need
// the whole command line are checked here afterwards.
TerrainToolOptions ParseTerrainToolOptions(std::span<const std::string> args) {
  TerrainToolOptions o;
  CLI::App app;
  DefineTerrainToolOptions(app, o);
  o.help = ParseCommand(app, args);
  // Returns before the checks, so that --help works without -o.
  if (o.help) return o;
  if (o.output.empty()) throw UsageError("-o OUT.mdt is required");
  // A grid supplies both profiles, so even one table beside it would be a second source for the
  // same section.
  if (o.dem_file && (o.profile_we_file || o.profile_sn_file))
    throw UsageError("--dem and --profile-we/--profile-sn exclude each other");
  return o;
}

// Nothing is parsed here, but the callbacks need an options object to refer to, so `unused` must
// live as long as `app`.
std::string TerrainToolHelp() {
  TerrainToolOptions unused;
  CLI::App app;
  DefineTerrainToolOptions(app, unused);
  return CommandHelp(app);
}

// The order of the calls is the order of the file, since the writer receives comments, polylines
// and profiles one after another. Reading errors pass through as exceptions before Commit is
// reached, and no report is printed.
void BuildTerrainFile(const TerrainToolOptions& o, std::ostream& out) {
  // The old file stays as it was until the new one is whole and on disk.
  AtomicFile target(o.output);
  // The stream writes into `target` and the writer into the stream, so they are declared in this
  // order and destroyed in reverse.
  AtomicFileStream file(target);
  TerrainWriterOptions writing{o.bounds, o.simplify_metres};
  writing.index = o.index;
  TerrainWriter writer(file, writing);
  // The source comments belong at the top of the file, so they go out before the first section
  // begins.
  for (const std::string& s : o.sources) writer.Comment(s);

  using Section = TerrainWriter::Section;
  // Serves as the consumer for both polyline sections: each line goes to whichever section was
  // begun last.
  auto add = [&](std::span<const GeoPoint> line) { writer.AddPolyline(line); };
  // The section is begun even when no coastline file is given; only its contents are then missing.
  // The same holds for the three others.
  writer.Begin(Section::kCoast);
  for (const std::string& f : o.coast_files) ReadPolylineFile(f, add);
  writer.Begin(Section::kAdmin);
  for (const std::string& f : o.admin_files) ReadPolylineFile(f, add);

  // Only the profile tables use this box. The grid branch passes the optional itself, so that
  // missing bounds can mean the grid's own extent.
  const GeoBounds box = o.bounds.value_or(GeoBounds{});
  if (o.dem_file) {
    // The grid is read once for both profiles, before either section begins.
    const DemProfiles profiles = ProfilesFromDem(*o.dem_file, o.bounds);
    writer.Begin(Section::kWestEast);
    writer.WriteProfile(profiles.west_east);
    writer.Begin(Section::kSouthNorth);
    writer.WriteProfile(profiles.south_north);
  } else {
    // Keeps west-east before south-north, as the branch above does. Either table may be missing,
    // which leaves its section without a profile.
    writer.Begin(Section::kWestEast);
    if (o.profile_we_file)
      writer.WriteProfile(
          ReadProfileTable(*o.profile_we_file, kProfileColumnsPerDegree, box.west, box.east));
    writer.Begin(Section::kSouthNorth);
    if (o.profile_sn_file)
      writer.WriteProfile(
          ReadProfileTable(*o.profile_sn_file, kProfileRowsPerDegree, box.south, box.north));
  }
  // These three steps depend on their order: Finish completes the text, flush moves what the
  // stream still buffers into the target, and Commit puts the file in place. Committing earlier
  // could leave the end of the file out.
  writer.Finish();
  file.flush();
  target.Commit();

  // Printed only after Commit, so "wrote" is not reported for a file that failed to reach its
  // name.
  out << "wrote " << o.output << "\n"
      << "  *H-MAP    " << Describe(writer.Counts(Section::kCoast), "polylines") << "\n"
      << "  *G-MAP    " << Describe(writer.Counts(Section::kAdmin), "polylines") << "\n"
      << "  *WE-PROF  " << Describe(writer.Counts(Section::kWestEast), "profile") << "\n"
      << "  *SN-PROF  " << Describe(writer.Counts(Section::kSouthNorth), "profile") << "\n";
}

int RunTerrainTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  TerrainToolOptions options;
  try {
    // Parsing has a try block of its own because bad usage ends with status 2 and a pointer to
    // --help, while failures of the build end with 1.
    options = ParseTerrainToolOptions(args);
  } catch (const UsageError& e) {
    err << "zelkov terrain: " << e.what() << " (see --help)\n";
    return 2;
  }
  // The status of the help comes from writing it, so it need not be 0.
  if (options.help) return WriteCommandOutput(out, err, "zelkov terrain", TerrainToolHelp());
  try {
    BuildTerrainFile(options, out);
  } catch (const std::exception& e) {
    // Catching std::exception covers not only UserError but also failures such as running out of
    // memory, which thus end with a message and status 1.
    err << "zelkov terrain: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zelkov
