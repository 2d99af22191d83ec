#pragma once
#include <string>
#include <string_view>

#include "data/data_lines.h"
#include "data/data_records.h"
#include "model/main_form.h"
#include "platform/progress.h"

namespace zelkov {

// Most groups a data text can hold: the legend has six rows.
inline constexpr int kMaxGroups = 6;

// Empties the plot layer (white, pen black 1 px solid copy) and sets GroupNo
// and PlotCount to 0. The status bar keeps its panels.
void ClearAllPlot(MainForm& form);

// Plots the data editor's lines onto the plot layer under the name `fname`
// (a data file path, or "memo.grd"). The lines are read as DataReader reads
// them, as .grd lines or as the table the data file's name (GrdFileName)
// says: group 1 is named after fname's base name until a header or a group
// value names it; each point is placed at GridSize in every view of the map
// type with its group's style, a "区画" style filling the point's cell; a
// code that does not reach the precision is skipped uncounted.
// Then the legend of groups 1..GroupNo and the title, when switched on.
// Status panels 1 (the data file edit's file name) and 3 (PlotCount) are
// written however the run ends.
//
// A seventh header ends the run at that line: the legend and the title of
// the six groups are still drawn, and a warning in form.warnings names the
// line and says that at most six groups can be drawn. A data line that cannot be read
// ends the run at once (markers drawn stay, no legend or title) with a
// UserError naming the line number and its text.
//
// With a `meter`, the run reports its progress every few thousand lines;
// when the user asks it to stop, it stops reading there and ends as at the
// end of the text: what was drawn stays, with the legend and the title.
void ReadAndPlot(MainForm& form, const std::string& fname, ProgressMeter* meter = nullptr);

// The same run over the lines of the data file at `path`, read straight from
// the disk in blocks instead of through the editor: memory stays the same
// whatever the file's size. For callers without an editor window.
void StreamAndPlot(MainForm& form, const std::string& path, const std::string& fname,
                   ProgressMeter* meter = nullptr);
// The same over lines already opened, from a file or any other source; the
// format follows `fname` as ReadingFor says.
void StreamAndPlot(MainForm& form, DataFileLines& lines, const std::string& fname,
                   ProgressMeter* meter = nullptr);

// The same run over lines that the caller hands out, read as `reading` says;
// messages name the text `fname` and group 1 is named `first_group` until a
// header or group column names it.
void PlotFromSource(MainForm& form, LineSource& lines, const std::string& fname,
                    const std::string& first_group, const DataReading& reading,
                    ProgressMeter* meter = nullptr);

// The editor's "redraw": clears the plot layer and plots the editor's text
// as "memo.grd"; status panel 1 then reads "memo.grd". A run that ends with
// an error leaves panel 1 as it was, naming the data file.
void ReplotEditorTextAsMemo(MainForm& form, ProgressMeter* meter = nullptr);

// Plots pasted text on top of what the plot layer holds: every line starting
// with an ASCII digit (after the comment cut) is a mesh code drawn with
// MarkStyles[0]; other lines are ignored. No groups, no count, no legend, no
// title, status bar untouched. A code that cannot be read ends it with a
// UserError naming the line; the points before it stay.
void PlotClipboardText(MainForm& form, std::string_view text);

}  // namespace zelkov
