#include "atlas/atlas_run.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "app/draw_map.h"
#include "atlas/atlas_index.h"
#include "atlas/atlas_table.h"
#include "atlas/sheet_names.h"
#include "atlas/sheet_styles.h"
#include "data/data_lines.h"
#include "data/data_records.h"
#include "data/plotting_run.h"
#include "export/picture_export.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/parallel.h"
#include "platform/same_file.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// A folder of its own for the spooled rows, removed with them at the end.
class SpoolFolder {
 public:
  SpoolFolder() {
    std::string templ = (fs::temp_directory_path() / "zelkov_atlas_XXXXXX").string();
    if (!::mkdtemp(templ.data())) {
      throw UserError(fmt::format("一時フォルダを作れません: {}", std::strerror(errno)));
    }
    path_ = templ;
  }
  ~SpoolFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  SpoolFolder(const SpoolFolder&) = delete;
  SpoolFolder& operator=(const SpoolFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The outcome of one sheet as the drawing process hands it to the parent:
// "ok points groups beyond" on the first line, the message after it.
std::string Encode(const AtlasSheet& s) {
  return fmt::format("{} {} {} {}\n{}", s.ok ? 1 : 0, s.points, s.groups, s.beyond_sixth_group,
                     s.message);
}

void Decode(const std::string& text, AtlasSheet& s) {
  const auto end = text.find('\n');
  int ok = 0;
  unsigned long long points = 0, beyond = 0;
  int groups = 0;
  if (end == std::string::npos ||
      std::sscanf(text.c_str(), "%d %llu %d %llu", &ok, &points, &groups, &beyond) != 4) {
    s.ok = false;
    s.message = "描画の結果を受け取れませんでした";
    return;
  }
  s.ok = ok == 1;
  s.points = static_cast<std::size_t>(points);
  s.groups = groups;
  s.beyond_sixth_group = static_cast<std::size_t>(beyond);
  s.message = text.substr(end + 1);
}

// Draws sheet `k` on the form, whose base layer already holds the sheet's
// base map, and writes its picture and small picture.
void DrawSheet(MainForm& form, const AtlasTable& table, std::size_t k, const std::string& where,
               const DataReading& reading, const std::string& thumb, AtlasSheet& sheet) {
  ClearAllPlot(form);
  form.board.EditMapTitle = sheet.key;
  AtlasSheetLines lines(table.HeaderLines(), table.RowsOf(k));
  AssignSheetStyles(form, table.SheetGroups(k));
  try {
    PlotFromSource(form, lines, where, sheet.key, table.SheetReading(k, reading));
  } catch (const UserError& e) {
    sheet.points = static_cast<std::size_t>(form.state.PlotCount);
    sheet.groups = form.state.GroupNo;
    sheet.message = e.what();
    return;
  }
  sheet.points = static_cast<std::size_t>(form.state.PlotCount);
  sheet.groups = form.state.GroupNo;
  sheet.beyond_sixth_group = static_cast<std::size_t>(form.plot_summary.rows_beyond_sixth_group);
  SavePicture(SheetOf(form), PictureFormatOfName(sheet.path).value_or(PictureFormat::kPng),
              sheet.path);
  WriteThumbnail(MergeLayers(form.layers), thumb);
  sheet.ok = true;
}

// The child process of one sheet: draws it and writes its outcome to `fd`.
[[noreturn]] void RunSheetProcess(MainForm& form, const AtlasTable& table, std::size_t k,
                                  const std::string& where, const DataReading& reading,
                                  const std::string& thumb, AtlasSheet sheet, int fd) {
  try {
    DrawSheet(form, table, k, where, reading, thumb, sheet);
  } catch (const std::exception& e) {
    sheet.ok = false;
    sheet.message = e.what();
  }
  const std::string out = Encode(sheet);
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  ::_exit(0);  // no destructors: the parent's state is not this process's to tear down
}

std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

struct Running {
  std::size_t sheet;
  int fd;
};

}  // namespace

std::string AtlasIndexFolder(const std::string& pattern) {
  const std::string before = pattern.substr(0, pattern.find("{key}"));
  const fs::path folder = fs::path(before).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

std::vector<AtlasSheet> RunAtlas(MainForm& form, UiServices& ui, const AtlasJob& job,
                                 const AtlasProgress& progress, const std::atomic<bool>* cancel) {
  BusyCursor busy(ui);
  SpoolFolder spool;
  AtlasTable table(spool.path());
  DataReading reading = ReadingFor(form, job.table);
  reading.format = DataFormat::kTable;
  const std::string index_folder = AtlasIndexFolder(job.pattern);
  const std::vector<CommandFile> inputs = {{"データファイル", job.table},
                                           {"設定ファイル", form.state.IniFileName}};
  RefuseOutputsOverInputs(IndexFiles(index_folder), inputs);
  {
    DataFileLines lines(job.table);
    table.Read(lines, job.table, job.by, reading);
  }
  if (job.sort) table.SortKeys();
  for (const std::string& warning : table.Warnings()) form.warnings.push_back(warning);

  std::vector<std::string> keys;
  for (const AtlasKey& k : table.Keys()) keys.push_back(k.key);
  const std::vector<std::string> paths = SheetPaths(job.pattern, keys, job.keys_as_is);
  std::vector<CommandFile> sheet_files;
  for (const std::string& p : paths) sheet_files.push_back({"シート", p});
  RefuseOutputsOverInputs(sheet_files, inputs);
  const fs::path thumbs = fs::path(index_folder) / "thumbs";
  std::error_code ec;
  for (const std::string& p : paths) {
    const fs::path parent = fs::path(p).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }
  fs::create_directories(thumbs, ec);
  if (ec)
    throw UserError(fmt::format("フォルダ {} を作れません: {}", thumbs.string(), ec.message()));

  // The base map is the same for every sheet: drawn once, inherited by each
  // sheet's process, keeping its shapes when the format is drawn from them.
  const PictureFormat format = PictureFormatOfName(job.pattern).value_or(PictureFormat::kPng);
  form.layers.KeepShapes(FormatInfo(format).needs_shapes);
  if (!LayOutNewSheet(form, ui, false)) {
    throw UserError("地形図ファイルが見つかりません: " + form.state.MapFileName);
  }
  WritePrecisionText(form);

  std::vector<AtlasSheet> sheets(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    sheets[i].key = keys[i];
    sheets[i].path = paths[i];
    sheets[i].records = table.Keys()[i].records;
  }
  const std::size_t jobs = job.jobs > 0 ? static_cast<std::size_t>(job.jobs)
                                        : static_cast<std::size_t>(ProcessExecutor().Threads());
  std::map<pid_t, Running> running;
  std::size_t next = 0, done = 0;
  const auto reap_one = [&] {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    const auto found = running.find(pid);
    if (found == running.end()) return;
    AtlasSheet& sheet = sheets[found->second.sheet];
    Decode(ReadAll(found->second.fd), sheet);
    ::close(found->second.fd);
    if (WIFSIGNALED(status)) {
      sheet.ok = false;
      sheet.message = fmt::format("描画中に異常終了しました (シグナル {})", WTERMSIG(status));
    }
    running.erase(found);
    ++done;
    if (progress) progress(done, sheets.size());
  };
  while (next < sheets.size()) {
    while (running.size() >= jobs) reap_one();
    if (cancel && cancel->load()) break;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      throw UserError(fmt::format("描画の準備ができません: {}", std::strerror(errno)));
    }
    const std::size_t k = next++;
    const std::string thumb = (thumbs / (KeyFileName(keys[k], job.keys_as_is) + ".png")).string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // Sheets drawn beside others take one thread each.
      if (jobs > 1) form.layers.SetExecutor(OneThread());
      RunSheetProcess(form, table, k, job.table, reading, thumb, sheets[k], fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      sheets[k].message = fmt::format("描画の準備ができません: {}", std::strerror(errno));
      ++done;
      continue;
    }
    running[pid] = {k, fds[0]};
  }
  while (!running.empty()) reap_one();
  for (std::size_t k = next; k < sheets.size(); ++k) sheets[k].message = "取り消しました";
  WriteAtlasIndexes(index_folder, sheets, job.keys_as_is);
  return sheets;
}

}  // namespace zelkov
