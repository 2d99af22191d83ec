#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_lines.h"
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
// ".txt" is one when its first line is a table header (in any letter case);
// every other name is a table only when `table` is set.
DataFormat FormatForName(std::string_view name, bool table);

// Columns of a table the user named by their heading (matched without regard
// to ASCII case); an empty name lets the heading find the column.
struct TableColumns {
  std::string code, group, elevation;
};

struct DataReading {
  DataFormat format = DataFormat::kGrd;
  int precision = 10;  // a GridSize
  TableColumns columns;
  // Latitude/longitude points moved to the centres of their cells at
  // `precision`, which publishes a locality no finer than that.
  bool snap = false;
  DoubleCodeForm double_form = DoubleCodeForm::kPlain;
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
// A table: the first line that is not blank is the header row. The code
// column is headed KEY_CODE, メッシュコード, mesh, meshcode or code, or
// instead two columns give latitude (lat, latitude, 緯度) and longitude (lon,
// lng, longitude, 経度). Optional columns: group (group, グループ) and
// elevation in metres (elevation, elev, altitude, alt, 標高). A second header row
// under the first, as statistics tables have, is skipped. Blanks and hyphens
// inside a code are dropped; groups are numbered in the order their names
// first appear.
class DataReader {
 public:
  DataReader(LineSource& lines, std::string where, DataReading reading);

  // The next event, or false at the end of the text and after an overflow.
  bool Next(DataEvent& event);
  // Points skipped so far because their code does not reach the precision.
  int LinesUnfit() const { return lines_unfit_; }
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
  struct Columns {
    int code = -1, lat = -1, lon = -1, group = -1, elevation = -1;
  };

  bool NextLine(std::string_view& line);
  bool NextRun(DataEvent& event);
  bool NextGrd(std::string_view whole, DataEvent& event);
  bool StartTable(std::string_view header);
  bool NextRow(std::string_view first, DataEvent& event);
  bool RowPoint(DataEvent& event);
  std::string_view Field(int column) const;
  int GroupOf(const std::string& name, DataEvent& event, bool& is_new);
  void ReadCode(std::string_view code, DataEvent& event);
  [[noreturn]] void FailLine(std::string_view text, const std::string& reason) const;
  [[noreturn]] void FailField(int column, const std::string& reason) const;

  LineSource& lines_;
  std::string where_;
  DataReading reading_;
  std::size_t index_ = 0;  // lines read so far
  std::size_t line_ = 0;   // index of the line (or row) in hand
  bool overflowed_ = false;
  int lines_unfit_ = 0;
  bool defer_lines_ = false;
  std::size_t run_lines_ = 1;

  // .grd state
  bool first_header_ = true;
  std::string ascii_;  // a line of full-width digits in ASCII
  int group_ = 1;

  // table state
  bool table_ = false;
  bool header_seen_ = false;
  bool second_header_possible_ = false;
  char delimiter_ = ',';
  std::vector<std::string> headings_;
  Columns columns_;
  std::vector<std::string> fields_;
  std::string row_;
  std::vector<std::string> group_names_;
  std::string code_;
  // A group named by a row is handed out before the row's point.
  bool point_pending_ = false;
  DataEvent pending_;
};

}  // namespace zelkov
