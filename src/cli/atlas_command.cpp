/*
 * Runs the atlas command from its argument strings to an exit status. The parsed options and the
 * settings file fill a form, RunAtlas draws the sheets from it while reporting progress and
 * watching for a stop signal, and the sheets that were not drawn are then reported. The status is
 * 2 for a bad command line, 1 when a sheet or the run failed, the signal's own status after a
 * stop, and 0 when all sheets were drawn.
 */
#include "cli/atlas_command.h"

#include <unistd.h>

#include <chrono>
#include <iostream>

#include "app/program_paths.h"
#include "app/startup.h"
#include "atlas/atlas_run.h"
#include "cli/cli_ui.h"
#include "cli/render_options.h"
#include "export/picture_formats.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/standard_output.h"
#include "platform/stop_signals.h"
#include "settings/set_parameter.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// The options write straight into o, which has to live until app has parsed. Parsing and help both
// build their command here, so the two cannot drift apart.
void DefineAtlasOptions(CLI::App& app, AtlasOptions& o) {
  SetUpCommand(app, "zelkov atlas --data TABLE --by COLUMN [options] -o 'FOLDER/{key}.png'",
               "Draws one sheet per value of a column of a table of records, with the same\n"
               "settings for every sheet, on all cores. Within a sheet the group column gives\n"
               "the legend groups, and the sheet's title is the value. Beside the sheets:\n"
               "index.csv (every sheet with its records and any message) and index.html, a\n"
               "contact sheet of small pictures linking to the sheets. Every option of\n"
               "zelkov render applies to each sheet.");
  AddSheetOptions(app, o.render);
  // Defaults reach just the options added after this call, so those of AddSheetOptions are not
  // moved into this group.
  app.option_defaults()->group("atlas");
  app.add_option("--by", o.job.by,
                 "the column whose values make the sheets (its heading,\n"
                 "e.g. species or scientificName)")
      ->type_name("COLUMN")
      ->required();
  app.add_flag("--sort", o.job.sort,
               "sheets in the order of their values, not of first appearance");
  app.add_flag("--keys-as-is", o.job.keys_as_is,
               "file names from the values byte for byte: values that\n"
               "differ only in letter case or Unicode normalisation\n"
               "(Apis, apis) make files of their own, not a clash");
  // 0 is refused, so the default is had by leaving the option out.
  app.add_option("--jobs", o.job.jobs, "sheets drawn at once (default: one per core)")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
  app.add_option("-o,--output", o.pattern,
                 "the sheets to write, {key} standing for the value;\n"
                 "the extension gives the format (" +
                     ExtensionList(", ", ", ") + ")")
      ->type_name("PATTERN")
      ->required();
}

// One line on standard error, redrawn in place on a terminal.
class ProgressLine {
 public:
  ProgressLine() : tty_(::isatty(2) == 1), start_(std::chrono::steady_clock::now()) {}
  void operator()(std::size_t done, std::size_t total) {
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // In a log or a pipe redrawn lines would pile up, so just the final count is written.
    if (!tty_ && done != total) return;
    // The cast cuts the seconds to tenths: 12.37 becomes 123 and shows as 12.3. On a terminal the
    // line break waits for the last sheet, so that \r can redraw the line.
    std::cerr << (tty_ ? "\r" : "") << "zelkov atlas: "
              << Tr("{}/{} 枚 (残り {} 枚, {} 秒)", done, total, total - done,
                    static_cast<long long>(s * 10) / 10.0)
              << (tty_ && done != total ? "" : "\n") << std::flush;
  }

