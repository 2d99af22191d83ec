/*
 * Turns the command line of `zelkov render` into a RenderOptions: a list of edits to the form plus
 * a few plain strings such as the output name. A setting option checks its value while the line is
 * being parsed and appends a closure that holds the checked value, so a bad value throws
 * UsageError before a form is touched. Parse then makes the checks that need the whole line, such
 * as output name against format. ApplyRenderOptions later runs the edits on a form in the order
 * they were read. The options write into the RenderOptions they were defined with, so that object
 * has to outlive the CLI::App.
 */
#include "cli/render_options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

#include "cli/threads_option.h"
#include "data/points_out.h"
#include "export/picture_export.h"
#include "geometry/print_size.h"
#include "model/palettes.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "settings/board_commands.h"
#include "text/number_conv.h"

namespace zelkov {

namespace {

// Cuts at each comma and keeps empty parts, so "1,,3" has three parts and "1,2," also has three,
// the last one empty. An empty value gives one empty part, not none.
std::vector<std::string> SplitList(const std::string& option, const std::string& value,
                                   std::size_t count) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto comma = value.find(',', start);
    // For the last part `comma` is npos, and npos - start is still at least as long as what
    // remains, so substr takes everything to the end.
    parts.push_back(value.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() != count) {
    throw UsageError(option + " wants " + std::to_string(count) +
                     " values separated by commas, not '" + value + "'");
  }
  return parts;
}

// Checks that each part parses but returns the texts, not the values, because the form's edit
// fields take text: "35.50" arrives there with its final zero.
std::vector<std::string> Numbers(const std::string& option, const std::string& value,
                                 std::size_t count, bool integers) {
  auto parts = SplitList(option, value, count);
  for (const auto& p : parts) {
    const bool ok = integers ? ParseInt(p).has_value() : ParseFloat(p).has_value();
    if (!ok)
      throw UsageError(option + ": '" + p + "' is not " + (integers ? "an integer" : "a number"));
  }
  return parts;
}

// A name given on the command line means the file it names from the current
// folder, not one the settings file's lookup would find first.
std::string FromCurrentFolder(const std::string& name) {
  // An empty name stays empty; joined to the current folder it would turn into the folder's own
  // path.
  if (name.empty() || std::filesystem::path(name).is_absolute()) return name;
  // Only the text of the path is normalised, so the file need not exist yet: from /a/b, "../c.mdt"
  // becomes /a/c.mdt. The folder is the one current during the parse, not when the edit is
  // applied.
  return (std::filesystem::current_path() / name).lexically_normal().string();
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::string_view bv(b);
  // The sizes are compared first because std::equal reads as many characters from `bv` as `a` has.
  // The casts keep bytes above 127 from reaching tolower as negative numbers, which it does not
  // accept.
  return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// One of the named values, any case; its code.
using Choices = std::vector<std::pair<std::string, int>>;
// The first match wins. `names` collects the names passed over, so it is the complete list by the
// time the error is thrown.
int Choice(const std::string& option, const std::string& value, const Choices& choices) {
  std::string names;
  for (const auto& [name, code] : choices) {
    if (EqualsIgnoringCase(value, name.c_str())) return code;
    names += names.empty() ? name : ", " + name;
  }
  throw UsageError(option + " wants one of " + names + ", not '" + value + "'");
}

// The codes of a table of choices as their numbers, in increasing order.
template <typename Table>
Choices CodeChoices(const Table& table) {
  Choices choices;
  for (const auto& row : table)
    choices.emplace_back(std::to_string(CodeOf(row.code)), CodeOf(row.code));
  // Sorted by number and not by text, so that an error message lists 2 before 10 and 12.
  std::sort(choices.begin(), choices.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  return choices;
}

// The accepted names come from the same table as SheetHelp, so a new preset shows up in both the
// option and its help text.
Choices SheetChoices() {
  Choices choices;
  for (const SheetPresetInfo& p : kSheetPresets) choices.emplace_back(p.name, CodeOf(p.code));
  return choices;
}

Choices PaperChoices() {
  Choices choices{{"none", CodeOf(PaperSize::kNone)}};
  for (const PaperSizeInfo& p : kPaperSizes) choices.emplace_back(p.name, CodeOf(p.code));
  return choices;
}

// "600 px, 800 px, A6 (1240 px), ...".
std::string SheetHelp() {
  std::string help;
  for (const SheetPresetInfo& p : kSheetPresets) {
    const std::string width = std::to_string(p.width) + " px";
    if (!help.empty()) help += ", ";
    // A preset named by its own width is shown once, as "600 px"; another gets the width after its
    // name, as "A6 (1240 px)".
    help += p.name == std::to_string(p.width) ? width : std::string(p.name) + " (" + width + ")";
  }
  return help;
}

}  // namespace

Color ParseWebColor(const std::string& text) {
  std::string hex = text.rfind('#', 0) == 0 ? text.substr(1) : text;
  // Checked in full before std::stoul, which would also take a sign or a 0x prefix and stop
  // quietly at the first bad character. "0x12ab" has six characters but fails here on the x.
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    throw UsageError("'" + text + "' is not a colour written #RRGGBB");
  }
  const auto rgb = static_cast<Color>(std::stoul(hex, nullptr, 16));
  // Swaps the red and blue bytes and leaves green in place: #336699 is read as 0x336699 and
  // returned as 0x996633.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

namespace {

using Edit = std::function<void(MainForm&)>;

// The options of `zelkov render`, each defined once: the parser and the help
// text both come from here. A setting option turns its value into one edit
// of the form as soon as it is read, so the edits keep the command line's
// order.
void DefineRenderOptions(CLI::App& app, RenderOptions& o) {
  SetUpCommand(app, "zelkov render [options] -o " + FileNameList("|", "|") + "|-",
               "Draws a sheet from the terrain and data files of the settings and writes it\n"
               "as a picture, " +
                   FormatNameList(true) +
                   " by --format or the output's extension.\n"
                   "--data - reads the data text from standard input and -o - writes the\n"
                   "picture to standard output. Relative file names given here are relative to\n"
                   "the current folder; those inside a settings file are looked up beside it,\n"
                   "in the current folder and in the bundled data folder. Without --ini the\n"
                   "built-in settings are used: the bundled Japan terrain file and sample data\n"
                   "on an A5 three-view sheet. After the drawing one line on standard error\n"
                   "tells what was drawn and left out.");
  AddSheetOptions(app, o);
  // AddSheetOptions leaves its last group name in the defaults, so the group has to be set again
  // before the command's own options are added.
  app.option_defaults()->group("options");
  // "Required" is enforced in RenderOptionsParser::Parse and not by CLI11, so that asking for help
  // works without -o.
  app.add_option("-o,--output", o.output, "the picture to write (required); - for standard output")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Kept as text here. OutputFormat resolves it after the parse, when the output name is known
  // too, so -o and --format can come in either order.
  app.add_option("--format", o.format,
                 FormatNameList() +
                     ": the picture's format, by default\n"
                     "the output's extension (PNG for -o -)")
      ->type_name("FORMAT")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--points-out", o.points_out,
                 "also write every plotted record: group, legend text,\n"
                 "code, longitude, latitude, elevation and the cell, as\n"
                 "GeoJSON (.geojson, .json) or CSV (.csv)")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

void AddSheetOptions(CLI::App& app, RenderOptions& o) {
  // The callbacks below keep a reference to this vector. `o` must therefore stay at its address
  // for as long as `app` is used; assigning a new value to it is fine.
  auto& edits = o.edits;
  // NAME VALUE: `to_edit(NAME, VALUE)` makes the edit, or throws UsageError.
  const auto setting = [&](const std::string& name, const char* value_name, const std::string& help,
                           Edit (*to_edit)(const std::string&, const std::string&)) {
    app.add_option_function<std::string>(
           name,
           [&edits, name, to_edit](const std::string& v) { edits.push_back(to_edit(name, v)); },
           help)
        ->type_name(value_name)
        ->trigger_on_parse();
  };
  // --NAME and --no-NAME: `to_edit(true)` or `to_edit(false)`.
  const auto on_off = [&](const std::string& name, const char* help, Edit (*to_edit)(bool)) {
    // For "--admin" this builds "--admin,!--no-admin"; substr(2) drops the dashes. The "!" makes
    // CLI11 report the second spelling as a negative count, so count > 0 tells on from off.
    app.add_flag_function(
           name + ",!--no-" + name.substr(2),
           [&edits, to_edit](std::int64_t count) { edits.push_back(to_edit(count > 0)); }, help)
        ->trigger_on_parse();
  };
  // These names go into strings and not into edits, so their place among the setting options does
  // not matter, and the last one given counts.
  const auto file = [&](const char* name, std::string& target, const char* help) {
    app.add_option(name, target, help)
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  };

  // The group set on the defaults holds for the options added after it, until the next such call.
  // An option moved in this function may therefore change its heading in the help.
  app.option_defaults()->group("settings");
  file("--ini", o.ini,
       "start from this settings file, as the desktop program\n"
       "does at start-up; the options below change it");
  file("--save-ini", o.save_ini, "write the resulting settings to FILE");
  // Not an edit either: it sets the thread count of the process during the parse, and nothing of
  // it is stored in `o`.
  AddThreadsOption(app);

  app.option_defaults()->group("files");
  setting("--map", "FILE.mdt", "terrain map file", [](const std::string&, const std::string& v) {
    return Edit([p = FromCurrentFolder(v)](MainForm& f) { f.board.EditMapFile = p; });
  });
  setting("--data", "FILE.grd", "distribution data file; - reads it from standard input",
          [](const std::string&, const std::string& v) {
            // "-" is standard input, read as the file it is.
            return Edit([p = v == "-" ? std::string(kStandardInputName)
                                      : FromCurrentFolder(v)](MainForm& f) {
              // EditGrdFileChange is handed the board and not the name, so the field has to be set
              // before the call.
              f.board.EditGrdFile = p;
              EditGrdFileChange(f.board);
            });
          });

  app.option_defaults()->group("sheet");
  setting("--type", "1|2|3",
          "1 plan map alone (水平分布図), 2 the two elevation\n"
          "profiles alone (垂直分布図), 3 three-view (三面分布図)",
          [](const std::string& n, const std::string& v) {
            // The lambda given to `setting` becomes a plain function pointer and so cannot
            // capture; the option's name reaches it as `n`, for the error message.
            const int t = Choice(n, v, {{"1", 1}, {"2", 2}, {"3", 3}});
            return Edit([t](MainForm& f) { f.board.MapType.Check(t); });
          });
  setting("--sheet", "SIZE", SheetHelp(), [](const std::string& n, const std::string& v) {
    const int z = Choice(n, v, SheetChoices());
    return Edit([z](MainForm& f) { f.board.SheetSize.Check(z); });
  });
  setting("--lat", "S,N", "south and north latitude bounds, decimal degrees",
          [](const std::string& n, const std::string& v) {
            const auto p = Numbers(n, v, 2, false);
            // The order of the value is the order of the fields: "--lat 35,36" puts "35" into
            // EditGY1 and "36" into EditGY2.
            return Edit([p](MainForm& f) { f.board.EditGY1 = p[0], f.board.EditGY2 = p[1]; });
          });
  setting("--lon", "W,E", "west and east longitude bounds, decimal degrees",
          [](const std::string& n, const std::string& v) {
            const auto p = Numbers(n, v, 2, false);
            return Edit([p](MainForm& f) { f.board.EditGX1 = p[0], f.board.EditGX2 = p[1]; });
          });
  setting("--hmax", "M", "highest elevation of the profiles, metres",
          [](const std::string& n, const std::string& v) {
            // With a count of one, a comma in the number is refused: "3,000" splits into two
            // parts.
            const auto p = Numbers(n, v, 1, false);
            return Edit([p](MainForm& f) { f.board.EditGH2 = p[0]; });
          });
  setting("--ticks", "LAT,LON,ELE", "scale intervals: minutes, minutes, metres",
          [](const std::string& n, const std::string& v) {
            const auto p = Numbers(n, v, 3, true);
            return Edit([p](MainForm& f) {
              f.board.EditWLat = p[0], f.board.EditWLon = p[1], f.board.EditWEle = p[2];
            });
          });
  setting("--lines", "0..4",
          "division lines: 0 none, 1, 2, 3 first- to third-order\n"
          "mesh, 4 latitude/longitude lines",
          [](const std::string& n, const std::string& v) {
            // The allowed values are read from kDivisionLines, so a new row there is accepted here
            // at once, while the help text above is written by hand.
            const int m = Choice(n, v, CodeChoices(kDivisionLines));
            return Edit([m](MainForm& f) { f.board.MScale.Check(m); });
          });
  on_off("--admin", "draw the administrative boundaries, or not",
         [](bool on) { return Edit([on](MainForm& f) { f.board.WithAdmin = on; }); });
  on_off("--frame", "draw the border around the sheet, or not",
         [](bool on) { return Edit([on](MainForm& f) { f.board.IsMapFrame = on; }); });
  setting("--line-colors", "C,A,M",
          "colours of coastline, boundaries and division lines,\n"
          "each #RRGGBB",
          [](const std::string& n, const std::string& v) {
            // SplitList and not Numbers, since the parts are colours; ParseWebColor checks each
            // one and throws before the edit is made.
            const auto p = SplitList(n, v, 3);
            const Color coast = ParseWebColor(p[0]), admin = ParseWebColor(p[1]),
                        mesh = ParseWebColor(p[2]);
            return Edit([=](MainForm& f) {
              f.board.MapColorBtn.FontColor = coast;
              f.board.SubColorBtn.FontColor = admin;
              f.board.MshColorBtn.FontColor = mesh;
            });
          });
  setting("--detail", "auto|normal|fine",
          "coastline of the bundled Japan terrain file: auto takes\n"
          "the detailed one where a pixel of the plan map is under\n"
          "150 m, normal and fine always the one or the other; a\n"
          "terrain file of your own is drawn as it is",
          [](const std::string& n, const std::string& v) {
            // Choice deals in ints, so the enum values go in through CodeOf and the chosen one
            // comes back through FromCode.
            const auto d = FromCode<CoastDetail>(Choice(n, v,
                                                        {{"auto", CodeOf(CoastDetail::kAuto)},
                                                         {"normal", CodeOf(CoastDetail::kNormal)},
                                                         {"fine", CodeOf(CoastDetail::kFine)}}));
            return Edit([d](MainForm& f) { f.board.Detail = d; });
          });
  on_off("--title", "draw the title at the foot of the sheet, or not",
         [](bool on) { return Edit([on](MainForm& f) { f.board.ShowTitle = on; }); });

  app.option_defaults()->group("print");
  setting("--black", "K|RGB",
          "black lines, fills and texts of a PDF, and a TIFF's\n"
          "colours: K pure black ink for print (a TIFF in CMYK,\n"
          "greys in K alone), RGB black (the default)",
          [](const std::string& n, const std::string& v) {
            // The codes 1 and 0 have no meaning beyond this line; they only let Choice do the
            // matching, which also accepts "k" and "rgb".
            const bool k = Choice(n, v, {{"K", 1}, {"RGB", 0}}) == 1;
            return Edit([k](MainForm& f) { f.board.BlackK = k; });
          });
  setting("--width", "MM",
          "the sheet's printed width in millimetres: the PDF and\n"
          "SVG page, the EMF frame, and the resolution a PNG or\n"
          "TIFF says (without it, 300 dpi); 0 for 300 dpi",
          [](const std::string& n, const std::string& v) {
            // Numbers has already thrown for a text that ParseFloat refuses, so the optional holds
            // a value here.
            const double mm = *ParseFloat(Numbers(n, v, 1, false)[0]);
            // Zero is let through on its own because it lies outside the range. Asking for "not
            // within" instead of "below or above" also refuses a NaN, which fails every
            // comparison.
            if (mm != 0 && !(mm >= kLeastWidthMm && mm <= kMostWidthMm)) {
              throw UsageError(n + " wants " + FloatToStr(kLeastWidthMm) + " to " +
                               FloatToStr(kMostWidthMm) + " mm, or 0, not '" + v + "'");
            }
            // Zero in any spelling, such as "0.0", empties the field; another width is stored as
            // it was typed, not reformatted.
            return Edit(
                [text = mm == 0 ? std::string() : v](MainForm& f) { f.board.EditWidthMm = text; });
          });
  setting("--paper", "A4|A5|letter|none",
          "a PDF or SVG page of this paper, the sheet centred on\n"
          "it with margins of 10 mm or more; none: the page is the\n"
          "sheet",
          [](const std::string& n, const std::string& v) {
            const auto paper = FromCode<PaperSize>(Choice(n, v, PaperChoices()));
            return Edit([paper](MainForm& f) { f.board.Paper = paper; });
          });
  setting("--min-text", "PT",
          "draw the legend, title and scale labels at least PT\n"
          "points tall at the printed width, with room for them; 0\n"
          "draws them at their sizes (the default)",
          [](const std::string& n, const std::string& v) {
            const double points = *ParseFloat(Numbers(n, v, 1, false)[0]);
            // Both ends are allowed, and a NaN is refused as for --width. The checked number
            // itself is stored, in the form's state and not in a text field of the board.
            if (!(points >= 0 && points <= kMostMinTextPt)) {
              throw UsageError(n + " wants 0 to " + FloatToStr(kMostMinTextPt) + " points, not '" +
                               v + "'");
            }
            return Edit([points](MainForm& f) { f.state.MinTextPt = points; });
          });
  on_off("--svg-text-as-paths", "SVG texts as the outlines of their glyphs, or as text",
         [](bool on) { return Edit([on](MainForm& f) { f.board.SvgTextAsPaths = on; }); });

  app.option_defaults()->group("points");
  setting("--precision", "P",
          "where a point sits in its cell: 10 second-order (10 km),\n"
          "5 five-fold, 2 double, 1 third-order (1 km), 12 half,\n"
          "14 quarter mesh, 0 the cell's south-west corner",
          [](const std::string& n, const std::string& v) {
            const int g = Choice(n, v, CodeChoices(kPrecisions));
            return Edit([g](MainForm& f) { f.board.GScale.Check(g); });
          });
  on_off("--legend", "draw the legend, or not",
         [](bool on) { return Edit([on](MainForm& f) { f.legend.ShowLegend = on; }); });
  setting(
      "--legend-at", "X,Y", "the legend's top-left corner, px",
      [](const std::string& n, const std::string& v) {
        const auto p = Numbers(n, v, 2, true);
        return Edit([p](MainForm& f) { f.legend.EditLabelX = p[0], f.legend.EditLabelY = p[1]; });
      });
  on_off("--legend-frame", "draw a frame around the legend, or not",
         [](bool on) { return Edit([on](MainForm& f) { f.legend.LegendFrame = on; }); });
  setting("--palette", "NAME",
          "fill colours of the six groups at once: okabe-ito\n"
          "(colour-blind safe), grey (for print), dark2, as-is",
          [](const std::string& n, const std::string& v) {
            // The name is looked up during the parse so that an unknown one fails there. The edit
            // keeps only the pointer, so the palette must still exist when the edits are applied.
            const Palette* palette = FindPalette(v);
            if (!palette)
              throw UsageError(n + " wants okabe-ito, grey, dark2 or as-is, not '" + v + "'");
            return Edit([palette](MainForm& f) {
              // The palette has to reach the legend's rows first, because the loop below derives
              // each style from its row.
              ApplyPalette(f.legend, *palette);
              // The styles follow at once, as the legend panel's redraw makes them.
              for (int g = 1; g <= 6; ++g) {
                // Styles are indexed by group number, 1 to 6; entry 0 is left as it was.
                f.state.MarkStyles[static_cast<std::size_t>(g)] = RowStyle(f.legend.Row(g));
              }
            });
          });
  // Both codes in the help mean the same cell: digits 7 and 8 of 533946225 are 2 and 2, twice the
  // row 1 and column 1 of 533946115.
  on_off("--jis-2km",
         "read 9-digit 2 km codes in the standard form (digits 7\n"
         "and 8 even, 0-8: 533946225) instead of as row and\n"
         "column 0-4 (533946115)",
         [](bool on) { return Edit([on](MainForm& f) { f.board.Jis2km = on; }); });
  on_off("--snap",
         "move latitude/longitude points to the centres of their\n"
         "cells at the precision, to publish localities no finer",
         [](bool on) { return Edit([on](MainForm& f) { f.board.SnapToCell = on; }); });

  app.option_defaults()->group("tables");
  on_off("--table",
         "read the data file as a table with a header row whatever\n"
         "its name (.csv and .tsv always are; .txt when its first\n"
         "line heads a code or latitude/longitude column)",
         [](bool on) { return Edit([on](MainForm& f) { f.board.DataIsTable = on; }); });
  // This heading and those of the column options below are stored unchecked, since the parse does
  // not open the data file they refer to.
  setting("--code-column", "NAME",
          "the column of the mesh codes, by its heading; without it\n"
          "KEY_CODE, メッシュコード, mesh, meshcode or code, or else\n"
          "lat/latitude/緯度 and lon/lng/longitude/経度",
          [](const std::string&, const std::string& v) {
            return Edit([v](MainForm& f) { f.board.CodeColumn = v; });
          });
  setting("--lat-column", "NAME",
          "the column of the latitudes, by its heading; without it\n"
          "lat, latitude, 緯度 or decimalLatitude",
          [](const std::string&, const std::string& v) {
            return Edit([v](MainForm& f) { f.board.LatColumn = v; });
          });
  setting("--lon-column", "NAME",
          "the column of the longitudes, by its heading; without it\n"
          "lon, lng, longitude, 経度 or decimalLongitude",
          [](const std::string&, const std::string& v) {
            return Edit([v](MainForm& f) { f.board.LonColumn = v; });
          });
  setting("--group-column", "NAME",
          "the column naming the legend groups (first appearance\n"
          "order, at most six; species and scientificName serve\n"
          "too); without it group or グループ",
          [](const std::string&, const std::string& v) {
            return Edit([v](MainForm& f) { f.board.GroupColumn = v; });
          });
  setting("--elevation-column", "NAME",
          "the column of elevations in metres; without it\n"
          "elevation, elev, altitude or 標高",
          [](const std::string&, const std::string& v) {
            return Edit([v](MainForm& f) { f.board.ElevationColumn = v; });
          });
  setting("--max-uncertainty", "M",
          "leave out records whose coordinateUncertaintyInMeters\n"
          "is above M metres",
          [](const std::string& n, const std::string& v) {
            const double metres = *ParseFloat(Numbers(n, v, 1, false)[0]);
            // Zero is a valid limit; only negative numbers are refused.
            if (metres < 0) throw UsageError(n + " wants metres of 0 or more, not '" + v + "'");
            return Edit([metres](MainForm& f) { f.board.MaxUncertainty = metres; });
          });
}

PictureFormat OutputFormat(const std::string& output, const std::string& format) {
  std::optional<PictureFormat> given;
  if (!format.empty()) {
    given = PictureFormatNamed(format);
    // An unknown format name is an error whatever the output is, standard output included.
    if (!given) throw UsageError("--format: '" + format + "' is not " + FormatNameList());
  }
  // Standard output has no extension to compare with, so it returns before the checks on the name.
  if (output == kStandardOutputName) return given.value_or(PictureFormat::kPng);
  const auto named = PictureFormatOfName(output);
  if (!named && !given) {
    throw UsageError("the output '" + output + "' must end in " + ExtensionList());
  }
  // Only two known formats can disagree: sheet.png with --format svg is refused, but a name whose
  // ending tells no format is accepted with any valid --format.
  if (named && given && *named != *given) {
    throw UsageError("the output '" + output + "' does not end in " +
                     EndingList(FormatInfo(*given)));
  }
  // At least one of the two is set by now, and if both are, they are equal.
  return given ? *given : *named;
}

// The options in app_ refer to options_, which is why the class cannot be copied and why options_
// is declared first: it is then built before app_ and destroyed after it.
RenderOptionsParser::RenderOptionsParser() { DefineRenderOptions(app_, options_); }

RenderOptions RenderOptionsParser::Parse(std::span<const std::string> args) {
  app_.clear();  // whatever an earlier parse left, even one that threw
  // Assigned in place, so the callbacks still point at the right object. Without this the edits of
  // earlier command lines would pile up, as callbacks only append.
  options_ = RenderOptions{};
  RenderOptions& o = options_;
  o.help = ParseCommand(app_, args);
  // With help asked for, the checks are skipped and output_format keeps its default, so callers
  // should look at `help` first.
  if (!o.help) {
    if (o.output.empty()) {
      throw UsageError("no output file: give -o " + FileNameList(", ", " or "));
    }
    o.output_format = OutputFormat(o.output, o.format);
    if (!o.points_out.empty() && !IsPointsFileName(o.points_out)) {
      throw UsageError("--points-out '" + o.points_out + "' must end in .geojson, .json or .csv");
    }
  }
  // Returns a copy, so a later Parse does not change a result already handed out.
  return o;
}

RenderOptions ParseRenderOptions(std::span<const std::string> args) {
  RenderOptionsParser parser;
  return parser.Parse(args);
}

std::string RenderHelp() {
  // Declared before `app` because the options refer to it. Nothing is parsed, so it stays empty.
  RenderOptions unused;
  CLI::App app;
  DefineRenderOptions(app, unused);
  return CommandHelp(app);
}

// Where two edits touch the same field, the later one prevails. The options are only read, so the
// same ones can be applied to several forms.
void ApplyRenderOptions(const RenderOptions& options, MainForm& form) {
  for (const auto& edit : options.edits) edit(form);
}

}  // namespace zelkov
