#pragma once
#include <QWidget>
#include <string>

#include "atlas/atlas_run.h"
#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// "アトラス作成…": asks for the table, then for the column of the sheets
// (each with the count of its values, a likely one proposed) and their
// picture format (AskAtlasColumn), then for the output folder, and draws
// the atlas as DrawAtlasWithProgress does; the current sheet stays. A cancel
// of any question ends it quietly.
void AtlasItemClick(QWidget* parent, MainForm& form, UiServices& ui);

// Draws the atlas with the window's settings, showing a progress dialog whose
// cancel stops starting sheets (those drawn stay), then opens the contact
// sheet and says how many sheets could not be drawn. Returns the sheets.
std::vector<AtlasSheet> DrawAtlasWithProgress(QWidget* parent, MainForm& form, UiServices& ui,
                                              const AtlasJob& job);

}  // namespace zelkov
