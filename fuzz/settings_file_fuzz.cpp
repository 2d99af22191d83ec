// The settings file reader into the model, from arbitrary file bytes. Oracle:
// writing the settings read, reading that file back and writing again gives
// the same bytes, both over the fuzzed file (which keeps its other lines) and
// into a new file.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "settings/settings_file.h"

namespace {

using zelkov::MainForm;
using zelkov::fuzz::Fail;

// A fresh model as start-up makes it, with tiny layers: the settings never
// touch the pixels, and clearing two full-size layers would dominate a run.
const MainForm& StartForm() {
  static const MainForm form = [] {
    MainForm f;
    zelkov::InitializeVariables(f);
    f.layers.CanvasM.Reset(1, 1);
    f.layers.CanvasP.Reset(1, 1);
    return f;
  }();
  return form;
}

// Reads `path` into a fresh model; a bad marker size stops the reading part
// way, as at start-up, and the model keeps what was read.
MainForm Read(const std::string& path) {
  MainForm form = StartForm();
  form.state.IniFileName = path;
  try {
    zelkov::ReadIniFile(form);
  } catch (const zelkov::UserError&) {
  }
  return form;
}

// Writes `form` to `path`; false when the writer refused.
bool Write(MainForm& form, const std::string& path) {
  form.state.IniFileName = path;
  try {
    zelkov::WriteIniFile(form);
  } catch (const zelkov::UserError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string in_place = zelkov::fuzz::ScratchPath("settings.ini");
  static const std::string fresh = zelkov::fuzz::ScratchPath("fresh.ini");
  zelkov::fuzz::WriteScratch(in_place, zelkov::fuzz::AsText(data, size));

  MainForm first = Read(in_place);
  if (!Write(first, in_place)) Fail("writing over the fuzzed file failed");
  const std::string written = zelkov::fuzz::ReadScratch(in_place);
  MainForm second = Read(in_place);
  if (!Write(second, in_place)) Fail("writing the file back failed");
  if (zelkov::fuzz::ReadScratch(in_place) != written) Fail("write, read, write changed the file");

  std::remove(fresh.c_str());
  if (!Write(second, fresh)) Fail("writing a new file failed");
  const std::string fresh_bytes = zelkov::fuzz::ReadScratch(fresh);
  MainForm third = Read(fresh);
  std::remove(fresh.c_str());
  if (!Write(third, fresh)) Fail("writing a new file again failed");
  if (zelkov::fuzz::ReadScratch(fresh) != fresh_bytes)
    Fail("a new file did not read back the same");
  return 0;
}
