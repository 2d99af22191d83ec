/*
 * Checks the conversion between mesh codes and coordinates in both directions. MeshToLatLon is
 * driven by tables: one for results, one for text that is not a number, one for digits that match
 * no cell and one for multi-byte characters. It has three outcomes, namely true with a point,
 * false when the code does not suit the precision, and a UserError, which ErrorOf turns into text.
 * LatLonToMesh is checked against worked values and then by converting random codes to points and
 * back.
 */
#include "mesh/mesh_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/error.h"

namespace zelkov {
namespace {

// The elevation expected for a code without a suffix.
constexpr double kNoElevation = 8888;

// One call of MeshToLatLon with its expected outcome. The elevation is compared even when result
// is false, because the suffix is read before the code is judged too short or unsuited to the
// precision.
struct Case {
  const char* text;
  int precision;
  bool result;
  double lat, lon;  // checked only when result is true
  double elevation;
  const char* why;
};

// "53394611": second-order cell 5339-46 has its south-west corner at
// 35.666667 N, 139.75 E; third-order cell 1-1 inside it.
const Case kCases[] = {
    {"53394611", 10, true, 35.708333, 139.812500, kNoElevation, "second-order centre"},
    {"53394611", 5, true, 35.687500, 139.781250, kNoElevation, "five-fold, third-order in SW half"},
    {"53394611", 2, true, 35.675000, 139.762500, kNoElevation, "double from third-order r/2 s/2"},
    {"53394611", 1, true, 35.679167, 139.768750, kNoElevation, "third-order centre"},
    {"53394611", 0, true, 35.666667, 139.750000, kNoElevation, "corner of second-order cell"},
    {"53394611", 3, true, 35.666667, 139.750000, kNoElevation, "unknown precision acts as 0"},
    {"53394611", 12, false, 0, 0, kNoElevation, "half needs 9 characters"},
    {"533946", 10, true, 35.708333, 139.812500, kNoElevation, "shortest code"},
    {"533946", 0, true, 35.666667, 139.750000, kNoElevation, "shortest code, corner"},
    {"533946", 1, false, 0, 0, kNoElevation, "too short for third-order"},
    {"53394", 10, false, 0, 0, kNoElevation, "under 6 characters"},
    {"53394", 0, false, 0, 0, kNoElevation, "under 6 characters at any precision"},

    // Five-fold cell from every code length.
    {"5339461", 5, true, 35.687500, 139.781250, kNoElevation, "7 chars: quadrant 1 SW"},
    {"5339462", 5, true, 35.687500, 139.843750, kNoElevation, "7 chars: quadrant 2 SE"},
    {"5339464", 5, true, 35.729167, 139.843750, kNoElevation, "7 chars: quadrant 4 NE"},
    {"5339461", 2, false, 0, 0, kNoElevation, "7 chars too short for double"},
    {"53394675", 5, true, 35.729167, 139.843750, kNoElevation, "8 chars: r 7, s 5 in NE half"},
    {"533946752", 5, true, 35.729167, 139.843750, kNoElevation, "9-char half code as 8"},
    {"5339467512", 5, true, 35.729167, 139.843750, kNoElevation, "10 chars as 8"},
    {"533946345", 5, true, 35.729167, 139.843750, kNoElevation, "double code row 3, column 4"},
    {"53394699000", 5, true, 35.687500, 139.781250, kNoElevation, "11 chars: always SW"},

    // Double cell.
    {"533946115", 2, true, 35.691667, 139.787500, kNoElevation, "double code row 1, column 1"},
    {"533946751", 2, true, 35.725000, 139.812500, kNoElevation, "half code: r/2, s/2"},
    {"53394675", 2, true, 35.725000, 139.812500, kNoElevation, "third-order r 7 s 5 -> 3, 2"},
    {"5339467512", 2, true, 35.725000, 139.812500, kNoElevation, "10 chars: r/2, s/2"},

    // Third-order, half and quarter cells.
    {"533946115", 1, false, 0, 0, kNoElevation, "a double code has no third-order cell"},
    {"533946116", 1, true, 35.679167, 139.768750, kNoElevation, "9 chars not ending in 5"},
    {"5339461150", 1, true, 35.679167, 139.768750, kNoElevation, "10 chars with 5 at position 9"},
    {"533946113", 12, true, 35.681250, 139.765625, kNoElevation, "half NW"},
    {"533946114", 12, true, 35.681250, 139.771875, kNoElevation, "half NE"},
    {"5339461150", 12, false, 0, 0, kNoElevation, "5 at position 9 refused at any length"},
    {"5339461134", 14, true, 35.682292, 139.767188, kNoElevation, "quarter NE of half NW"},
    {"533946113", 14, false, 0, 0, kNoElevation, "quarter needs 10 characters"},
    {"5339461134あ", 14, true, 35.682292, 139.767188, kNoElevation, "beyond position 10 unread"},

    // "N" and the elevation suffix.
    {"N53394611", 1, true, 35.679167, 139.768750, kNoElevation, "leading N dropped"},
    {"5339N4611", 1, true, 35.679167, 139.768750, kNoElevation, "N dropped anywhere"},
    {"53394611.12", 1, true, 35.679167, 139.768750, 1250, "elevation band 12"},
    {"53394611.5", 1, true, 35.679167, 139.768750, 550, "one-digit band"},
    {"53394611.123", 1, true, 35.679167, 139.768750, 1250, "only two characters read"},
    {"N53394611.07", 1, true, 35.679167, 139.768750, 750, "N and suffix together"},
    {"53394611.12", 12, false, 0, 0, 1250, "elevation written when false"},
    {"5.12", 10, false, 0, 0, 1250, "elevation of a code under 6 chars"},
    {".5339", 10, false, 0, 0, kNoElevation, "'.' first is no suffix"},
    {"N.12", 10, false, 0, 0, kNoElevation, "'.' first once N is dropped"},

    // The double code's rows and columns 0-4 at their highest.
    {"533946445", 2, true, 35.741667, 139.862500, kNoElevation, "double code row 4, column 4"},
    {"53394644000", 2, true, 35.741667, 139.862500, kNoElevation, "11 chars: digits as is"},
    {"533946445", 5, true, 35.729167, 139.843750, kNoElevation, "double code in the NE quarter"},
    // Full-width digits, as a Japanese input method types them.
    {"５３３９４６１１", 1, true, 35.679167, 139.768750, kNoElevation, "full-width digits"},
    {"5339４611．１２", 1, true, 35.679167, 139.768750, 1250, "full-width digits and point"},
};

TEST(MeshToLatLon, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.precision) + ": " + c.why);
    // Starting at -1, which no row of the table expects, reveals an elevation that was not
    // written.
    double lon = -1, lat = -1, elevation = -1;
    EXPECT_EQ(MeshToLatLon(c.text, c.precision, lon, lat, elevation), c.result);
    EXPECT_EQ(elevation, c.elevation);
    if (c.result) {
      // The table gives six decimals, which limits how closely the values can agree.
      EXPECT_NEAR(lat, c.lat, 1e-6);
      EXPECT_NEAR(lon, c.lon, 1e-6);
    }
  }
}

