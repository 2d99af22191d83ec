#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/table_text.h"

namespace zelkov {

// Columns of a table the user named by their heading (matched without regard
// to ASCII case); an empty name lets the heading find the column.
struct TableColumns {
  std::string code{}, group{}, elevation{};
  std::string lat{}, lon{};  // named latitude and longitude columns
};

// The columns a table's reader uses, by index; -1 for none.
//
// The code column is headed KEY_CODE, メッシュコード, mesh, meshcode or code;
// latitude lat, latitude, 緯度 or decimalLatitude; longitude lon, lng,
// longitude, 経度 or decimalLongitude; the group group or グループ; the
// elevation in metres elevation, elev, altitude, alt or 標高, and where a row
// leaves that empty, the Darwin Core minimumElevationInMeters and
// maximumElevationInMeters, then verbatimElevation. Darwin Core tables also
// give coordinateUncertaintyInMeters and occurrenceStatus.
struct ColumnPlan {
  int code = -1, lat = -1, lon = -1, group = -1, elevation = -1;
  int min_elevation = -1, max_elevation = -1, verbatim_elevation = -1;
  int uncertainty = -1, status = -1;
  // The code column was found by the heading "code", which other numbers
  // than mesh codes (municipality codes, station numbers) also go by.
  bool generic_code = false;
  bool HasPosition() const { return lat >= 0 && lon >= 0; }
};

// The columns of a header row's headings. A column the user named that is
// not there is left -1; `missing` then names it.
ColumnPlan PlanColumns(const std::vector<std::string>& headings, const TableColumns& chosen,
                       std::string* missing = nullptr);

// Whether the headings head a code column or a latitude and a longitude
// column: a table's header row.
bool HeadsTable(const std::vector<std::string>& headings, const TableColumns& chosen);

// The fields of a header row, blanks around each taken off.
std::vector<std::string> Headings(std::string_view header, const TableDialect& dialect);

// The dialect of a table whose header row is `header`: its separator, and
// quotes unless it is a tab-separated download of a biodiversity portal
// (headed gbifID), whose fields are never quoted.
TableDialect DialectOfHeader(std::string_view header);

// What a user may choose each column of a table from: the columns whose
// headings say they can serve, the one a reader takes when none is named
// first when `first_is_default`. The species and scientific names of
// Darwin Core tables are offered as groups but never taken by default.
struct ColumnOffer {
  std::vector<std::size_t> columns;
  bool first_is_default = false;
};
struct TableColumnOffers {
  std::vector<std::string> headings;
  ColumnOffer code, lat, lon, group, elevation;
};
TableColumnOffers OfferColumns(const std::vector<std::string>& headings);

}  // namespace zelkov
