#include "basemap/terrain_reader.h"

#include <string>

#include "basemap/line_reader.h"
#include "platform/error.h"
#include "platform/number_conv.h"
#include "platform/text_codec.h"

namespace zelkov {
namespace {

// Only the first 12 characters after the first comma hold the second number.
constexpr std::size_t kSecondNumberWidth = 12;

class TerrainFileReader {
 public:
  TerrainFileReader(const std::string& path, std::span<const WantedSection> wanted)
      : lines_(path), wanted_(wanted) {}

  void Run() {
    std::string_view line;
    while (lines_.Next(line)) {
      // One comment line is skipped; outside a section anything that is not a
      // marker is ignored, so a second one simply goes unnoticed.
      if (line.starts_with(';') && !lines_.Next(line)) line = {};
      if (line == kEndMarker) return;
      for (const WantedSection& section : wanted_) {
        if (line == section.marker) line = ReadSection(*section.sink, line);
      }
    }
  }

 private:
  // Returns the line that ended the section: the next line beginning with
  // "*", or the last line read when the file ends first.
  std::string_view ReadSection(TerrainSink& sink, std::string_view last) {
    std::string_view line;
    while (lines_.Next(line)) {
      last = line;
      if (line.starts_with('*')) break;
      if (line.starts_with(';')) continue;
      ReadRecord(line);
      sink.Record(first_, second_);
    }
    sink.SectionEnd();
    return last;
  }

  // A record without a comma, or with the comma first, keeps the last pair.
  void ReadRecord(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos || comma == 0) return;
    const double first = Convert(line.substr(0, comma));
    first_ = first;
    second_ = Convert(line.substr(comma + 1, kSecondNumberWidth));
  }

  double Convert(std::string_view text) const {
    if (auto value = ParseFloat(text)) return *value;
    // The text may be in the Japanese code page; the message is UTF-8.
    throw UserError(NotAFloatMessage(DecodeText(text).utf8) + " (" + lines_.Path() + ", line " +
                    std::to_string(lines_.LineNumber()) + ")");
  }

  LineReader lines_;
  std::span<const WantedSection> wanted_;
  // The current pair, kept from record to record and section to section.
  double first_ = 0;
  double second_ = 0;
};

}  // namespace

void ReadTerrainFile(const std::string& path, std::span<const WantedSection> wanted) {
  TerrainFileReader(path, wanted).Run();
}

}  // namespace zelkov
