#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/main_form.h"
#include "platform/ui_services.h"

namespace zelkov {

// What an atlas is drawn from and where it goes.
struct AtlasJob {
  std::string table;    // the table of records (path)
  std::string by;       // heading of the column whose values make the sheets
  std::string pattern;  // output path with "{key}", its extension the format
  bool sort = false;    // sheets in byte order of their keys, not first appearance
  int jobs = 0;         // sheets drawn at once; 0: one per core
  // Keys made file names byte for byte: no NFC, and keys that differ in
  // letter case or normalisation alone are no clash.
  bool keys_as_is = false;
};

// How one sheet came out.
struct AtlasSheet {
  std::string key;
  std::string path;  // the picture, as the pattern made it
  std::size_t records = 0;
  std::size_t points = 0;
  int groups = 0;
  std::size_t beyond_sixth_group = 0;  // rows of the table's groups 7 and up, not drawn
  bool ok = false;
  std::string message;  // why it failed, or empty
};

// Sheets done so far of all; called on the thread that runs the atlas after
// each sheet.
using AtlasProgress = std::function<void(std::size_t done, std::size_t total)>;

// Draws one sheet per key of the job's table with the settings of `form`
// (board, legend and sheet as a render would use them), on a form of its
// own: `form`'s sheet, editor and status bar stay as they were, and only
// the run's warnings are added to it. At most `jobs` sheets are drawn at
// once, each on a worker thread with a copy of the form of its own: no sheet
// writes what another reads. The base map is drawn once, on all threads, and
// every sheet is drawn over it, read-only; `jobs` sheets share the
// threads, one sheet at a time takes them all. A sheet whose rows cannot be
// read is listed with its message and writes no picture; the others are
// drawn. Each sheet's small picture (in thumbs/) is put in place before the
// sheet, and index.csv and index.html (a contact sheet of the small
// pictures) last, together, naming the sheets this run wrote as they are
// on disk; the old indexes are removed when the drawing starts. Errors of
// the job as a whole (no table, no key column, two keys with one file name,
// no terrain file) throw UserError before any sheet is drawn. `cancel`,
// when set, stops starting sheets and ends those running before they are
// put in place; those not drawn are listed as "取り消しました", and when it
// is set while the table is read nothing is written and no sheet returned.
// Running out of memory fails the sheet it hit and stops the run in the
// same way.
std::vector<AtlasSheet> RunAtlas(MainForm& form, UiServices& ui, const AtlasJob& job,
                                 const AtlasProgress& progress = {},
                                 const std::atomic<bool>* cancel = nullptr);

// The folder of the indexes: that of the pattern, up to its first "{key}".
std::string AtlasIndexFolder(const std::string& pattern);

}  // namespace zelkov
