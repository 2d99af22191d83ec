#include "cli/mesh_conversion.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "data/data_lines.h"
#include "mesh/mesh_cell.h"
#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "platform/standard_output.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {

LineRules MeshInputRules(std::size_t block_bytes) {
  return {DataFileLines::kMaxLineBytes, CrCrLf::kCrThenCrLf, block_bytes};
}

namespace {

// The output of a run of codes, and the messages of those that could not be
// read with where in the output each stands.
class Converted {
 public:
  // Appends the line of one code, or its cell; `line` numbers it among the
  // lines of the run, from 1, or is 0 for a code that stands on no line.
  void Add(std::string_view code, const MeshConversion& how, std::size_t line) {
    // The code is the first column of a line of tab-separated columns.
    if (std::any_of(code.begin(), code.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
      errors_.push_back({text_.size(), line,
                         Tr("「{}」は制御文字を含むため、メッシュコードとして書き出せません",
                            MessageExcerpt(code))});
      return;
    }
    double lon = 0, lat = 0, elevation = 0;
    bool reached = false;
    try {
      reached = MeshToLatLon(code, how.precision, lon, lat, elevation, how.form);
    } catch (const UserError& e) {
      errors_.push_back({text_.size(), line, e.what()});
      return;
    }
    if (how.cells) {
      if (reached) {
        cells_.points.push_back({1, std::string(code), lon, lat, elevation,
                                 CellOfPlottedPoint(lon, lat, how.precision)});
      } else {
        dropped_.push_back(std::string(code));
      }
      return;
    }
    text_.append(code);
    char numbers[3 * kFixedRoom + 4];
    char* out = numbers;
    *out++ = '\t';
    if (reached) {
      out += WriteFixed6(lon, out);
      *out++ = '\t';
      out += WriteFixed6(lat, out);
      *out++ = '\t';
      out += WriteFixed0(elevation, out);
    } else {
      *out++ = '-';
    }
    *out++ = '\n';
    text_.append(numbers, static_cast<std::size_t>(out - numbers));
  }

  // Writes the lines to `out` with each message to `err` where it stands, a
  // message of a line naming `name` and the line, counted on from
  // `lines_before`; false when there was a message.
  bool WriteTo(std::ostream& out, std::ostream& err, const std::string& name,
               std::size_t lines_before) const {
    std::size_t written = 0;
    for (const Error& e : errors_) {
      out.write(text_.data() + written, static_cast<std::streamsize>(e.at - written));
      written = e.at;
      out.flush();
      CheckWritten(out);
      // One write a message: standard error is not buffered.
      std::string message = "zelkov mesh: ";
      if (e.line > 0) {
        message += LinePlace(name, static_cast<long long>(lines_before + e.line)) + ": ";
      }
      message += e.message + '\n';
      err << message;
    }
    out.write(text_.data() + written, static_cast<std::streamsize>(text_.size() - written));
    CheckWritten(out);
    return errors_.empty();
  }

  // Moves the cells collected so far to the end of `all`, and the codes
  // that reached no cell to the end of `dropped`.
  void TakeCells(PlottedPoints& all, std::vector<std::string>& dropped) {
    std::move(cells_.points.begin(), cells_.points.end(), std::back_inserter(all.points));
    cells_.points.clear();
    std::move(dropped_.begin(), dropped_.end(), std::back_inserter(dropped));
    dropped_.clear();
  }

  void Clear() {
    text_.clear();
    errors_.clear();
    cells_.points.clear();
    dropped_.clear();
  }

 private:
  struct Error {
    std::size_t at;    // in text_
    std::size_t line;  // 0 for none
    std::string message;
  };
  std::string text_;
  std::vector<Error> errors_;
  PlottedPoints cells_;
  std::vector<std::string> dropped_;  // codes that do not reach the precision
};

// Converts each line of `text`, which ends with an LF, as the line reader
// cuts it (at LF, CR LF and a CR alone; empty lines are skipped), and
// returns how many lines it held.
std::size_t ConvertLines(std::string_view text, const MeshConversion& how, Converted& out) {
  std::size_t lines = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* stop = p;
    while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
    if (stop > p) out.Add(std::string_view(p, static_cast<std::size_t>(stop - p)), how, lines + 1);
    if (stop == end) break;
    ++lines;
    p = stop + (*stop == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The least a thread converts.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// Converts the lines of `text` (ended by an LF) on all cores, in pieces cut
// at line ends, and writes them in order; their messages count the lines on
// from `lines_before`. Returns how many lines `text` held; `all_read` turns
// false when a code could not be read.
std::size_t ConvertInParallel(std::string_view text, const MeshConversion& how,
                              const std::string& name, std::size_t lines_before,
                              std::vector<Converted>& pieces, MeshCells& cells, std::ostream& out,
                              std::ostream& err, bool& all_read) {
  std::vector<std::string_view> parts;
  const std::size_t want = std::max(
      kPieceBytes, text.size() / static_cast<std::size_t>(ProcessExecutor().Threads()) + 1);
  while (!text.empty()) {
    std::size_t cut = std::min(want, text.size());
    const std::size_t line_end = text.find('\n', cut - 1);
    cut = line_end == std::string_view::npos ? text.size() : line_end + 1;
    parts.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  if (pieces.size() < parts.size()) pieces.resize(parts.size());
  std::vector<std::size_t> counts(parts.size());
  ProcessExecutor().RunParallel(static_cast<int>(parts.size()), [&](int i) {
    pieces[i].Clear();
    counts[i] = ConvertLines(parts[i], how, pieces[i]);
  });
  std::size_t lines = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    all_read &= pieces[i].WriteTo(out, err, name, lines_before + lines);
    pieces[i].TakeCells(cells.cells, cells.dropped);
    lines += counts[i];
  }
  return lines;
}

}  // namespace

bool ConvertCodes(std::span<const std::string> codes, const MeshConversion& how, MeshCells& cells,
                  std::ostream& out, std::ostream& err) {
  Converted converted;
  for (const std::string& code : codes) converted.Add(code, how, 0);
  const bool all_read = converted.WriteTo(out, err, "", 0);
  converted.TakeCells(cells.cells, cells.dropped);
  return all_read;
}

bool ConvertCodeLines(LineReader& lines, const MeshConversion& how, MeshCells& cells,
                      std::ostream& out, std::ostream& err) {
  const std::size_t longest = lines.Rules().max_line_bytes;
  std::vector<Converted> pieces(1);
  bool all_read = true;
  std::string_view line;
  // Each read of the reader hands out one line, which fills its buffer; the
  // whole lines behind it in the buffer go at once, a line of them at most
  // as long as the reader allows.
  while (lines.Next(line)) {
    if (!line.empty()) {
      pieces[0].Clear();
      pieces[0].Add(line, how, 1);
      all_read &= pieces[0].WriteTo(out, err, lines.Path(),
                                    static_cast<std::size_t>(lines.LineNumber()) - 1);
      pieces[0].TakeCells(cells.cells, cells.dropped);
    }
    for (;;) {
      std::string_view ahead = lines.Ahead();
      if (ahead.size() > longest) {
        const std::size_t last_end = ahead.rfind('\n', longest);
        if (last_end == std::string_view::npos) break;  // the reader refuses that line
        ahead = ahead.substr(0, last_end + 1);
      }
      if (ahead.empty()) break;
      const std::size_t count =
          ConvertInParallel(ahead, how, lines.Path(), static_cast<std::size_t>(lines.LineNumber()),
                            pieces, cells, out, err, all_read);
      lines.Skip(ahead.size(), count);
    }
  }
  return all_read;
}

}  // namespace zelkov
