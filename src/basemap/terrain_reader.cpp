#include "basemap/terrain_reader.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "basemap/terrain_index.h"
#include "basemap/terrain_lines.h"
#include "basemap/terrain_relay.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"
#include "text/text_codec.h"

namespace zelkov {
namespace {

// The second number is read from the first 12 characters after the first
// comma, so a third field within them makes the record invalid and one beyond
// them is ignored. A number that runs past the twelfth character is read
// whole rather than cut.
constexpr std::size_t kSecondNumberWidth = 12;

std::string_view SecondNumberText(std::string_view rest) {
  std::size_t end = rest.find_first_not_of(' ');
  if (end == std::string_view::npos) return rest.substr(0, kSecondNumberWidth);
  while (end < rest.size() && rest[end] != ' ' && rest[end] != ',') ++end;
  return rest.substr(0, std::max(end, kSecondNumberWidth));
}

class TerrainFileReader {
 public:
  TerrainFileReader(LineReader& lines, std::span<const WantedSection> wanted,
                    std::span<const TerrainSkip> skips)
      : lines_(lines), wanted_(wanted), skips_(skips) {}

  bool Run() {
    std::string_view line;
    while (NextLine(line)) {
      // One comment line is skipped; outside a section anything that is not a
      // marker is ignored, so a second one simply goes unnoticed.
      if (line.starts_with(';') && !NextLine(line)) line = {};
      Notice(line);
      if (line == kEndMarker) return true;
      for (const WantedSection& section : wanted_) {
        if (line == section.marker) line = ReadSection(*section.sink, line);
      }
    }
    return met_marker_;
  }

 private:
  // Returns the line that ended the section: the next line beginning with
  // "*", or the last line read when the file ends first.
  std::string_view ReadSection(TerrainSink& sink, std::string_view last) {
    std::string_view line;
    while (NextLine(line)) {
      last = line;
      if (line.starts_with('*')) {
        Notice(line);
        break;
      }
      if (line.starts_with(';')) continue;
      ReadRecord(line);
      sink.Record(first_, second_);
    }
    sink.SectionEnd();
    return last;
  }

  // The next line, after the jump that leaves from the line read last, if
  // one does. A jump lands on a polyline's pen lift or on the line that ends
  // its section; anywhere else the index does not describe this file.
  bool NextLine(std::string_view& line) {
    bool jumped = false;
    while (next_skip_ < skips_.size() && skips_[next_skip_].after_line <= lines_.LineNumber()) {
      const TerrainSkip& skip = skips_[next_skip_++];
      if (skip.after_line == lines_.LineNumber() && lines_.JumpTo(skip.offset, skip.line))
        jumped = true;
    }
    if (!lines_.Next(line)) return false;
    if (jumped && line != "0,0" && !line.starts_with('*')) {
      throw UserError(
          Tr("{}: 末尾の索引がこのファイルに合いません（索引の指す行が 0,0 でも区分の"
             "終わりでもない）。地形図ファイルを作り直してください",
             LinePlace(lines_.Path(), lines_.LineNumber())));
    }
    return true;
  }

  // A record without a comma, or with the comma first, keeps the last pair.
  void ReadRecord(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos || comma == 0) return;
    const double first = Convert(line.substr(0, comma));
    first_ = first;
    second_ = Convert(SecondNumberText(line.substr(comma + 1)));
  }

  double Convert(std::string_view text) const {
    if (auto value = ParseFloat(text)) return *value;
    // The text may be in the Japanese code page; the message is UTF-8.
    throw UserError(LinePlace(lines_.Path(), lines_.LineNumber()) + ": " +
                    NotAFloatMessage(DecodeText(text).utf8));
  }

  void Notice(std::string_view line) {
    for (std::string_view marker :
         {kCoastMarker, kAdminMarker, kWestEastMarker, kSouthNorthMarker, kEndMarker}) {
      if (line == marker) met_marker_ = true;
    }
  }

  LineReader& lines_;
  std::span<const WantedSection> wanted_;
  std::span<const TerrainSkip> skips_;
  std::size_t next_skip_ = 0;
  bool met_marker_ = false;
  // The current pair, kept from record to record and section to section.
  double first_ = 0;
  double second_ = 0;
};

}  // namespace

bool ReadTerrainFile(const std::string& path, std::span<const WantedSection> wanted,
                     const Executor& executor) {
  const std::optional<TerrainIndex> index = ReadTerrainIndex(path);
  if (!index) {
    TerrainLines lines(path);
    return ReadTerrainFile(lines, wanted, {}, executor);
  }
  TerrainLines lines(path, TerrainLines::kIndexedBlockBytes);
  return ReadTerrainFile(lines, wanted, SkipsFor(*index, wanted), executor);
}

// The file is read and its numbers converted on a thread of its own, while
// the sinks draw on this one what it has read so far.
bool ReadTerrainFile(LineReader& lines, std::span<const WantedSection> wanted,
                     std::span<const TerrainSkip> skips, const Executor& executor) {
  if (executor.Threads() < 2) return TerrainFileReader(lines, wanted, skips).Run();
  TerrainRelay relay(wanted);
  bool met_marker = false;
  std::exception_ptr failure;
  std::thread reader;
  try {
    reader = std::thread([&] {
      try {
        met_marker = TerrainFileReader(lines, relay.Relaying(), skips).Run();
      } catch (const TerrainRelay::Stopped&) {
        // The drawing failed; its error is the one reported.
      } catch (...) {
        failure = std::current_exception();
      }
      relay.Close();
    });
  } catch (const std::system_error&) {
    return TerrainFileReader(lines, wanted, skips).Run();
  }
  try {
    relay.Drain();
  } catch (...) {
    relay.Stop();
    reader.join();
    throw;
  }
  reader.join();
  if (failure) std::rethrow_exception(failure);
  return met_marker;
}

}  // namespace zelkov
