#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "export/picture_formats.h"
#include "model/main_form.h"
#include "platform/command_line.h"

namespace zelkov {

// Options of `zelkov render`. Each setting option becomes one edit of the
// board or the legend panel, applied in the order given, exactly as a user
// would type or click it.
struct RenderOptions {
  std::vector<std::function<void(MainForm&)>> edits;
  std::string ini;       // --ini FILE: start from this settings file
  std::string save_ini;  // --save-ini FILE: write the resulting settings
  std::string output;    // -o FILE, "-" for standard output
  std::string format;    // --format NAME, "" when not given
  PictureFormat output_format = PictureFormat::kPng;
  std::string points_out;  // --points-out FILE: the plotted records, GeoJSON or CSV
  bool help = false;
};

// Adds to `app` every option that sets up a sheet (settings file, files,
// sheet, points), each turning into edits of `o`. Commands that draw sheets
// share them.
void AddSheetOptions(CLI::App& app, RenderOptions& o);

// The format of the picture `-o output` writes: `format` (--format) when
// given, else the output's extension; standard output ("-") is PNG unless
// --format says otherwise. Throws UsageError when neither tells, or the two
// disagree.
PictureFormat OutputFormat(const std::string& output, const std::string& format);

// Throws UsageError.
RenderOptions ParseRenderOptions(std::span<const std::string> args);

// The parser of `zelkov render`'s options, built once for many command lines:
// building the option table costs more than most parses of it.
class RenderOptionsParser {
 public:
  RenderOptionsParser();
  RenderOptionsParser(const RenderOptionsParser&) = delete;
  RenderOptionsParser& operator=(const RenderOptionsParser&) = delete;

  // As ParseRenderOptions; nothing of an earlier parse is kept.
  RenderOptions Parse(std::span<const std::string> args);

 private:
  RenderOptions options_;  // what the options of app_ write to
  CLI::App app_;
};

void ApplyRenderOptions(const RenderOptions& options, MainForm& form);

// "#RRGGBB" (or "RRGGBB") as 0x00BBGGRR; UsageError otherwise.
Color ParseWebColor(const std::string& text);

// The help text of `zelkov render`, made from its option table.
std::string RenderHelp();

}  // namespace zelkov
