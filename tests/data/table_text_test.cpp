/*
 * Checks the reading and writing of delimited text against tables of inputs and wanted results.
 * Reading goes from finding a header's delimiter to splitting a row, then feeding in further lines
 * while a quoted field is open; the bool result tells whether the row ended. Writing is checked on
 * single fields, and finally by splitting them again.
 */
#include "data/table_text.h"

#include <gtest/gtest.h>

namespace zelkov {
namespace {

using Fields = std::vector<std::string>;

// With quoted text counted, the fourth header would have two commas and two semicolons; outside
// quotes it has only the semicolons. A header with no delimiter at all gives a comma.
TEST(DetectDelimiter, TheMostFrequentOutsideQuotes) {
  const struct {
    const char* header;
    char want;
  } cases[] = {
      {"a,b,c", ','},   {"a\tb\tc", '\t'}, {"a;b;c", ';'}, {"\"a,b\";\"c,d\";e", ';'},
      {"a;b,c,d", ','}, {"code", ','},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectDelimiter(c.header), c.want) << c.header;
}

TEST(SplitRow, QuotedFieldsAsSpreadsheetsWriteThem) {
  const struct {
    const char* row;
    Fields want;
    bool complete;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}, true},
      {"a,,", {"a", "", ""}, true},
      {"", {""}, true},
      {"\"a,b\",c", {"a,b", "c"}, true},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}, true},
      {" a , b ", {" a ", " b "}, true},
      {"\"two\nlines\",x", {"two\nlines", "x"}, true},
      {"\"open,x", {"open,x"}, false},
      // A quote opens a quoted part only at a field's start.
      {"35d40m52\"N,139", {"35d40m52\"N", "139"}, true},
      {"a\"b,\"c,d\"", {"a\"b", "c,d"}, true},
      {" \"x,y\" ,z", {" x,y ", "z"}, true},
      {"\"a\"b\"c,d", {"ab\"c", "d"}, true},
  };
  for (const auto& c : cases) {
    Fields got;
    EXPECT_EQ(SplitRow(c.row, ',', got), c.complete) << c.row;
    EXPECT_EQ(got, c.want) << c.row;
  }
}

TEST(ContinueRow, LinesOfAnOpenRowSplitAsTheyWouldJoined) {
  // Each row's lines are fed one at a time; the fields and the end are those
  // of the joined text, quotes doubled or closed at a line's start or end
  // included.
  const std::vector<Fields> rows = {
      {"\"a", "b\",c"},
      {"x,\"", "\"\"", "y\""},
      {"\"one", "", "two", "three\"\"\",z"},
      {"\"a\"\"", "\"\"b\",\"c", "d\",e"},
      {"\"still", "open,here"},
  };
  for (const Fields& lines : rows) {
    std::string joined = lines[0];
    Fields got;
    bool complete = SplitRow(lines[0], ',', got);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      ASSERT_FALSE(complete) << lines[i];
      joined += "\n" + lines[i];
      // `got` carries the fields so far, the last one still open. In the second row that field
      // starts empty and ends as newline, quote, newline, y: the doubled quote on the middle line
      // does not close it.
      complete = ContinueRow(lines[i], ',', got);
    }
    Fields want;
    EXPECT_EQ(complete, SplitRow(joined, ',', want)) << joined;
    EXPECT_EQ(got, want) << joined;
  }
}

TEST(SplitRow, AnUnquotedDialectTakesQuotesAsCharacters) {
  Fields got;
  EXPECT_TRUE(SplitRow("\"Mt. Takao\t35.6\t\"\"", TableDialect{'\t', false}, got));
  EXPECT_EQ(got, (Fields{"\"Mt. Takao", "35.6", "\"\""}));
  // `got` still holds the three fields of the row before, so a split must replace them, not add to
  // them.
  EXPECT_TRUE(SplitRow("a\t\tb", TableDialect{'\t', false}, got));
  EXPECT_EQ(got, (Fields{"a", "", "b"}));
}

// A leading =, +, - or @ gets an apostrophe before it and the field is quoted; the comma in the
// fifth text calls for quotes alone.
TEST(SpreadsheetTextField, AFormulaIsWrittenAsText) {
  const struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+81", "\"'+81\""},
      {"-1", "\"'-1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"欅, 大木", "\"欅, 大木\""},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SpreadsheetTextField(c.text), c.want) << c.text;
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField(" edge"), "\" edge\"");
  EXPECT_EQ(CsvField("欅"), "欅");
  Fields back;
  ASSERT_TRUE(SplitRow(CsvField("x,\"y\"\nz") + "," + CsvField("w"), ',', back));
  EXPECT_EQ(back, (Fields{"x,\"y\"\nz", "w"}));
}

}  // namespace
}  // namespace zelkov
