/*
 * Plots mesh-code text onto the plot layer: a data file, the editor's text, lines a caller
 * supplies, or pasted text. The file entry points differ only in the line source and reading they
 * choose; they meet in RunAndWriteStatus, which calls PlotAndLabel, which calls PlotLines. There
 * events go from DataReader through PointRounds to BatchedPlotter, so drawing lags behind reading
 * and both must be flushed before legend and title are drawn. The run resets GroupNo but clears
 * neither layer nor PlotCount itself, so a fresh sheet needs ClearAllPlot first. Pasted text
 * bypasses this path and draws point by point.
 */
#include "data/plotting_run.h"

#include <fmt/format.h>

#include <optional>

#include "data/batched_plotter.h"
#include "data/data_lines.h"
#include "data/data_records.h"
#include "data/markers.h"
#include "data/point_rounds.h"
#include "geometry/drawing.h"
#include "legend/legend_box.h"
#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/path_parts.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

constexpr const char* kMemoName = "memo.grd";

// Without a semicolon find gives npos, and substr then keeps the whole line.
std::string_view CutComment(std::string_view line) { return line.substr(0, line.find(';')); }

// Converts one clipboard line; a conversion error gets the place of the line.
bool ReadPoint(std::string_view code, int precision, DoubleCodeForm form, double& lon, double& lat,
               double& elevation, const std::string& where, std::size_t index,
               std::string_view line) {
  try {
    return MeshToLatLon(code, precision, lon, lat, elevation, form);
  } catch (const UserError& e) {
    throw UserError(
        CannotReadTextMessage(LinePlace(where, static_cast<long long>(index + 1)), line, e.what()));
  }
}

void WriteRunStatus(MainForm& form) {
  form.status.Panel(StatusPanel::kDataFile) =
      FoundByLastComponent(form.board.EditGrdFile, form.state.IniFileName, form.data_dir)
          .value_or(NamePart(form.board.EditGrdFile));
  form.status.Panel(StatusPanel::kPlotCount) = std::to_string(form.state.PlotCount);
}

// A header line beyond the sixth group, where the run stopped reading.
struct Overflow {
  // Counted from 0; PlotAndLabel adds 1 for the warning.
  std::size_t index;
  // An owned copy, because the reader that supplied the text is gone once PlotLines returns.
  std::string text;
};

// Lines between two looks at the clock of the progress meter.
constexpr std::size_t kLinesPerProgress = 4096;

// The steps of the run up to the legend and title.
// Messages name the text `fname`; group 1 is named `first_group` until a
// header names it.
std::optional<Overflow> PlotLines(MainForm& form, const std::string& fname,
                                  const std::string& first_group, LineSource& lines,
                                  const DataReading& reading, ProgressMeter* meter) {
  MapState& s = form.state;
  s.GroupNo = 1;
  form.legend.Row(1).LegString = first_group;
  form.plot_summary = {};
  BatchedPlotter plotter(s, form.layers.CanvasP, form.plot_summary, form.layers.executor());
  // The callback runs when a round is handed on, not when the header is read, so GroupNo and the
  // legend row change in step with the points around them. The plotter is declared first because
  // rounds keeps a reference to it.
  PointRounds rounds(reading, fname, plotter, [&form](const DataEvent& group) {
    form.state.GroupNo = group.group;
    form.legend.Row(group.group).LegString = std::string(group.text);
  });
  DataReader reader(lines, fname, reading);
  reader.DeferLines(PointRounds::kRunLines);
  // Deferred lines are judged in the rounds, so unfit lines are the sum of the reader's and the
  // rounds' counts. LinesUnfit grows only as rounds are handed on, so the total is complete only
  // after rounds.Flush().
  const auto count = [&] {
    PlotSummary& sum = form.plot_summary;
    const RowCounts& rows = reader.Counts();
    sum.lines_unfit = rows.unfit + rounds.LinesUnfit();
    sum.rows_absent = rows.absent;
    sum.rows_without_position = rows.no_position;
    sum.rows_beyond_uncertainty = rows.beyond_uncertainty;
    sum.rows_beyond_sixth_group = rows.beyond_sixth_group;
    sum.rows_coarser = rows.coarser;
    sum.elevations_unread = rows.elevation_unread;
  };
  // The order matters: the rounds hand their last points to the plotter, the plotter draws them,
  // and only then are the counts final.
  const auto finish = [&] {
    rounds.Flush();
    plotter.Flush();
    count();
    for (std::string& warning : reader.Warnings()) form.warnings.push_back(std::move(warning));
  };
  DataEvent event;
  try {
    std::size_t next_update = 0;  // the lines read when the meter is next told
    // n advances by lines, not events: a kLines event of 1000 lines adds 1000. If n goes from 4000
    // to 5000, the meter is told at 5000 and next at 9096 or later.
    for (std::size_t n = 0; reader.Next(event);
         n += event.kind == DataEvent::Kind::kLines ? event.count : 1) {
      if (meter && n >= next_update) {
        next_update = n + kLinesPerProgress;
        // A stop leaves the loop before the event in hand is added, then reaches finish() like the
        // end of the text.
        if (!meter->Update(lines.Fraction())) break;
      }
      if (event.kind == DataEvent::Kind::kOverflow) {
        finish();
        return Overflow{event.line, std::string(event.text)};
      }
      rounds.Add(event);
    }
    finish();
  } catch (...) {
    // The points read before the error stay drawn; an error of a line
    // before this one is the one reported.
    try {
      // Rounds still waiting may hold an earlier unreadable line; its error then replaces the
      // current one through the inner rethrow. If handing on had already failed, Flush returns at
      // once and the original error goes on.
      rounds.Flush();
    } catch (...) {
      plotter.Flush();
      throw;
    }
    plotter.Flush();
    count();
    throw;
  }
  return std::nullopt;
}

