#include "atlas/atlas_run.h"

#include <fmt/format.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "app/draw_map.h"
#include "atlas/atlas_index.h"
#include "atlas/atlas_table.h"
#include "atlas/plot_rows.h"
#include "atlas/scratch_names.h"
#include "atlas/sheet_files.h"
#include "atlas/sheet_names.h"
#include "atlas/sheet_styles.h"
#include "atlas/thumbnail.h"
#include "data/data_lines.h"
#include "data/data_records.h"
#include "data/plotting_run.h"
#include "export/picture_export.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/parallel.h"
#include "platform/same_file.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCancelled = "取り消しました";
constexpr const char* kOutOfMemory = "メモリが足りないため描けませんでした";

// Thrown by StoppableLines when a stop is asked for while the table is read.
struct StopAsked {};

// The table's lines, read until the caller asks the atlas to stop.
class StoppableLines final : public LineSource {
 public:
  StoppableLines(LineSource& lines, const std::atomic<bool>* stop) : lines_(lines), stop_(stop) {}
  bool Next(std::string_view& line) override {
    if (stop_ && stop_->load(std::memory_order_relaxed)) throw StopAsked{};
    return lines_.Next(line);
  }
  std::size_t SourceIndex(std::size_t read) const override { return lines_.SourceIndex(read); }
  double Fraction() const override { return lines_.Fraction(); }

 private:
  LineSource& lines_;
  const std::atomic<bool>* stop_;
};

// What the sheets leave alone and may be large, the base layer and the
// editor's text, set aside while the sheets are drawn: each sheet's worker
// copies the rest of the form. Put back however the run ends.
class FormSetAside {
 public:
  explicit FormSetAside(MainForm& form)
      : form_(form), base_(std::move(form.layers.CanvasM)), editor_(std::move(form.editor)) {}
  ~FormSetAside() {
    form_.layers.CanvasM = std::move(base_);
    form_.editor = std::move(editor_);
  }
  FormSetAside(const FormSetAside&) = delete;
  FormSetAside& operator=(const FormSetAside&) = delete;
  const RecordingCanvas& base() const { return base_; }

 private:
  MainForm& form_;
  RecordingCanvas base_;
  DataEditor editor_;
};

// Hands the sheets out to the workers. The calling thread lets one more
// sheet start for each it has seen finish (after telling the progress), as
// long as no stop is asked for, so that a stop asked for from the progress
// starts no further sheet.
class SheetQueue {
 public:
  SheetQueue(std::size_t total, std::size_t at_once) : total_(total), allowed_(at_once) {}

  // For a worker: the next sheet to draw, or none once the run ends.
  std::optional<std::size_t> Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    to_workers_.wait(lock, [&] { return ended_ || (next_ < allowed_ && next_ < total_); });
    if (ended_) return std::nullopt;
    return next_++;
  }
  void Finished(std::size_t sheet) {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(sheet);
    to_caller_.notify_one();
  }

  // For the caller: the sheets finished since the last call, waiting up to
  // `wait` for one.
  std::vector<std::size_t> WaitForFinished(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    to_caller_.wait_for(lock, wait, [&] { return !finished_.empty(); });
    std::vector<std::size_t> out;
    out.swap(finished_);
    seen_ += out.size();
    return out;
  }
  void AllowOne() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++allowed_;
    to_workers_.notify_one();
  }
  // No sheet starts from now on.
  void End() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    to_workers_.notify_all();
  }
  // Whether every sheet started has been seen finished, and no other will
  // start.
  bool Drained() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return seen_ == next_ && (ended_ || next_ == total_);
  }
  // The sheets started: 0 .. Started() - 1.
  std::size_t Started() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return next_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable to_workers_, to_caller_;
  const std::size_t total_;
  std::size_t allowed_;
  std::size_t next_ = 0;
  std::size_t seen_ = 0;
  bool ended_ = false;
  std::vector<std::size_t> finished_;
};

