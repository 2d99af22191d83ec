// Digests of what the command line writes for a fixed set of sheets: the
// pixels of the PNG, the bytes of the EMF and of the saved settings file.
// A change that must not alter any output shows it here; one that should
// alter output regenerates the table (ZELKOV_GOLDEN_UPDATE=1 prints it) and
// says why in its commit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "export/image_io.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

struct Sheet {
  const char* name;
  const char* args;  // arguments of `zelkov render` besides -o and --save-ini
  // A data file of this folder, named by a settings file beside it: the
  // saved settings then name it the same way wherever the test runs.
  const char* data = nullptr;
};

// Sheets the tests and the README draw: the default, zoomed sheets with
// division lines and boundaries, profiles alone, odd settings. The zoomed
// sheets fine enough for the detailed coastline keep the bundled one with
// --detail normal; one sheet lets the scale choose it.
const Sheet kSheets[] = {
    {"default", ""},
    {"kanto_a6", "--sheet A6 --lat 34,37 --lon 137,141 --ticks 30,30,500 --no-legend"},
    {"boso_plan", "--type 1 --sheet 800 --lat 35,36 --lon 139.5,140.5 --detail normal"},
    {"kanto_a4_admin_mesh3",
     "--sheet A4 --admin --lines 3 --lat 35,37 --lon 138,141 --detail normal"},
    {"boso_a5_admin_detail_auto", "--sheet A5 --admin --lat 34.9,35.8 --lon 139.7,140.9"},
    {"profiles_a6", "--type 2 --sheet A6"},
    {"japan_600_graticule",
     "--sheet 600 --lines 4 --precision 10 --legend-at 40,40 --no-legend-frame --line-colors "
     "'#204080,#808000,#FF00FF' --no-frame"},
    {"japan_a6_mesh1_corner", "--sheet A6 --lines 1 --precision 0 --hmax 4000 --no-title"},
    {"tohoku_800_mesh2_admin", "--sheet 800 --lines 2 --admin --lat 37,41.5 --lon 139,142.2"},
    {"from_ini", "--ini " ZELKOV_GOLDEN_DIR "/sheet.ini"},
    // Tables: quoted fields over two lines, codes with blanks, hyphens and
    // an elevation band, an elevation column, groups by a column, a second
    // header row of words, positions snapped to their cells, separators.
    {"table_records", "--sheet 800 --precision 1 --lat 34.5,37 --lon 138,141", "records.csv"},
    {"table_gps_snap",
     "--sheet 600 --snap --precision 1 --lat 35,37 --lon 138,140.5 --group-column species",
     "gps.tsv"},
    {"table_estat",
     "--type 1 --sheet 600 --precision 12 --lat 35.6,35.75 --lon 139.7,139.85 --detail normal",
     "estat.txt"},
    {"table_semicolon", "--sheet 600 --precision 2 --lat 35,36.5 --lon 139,140.5", "semicolon.csv"},
    // Enough markers that the plotting run draws them in bands, across
    // groups; its data is written by the test (WriteDenseData).
    {"dense_a4_30k", "--sheet A4 --lines 0", "dense.grd"},
};

// dense.grd: 30,000 third-order points with elevation bands over Japan in
// three groups, from a fixed linear congruential sequence.
constexpr const char* kDenseData = "dense.grd";
void WriteDenseData(const fs::path& path) {
  std::ofstream out(path);
  std::uint32_t state = 20250101;
  const auto next = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  for (int i = 0; i < 30000; ++i) {
    if (i % 10000 == 0) out << "グループ " << i / 10000 + 1 << "\n";
    char line[32];
    std::snprintf(line, sizeof line, "%02u%02u%u%u%u%u.%02u\n", 36 + next(33), 22 + next(28),
                  next(8), next(8), next(10), next(10), next(39));
    out << line;
  }
}

std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string Hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string FileDigest(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  return Hex(Fnv1a(bytes.data(), bytes.size()));
}

// The decoded pixels and the size, so that a change of PNG encoding that
// keeps every pixel keeps the digest.
std::string PixelDigest(const fs::path& path) {
  const Raster r = ReadImage(path.string());
  const int size[2] = {r.Width(), r.Height()};
  std::uint64_t h = Fnv1a(size, sizeof size);
  h = Fnv1a(r.Pixels().data(), r.Pixels().size() * sizeof(Color), h);
  return std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + ":" + Hex(h);
}

int RunRender(const std::string& args, const fs::path& dir) {
  const std::string command =
      "cd '" + dir.string() + "' && " ZELKOV_CLI " render " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// name -> "png emf ini" digests, from the table file.
std::map<std::string, std::string> ReadTable() {
  std::map<std::string, std::string> table;
  std::ifstream in(ZELKOV_GOLDEN_DIR "/digests.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, png, emf, ini;
    fields >> name >> png >> emf >> ini;
    table[name] = png + " " + emf + " " + ini;
  }
  return table;
}

// On 1, 2 and 16 threads alike.
TEST(GoldenOutput, EverySheetWritesTheRecordedPixelsAndBytes) {
  TempDir dir;
  WriteDenseData(dir.path() / kDenseData);
  const auto table = ReadTable();
  const bool update = std::getenv("ZELKOV_GOLDEN_UPDATE") != nullptr;
  std::ostringstream fresh;
  for (const Sheet& sheet : kSheets) {
    std::string args = sheet.args;
    if (sheet.data && std::string(sheet.data) != kDenseData) {
      fs::copy_file(fs::path(ZELKOV_GOLDEN_DIR) / sheet.data, dir.path() / sheet.data,
                    fs::copy_options::overwrite_existing);
    }
    if (sheet.data) {
      const std::string ini = std::string(sheet.name) + ".data.ini";
      std::ofstream(dir.path() / ini) << "[DataFile]\nGrdFile=" << sheet.data << "\n";
      args = "--ini " + ini + " " + args;
    }
    const auto want = table.find(sheet.name);
    ASSERT_TRUE(update || want != table.end()) << "no digests recorded for " << sheet.name;
    for (const char* threads : {"1", "2", "16"}) {
      const std::string run = args + " --threads " + threads;
      const fs::path png = dir.path() / (std::string(sheet.name) + ".png");
      const fs::path emf = dir.path() / (std::string(sheet.name) + ".emf");
      const fs::path ini = dir.path() / (std::string(sheet.name) + ".ini");
      ASSERT_EQ(RunRender(run + " -o " + png.string(), dir.path()), 0) << sheet.name;
      ASSERT_EQ(RunRender(run + " --save-ini " + ini.string() + " -o " + emf.string(), dir.path()),
                0)
          << sheet.name;
      const std::string got = PixelDigest(png) + " " + FileDigest(emf) + " " + FileDigest(ini);
      if (update) {
        fresh << sheet.name << " " << got << "\n";
        break;
      }
      EXPECT_EQ(got, want->second) << sheet.name << " (zelkov render " << run << ")";
    }
  }
  if (update) std::printf("%s", fresh.str().c_str());
}

}  // namespace
}  // namespace zelkov
