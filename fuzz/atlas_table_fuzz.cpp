// The atlas's table reader (AtlasTable) on arbitrary bytes, with the key
// column chosen among the table's own headings as a user chooses it, then
// the keys as file names (KeyFileName, SheetPaths) and the index files
// written for them (WriteAtlasIndexes). Byte 0 chooses the sort, the memory
// the table may hold before it spools (0 bytes to 1 MiB) and the read size;
// byte 1 the heading; the rest is the table. Oracle: every data row goes to
// exactly one key, in the order of the table, and comes back from the spool
// whole; a key's file name is safe (no "/", no control character, not
// hidden, short, UTF-8 kept) and distinct keys have distinct paths or are
// refused; index.csv reads back with the keys, counts, files and messages
// written, and index.html quotes every key as markup text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "atlas/atlas_index.h"
#include "atlas/atlas_table.h"
#include "atlas/sheet_names.h"
#include "data/data_lines.h"
#include "data/table_text.h"
#include "fuzz_support.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "text/utf8_text.h"

namespace {

namespace fs = std::filesystem;
using zelkov::fuzz::Fail;

constexpr std::size_t kMemory[] = {0, 1, 64, 512, 4096, 1 << 20, 1 << 20, 1 << 20};

void FreshFolder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(path);
}

void CheckFileName(const std::string& key) {
  const std::string name = zelkov::KeyFileName(key);
  if (name.empty() || name[0] == '.') Fail("a key's file name is empty or hidden");
  if (name.size() > zelkov::kMaxKeyNameBytes) Fail("a key's file name is too long");
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7F) Fail("a key's file name holds / or a control byte");
  }
  if (zelkov::IsValidUtf8(key) && !zelkov::IsValidUtf8(name)) Fail("a file name cut a character");
}

// The rows of index.csv after its header, each as its fields.
std::vector<std::vector<std::string>> ReadIndexCsv(const std::string& path) {
  zelkov::DataFileLines lines(path);
  std::vector<std::vector<std::string>> rows;
  std::string_view line;
  // The reader of data files drops the byte order mark that spreadsheets want.
  if (!lines.Next(line) || (line != "key,records,skipped,groups,file,message,rows_beyond_group_6" &&
                            line != "\xEF\xBB\xBFkey,records,skipped,groups,file,message,"
                                    "rows_beyond_group_6")) {
    Fail("index.csv starts with another header");
  }
  std::vector<std::string> fields;
  while (lines.Next(line)) {
    bool complete = zelkov::SplitRow(line, ',', fields);
    while (!complete) {
      if (!lines.Next(line)) Fail("index.csv ends in a quoted field");
      complete = zelkov::ContinueRow(line, ',', fields);
    }
    rows.push_back(fields);
  }
  return rows;
}

// A text as a spreadsheet shows it once index.csv is read: one that a
// spreadsheet would take for a formula has an apostrophe before it.
std::string AsSpreadsheetText(const std::string& text) {
  return !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos
             ? "'" + text
             : text;
}

bool IsMarkupText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' || text[i] == '>' || text[i] == '"') return false;
    if (text[i] == '&') {
      const std::string_view rest = text.substr(i);
      if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;") &&
          !rest.starts_with("&quot;")) {
        return false;
      }
    }
  }
  return true;
}