void PlotAndLabel(MainForm& form, const std::string& fname, const std::string& first_group,
                  LineSource& lines, const DataReading& reading, ProgressMeter* meter) {
  const std::optional<Overflow> overflow =
      PlotLines(form, fname, first_group, lines, reading, meter);
  Surface& plot = form.layers.CanvasP;
  // GroupNo and the row names are final here, since PlotLines has flushed the rounds that set
  // them.
  if (form.legend.ShowLegend) {
    SurfaceGroup group(plot, "legend");
    DrawLegend(plot, form.state, form.legend);
  }
  if (form.board.ShowTitle) {
    SurfaceGroup group(plot, "title");
    DrawTitle(plot, form.state, form.board.EditMapTitle);
  }
  if (overflow) {
    form.warnings.push_back(
        Tr("{}「{}」で7つ目のグループになります。最大6グループまで描けます: "
           "この行から後の点は描いていません",
           LinePlace(fname, static_cast<long long>(overflow->index + 1)),
           MessageExcerpt(overflow->text)));
  }
}

void RunAndWriteStatus(MainForm& form, const std::string& fname, const std::string& first_group,
                       LineSource& lines, const DataReading& reading, ProgressMeter* meter) {
  // Status is written on both paths, so the panels show the count reached even when the error
  // travels on to the caller.
  try {
    PlotAndLabel(form, fname, first_group, lines, reading, meter);
  } catch (...) {
    WriteRunStatus(form);
    throw;
  }
  WriteRunStatus(form);
}

}  // namespace

void ClearAllPlot(MainForm& form) {
  form.state.GroupNo = 0;
  form.state.PlotCount = 0;
  FillImage(form.layers.CanvasP, kWhite);
}

void ReadAndPlot(MainForm& form, const std::string& fname, ProgressMeter* meter) {
  // The editor holds the text of the data file, or what the user typed over
  // it: the file's name says how to read it.
  EditorLines lines(form.editor.Lines);
  // The format follows GrdFileName rather than fname, which may be just "memo.grd" while the
  // editor holds a table.
  RunAndWriteStatus(form, fname, BaseName(fname), lines, ReadingFor(form, form.state.GrdFileName),
                    meter);
}

void StreamAndPlot(MainForm& form, const std::string& path, const std::string& fname,
                   ProgressMeter* meter) {
  DataFileLines lines(path);
  RunAndWriteStatus(form, fname, BaseName(fname), lines, ReadingFor(form, path), meter);
}

void PlotFromSource(MainForm& form, LineSource& lines, const std::string& fname,
                    const std::string& first_group, const DataReading& reading,
                    ProgressMeter* meter) {
  RunAndWriteStatus(form, fname, first_group, lines, reading, meter);
}

void StreamAndPlot(MainForm& form, DataFileLines& lines, const std::string& fname,
                   ProgressMeter* meter) {
  RunAndWriteStatus(form, fname, BaseName(fname), lines, ReadingFor(form, fname), meter);
}

void ReplotEditorTextAsMemo(MainForm& form, ProgressMeter* meter) {
  ClearAllPlot(form);
  // A run that fails leaves panel 1 naming the data file it showed.
  ReadAndPlot(form, kMemoName, meter);
  // Must follow the run, which has just written the data file's name into this panel.
  form.status.Panel(StatusPanel::kDataFile) = kMemoName;
}

void PlotClipboardText(MainForm& form, std::string_view text) {
  const MapState& s = form.state;
  const DoubleCodeForm double_form = ReadingFor(form, "").double_form;
  const std::vector<std::string> lines = SplitLines(text);
  SurfaceGroup group(form.layers.CanvasP, "clipboard-markers");
  std::string ascii;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string_view> code = GrdCodeText(CutComment(lines[i]), ascii);
    if (!code) continue;
    double lon = 0, lat = 0, elevation = 0;
    // A code that yields no point is skipped, while an unreadable one throws out of the loop;
    // points before it are already on the layer because each is drawn at once.
    if (!ReadPoint(*code, s.GridSize, double_form, lon, lat, elevation,
                   std::string(Translated("クリップボード")), i, lines[i])) {
      continue;
    }
    PlotPoint(s, form.layers.CanvasP, lon, lat, elevation, 0);
  }
}

}  // namespace zelkov
