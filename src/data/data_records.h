#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_lines.h"
#include "data/table_columns.h"
#include "data/table_rows.h"
#include "data/table_text.h"
#include "mesh/double_code.h"
#include "mesh/mesh_cell.h"
#include "model/main_form.h"

namespace zelkov {

// How the lines of a data text are laid out.
enum class DataFormat {
  kGrd,            // the program's own format: headers and mesh code lines
  kTable,          // a table with a header row
  kTableIfHeader,  // a table when its first line heads a code or position column
};

// The format a data file's name asks for: ".csv" and ".tsv" are tables,
// ".txt" is one when its first line is a table header (in any letter case),
// and so is what comes through a pipe (standard input, /dev/fd/N); every
// other name is a table only when `table` is set.
DataFormat FormatForName(std::string_view name, bool table);

// What a reader of a whole table found out about it, for the readers of its
// parts (the sheets of an atlas), so that every part is read alike. What is
// not given, a reader finds out for itself.
struct TableFacts {
  std::optional<TableDialect> dialect;
  std::optional<bool> use_codes;    // the code column, not latitude and longitude
  std::optional<bool> float_codes;  // every code ends in ".0" (DataReader)
  // The groups in their numbers' order, each named before the first row;
  // rows of any other group are left out and counted as beyond the sixth.
  std::optional<std::vector<std::string>> groups;
};

// Rows of a table read and not plotted, and plotted with a reservation,
// each by its reason.
struct RowCounts {
  int unfit = 0;               // codes that do not reach the precision
  int absent = 0;              // occurrenceStatus absent
  int no_position = 0;         // neither a code nor a latitude and longitude
  int beyond_uncertainty = 0;  // coordinateUncertaintyInMeters above the most asked for
  int beyond_sixth_group = 0;  // rows of groups 7 and up
  int coarser = 0;             // plotted; uncertain by more than the cell's shorter side
  int elevation_unread = 0;    // plotted without elevation: verbatimElevation no number
};

struct DataReading {
  DataFormat format = DataFormat::kGrd;
  int precision = 10;  // a GridSize
  TableColumns columns;
  // Latitude/longitude points moved to the centres of their cells at
  // `precision`, which publishes a locality no finer than that.
  bool snap = false;
  DoubleCodeForm double_form = DoubleCodeForm::kPlain;
  // Rows uncertain by more metres than this (coordinateUncertaintyInMeters)
  // are left out.
  std::optional<double> max_uncertainty;
  TableFacts facts;
};

// The reading a form's settings ask for, for the data text named `name`.
DataReading ReadingFor(const MainForm& form, std::string_view name);

// One step of reading a data text.
struct DataEvent {
  enum class Kind {
    kGroup,     // group `group` is named `text`
    kPoint,     // a point of group `group`
    kOverflow,  // a seventh group, named `text`: reading stops here
    // With DeferLines: a .grd line `whole` of group `group` that starts
    // with an ASCII digit, for ReadGrdLine.
    kLine,
    // With DeferLines in runs: `count` such lines from line `line` on, each
    // ended by an LF, as `whole`.
    kLines,
  };
  Kind kind = Kind::kPoint;
  int group = 1;
  // The group's name, or the code as written, in a table as its field holds
  // it (empty for a latitude/longitude point); valid until the next call of
  // Next.
  std::string_view text;
  std::string_view whole;                  // a kLine's or a .grd point's line as read
  double lon = 0, lat = 0, elevation = 0;  // degrees, metres (8888: none)
  std::optional<MeshCell> cell;            // the cell a code stands for
  std::size_t line = 0;                    // index of the line, from 0
  std::size_t count = 1;                   // the lines of a kLines
};

// What the first line of a text that is not blank makes the text, as a
// reader of `reading` takes it: a .grd text, a table, or a text whose first
// line has tabs but heads neither a code nor a latitude and longitude column,
// which a .txt or piped text may not be.
enum class FirstLine { kGrd, kTable, kTabsWithoutColumns };
FirstLine KindOfFirstLine(std::string_view line, const DataReading& reading);

// The mesh code text of a .grd data line (after its comment is cut): the
// line itself when it starts with an ASCII digit, its ASCII form (in
// `scratch`) when it is nothing but a code typed in full-width digits;
// nothing for a group header.
std::optional<std::string_view> GrdCodeText(std::string_view line, std::string& scratch);

// What a .grd line starting with an ASCII digit holds.
enum class GrdLine {
  kNothing,  // two characters or fewer once its comment is cut
  kUnfit,    // a code that does not reach the precision
  kPoint,    // a point: `event` is a kPoint event
};

// Reads the line of a kLine event as DataReader reads such a line: its
// comment cut, then a position or a mesh code, with lon, lat, elevation and
// cell of `event` set for a point. A line that cannot be read throws
// UserError naming the text `where`, the line and its text, as DataReader
// does. Needs nothing of the lines before it, so it may run on any thread.
GrdLine ReadGrdLine(const DataReading& reading, const std::string& where, DataEvent& event);

// Reads the lines of a data text as groups and points. `where` names the
// text in messages. A line that cannot be read throws UserError naming the
// line, the column of a table and the text. A code that does not reach the
// precision is skipped, as is a line of the .grd format that is a comment
// or two ASCII characters or blanks or fewer.
//
// The .grd format: a line not starting with an ASCII digit names a group
// (the first one group 1, each further one the next group); a line of two
// decimal numbers, latitude then longitude, separated by a comma or blanks
// and optionally followed by an elevation in metres, is a point at that
// place; any other line is a mesh code text.
//
// A table: the first line that is not blank is the header row, which gives
// the separator (comma, tab or semicolon) and the columns (ColumnPlan): a
// code column, or a latitude and a longitude column. Whatever its name, a
// text whose first line has tabs and heads such a column is a table; a .txt
// or piped text whose first line has tabs and heads none is refused. A row
// of captions right under the header, as statistics tables have, is
// skipped. Codes are read as TableCode makes them; a code column whose
// every code ends in ".0" is one a spreadsheet formatted as numbers, and its
// ".0" is dropped (elsewhere ".0" is the 0-100 m band). Groups are numbered
// in the order their names first appear; rows of groups 7 and up are left
// out and counted. Rows with occurrenceStatus absent, without a position,
// or less certain than `max_uncertainty` are left out and counted. A
// row whose quoted field runs on past kMaxRowBytes is refused at once.
class DataReader {
 public:
  DataReader(LineSource& lines, std::string where, DataReading reading);

