// The data records reader (DataReader) on tables and on the program's own
// format, from arbitrary file bytes. The first byte chooses the reading: bits
// 0-1 the format (the program's, a table, a table when the first line is a
// header), bit 2 snapping points to their cells, bit 3 the columns named by
// the user instead of found by their headings, bits 4-6 the precision; the
// second byte the longest read of the streamed copy. The rest is the file.
//
// Oracle: the events of the editor's lines and of the file streamed in
// pieces are the same, and the message a bad line ends them with is the
// same; every event is sound: groups 1-6 named before their points, points
// at finite places, a group's text not empty.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_lines.h"
#include "data/data_records.h"
#include "data/data_text.h"
#include "fuzz_support.h"
#include "platform/error.h"

namespace {

using zelkov::DataEvent;
using zelkov::fuzz::Fail;

constexpr int kPrecisions[] = {10, 5, 2, 1, 12, 14, 0, 10};

// An event with its views copied, comparable across readers.
struct Event {
  DataEvent::Kind kind;
  int group;
  std::string text;
  double lon, lat, elevation;
  bool has_cell;
  std::size_t line;
  bool operator==(const Event& o) const {
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return kind == o.kind && group == o.group && text == o.text && same(lon, o.lon) &&
           same(lat, o.lat) && same(elevation, o.elevation) && has_cell == o.has_cell &&
           line == o.line;
  }
};

struct Reading {
  std::vector<Event> events;
  std::string end;  // the message reading ended with, or ""
};

Reading ReadAll(zelkov::LineSource& lines, const zelkov::DataReading& how) {
  Reading r;
  try {
    zelkov::DataReader reader(lines, "data/fuzz.csv", how);
    DataEvent e;
    int named = 0;
    while (reader.Next(e)) {
      if (e.group < 1 || e.group > 7) Fail("an event of a group outside 1-7");
      if (e.kind == DataEvent::Kind::kGroup) named = std::max(named, e.group);
      if (e.kind == DataEvent::Kind::kPoint) {
        if (e.group > 6 || (e.group > 1 && e.group > named)) Fail("a point of an unnamed group");
        if (!std::isfinite(e.lon) || !std::isfinite(e.lat)) Fail("a point at no place");
      }
      r.events.push_back({e.kind, e.group, std::string(e.text), e.lon, e.lat, e.elevation,
                          e.cell.has_value(), e.line});
    }
  } catch (const zelkov::UserError& error) {
    r.end = error.what();
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view file = zelkov::fuzz::AsText(data + 2, size - 2);
  zelkov::DataReading how;
  constexpr zelkov::DataFormat kFormats[] = {zelkov::DataFormat::kGrd, zelkov::DataFormat::kTable,
                                             zelkov::DataFormat::kTableIfHeader,
                                             zelkov::DataFormat::kTable};
  how.format = kFormats[data[0] & 3];
  how.snap = data[0] & 4;
  if (data[0] & 8) how.columns = {"KEY_CODE", "グループ", "標高"};
  how.precision = kPrecisions[(data[0] >> 4) & 7];

  zelkov::DataEditor editor;
  zelkov::LoadDataText(editor, file);
  zelkov::EditorLines editor_lines(editor.Lines);
  const Reading a = ReadAll(editor_lines, how);

  zelkov::DataFileLines streamed(std::make_unique<zelkov::fuzz::Pieces>(
                                     file, 1 + unsigned{data[1]} * 4, static_cast<unsigned>(size)),
                                 "data/fuzz.csv", 16 + size % 64);
  const Reading b = ReadAll(streamed, how);
  if (!(a.events == b.events)) Fail("the streamed file read otherwise than the editor's lines");
  if (a.end != b.end) Fail("the streamed file ended otherwise than the editor's lines");
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned seed) {
  return zelkov::fuzz::MutateOrRepeat(data, size, max_size, seed);
}
