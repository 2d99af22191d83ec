// Every file the program writes (settings, data text, PNG and EMF pictures)
// goes through a temporary file beside the target that is renamed over it
// only when complete. Each writer is made to fail in the ways a user meets:
// the disk fills half-way, the name is a folder, a device, a FIFO or a
// socket, the folder is missing or read-only. Each time the old file stays
// byte for byte, no temporary file is left behind, and the message names the
// file and the reason.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "data/data_text.h"
#include "export/image_io.h"
#include "export/picture_export.h"
#include "model/main_form.h"
#include "platform/atomic_file.h"
#include "platform/atomic_stream.h"
#include "platform/error.h"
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
      // More than the stream's buffer, so that writes fail inside << too.
      {"stream", "japan.mdt",
       [](const std::string& path) {
         AtomicFile file(path);
         AtomicFileStream out(file);
         for (int i = 0; i < 20000; ++i) out << "135.25," << i << '\n';
         out.flush();
         file.Commit();
       }},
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
  // Every entry below the folder with its bytes ("/" for a folder; the
  // type and device number of a FIFO, socket or device, which are not read).
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      std::string& entry = entries[fs::relative(e.path(), dir_).string()];
      if (e.is_directory()) {
        entry = "/";
      } else if (e.is_regular_file()) {
        entry = Get(e.path());
      } else {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        entry = "node " + std::to_string(st.st_mode) + " " + std::to_string(st.st_rdev);
      }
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
  // MessageOf in a child process, which is killed when it has not ended
  // within a second: a read of a FIFO or device must not wait.
  static std::string MessageWithinASecond(const std::function<void()>& f) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
      const std::string message = MessageOf(f);
      [[maybe_unused]] const auto written = ::write(pipe_fds[1], message.data(), message.size());
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int status = 0;
    bool ended = false;
    while (!(ended = ::waitpid(child, &status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    std::string message;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
      message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    return ended ? message : "(still running after a second)";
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

// Makes a FIFO, socket or device node at `path`; false when it cannot (a
// device node needs root).
struct SpecialFile {
  const char* kind;
  std::function<bool(const std::string& path)> make;
};

const std::vector<SpecialFile>& SpecialFiles() {
  const auto device = [](unsigned minor) {
    return [minor](const std::string& path) {
      return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
    };
  };
  static const std::vector<SpecialFile> files = {
      {"FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }},
      {"socket",
       [](const std::string& path) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (path.size() >= sizeof address.sun_path) return false;
         std::strcpy(address.sun_path, path.c_str());
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(fd);
         return bound;
       }},
      // Reading these never ends: an endless stream of zero bytes.
      {"device like /dev/zero", device(5)},
      {"device like /dev/full", device(7)},
  };
  return files;
}

TEST_F(WriteSafety, AFifoSocketOrDeviceIsNeverReplacedNorReadAsSettings) {
  int made = 0;
  for (const SpecialFile& special : SpecialFiles()) {
    for (const Writer& w : Writers()) {
      const std::string path = PathOf(w.file_name);
      if (!special.make(path)) continue;
      ++made;
      const auto before = Snapshot();
      const std::string message = MessageWithinASecond([&] { w.write(path); });
      ExpectNamesFileAndReason(message, path + " に書き込めません", "通常のファイルではありません",
                               w.name);
      EXPECT_EQ(Snapshot(), before) << special.kind << " as " << w.name;
      fs::remove(path);
    }

    // Read as the settings file at start-up, it is refused at once.
    const std::string path = PathOf("settings.ini");
    if (!special.make(path)) continue;
    const std::string message = MessageWithinASecond([&] {
      MainForm form;
      InitializeVariables(form);
      form.state.IniFileName = path;
      ReadIniFile(form);
    });
    ExpectNamesFileAndReason(message, path + ": ", "通常のファイルではありません", special.kind);
    fs::remove(path);
  }
  if (::geteuid() != 0) {
    EXPECT_EQ(made, 2 * static_cast<int>(Writers().size()));
    GTEST_SKIP() << "device nodes need root; FIFOs and sockets were tried";
  }
}

// A temporary name made from the target's would not fit beside a name that
// is already as long as the file system allows.
TEST_F(WriteSafety, NamesAsLongAsTheFileSystemAllowsSave) {
  std::string japanese;
  for (int i = 0; i < 80; ++i) japanese += "蝶";
  for (const Writer& w : Writers()) {
    const std::string extension = fs::path(w.file_name).extension().string();
    for (const std::string& stem : {std::string(255 - extension.size(), 'n'), japanese}) {
      const std::string path = PathOf(stem + extension);
      Put(path, kOldBytes);
      EXPECT_EQ(MessageOf([&] { w.write(path); }), "(no error)") << w.name;
      EXPECT_NE(Get(path), kOldBytes) << w.name;
      EXPECT_EQ(Snapshot().size(), 1u) << w.name << ": a temporary file was left";
      fs::remove(path);
    }
  }
}

// Where a file system has no unnamed files, a named temporary file does the
// same, and goes again when the write is given up.
TEST_F(WriteSafety, TheNamedTemporaryFileLeavesOnlyTheTarget) {
  const std::string path = PathOf(std::string(251, 'n') + ".ini");
  Put(path, kOldBytes);
  {
    AtomicFile file(path, AtomicFile::Temp::kNamed);
    file.Write("given up", 8);
    EXPECT_EQ(Snapshot().size(), 2u) << "the temporary file has a name from the start";
  }
  EXPECT_EQ(Get(path), kOldBytes);
  EXPECT_EQ(Snapshot().size(), 1u);
  AtomicFile file(path, AtomicFile::Temp::kNamed);
  file.Write("new", 3);
  file.Commit();
  EXPECT_EQ(Get(path), "new");
  EXPECT_EQ(Snapshot().size(), 1u);
}

// A large file is handed to the disk in pieces while it is written: the
// pieces come out whole and in order, and a write that fails after some of
// them were handed on still keeps the old file.
TEST_F(WriteSafety, ALargeFileHandedToTheDiskInPiecesIsWholeOrNotThere) {
  std::string bytes(20 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 >> 10);
  for (const AtomicFile::Temp temp : {AtomicFile::Temp::kUnnamed, AtomicFile::Temp::kNamed}) {
    const std::string path = PathOf("large.emf");
    Put(path, kOldBytes);
    {
      AtomicFile file(path, temp);
      for (std::size_t at = 0; at < bytes.size(); at += 1234567) {
        file.Write(bytes.data() + at, std::min<std::size_t>(1234567, bytes.size() - at));
      }
      file.Commit();
    }
    EXPECT_TRUE(Get(path) == bytes);
    EXPECT_EQ(Snapshot().size(), 1u);

    Put(path, kOldBytes);
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 12 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = MessageOf([&] {
      AtomicFile file(path, temp);
      for (std::size_t at = 0; at < bytes.size(); at += 1 << 20)
        file.Write(bytes.data() + at, 1 << 20);
      file.Commit();
    });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    ExpectNamesFileAndReason(message, path + " に書き込めません", "File too large", "large file");
    EXPECT_EQ(Get(path), kOldBytes);
    EXPECT_EQ(Snapshot().size(), 1u);
    fs::remove(path);
  }
}

TEST_F(WriteSafety, AFileReplacedByRootKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can write another user's file";
  for (const Writer& w : Writers()) {
    const std::string path = PathOf(w.file_name);
    Put(path, kOldBytes);
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
    w.write(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_NE(Get(path), kOldBytes) << w.name;
    EXPECT_EQ(st.st_uid, 4321u) << w.name;
    EXPECT_EQ(st.st_gid, 8765u) << w.name;
    EXPECT_EQ(st.st_mode & 07777, 02640u) << w.name;
  }
}

}  // namespace
}  // namespace zelkov
