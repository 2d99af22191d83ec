#pragma once
#include <type_traits>

namespace zelkov {

// The kinds of sheet: the plan map alone, the two elevation profiles alone,
// or the plan map with the west-east profile above it and the south-north
// profile to its left.
enum class MapType : int { kPlan = 1, kProfiles = 2, kThreeView = 3 };

constexpr bool ShowsPlan(MapType t) { return t == MapType::kPlan || t == MapType::kThreeView; }
constexpr bool ShowsProfiles(MapType t) {
  return t == MapType::kProfiles || t == MapType::kThreeView;
}

// The finished widths a sheet can be given, in the order of the board's
// buttons.
enum class SheetPreset : int { kWidth600 = 0, kWidth800 = 1, kA6 = 2, kA5 = 3, kA4 = 4 };

// Which coastline the bundled Japan terrain file is drawn with: chosen by
// the plan map's scale, always the bundled one, or always the detailed one.
enum class CoastDetail : int { kAuto = 0, kNormal = 1, kFine = 2 };

// The settings file and the board's radio buttons keep each choice as its
// number, which is the enumerator's value; a number read from a file that
// names no enumerator is kept as it is, so that writing the file back keeps
// it. These two are where numbers and choices meet.
template <typename Choice>
requires std::is_enum_v<Choice>
constexpr Choice FromCode(int code) { return static_cast<Choice>(code); }
template <typename Choice>
requires std::is_enum_v<Choice>
constexpr int CodeOf(Choice choice) { return static_cast<int>(choice); }

}  // namespace zelkov
