// Whatever a file holds, reading it costs bounded memory and ends in a
// picture or a message: a 10 MB line is read or refused with a short message,
// a picture header that asks for more than the limit (or for more than its
// file can hold) is refused before the raster exists, a layout whose sheet
// would be absurdly large is refused before the layers change, and a terrain
// file streams in constant memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "basemap/base_map.h"
#include "data/data_text.h"
#include "data/plotting_run.h"
#include "export/image_io.h"
#include "geometry/page_layout.h"
#include "mesh/mesh_code.h"
#include "model/main_form.h"
#include "platform/error.h"
#include "settings/set_parameter.h"
#include "settings/settings_file.h"
#include "text/ini_file.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t k10Mb = 10'000'000;
// A message quoting a 10 MB line stays short enough for a message box.
constexpr std::size_t kMaxMessageBytes = 1000;

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class ResourceBounds : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "zelkov_bounds_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Put(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string MessageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const UserError& e) {
      return e.what();
    }
    return "(no error)";
  }
  // The board's smallest sheet over the whole country, laid out.
  static MainForm Sheet(int maps_type) {
    MainForm form;
    InitializeVariables(form);
    form.board.MapType.Check(maps_type);
    form.board.SheetSize.Check(0);
    SetParameter(form);
    ReplaceMaps(form.state, form.board.ShowTitle, form.layers);
    return form;
  }

  fs::path dir_;
};

