#pragma once
#include <QIcon>
#include <QImage>

namespace zelkov {

// The program's icon, drawn here: a map sheet with a coastline, a grid and
// plotted points. Shapes only, so it can be drawn without a running
// application.
QImage DrawProgramIcon(int size);
QIcon ProgramIcon();

}  // namespace zelkov
