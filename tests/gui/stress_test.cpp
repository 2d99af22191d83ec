// The window under random commands: menu items, board edits, toggles and
// buttons, clicks on the sheet, file drops, clipboard texts, the legend panel
// and the data editor, each with random values from a seeded generator. No
// command may crash the program or take more than 2 s, and every so often a
// known-good drawing must still succeed.
//
//   ZELKOV_STRESS_SEED      the generator's seed (default 1)
//   ZELKOV_STRESS_COMMANDS  how many commands (default 400)
//   ZELKOV_STRESS_VERBOSE   1: print every command as it runs
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "export/image_io.h"
#include "gui/about_box.h"
#include "gui/data_editor_window.h"
#include "gui/main_window.h"
#include "gui/map_view.h"
#include "gui/qt_convert.h"
#include "gui/random_ui.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define ZELKOV_STRESS_SANITIZED 1
#else
// Both branches define the macro, as 1 or 0, because it is used as a value: in an #if further down
// and as the initialiser of kSanitized.
#define ZELKOV_STRESS_SANITIZED 0
#endif

namespace zelkov {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Sanitizers make every command several times slower; that is not the
// program's time, so the limit grows with them.
constexpr bool kSanitized = ZELKOV_STRESS_SANITIZED;
// Step compares with >, so a command of exactly 2000 ms still passes in a plain build. Going over
// this limit is a test failure and the run goes on; going over kHangLimit ends the process.
constexpr milliseconds kCommandLimit{kSanitized ? 10000 : 2000};
// A command still running after this long is a hang: the run is ended with
// the command named.
constexpr milliseconds kHangLimit{kSanitized ? 300000 : 60000};
// Under the sanitizers a command takes about three times as long: 400 still
// run in well under a minute.
constexpr int kDefaultCommands = 400;
// Every so many commands a known-good drawing must succeed.
constexpr int kCheckEvery = 20;
// The known-good data file's points.
constexpr int kGoodPoints = 3;

// Reads a whole decimal number from the environment. An unset or empty variable gives nullopt, so
// that the callers' value_or supplies the default.
std::optional<long long> EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  // strtoll leaves end at the first character it did not take, so anything but the terminator
  // means trailing text: "12" gives 12, while "12x" and "0x10" (which stops at the x) give
  // nullopt.
  if (*end) return std::nullopt;
  return n;
}

// ---- What runs now, for a crash or a hang ----

// Kept in a plain buffer so that a signal handler can write it out.
char g_note[2048];
// The number of valid bytes in g_note, including the line break at their end. It is atomic because
// the watchdog thread reads it while the test thread sets it; 0 means there is nothing to write.
std::atomic<std::size_t> g_note_size{0};
// The steady-clock time at which the running command began, or -1 while none runs. Step sets it
// and the watchdog thread reads it.
std::atomic<long long> g_command_started_ms{-1};

// Milliseconds on the steady clock, which a change of the system time does not move. The value has
// meaning only as a difference from another NowMs.
long long NowMs() {
  return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count();
}

// Replaces the note in place. The size goes to 0 first and gets its value last, so that a signal
// in the middle of the copy writes out no half-copied text.
void SetNote(const std::string& text) {
  g_note_size = 0;
  // One byte is kept for the line break: a text of 3000 bytes is cut to 2047, and with the break
  // the note fills the 2048 bytes exactly.
  const std::size_t n = std::min(text.size(), sizeof g_note - 1);
  std::memcpy(g_note, text.data(), n);
  g_note[n] = '\n';
  g_note_size = n + 1;
}

// Runs inside signal handlers, so it calls nothing but write(2), which POSIX allows there;
// streams, std::string and anything else that allocates must stay out of it. The size passed
// leaves out the literal's terminating null.
void WriteNote() {
  static const char kHead[] = "\n[ stress ] the program died during: ";
  if (::write(2, kHead, sizeof kHead - 1) < 0) return;
  if (::write(2, g_note, g_note_size) < 0) return;
}

// After the note, the default action is put back and the signal raised again, so that the process
// still dies of the same signal and whoever started the test sees the true cause. Without the
// reset the handler would be entered again.
void OnFatalSignal(int sig) {
  WriteNote();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Must run before the Watchdog is made: its abort() raises SIGABRT, which then passes through
// OnFatalSignal like any other crash.
void InstallCrashNotes() {
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, OnFatalSignal);
#if ZELKOV_STRESS_SANITIZED
  // The sanitizers end the process their own way on a finding.
  __sanitizer_set_death_callback(WriteNote);
#endif
}

// Ends the run when one command never returns.
class Watchdog {
 public:
  // The thread looks at g_command_started_ms every 200 ms and leaves when stop_ is set. A hang is
  // therefore noticed up to about 200 ms after the limit, and the destructor may wait as long for
  // the thread to wake.
  Watchdog()
      : thread_([this] {
          while (!stop_) {
            std::this_thread::sleep_for(milliseconds(200));
            // Copied once, so that the test for -1 and the subtraction use the same value even if
            // the test thread ends the command in between.
            const long long started = g_command_started_ms;
            if (started >= 0 && NowMs() - started > kHangLimit.count()) {
              static const char kHang[] = "\n[ stress ] hang: one command ran too long";
              if (::write(2, kHang, sizeof kHang - 1) < 0) {
              }
              WriteNote();
              // The stuck thread cannot be made to return from its command, so the whole process
              // is ended; the note written just before names the command.
              std::abort();
            }
          }
        }) {}
  ~Watchdog() {
    // The flag must be set before join, or the loop would not end. Joining matters as well:
    // destroying a thread that is still joinable calls std::terminate.
    stop_ = true;
    thread_.join();
  }

 private:
  // Declared before thread_, since members are initialised in this order and the thread reads the
  // flag as soon as it starts.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Qt's offscreen platform and its font fallback say the same few things
// thousands of times in a long run; they are left out of the log.
QtMessageHandler g_qt_handler = nullptr;

// Installed by SetUp, which keeps the handler it replaces in g_qt_handler; everything but the two
// known texts is passed on to that one. TearDown puts the old handler back.
void QuietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith("This plugin does not support") ||
      text.startsWith("OpenType support missing")) {
    return;
  }
  if (g_qt_handler) g_qt_handler(type, context, text);
}

// ---- Random values ----

// Random values. No expression holds two draws, so that a seed gives the
// same commands whatever order a compiler evaluates operands in.
class Gen {
 public:
  // Holds a reference, not a copy: the fixture's Gen and its RandomUi draw from one and the same
  // engine, so a draw added anywhere shifts all the later values of a seed.
  explicit Gen(std::mt19937& rng) : rng_(rng) {}

