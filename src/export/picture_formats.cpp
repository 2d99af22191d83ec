/*
 * Keeps one constant table of the picture formats and answers from it the lookups by value, name
 * and file ending, the lists shown to the user and the save dialog's filter. Three static_asserts
 * check the table while compiling, and the functions below rely on them instead of testing at run
 * time. SheetOf prepares what a writer needs, and SavePicture hands it to the writer in the
 * format's row.
 */
#include "export/picture_formats.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "export/picture_export.h"
#include "platform/path_parts.h"
#include "platform/ui_services.h"
#include "text/ascii_text.h"

namespace zelkov {
namespace {

// Adding a format is a row here, its enumerator and its writer. The dialog
// entries of the formats and of kSaveDialogFiles number the save dialog's
// list: each number once, from 1 without a gap.
constexpr std::array kFormats{
    PictureFormatInfo{PictureFormat::kPng, "png", ".png", 3, "PNGファイル", "SaveToPNGItem",
                      "図をPNG形式で保存", false, WriteSheetPng},
    PictureFormatInfo{PictureFormat::kEmf, "emf", ".emf", 2, "EMFファイル", "SaveToEMFItem",
                      "図をEMF形式で保存", false, WriteSheetEmf},
    PictureFormatInfo{PictureFormat::kPdf, "pdf", ".pdf", 7, "PDFファイル", "SaveToPDFItem",
                      "PDFで保存", true, WriteSheetPdf},
    PictureFormatInfo{PictureFormat::kSvg, "svg", ".svg", 8, "SVGファイル", "SaveToSVGItem",
                      "SVGで保存", true, WriteSheetSvg},
    PictureFormatInfo{PictureFormat::kTiff, "tiff", ".tif .tiff", 9, "TIFFファイル",
                      "SaveToTIFFItem", "TIFFで保存", false, WriteSheetTiff},
};

// FormatInfo indexes the table by enumerator value, so a row out of place would make it return
// another format's writer; kTiff, value 4, has to be row 4.
constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    if (static_cast<std::size_t>(kFormats[i].format) != i) return false;
  }
  return true;
}
static_assert(RowsInEnumOrder(), "row i of the table is the format of value i");

// Callers take front() of ExtensionsOf without a test, which is undefined on an empty list; a
// leading dot proves there is at least one word.
constexpr bool EveryFormatHasAnEnding() {
  return std::all_of(kFormats.begin(), kFormats.end(),
                     [](const PictureFormatInfo& f) { return f.extensions[0] == '.'; });
}
static_assert(EveryFormatHasAnEnding(), "a format's extensions start with its first, \".xyz\"");

constexpr bool EntriesNumberTheList() {
  constexpr std::size_t n = std::size(kSaveDialogFiles) + kFormats.size();
  std::array<int, n> seen{};
  for (const DialogEntry& e : kSaveDialogFiles) {
    // The range test has to come before the count, which uses the number as an index. The formats
    // take 2, 3, 7, 8 and 9, so kSaveDialogFiles must fill 1, 4, 5 and 6.
    if (e.entry < 1 || e.entry > static_cast<int>(n)) return false;
    ++seen[static_cast<std::size_t>(e.entry - 1)];
  }
  for (const PictureFormatInfo& f : kFormats) {
    if (f.dialog_entry < 1 || f.dialog_entry > static_cast<int>(n)) return false;
    ++seen[static_cast<std::size_t>(f.dialog_entry - 1)];
  }
  return std::all_of(seen.begin(), seen.end(), [](int k) { return k == 1; });
}
static_assert(EntriesNumberTheList(), "the save dialog's entries are numbered 1..n, once each");

// The space-separated words of `list`.
std::vector<std::string_view> Words(std::string_view list) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(' ', start);
    if (end == std::string_view::npos) end = list.size();
    // A leading or doubled space adds no word. In ".tif .tiff" the words span 0 to 4 and 5 to 10;
    // then start is 11, past the size of 10, and the loop ends.
    if (end > start) words.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator,
                 std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Two items are joined by last alone, and a single item gets neither.
    if (i > 0) text += i + 1 == items.size() ? last : separator;
    text += items[i];
  }
  return text;
}

}  // namespace

