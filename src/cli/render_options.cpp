#include "cli/render_options.h"

#include <tuple>
#include <utility>

#include "platform/number_conv.h"

namespace zelkov {

const char* const kRenderHelp =
    "usage: zelkov render [options] -o FILE.png\n"
    "\n"
    "Draws a sheet from the terrain and data files of the settings and writes it\n"
    "as a picture. Relative file names are looked up beside the settings file,\n"
    "in the current folder and in the bundled data folder.\n"
    "\n"
    "  --type 1|2|3          map type: 1 plan map alone (水平分布図), 2 the two\n"
    "                        elevation profiles alone (垂直分布図), 3 three-view\n"
    "                        sheet (三面分布図); default 3\n"
    "  --sheet SIZE          sheet width: 600, 800 (px), A6 (1240 px), A5 (1750 px)\n"
    "                        or A4 (2480 px); default A5\n"
    "  --lat S,N             south and north latitude bounds, decimal degrees;\n"
    "                        default 24,46\n"
    "  --lon W,E             west and east longitude bounds, decimal degrees;\n"
    "                        default 122,150\n"
    "  --hmax M              highest elevation of the profiles, metres; default 3900\n"
    "  --title, --no-title   draw the title at the foot of the sheet, or not\n"
    "                        (default: drawn)\n"
    "  --ini FILE            start from this settings file, as the desktop program\n"
    "                        does at start-up (default: the built-in settings)\n"
    "  --save-ini FILE       write the resulting settings to FILE\n"
    "  -o FILE.png           the picture to write (required)\n"
    "  -h, --help            this text\n";

namespace {

std::pair<std::string, std::string> SplitPair(const std::string& option, const std::string& value) {
  const auto comma = value.find(',');
  if (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos) {
    throw UsageError(option + " wants two numbers separated by a comma, not '" + value + "'");
  }
  std::pair<std::string, std::string> parts{value.substr(0, comma), value.substr(comma + 1)};
  for (const auto& p : {parts.first, parts.second}) {
    if (!ParseFloat(p)) throw UsageError(option + ": '" + p + "' is not a number");
  }
  return parts;
}

int SheetCode(const std::string& value) {
  static const std::pair<const char*, int> kSheets[] = {
      {"600", 0}, {"800", 1}, {"A6", 2}, {"A5", 3}, {"A4", 4}};
  for (const auto& [name, code] : kSheets) {
    if (value == name) return code;
  }
  throw UsageError("--sheet wants 600, 800, A6, A5 or A4, not '" + value + "'");
}

}  // namespace

RenderOptions ParseRenderOptions(std::span<const std::string> args) {
  RenderOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " wants a value");
      return args[++i];
    };
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--type") {
      const std::string& v = value();
      if (v != "1" && v != "2" && v != "3") throw UsageError("--type wants 1, 2 or 3, not '" + v + "'");
      o.maps_type = v[0] - '0';
    } else if (a == "--sheet") {
      o.sheet_size = SheetCode(value());
    } else if (a == "--lat") {
      std::tie(o.lat_south, o.lat_north) = SplitPair(a, value());
    } else if (a == "--lon") {
      std::tie(o.lon_west, o.lon_east) = SplitPair(a, value());
    } else if (a == "--hmax") {
      const std::string& v = value();
      if (!ParseFloat(v)) throw UsageError("--hmax: '" + v + "' is not a number");
      o.hmax = v;
    } else if (a == "--title") {
      o.show_title = true;
    } else if (a == "--no-title") {
      o.show_title = false;
    } else if (a == "--ini") {
      o.ini = value();
    } else if (a == "--save-ini") {
      o.save_ini = value();
    } else if (a == "-o" || a == "--output") {
      o.output = value();
    } else {
      throw UsageError("unknown option '" + a + "' (see zelkov render --help)");
    }
  }
  if (!o.help && o.output.empty()) throw UsageError("no output file: give -o FILE.png");
  return o;
}

void ApplyRenderOptions(const RenderOptions& o, Board& board) {
  if (o.maps_type) board.MapType.Check(*o.maps_type);
  if (o.sheet_size) board.SheetSize.Check(*o.sheet_size);
  if (o.lat_south) board.EditGY1 = *o.lat_south;
  if (o.lat_north) board.EditGY2 = *o.lat_north;
  if (o.lon_west) board.EditGX1 = *o.lon_west;
  if (o.lon_east) board.EditGX2 = *o.lon_east;
  if (o.hmax) board.EditGH2 = *o.hmax;
  if (o.show_title) board.ShowTitle = *o.show_title;
}

}  // namespace zelkov
