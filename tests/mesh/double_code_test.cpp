/*
 * Checks the two ways of writing a 2 km mesh cell whose ninth digit is 5. The standard form writes
 * digits 7 and 8 as even numbers from 0 to 8, the plain form as 0 to 4, so halving the first gives
 * the second. Read passes the form to MeshToLatLon and gathers its output parameters into a Place
 * for comparison. Codes not written as double codes must come out the same under either form.
 */
#include "mesh/double_code.h"

#include <gtest/gtest.h>

#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "support/expect_throw.h"

namespace zelkov {
namespace {

struct Place {
  double lon = 0, lat = 0, elevation = 0;
  bool reached = false;
};

// A UserError passes through to the caller; reached is false when the code has no cell at this
// precision.
Place Read(const std::string& code, int precision, DoubleCodeForm form) {
  Place p;
  p.reached = MeshToLatLon(code, precision, p.lon, p.lat, p.elevation, form);
  return p;
}

TEST(DoubleCode, TheStandardFormNamesTheSameCellAsThePlainForm) {
  const struct {
    const char* jis;
    const char* plain;
  } cases[] = {
      {"533946005", "533946005"},  // row 0, column 0: alike in both forms
      {"533946225", "533946115"},  // the third-order cell 2-2 is double cell 1-1
      {"533946865", "533946435"},  // the north-west-most rows and columns
      {"533946485", "533946245"}, {"N533946225.12", "N533946115.12"},  // with "N" and an elevation
  };
  for (const auto& c : cases) {
    // Both precisions use digits 7 and 8 of a double code.
    for (const int precision : {2, 5}) {
      const Place jis = Read(c.jis, precision, DoubleCodeForm::kJis);
      const Place plain = Read(c.plain, precision, DoubleCodeForm::kPlain);
      ASSERT_TRUE(jis.reached) << c.jis;
      EXPECT_DOUBLE_EQ(jis.lon, plain.lon) << c.jis << " at " << precision;
      EXPECT_DOUBLE_EQ(jis.lat, plain.lat) << c.jis << " at " << precision;
      EXPECT_DOUBLE_EQ(jis.elevation, plain.elevation) << c.jis;
    }
  }
  // 533946225: the 2 km cell from 35 40' + 2' N, 139 45' + 3' E.
  const Place p = Read("533946225", 2, DoubleCodeForm::kJis);
  // A double cell is 1/60 degree high and 1/40 wide. Digits 2-2 are halved to 1-1, so the cell
  // starts one cell in, and its centre is half a cell further: latitude 35.666667 + 0.016667 +
  // 0.008333 = 35.691667.
  EXPECT_NEAR(p.lat, 35 + 2 / 3.0 + 1 / 60.0 + 1 / 120.0, 1e-12);
  EXPECT_NEAR(p.lon, 139.75 + 1 / 40.0 + 1 / 80.0, 1e-12);
}

// A single odd digit rules out the standard form, and a single digit above 4 the plain one. A code
// such as 533946225 fits both and names different cells, so the caller has to say which form is
// meant.
TEST(DoubleCode, TheOtherFormIsAnError) {
  const struct {
    const char* code;
    DoubleCodeForm form;
    const char* says;
  } cases[] = {
      {"533946115", DoubleCodeForm::kJis, "標準形ではありません"},
      {"533946215", DoubleCodeForm::kJis, "標準形ではありません"},
      {"533946865", DoubleCodeForm::kPlain, "0～4"},
      {"533946605", DoubleCodeForm::kPlain, "--jis-2km"},
  };
  for (const auto& c : cases) {
    for (const int precision : {2, 5}) {
      SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(precision));
      EXPECT_THROW_MSG(Read(c.code, precision, c.form), UserError,
                       testing::AllOf(testing::HasSubstr(c.says), testing::HasSubstr(c.code)));
    }
  }
}

TEST(DoubleCode, OtherCodesAndPrecisionsReadAsBefore) {
  for (const char* code : {"53394611", "533946113", "5339461134", "53394611.12"}) {
    for (const int precision : {0, 1, 2, 5, 10, 12, 14}) {
      double lon = 0, lat = 0, elevation = 0;
      // Without the last argument the plain form applies.
      const bool plain = MeshToLatLon(code, precision, lon, lat, elevation);
      const Place jis = Read(code, precision, DoubleCodeForm::kJis);
      EXPECT_EQ(jis.reached, plain) << code << " at " << precision;
      // Without a cell there is no position to compare.
      if (!plain) continue;
      EXPECT_DOUBLE_EQ(jis.lon, lon) << code << " at " << precision;
      EXPECT_DOUBLE_EQ(jis.lat, lat) << code << " at " << precision;
    }
  }
  // The 10 km cell does not read digits 7 and 8: either form draws there.
  EXPECT_TRUE(Read("533946115", 10, DoubleCodeForm::kJis).reached);
  EXPECT_TRUE(Read("533946865", 10, DoubleCodeForm::kPlain).reached);
}

}  // namespace
}  // namespace zelkov
