/*
 * Splits a table's rows by the value of one column into one spool file per value and plays each
 * file back as a small table of its own. Read joins quoted rows, settles what the whole table says
 * about them and hands each data row to Add, which buffers it until Spill appends the buffers to
 * the files. AtlasSheetLines serves the rows RowsOf reads back, after the header lines. Read has
 * to finish before RowsOf is called. keys_ and buckets_ share their indexes, which SortKeys
 * changes.
 */
#include "atlas/atlas_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "data/table_headings.h"
#include "data/table_rows.h"
#include "data/table_text.h"
#include "platform/error.h"
#include "text/ascii_text.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

bool AllBlank(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return TrimBlanks(f).empty(); });
}

std::string HeadingList(const std::vector<std::string>& headings) {
  std::string list;
  for (const std::string& h : headings) list += (list.empty() ? "" : ", ") + h;
  return MessageExcerpt(list);
}

// Empty for a negative column and for a row too short to reach it. The view is good only until
// `fields` is refilled.
std::string_view FieldOf(const std::vector<std::string>& fields, int column) {
  const auto c = static_cast<std::size_t>(column);
  return column >= 0 && c < fields.size() ? std::string_view(fields[c]) : std::string_view();
}

}  // namespace

std::vector<std::string> ReadTableHeadings(const std::string& path) {
  return TableHeadingsOf(path);
}

AtlasTable::AtlasTable(const std::filesystem::path& spool_dir, std::size_t memory_bytes)
    : spool_dir_(spool_dir), memory_bytes_(memory_bytes) {}

std::filesystem::path AtlasTable::SpoolFile(std::size_t order) const {
  return spool_dir_ / (std::to_string(order) + ".rows");
}

void AtlasTable::Read(LineSource& lines, const std::string& where, const std::string& by,
                      const DataReading& reading) {
  std::unordered_map<std::string, std::size_t> index_of;
  std::unordered_map<std::string, std::size_t> group_of;
  TableDialect dialect;
  int key_column = -1;
  ColumnPlan plan;
  std::vector<std::string> headings;
  std::vector<std::string> fields;
  std::string row;
  std::string_view line;
  std::size_t index = 0;
  bool second_row = false, first_row = true;
  bool every_code_point_zero = true;
  while (lines.Next(line)) {
    const std::size_t first = index++;
    // A negative key_column also means that the header is still to come: blank lines before it are
    // skipped, and the header line either sets the column or throws.
    if (key_column < 0) {
      if (TrimBlanks(line).empty()) continue;
      dialect = lines.Dialect() ? *lines.Dialect() : DialectOfHeader(line);
      headings = Headings(line, dialect);
      for (std::size_t i = 0; i < headings.size() && key_column < 0; ++i) {
        if (EqualsIgnoringCase(headings[i], by)) key_column = static_cast<int>(i);
      }
      if (key_column < 0) {
        throw UserError(Tr("{}: 列「{}」がありません (列: {})",
                           LinePlace(where, static_cast<long long>(first + 1)), MessageExcerpt(by),
                           HeadingList(headings)));
      }
      std::string missing;
      plan = PlanColumns(headings, reading.columns, &missing);
      if (!missing.empty()) {
        throw UserError(Tr("{}: 列「{}」がありません (列: {})",
                           LinePlace(where, static_cast<long long>(first + 1)),
                           MessageExcerpt(missing), HeadingList(headings)));
      }
      header_.push_back({first, std::string(line)});
      second_row = true;
      continue;
    }
    row.assign(line);
    bool complete = SplitRow(row, dialect, fields);
    while (!complete) {
      if (!lines.Next(line)) {
        throw UserError(CannotReadTextMessage(LinePlace(where, static_cast<long long>(first + 1)),
                                              row, Tr("「\"」で始めた欄が閉じていません")));
      }
      ++index;
      if (row.size() + 1 + line.size() > kMaxRowBytes) {
        throw UserError(
            Tr("{}「{}」を読めません: 「\"」で始めた欄が閉じないまま {} バイトを超えています",
               LinePlace(where, static_cast<long long>(first + 1)), MessageExcerpt(row),
               kMaxRowBytes));
      }
      // The line end goes back in, since AtlasSheetLines::Next splits the row at it again.
      row += '\n';
      row += line;
      complete = ContinueRow(line, dialect.delimiter, fields);
    }
    if (AllBlank(fields)) continue;
    if (std::exchange(second_row, false) && IsCaptionRow(fields, plan, dialect.delimiter)) {
      header_.push_back({first, row});
      continue;
    }
    // std::exchange stands first so that first_row is cleared even when the caller has settled
    // use_codes: the float_codes test after the loop takes it as the sign that a data row was
    // seen.
    if (std::exchange(first_row, false) && !reading.facts.use_codes) {
      CodeColumnUse use = DecideCodeColumn(plan, headings, fields, where, first);
      facts_.use_codes = use.codes;
      if (!use.warning.empty()) warnings_.push_back(std::move(use.warning));
    }
    const bool use_codes = reading.facts.use_codes.value_or(facts_.use_codes.value_or(false));
    // One code without the ending settles it: after "3.0" and a blank the flag still holds, after
    // "3.5" it is false and no later row is looked at.
    if (use_codes && every_code_point_zero) {
      const std::string code = TableCode(FieldOf(fields, plan.code));
      every_code_point_zero = code.empty() || EndsInPointZero(code);
    }
    const std::string key(TrimBlanks(FieldOf(fields, key_column)));
    auto [found, added] = index_of.try_emplace(key, keys_.size());
    if (added) {
      keys_.push_back({key, 0, 0});
      buckets_.push_back({{}, keys_.size() - 1});
    }
    AtlasKey& k = keys_[found->second];
    ++k.records;
    // The groups in the order the rows that a sheet reads first name them.
    if (plan.group >= 0 && SkipBeforeGroup(plan, fields, use_codes, dialect.delimiter,
                                           reading.max_uncertainty) == RowSkip::kNone) {
      const std::string group(GroupName(FieldOf(fields, plan.group)));
      auto [g, new_group] = group_of.try_emplace(group, groups_.size());
      if (new_group) groups_.push_back(group);
      // g->second counts from 0: the third group named sets bit 2 (value 4), and the seventh, at
      // 6, sets none, though its row is still stored.
      if (g->second < 6) k.groups |= 1u << g->second;
    }
    Add(found->second, first, row);
  }
  if (key_column < 0) throw UserError(Tr("{} に見出しの行がありません", where));
  // A blank line under the header tells each sheet's reader that its first
  // row is data, not a second header row.
  if (header_.size() == 1) header_.push_back({header_.front().index, ""});
  facts_.dialect = dialect;
  const bool use_codes = reading.facts.use_codes.value_or(facts_.use_codes.value_or(false));
  if (!reading.facts.float_codes) {
    facts_.float_codes = use_codes && every_code_point_zero && !first_row;
    if (*facts_.float_codes) {
      warnings_.push_back(
          Tr("{}: 列「{}」のコードはどれも「.0」で終わるため、表計算ソフトが数として書いた列とみて"
             "「.0」を除いて読みました (標高 0～100 m の帯とはみていません)",
             where, MessageExcerpt(headings[static_cast<std::size_t>(plan.code)])));
    }
  }
  // RowsOf reads files only, so rows still below the memory limit have to be written out here.
  Spill();
}