void CheckIndexes(const std::string& folder, const std::vector<zelkov::AtlasSheet>& sheets) {
  zelkov::WriteAtlasIndexes(folder, sheets, 240);
  const auto rows = ReadIndexCsv(folder + "/index.csv");
  if (rows.size() != sheets.size()) Fail("index.csv reads back with another number of sheets");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const zelkov::AtlasSheet& s = sheets[i];
    const auto& r = rows[i];
    const std::string file = s.ok ? fs::path(s.path).filename().string() : "";
    const std::vector<std::string> want = {AsSpreadsheetText(zelkov::ShownKey(s.key)),
                                           std::to_string(s.records), AsSpreadsheetText(file),
                                           AsSpreadsheetText(s.message)};
    if (r.size() != 7 || r[0] != want[0] || r[1] != want[1] || r[4] != want[2] || r[5] != want[3]) {
      std::fprintf(stderr, "row %zu:", i);
      for (const std::string& field : r) std::fprintf(stderr, " [%s]", field.c_str());
      std::fprintf(stderr, "\nwanted (key, records, file, message):");
      for (const std::string& field : want) std::fprintf(stderr, " [%s]", field.c_str());
      std::fprintf(stderr, "\n");
      Fail("a row of index.csv reads back otherwise than it was written");
    }
  }
  const std::string html = zelkov::fuzz::ReadScratch(folder + "/index.html");
  for (const zelkov::AtlasSheet& s : sheets) {
    const std::string quoted = zelkov::HtmlText(zelkov::ShownKey(s.key));
    if (!IsMarkupText(quoted)) Fail("a key is not quoted as markup text");
    if (html.find(quoted) == std::string::npos) Fail("index.html does not name a sheet");
    const std::string url = zelkov::UrlPath(zelkov::KeyFileName(s.key));
    if (url.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/%") !=
        std::string::npos) {
      Fail("a URL holds a byte it should escape");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const std::string table_path = zelkov::fuzz::ScratchPath("table.csv");
  static const std::string spool = zelkov::fuzz::ScratchFolder("spool");
  static const std::string folder = zelkov::fuzz::ScratchFolder("atlas");
  static const zelkov::DataReading reading = [] {
    zelkov::MainForm form;
    zelkov::InitializeVariables(form);
    return zelkov::ReadingFor(form, "table.csv");
  }();
  zelkov::fuzz::WriteScratch(table_path, zelkov::fuzz::AsText(data + 2, size - 2));
  FreshFolder(spool);
  FreshFolder(folder);

  std::vector<std::string> headings;
  try {
    headings = zelkov::ReadTableHeadings(table_path);
  } catch (const zelkov::UserError&) {
    return 0;  // a line too long for the reader, as the table's own read says
  }
  const std::string by = headings.empty() ? "key" : headings[data[1] % headings.size()];

  zelkov::AtlasTable table(spool, kMemory[(data[0] >> 1) & 7]);
  try {
    zelkov::DataFileLines lines(table_path, 16 + (data[0] >> 4) * 61);
    table.Read(lines, table_path, by, reading);
  } catch (const zelkov::UserError& e) {
    if (!std::string_view(e.what()).starts_with(table_path)) Fail("a message names no table");
    return 0;
  }
  if (data[0] & 1) table.SortKeys();

  const auto& keys = table.Keys();
  std::set<std::string> distinct;
  std::set<std::size_t> taken;
  const std::size_t first_row = table.HeaderLines().front().index;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!distinct.insert(keys[k].key).second) Fail("a key appears twice");
    if ((data[0] & 1) && k > 0 && !(keys[k - 1].key < keys[k].key)) Fail("keys out of order");
    const std::vector<zelkov::TableLine> rows = table.RowsOf(k);
    if (rows.size() != keys[k].records) Fail("a key has another number of rows than counted");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].index <= first_row || !taken.insert(rows[i].index).second ||
          (i > 0 && rows[i].index <= rows[i - 1].index)) {
        Fail("a row is out of order, under the header, or under two keys");
      }
    }
    // A sheet's reader gets the header lines, then the rows, line by line.
    std::size_t expected = 0;
    for (const auto& l : table.HeaderLines())
      expected += 1 + std::count(l.text.begin(), l.text.end(), '\n');
    for (const auto& l : rows) expected += 1 + std::count(l.text.begin(), l.text.end(), '\n');
    zelkov::AtlasSheetLines sheet(table.HeaderLines(), rows);
    std::string_view line;
    std::size_t handed = 0;
    while (sheet.Next(line)) {
      if (line.find('\n') != std::string_view::npos) Fail("a sheet's line holds a line end");
      ++handed;
    }
    if (handed != expected) Fail("a sheet's reader gets another number of lines");
    CheckFileName(keys[k].key);
    names.push_back(keys[k].key);
  }

  std::vector<std::string> paths;
  try {
    paths = zelkov::SheetPaths(folder + "/{key}.png", names);
  } catch (const zelkov::UserError&) {
    // Names that differ only in letter case or normalisation are one file
    // on many file systems, and refused too.
    std::set<std::string> files;
    for (const std::string& key : names) files.insert(zelkov::FoldedName(zelkov::KeyFileName(key)));
    if (files.size() == names.size()) Fail("keys of distinct file names were refused");
    return 0;
  }
  std::vector<zelkov::AtlasSheet> sheets;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (paths[k] != folder + "/" + zelkov::KeyFileName(names[k]) + ".png") {
      Fail("a sheet's path is not its key's file name");
    }
    zelkov::AtlasSheet& s = sheets.emplace_back();
    s.key = names[k];
    s.path = paths[k];
    s.records = keys[k].records;
    s.ok = k % 3 != 2;
    s.points = s.ok ? s.records - s.records / 3 : 0;
    s.groups = static_cast<int>(k % 7);
    if (!s.ok) s.message = "描けません: " + names[k];
  }
  CheckIndexes(folder, sheets);
  return 0;
}