  // Both ends are included, and lo must not be above hi: the distribution has no defined result
  // for an empty range.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // The list must not be empty, as Int(0, -1) would be asked for. The result refers into the list,
  // so a caller passing a temporary, such as the result of PoolWith, has to copy it within the
  // same expression.
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }
  // Builds the string from a C string, so an item with a null byte inside would end there; Wild
  // makes its one such text by another way.
  std::string Pick(std::initializer_list<const char*> items) {
    return *(items.begin() + Int(0, static_cast<int>(items.size()) - 1));
  }

  // A length from 0 to max_size, then any byte values, so the result can be empty, hold null bytes
  // and be invalid UTF-8.
  std::string Bytes(int max_size) {
    std::string s(static_cast<std::size_t>(Int(0, max_size)), '\0');
    for (char& c : s) c = static_cast<char>(Int(0, 255));
    return s;
  }

  std::string Number(double lo, double hi, int max_decimals) {
    const double v = Real(lo, hi);
    char text[64];
    // The number of decimals is drawn too: with max_decimals 4, a value of 35.68127 may come out
    // as "36", "35.7" or "35.6813". The value itself is drawn in a statement of its own, before
    // this one, which fixes the order of the two draws.
    std::snprintf(text, sizeof text, "%.*f", Int(0, max_decimals), v);
    return text;
  }

  // Texts no number edit should take, and numbers beyond every range.
  std::string Wild() {
    switch (Int(0, 5)) {
      case 0:
        return Pick({"", " ", "abc", "緯度", "三十五度", "３５．６", "１２３", "🌸", "\t", "x1"});
      case 1:
        return Pick({"1e308", "-1e308", "1e309", "1e-308", "4.9e-324", "-0", "0", "99999999",
                     "2147483648", "-2147483649", "9223372036854775808", "0.0000001"});
      case 2:
        return Pick({"nan", "NaN", "inf", "-inf", "INF", "0x1F", "1.2.3", "--5", "+", "-", ".",
                     "35,5", " 35 ", "1e", "e5", "35.", ".5", "+35"});
      case 3: {
        const auto length = static_cast<std::size_t>(Int(11, 400));
        // The index picks '9' or 'a', so the text is all nines or all letters. Even the shortest,
        // eleven nines, is 99999999999 and does not fit in 32 bits.
        return std::string(length, "9a"[Int(0, 1)]);
      }
      case 4:
        // The explicit length 3 keeps the null byte in the middle. The literal is split because
        // "\05" in one piece would be read as a single octal escape.
        return std::string(
            "3\0"
            "5",
            3);
      default:
        return Bytes(24);
    }
  }

  // A free text: titles, legend texts.
  std::string Text() {
    switch (Int(0, 4)) {
      case 0:
        return Pick({"", "分布図", "テスト図", "Tokyo", "東京駅周辺 第一群", "凡例"});
      case 1: {
        std::string s;
        const int n = Int(1, 120);
        for (int i = 0; i < n; ++i) s += Pick({"あ", "漢", "字", "a", "Z", " ", "・", "🌸", "\\"});
        return s;
      }
      case 2:
        // One long run without a space, from 100 to 3000 characters, which offers no place to
        // break a line.
        return std::string(static_cast<std::size_t>(Int(100, 3000)), 'W');
      case 3:
        return Bytes(60);
      default:
        return Wild();
    }
  }

  // One line of a data text: mostly mesh codes near the drawn area, some
  // elsewhere in Japan, group headers and junk.
  std::string DataLine() {
    // One roll from 0 to 99 picks the kind: 45 % codes built on four fixed beginnings, 15 % wider
    // codes, 10 % header or comment lines, 10 % plain digits of any length up to 14, 5 % near
    // misses and 15 % from Wild.
    const int kind = Int(0, 99);
    // Draws n digits, each from 0 to hi; n = 0 gives an empty text.
    auto digits = [&](int n, int hi) {
      std::string s;
      for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Int(0, hi));
      return s;
    };
    if (kind < 45) {
      // Four digits, two from 0 to 7 and two from 0 to 9 make eight, as in "53394611". The
      // optional parts are drawn independently, so all of them can meet in one line, as in
      // "N533946113.12".
      std::string code = Pick({"5339", "5340", "5239", "5439"});
      code += digits(2, 7);
      code += digits(2, 9);
      if (Chance(0.2)) code += std::to_string(Int(1, 4));
      if (Chance(0.2)) code += "." + digits(2, 9);
      if (Chance(0.1)) code = "N" + code;
      return code;
    }
    if (kind < 60) {
      std::string code = std::to_string(Int(30, 68));
      code += std::to_string(Int(22, 53));
      return code + digits(Int(0, 6), 9);
    }
    if (kind < 70) return Pick({"第二群", "群 3", "ヘッダ", "; comment", "見出し"});
    if (kind < 80) return digits(Int(0, 14), 9);
    if (kind < 85)
      return Pick({"53394611.", "53394611.a", "5339461１", " 53394611", "53394611,x", "5339-4611",
                   "533946115", "00000000", "99999999", "N", "."});
    return Wild();
  }

  // The line end is drawn once and used for the whole text, the last line included. With n = 0 the
  // text is empty.
  std::string DataText(int max_lines) {
    std::string text;
    const int n = Int(0, max_lines);
    const char* ends[] = {"\n", "\r\n", "\r"};
    const char* end = ends[Int(0, 2)];
    for (int i = 0; i < n; ++i) text += DataLine() + end;
    return text;
  }

  // The bytes of a file that claims to be a data file.
  std::string DataFileBytes() {
    switch (Int(0, 4)) {
      case 0:
        return Bytes(3000);
      case 1:
        // The two bytes are the UTF-16 little-endian byte order mark. What follows is random and
        // may be an odd number of bytes, which cannot be whole UTF-16 units.
        return "\xFF\xFE" + Bytes(300);
      case 2:
        // Starts with the UTF-8 byte order mark, which a reader has to skip before the first line
        // makes sense.
        return "\xEF\xBB\xBF" + DataText(60);
      case 3:
        // A single line of up to 200000 digits with no line end at all.
        return std::string(static_cast<std::size_t>(Int(1, 200000)), '5');
      default:
        return DataText(200);
    }
  }

 private:
  std::mt19937& rng_;
};

// ---- The test ----

struct Command {
  // The command in words, for the log, the crash note and the failure texts. It is made together
  // with run, so both tell of the same drawn values.
  std::string what;
  // Carries the values drawn when the command was built, captured by value because the builder has
  // returned by then. Some draws still happen while it runs: the answers to file dialogs and the
  // caret position of an insertion.
  std::function<void()> run;
};

// The stream is a temporary and is closed at the end of the statement, so the whole file is on
// disk before the next step reads it. Binary mode keeps the bytes and line ends as they were
// drawn.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Holds the temporary folders, the one generator, the window under test and the records the
// failure texts are made from. The test body seeds rng_ first, then calls WriteFixtures and
// StartWindow, and after that runs every action through Step.
class WindowStress : public testing::Test {
 protected:
  // The process id keeps the folders of test processes running at the same time apart.
  fs::path root_ = fs::temp_directory_path() / ("zelkov_gui_stress_" + std::to_string(::getpid()));
  fs::path files_ = root_ / "files";
  fs::path out_ = root_ / "out";
  fs::path good_ini_ = root_ / "good" / "good.ini";
  // The good settings as first written, kept so that KnownGoodDrawing can restore the file before
  // it reads it.
  std::string good_ini_text_;
  std::string kept_config_home_;
  bool had_config_home_ = false;

  unsigned seed_ = 0;
  // Must stand before gen_, which is bound to it on construction. Seeding it later in the test
  // body therefore acts on gen_ as well.
  std::mt19937 rng_;
  Gen gen_{rng_};
  // Owned by the window and valid only as long as that is; StartWindow sets it anew for every
  // window. Commands reach it through this member when they run and must not keep a copy of the
  // pointer.
  RandomUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  // The window is given this box's address. TearDown drops the window before any member is
  // destroyed, so the box outlives it.
  AboutBox about_;
  QTimer modal_guard_;
  // Filled by the timer while a command runs; Step reports and empties it afterwards.
  std::vector<std::string> unexpected_modals_;

  std::vector<std::string> pool_;  // files the open dialogs and drops pick from
  std::vector<std::string> menu_items_;
  std::deque<std::string> recent_;  // the last commands with what they asked
  // The number of the running command, counted from 0. It is -1 during the first start, so that
  // step is logged as "#-1 start".
  int index_ = -1;
  int restarts_ = 0;
  // How many of ui_->messages NoteMessages has dealt with. A new window comes with a new RandomUi
  // and its own list, so StartWindow sets this back to 0.
  std::size_t messages_seen_ = 0;
  std::map<std::string, int> message_kinds_;
  bool verbose_ = EnvNumber("ZELKOV_STRESS_VERBOSE").value_or(0) != 0;