// What every sheet reads and none writes while the sheets are drawn.
struct SheetRun {
  const MainForm& form;  // settings and layout, its base layer set aside
  const RecordingCanvas& base;
  const AtlasTable& table;
  const DataReading& reading;
  const std::string& where;  // the table, as messages name it
  PictureFormat format;
  // What every sheet has of the base alone: its PNG bands (PNG sheets only)
  // and its small picture.
  const PngBands* base_bands;
  const Raster& base_thumbnail;
  fs::path thumbs;
  bool keys_as_is;  // the keys' file names as KeyFileName(key, keys_as_is) makes them
  const std::atomic<bool>* cancel;
  std::atomic<bool> out_of_memory{false};

  bool Stopping() const { return (cancel && cancel->load()) || out_of_memory.load(); }
};

// Draws sheet `k` on `form`, a worker's copy whose plot layer it clears, and
// puts its picture and small picture in place. `rows` is the worker's
// scratch for the rows the plot layer drew on.
void DrawSheet(MainForm& form, SheetRun& run, std::size_t k, AtlasSheet& sheet, PlacedSheet& placed,
               std::vector<std::uint8_t>& rows) {
  ClearAllPlot(form);
  form.board.EditMapTitle = sheet.key;
  form.warnings.clear();
  AtlasSheetLines lines(run.table.HeaderLines(), run.table.RowsOf(k));
  AssignSheetStyles(form, run.table.SheetGroups(k));
  try {
    PlotFromSource(form, lines, run.where, sheet.key, run.table.SheetReading(k, run.reading));
  } catch (const UserError& e) {
    sheet.points = static_cast<std::size_t>(form.state.PlotCount);
    sheet.groups = form.state.GroupNo;
    sheet.message = e.what();
    return;
  }
  sheet.points = static_cast<std::size_t>(form.state.PlotCount);
  sheet.groups = form.state.GroupNo;
  sheet.beyond_sixth_group = static_cast<std::size_t>(form.plot_summary.rows_beyond_sixth_group);
  if (run.Stopping()) {
    sheet.message = Translated(kCancelled);
    return;
  }
  const Raster& plot = form.layers.CanvasP.Pixels();
  MarkRowsNotWhite(plot, rows);
  const std::string thumbnail =
      ThumbnailPng(Thumbnail(run.base.Pixels(), plot, run.base_thumbnail, rows));
  const auto write = [&](const std::string& to) {
    if (run.base_bands) {
      WriteSheetPng(SheetOf(form), to, {run.base_bands, &rows});
    } else {
      SavePicture(SheetOf(form), run.format, to);
    }
  };
  const std::string thumb_path =
      (run.thumbs / (KeyFileName(sheet.key, run.keys_as_is) + ".png")).string();
  if (!PlaceSheet(
          sheet.path, write, thumb_path, thumbnail, [&] { return run.Stopping(); }, placed)) {
    sheet.message = Translated(kCancelled);
    return;
  }
  sheet.ok = true;
}

// One worker: draws whole sheets, one after another, on a copy of the form
// of its own over the shared base layer, with `threads` threads of its own.
// Running out of memory fails the sheet and stops the run.
void RunWorker(SheetRun& run, SheetQueue& queue, int threads, std::vector<AtlasSheet>& sheets,
               std::vector<PlacedSheet>& placed) {
  std::optional<Executor> own;
  std::optional<MainForm> form;
  try {
    Executor& executor = threads > 1 ? own.emplace(threads) : OneThread();
    form.emplace(run.form);
    form->layers.shared_base = &run.base;
    form->layers.SetExecutor(executor);
  } catch (const std::bad_alloc&) {
    run.out_of_memory = true;
    return;
  }
  std::vector<std::uint8_t> rows;
  while (const std::optional<std::size_t> k = queue.Take()) {
    AtlasSheet& sheet = sheets[*k];
    try {
      DrawSheet(*form, run, *k, sheet, placed[*k], rows);
    } catch (const std::bad_alloc&) {
      run.out_of_memory = true;
      sheet.message = Translated(kOutOfMemory);
    } catch (const std::exception& e) {
      sheet.message = e.what();
    }
    if (!sheet.message.empty()) sheet.ok = false;
    queue.Finished(*k);
  }
}

