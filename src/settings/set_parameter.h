#pragma once
#include <optional>
#include <string>

#include "model/main_form.h"

namespace zelkov {

// Status-bar text of a plot precision; nothing for an unknown code.
std::optional<std::string> PrecisionText(int grid_size);

// Copies the board into the map state at the start of a new drawing, marks
// the menu items and writes status panels 1, 3, 5 and 7. A bound, elevation
// or tick field that does not read as a number stops it there with UserError
// naming the field and its text; the fields before it keep their new values.
void SetParameter(MainForm& form);

}  // namespace zelkov
