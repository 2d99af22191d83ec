#include "cli/mesh_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/mesh_conversion.h"
#include "platform/error.h"
#include "support/piece_source.h"

namespace zelkov {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Mesh(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunMesh(args, in, out, err);
  return {status, out.str(), err.str()};
}

Outcome Code(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCode(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(MeshCommand, ConvertsEachCodeToOneLine) {
  // Each line holds the code as typed, longitude, latitude and elevation, 8888 without a suffix.
  // For 53394611 the south edge is 53 / 1.5 + 4 / 12 + 1 / 120 = 35.675 and the west edge 139 + 6
  // / 8 + 1 / 80 = 139.7625; half a cell more, 1/240 and 1/160, gives the centre.
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"default precision 1: the third-order cell's centre",
       {"53394611"},
       "53394611\t139.768750\t35.679167\t8888\n"},
      {"second-order", {"-p", "10", "53394611"}, "53394611\t139.812500\t35.708333\t8888\n"},
      {"-pN and --precision=N", {"-p5", "5339461"}, "5339461\t139.781250\t35.687500\t8888\n"},
      {"--precision N",
       {"--precision", "12", "533946113"},
       "533946113\t139.765625\t35.681250\t8888\n"},
      {"double code in our format: row 1, column 1",
       {"-p", "2", "533946115"},
       "533946115\t139.787500\t35.691667\t8888\n"},
      {"quarter cell", {"-p", "14", "5339461134"}, "5339461134\t139.767188\t35.682292\t8888\n"},
      {"corner of the second-order cell",
       {"-p", "0", "53394611"},
       "53394611\t139.750000\t35.666667\t8888\n"},
      {"elevation suffix: middle of the 100-m band",
       {"N53394611.12"},
       "N53394611.12\t139.768750\t35.679167\t1250\n"},
      {"a code short of the precision gives -",
       {"533946115", "533946", "53394"},
       "533946115\t-\n533946\t-\n53394\t-\n"},
      {"after -- everything is a code", {"--", "-p"}, "-p\t-\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = Mesh(c.args);
    EXPECT_EQ(r.status, 0) << c.why;
    EXPECT_EQ(r.out, c.out) << c.why;
    EXPECT_EQ(r.err, "") << c.why;
  }
}

TEST(MeshCommand, ReadsCodesFromStandardInputWithoutArguments) {
  // The empty line gives no output, and the last code counts though no line end follows it. 533946
  // already reaches the second-order precision asked for. The suffix .05 is the band from 500 to
  // 600, hence 550.
  const Outcome r = Mesh({"-p", "10"}, "53394611\r\n\n533946\n53394611.05");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "53394611\t139.812500\t35.708333\t8888\n"
            "533946\t139.812500\t35.708333\t8888\n"
            "53394611.05\t139.812500\t35.708333\t550\n");
}

TEST(MeshCommand, AnUnreadableCodeIsNamedAndTheOthersAreStillConverted) {
  for (const bool from_input : {false, true}) {
    const Outcome r = from_input ? Mesh({}, "53394611\n5339 611\n53394611.\n533946\n")
                                 : Mesh({"53394611", "5339 611", "53394611.", "533946"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "53394611\t139.768750\t35.679167\t8888\n533946\t-\n");
    EXPECT_NE(r.err.find("5339 611"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("53394611."), std::string::npos) << r.err;
  }
}

// Standard input is read in blocks of megabytes and converted in pieces on
// several threads: across block and piece boundaries, every line and every
// message still stands where the line stood, and the messages count the
// lines as the input holds them (empty ones and CR LF ends included).
TEST(MeshCommand, LongInputKeepsLinesAndMessagesInOrder) {
  std::vector<std::string> codes;
  std::string input;
  std::vector<long long> bad_lines;
  long long line = 0;
  for (int i = 0; i < 400000; ++i) {
    const bool bad = i == 5 || i % 9973 == 9972 || i == 399999;
    codes.push_back(bad ? "5339 611"
                        : std::to_string(53394611 + i % 7) + ".0" + std::to_string(i % 10));
    ++line;
    if (bad) bad_lines.push_back(line);
    const char* end = i % 3 == 0 ? "\r\n" : i % 1000 == 0 ? "\n\n" : i % 1001 == 0 ? "\r" : "\n";
    line += std::string_view(end) == "\n\n";
    input += codes.back() + end;
  }
  input.pop_back();  // the last line has no end
  std::istringstream in(input);
  std::ostringstream from_input, from_args;
  EXPECT_EQ(RunMesh({}, in, from_input, from_input), 1);
  std::vector<std::string> args = {"--"};
  args.insert(args.end(), codes.begin(), codes.end());
  std::istringstream none;
  EXPECT_EQ(RunMesh(args, none, from_args, from_args), 1);
  // The same output, each message naming its line of standard input.
  std::string expected = from_args.str();
  std::size_t at = 0;
  for (const long long bad : bad_lines) {
    at = expected.find("zelkov mesh: ", at);
    ASSERT_NE(at, std::string::npos);
    at += 13;
    expected.insert(at, "標準入力 の " + std::to_string(bad) + " 行目: ");
  }
  const std::string text = from_input.str();
  const auto differ = std::mismatch(text.begin(), text.end(), expected.begin(), expected.end());
  EXPECT_TRUE(text == expected) << "the outputs differ at "
                                << std::string(differ.first,
                                               differ.first +
                                                   std::min<long>(200, text.end() - differ.first));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400000);
}

// A line longer than the reader allows is refused as the reader refuses
// it, after the codes before it, whether it comes first in a block or among
// the lines converted in bulk behind it; a line at the limit is read.
TEST(MeshCommand, ALineLongerThanTheLimitEndsTheRunNamingIt) {
  const std::string at_limit = "5339 61100000000";  // 16 bytes: no code, but a line
  for (const std::size_t block : {16, 40, 4096}) {
    for (const bool over : {false, true}) {
      const std::string input =
          "53394611\r\n\n53394611\n" + at_limit + (over ? "1" : "") + "\n53394611\n";
      LineRules rules = MeshInputRules(block);
      rules.max_line_bytes = 16;
      LineReader lines(std::make_unique<PieceSource>(input, 7), "in", rules);
      std::ostringstream out, err;
      MeshCells cells;
      SCOPED_TRACE(std::to_string(block) + (over ? " over" : " at"));
      bool all_read = true;
      std::string thrown;
      try {
        all_read = ConvertCodeLines(lines, MeshConversion{}, cells, out, err);
      } catch (const UserError& e) {
        thrown = e.what();
      }
      const std::string line = "53394611\t139.768750\t35.679167\t8888\n";
      if (over) {
        EXPECT_EQ(thrown, "in の 4 行目: 行が 16 バイトを超えています");
        EXPECT_EQ(out.str(), line + line);
      } else {
        EXPECT_EQ(thrown, "");
        EXPECT_FALSE(all_read);
        EXPECT_EQ(out.str(), line + line + line);
        EXPECT_EQ(err.str().rfind("zelkov mesh: in の 4 行目: ", 0), 0u) << err.str();
      }
    }
  }
}

// Standard input of endless bytes without a line end (`< /dev/zero`) ends
// at the data file's line limit, as a data file would.
TEST(MeshCommand, InputWithoutLineEndsStopsAtTheLimit) {
  const std::size_t limit = MeshInputRules().max_line_bytes;
  const Outcome r = Mesh({"-p", "10"}, "53394611\n" + std::string(limit + 1, '\0'));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "53394611\t139.812500\t35.708333\t8888\n");
  EXPECT_EQ(r.err, "zelkov mesh: 標準入力 の 2 行目: 行が " + std::to_string(limit) +
                       " バイトを超えています\n");
}

// The code is the first of tab-separated columns: a text holding a tab, a
// line end or another control character cannot stand there, even where the
// conversion would take it (it reads ten characters at most, and a short
// text only falls short of the precision).
TEST(MeshCommand, ATextWithAControlCharacterIsNoCodeToWrite) {
  for (const std::string& text : std::vector<std::string>{"\t-", "5339461134\tname", "53394611\n",
                                                          std::string("5339\0", 5)}) {
    const Outcome r = Mesh({"--", text});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("制御文字を含む"), std::string::npos) << r.err;
  }
  const Outcome r = Mesh({}, "53394611\n5339461134\tname\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "53394611\t139.768750\t35.679167\t8888\n");
  EXPECT_EQ(r.err.rfind("zelkov mesh: 標準入力 の 2 行目: 「5339461134\\tname」は制御文字", 0), 0u)
      << r.err;
}

TEST(MeshCommand, ABadCommandLineExitsWithTwo) {
  const std::vector<std::string> cases[] = {
      {"-p", "3", "53394611"}, {"-p"}, {"-p", "x"}, {"--precision=15"}, {"-x", "53394611"},
  };
  for (const auto& args : cases) {
    const Outcome r = Mesh(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_NE(r.err, "") << args[0];
  }
}

TEST(MeshCommand, GeoJsonHoldsTheCellsOfTheCodesThatReachThePrecision) {
  const Outcome o = Mesh({"--geojson", "-p", "2", "--jis-2km", "533946225", "53394", "533946115"});
  EXPECT_EQ(o.status, 1) << "the plain-form code is an error with --jis-2km";
  EXPECT_NE(o.err.find("533946115"), std::string::npos) << o.err;
  const nlohmann::json doc = nlohmann::json::parse(o.out);
  ASSERT_EQ(doc["features"].size(), 1u) << "53394 does not reach the precision";
  EXPECT_NE(
      o.err.find("精度 2 の区画に届かない (桁が足りない) コード 1 個を GeoJSON から除きました: "
                 "53394"),
      std::string::npos)
      << "and is named\n"
      << o.err;
  const nlohmann::json& f = doc["features"][0];
  EXPECT_EQ(f["properties"]["code"], "533946225");
  const nlohmann::json& sw = f["geometry"]["coordinates"][0][0];
  EXPECT_NEAR(sw[0].get<double>(), 139.75 + 1 / 40.0, 1e-10);
  EXPECT_NEAR(sw[1].get<double>(), 35 + 2 / 3.0 + 1 / 60.0, 1e-10);
}

TEST(MeshCommand, HelpExplainsTheOutput) {
  const Outcome r = Mesh({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: zelkov mesh"), std::string::npos);
}

TEST(CodeCommand, PrintsTheThirdOrderCode) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"35.6812", "139.7671"}, "53394611\n"}, {{"35.6812", "0"}, "53**4*1*\n"},
      {{"0", "139.7671"}, "**39*6*1\n"},       {{"-5", "139.7671"}, "**39*6*1\n"},
      {{"6.67", "110"}, "10100000\n"},         {{"66.66", "199.99"}, "99997799\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = Code(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
}

TEST(CodeCommand, ABadCommandLineExitsWithTwo) {
  const std::vector<std::string> cases[] = {
      {},
      {"35.6"},
      {"35.6", "139.7", "1"},
      {"35,6", "139"},
      // Beyond the codes' two digits a part: a code of other length.
      {"1e300", "139"},
      {"66.67", "139"},
      {"6.6", "139"},
      {"35", "200"},
      {"35", "99.9"},
  };
  for (const auto& args : cases) {
    const Outcome r = Code(args);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Code({"--help"}).status, 0);
}

}  // namespace
}  // namespace zelkov