// Starts the workers and joins them however the caller's loop ends.
class Workers {
 public:
  Workers(SheetRun& run, SheetQueue& queue, std::size_t count, int threads,
          std::vector<AtlasSheet>& sheets, std::vector<PlacedSheet>& placed)
      : queue_(queue) {
    // Fewer workers where no more threads can be had (a memory limit).
    for (std::size_t i = 0; i < count; ++i) {
      try {
        threads_.emplace_back(RunWorker, std::ref(run), std::ref(queue), threads, std::ref(sheets),
                              std::ref(placed));
      } catch (const std::system_error& e) {
        if (threads_.empty()) throw UserError(Tr("描画のスレッドを始められません: {}", e.what()));
        break;
      }
    }
  }
  ~Workers() { Join(); }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

 private:
  void Join() {
    queue_.End();
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }
  SheetQueue& queue_;
  std::vector<std::thread> threads_;
};

// A sheet reported drawn whose files are no longer the ones this run put in
// place is listed as failed.
void CheckOnDisk(std::vector<AtlasSheet>& sheets, const std::vector<PlacedSheet>& placed,
                 const fs::path& thumbs, bool keys_as_is) {
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    AtlasSheet& s = sheets[i];
    if (!s.ok) continue;
    const std::string thumb = (thumbs / (KeyFileName(s.key, keys_as_is) + ".png")).string();
    if (StampOf(s.path) == placed[i].sheet && StampOf(thumb) == placed[i].thumbnail) continue;
    s.ok = false;
    s.message = Tr("書き出したファイルが見当たりません: {}", s.path);
  }
}

// The folders the sheets, their small pictures and the indexes go to.
std::set<fs::path> OutputFolders(const std::vector<std::string>& paths, const fs::path& index,
                                 const fs::path& thumbs) {
  std::set<fs::path> folders = {index, thumbs};
  for (const std::string& p : paths) {
    const fs::path parent = fs::path(p).parent_path();
    folders.insert(parent.empty() ? fs::path(".") : parent);
  }
  return folders;
}

}  // namespace