 private:
  bool tty_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

AtlasOptions ParseAtlasOptions(std::span<const std::string> args, bool& help) {
  AtlasOptions o;
  CLI::App app;
  DefineAtlasOptions(app, o);
  help = ParseCommand(app, args);
  if (!help) {
    // Refuses an unknown extension before any drawing starts. A request for help skips this, as it
    // need not name an output.
    if (!PictureFormatOfName(o.pattern)) {
      throw UsageError("the output '" + o.pattern + "' must end in " + ExtensionList());
    }
  }
  return o;
}

int RunAtlasCommand(std::span<const std::string> args) {
  AtlasOptions o;
  bool help = false;
  try {
    o = ParseAtlasOptions(args, help);
  } catch (const UsageError& e) {
    std::cerr << "zelkov atlas: " << e.what() << " (see zelkov atlas --help)\n";
    return 2;
  }
  if (help) {
    // The command that did the parsing is gone by now, so a fresh one supplies the help text, with
    // unused for its options to bind to.
    CLI::App app;
    AtlasOptions unused;
    DefineAtlasOptions(app, unused);
    return WriteCommandOutput(std::cout, std::cerr, "zelkov atlas", CommandHelp(app));
  }
  // Ctrl-C, a hang-up or a kill ends the atlas cleanly: no sheet is left
  // half in place, the scratch goes, and the index lists what was done.
  const StopSignals stop;
  // Stands outside the try block, like stop, because the handlers below use both.
  CliUi ui;
  try {
    MainForm form;
    // The order matters: the settings file comes first, the command line's options are applied on
    // top, and the table's name is read from the form after both.
    StartForm(form, CurrentProgramPaths().data_dir, o.render.ini);
    ApplyRenderOptions(o.render, form);
    SetParameter(form);
    AtlasJob job = o.job;
    job.pattern = o.pattern;
    job.table = UserFilePath(form.state.GrdFileName, form.state.IniFileName, form.data_dir);
    ProgressLine progress;
    // A signal during the preparation skips the drawing. The address of the flag lets RunAtlas see
    // one that comes later.
    const std::vector<AtlasSheet> sheets =
        stop.Requested() ? std::vector<AtlasSheet>()
                         : RunAtlas(form, ui, job, std::ref(progress), &stop.Requested());
    for (const std::string& warning : form.warnings) {
      ui.ShowMessage(warning, "警告", MessageKind::kWarning);
    }
    // failed includes the cancelled sheets: of 10 sheets with 1 error and 3 cancelled, failed is 4
    // and 6 count as drawn.
    int failed = 0, cancelled = 0;
    for (const AtlasSheet& s : sheets) {
      if (s.ok) continue;
      ++failed;
      // Cancelled sheets are known by their message alone, so this text has to match the one
      // RunAtlas gives them, or each would be shown as an error.
      if (stop.Requested() && s.message == Translated("取り消しました")) {
        ++cancelled;
        continue;
      }
      ui.ShowMessage(s.key + ": " + s.message, "エラー", MessageKind::kError);
    }
    if (stop.Requested()) {
      std::cerr << "zelkov atlas: "
                << Tr("シグナル {} で止めました ({} 枚を描き, {} 枚を取り消しました)",
                      stop.Signal(), sheets.size() - failed, cancelled)
                << "\n";
      return stop.ExitStatus();
    }
    std::cerr << "zelkov atlas: " << Tr("{} 枚を描きました", sheets.size() - failed)
              << (failed ? Tr(", {} 枚は描けませんでした", failed) : "") << " ("
              << AtlasIndexFolder(job.pattern) << "/index.html)\n";
    return failed ? 1 : 0;
  } catch (const UserError& e) {
    ui.ShowMessage(e.what(), "エラー", MessageKind::kError);
    return stop.Requested() ? stop.ExitStatus() : 1;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its handler has to come before the general
    // one.
    ui.ShowMessage(Tr("メモリが足りないため止めました"), "エラー", MessageKind::kError);
    return 1;
  } catch (const std::exception& e) {
    // What the system refused (a thread, a file) ends the atlas with its
    // reason, its scratch removed, rather than aborting.
    ui.ShowMessage(Tr("止めました: {}", e.what()), "エラー", MessageKind::kError);
    return 1;
  }
}

}  // namespace zelkov
