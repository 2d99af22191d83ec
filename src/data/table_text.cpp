#include "data/table_text.h"

#include <array>

namespace zelkov {

char DetectDelimiter(std::string_view header) {
  constexpr std::array<char, 3> kCandidates = {',', '\t', ';'};
  std::array<int, 3> counts{};
  bool quoted = false;
  for (const char c : header) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t i = 0; i < kCandidates.size(); ++i) counts[i] += c == kCandidates[i];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < kCandidates.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return kCandidates[best];
}

namespace {

bool OnlyBlanks(const std::string& field) {
  return field.find_first_not_of(" \t") == std::string::npos;
}

// Splits `row` onto the end of `fields`, the first of its characters going
// into the last field, which is inside quotes when `quoted`. A field's
// opening quote can only come before anything but blanks; `opened` says
// the last field has had its quoted part already. Returns whether a quote
// is still open at the end.
bool SplitOnto(std::string_view row, char delimiter, std::vector<std::string>& fields, bool quoted,
               bool opened) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    std::string& field = fields.back();
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < row.size() && row[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == delimiter) {
      fields.emplace_back();
      opened = false;
    } else if (c == '"' && !opened && OnlyBlanks(field)) {
      quoted = opened = true;
    } else {
      field += c;
    }
  }
  return quoted;
}

}  // namespace

bool SplitRow(std::string_view row, char delimiter, std::vector<std::string>& fields) {
  fields.clear();
  fields.emplace_back();
  return !SplitOnto(row, delimiter, fields, false, false);
}

bool SplitRow(std::string_view row, const TableDialect& dialect, std::vector<std::string>& fields) {
  if (dialect.quoted) return SplitRow(row, dialect.delimiter, fields);
  fields.clear();
  std::size_t start = 0;
  for (std::size_t at; (at = row.find(dialect.delimiter, start)) != std::string_view::npos;
       start = at + 1) {
    fields.emplace_back(row.substr(start, at - start));
  }
  fields.emplace_back(row.substr(start));
  return true;
}

bool ContinueRow(std::string_view more, char delimiter, std::vector<std::string>& fields) {
  // The line end between the lines is part of the quoted field; it can hold
  // no quote, so the lines split apart as they would together.
  fields.back() += '\n';
  return !SplitOnto(more, delimiter, fields, true, true);
}

std::string CsvField(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string SpreadsheetTextField(std::string_view text) {
  const bool formula =
      !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
  if (!formula) return CsvField(text);
  const std::string quoted = CsvField("'" + std::string(text));
  return quoted.front() == '"' ? quoted : "\"" + quoted + "\"";
}

}  // namespace zelkov
