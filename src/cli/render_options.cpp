#include "cli/render_options.h"

#include <utility>

#include "platform/number_conv.h"
#include "settings/board_commands.h"

namespace zelkov {

const char* const kRenderHelp =
    "usage: zelkov render [options] -o FILE.png|FILE.emf\n"
    "\n"
    "Draws a sheet from the terrain and data files of the settings and writes it\n"
    "as a picture, PNG or EMF by the output's extension. Relative file names are\n"
    "looked up beside the settings file, in the current folder and in the\n"
    "bundled data folder. Without --ini the built-in settings are used: the\n"
    "bundled Japan terrain file and sample data on an A5 three-view sheet.\n"
    "\n"
    "settings:\n"
    "  --ini FILE            start from this settings file, as the desktop program\n"
    "                        does at start-up; the options below change it\n"
    "  --save-ini FILE       write the resulting settings to FILE\n"
    "\n"
    "files:\n"
    "  --map FILE.mdt        terrain map file\n"
    "  --data FILE.grd       distribution data file\n"
    "\n"
    "sheet:\n"
    "  --type 1|2|3          1 plan map alone (水平分布図), 2 the two elevation\n"
    "                        profiles alone (垂直分布図), 3 three-view (三面分布図)\n"
    "  --sheet SIZE          600, 800 (px), A6 (1240 px), A5 (1750 px), A4 (2480 px)\n"
    "  --lat S,N             south and north latitude bounds, decimal degrees\n"
    "  --lon W,E             west and east longitude bounds, decimal degrees\n"
    "  --hmax M              highest elevation of the profiles, metres\n"
    "  --ticks LAT,LON,ELE   scale intervals: minutes, minutes, metres\n"
    "  --lines 0..4          division lines: 0 none, 1, 2, 3 first- to third-order\n"
    "                        mesh, 4 latitude/longitude lines\n"
    "  --admin, --no-admin   draw the administrative boundaries, or not\n"
    "  --frame, --no-frame   draw the border around the sheet, or not\n"
    "  --line-colors C,A,M   colours of coastline, boundaries and division lines,\n"
    "                        each #RRGGBB\n"
    "  --title, --no-title   draw the title at the foot of the sheet, or not\n"
    "\n"
    "points:\n"
    "  --precision P         where a point sits in its cell: 10 second-order (10 km),\n"
    "                        5 five-fold, 2 double, 1 third-order (1 km), 12 half,\n"
    "                        14 quarter mesh, 0 the cell's south-west corner\n"
    "  --legend, --no-legend draw the legend, or not\n"
    "  --legend-at X,Y       the legend's top-left corner, px\n"
    "  --legend-frame, --no-legend-frame\n"
    "                        draw a frame around the legend, or not\n"
    "\n"
    "  -o FILE               the picture to write (required)\n"
    "  -h, --help            this text\n";

namespace {

std::vector<std::string> SplitList(const std::string& option, const std::string& value,
                                   std::size_t count) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto comma = value.find(',', start);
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

int Choice(const std::string& option, const std::string& value,
           std::initializer_list<std::pair<const char*, int>> choices) {
  std::string names;
  for (const auto& [name, code] : choices) {
    if (value == name) return code;
    names += names.empty() ? name : std::string(", ") + name;
  }
  throw UsageError(option + " wants one of " + names + ", not '" + value + "'");
}

using Edit = std::function<void(MainForm&)>;

Edit Switch(bool on, bool Board::*field) {
  return [=](MainForm& f) { f.board.*field = on; };
}

}  // namespace

Color ParseWebColor(const std::string& text) {
  std::string hex = text.rfind('#', 0) == 0 ? text.substr(1) : text;
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    throw UsageError("'" + text + "' is not a colour written #RRGGBB");
  }
  const auto rgb = static_cast<Color>(std::stoul(hex, nullptr, 16));
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

RenderOptions ParseRenderOptions(std::span<const std::string> args) {
  RenderOptions o;
  auto& edits = o.edits;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(a + " wants a value");
      return args[++i];
    };
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--ini") {
      o.ini = value();
    } else if (a == "--save-ini") {
      o.save_ini = value();
    } else if (a == "-o" || a == "--output") {
      o.output = value();
    } else if (a == "--map") {
      edits.push_back([v = value()](MainForm& f) { f.board.EditMapFile = v; });
    } else if (a == "--data") {
      edits.push_back([v = value()](MainForm& f) {
        f.board.EditGrdFile = v;
        EditGrdFileChange(f);
      });
    } else if (a == "--type") {
      const int t = Choice(a, value(), {{"1", 1}, {"2", 2}, {"3", 3}});
      edits.push_back([t](MainForm& f) { f.board.MapType.Check(t); });
    } else if (a == "--sheet") {
      const int z = Choice(a, value(), {{"600", 0}, {"800", 1}, {"A6", 2}, {"A5", 3}, {"A4", 4}});
      edits.push_back([z](MainForm& f) { f.board.SheetSize.Check(z); });
    } else if (a == "--lat") {
      auto p = Numbers(a, value(), 2, false);
      edits.push_back([p](MainForm& f) { f.board.EditGY1 = p[0], f.board.EditGY2 = p[1]; });
    } else if (a == "--lon") {
      auto p = Numbers(a, value(), 2, false);
      edits.push_back([p](MainForm& f) { f.board.EditGX1 = p[0], f.board.EditGX2 = p[1]; });
    } else if (a == "--hmax") {
      auto p = Numbers(a, value(), 1, false);
      edits.push_back([p](MainForm& f) { f.board.EditGH2 = p[0]; });
    } else if (a == "--ticks") {
      auto p = Numbers(a, value(), 3, true);
      edits.push_back([p](MainForm& f) {
        f.board.EditWLat = p[0], f.board.EditWLon = p[1], f.board.EditWEle = p[2];
      });
    } else if (a == "--lines") {
      const int m = Choice(a, value(), {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}});
      edits.push_back([m](MainForm& f) { f.board.MScale.Check(m); });
    } else if (a == "--admin" || a == "--no-admin") {
      edits.push_back(Switch(a == "--admin", &Board::WithAdmin));
    } else if (a == "--frame" || a == "--no-frame") {
      edits.push_back(Switch(a == "--frame", &Board::IsMapFrame));
    } else if (a == "--title" || a == "--no-title") {
      edits.push_back(Switch(a == "--title", &Board::ShowTitle));
    } else if (a == "--line-colors") {
      const auto p = SplitList(a, value(), 3);
      const Color coast = ParseWebColor(p[0]), admin = ParseWebColor(p[1]),
                  mesh = ParseWebColor(p[2]);
      edits.push_back([=](MainForm& f) {
        f.board.MapColorBtn.FontColor = coast;
        f.board.SubColorBtn.FontColor = admin;
        f.board.MshColorBtn.FontColor = mesh;
      });
    } else if (a == "--precision") {
      const int g = Choice(
          a, value(), {{"0", 0}, {"1", 1}, {"2", 2}, {"5", 5}, {"10", 10}, {"12", 12}, {"14", 14}});
      edits.push_back([g](MainForm& f) { f.board.GScale.Check(g); });
    } else if (a == "--legend" || a == "--no-legend") {
      const bool on = a == "--legend";
      edits.push_back([on](MainForm& f) { f.legend.ShowLegend = on; });
    } else if (a == "--legend-frame" || a == "--no-legend-frame") {
      const bool on = a == "--legend-frame";
      edits.push_back([on](MainForm& f) { f.legend.LegendFrame = on; });
    } else if (a == "--legend-at") {
      auto p = Numbers(a, value(), 2, true);
      edits.push_back([p](MainForm& f) { f.legend.EditLabelX = p[0], f.legend.EditLabelY = p[1]; });
    } else {
      throw UsageError("unknown option '" + a + "' (see zelkov render --help)");
    }
  }
  if (!o.help) {
    if (o.output.empty()) throw UsageError("no output file: give -o FILE.png or -o FILE.emf");
    const auto dot = o.output.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : o.output.substr(dot);
    if (ext != ".png" && ext != ".emf") {
      throw UsageError("the output '" + o.output + "' must end in .png or .emf");
    }
  }
  return o;
}

void ApplyRenderOptions(const RenderOptions& options, MainForm& form) {
  for (const auto& edit : options.edits) edit(form);
}

}  // namespace zelkov