// The caller's point must survive a false result for a short code. The elevation is left
// unchecked, since it is written in this case too.
TEST(MeshToLatLon, CodeUnderSixCharactersLeavesPointAlone) {
  double lon = 1, lat = 2, elevation = 3;
  EXPECT_FALSE(MeshToLatLon("53394", 10, lon, lat, elevation));
  EXPECT_EQ(lon, 1);
  EXPECT_EQ(lat, 2);
}

// Gives the message of the UserError, or a fixed text when none is thrown. That text covers both
// true and false results, so a test using it says nothing about whether the code had a cell.
// Exceptions of other types pass through and fail the test.
std::string ErrorOf(const char* text, int precision) {
  double lon, lat, elevation;
  try {
    MeshToLatLon(text, precision, lon, lat, elevation);
  } catch (const UserError& e) {
    return e.what();
  }
  return "(no error)";
}

// The first four characters are read as two pairs and the rest one by one, which decides what the
// message quotes: a space at position 2 is reported as "5 ", a minus at position 5 as "-" alone. A
// single capital N is dropped before reading, so of two the second remains and is quoted as "N5".
// The code in the message is the text as given, with its N and suffix.
TEST(MeshToLatLon, ConversionErrorsNameThePartAndTheCode) {
  const struct {
    const char* text;
    int precision;
    const char* message;
  } cases[] = {
      {"53394611 ", 10, "' ' は整数ではありません (メッシュコード \"53394611 \")"},
      {"53394611.", 10, "'' は整数ではありません (メッシュコード \"53394611.\")"},
      {"53394611.ab", 1, "'ab' は整数ではありません (メッシュコード \"53394611.ab\")"},
      // All positions are read before the precision is looked at.
      {"5339461a", 10, "'a' は整数ではありません (メッシュコード \"5339461a\")"},
      {"5339-4611", 1, "'-' は整数ではありません (メッシュコード \"5339-4611\")"},
      {"53 -4611", 1, "' -' は整数ではありません (メッシュコード \"53 -4611\")"},
      {"5 394611", 1, "'5 ' は整数ではありません (メッシュコード \"5 394611\")"},
      {"n53394611", 1, "'n5' は整数ではありません (メッシュコード \"n53394611\")"},
      {"NN53394611", 1, "'N5' は整数ではありません (メッシュコード \"NN53394611\")"},
      {"533946+1", 1, "'+' は整数ではありません (メッシュコード \"533946+1\")"},
      // Only digits: what an integer text may also hold is refused in a code.
      {" 53394611", 1, "' 5' は整数ではありません (メッシュコード \" 53394611\")"},
      {"53 394611", 1, "' 3' は整数ではありません (メッシュコード \"53 394611\")"},
      {"+5394611", 1, "'+5' は整数ではありません (メッシュコード \"+5394611\")"},
      {"-5394611", 1, "'-5' は整数ではありません (メッシュコード \"-5394611\")"},
      {"$A394611", 1, "'$A' は整数ではありません (メッシュコード \"$A394611\")"},
      {"53+94611", 1, "'+9' は整数ではありません (メッシュコード \"53+94611\")"},
      {"53394611. 5", 1, "' 5' は整数ではありません (メッシュコード \"53394611. 5\")"},
      {"53394611.+5", 1, "'+5' は整数ではありません (メッシュコード \"53394611.+5\")"},
      // A suffix error comes before a short code gives false.
      {"5.x", 1, "'x' は整数ではありません (メッシュコード \"5.x\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text, c.precision), c.message) << c.text;
}

// These codes are all digits, so they convert, but a digit lies outside the range of its place.
// Second-order rows and columns run from 0 to 7 and are checked at each precision used here;
// quadrants run from 1 to 4 and double rows and columns from 0 to 4, and these are checked where
// the precision reads them. Thus 533946116 is refused at 5 for its ninth digit but accepted at 1.
TEST(MeshToLatLon, DigitsThatNoCellHasAreRefusedWhereThePrecisionReadsThem) {
  const struct {
    const char* text;
    int precision;
    // Positions count from 1, which leaves 0 free to mean that no error is expected.
    int position;  // 0: no error
    int digit;
    const char* why;
  } cases[] = {
      {"533986", 10, 5, 8, "second-order row 8"},
      {"533949", 0, 6, 9, "second-order column 9, also for the corner"},
      {"53399911", 1, 5, 9, "second-order row 9 at any precision"},
      {"5339460", 5, 7, 0, "five-fold quadrant 0"},
      {"5339465", 5, 7, 5, "five-fold quadrant 5"},
      {"5339469", 5, 7, 9, "five-fold quadrant 9"},
      {"5339469", 10, 0, 0, "the quadrant is not read at the second-order precision"},
      {"533946110", 5, 9, 0, "ninth digit 0: neither a half quadrant nor a double code"},
      {"533946116", 5, 9, 6, "ninth digit 6"},
      {"533946116", 2, 9, 6, "ninth digit 6 at the double precision"},
      {"533946116", 1, 0, 0, "the third-order cell does not read the ninth digit"},
      {"533946755", 2, 7, 7, "double row 7"},
      {"533946475", 5, 8, 7, "double column 7"},
      {"53394675000", 2, 7, 7, "an 11-character code reads double rows"},
      {"533946110", 12, 9, 0, "half quadrant 0"},
      {"533946119", 12, 9, 9, "half quadrant 9"},
      {"5339461150", 14, 9, 5, "quarter: the half quadrant 5"},
      {"5339461130", 14, 10, 0, "quarter quadrant 0"},
      {"5339461137", 14, 10, 7, "quarter quadrant 7"},
      {"5339461137", 12, 0, 0, "the half precision does not read the tenth digit"},
  };
  for (const auto& c : cases) {
    // The message names the code, the position and the digit. For "533986" that is position 5 and
    // digit 8.
    const std::string expected = c.position == 0
                                     ? "(no error)"
                                     : "メッシュコード \"" + std::string(c.text) + "\" の " +
                                           std::to_string(c.position) + " 桁目「" +
                                           std::to_string(c.digit) + "」に当たる区画はありません";
    EXPECT_EQ(ErrorOf(c.text, c.precision), expected) << c.why;
  }
}

// Positions count bytes, and in UTF-8 each of these characters takes three, so a field of one or
// two positions can end inside a character. The message must complete the character, or it would
// hold invalid UTF-8. For a leading kana, positions 1 and 2 hold two of its bytes; the third is
// added to the quoted part, but the digit 5 after it is not.
TEST(MeshToLatLon, MultiByteCharactersAreNamedWhole) {
  const struct {
    const char* text;
    const char* part;
  } cases[] = {
      {"5339461あ", "あ"},      // lead byte at position 8
      {"あ53394611", "あ"},     // positions 1-2 cut the character
      {"533946113あ", "あ"},    // position 10 is a lead byte
      {"53394611.あ", "あ"},    // suffix cuts the character
      {"53394611.1あ", "1あ"},  // digit then a lead byte
      {"533946①1", "①"},        // another three-byte character
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        ErrorOf(c.text, 10),
        std::string("'") + c.part + "' は整数ではありません (メッシュコード \"" + c.text + "\")");
}

// Latitude is multiplied by 1.5 and longitude reduced by 100; the whole part comes first, then the
// fraction times 8, then the remaining fraction times 10. For 35.6812 that is 53.5218, giving 53,
// then 4.1744, giving 4, then 1.744, giving 1. The digits of the two coordinates alternate in the
// code. A coordinate that is zero, negative or not a number puts asterisks in its own places and
// leaves the other's digits intact. Longitude 50.5 becomes -49.5 and yields -49, -4 and 0.
TEST(LatLonToMesh, WorkedValues) {
  const struct {
    double lat, lon;
    const char* code;
  } cases[] = {
      {35.6812, 139.7671, "53394611"},
      {35.6812, 0, "53**4*1*"},
      {0, 139.7671, "**39*6*1"},
      {-1, -1, "********"},
      {std::nan(""), 139.7671, "**39*6*1"},  // not a number counts as missing
      {35.6812, 50.5, "53-494-410"},         // fractions keep the sign; no "-0"
      {70, 139.7671, "105390601"},           // three-digit first part
  };
  for (const auto& c : cases)
    EXPECT_EQ(LatLonToMesh(c.lat, c.lon), c.code) << c.lat << ", " << c.lon;
}

// The point plotted for a code lies in the cell of the code: converting it
// back gives the third-order code again.
TEST(LatLonToMesh, GivesBackTheCodeOfEachPlottedPoint) {
  // A fixed seed keeps the sequence the same from run to run, so a failure can be repeated.
  std::mt19937 random(12345);
  // Both limits are included.
  auto digit = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int i = 0; i < 5000; ++i) {
    // First parts of two digits keep the code at eight characters. Rows and columns stay within 0
    // to 7 at the second order and 0 to 9 at the third, so no code here is refused.
    const std::string code = std::to_string(digit(20, 68)) + std::to_string(digit(22, 54)) +
                             std::to_string(digit(0, 7)) + std::to_string(digit(0, 7)) +
                             std::to_string(digit(0, 9)) + std::to_string(digit(0, 9));
    // Precision 14 needs ten characters: a half quadrant and a quarter quadrant, each from 1 to 4.
    const std::string quarter = code + std::to_string(digit(1, 4)) + std::to_string(digit(1, 4));
    double lon, lat, elevation;
    ASSERT_TRUE(MeshToLatLon(code, 1, lon, lat, elevation));
    // The plotted point is the centre of its cell, well away from the borders, so rounding in the
    // arithmetic cannot push it into a neighbour. A point on the south-west corner would not have
    // that margin.
    ASSERT_EQ(LatLonToMesh(lat, lon), code);
    ASSERT_TRUE(MeshToLatLon(quarter, 14, lon, lat, elevation));
    // The quarter cell lies inside the third-order cell, so its centre must give the
    // eight-character code, without the two added digits.
    ASSERT_EQ(LatLonToMesh(lat, lon), code) << quarter;
  }
}

}  // namespace
}  // namespace zelkov
