#pragma once
#include <optional>
#include <string>

#include "export/picture_formats.h"
#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// What the window's atlas question asks of a table: the column whose
// values make the sheets (its heading) and the picture format of the sheets.
struct AtlasChoice {
  std::string column;
  PictureFormat format = PictureFormat::kPng;
};

// The window's atlas question of `table`, its headings and first rows shown:
// the column that makes one sheet per value, each listed with the count of
// its values (CountColumnValues, which shows its progress and stops with
// Esc) and the one ProposedKeyColumn proposes chosen at first; and the
// picture format, PNG at first. Nothing on a cancel or a stop. UserError for
// a table without a header row.
std::optional<AtlasChoice> AskAtlasColumn(const MainForm& form, UiServices& ui,
                                          const std::string& table);

}  // namespace zelkov
