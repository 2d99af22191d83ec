#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_lines.h"
#include "data/data_records.h"

namespace zelkov {

// One line of the table as a sheet's reader sees it: its text and its index
// in the whole table, so that messages name the table's own line numbers.
struct TableLine {
  std::size_t index = 0;
  std::string text;
};

// The rows of one key, in the order of the table.
struct AtlasKey {
  std::string key;
  std::size_t records = 0;  // data rows (a quoted field may span lines)
  // Which of the table's first six groups (bit g - 1 for group g) its rows
  // have.
  unsigned groups = 0;
};

// A table read once and sorted out by the values of one column. The header
// (and a second header row of words, as statistics tables have) goes to every
// sheet; each data row goes to its key only. Rows are spooled to one file per
// key in `spool_dir` whenever the rows held in memory pass `memory_bytes`, so
// memory stays bounded whatever the table's size; disk space is the limit.
//
// What the whole table says about how its rows are read (its dialect,
// whether its code column holds codes and every code ends in ".0", its
// groups in order of first appearance) goes to every sheet's reading, so
// that every sheet reads its rows alike and a group has the same number,
// and style, on every sheet.
class AtlasTable {
 public:
  AtlasTable(const std::filesystem::path& spool_dir, std::size_t memory_bytes = 32u << 20);

  // Reads the whole table from `lines`; `where` names it in messages and
  // `by` is the heading of the key column (ASCII case ignored). A missing
  // column or an unclosed quote throws UserError naming the line. The row
  // after the header is a second header row when `reading` skips it there.
  void Read(LineSource& lines, const std::string& where, const std::string& by,
            const DataReading& reading);

  // The keys in order of first appearance, or sorted by their bytes.
  const std::vector<AtlasKey>& Keys() const { return keys_; }
  void SortKeys();

  const std::vector<TableLine>& HeaderLines() const { return header_; }

  // The groups of the whole table in order of first appearance.
  const std::vector<std::string>& Groups() const { return groups_; }
  // The reading of key `k`'s sheet: `base` with what the whole table says,
  // and the groups of the table that the key's rows have, in the table's
  // order (at most six; rows of the others are counted as beyond them).
  DataReading SheetReading(std::size_t k, const DataReading& base) const;
  // The numbers, in the whole table, of the groups of SheetReading(k).
  std::vector<int> SheetGroups(std::size_t k) const;
  // What reading the table would have the user know, one message each.
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // The data rows of key `k` (an index of Keys()), read back from the spool.
  std::vector<TableLine> RowsOf(std::size_t k) const;

 private:
  struct Bucket {
    std::string pending;  // spool records not yet written
    std::size_t order = 0;
  };
  void Add(std::size_t key, std::size_t index, std::string_view row);
  void Spill();
  std::filesystem::path SpoolFile(std::size_t order) const;

  std::filesystem::path spool_dir_;
  std::size_t memory_bytes_;
  std::size_t held_ = 0;
  std::vector<TableLine> header_;
  TableFacts facts_;
  std::vector<std::string> groups_;
  std::vector<std::string> warnings_;
  std::vector<AtlasKey> keys_;
  std::vector<Bucket> buckets_;  // parallel to keys_
};

// The headings of the table at `path` (its first line that is not blank),
// for a user to choose the column of the sheets from (TableHeadingsOf).
std::vector<std::string> ReadTableHeadings(const std::string& path);

// A sheet's lines: the header lines, then the rows of one key, each with its
// index in the table.
class AtlasSheetLines : public LineSource {
 public:
  AtlasSheetLines(const std::vector<TableLine>& header, std::vector<TableLine> rows);
  bool Next(std::string_view& line) override;
  std::size_t SourceIndex(std::size_t) const override;

 private:
  const std::vector<TableLine>& header_;
  std::vector<TableLine> rows_;
  std::size_t next_ = 0;
  std::size_t last_ = 0;
  std::vector<std::string> parts_;  // lines of a row whose quoted field spans lines
  std::size_t part_ = 0;
};

}  // namespace zelkov
