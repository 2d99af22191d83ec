#pragma once
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/main_form.h"

namespace zelkov {

// A bad command line: printed as one line, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options of `zelkov render`. Each setting option becomes one edit of the
// board or the legend panel, applied in the order given, exactly as a user
// would type or click it.
struct RenderOptions {
  std::vector<std::function<void(MainForm&)>> edits;
  std::string ini;       // --ini FILE: start from this settings file
  std::string save_ini;  // --save-ini FILE: write the resulting settings
  std::string output;    // -o FILE.png or FILE.emf
  bool help = false;
};

RenderOptions ParseRenderOptions(std::span<const std::string> args);

void ApplyRenderOptions(const RenderOptions& options, MainForm& form);

// "#RRGGBB" (or "RRGGBB") as 0x00BBGGRR; UsageError otherwise.
Color ParseWebColor(const std::string& text);

extern const char* const kRenderHelp;

}  // namespace zelkov
