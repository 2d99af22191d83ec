// The data reader on arbitrary text read as a table (and, by the input's
// length, as .grd lines or a .txt that may be either), at every precision,
// with and without the snap and the standard 2 km form; then the points it
// gives written as GeoJSON and CSV. Oracles: groups are numbered 1-6 and
// each is named before its points; nothing is read after an overflow; the
// GeoJSON parses back with one feature per point.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/points_out.h"
#include "fuzz_support.h"
#include "platform/error.h"
#include "text/text_codec.h"

namespace {

constexpr int kPrecisions[] = {10, 5, 2, 1, 12, 14, 0};
constexpr zelkov::DataFormat kFormats[] = {zelkov::DataFormat::kTable, zelkov::DataFormat::kGrd,
                                           zelkov::DataFormat::kTableIfHeader};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines =
      zelkov::SplitLines(zelkov::DecodeText(zelkov::fuzz::AsText(data, size)).utf8);
  zelkov::DataReading reading;
  reading.format = kFormats[size % 3];
  reading.precision = kPrecisions[size / 3 % 7];
  reading.snap = size / 21 % 2 == 1;
  reading.double_form =
      size / 42 % 2 == 1 ? zelkov::DoubleCodeForm::kJis : zelkov::DoubleCodeForm::kPlain;
  try {
    zelkov::EditorLines source(lines);
    zelkov::DataReader reader(source, "fuzz.csv", reading);
    zelkov::DataEvent e;
    int named = 1;
    bool overflowed = false;
    while (reader.Next(e)) {
      if (overflowed) zelkov::fuzz::Fail("an event after the overflow");
      if (e.kind == zelkov::DataEvent::Kind::kOverflow) {
        overflowed = true;
      } else if (e.kind == zelkov::DataEvent::Kind::kGroup) {
        if (e.group < 1 || e.group > 6 || e.group > named + 1) zelkov::fuzz::Fail("group number");
        named = std::max(named, e.group);
      } else if (e.group < 1 || e.group > named) {
        zelkov::fuzz::Fail("a point of a group not yet named");
      }
    }
  } catch (const zelkov::UserError&) {
  }
  try {
    zelkov::EditorLines source(lines);
    const zelkov::PlottedPoints points = zelkov::CollectPoints(source, "fuzz.csv", reading);
    const nlohmann::json doc = nlohmann::json::parse(zelkov::PointsGeoJson(points));
    if (doc["features"].size() != points.points.size()) zelkov::fuzz::Fail("feature count");
    zelkov::PointsCsv(points);
  } catch (const zelkov::UserError&) {
  }
  return 0;
}
