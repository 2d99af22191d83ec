/*
 * Writes, reads back and applies the index at the end of a terrain file. Reading starts from the
 * last line, which gives the byte where the index begins; the text from there is parsed and
 * checked against the size of the body before it. Whatever fails on the way gives no index rather
 * than an error. From a good index and the wanted sections come the jumps over stretches the
 * drawing does not need.
 */
#include "basemap/terrain_index.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace zelkov {
namespace {

constexpr std::string_view kSectionPrefix = ";index ";
constexpr std::string_view kAtPrefix = ";index at ";
// The last line is looked for in this many bytes at the end of the file.
constexpr std::uint64_t kTailBytes = 64;
// An index larger than this is not one the converter wrote.
constexpr std::uint64_t kLongestIndex = std::uint64_t{16} << 20;
// Boxes are compared a little wider than the sheet, so that a polyline whose
// box only touches the bounds within rounding is read and judged by the
// drawing itself.
constexpr double kMarginDegrees = 1e-6;
constexpr double kMicro = 1e6;

// Rounds to the nearest millionth, so 139.7414 becomes 139741400; cutting off instead could turn a
// value held slightly low into 139741399.
long long Micro(double degrees) { return std::llround(degrees * kMicro); }

struct File {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> handle;
  // A short read counts as failure, and `out` then still has the full size, so its contents must
  // not be used.
  bool ReadAt(std::uint64_t offset, std::string& out, std::size_t size) {
    out.resize(size);
    return ::fseeko(handle.get(), static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(out.data(), 1, size, handle.get()) == size;
  }
};

// The numbers of a line, separated by single spaces.
template <typename... T>
bool ParseFields(std::string_view text, T&... fields) {
  const char* p = text.data();
  const char* const end = text.data() + text.size();
  bool ok = true;
  bool first = true;
  // Each field after the first needs exactly one space before it. from_chars skips no blanks
  // itself, so a doubled space fails the line.
  auto one = [&](auto& field) {
    if (!ok) return;
    if (!first) {
      if (p == end || *p != ' ') {
        ok = false;
        return;
      }
      ++p;
    }
    first = false;
    const auto [next, error] = std::from_chars(p, end, field);
    ok = error == std::errc() && next != p;
    p = next;
  };
  (one(fields), ...);
  // Text left over fails as well, such as an extra field or a CR before the LF.
  return ok && p == end;
}

// Parses the index text (its lines up to the last one, ";index at"); false
// when it is not one this program wrote for a body of `body_bytes`.
bool ParseIndex(std::string_view text, std::uint64_t body_bytes, TerrainIndex& index) {
  std::uint64_t last_offset = 0;
  long long last_line = 0;
  std::size_t stretches_left = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    const std::string_view line = text.substr(start, stop - start);
    start = stop + 1;
    // The closing line counts only when every announced stretch has been read and no text follows
    // it.
    if (line.starts_with(kAtPrefix)) return stretches_left == 0 && start >= text.size();
    if (stretches_left > 0) {
      TerrainStretch s;
      long long box[4];
      if (!line.starts_with(';') ||
          !ParseFields(line.substr(1), s.offset, s.line, box[0], box[1], box[2], box[3]))
        return false;
      // Offsets and lines must rise strictly through the whole index, across sections too, because
      // the jumps are made from them in this order.
      if (s.offset <= last_offset || s.line <= last_line) return false;
      s.box = {box[0] / kMicro, box[1] / kMicro, box[2] / kMicro, box[3] / kMicro};
      last_offset = s.offset;
      last_line = s.line;
      // A section is there to take the stretch: the count leaves zero only where a section header
      // is read, and that section is pushed before the next line.
      index.sections.back().stretches.push_back(s);
      --stretches_left;
      continue;
    }
    if (!line.starts_with(kSectionPrefix)) return false;
    const std::string_view rest = line.substr(kSectionPrefix.size());
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return false;
    IndexedSection section;
    section.marker = rest.substr(0, space);
    if (!ParseFields(rest.substr(space + 1), stretches_left, section.end_offset, section.end_line))
      return false;
    // The section starts behind the one before and ends before the index.
    if (section.end_offset < last_offset || section.end_line < last_line ||
        section.end_offset >= body_bytes)
      return false;
    index.sections.push_back(std::move(section));
  }
  return false;
}

// Runs after parsing, since a header comes before its stretches. They are in rising order, so if
// the last one starts before the section's end, all do.
bool ChecksOut(const TerrainIndex& index) {
  for (const IndexedSection& s : index.sections) {
    if (!s.stretches.empty() &&
        (s.stretches.back().offset >= s.end_offset || s.stretches.back().line >= s.end_line))
      return false;
  }
  return true;
}

}  // namespace