std::string AtlasIndexFolder(const std::string& pattern) {
  // "maps/sheet_{key}.png" is cut to "maps/sheet_" and gives "maps"; "{key}.png" leaves nothing
  // and gives ".". Without "{key}" find returns npos and the whole pattern is used.
  const std::string before = pattern.substr(0, pattern.find("{key}"));
  const fs::path folder = fs::path(before).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

namespace {

// A form of the caller's settings alone, for an atlas to lay its sheets out
// on: the caller's sheet, the text of its editor and what its status bar
// says stay as they were. Neither of the large parts is copied.
MainForm SettingsOf(MainForm& form) {
  struct PutBack {
    MainForm& form;
    Layers layers;
    DataEditor editor;
    ~PutBack() {
      form.layers = std::move(layers);
      form.editor = std::move(editor);
    }
  } aside{form, std::move(form.layers), std::move(form.editor)};
  MainForm settings = form;
  settings.layers = Layers{};
  settings.editor = DataEditor{};
  settings.warnings.clear();
  return settings;
}

std::vector<AtlasSheet> DrawAtlas(MainForm& form, UiServices& ui, const AtlasJob& job,
                                  const AtlasProgress& progress, const std::atomic<bool>* cancel) {
  BusyCursor busy(ui);
  const auto stop_asked = [&] { return cancel && cancel->load(); };
  ScratchFolder spool;
  AtlasTable table(spool.path());
  DataReading reading = ReadingFor(form, job.table);
  reading.format = DataFormat::kTable;
  const std::string index_folder = AtlasIndexFolder(job.pattern);
  const std::vector<CommandFile> inputs = {
      {std::string(Translated("データファイル")), job.table},
      {std::string(Translated("設定ファイル")), form.state.IniFileName}};
  RefuseOutputsOverInputs(IndexFiles(index_folder), inputs);
  try {
    DataFileLines file(job.table);
    StoppableLines lines(file, cancel);
    table.Read(lines, job.table, job.by, reading);
  } catch (const StopAsked&) {
    return {};
  } catch (const std::bad_alloc&) {
    throw UserError(Tr("{} を読むメモリが足りません", job.table));
  }
  if (job.sort) table.SortKeys();
  for (const std::string& warning : table.Warnings()) form.warnings.push_back(warning);

  std::vector<std::string> keys;
  for (const AtlasKey& k : table.Keys()) keys.push_back(k.key);
  const std::vector<std::string> paths = SheetPaths(job.pattern, keys, job.keys_as_is);
  std::vector<CommandFile> sheet_files;
  for (const std::string& p : paths) sheet_files.push_back({std::string(Translated("シート")), p});
  RefuseOutputsOverInputs(sheet_files, inputs);
  const fs::path thumbs = fs::path(index_folder) / "thumbs";
  std::error_code ec;
  for (const std::string& p : paths) {
    const fs::path parent = fs::path(p).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }
  fs::create_directories(thumbs, ec);
  if (ec) throw UserError(Tr("フォルダ {} を作れません: {}", thumbs.string(), ec.message()));

  // The base map is the same for every sheet: drawn once, shared read-only
  // by every sheet, keeping its shapes when the format is drawn from them.
  const PictureFormat format = PictureFormatOfName(job.pattern).value_or(PictureFormat::kPng);
  form.layers.KeepShapes(FormatInfo(format).needs_shapes);
  if (!LayOutNewSheet(form, ui, false)) {
    throw UserError(Tr("地形図ファイルが見つかりません: {}", form.state.MapFileName));
  }
  WritePrecisionText(form);

  std::vector<AtlasSheet> sheets(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    sheets[i].key = keys[i];
    sheets[i].path = paths[i];
    sheets[i].records = table.Keys()[i].records;
  }
  // From here on the folder holds no index until this run's own, which
  // names only the sheets this run wrote.
  RemoveAtlasIndexes(index_folder);
  for (const fs::path& folder : OutputFolders(paths, index_folder, thumbs)) {
    RemoveEndedStaging(folder);
  }

  const int threads = ProcessExecutor().Threads();
  const std::size_t jobs =
      job.jobs > 0 ? static_cast<std::size_t>(job.jobs) : static_cast<std::size_t>(threads);
  const std::size_t workers = std::min(jobs, sheets.size());
  std::vector<PlacedSheet> placed(sheets.size());
  bool out_of_memory = false;
  if (workers > 0 && !stop_asked()) {
    const FormSetAside aside(form);
    const Raster& base = aside.base().Pixels();
    std::optional<PngBands> base_bands;
    if (format == PictureFormat::kPng) base_bands.emplace(BasePngBands(base, ProcessExecutor()));
    const Raster base_thumbnail = Thumbnail(base, Raster());
    SheetRun run{form,
                 aside.base(),
                 table,
                 reading,
                 job.table,
                 format,
                 base_bands ? &*base_bands : nullptr,
                 base_thumbnail,
                 thumbs,
                 job.keys_as_is,
                 cancel};
    SheetQueue queue(sheets.size(), jobs);
    {
      // Sheets drawn side by side share the threads; one at a time takes
      // them all.
      Workers running(run, queue, workers, std::max(1, threads / static_cast<int>(workers)), sheets,
                      placed);
      std::size_t done = 0;
      while (!queue.Drained()) {
        for (std::size_t k : queue.WaitForFinished(std::chrono::milliseconds(20))) {
          (void)k;
          ++done;
          if (progress) progress(done, sheets.size());
          if (!run.Stopping()) queue.AllowOne();
        }
        if (run.Stopping()) queue.End();
      }
    }
    out_of_memory = run.out_of_memory;
    for (std::size_t k = queue.Started(); k < sheets.size(); ++k) {
      sheets[k].message = Translated(out_of_memory ? kOutOfMemory : kCancelled);
    }
  } else {
    for (AtlasSheet& s : sheets) s.message = Translated(kCancelled);
  }
  CheckOnDisk(sheets, placed, thumbs, job.keys_as_is);
  WriteAtlasIndexes(index_folder, sheets, ThumbnailWidth(form.state.SheetWidth), job.keys_as_is);
  return sheets;
}

}  // namespace

std::vector<AtlasSheet> RunAtlas(MainForm& form, UiServices& ui, const AtlasJob& job,
                                 const AtlasProgress& progress, const std::atomic<bool>* cancel) {
  MainForm settings = SettingsOf(form);
  const auto hand_back_warnings = [&] {
    for (std::string& w : settings.warnings) form.warnings.push_back(std::move(w));
  };
  try {
    std::vector<AtlasSheet> sheets = DrawAtlas(settings, ui, job, progress, cancel);
    hand_back_warnings();
    return sheets;
  } catch (const UserError&) {
    hand_back_warnings();
    throw;
  }
}

}  // namespace zelkov
