#include "atlas/atlas_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "data/table_text.h"
#include "platform/error.h"
#include "text/ascii_text.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool AllBlank(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return Trim(f).empty(); });
}

// Whether the data reader skips `row` right under `header`, as it skips the
// words a statistics table writes under its keys.
bool SkippedUnderHeader(const TableLine& header, const TableLine& row, DataReading reading) {
  std::vector<std::string> lines = {header.text, row.text};
  EditorLines source(lines);
  reading.format = DataFormat::kTable;
  DataReader reader(source, "", reading);
  DataEvent event;
  try {
    return !reader.Next(event);
  } catch (const UserError&) {
    return false;  // a bad row: its sheet reports it
  }
}

}  // namespace

std::vector<std::string> ReadTableHeadings(const std::string& path) {
  DataFileLines lines(path);
  std::string_view line;
  std::vector<std::string> fields;
  while (lines.Next(line)) {
    if (Trim(line).empty()) continue;
    SplitRow(line, DetectDelimiter(line), fields);
    for (std::string& f : fields) f = std::string(Trim(f));
    return fields;
  }
  return {};
}

AtlasTable::AtlasTable(const std::filesystem::path& spool_dir, std::size_t memory_bytes)
    : spool_dir_(spool_dir), memory_bytes_(memory_bytes) {}

std::filesystem::path AtlasTable::SpoolFile(std::size_t order) const {
  return spool_dir_ / (std::to_string(order) + ".rows");
}

void AtlasTable::Read(LineSource& lines, const std::string& where, const std::string& by,
                      const DataReading& reading) {
  std::unordered_map<std::string, std::size_t> index_of;
  char delimiter = ',';
  int key_column = -1;
  std::vector<std::string> fields;
  std::string row;
  std::string_view line;
  std::size_t index = 0;
  bool second_row = false;
  while (lines.Next(line)) {
    const std::size_t first = index++;
    if (key_column < 0) {
      if (Trim(line).empty()) continue;
      delimiter = DetectDelimiter(line);
      SplitRow(line, delimiter, fields);
      std::string list;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view heading = Trim(fields[i]);
        if (key_column < 0 && EqualsIgnoringCase(heading, by)) key_column = static_cast<int>(i);
        list += (list.empty() ? "" : ", ") + std::string(heading);
      }
      if (key_column < 0) {
        throw UserError(fmt::format("{}: 列「{}」がありません (列: {})",
                                    LinePlace(where, static_cast<long long>(first + 1)),
                                    MessageExcerpt(by), MessageExcerpt(list)));
      }
      header_.push_back({first, std::string(line)});
      second_row = true;
      continue;
    }
    row.assign(line);
    bool complete = SplitRow(row, delimiter, fields);
    while (!complete) {
      if (!lines.Next(line)) {
        throw UserError(CannotReadTextMessage(LinePlace(where, static_cast<long long>(first + 1)),
                                              row, "「\"」で始めた欄が閉じていません"));
      }
      ++index;
      row += '\n';
      row += line;
      complete = ContinueRow(line, delimiter, fields);
    }
    if (AllBlank(fields)) continue;
    if (second_row) {
      second_row = false;
      if (SkippedUnderHeader(header_.front(), {first, row}, reading)) {
        header_.push_back({first, row});
        continue;
      }
    }
    const auto c = static_cast<std::size_t>(key_column);
    const std::string key(c < fields.size() ? Trim(fields[c]) : std::string_view());
    auto [found, added] = index_of.try_emplace(key, keys_.size());
    if (added) {
      keys_.push_back({key, 0});
      buckets_.push_back({{}, keys_.size() - 1});
    }
    ++keys_[found->second].records;
    Add(found->second, first, row);
  }
  if (key_column < 0) throw UserError(fmt::format("{} に見出しの行がありません", where));
  // A blank line under the header tells each sheet's reader that its first
  // row is data, not a second header row.
  if (header_.size() == 1) header_.push_back({header_.front().index, ""});
  Spill();
}

void AtlasTable::Add(std::size_t key, std::size_t index, std::string_view row) {
  std::string& out = buckets_[key].pending;
  const std::uint64_t at = index;
  const std::uint32_t size = static_cast<std::uint32_t>(row.size());
  out.append(reinterpret_cast<const char*>(&at), sizeof at);
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out.append(row);
  held_ += sizeof at + sizeof size + row.size();
  if (held_ > memory_bytes_) Spill();
}

void AtlasTable::Spill() {
  for (Bucket& b : buckets_) {
    if (b.pending.empty()) continue;
    const std::string path = SpoolFile(b.order).string();
    std::FILE* f = std::fopen(path.c_str(), "ab");
    const bool ok = f && std::fwrite(b.pending.data(), 1, b.pending.size(), f) == b.pending.size();
    const bool closed = f && std::fclose(f) == 0;
    if (!ok || !closed) {
      throw UserError(CannotWriteMessage(path) + ": " + std::strerror(errno));
    }
    b.pending.clear();
    b.pending.shrink_to_fit();
  }
  held_ = 0;
}

void AtlasTable::SortKeys() {
  std::vector<std::size_t> order(keys_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys_[a].key < keys_[b].key; });
  std::vector<AtlasKey> keys;
  std::vector<Bucket> buckets;
  for (const std::size_t i : order) {
    keys.push_back(std::move(keys_[i]));
    buckets.push_back(std::move(buckets_[i]));
  }
  keys_ = std::move(keys);
  buckets_ = std::move(buckets);
}

std::vector<TableLine> AtlasTable::RowsOf(std::size_t k) const {
  const std::string path = SpoolFile(buckets_.at(k).order).string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UserError(CannotReadMessage(path));
  std::vector<TableLine> rows;
  std::uint64_t at = 0;
  std::uint32_t size = 0;
  while (in.read(reinterpret_cast<char*>(&at), sizeof at) &&
         in.read(reinterpret_cast<char*>(&size), sizeof size)) {
    TableLine& r = rows.emplace_back();
    r.index = static_cast<std::size_t>(at);
    r.text.resize(size);
    if (!in.read(r.text.data(), size)) throw UserError(fmt::format("{} が壊れています", path));
  }
  return rows;
}

AtlasSheetLines::AtlasSheetLines(const std::vector<TableLine>& header, std::vector<TableLine> rows)
    : header_(header), rows_(std::move(rows)) {}

bool AtlasSheetLines::Next(std::string_view& line) {
  if (part_ < parts_.size()) {
    line = parts_[part_++];
    ++last_;
    return true;
  }
  const std::size_t total = header_.size() + rows_.size();
  if (next_ >= total) return false;
  const TableLine& l = next_ < header_.size() ? header_[next_] : rows_[next_ - header_.size()];
  ++next_;
  last_ = l.index;
  // A row whose quoted field holds line ends is handed out line by line.
  parts_.clear();
  part_ = 0;
  std::size_t start = 0, end;
  while ((end = l.text.find('\n', start)) != std::string::npos) {
    parts_.push_back(l.text.substr(start, end - start));
    start = end + 1;
  }
  if (parts_.empty()) {
    line = l.text;
    return true;
  }
  parts_.push_back(l.text.substr(start));
  line = parts_[part_++];
  return true;
}

std::size_t AtlasSheetLines::SourceIndex(std::size_t) const { return last_; }

}  // namespace zelkov