// Runs first, while the process is still small, so that the peak it reads is
// this test's own.
TEST_F(ResourceBounds, PictureHeadersAskingTooMuchAreRefusedBeforeTheRasterExists) {
  const auto u32be = [](std::string& b, std::uint32_t v) {
    for (int k = 3; k >= 0; --k) b += static_cast<char>(v >> (8 * k));
  };
  const auto chunk = [&](std::string& png, const std::string& type, const std::string& data) {
    u32be(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    u32be(png, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  // A valid PNG header of w x h pixels (8-bit RGB, or 1-bit grey) followed by
  // a little data.
  const auto png = [&](std::uint32_t w, std::uint32_t h, bool one_bit = false) {
    std::string b = "\x89PNG\r\n\x1a\n", ihdr;
    u32be(ihdr, w);
    u32be(ihdr, h);
    ihdr +=
        one_bit ? std::string("\x01\x00\x00\x00\x00", 5) : std::string("\x08\x02\x00\x00\x00", 5);
    chunk(b, "IHDR", ihdr);
    chunk(b, "IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    chunk(b, "IEND", "");
    return b;
  };
  // An 8-bit RLE BMP of w x h pixels whose data only ends the picture: 1,080
  // bytes in all.
  const auto rle_bmp = [](std::uint32_t w, std::uint32_t h) {
    const auto u32le = [](std::string& b, std::uint32_t v) {
      for (int k = 0; k < 4; ++k) b += static_cast<char>(v >> (8 * k));
    };
    std::string b = "BM";
    u32le(b, 1080);
    u32le(b, 0);
    u32le(b, 1078);
    u32le(b, 40);
    u32le(b, w);
    u32le(b, h);
    b += std::string("\x01\x00\x08\x00", 4);  // one plane, 8 bits
    u32le(b, 1);                              // RLE8
    b += std::string(20, '\0');
    b += std::string(1024, '\0');  // the palette
    return b + std::string("\x00\x01", 2);
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* what;
  } cases[] = {
      // 16000 x 16000 is within the limit, but 70 bytes cannot hold it.
      {"short.png", png(16000, 16000), "16000 × 16000 画素には短すぎます"},
      // The raster alone is the limit; the decoder needs more beside it.
      {"limit.png", png(16384, 16384), "16384 × 16384 画素と作業領域"},
      // 2^28 pixels of 1 bit (a 32 KB file) are the limit in pixels, and
      // libpng's own two rows of them would take gigabytes more.
      {"strip.png", png(1u << 28, 1, true), "268435456 × 1 画素"},
      {"rle.bmp", rle_bmp(16384, 16384), "16384 × 16384 画素"},
      // libpng's own row buffer for this width would take 4 GB.
      {"wide.png", png(1095308865, 17410), "1095308865 × 17410 画素"},
      {"huge.png", png(70000, 70000), "70000 × 70000 画素"},
      // A text chunk that states 1.1 GB in a 100-byte file.
      {"text.png", png(2, 2).insert(33, std::string("\x46\x00\x00\x18iTXt\x00\x00", 10)), ""},
  };
  const long before = PeakRssKb();
  for (const auto& c : cases) {
    const std::string path = Put(c.name, c.bytes);
    const std::string message = MessageOf([&] { ReadImage(path); });
    EXPECT_EQ(message.rfind(path + " ", 0), 0u) << message;
    EXPECT_NE(message.find(c.what), std::string::npos) << message;
  }
  EXPECT_LT(PeakRssKb() - before, 64 * 1024) << "a raster or row buffer was allocated";
}

TEST_F(ResourceBounds, TenMegabyteLinesAreReadOrRefusedWithAShortMessage) {
  const std::string digits(k10Mb, '5');

  // The terrain reader refuses a line beyond its 1 MiB limit, naming the line.
  MainForm form = Sheet(3);
  form.board.EditMapFile = Put("long.mdt", "*H-MAP\n0,0\n" + digits + ",35\n");
  const std::string terrain = MessageOf([&] { DrawBaseMap(form); });
  EXPECT_EQ(terrain, form.board.EditMapFile + " の 3 行目: 行が 1048576 バイトを超えています");

  // A number just under that limit fails to convert and is quoted in part.
  form.board.EditMapFile = Put("number.mdt", "*H-MAP\n1" + std::string(1'000'000, '0') + "x,35\n");
  const std::string number = MessageOf([&] { DrawBaseMap(form); });
  EXPECT_NE(number.find("は浮動小数点数ではありません"), std::string::npos) << number;
  EXPECT_NE(number.find("の 2 行目"), std::string::npos) << number;
  EXPECT_LT(number.size(), kMaxMessageBytes);

  // The data editor holds any line; the plotting run reads a long code by its
  // first ten digits, draws a long header as a legend row, and quotes a long
  // line it cannot read in part. (The header is 1 MB: drawing its legend row
  // costs time in proportion, and 10 MB take seconds in a sanitizer build.)
  const struct {
    std::string text;
    int points;
    const char* message;  // a part of the message, or nullptr for none
  } data_cases[] = {
      {"5339461" + digits + "\n", 1, nullptr},
      {std::string(k10Mb / 10, 'h') + "\n53394611\n", 1, nullptr},
      {"53394611\n5339x" + digits + "\n", 1, "x.grd の 2 行目「5339x555"},
  };
  for (const auto& c : data_cases) {
    LoadDataText(form.editor, c.text);
    ClearAllPlot(form);
    const std::string message = MessageOf([&] { ReadAndPlot(form, "x.grd"); });
    EXPECT_EQ(form.state.PlotCount, c.points);
    if (c.message) {
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message.substr(0, 200);
      EXPECT_LT(message.size(), kMaxMessageBytes);
    } else {
      EXPECT_EQ(message, "(no error)");
    }
  }

  // A settings value is read up to 2047 bytes; a marker size that is no
  // integer is quoted in part. (The two lines together stay below the
  // settings file's size limit.)
  form.state.IniFileName = Put("long.ini", "[DataFile]\nTitle=" + digits + "\n[PMark1]\nSize=" +
                                               digits.substr(0, k10Mb / 2) + "x\n");
  form.warnings.clear();
  EXPECT_EQ(MessageOf([&] { ReadIniFile(form); }), "(no error)");
  EXPECT_EQ(form.board.EditTitle.size(), 2047u);
  ASSERT_EQ(form.warnings.size(), 1u);
  const std::string& settings = form.warnings[0];
  EXPECT_NE(settings.find("は整数ではありません"), std::string::npos) << settings;
  EXPECT_LT(settings.size(), kMaxMessageBytes);
}

// A settings file is read up to its limit; a larger one (a log file picked by
// mistake, megabytes of comments) is refused before it is read.
TEST_F(ResourceBounds, ASettingsFileIsReadUpToItsSizeLimit) {
  std::string comments;
  while (comments.size() < IniFile::kMaxFileBytes) comments += "; a comment the user keeps\r\n";
  const std::string last_lines = "\r\n[Map]\r\nMapsType=1\r\n";
  comments.resize(IniFile::kMaxFileBytes - last_lines.size());
  comments += last_lines;  // the file is at the limit exactly
  const struct {
    std::string bytes;
    const char* message;  // the reason, or nullptr for none
  } cases[] = {
      {comments, nullptr},
      {comments + ";", "ファイルが大きすぎます（16777217 バイト、読めるのは 16777216 バイトまで）"},
  };
  for (const auto& c : cases) {
    MainForm form;
    InitializeVariables(form);
    form.state.IniFileName = Put("big.ini", c.bytes);
    const std::string message = MessageOf([&] { ReadIniFile(form); });
    if (c.message) {
      EXPECT_EQ(message, form.state.IniFileName + ": " + c.message);
    } else {
      EXPECT_EQ(message, "(no error)");
      EXPECT_EQ(form.state.MapsType, MapType::kPlan);
    }
  }
}

TEST_F(ResourceBounds, MessageExcerptCutsLongTextAtACharacterBoundary) {
  std::string japanese;
  for (int i = 0; i < 100; ++i) japanese += "あ";  // 300 bytes
  const struct {
    std::string text;
    std::string expected;
    const char* why;
  } cases[] = {
      {"53394611", "53394611", "short text stays whole"},
      {std::string(kMessageExcerptBytes, 'x'), std::string(kMessageExcerptBytes, 'x'),
       "exactly at the limit"},
      {std::string(kMessageExcerptBytes + 1, 'x'), std::string(kMessageExcerptBytes, 'x') + "…",
       "one byte over"},
      // 200 bytes end inside the 67th character, which is left out whole.
      {japanese, japanese.substr(0, 198) + "…", "multi-byte characters"},
      {std::string("5339\0"
                   "4611",
                   9),
       "5339\\04611", "a NUL is shown, not an end"},
      {"a\tb\x1F\x7F", "a\\tb\\x1F\\x7F", "control characters are shown as escapes"},
      {"\x8E\x4F", "\\x8EO", "a byte that is not UTF-8 is shown as its value"},
      {std::string(kMessageExcerptBytes - 1, 'x') + '\0',
       std::string(kMessageExcerptBytes - 1, 'x') + "…",
       "an escape that does not fit is left out whole"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageExcerpt(c.text), c.expected) << c.why;

  double lon, lat, elevation;
  const std::string code_message = MessageOf(
      [&] { MeshToLatLon("53394611 " + std::string(k10Mb, '1'), 1, lon, lat, elevation); });
  EXPECT_LT(code_message.size(), kMaxMessageBytes);
}

TEST_F(ResourceBounds, AnAbsurdlyLargeSheetIsRefusedBeforeTheLayersChange) {
  // 0.01 degree of longitude over the latitudes 24-46 would make a plan map
  // over three million pixels tall.
  MainForm form = Sheet(1);
  const int width = form.layers.CanvasM.Width(), height = form.layers.CanvasM.Height();
  MapState& s = form.state;
  s.GX1 = 139.0;
  s.GX2 = 139.01;
  const std::string message = MessageOf([&] { ReplaceMaps(s, false, form.layers); });
  EXPECT_NE(message.find("大きすぎます"), std::string::npos) << message;
  for (const char* part : {"24", "46", "139", "139.01", "20000"}) {
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
  }
  EXPECT_EQ(form.layers.CanvasM.Width(), width);
  EXPECT_EQ(form.layers.CanvasM.Height(), height);
  EXPECT_EQ(form.layers.CanvasP.Height(), height);
}

// A 16 MB terrain file is drawn with the peak memory growing by far less than
// its size: nothing of it is kept but the line being read.
TEST_F(ResourceBounds, ATerrainFileStreamsInConstantMemory) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer keeps shadow memory and histories beside every page touched";
#endif
  const std::string path = (dir_ / "big.mdt").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "*H-MAP\n";
    std::string block;
    for (int i = 0; i < 100000; ++i) {
      block += i % 50 == 0 ? "0,0\n" : "139." + std::to_string(i % 997) + ",35.25\n";
    }
    while (out.tellp() < (16 << 20)) out << block;
    out << "*END\n";
  }
  MainForm form = Sheet(1);
  // A first drawing loads the fonts of the axis labels.
  form.board.EditMapFile = Put("small.mdt", "*H-MAP\n139,35\n140,36\n");
  DrawBaseMap(form);
  form.board.EditMapFile = path;
  const long before = PeakRssKb();
  DrawBaseMap(form);
  EXPECT_LT(PeakRssKb() - before, 8 * 1024);
}

}  // namespace
}  // namespace zelkov
