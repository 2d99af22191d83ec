// `zelkov mesh`'s reader of standard input (ConvertCodeLines) on arbitrary
// bytes handed out in reads of random sizes: byte 0 sets the block size
// (16-1036 bytes) and the conversion (precision, 2 km form, cells or lines),
// byte 1 the longest read, byte 2 the longest line allowed (8-263 bytes, or
// 255: the program's own 64 MiB); the rest is the input. Oracle: the same
// codes given one by one (ConvertCodes), as this target cuts the input into
// lines itself, give the same output, the same cells and the same messages,
// each message naming its line; a line over the limit ends the run there,
// with the reader's message for that line.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/mesh_conversion.h"
#include "fuzz_support.h"
#include "platform/error.h"
#include "text/text_codec.h"

namespace {

using zelkov::fuzz::Fail;

constexpr int kPrecisions[] = {0, 1, 2, 5, 10, 12, 14, 1};

struct Line {
  std::size_t number;
  std::string text;
};

// The lines of `text` as the line reader cuts them with the data file's
// rules: at LF, CR LF and a CR alone; a last line without an end counts.
std::vector<Line> CutLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = 0, number = 0;
  while (at < text.size()) {
    std::size_t stop = at;
    while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r') ++stop;
    lines.push_back({++number, std::string(text.substr(at, stop - at))});
    if (stop == text.size()) break;
    at = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The text the reader's lines come from: without a UTF-8 mark, and UTF-16
// after its mark decoded.
std::string TextOf(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    return zelkov::DecodeUtf16(bytes.substr(2), bytes[0] == '\xFE');
  }
  return std::string(bytes);
}

// Each message line "zelkov mesh: <place>: <text>" of `err` with its place
// taken off and given back in `lines`.
std::string WithoutPlaces(const std::string& err, std::vector<std::size_t>& lines) {
  static const std::string kStart = "zelkov mesh: in の ";
  std::string out;
  std::istringstream in(err);
  std::string message;
  while (std::getline(in, message)) {
    if (!message.starts_with(kStart)) Fail("a message of the input names no line");
    const std::size_t end = message.find(" 行目: ");
    if (end == std::string::npos) Fail("a message of the input names no line");
    lines.push_back(std::stoul(message.substr(kStart.size(), end - kStart.size())));
    out += "zelkov mesh: " + message.substr(end + std::string(" 行目: ").size()) + "\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input = zelkov::fuzz::AsText(data + 3, size - 3);
  zelkov::MeshConversion how;
  how.precision = kPrecisions[data[0] & 7];
  how.form = data[0] & 8 ? zelkov::DoubleCodeForm::kJis : zelkov::DoubleCodeForm::kPlain;
  how.cells = data[0] & 16;
  zelkov::LineRules rules = zelkov::MeshInputRules(16 + std::size_t{data[0]} / 32 * 145 + size % 7);
  if (data[2] != 255) rules.max_line_bytes = 8 + std::size_t{data[2]};

  std::ostringstream out, err;
  zelkov::MeshCells cells;
  std::string refused;
  bool all_read = true;
  try {
    zelkov::LineReader lines(std::make_unique<zelkov::fuzz::Pieces>(
                                 input, 1 + unsigned{data[1]} * 3, static_cast<unsigned>(size)),
                             "in", rules);
    all_read = zelkov::ConvertCodeLines(lines, how, cells, out, err);
  } catch (const zelkov::UserError& e) {
    refused = e.what();
  }

  // The same codes one by one, up to the first line over the limit.
  const std::vector<Line> lines = CutLines(TextOf(input));
  std::vector<std::string> codes;
  std::vector<std::size_t> numbers;
  std::string expect_refused;
  for (const Line& line : lines) {
    if (line.text.size() > rules.max_line_bytes) {
      expect_refused = "in の " + std::to_string(line.number) + " 行目: 行が " +
                       std::to_string(rules.max_line_bytes) + " バイトを超えています";
      break;
    }
    if (line.text.empty()) continue;
    codes.push_back(line.text);
    numbers.push_back(line.number);
  }
  std::ostringstream one_by_one, one_by_one_err;
  zelkov::MeshCells one_by_one_cells;
  const bool all_read_one_by_one =
      zelkov::ConvertCodes(codes, how, one_by_one_cells, one_by_one, one_by_one_err);

  if (refused != expect_refused) Fail("the run ended otherwise than at the first long line");
  if (out.str() != one_by_one.str()) Fail("the lines were converted otherwise than one by one");
  if (refused.empty() && all_read != all_read_one_by_one) {
    Fail("a code could be read one way and not the other");
  }
  std::vector<std::size_t> named;
  if (WithoutPlaces(err.str(), named) != one_by_one_err.str()) {
    Fail("the messages differ from those of the codes one by one");
  }
  // Each message names a line whose code was refused one by one.
  std::size_t next = 0;
  for (const std::size_t line : named) {
    while (next < numbers.size() && numbers[next] < line) ++next;
    if (next == numbers.size() || numbers[next] != line) Fail("a message names a wrong line");
  }
  if (zelkov::PointsGeoJson(cells.cells, false) !=
          zelkov::PointsGeoJson(one_by_one_cells.cells, false) ||
      cells.dropped != one_by_one_cells.dropped) {
    Fail("the cells differ from those of the codes one by one");
  }
  return 0;
}
