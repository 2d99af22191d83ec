#pragma once
#include <vector>

#include "model/main_form.h"

namespace zelkov {

// Gives the groups of one sheet of an atlas the styles their groups have in
// the whole table: sheet group i (from 1) takes the marker style and legend
// row style of the table's group groups[i - 1], so that a group looks the
// same on every sheet whichever other groups a sheet has. The legend texts
// are the plotting run's to write.
void AssignSheetStyles(MainForm& form, const std::vector<int>& groups);

}  // namespace zelkov
