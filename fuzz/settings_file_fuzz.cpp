// The settings file reader into the model, from arbitrary file bytes, in
// memory: the file's parsing and the model's reading and writing are those of
// the program, only the disk is left out. Oracle: writing the settings read,
// reading that back and writing again gives the same bytes, both over the
// fuzzed file (which keeps its other lines) and, for every fourth input, into
// a new file.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "settings/settings_file.h"
#include "text/ini_file.h"

namespace {

using zelkov::MainForm;
using zelkov::fuzz::Fail;

constexpr const char* kName = "fuzz.ini";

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

// Reads a file holding `bytes` into a fresh model; a bad marker size stops
// the reading part way, as at start-up, and the model keeps what was read.
MainForm Read(std::string_view bytes) {
  MainForm form = StartForm();
  form.state.IniFileName = kName;
  try {
    zelkov::ReadSettings(zelkov::IniFile(kName, bytes), form);
  } catch (const zelkov::UserError&) {
  }
  return form;
}

// The bytes a save of `form` writes over a file holding `old` ("" for a new file).
std::string Write(MainForm& form, std::string_view old) {
  zelkov::IniFile ini(kName, old);
  zelkov::WriteSettings(form, ini);
  return ini.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = zelkov::fuzz::AsText(data, size);
  MainForm first = Read(input);
  const std::string written = Write(first, input);
  MainForm second = Read(written);
  if (Write(second, written) != written) Fail("write, read, write changed the file");

  // Into a new file the same values go as over the fuzzed one, only with no
  // other lines around them: checked on every fourth input, as it costs as
  // much as the check above.
  if (size % 4 != 0) return 0;
  const std::string fresh = Write(second, "");
  MainForm third = Read(fresh);
  if (Write(third, "") != fresh) Fail("a new file did not read back the same");
  return 0;
}