// The field order must stay the one ParseIndex reads. `at` must lie beyond every section's end
// offset, or reading rejects the index.
std::string TerrainIndexText(const TerrainIndex& index, std::uint64_t at) {
  std::string text;
  auto out = std::back_inserter(text);
  for (const IndexedSection& s : index.sections) {
    fmt::format_to(out, "{}{} {} {} {}\n", kSectionPrefix, s.marker, s.stretches.size(),
                   s.end_offset, s.end_line);
    for (const TerrainStretch& t : s.stretches) {
      fmt::format_to(out, ";{} {} {} {} {} {}\n", t.offset, t.line, Micro(t.box.west),
                     Micro(t.box.east), Micro(t.box.south), Micro(t.box.north));
    }
  }
  fmt::format_to(out, "{}{}\n", kAtPrefix, at);
  return text;
}

std::optional<TerrainIndex> ReadTerrainIndex(const std::string& path) {
  File file;
  file.handle.reset(std::fopen(path.c_str(), "rbe"));
  if (!file.handle) return std::nullopt;
  struct stat st {};
  if (::fstat(::fileno(file.handle.get()), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t tail = std::min(size, kTailBytes);
  std::string bytes;
  if (tail < 2 || !file.ReadAt(size - tail, bytes, tail) || bytes.back() != '\n')
    return std::nullopt;
  // With the final LF gone, rfind finds the one before the last line.
  bytes.pop_back();
  const std::size_t last = bytes.rfind('\n');
  const std::string_view at_line =
      std::string_view(bytes).substr(last == std::string::npos ? 0 : last + 1);
  std::uint64_t at = 0;
  // `at >= size` is tested before the subtraction, which would wrap around in unsigned arithmetic.
  if (!at_line.starts_with(kAtPrefix) || !ParseFields(at_line.substr(kAtPrefix.size()), at) ||
      at >= size || size - at > kLongestIndex)
    return std::nullopt;
  // This reuses `bytes`, so at_line is no longer valid from here on.
  if (!file.ReadAt(at, bytes, size - at)) return std::nullopt;
  TerrainIndex index;
  if (!ParseIndex(bytes, at, index) || !ChecksOut(index)) return std::nullopt;
  return index;
}

std::vector<TerrainSkip> SkipsFor(const TerrainIndex& index,
                                  std::span<const WantedSection> wanted) {
  std::vector<TerrainSkip> skips;
  for (const IndexedSection& section : index.sections) {
    const WantedSection* want = nullptr;
    for (const WantedSection& w : wanted) {
      if (w.marker == section.marker) want = &w;
    }
    GeoBounds near;
    // For a section nobody wants, `near` is left alone and the tests below skip every stretch
    // without looking at its box.
    if (want) {
      near = {want->within.west - kMarginDegrees, want->within.east + kMarginDegrees,
              want->within.south - kMarginDegrees, want->within.north + kMarginDegrees};
    }
    const auto& stretches = section.stretches;
    for (std::size_t i = 0; i < stretches.size();) {
      if (want && stretches[i].box.Meets(near)) {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < stretches.size() && !(want && stretches[j].box.Meets(near))) ++j;
      // When no needed stretch follows, the jump lands on the line that ends the section, so the
      // reader still sees the section close.
      const bool to_end = j == stretches.size();
      skips.push_back({stretches[i].line - 1, to_end ? section.end_offset : stretches[j].offset,
                       to_end ? section.end_line : stretches[j].line});
      i = j;
    }
  }
  return skips;
}

}  // namespace zelkov
