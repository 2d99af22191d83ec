#pragma once
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "model/board.h"

namespace zelkov {

// A bad command line: printed as one line, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options of `zelkov render`; each one given replaces a board setting.
struct RenderOptions {
  std::optional<int> maps_type;       // --type 1|2|3
  std::optional<int> sheet_size;      // --sheet 600|800|A6|A5|A4 as code 0..4
  std::optional<std::string> lat_south, lat_north;  // --lat S,N
  std::optional<std::string> lon_west, lon_east;    // --lon W,E
  std::optional<std::string> hmax;    // --hmax M
  std::optional<bool> show_title;     // --title / --no-title
  std::string ini;                    // --ini FILE: start from this settings file
  std::string save_ini;               // --save-ini FILE: write the resulting settings
  std::string output;                 // -o FILE.png
  bool help = false;
};

RenderOptions ParseRenderOptions(std::span<const std::string> args);

// Puts the options into the board exactly as a user would type them.
void ApplyRenderOptions(const RenderOptions& options, Board& board);

extern const char* const kRenderHelp;

}  // namespace zelkov
