#include "cli/render_command.h"

#include <fmt/format.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/draw_map.h"
#include "app/program_paths.h"
#include "app/startup.h"
#include "cli/cli_ui.h"
#include "cli/render_options.h"
#include "data/points_out.h"
#include "export/picture_export.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/same_file.h"
#include "platform/standard_output.h"
#include "settings/board_commands.h"
#include "settings/settings_file.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// The sheet of the last render stays until the process ends: the system
// takes its memory back whole at exit, where freeing the layers first would
// only cost time. A later render in the same process frees the one before.
MainForm* last_form = nullptr;

void Render(const RenderOptions& options, UiServices& ui, MainForm& form) {
  if (!options.ini.empty() && !std::filesystem::exists(options.ini)) {
    throw UserError(Tr("設定ファイルが見つかりません: {}", options.ini));
  }
  StartForm(form, CurrentProgramPaths().data_dir, options.ini);
  form.editor.HoldsText = false;  // no editor window: data files are streamed
  const PictureFormat format = options.output_format;
  // A picture written from the shapes needs no pixels.
  const bool shapes = FormatInfo(format).needs_shapes;
  form.layers.KeepShapes(shapes);
  form.layers.KeepPixels(!shapes);
  ApplyRenderOptions(options, form);
  const auto data = ResolveUserFile(form.board.EditGrdFile, form.state.IniFileName, form.data_dir);
  // Before anything is read: no output may replace an input.
  const std::string picture = options.output == kStandardOutputName ? "" : options.output;
  const CommandFile data_file{std::string(Translated("データファイル")),
                              data.value_or(std::string())};
  RefuseOutputsOverInputs({{"-o", picture}, {"--points-out", options.points_out}},
                          {data_file, {std::string(Translated("設定ファイル")), options.ini}});
  RefuseOutputsOverInputs({{"--save-ini", options.save_ini}}, {data_file});
  if (!options.points_out.empty()) {
    // The records are read again after the drawing, which a pipe cannot give.
    std::error_code ec;
    if (data && !std::filesystem::is_regular_file(*data, ec)) {
      throw UserError(
          Tr("--points-out はデータを描いたあとに読み直すため、パイプから読むデータ（{}）とは"
             "一緒に使えません",
             *data));
    }
  }
  if (!DrawMap(form, ui, true)) {
    // The command line cancels the dialog that asks for a missing file.
    const bool map_found =
        ResolveUserFile(form.state.MapFileName, form.state.IniFileName, form.data_dir).has_value();
    throw UserError(map_found ? Tr("分布データファイルが見つかりません: {}", form.state.GrdFileName)
                              : Tr("地形図ファイルが見つかりません: {}", form.state.MapFileName));
  }
  SavePicture(SheetOf(form), format, options.output);
  if (!options.points_out.empty()) {
    const MapState& s = form.state;
    const std::string data_path = UserFilePath(s.GrdFileName, s.IniFileName, form.data_dir);
    DataFileLines lines(data_path);
    WritePointsFile(CollectPoints(lines, s.GrdFileName, ReadingFor(form, data_path)),
                    options.points_out);
  }
  if (!options.save_ini.empty()) {
    form.state.IniFileName = options.save_ini;
    WriteIniFile(form);
  }
}

// What the drawing did, in one line: what it drew and what it left out, each
// row that was read and not drawn under its reason, and the terrain file the
// base map came from.
std::string Summary(const MainForm& form) {
  const MapState& s = form.state;
  const PlotSummary& p = form.plot_summary;
  std::string text =
      Tr("{}: 点 {} 個、グループ {} 個を描きました。枠の外で一部の図に描かなかった点 {} 個、"
         "精度に合わず飛ばしたデータ行 {} 行",
         form.state.GrdFileName, s.PlotCount - p.points_in_no_view, s.GroupNo,
         p.points_left_out - p.points_in_no_view, p.lines_unfit);
  const std::pair<int, const char*> more[] = {
      {p.points_in_no_view, "どの図の枠にも入らず描かなかった点 {} 個"},
      {p.rows_absent, "occurrenceStatus が absent (見られなかった記録) の行 {} 行"},
      {p.rows_without_position, "コードも緯度・経度もない行 {} 行"},
      {p.rows_beyond_uncertainty, "位置の不確かさが --max-uncertainty を超える行 {} 行"},
      {p.rows_beyond_sixth_group, "グループ 7 以降の行 {} 行"},
      {p.rows_coarser, "描いたうち位置の不確かさが区画より大きい行 {} 行"},
      {p.elevations_unread, "描いたうち verbatimElevation が数でなく標高なしとした行 {} 行"},
  };
  for (const auto& [count, what] : more) {
    if (count > 0) text += Tr("、") + fmt::format(fmt::runtime(Translated(what)), count);
  }
  return Tr("{}。地形図 {}", text, form.status.Panel(StatusPanel::kMapFile));
}

}  // namespace

int RunRender(std::span<const std::string> args) {
  RenderOptions options;
  try {
    options = ParseRenderOptions(args);
  } catch (const UsageError& e) {
    std::cerr << "zelkov render: " << e.what() << " (see zelkov render --help)\n";
    return 2;
  }
  if (options.help) return WriteCommandOutput(std::cout, std::cerr, "zelkov render", RenderHelp());
  CliUi ui;
  delete last_form;
  last_form = new MainForm;
  MainForm& form = *last_form;
  bool completed = true;
  try {
    Render(options, ui, form);
  } catch (const UserError& e) {
    ui.ShowMessage(e.what(), "エラー", MessageKind::kError);
    completed = false;
  }
  for (const std::string& warning : form.warnings)
    ui.ShowMessage(warning, "警告", MessageKind::kWarning);
  if (completed) ui.ShowMessage(Summary(form), "", MessageKind::kInformation);
  return completed ? 0 : 1;
}

}  // namespace zelkov