  void SetUp() override {
    // Clears what an earlier process with the same id may have left behind. Two of the folders
    // made next carry the names of data and settings files, so that a path with a fitting
    // extension can turn out to be a directory.
    fs::remove_all(root_);
    for (const char* d : {"bin", "config", "data", "good", "files", "out", "files/folder.grd",
                          "files/folder.ini"}) {
      fs::create_directories(root_ / d);
    }
    // The per-user settings folder, used when the program's folder is not
    // writable, lies in the temporary folder too.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
      had_config_home_ = true;
      kept_config_home_ = old;
    }
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    g_qt_handler = qInstallMessageHandler(QuietQtMessages);

    // Any modal dialog is closed at once; only the about box is expected.
    modal_guard_.setInterval(20);
    // A modal dialog runs its own event loop inside the command, and this timer fires in that loop
    // too, so closing the dialog lets the command return. Otherwise the command would wait for a
    // user until the watchdog ended the run.
    QObject::connect(&modal_guard_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal != &about_) unexpected_modals_.push_back(FromQString(modal->objectName()));
        modal->close();
      }
    });
    modal_guard_.start();
  }

  void TearDown() override {
    modal_guard_.stop();
    // Does nothing when the test body got as far as dropping the window itself. Otherwise the
    // window goes here, while its folders and the changed environment are still in place.
    window_.reset();
    qInstallMessageHandler(g_qt_handler);
    fs::remove_all(root_);
    if (had_config_home_) {
      ::setenv("XDG_CONFIG_HOME", kept_config_home_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  // Called from the test body after the seeding, not from SetUp, because the junk files are drawn
  // from gen_ and have to follow from the seed.
  void WriteFixtures() {
    const fs::path good = root_ / "good";
    const std::string terrain = "*H-MAP\n0,0\n139.72,35.62\n139.80,35.70\n139.74,35.74\n*END\n";
    WriteFile(good / "good.mdt", terrain);
    // Three mesh codes among two lines of text. Their number has to agree with kGoodPoints, which
    // KnownGoodDrawing compares with the points drawn.
    WriteFile(good / "good.grd", "東京駅周辺\n53394611\n53394622\n第二群データ\n53394633\n");
    // Starts with a line break because it is appended straight after the value of a GrdFile key.
    // SheetSize=0 goes with the 600 px width that KnownGoodDrawing expects; change the two
    // together.
    const std::string ini_tail =
        "\n[Map]\nGY1=35.60\nGY2=35.75\nGX1=139.70\nGX2=139.85\nGH2=3900\nWLat=2\nWLon=2\n"
        "WEle=1000\nMapsType=3\nSheetSize=0\nGridSize=1\nMScale=2\nShowTitle=1\n"
        "[Legend]\nShowLegend=1\nLegendFrame=1\nLabX=25\nLabY=25\n"
        "[Font]\nFontName=IPAGothic\nFontSize=10\n";
    // The file names are absolute, so the good drawing does not depend on the working directory or
    // on what earlier commands opened.
    good_ini_text_ = "[DataFile]\nTitle=良図\nMapFile=" + (good / "good.mdt").string() +
                     "\nGrdFile=" + (good / "good.grd").string() + ini_tail;
    WriteFile(good_ini_, good_ini_text_);

    // The pool: copies of the good files, the bundled data, the readers'
    // sample inputs, files of random bytes under every extension.
    for (const char* name : {"good.mdt", "good.grd", "good.ini"}) {
      fs::copy_file(good / name, files_ / name);
    }
    const fs::path source = ZELKOV_SOURCE_ROOT;
    for (const char* name : {"ZKSample.grd", "三面図日本全国.mdt"}) {
      if (fs::exists(source / "data" / name)) {
        fs::copy_file(source / "data" / name, root_ / "data" / name);
        fs::copy_file(source / "data" / name, files_ / name);
      }
    }
    std::error_code ec;
    // With the error code given, a folder that does not exist yields an empty range instead of an
    // exception, and the pool then simply lacks these samples.
    for (const auto& entry : fs::recursive_directory_iterator(source / "fuzz" / "corpus", ec)) {
      if (!entry.is_regular_file()) continue;
      // The parent folder's name goes in front, since all samples land in one flat folder: a/x.mdt
      // and b/x.mdt become a_x.mdt and b_x.mdt.
      const std::string name =
          entry.path().parent_path().filename().string() + "_" + entry.path().filename().string();
      fs::copy_file(entry.path(), files_ / name, fs::copy_options::overwrite_existing, ec);
    }
    WriteFile(files_ / "japan.ini",
              "[DataFile]\nTitle=全国\nMapFile=三面図日本全国.mdt\nGrdFile=ZKSample.grd\n"
              "[Map]\nSheetSize=1\nMScale=1\nGridSize=10\n");
    // ini_tail already has a [Map] section with SheetSize=0, so the section and the key both occur
    // twice in this file, the second time with 4.
    WriteFile(files_ / "tokyo_a4.ini",
              "[DataFile]\nMapFile=good.mdt\nGrdFile=good.grd" + ini_tail + "[Map]\nSheetSize=4\n");
    WriteFile(files_ / "wild.ini",
              "[Map]\nGY1=abc\nGX2=1e308\nSheetSize=9\nWcoastL=-4\n"
              "[PMark1]\nSize=99999x\n[Font]\nFontSize=0\n");
    WriteFile(files_ / "日本語 データ.grd", "日本語の群\n53394611.12\n");
    WriteFile(files_ / "empty.grd", "");
    // Tables, whose columns the data dialog asks for.
    WriteFile(files_ / "records.csv",
              "KEY_CODE,species,lat,lon,標高\n53394611,Apis,35.7,139.7,40\n,Bombus,35.1,139.1,\n");
    WriteFile(files_ / "nameless.csv", "m3,sp\n53394611,a\n");
    WritePng(Raster(600, 700, 0x00FF00), (files_ / "green.png").string());
    WritePng(Raster(3000, 40, 0x0000FF), (files_ / "wide.png").string());
    for (const char* ext : {"grd", "mdt", "ini", "png", "bmp", "txt", "emf", "csv"}) {
      // Up to 2000 random bytes under each extension, so a file's name promises a format that its
      // content does not have. These are the first draws after the seeding.
      WriteFile(files_ / (std::string("junk.") + ext), gen_.Bytes(2000));
    }
    pool_.clear();
    for (const auto& entry : fs::directory_iterator(files_)) pool_.push_back(entry.path().string());
    // A directory is listed in no fixed order. Sorting makes the same index mean the same file in
    // every run; without it a seed would not repeat its commands.
    std::sort(pool_.begin(), pool_.end());
  }

  // ---- Dialog answers ----

  std::optional<std::string> ChooseFile(const FileDialogRequest& r, bool save) {
    return save ? ChooseSavePath(r) : ChooseOpenPath(r);
  }

  // Compares the extension exactly, dot and case included. The pool also lists the directories
  // folder.grd and folder.ini, so a result may name a directory.
  std::vector<std::string> PoolWith(std::initializer_list<const char*> exts) {
    std::vector<std::string> found;
    for (const std::string& p : pool_) {
      for (const char* e : exts) {
        if (fs::path(p).extension() == e) found.push_back(p);
      }
    }
    return found;
  }

  // A file of the pool of any kind, but none of megabytes that is not of
  // the kind asked for (`fits`): a picture read as a data file puts that
  // much binary text into the editor, which Qt takes seconds to lay out.
  std::string AnyPoolFile(const std::vector<std::string>& fits) {
    const std::string& any = gen_.Pick(pool_);
    std::error_code ec;
    // The size is asked for last and only of a regular file, since file_size fails for a
    // directory. A file of 256 KiB (262144 bytes) or more is given up for one of the fitting kind;
    // with no fitting files there is nothing to swap it for and it stays.
    if (fits.empty() || std::find(fits.begin(), fits.end(), any) != fits.end() ||
        !fs::is_regular_file(any, ec) || fs::file_size(any, ec) < 256 * 1024) {
      return any;
    }
    return gen_.Pick(fits);
  }

  // One roll decides: 15 % no path, 65 % a file of the pool, 8 % a name that is not there, 4 % a
  // directory, 2 % an empty path, which is not the same as none, and 6 % a WildPath.
  std::optional<std::string> ChooseOpenPath(const FileDialogRequest& r) {
    const int roll = gen_.Int(0, 99);
    if (roll < 15) return std::nullopt;
    if (roll < 80) {
      std::vector<std::string> fits;
      if (r.file_name == "*.bmp" || r.filter_index == kFilterPng) {
        fits = PoolWith({".png", ".bmp"});
      } else if (r.filter_index == kFilterIni) {
        fits = PoolWith({".ini"});
      } else if (r.filter_index == kFilterMdt) {
        fits = PoolWith({".mdt"});
      } else if (r.filter_index == kFilterGrd) {
        fits = PoolWith({".grd", ".csv"});
      }
      // A quarter of the pool picks ignore the kind asked for, so the readers also meet files of
      // other formats.
      if (fits.empty() || gen_.Chance(0.25)) return AnyPoolFile(fits);
      return gen_.Pick(fits);
    }
    if (roll < 88)
      return (files_ / ("none" + std::to_string(gen_.Int(0, 9)) + r.file_name)).string();
    if (roll < 92) return (files_ / gen_.Pick({"folder.grd", "folder.ini", "."})).string();
    if (roll < 94) return std::string();
    return WildPath();
  }

  std::optional<std::string> ChooseSavePath(const FileDialogRequest& r) {
    const int roll = gen_.Int(0, 99);
    if (roll < 15) return std::nullopt;
    static const char* const kExt[] = {"", ".ini", ".emf", ".png", ".txt", ".grd"};
    // The filter index doubles as the index into kExt. Anything outside 1 to 5 is treated as 4,
    // the text entry, so the empty extension at 0 is not used.
    const int entry = r.filter_index >= 1 && r.filter_index <= 5 ? r.filter_index : 4;
    const std::string name = "s" + std::to_string(gen_.Int(0, 15));
    if (roll < 70) return (out_ / (name + kExt[entry])).string();
    if (roll < 80) {
      // Over a file of the pool of the dialog's kind (never the good files'
      // originals), for the same reason as in AnyPoolFile.
      const std::vector<std::string> same = PoolWith({kExt[entry]});
      // Text dialogs, and kinds without a file in the pool, fall through from here. Their roll is
      // below 80, so the next test takes them and they get the path of the output directory.
      if (!same.empty() && entry != 4) return gen_.Pick(same);
    }
    if (roll < 85) return out_.string();
    if (roll < 90) return (root_ / "missing" / (name + kExt[entry])).string();
    if (roll < 93) return std::string();
    return (out_ / ("保存 " + name + kExt[entry])).string();
  }

  std::string WildPath() {
    switch (gen_.Int(0, 4)) {
      case 0:
        // On Linux a file name has at most 255 bytes and a path 4096, so most of these lengths
        // cannot be opened at all, while the shortest merely name a missing file.
        return (files_ / std::string(static_cast<std::size_t>(gen_.Int(200, 5000)), 'x')).string() +
               ".grd";
      case 1:
        return "relative.grd";
      case 2:
        return (files_ / "line\nbreak.ini").string();
      case 3:
        return "/proc/self/mem";
      default:
        // A path below a regular file, which fails as "not a directory" rather than as "not
        // found".
        return (files_ / "good.grd").string() + "/below";
    }
  }

  // ---- The window ----

  void StartWindow(const std::vector<std::string>& args) {
    // The old window is destroyed before the new one is built. A plain assignment to window_
    // further down would have both alive at once.
    window_.reset();
    auto ui = std::make_unique<RandomUi>(
        rng_, [this](const FileDialogRequest& r, bool save) { return ChooseFile(r, save); });
    // Taken before the move, after which the local pointer is empty and the window owns the
    // object.
    ui_ = ui.get();
    messages_seen_ = 0;
    window_ = std::make_unique<MainWindow>(
        ProgramPaths{(root_ / "bin" / "zelkov_m").string(), (root_ / "data").string(), ""},
        std::move(ui));
    window_->SetAboutBox(&about_);
    window_->Create(args);
    window_->show();
    // Collected anew from every window. Only the direct entries of the menus in the menu bar are
    // listed, without the separators.
    menu_items_.clear();
    for (QAction* menu : window_->menuBar()->actions()) {
      for (QAction* item : menu->menu()->actions()) {
        if (!item->isSeparator()) menu_items_.push_back(FromQString(item->objectName()));
      }
    }
  }

  std::vector<std::string> StartArgs() {
    switch (gen_.Int(0, 5)) {
      case 0:
        return {good_ini_.string()};
      case 1:
        return {gen_.Pick(PoolWith({".ini"}))};
      case 2:
        return {(files_ / "none.ini").string(), "more"};
      case 3:
        return {gen_.Pick(pool_)};
      default:
        return {};  // the program's own settings file, as the last quit wrote it
    }
  }

  template <typename W = QWidget>
  W* Find(const std::string& name) {
    // Looks in the main window first and then in the data editor. A name found in neither is
    // recorded as a failure of the test and gives null, which Step does not count among its own
    // failures.
    W* w = window_->findChild<W*>(ToQString(name));
    if (!w) w = window_->DataEditor()->findChild<W*>(ToQString(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QWidget* Board() { return Find("SettingBoard"); }
  QWidget* Legend() { return Find("MrkEdPanel"); }
  std::string Panel(int i) { return FromQString(window_->StatusPanelText(i)); }

  // Types `text` into an edit as an input method commits it: in place of
  // the whole text, or at a random caret position.
  void Type(QLineEdit* edit, const std::string& text, bool replace) {
    edit->setFocus();
    if (replace) {
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
    } else {
      // Drawn while the command runs, because only then is the length of the present text known.
      // Both ends of the text are possible positions.
      edit->setCursorPosition(gen_.Int(0, static_cast<int>(edit->text().size())));
    }
    QInputMethodEvent commit;
    // The explicit size carries null bytes along, and fromUtf8 puts U+FFFD in place of bytes that
    // are not UTF-8, so the edit gets a valid string whatever was drawn.
    commit.setCommitString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    QApplication::sendEvent(edit, &commit);
  }

  void TriggerItem(const std::string& name) {
    if (QAction* a = Find<QAction>(name)) a->trigger();
  }
  void Click(const std::string& name) {
    if (QWidget* w = Find(name)) QTest::mouseClick(w, Qt::LeftButton);
  }
  void ShowBoard() {
    // The menu item is triggered only while the board is hidden, so commands on a visible board do
    // nothing beyond what their names say. The legend panel and the editor below follow the same
    // pattern.
    if (!Board()->isVisible()) TriggerItem("AllReSetItem");
  }
  void ShowLegend() {
    if (!Legend()->isVisible()) TriggerItem("EditMarkItem");
  }
  void ShowEditor() {
    if (!window_->DataEditor()->isVisible()) TriggerItem("EdDataItem");
  }

  void Drop(const std::vector<std::string>& files) {
    // Both events only point to the data, so it has to live until the drop has been handled.
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& f : files) urls << QUrl::fromLocalFile(ToQString(f));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(600, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    // As in a real drag, the drop is sent only if the window accepted the enter event before it.
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(600, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);
  }

  // ---- Commands ----

  // A sheet size: mostly the two small ones, so that drawings stay fast.
  int SheetSizeCode() { return gen_.Chance(0.85) ? gen_.Int(0, 1) : gen_.Int(2, 4); }

  Command MenuCommand() {
    std::string name = gen_.Pick(menu_items_);
    static const char* const kSizeItems[] = {"ShowW4SizeItem", "ShowW6SizeItem", "ShowA6SizeItem",
                                             "ShowA5SizeItem", "ShowA4SizeItem"};
    // The entries for the sheet sizes are drawn again through SheetSizeCode. Left to the even
    // pick, the three large sizes would come up as often as any other item and slow the run.
    if (name.rfind("Show", 0) == 0 && name.find("SizeItem") != std::string::npos) {
      name = kSizeItems[SheetSizeCode()];
    }
    return {"menu " + name, [this, name] { TriggerItem(name); }};
  }

  std::string EditText(const std::string& edit) {
    // Drawn for every edit, even for the titles, which do not use it.
    const bool wild = gen_.Chance(0.25);
    if (edit == "EditTitle" || edit == "EditMapTitle") return gen_.Text();
    if (edit == "EditIniFile" || edit == "EditMapFile" || edit == "EditGrdFile") {
      if (wild) return gen_.Chance(0.5) ? gen_.Text() : WildPath();
      const std::string path = AnyPoolFile(edit == "EditIniFile"   ? PoolWith({".ini"})
                                           : edit == "EditMapFile" ? PoolWith({".mdt"})
                                                                   : PoolWith({".grd"}));
      // Without its folder the name can be found only by whatever rule the program has for
      // relative paths.
      return gen_.Chance(0.7) ? path : fs::path(path).filename().string();
    }
    if (wild) return gen_.Wild();
    // The two latitudes come from separate commands and overlapping ranges, so the first can lie
    // above the second: 45 and 25 are both possible. The longitudes behave the same way.
    if (edit == "EditGY1") return gen_.Number(24, 45.5, 4);
    if (edit == "EditGY2") return gen_.Number(24.5, 46, 4);
    if (edit == "EditGX1") return gen_.Number(122, 149.5, 4);
    if (edit == "EditGX2") return gen_.Number(122.5, 150, 4);
    if (edit == "EditWLat" || edit == "EditWLon") {
      return gen_.Chance(0.7) ? gen_.Pick({"1", "2", "5", "10", "15", "30", "60", "120"})
                              : gen_.Number(0.5, 240, 2);
    }
    if (edit == "EditGH2") return gen_.Number(100, 4500, 0);
    return gen_.Chance(0.7) ? gen_.Pick({"100", "200", "500", "1000", "2000"})
                            : gen_.Number(1, 5000, 1);
  }

  Command BoardEditCommand() {
    const std::string edit = gen_.Pick({"EditTitle", "EditMapTitle", "EditIniFile", "EditMapFile",
                                        "EditGrdFile", "EditGY1", "EditGY2", "EditWLat", "EditGX1",
                                        "EditGX2", "EditWLon", "EditGH2", "EditWEle"});
    const std::string text = EditText(edit);
    const bool replace = gen_.Chance(0.8);
    // The text is cut to 120 bytes for the log alone, which may split a character; the edit gets
    // all of it.
    return {"board " + edit + (replace ? " = '" : " += '") + text.substr(0, 120) + "'",
            [this, edit, text, replace] {
              ShowBoard();
              if (auto* e = Find<QLineEdit>(edit)) Type(e, text, replace);
            }};
  }

  Command BoardToggleCommand() {
    static const std::vector<std::string> kToggles = {
        "CombineMap", "HorizonMap", "ProfileMap", "MScale0",    "MScale4",  "MScale1", "MScale2",
        "MScale3",    "WithAdmin",  "GScale10",   "GScale5",    "GScale2",  "GScale1", "GScale12",
        "GScale14",   "GScale0",    "ShowTitle",  "IsMapFrame", "SheetSize"};
    std::string name = gen_.Pick(kToggles);
    // "SheetSize" is no button but a place in the list, replaced here by one of the five buttons
    // with the usual weights.
    if (name == "SheetSize") {
      static const char* const kSizes[] = {"SheetSizeW6", "SheetSizeW8", "SheetSizeA6",
                                           "SheetSizeA5", "SheetSizeA4"};
      name = kSizes[SheetSizeCode()];
    }
    return {"board click " + name, [this, name] {
              ShowBoard();
              Click(name);
            }};
  }

  Command BoardButtonCommand() {
    const std::string name =
        gen_.Chance(0.4)
            ? std::string("DrawMapBtn")
            : gen_.Pick({"QuitBtn", "BtnSettingCancel", "BtnGetIniFile", "BtnGetMapFile",
                         "BtnGetDataFile", "MapColorBtn", "SubColorBtn", "MshColorBtn",
                         "WCoastLine", "WAdminLine", "WMeshLine", "DrawMapBtn"});
    return {"board button " + name, [this, name] {
              ShowBoard();
              Click(name);
            }};
  }

  Command MouseCommand() {
    auto* view = Find<MapView>("CanvasP");
    // At least 1, so that Int(0, w - 1) has a valid range even for a view without any size.
    const int w = std::max(1, view->width()), h = std::max(1, view->height());
    const bool outside = gen_.Chance(0.1);
    // The wide range still contains the view, so "outside" allows a point beyond the edges without
    // forcing one.
    const int x = outside ? gen_.Int(-100, w + 100) : gen_.Int(0, w - 1);
    const int y = outside ? gen_.Int(-100, h + 100) : gen_.Int(0, h - 1);
    const QPoint at(x, y);
    const int kind = gen_.Int(0, 9);
    std::string what = "mouse ";
    Qt::MouseButton press = Qt::LeftButton, release = Qt::LeftButton;
    Qt::KeyboardModifiers press_keys = Qt::NoModifier, release_keys = Qt::NoModifier;
    if (kind < 5) {
      what += "click";
    } else if (kind < 7) {
      what += "shift-left press";
      press_keys = release_keys = Qt::ShiftModifier;
    } else if (kind < 9) {
      what += "right press, shift-right release";
      press = release = Qt::RightButton;
      release_keys = Qt::ShiftModifier;
    } else {
      what += "middle click with control";
      press = release = Qt::MiddleButton;
      press_keys = release_keys = Qt::ControlModifier;
    }
    what += " at " + std::to_string(at.x()) + "," + std::to_string(at.y());
    return {what, [this, at, press, release, press_keys, release_keys] {
              // Looked up again when the command runs; the pointer used above served only for the
              // size.
              auto* v = Find<MapView>("CanvasP");
              QTest::mousePress(v, press, press_keys, at);
              // The press may have drawn a new sheet; the release still goes
              // to the view.
              QTest::mouseRelease(Find<MapView>("CanvasP"), release, release_keys, at);
            }};
  }

  Command DropCommand() {
    std::vector<std::string> files;
    std::string fresh_bytes;
    const int kind = gen_.Int(0, 99);
    // The name is drawn whether or not it is needed. With four possible names, these files add at
    // most four entries to the pool and are overwritten after that.
    const fs::path fresh = files_ / ("dropped" + std::to_string(gen_.Int(0, 3)) + ".grd");
    if (kind < 50) {
      files.push_back(gen_.Pick(PoolWith({".grd", ".csv"})));
    } else if (kind < 70) {
      fresh_bytes = gen_.DataFileBytes();
      files.push_back(fresh.string());
    } else if (kind < 80) {
      files.push_back((files_ / "gone.grd").string());
    } else if (kind < 92) {
      files.push_back(gen_.Pick(pool_));
    } else {
      files.push_back((files_ / "folder.grd").string());
    }
    // One drop in four brings one to three files more, of any kind.
    const int more = gen_.Int(0, 3) == 0 ? gen_.Int(1, 3) : 0;
    for (int i = 0; i < more; ++i) files.push_back(gen_.Pick(pool_));
    std::string what = "drop";
    for (const std::string& f : files) what += " '" + fs::path(f).filename().string() + "'";
    // The same range of kind as in the branch that drew the bytes. The file itself is written only
    // when the command runs, so building a command changes nothing on disk.
    const bool write_fresh = kind >= 50 && kind < 70;
    if (write_fresh) what += " (" + std::to_string(fresh_bytes.size()) + " random bytes)";
    return {what, [this, files, fresh, fresh_bytes, write_fresh] {
              if (write_fresh) {
                WriteFile(fresh, fresh_bytes);
                if (std::find(pool_.begin(), pool_.end(), fresh.string()) == pool_.end()) {
                  // From now on dialogs and other drops can pick this file too. It goes to the end
                  // without sorting, which still repeats for a seed because the commands come in
                  // the same order.
                  pool_.push_back(fresh.string());
                }
              }
              Drop(files);
            }};
  }

  Command ClipboardCommand() {
    // Stays without a value for one roll in ten, which stands for an empty clipboard; 40 % are
    // random bytes, 40 % data lines and 10 % one long run of digits.
    std::optional<std::string> text;
    const int kind = gen_.Int(0, 9);
    if (kind < 4) {
      text = gen_.Bytes(400);
    } else if (kind < 8) {
      text = gen_.DataText(40);
    } else if (kind < 9) {
      text = std::string(static_cast<std::size_t>(gen_.Int(1000, 100000)), '5');
    }
    // The clipboard text arrives as the window's clipboard gives it: valid
    // UTF-8, whatever bytes were put there.
    if (text)
      text = FromQString(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
    const std::string what =
        "clipboard " + (text ? std::to_string(text->size()) + " bytes" : std::string("empty")) +
        " then PlotClipBoard";
    return {what, [this, text] {
              ui_->clipboard_text = text;
              TriggerItem("PlotClipBoard");
            }};
  }

  Command LegendCommand() {
    const int group = gen_.Int(1, 6);
    const std::string n = std::to_string(group);
    const int kind = gen_.Int(0, 99);
    if (kind < 12) {
      // -1 is Qt's index for no selection.
      const int index = gen_.Int(-1, 8);
      return {"legend CBoxMark" + n + " index " + std::to_string(index), [this, n, index] {
                ShowLegend();
                if (auto* c = Find<QComboBox>("CBoxMark" + n)) c->setCurrentIndex(index);
              }};
    }
    if (kind < 17) {
      const std::string text =
          gen_.Chance(0.5) ? gen_.Pick({"○", "●", "□", "■", "△", "▲", "×", "＋"}) : gen_.Text();
      return {"legend CBoxMark" + n + " typed '" + text.substr(0, 80) + "'", [this, n, text] {
                ShowLegend();
                // A combo box has a line edit only while it is editable, so this relies on the
                // marker boxes being so.
                if (auto* c = Find<QComboBox>("CBoxMark" + n)) Type(c->lineEdit(), text, true);
              }};
    }
    if (kind < 30) {
      // Sizes the program refuses, and ones it takes up to 200: larger markers
      // cost their area per point, which is work asked for, not a fault.
      std::string text = std::to_string(gen_.Int(1, 20));
      if (gen_.Chance(0.15)) text = gen_.Pick({"", "abc", "4.5", "1e3", "３", "99999999999", " "});
      // Drawn after the refused texts and able to replace one of them; either way the number drawn
      // first is dropped.
      if (gen_.Chance(0.05)) text = gen_.Pick({"-4", "0", "-0", "40", "100", "200"});
      return {"legend CBoxSize" + n + " typed '" + text.substr(0, 80) + "'", [this, n, text] {
                ShowLegend();
                if (auto* c = Find<QComboBox>("CBoxSize" + n)) Type(c->lineEdit(), text, true);
              }};
    }
    if (kind < 36) {
      const int index = gen_.Int(-1, 11);
      return {"legend CBoxSize" + n + " index " + std::to_string(index), [this, n, index] {
                ShowLegend();
                if (auto* c = Find<QComboBox>("CBoxSize" + n)) c->setCurrentIndex(index);
              }};
    }
    if (kind < 46) {
      const std::string text = gen_.Text();
      return {"legend LegString" + n + " = '" + text.substr(0, 80) + "'", [this, n, text] {
                ShowLegend();
                if (auto* e = Find<QLineEdit>("LegString" + n)) Type(e, text, true);
              }};
    }
    if (kind < 56) {
      const std::string edit = gen_.Chance(0.5) ? "EditLabelX" : "EditLabelY";
      const std::string text = gen_.Chance(0.75) ? std::to_string(gen_.Int(-50, 900)) : gen_.Wild();
      return {"legend " + edit + " = '" + text.substr(0, 80) + "'", [this, edit, text] {
                ShowLegend();
                if (auto* e = Find<QLineEdit>(edit)) Type(e, text, true);
              }};
    }
    std::string name;
    if (kind < 62) {
      name = "MrkColor" + n;
    } else if (kind < 68) {
      name = "MarkRim" + n;
    } else if (kind < 72) {
      name = "ShowLegend";
    } else if (kind < 76) {
      name = "LegendFrame";
    } else if (kind < 82) {
      name = "BtnCancel";
    } else {
      name = "BtnReDraw";
    }
    return {"legend click " + name, [this, name] {
              ShowLegend();
              Click(name);
            }};
  }

  Command EditorCommand() {
    const int kind = gen_.Int(0, 99);
    if (kind < 25) {
      const std::string text =
          gen_.Chance(0.9) ? gen_.DataText(gen_.Chance(0.05) ? 3000 : 12) : gen_.Text();
      // A fraction instead of a position, because the length of the document is not known until
      // the command runs.
      const double at = gen_.Real(0, 1);
      return {"editor type " + std::to_string(text.size()) + " bytes", [this, text, at] {
                ShowEditor();
                QPlainTextEdit* memo = window_->DataEditor()->TextBox();
                // characterCount includes the final paragraph separator, so the last caret
                // position is one less: "abc" counts 4 and has positions 0 to 3. An at of 0.5 then
                // gives 1.5, cut to 1.
                const int last = std::max(0, memo->document()->characterCount() - 1);
                QTextCursor caret = memo->textCursor();
                caret.setPosition(static_cast<int>(at * last));
                memo->setTextCursor(caret);
                memo->insertPlainText(
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
              }};
    }
    if (kind < 32) {
      const double a = gen_.Real(0, 1), b = gen_.Real(0, 1);
      return {"editor select", [this, a, b] {
                ShowEditor();
                QPlainTextEdit* memo = window_->DataEditor()->TextBox();
                const int last = std::max(0, memo->document()->characterCount() - 1);
                QTextCursor caret = memo->textCursor();
                caret.setPosition(static_cast<int>(a * last));
                // KeepAnchor leaves the other end at the first position, which makes the
                // selection. The second position may come before the first.
                caret.setPosition(static_cast<int>(b * last), QTextCursor::KeepAnchor);
                memo->setTextCursor(caret);
              }};
    }
    if (kind < 36) {
      return {"editor close box", [this] {
                ShowEditor();
                window_->DataEditor()->close();
              }};
    }
    // The redraw button has 24 % to itself and one seventh of the remaining 40 %, about 30 % of
    // the editor's commands.
    const std::string name = kind < 60
                                 ? std::string("BtnReDrawMap")
                                 : gen_.Pick({"BtnClear", "BtnEdCut", "BtnEdCopy", "BtnEdPaste",
                                              "BtnEdSave", "BtnEdExit", "BtnReDrawMap"});
    return {"editor button " + name, [this, name] {
              ShowEditor();
              if (auto* b = window_->DataEditor()->findChild<QToolButton*>(ToQString(name))) {
                b->click();
              } else {
                ADD_FAILURE() << name;
              }
            }};
  }

  // A value for one key of a settings file: mostly one the board offers,
  // sometimes anything.
  std::string IniValue(const std::string& key) {
    // The sheet's texts take any size, and a large one costs its box per
    // axis label (see RandomUi::ChooseFont): the wild ones here are refused.
    if (key == "FontSize") {
      return gen_.Chance(0.3) ? gen_.Pick({"", "abc", "12.5", "99999999999", "１０"})
                              : std::to_string(gen_.Int(1, 72));
    }
    // A marker size is taken whatever it is, and the fill of markers larger
    // than the sheet costs the sheet's area per point: the wild sizes here
    // are ones the program refuses.
    if (key == "Size") {
      return gen_.Chance(0.3)
                 ? gen_.Pick({"", "abc", "1e3", "4.5", "99999999999", "３", "0x10", "-"})
                 : std::to_string(gen_.Int(-2, 40));
    }
    // Reached only by keys other than FontSize and Size, which have returned above; large numbers
    // such as 100000 must not reach those two.
    if (gen_.Chance(0.3)) {
      return gen_.Chance(0.5) ? gen_.Wild()
                              : gen_.Pick({"-1", "0", "7", "99", "1000", "100000", "2147483647",
                                           "-2147483648", "4294967295", "1e308", "0.5"});
    }
    // Names without a folder, as the copies in the files folder have them, where the random
    // settings files are written as well.
    if (key == "MapFile")
      return gen_.Pick({"good.mdt", "三面図日本全国.mdt", "terrain_all_sections.mdt"});
    if (key == "GrdFile")
      return gen_.Pick({"good.grd", "ZKSample.grd", "data_text_utf8_groups.grd"});
    if (key == "Title") return gen_.Text();
    if (key == "ManualURL") {
      // Some of these addresses must not be opened. Step checks each "url: " event and fails on
      // one that is neither http(s) nor a local HTML page.
      return gen_.Pick({"https://example.org/manual.html", "http://x", "file:///etc/passwd",
                        "javascript:alert(1)", "https://a; rm -rf ~", "", "$(touch pwned)",
                        "guide/index.html", "../../../etc/hosts"});
    }
    // The ranges of the two latitudes overlap only between 36 and 40, so most pairs are in order
    // and a few are reversed.
    if (key == "GY1") return gen_.Number(24, 40, 3);
    if (key == "GY2") return gen_.Number(36, 46, 3);
    if (key == "GX1") return gen_.Number(122, 140, 3);
    if (key == "GX2") return gen_.Number(138, 150, 3);
    if (key == "GH2") return gen_.Number(500, 4000, 0);
    if (key == "WLat" || key == "WLon") return gen_.Pick({"10", "30", "60", "120"});
    if (key == "WEle") return gen_.Pick({"500", "1000"});
    if (key == "MapsType") return std::to_string(gen_.Int(1, 3));
    if (key == "SheetSize") return std::to_string(SheetSizeCode());
    if (key == "GridSize") return gen_.Pick({"0", "1", "2", "5", "10", "12", "14"});
    if (key == "MScale") return std::to_string(gen_.Int(0, 4));
    if (key == "WcoastL" || key == "WadminL" || key == "WmeshL")
      return std::to_string(gen_.Int(1, 2));
    if (key.find("Color") != std::string::npos || key == "bcol") {
      return std::to_string(gen_.Int(0, 0xFFFFFF));
    }
    if (key == "LabX" || key == "LabY") return std::to_string(gen_.Int(0, 700));
    if (key == "Styl") return std::to_string(gen_.Int(-1, 9));
    if (key == "FontName")
      return gen_.Pick({"IPAGothic", "IPAMincho", "ＭＳ Ｐ明朝", "NoSuchFace"});
    if (key.rfind("ScaleFactor", 0) == 0) return gen_.Number(0.5, 3, 2);
    return gen_.Pick({"0", "1"});  // the switches
  }

  std::string IniText() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kSections = {
        {"DataFile", {"Title", "MapFile", "GrdFile", "ManualURL"}},
        {"Map",
         {"GY1",          "GY2",          "GX1",          "GX2",       "GH2",        "WLat",
          "WLon",         "WEle",         "MapsType",     "SheetSize", "IsMapFrame", "GridSize",
          "MapLineColor", "SubLineColor", "MshLineColor", "WcoastL",   "WadminL",    "WmeshL",
          "MScale",       "WithAdmin",    "ShowTitle"}},
        {"Legend", {"ShowLegend", "LegendFrame", "LabX", "LabY"}},
        {"PMark#", {"Styl", "Size", "bcol", "pcol"}},
        {"Font", {"FontName", "FontSize", "ScaleFactorLegend", "ScaleFactorHeader"}},
    };
    std::string text;
    for (const auto& [section, keys] : kSections) {
      // The '#' section is written six times, as [PMark1] to [PMark6], each with values of its
      // own.
      const int copies = section == "PMark#" ? 6 : 1;
      for (int i = 1; i <= copies; ++i) {
        text += "[" + (copies > 1 ? "PMark" + std::to_string(i) : section) + "]\n";
        for (const std::string& key : keys) {
          // Each key is left out a quarter of the time, so the reader also has to cope with
          // missing entries; a section may even have none.
          if (gen_.Chance(0.75)) text += key + "=" + IniValue(key) + "\n";
        }
      }
    }
    if (gen_.Chance(0.1)) text += gen_.Bytes(200);
    return text;
  }

  Command SettingsFileCommand() {
    const fs::path path = files_ / ("random" + std::to_string(gen_.Int(0, 3)) + ".ini");
    const std::string text = IniText();
    const bool draw = gen_.Chance(0.7);
    return {"settings file " + path.filename().string() + " (" + std::to_string(text.size()) +
                " bytes) read" + (draw ? " and drawn" : ""),
            [this, path, text, draw] {
              WriteFile(path, text);
              if (std::find(pool_.begin(), pool_.end(), path.string()) == pool_.end()) {
                pool_.push_back(path.string());
              }
              // Answers the open dialog of the next line with this file, in place of a random
              // choice.
              ui_->forced_open.push_back(path.string());
              TriggerItem("OpenIniFileItem");
              // If the dialog did not come up, the path would still be waiting and would answer
              // the dialog of some later command.
              ui_->forced_open.clear();
              if (draw) Click("DrawMapBtn");
            }};
  }

  Command NextCommand() {
    // The steps between the limits are percentages: 17 for menus and for board edits, down to 3
    // for settings files and 1 for the title bar, which makes about 4 of 400 commands.
    const int roll = gen_.Int(0, 99);
    if (roll < 17) return MenuCommand();
    if (roll < 34) return BoardEditCommand();
    if (roll < 42) return BoardToggleCommand();
    if (roll < 52) return BoardButtonCommand();
    if (roll < 62) return MouseCommand();
    if (roll < 69) return DropCommand();
    if (roll < 75) return ClipboardCommand();
    if (roll < 86) return LegendCommand();
    if (roll < 96) return EditorCommand();
    if (roll < 99) return SettingsFileCommand();
    return {"title bar close", [this] { window_->close(); }};
  }

  // ---- Running ----

  std::string Trace() const {
    std::string t = "seed " + std::to_string(seed_) +
                    " (ZELKOV_STRESS_SEED=" + std::to_string(seed_) + "), command " +
                    std::to_string(index_) + "; the last commands:\n";
    // An entry of recent_ has further lines of its own, one for each thing the program asked or
    // opened during that command.
    for (const std::string& r : recent_) t += "  " + r + "\n";
    return t;
  }

  // Runs one step, timed; false when it failed.
  bool Step(const std::string& what, const std::function<void()>& run) {
    const std::string label = "#" + std::to_string(index_) + " " + what;
    // The command count is index_ + 1, so the repeated run ends with this very command: for #7 it
    // is 8, which runs #0 to #7.
    SetNote(label + "\n  again with ZELKOV_STRESS_SEED=" + std::to_string(seed_) +
            " ZELKOV_STRESS_COMMANDS=" + std::to_string(index_ + 1) + " ZELKOV_STRESS_VERBOSE=1");
    if (verbose_) std::cout << label << std::endl;
    // Null only before the first window. On a restart this still clears the old object; run()
    // replaces it, and the code after run() reads the new one.
    if (ui_) ui_->events.clear();
    const auto started = Clock::now();
    g_command_started_ms = NowMs();
    run();
    // Handles what the command left in the queue, such as repaints, inside the timed part, so that
    // its cost or a crash is put down to this command and not to the next.
    QCoreApplication::processEvents();
    g_command_started_ms = -1;
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    std::string entry = label + " [" + std::to_string(took.count()) + " ms]";
    for (const std::string& e : ui_->events) entry += "\n      " + e.substr(0, 300);
    recent_.push_back(entry);
    if (recent_.size() > 12) recent_.pop_front();
    slow_.emplace_back(took, label);
    // Longest first, by time and then by label, so dropping the last one keeps the five slowest
    // steps.
    std::sort(slow_.begin(), slow_.end(), std::greater<>());
    if (slow_.size() > 5) slow_.pop_back();

    bool ok = true;
    if (took > kCommandLimit) {
      ADD_FAILURE() << "took " << took.count() << " ms\n" << Trace();
      ok = false;
    }
    if (ui_->busy_depth != 0) {
      ADD_FAILURE() << "busy cursor left at depth " << ui_->busy_depth << "\n" << Trace();
      // Set back so that one unbalanced call is reported once and not again after every later
      // command.
      ui_->busy_depth = 0;
      ok = false;
    }
    for (const std::string& e : ui_->events) {
      // The space after the extension means that the address must end there: "page.html.sh" does
      // not count as an HTML page.
      const bool guide_page =
          e.rfind("url: file://", 0) == 0 &&
          (e.find(".html ") != std::string::npos || e.find(".htm ") != std::string::npos);
      if (e.rfind("url: ", 0) == 0 && e.rfind("url: https://", 0) != 0 &&
          e.rfind("url: http://", 0) != 0 && !guide_page) {
        ADD_FAILURE() << "opened an address that is neither http(s) nor an HTML page: " << e << "\n"
                      << Trace();
        ok = false;
      }
    }
    if (!unexpected_modals_.empty()) {
      ADD_FAILURE() << "a modal dialog '" << unexpected_modals_.front() << "' blocked\n" << Trace();
      unexpected_modals_.clear();
      ok = false;
    }
    return ok;
  }

  // The good settings file read through the menu, then "分布図作成": it must
  // draw the 600 px sheet with its three points, whatever came before.
  bool KnownGoodDrawing() {
    // Counted before the step: the good drawing must pass without a single message, and older ones
    // are no concern of it.
    const std::size_t messages = ui_->messages.size();
    bool ok = Step("known-good drawing", [this] {
      // Closing by the title bar may have saved random settings into it.
      WriteFile(good_ini_, good_ini_text_);
      ui_->forced_open.push_back(good_ini_.string());
      // Edited data text left by earlier commands is given up for the good file.
      ui_->forced_answer = Answer::kNo;
      TriggerItem("OpenIniFileItem");
      Click("DrawMapBtn");
      // Later commands must get random answers again, so the fixed one lasts for this step only.
      ui_->forced_answer.reset();
    });
    const MainForm& form = window_->Form();
    // A path left in forced_open means that the dialog never asked for it, so the drawing was not
    // made from the good file. The points and the width are checked both in the program's state
    // and in the status panels; rfind with position 0 tests for a prefix.
    if (ui_->messages.size() != messages || !ui_->forced_open.empty() ||
        form.state.PlotCount != kGoodPoints || Panel(3) != std::to_string(kGoodPoints) ||
        Panel(9).rfind("600×", 0) != 0 || form.layers.CanvasM.Width() != 600) {
      ADD_FAILURE() << "the known-good drawing failed: messages "
                    << (ui_->messages.size() > messages ? ui_->messages.back() : "none")
                    << ", points " << form.state.PlotCount << ", panel 3 '" << Panel(3)
                    << "', panel 9 '" << Panel(9) << "'\n"
                    << Trace();
      ok = false;
    }
    ui_->forced_open.clear();
    return ok;
  }

  void NoteMessages() {
    // Goes on where the last call stopped, so each message is looked at once.
    for (; messages_seen_ < ui_->messages.size(); ++messages_seen_) {
      const std::string& m = ui_->messages[messages_seen_];
      // The message box shows UTF-8; bytes of a file quoted raw would be lost.
      if (QString::fromUtf8(m.data(), static_cast<qsizetype>(m.size())).toUtf8().toStdString() !=
          m) {
        ADD_FAILURE() << "a message that is not UTF-8: " << m << "\n" << Trace();
      }
      // A kind: the message with digits and paths' details cut short.
      std::string kind;
      for (char c : m) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut waits for the next
        // character to begin: one of three bytes starting at byte 59 is completed and the kind has
        // 62 bytes.
        if (kind.size() >= 60 && (static_cast<unsigned char>(c) & 0xC0) != 0x80) break;
        kind += (c >= '0' && c <= '9') ? '#' : c;
      }
      ++message_kinds_[kind];
    }
  }

  std::vector<std::pair<milliseconds, std::string>> slow_;  // the slowest steps
};

// Each round builds a command, runs it, takes note of its messages, restarts a closed window and
// now and then makes the good drawing. That order matters: the drawing needs a visible window, and
// the messages go away with the old one.
TEST_F(WindowStress, RandomCommandsNeverCrashHangOrStopTheNextCommand) {
  seed_ = static_cast<unsigned>(
      EnvNumber("ZELKOV_STRESS_SEED").value_or(1));  // fixed by default so CI runs are repeatable
  const int commands =
      static_cast<int>(EnvNumber("ZELKOV_STRESS_COMMANDS").value_or(kDefaultCommands));
  rng_.seed(seed_);
  std::cout << "[ stress ] seed " << seed_ << ", " << commands << " commands" << std::endl;
  SCOPED_TRACE("ZELKOV_STRESS_SEED=" + std::to_string(seed_));
  InstallCrashNotes();
  // Lives to the end of the test body, where its destructor stops and joins the thread.
  Watchdog watchdog;

  WriteFixtures();  // the random files from this seed
  const auto started = Clock::now();
  Step("start", [this] { StartWindow({good_ini_.string()}); });
  int failures = 0;
  int errors_shown = 0;
  // Stops at five failures, since one broken state tends to make every later command fail too. A
  // round can add several, so the count may end a little above five.
  for (index_ = 0; index_ < commands && failures < 5; ++index_) {
    const std::size_t before = ui_->messages.size();
    const Command command = NextCommand();
    if (!Step(command.what, command.run)) ++failures;
    // Compared before a restart, because the new window's list of messages starts afresh and could
    // not be set against the old count.
    const bool error_shown = ui_->messages.size() > before;
    if (error_shown) ++errors_shown;
    NoteMessages();
    // Quitting and closing are ordinary commands here, so a hidden window is no failure; the
    // program is started again with arguments drawn anew.
    if (!window_->isVisible()) {
      ++restarts_;
      const std::vector<std::string> args = StartArgs();
      if (!Step("start again with " + (args.empty() ? std::string("no argument") : args[0]),
                [this, args] { StartWindow(args); })) {
        ++failures;
      }
      NoteMessages();
    }
    // After an error, and every so often, a known-good drawing must work.
    if ((index_ + 1) % kCheckEvery == 0 || (error_shown && gen_.Chance(0.25))) {
      if (!KnownGoodDrawing()) ++failures;
      NoteMessages();
    }
  }
  // The last word on a run without failures: the window must still draw after everything that
  // happened. After a failure it would add nothing.
  if (failures == 0 && !KnownGoodDrawing()) ++failures;
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
  std::cout << "[ stress ] " << index_ << " commands in " << took.count() / 1000.0 << " s; "
            << errors_shown << " ended with a message; " << restarts_
            << " window restarts; the slowest steps:" << std::endl;
  for (const auto& [ms, what] : slow_)
    std::cout << "  " << ms.count() << " ms " << what << std::endl;
  if (verbose_) {
    for (const auto& [kind, count] : message_kinds_) {
      std::cout << "  " << count << " x " << kind << std::endl;
    }
  }
  // Destroyed while the watchdog and the crash notes are still at work. ui_ points to nothing
  // valid from here on.
  window_.reset();
}

}  // namespace
}  // namespace zelkov
