#include "cli/render_command.h"

#include <iostream>

#include "app/draw_map.h"
#include "cli/cli_ui.h"
#include "cli/render_options.h"
#include "legend/picture_export.h"
#include "platform/error.h"
#include "platform/image_io.h"
#include "settings/board_commands.h"

namespace zelkov {

int RunRender(std::span<const std::string> args) {
  RenderOptions options;
  try {
    options = ParseRenderOptions(args);
  } catch (const UsageError& e) {
    std::cerr << "zelkov render: " << e.what() << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << kRenderHelp;
    return 0;
  }
  CliUi ui;
  try {
    MainForm form;
    InitializeVariables(form);
    ApplyRenderOptions(options, form.board);
    EditTitleChange(form);
    DrawMap(form, ui, true);
    WritePng(MergeLayers(form.layers), options.output, 7);
  } catch (const UserError& e) {
    ui.ShowMessage(e.what(), "エラー");
    return 1;
  }
  return 0;
}

}  // namespace zelkov