// For dialect and codes, what `base` sets wins and the table fills the gaps. The groups are
// replaced whenever the table has any, by an empty list if the key's rows have none.
DataReading AtlasTable::SheetReading(std::size_t k, const DataReading& base) const {
  DataReading reading = base;
  if (!reading.facts.dialect) reading.facts.dialect = facts_.dialect;
  if (!reading.facts.use_codes) reading.facts.use_codes = facts_.use_codes;
  if (!reading.facts.float_codes) reading.facts.float_codes = facts_.float_codes;
  if (!groups_.empty()) {
    std::vector<std::string> groups;
    for (const int g : SheetGroups(k)) groups.push_back(groups_[static_cast<std::size_t>(g - 1)]);
    reading.facts.groups = std::move(groups);
  }
  return reading;
}

// A mask of 18 (bits 1 and 4) gives {2, 5}.
std::vector<int> AtlasTable::SheetGroups(std::size_t k) const {
  std::vector<int> groups;
  for (int g = 0; g < 6; ++g) {
    if (keys_.at(k).groups & (1u << g)) groups.push_back(g + 1);
  }
  return groups;
}

// A spool record is the index (8 bytes), the length (4 bytes) and the row's bytes. The length
// bounds the row, so it may hold line ends. A row of 20 bytes adds 32 to held_.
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

// Appends, so a key's later rows follow its earlier ones; a file of that name already in spool_dir
// would be read as rows too. One file is open at a time, whatever the number of keys.
void AtlasTable::Spill() {
  for (Bucket& b : buckets_) {
    if (b.pending.empty()) continue;
    const std::string path = SpoolFile(b.order).string();
    std::FILE* f = std::fopen(path.c_str(), "ab");
    const bool ok = f && std::fwrite(b.pending.data(), 1, b.pending.size(), f) == b.pending.size();
    // fclose is called even after a short write, to release the handle, and its result counts
    // because buffered bytes may reach the file only then.
    const bool closed = f && std::fclose(f) == 0;
    if (!ok || !closed) {
      throw UserError(CannotWriteMessage(path) + ": " + std::strerror(errno));
    }
    b.pending.clear();
    b.pending.shrink_to_fit();
  }
  held_ = 0;
}

// Sorts a list of indexes, then moves keys and buckets by it so that they stay parallel. Keys "B",
// "A" (files 0 and 1) become "A", "B" with files 1 and 0. In byte order "10" comes before "9".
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
    if (!in.read(r.text.data(), size)) throw UserError(Tr("{} が壊れています", path));
  }
  return rows;
}

// The header is held by reference, so the table it comes from has to outlive this object; the rows
// are its own.
AtlasSheetLines::AtlasSheetLines(const std::vector<TableLine>& header, std::vector<TableLine> rows)
    : header_(header), rows_(std::move(rows)) {}

// Hands out what is left of a split row before taking the next one. A view into parts_ lasts only
// until a later call refills it.
bool AtlasSheetLines::Next(std::string_view& line) {
  if (part_ < parts_.size()) {
    line = parts_[part_++];
    // A row at index 7 spanning three lines is reported as 7, 8 and 9, the lines it had in the
    // table.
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
  // The piece after the last line end is kept even when empty, so that the row gives as many lines
  // as it took in the table.
  parts_.push_back(l.text.substr(start));
  line = parts_[part_++];
  return true;
}

// The reader's own count is ignored; the answer holds for the line Next gave last.
std::size_t AtlasSheetLines::SourceIndex(std::size_t) const { return last_; }

}  // namespace zelkov