  // The next event, or false at the end of the text and after an overflow.
  bool Next(DataEvent& event);
  // Points skipped so far because their code does not reach the precision.
  int LinesUnfit() const { return counts_.unfit; }
  // Rows left out or plotted with a reservation so far, by their reasons.
  const RowCounts& Counts() const { return counts_; }
  // What the reading so far would have the user know (a column taken for
  // another, rows of groups beyond the sixth), one message each.
  std::vector<std::string> Warnings() const;
  // From now on a .grd line starting with an ASCII digit is handed out as
  // a kLine event, to be read by the caller with ReadGrdLine, perhaps on
  // another thread; what such a line holds never changes how the lines
  // after it are read. With `run_lines` > 1, up to that many such lines in
  // a row that hold ASCII only and end with an LF alone may come as one
  // kLines event, where the source can hand out lines in bulk: a run costs
  // the reading little more than one line.
  void DeferLines(std::size_t run_lines = 1) {
    defer_lines_ = true;
    run_lines_ = run_lines;
  }

 private:
  // A row held back until what its code column holds is known.
  struct HeldRow {
    std::size_t line;
    std::string text;
  };

  bool NextLine(std::string_view& line);
  bool NextRun(DataEvent& event);
  void SniffFirstLine(std::string_view line);
  bool NextGrd(std::string_view whole, DataEvent& event);
  bool StartTable(std::string_view header);
  void GatherRow(std::string_view first);
  bool ReadRow(DataEvent& event);
  bool HoldRow();
  void DecideFloatCodes(bool float_codes);
  bool RowPoint(DataEvent& event);
  bool ReadRowCode(DataEvent& event);
  void ReadRowPosition(DataEvent& event);
  void ReadRowElevation(DataEvent& event);
  void CountUncertainty(const DataEvent& event);
  double Number(int column, const char* what) const;
  std::string_view Field(int column) const;
  int GroupOf(std::string_view name, bool& is_new);
  [[noreturn]] void FailLine(std::string_view text, const std::string& reason) const;
  [[noreturn]] void FailField(int column, const std::string& reason) const;

  LineSource& lines_;
  std::string where_;
  DataReading reading_;
  std::size_t index_ = 0;  // lines read so far
  std::size_t line_ = 0;   // index of the line (or row) in hand
  bool overflowed_ = false;
  RowCounts counts_;
  bool defer_lines_ = false;
  std::size_t run_lines_ = 1;
  bool sniffed_ = false;  // the first line that is not empty was looked at

  // .grd state
  bool first_header_ = true;
  std::string ascii_;  // a line of full-width digits in ASCII
  int group_ = 1;

  // table state
  bool table_ = false;
  bool header_seen_ = false;
  bool second_header_possible_ = false;
  bool first_row_ = true;  // no data row read yet
  TableDialect dialect_;
  std::vector<std::string> headings_;
  ColumnPlan columns_;
  bool use_codes_ = false;
  std::optional<bool> float_codes_;
  std::vector<HeldRow> held_;  // rows waiting for float_codes_
  std::size_t held_bytes_ = 0;
  std::vector<HeldRow> replay_;  // rows to read again, last first
  std::vector<std::string> fields_;
  std::string row_;
  std::vector<std::string> group_names_;
  std::size_t fixed_groups_named_ = 0;  // of reading_.facts.groups
  std::string code_;
  std::vector<std::string> warnings_;
  std::size_t beyond_line_ = 0;  // where the first row of a seventh group stands
  std::string beyond_group_;
  // A group named by a row is handed out before the row's point.
  bool point_pending_ = false;
  DataEvent pending_;
};

}  // namespace zelkov
