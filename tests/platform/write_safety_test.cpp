// Every file the program writes (settings, data text, PNG and EMF pictures)
// goes through a temporary file beside the target that is renamed over it
// only when complete. Each writer is made to fail in the ways a user meets:
// the disk fills half-way, the name is a folder, the folder is missing or
// read-only. Each time the old file stays byte for byte, no temporary file is
// left behind, and the message names the file and the reason.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "data/data_text.h"
#include "legend/picture_export.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "platform/image_io.h"
#include "settings/settings_file.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// A sheet whose pictures run to a few kilobytes: noise does not compress.
Layers NoisySheet() {
  Layers layers;
  layers.CanvasM.Reset(64, 64);
  layers.CanvasP.Reset(64, 64);
  unsigned seed = 12345;
  for (Color& c : layers.CanvasM.Pixels().Pixels()) c = (seed = seed * 1103515245 + 12345) >> 8;
  return layers;
}

struct Writer {
  const char* name;
  const char* file_name;
  std::function<void(const std::string& path)> write;
};

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"settings", "Zelkov_M.ini",
       [](const std::string& path) {
         MainForm form;
         InitializeVariables(form);
         form.state.IniFileName = path;
         WriteIniFile(form);
       }},
      {"data text", "points.grd",
       [](const std::string& path) {
         DataEditor editor;
         LoadDataText(editor, "ヤマネ\r\n" + std::string(4000, '5') + "\r\n");
         SaveDataFile(editor, path);
       }},
      {"PNG picture", "sheet.png",
       [](const std::string& path) { SavePicturePng(NoisySheet(), path); }},
      {"EMF picture", "sheet.emf",
       [](const std::string& path) { SavePictureEmf(NoisySheet(), path); }},
  };
  return writers;
}

class WriteSafety : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "zelkov_write_safety_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Every entry below the folder with its bytes ("/" for a folder).
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      entries[fs::relative(e.path(), dir_).string()] = e.is_directory() ? "/" : Get(e.path());
    }
    return entries;
  }
  // The message of the UserError `f` throws, or "(no error)".
  static std::string MessageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const UserError& e) {
      return e.what();
    }
    return "(no error)";
  }
  static void ExpectNamesFileAndReason(const std::string& message, const std::string& path,
                                       const std::string& reason, const char* writer) {
    EXPECT_EQ(message.rfind(path, 0), 0u) << writer << ": " << message;
    EXPECT_NE(message.find(reason), std::string::npos) << writer << ": " << message;
  }

  fs::path dir_;
};

constexpr const char* kOldBytes = "old contents\r\n; a line the user wrote\r\n";

// RLIMIT_FSIZE makes write() fail once the file passes a few bytes, even for
// root; the signal it would raise is ignored so that write() returns EFBIG.
TEST_F(WriteSafety, AWriteThatFailsHalfWayKeepsTheOldFile) {
  for (const Writer& w : Writers()) {
    const std::string path = PathOf(w.file_name);
    Put(path, kOldBytes);
    const auto before = Snapshot();

    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = MessageOf([&] { w.write(path); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);

    ExpectNamesFileAndReason(message, path + " に書き込めません", "File too large", w.name);
    EXPECT_EQ(Snapshot(), before) << w.name << ": old file changed or a temporary file was left";
    fs::remove(path);
  }
}

TEST_F(WriteSafety, ATargetThatIsAFolderIsLeftAsItWas) {
  for (const Writer& w : Writers()) {
    const std::string path = PathOf(w.file_name);
    fs::create_directory(path);
    Put(path + "/inside.txt", kOldBytes);
    const auto before = Snapshot();
    ExpectNamesFileAndReason(MessageOf([&] { w.write(path); }), path, "Is a directory", w.name);
    EXPECT_EQ(Snapshot(), before) << w.name;
    fs::remove_all(path);
  }
}

TEST_F(WriteSafety, AMissingFolderIsReportedAndNothingIsCreated) {
  for (const Writer& w : Writers()) {
    const std::string path = PathOf(std::string("no_such_folder/") + w.file_name);
    ExpectNamesFileAndReason(MessageOf([&] { w.write(path); }), path + " に書き込めません",
                             "No such file or directory", w.name);
    EXPECT_TRUE(fs::is_empty(dir_)) << w.name;
  }
}

TEST_F(WriteSafety, AReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  for (const Writer& w : Writers()) Put(PathOf(w.file_name), kOldBytes);
  const auto before = Snapshot();
  ::chmod(dir_.c_str(), 0555);
  for (const Writer& w : Writers()) {
    const std::string path = PathOf(w.file_name);
    ExpectNamesFileAndReason(MessageOf([&] { w.write(path); }), path + " に書き込めません",
                             "Permission denied", w.name);
  }
  ::chmod(dir_.c_str(), 0755);
  EXPECT_EQ(Snapshot(), before);
}

// The counterpart: a write that succeeds replaces the file and leaves only it.
TEST_F(WriteSafety, ASuccessfulWriteLeavesOnlyTheNewFile) {
  for (const Writer& w : Writers()) {
    const std::string path = PathOf(w.file_name);
    Put(path, kOldBytes);
    w.write(path);
    EXPECT_NE(Get(path), kOldBytes) << w.name;
  }
  EXPECT_EQ(Snapshot().size(), Writers().size()) << "a temporary file was left";
}

}  // namespace
}  // namespace zelkov