SheetToWrite SheetOf(const Layers& layers, const MapState* projection, const PrintOptions& print) {
  const int width = layers.Base().Width();
  const int height = layers.Base().Height();
  const PrintPage sheet = SheetPage(width, height, print.width_mm);
  // The values follow the order of SheetToWrite's members, so a member added in the middle there
  // needs its place here too. The sheet's own size is kept apart from the page, which may be
  // larger paper.
  return {layers,
          projection,
          width,
          height,
          sheet.sheet_width_mm,
          sheet.sheet_height_mm,
          print.width_mm > 0,
          OnPaper(sheet, print.paper),
          {}};
}

std::span<const PictureFormatInfo> PictureFormats() { return kFormats; }

const PictureFormatInfo& FormatInfo(PictureFormat format) {
  // There is no range check, so format must be one of the enumerators.
  return kFormats[static_cast<std::size_t>(format)];
}

std::vector<const PictureFormatInfo*> FormatsInDialogOrder() {
  std::vector<const PictureFormatInfo*> formats;
  for (const PictureFormatInfo& f : kFormats) formats.push_back(&f);
  std::sort(formats.begin(), formats.end(),
            [](const auto* a, const auto* b) { return a->dialog_entry < b->dialog_entry; });
  return formats;
}

std::optional<PictureFormat> PictureFormatNamed(std::string_view name) {
  for (const PictureFormatInfo& f : kFormats) {
    if (EqualsIgnoringCase(name, f.name)) return f.format;
  }
  return std::nullopt;
}

std::optional<PictureFormat> PictureFormatOfName(std::string_view path) {
  // An empty extension matches no row, since Words yields no empty word.
  const std::string ext = ExtensionOf(path);
  for (const PictureFormatInfo& f : kFormats) {
    for (std::string_view e : ExtensionsOf(f)) {
      if (EqualsIgnoringCase(ext, e)) return f.format;
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> ExtensionsOf(const PictureFormatInfo& format) {
  return Words(format.extensions);
}

std::string FormatNameList(bool upper_case) {
  std::vector<std::string> names;
  for (const PictureFormatInfo& f : kFormats) {
    std::string name = f.name;
    if (upper_case) {
      for (char& c : name) c = AsciiUpper(c);
    }
    names.push_back(name);
  }
  return Join(names, ", ", " or ");
}

std::string ExtensionList(std::string_view separator, std::string_view last) {
  std::vector<std::string> endings;
  for (const PictureFormatInfo& f : kFormats) {
    // A format with several endings adds each of them, so the default list ends in ".svg, .tif or
    // .tiff".
    for (std::string_view e : ExtensionsOf(f)) endings.emplace_back(e);
  }
  return Join(endings, separator, last);
}

std::string FileNameList(std::string_view separator, std::string_view last) {
  std::vector<std::string> names;
  for (const PictureFormatInfo& f : kFormats) {
    // Only the first ending is used, so TIFF appears as FILE.tif.
    names.push_back("FILE" + std::string(ExtensionsOf(f).front()));
  }
  return Join(names, separator, last);
}

std::string EndingList(const PictureFormatInfo& format) {
  std::vector<std::string> endings;
  for (std::string_view e : ExtensionsOf(format)) endings.emplace_back(e);
  return Join(endings, ", ", " or ");
}

std::string DialogFilterOf(const PictureFormatInfo& format) {
  std::string patterns;
  for (std::string_view e : ExtensionsOf(format)) {
    patterns += (patterns.empty() ? "*" : " *") + std::string(e);
  }
  return std::string(format.dialog_name) + "|" + patterns;
}

std::string SaveDialogFilter() {
  std::vector<std::pair<int, std::string>> entries;
  for (const DialogEntry& e : kSaveDialogFiles) {
    entries.emplace_back(e.entry, std::string(e.name) + "|" + e.patterns);
  }
  for (const PictureFormatInfo& f : kFormats)
    entries.emplace_back(f.dialog_entry, DialogFilterOf(f));
  // Pairs sort by number first, and the numbers are unique, so the text never decides. As they run
  // from 1 without a gap, entry n of the list is the one numbered n, which GetPicture relies on
  // when it passes dialog_entry.
  std::sort(entries.begin(), entries.end());
  std::string list;
  // The bar separates entries as well as a name from its patterns, so a name containing one would
  // shift what follows it.
  for (const auto& [entry, text] : entries) list += (list.empty() ? "" : "|") + text;
  return list;
}

void SavePicture(const SheetToWrite& sheet, PictureFormat format, const std::string& path) {
  FormatInfo(format).write(sheet, path);
}

}  // namespace zelkov
