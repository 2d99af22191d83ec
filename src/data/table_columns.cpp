/*
 * Works out which column of a table serves each role, by matching a header row's headings against
 * lists of known ones. DialectOfHeader settles how the header line is split, Headings splits and
 * trims it, and PlanColumns turns the result into column indices. HeadsTable and OfferColumns both
 * ask PlanColumns, so recognising a table, reading it and offering its columns follow the same
 * choice. Nothing is kept between calls.
 */
#include "data/table_columns.h"

#include <array>

#include "text/ascii_text.h"

namespace zelkov {
namespace {

// The order is a ranking, since FindKnown takes the earliest name that is present: a table headed
// "code,mesh" uses column 1, because "mesh" stands before "code" here.
constexpr std::array<std::string_view, 5> kCodeHeadings = {"key_code", "メッシュコード", "mesh",
                                                           "meshcode", "code"};
constexpr std::string_view kGenericCode = "code";
constexpr std::array<std::string_view, 4> kLatHeadings = {"lat", "latitude", "緯度",
                                                          "decimalLatitude"};
constexpr std::array<std::string_view, 5> kLonHeadings = {"lon", "lng", "longitude", "経度",
                                                          "decimalLongitude"};
constexpr std::array<std::string_view, 2> kGroupHeadings = {"group", "グループ"};
// Offered as groups, never taken for one unless named.
constexpr std::array<std::string_view, 2> kNameHeadings = {"species", "scientificName"};
constexpr std::array<std::string_view, 5> kElevationHeadings = {"elevation", "elev", "altitude",
                                                                "alt", "標高"};

// The result is a view into `s` and lives no longer than its text. Only spaces and tabs go; a
// full-width space stays.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Of two equal headings the leftmost wins.
int Find(const std::vector<std::string>& headings, std::string_view name) {
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (EqualsIgnoringCase(headings[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// The column of the first known heading; -1 when none is there.
template <std::size_t N>
int FindKnown(const std::vector<std::string>& headings,
              const std::array<std::string_view, N>& known) {
  for (const std::string_view name : known) {
    if (const int c = Find(headings, name); c >= 0) return c;
  }
  return -1;
}

// The column of the user's heading, or else of the first known one.
template <std::size_t N>
int FindColumn(const std::vector<std::string>& headings, const std::string& chosen,
               const std::array<std::string_view, N>& known, std::string* missing) {
  if (chosen.empty()) return FindKnown(headings, known);
  // A column the user named is not replaced by a known heading when it is absent, and `missing`
  // keeps only the first such name.
  const int c = Find(headings, chosen);
  if (c < 0 && missing && missing->empty()) *missing = chosen;
  return c;
}

// Unlike FindKnown this gathers every match, repeated headings included, but in the same ranking,
// so the first one added is the column FindKnown would take. The headings "lng,lat,lon" give 2,
// then 0 for the longitude.
template <std::size_t N>
void AddKnown(const std::vector<std::string>& headings,
              const std::array<std::string_view, N>& known, std::vector<std::size_t>& out) {
  for (const std::string_view name : known) {
    for (std::size_t i = 0; i < headings.size(); ++i) {
      if (EqualsIgnoringCase(headings[i], name)) out.push_back(i);
    }
  }
}

}  // namespace

ColumnPlan PlanColumns(const std::vector<std::string>& headings, const TableColumns& chosen,
                       std::string* missing) {
  ColumnPlan plan;
  plan.code = FindColumn(headings, chosen.code, kCodeHeadings, missing);
  // Naming the heading "code" outright leaves this false, so the column is then used unchecked. It
  // can stay true when the code column is dropped below, so test `code` before it.
  plan.generic_code = chosen.code.empty() && plan.code >= 0 &&
                      EqualsIgnoringCase(headings[plan.code], kGenericCode);
  plan.lat = FindColumn(headings, chosen.lat, kLatHeadings, missing);
  plan.lon = FindColumn(headings, chosen.lon, kLonHeadings, missing);
  // Coordinate columns the user named come before a code column found by
  // its heading.
  if (chosen.code.empty() && (!chosen.lat.empty() || !chosen.lon.empty())) plan.code = -1;
  plan.group = FindColumn(headings, chosen.group, kGroupHeadings, missing);
  plan.elevation = FindColumn(headings, chosen.elevation, kElevationHeadings, missing);
  // With a named elevation column these stay -1, so no other column fills in for its empty fields.
  if (chosen.elevation.empty()) {
    plan.min_elevation = Find(headings, "minimumElevationInMeters");
    plan.max_elevation = Find(headings, "maximumElevationInMeters");
    plan.verbatim_elevation = Find(headings, "verbatimElevation");
  }
  plan.uncertainty = Find(headings, "coordinateUncertaintyInMeters");
  plan.status = Find(headings, "occurrenceStatus");
  return plan;
}

// A latitude alone is not enough: "lat,name" heads no table, "lat,lng" does.
bool HeadsTable(const std::vector<std::string>& headings, const TableColumns& chosen) {
  const ColumnPlan plan = PlanColumns(headings, chosen);
  return plan.code >= 0 || plan.HasPosition();
}

std::vector<std::string> Headings(std::string_view header, const TableDialect& dialect) {
  std::vector<std::string> fields;
  SplitRow(header, dialect, fields);
  // The trimmed view points into `f` itself, so it is copied to a new string before `f` is
  // assigned.
  for (std::string& f : fields) f = std::string(TrimBlanks(f));
  return fields;
}

TableDialect DialectOfHeader(std::string_view header) {
  TableDialect dialect{DetectDelimiter(header), true};
  if (dialect.delimiter == '\t') {
    // Split without quotes, as whether quotes count is what is being decided here.
    dialect.quoted = Find(Headings(header, {'\t', false}), "gbifID") < 0;
  }
  return dialect;
}

TableColumnOffers OfferColumns(const std::vector<std::string>& headings) {
  TableColumnOffers offers;
  offers.headings = headings;
  const ColumnPlan plan = PlanColumns(headings, {});
  AddKnown(headings, kCodeHeadings, offers.code.columns);
  offers.code.first_is_default = plan.code >= 0;
  AddKnown(headings, kLatHeadings, offers.lat.columns);
  offers.lat.first_is_default = plan.lat >= 0;
  AddKnown(headings, kLonHeadings, offers.lon.columns);
  offers.lon.first_is_default = plan.lon >= 0;
  AddKnown(headings, kGroupHeadings, offers.group.columns);
  // Taken from the plan, not from the list being filled: with "species" as the only match the list
  // has an entry, yet a reader groups by none.
  offers.group.first_is_default = plan.group >= 0;
  AddKnown(headings, kNameHeadings, offers.group.columns);
  AddKnown(headings, kElevationHeadings, offers.elevation.columns);
  offers.elevation.first_is_default = plan.elevation >= 0;
  AddKnown(headings,
           std::array<std::string_view, 3>{"minimumElevationInMeters", "maximumElevationInMeters",
                                           "verbatimElevation"},
           offers.elevation.columns);
  return offers;
}

}  // namespace zelkov
